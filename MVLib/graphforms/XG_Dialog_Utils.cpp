/*
 * Builds the parts that several graph dialogs have in common: window style and font, preset
 * numeric edits, labels, a button row with help, and a radio group addressed by item index. The
 * free functions create widgets under the parent they are given and return them for the caller to
 * lay out. TRadioGroupBox keeps one rule throughout: an item's position in FButtons equals its id
 * in FGroup, so ids from the button group serve directly as item indexes. AddItem and DeleteItem
 * both maintain that match.
 */
#include "MVLib/graphforms/XG_Dialog_Utils.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Help.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

void Setup_GraphDialogForm(TForm_HelpBase *aForm, int32_t aHelpContext)
{
    // Qt hides a visible widget when its window flags change, so this belongs in a form's setup,
    // before it is shown.
    aForm->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    aForm->setFont(verdana);
    aForm->Set_HelpContext(aHelpContext);
}

TMVNEdit *Create_DialogNEdit(QWidget *aParent, const char *aName, QLabel *aCaption,
                             QLabel *aUnitLabel)
{
    auto *edit = new TMVNEdit(aParent);
    edit->setObjectName(QString::fromLatin1(aName));
    edit->Set_Range(-1e15, 1e15);
    edit->Set_AA_Decimals(3);
    edit->Set_AA_Units(ut_SCI);
    edit->Set_AA_Spin(sed_log);
    edit->Set_AA_SpinLogMin(0.01);
    edit->Set_AA_SpinLinStep(1.0);
    edit->Set_AA_BlankAsZero(false);
    // Both labels are optional. The buddy is the inner line edit, so the caption's shortcut key
    // puts the cursor straight into the field.
    if (aCaption) {
        edit->Set_AA_CaptionLabel(aCaption);
        aCaption->setBuddy(edit->Edit());
    }
    if (aUnitLabel)
        edit->Set_AA_UnitLabel(aUnitLabel);
    return edit;
}

QLabel *Create_DialogLabel(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QString::fromLatin1(aName));
    return label;
}

QDialogButtonBox *Create_DialogButtons(TForm_HelpBase *aForm,
                                       QDialogButtonBox::StandardButtons aButtons)
{
    auto *buttons = new QDialogButtonBox(aButtons | QDialogButtonBox::Help, aForm);
    buttons->setObjectName(QStringLiteral("DialogButtons"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    // With aForm as the context object the connection ends when the form is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, aForm,
                     [aForm] { Show_HtmlHelp(4, aForm); });
    return buttons;
}

// ---------------------------------------------------------------------------
// Radio groups


TRadioGroupBox::TRadioGroupBox(const QString &aTitle, const QStringList &aItems, QWidget *aParent,
                               const char *aName)
    : QGroupBox(aTitle, aParent), FGroup(new QButtonGroup(this)), FLayout(new QVBoxLayout(this))
{
    // The name must be set before the items are added, because AddItem derives each button's name
    // from it.
    setObjectName(QString::fromLatin1(aName));
    FGroup->setExclusive(true);
    FLayout->setSpacing(2);
    connect(FGroup, &QButtonGroup::idClicked, this, &TRadioGroupBox::Clicked);
    for (const QString &item : aItems)
        AddItem(item);
}

int32_t TRadioGroupBox::Count() const
{
    return int32_t(FButtons.size());
}

QString TRadioGroupBox::ItemText(int32_t aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? FButtons[aIndex]->text() : QString();
}

QStringList TRadioGroupBox::Items() const
{
    QStringList items;
    for (const QRadioButton *b : FButtons)
        items << b->text();
    return items;
}

QRadioButton *TRadioGroupBox::Button(int32_t aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? FButtons[aIndex] : nullptr;
}

int32_t TRadioGroupBox::ItemIndex() const
{
    // The button group reports -1 when nothing is checked, which is also the value Set_ItemIndex
    // takes to clear the choice.
    return FGroup->checkedId();
}

void TRadioGroupBox::Set_ItemIndex(int32_t aIndex)
{
    const QSignalBlocker blocker(FGroup);
    // An index outside the list finds no button and falls through to the unchecking below, so 7 in
    // a group of three acts like -1.
    if (QRadioButton *b = Button(aIndex)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton *checked = FGroup->checkedButton()) {
        // An exclusive group keeps one checked; drop that for a moment.
        FGroup->setExclusive(false);
        checked->setChecked(false);
        FGroup->setExclusive(true);
    }
}

void TRadioGroupBox::AddItem(const QString &aText)
{
    auto *b = new QRadioButton(aText, this);
    b->setObjectName(objectName() + QStringLiteral("_%1").arg(Count()));
    // Count() is still the old size here, which is the position the button gets in the next line.
    // Appending first would shift the id by one.
    FGroup->addButton(b, Count());
    FButtons.append(b);
    FLayout->addWidget(b);
}

void TRadioGroupBox::DeleteItem(int32_t aIndex)
{
    QRadioButton *b = Button(aIndex);
    if (!b)
        return;
    const bool wasChecked = b->isChecked();
    FGroup->removeButton(b);
    FButtons.removeAt(aIndex);
    delete b;
    // The later items move down one place. Going upwards, each new id has just been freed: after
    // deleting item 1 of four, id 2 becomes 1, then 3 becomes 2.
    for (int32_t i = aIndex; i < Count(); ++i) {
        FGroup->setId(FButtons[i], i);
        FButtons[i]->setObjectName(objectName() + QStringLiteral("_%1").arg(i));
    }
    // Deleting the checked item leaves the group with no choice instead of passing it to a
    // neighbour.
    if (wasChecked)
        Set_ItemIndex(-1);
}
