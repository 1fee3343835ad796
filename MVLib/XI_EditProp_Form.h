#pragma once
// The read-only window "Properties of input field" that an input field opens
// on F3 or after an input error: it explains the field (its title, the current
// message, the long hint, the number format, the allowed range and how to
// type a value). Ok and Cancel only close it.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Utils.h"

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QResizeEvent;

class TForm_EditProp : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_EditProp(QWidget *aOwner);

    // Each appends its lines to the memo.
    void Set_Params(const QString &aMsgStr, const QString &aHintStr, const QString &aCaptionStr);
    void Set_NumParams_Float(const TKNPropRec &aNProp, const QString &aMsgStr,
                             const QString &aFormulaIDStr, const QString &aCaptionStr,
                             const QString &aHintStr);
    void Set_NumParams_Integer(const TKNPropRec &aNProp, const QString &aMsgStr,
                               const QString &aCaptionStr, const QString &aHintStr);

    // The memo's text, one entry per line as the reader sees it.
    QStringList Lines() const;

    QPlainTextEdit *Memo = nullptr;
    QPushButton *Button_Ok = nullptr;
    QPushButton *Button_Esc = nullptr;

protected:
    void resizeEvent(QResizeEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void Setup_FormEditProp();
    void Add_Line(const QString &aLine);
    void MemoClick();
    void Form_Resize();
};

// The typing help and number-format texts, also for callers that explain a
// field elsewhere.
QString EditProp_FormatLine(const TKNPropRec &aNProp);
QString EditProp_RangeLine(const TKNPropRec &aNProp);
QString EditProp_TypingHelp(const TKNPropRec &aNProp);

// The entry points: each creates the pop-up owned by the field, fills it,
// shows it modally and frees it. The plain forms place it below the field, the
// "At" forms with its top-left corner at a point of the screen.
void Show_EditProp_Num(QWidget *aField, bool aIsInteger, const TKNPropRec &aNProp,
                       const QString &aFormulaIDStr, const QString &aCaptionStr,
                       const QString &aHintStr, const QString &aMsgStr);
void Show_EditProp_NumAt(TPoint aScreenPos, QWidget *aField, bool aIsInteger,
                         const TKNPropRec &aNProp, const QString &aFormulaIDStr,
                         const QString &aCaptionStr, const QString &aHintStr,
                         const QString &aMsgStr);
void Show_EditProp_Text(QWidget *aField, const QString &aMsgStr, const QString &aHintStr,
                        const QString &aCaptionStr);
void Show_EditProp_TextAt(TPoint aScreenPos, QWidget *aField, const QString &aMsgStr,
                          const QString &aHintStr, const QString &aCaptionStr);
