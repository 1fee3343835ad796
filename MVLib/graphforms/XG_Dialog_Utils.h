#pragma once
// What the small graph dialogs of the marker layer share: their font, their
// numeric edits' common settings and their button row.

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

class QLabel;
class QWidget;
class TForm_HelpBase;
class TMVNEdit;

// Verdana at 13 pixels, a tool window.
void Setup_GraphDialogForm(TForm_HelpBase *aForm, int32_t aHelpContext);
// Limits -1e15 .. 1e15, 3 decimals, no unit, logarithmic spinning from 0.01
// with a linear step of 1, blank not zero; caption and unit labels linked.
TMVNEdit *Create_DialogNEdit(QWidget *aParent, const char *aName, QLabel *aCaption,
                             QLabel *aUnitLabel);
QLabel *Create_DialogLabel(QWidget *aParent, const char *aName, const QString &aText);
// The buttons with "&Help" opening the form's help topic; OK and Cancel
// are left to the caller.
QDialogButtonBox *Create_DialogButtons(TForm_HelpBase *aForm, QDialogButtonBox::StandardButtons aButtons);

// ---------------------------------------------------------------------------
// A titled group of radio buttons addressed by item index, as the dialogs'
// radio groups are. Items can be added and removed (the multi-edit marks add
// an "Ambiguous" item). Clicked reports the user's choice only.


class TRadioGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroupBox(const QString &aTitle, const QStringList &aItems, QWidget *aParent,
                   const char *aName);

    int32_t Count() const;
    QString ItemText(int32_t aIndex) const;
    QStringList Items() const;
    QRadioButton *Button(int32_t aIndex) const;
    // -1 when none is checked.
    int32_t ItemIndex() const;
    // Without a Clicked signal; -1 unchecks all.
    void Set_ItemIndex(int32_t aIndex);
    void AddItem(const QString &aText);
    void DeleteItem(int32_t aIndex);

signals:
    void Clicked(int aIndex);

private:
    QButtonGroup *FGroup;
    QVBoxLayout *FLayout;
    QList<QRadioButton *> FButtons;
};
