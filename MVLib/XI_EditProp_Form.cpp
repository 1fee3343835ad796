#include "MVLib/XI_EditProp_Form.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>

#include <cmath>

namespace {

constexpr int32_t cHelpContext_EditProp = 2010;
constexpr TColor cMemoColor = 12645880; // a pale cream
constexpr int cMemoLeftMargin = 8;

const QString cBlankLine = QStringLiteral(" ");
const QString cRuleLine = QStringLiteral("------------------");
const QString cSCIText = QStringLiteral("SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, 1.6e6,..)");
const QString cENGText = QStringLiteral("ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)");
const QString cIntegerHelp = QStringLiteral("Enter integer numbers such as 1, 2, 100, etc.");

// The memo with the left text margin that its form keeps.
class TEditPropMemo : public QPlainTextEdit
{
public:
    explicit TEditPropMemo(QWidget *aParent) : QPlainTextEdit(aParent) {}
    void Set_LeftMargin(int aMargin) { setViewportMargins(aMargin, 0, 0, 0); }
};

// The long part of a hint: what follows "|", or the whole hint.
QString LongHint(const QString &aHint)
{
    const qsizetype bar = aHint.indexOf(QLatin1Char('|'));
    return bar < 0 ? aHint : aHint.mid(bar + 1);
}

// A limit of an integer field as the field itself would show it: rounded and
// held to the integers that the field can hold.
QString IntegerLimitText(double x)
{
    constexpr double cIntLimit = 2147483647.0;
    if (std::isnan(x))
        x = 0;
    else if (x > cIntLimit)
        x = cIntLimit;
    else if (x < -cIntLimit)
        x = -cIntLimit;
    return QString::number(Round_Int(x));
}

} // namespace

TForm_EditProp::TForm_EditProp(QWidget *aOwner)
    : TForm_HelpBase(aOwner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    Setup_FormEditProp();
}

void TForm_EditProp::Setup_FormEditProp()
{
    setObjectName(QStringLiteral("Form_EditProp"));
    setWindowTitle(QStringLiteral("Properties of input field"));
    Set_HelpContext(cHelpContext_EditProp);
    QFont verdana = font();
    verdana.setFamily(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);
    resize(470, 252);

    // The buttons lie under the memo: they only carry Enter and Escape.
    Button_Ok = new QPushButton(QStringLiteral("Ok"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setDefault(true);
    Button_Ok->setFocusPolicy(Qt::NoFocus);
    connect(Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
    Button_Esc = new QPushButton(QStringLiteral("Cancel"), this);
    Button_Esc->setObjectName(QStringLiteral("Button_Esc"));
    Button_Esc->setFocusPolicy(Qt::NoFocus);
    connect(Button_Esc, &QPushButton::clicked, this, &QDialog::reject);

    auto *memo = new TEditPropMemo(this);
    Memo = memo;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setReadOnly(true);
    // A caret, so that the arrow keys take a screen reader through the text
    // line by line; the mouse still selects for copying.
    Memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setTabChangesFocus(true);
    QPalette cream = Memo->palette();
    cream.setColor(QPalette::Base, Color_ToQColor(cMemoColor));
    cream.setColor(QPalette::Window, Color_ToQColor(cMemoColor));
    Memo->setPalette(cream);
    Memo->setAutoFillBackground(true);
    Memo->viewport()->installEventFilter(this);
    Memo->raise();
    Memo->setFocus();

    // Unless its caller places it, the pop-up stands centred on the main form.
    if (QWidget *mainForm = Get_MainForm()) {
        const QPoint centre = mainForm->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    Form_Resize();
}

void TForm_EditProp::resizeEvent(QResizeEvent *aEvent)
{
    TForm_HelpBase::resizeEvent(aEvent);
    Form_Resize();
}

void TForm_EditProp::Form_Resize()
{
    Memo->setGeometry(rect());
    static_cast<TEditPropMemo *>(Memo)->Set_LeftMargin(cMemoLeftMargin);
}

bool TForm_EditProp::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == Memo->viewport() && aEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(aEvent)->button() == Qt::LeftButton) {
        // The memo handles the release first, so that a drag has its selection.
        const bool handled = TForm_HelpBase::eventFilter(aWatched, aEvent);
        QMetaObject::invokeMethod(this, &TForm_EditProp::MemoClick, Qt::QueuedConnection);
        return handled;
    }
    return TForm_HelpBase::eventFilter(aWatched, aEvent);
}

void TForm_EditProp::MemoClick()
{
    // A click closes the window; a drag that selected text keeps it open for copying.
    if (!Memo->textCursor().hasSelection())
        reject();
}

void TForm_EditProp::Add_Line(const QString &aLine)
{
    Memo->appendPlainText(aLine);
    // The reader starts at the title, however long the text grows.
    Memo->moveCursor(QTextCursor::Start);
}

QStringList TForm_EditProp::Lines() const
{
    return Memo->toPlainText().split(QLatin1Char('\n'));
}

void TForm_EditProp::Set_Params(const QString &aMsgStr, const QString &aHintStr,
                                const QString &aCaptionStr)
{
    // A screen reader names the text after the field and tells the message
    // (the error, mostly) as the window opens.
    Memo->setAccessibleName(aCaptionStr);
    Memo->setAccessibleDescription(aMsgStr);
    // The text starts with the title: a first line of one blank is read as
    // an empty one.
    if (!aCaptionStr.isEmpty()) {
        Add_Line(aCaptionStr);
        Add_Line(cRuleLine);
        Add_Line(cBlankLine);
    }
    if (!aMsgStr.isEmpty()) {
        Add_Line(aMsgStr);
        Add_Line(cBlankLine);
        Add_Line(cBlankLine);
    }
    if (!aHintStr.isEmpty()) {
        Add_Line(QStringLiteral("Parameter: ") + LongHint(aHintStr));
        Add_Line(cBlankLine);
    }
}

void TForm_EditProp::Set_NumParams_Float(const TKNPropRec &aNProp, const QString &aMsgStr,
                                         const QString &aFormulaIDStr, const QString &aCaptionStr,
                                         const QString &aHintStr)
{
    Set_Params(aMsgStr, aHintStr, aCaptionStr);
    if (!aFormulaIDStr.isEmpty()) {
        Add_Line(QStringLiteral("Set by formula: \"%1\"").arg(aFormulaIDStr));
        Add_Line(cBlankLine);
    }
    Add_Line(EditProp_FormatLine(aNProp));
    Add_Line(cBlankLine);
    Add_Line(EditProp_RangeLine(aNProp));
    Add_Line(cBlankLine);
    Add_Line(EditProp_TypingHelp(aNProp));
}

void TForm_EditProp::Set_NumParams_Integer(const TKNPropRec &aNProp, const QString &aMsgStr,
                                           const QString &aCaptionStr, const QString &aHintStr)
{
    Set_Params(aMsgStr, aHintStr, aCaptionStr);
    Add_Line(cBlankLine);
    Add_Line(QStringLiteral("Range: ") + IntegerLimitText(aNProp.MM.min) + QStringLiteral(" ... ") +
             IntegerLimitText(aNProp.MM.max));
    Add_Line(cBlankLine);
    Add_Line(cIntegerHelp);
}

QString EditProp_FormatLine(const TKNPropRec &aNProp)
{
    QString format;
    if (aNProp.UnitType == ut_Eng)
        format = cENGText;
    else if (aNProp.UnitType == ut_SCI)
        format = aNProp.Deci <= 0 ? QStringLiteral("Integer") : cSCIText;
    else
        format = Get_UnitTypeName(aNProp.UnitType) + QStringLiteral(", ") +
                 Get_UnitLabel(aNProp.UnitType, false, ubt_NoBracket, false);
    return QStringLiteral("Format: ") + format;
}

QString EditProp_RangeLine(const TKNPropRec &aNProp)
{
    const double lo = std::fabs(aNProp.MM.min);
    const double hi = std::fabs(aNProp.MM.max);
    // The open limits of a field that takes any positive value are written bare.
    const bool bounded = lo < 1e15 && hi < 1e15 && lo != 1e-15 && hi > 1e-15;
    const QString range = bounded ? MinMax_ToUnitStr(aNProp.MM, 2, aNProp.UnitType, false, true)
                                  : MinMax_ToUnitStr(aNProp.MM, 0, ut_SCI, false, false);
    return QStringLiteral("Range: ") + range;
}

QString EditProp_TypingHelp(const TKNPropRec &aNProp)
{
    const QString sciEng = QLatin1Char('\n') + cSCIText + QLatin1Char('\n') + cENGText;
    switch (aNProp.UnitType) {
    case ut_SCI:
        if (aNProp.Deci == 0)
            return cIntegerHelp;
        [[fallthrough]];
    case ut_Eng:
        return QStringLiteral("Enter floating point numbers such as:") + sciEng;
    case ut_Distance:
        return QStringLiteral("Enter distance with unit or sub-unit such as:\n"
                              "   0.6m, 60cm, 600mm, 6um, or inches 6in.\n"
                              "Default unit is meter: ") +
               cSCIText;
    case ut_Area:
        return QStringLiteral("Enter area with unit or sub-unit such as:\n"
                              "   0.6m2, 60cm2, 600mm2, 6um2, or square inches 6in2.\n"
                              "Default unit is square meter: ") +
               cSCIText;
    case ut_Volume:
        return QStringLiteral("Enter volume with unit or sub-unit such as:\n"
                              "   0.6m3, 60cm3, 600mm3, 6um3, or cubic inches 6in3.\n"
                              "Default unit is cubic meter: ") +
               cSCIText;
    case ut_MechMass:
        return QStringLiteral("Enter mass with unit or sub-unit such as:\n"
                              "   0.6kg, 600g, 6mg, 6ug.\n"
                              "Default unit is kilogram: ") +
               cSCIText;
    default:
        return QStringLiteral("Enter floating point numbers without the unit such as:") + sciEng;
    }
}

// ---------------------------------------------------------------------------
// Entry points

namespace {

// Shows a filled pop-up modally and frees it. The field owns it: should the
// field go while the pop-up is open, the pop-up goes with it.
void Show_Placed(TForm_EditProp *aForm, QWidget *aField, const TPoint *aScreenPos)
{
    QPointer<TForm_EditProp> form(aForm);
    if (aScreenPos != nullptr)
        PlaceControlOnScreen(*aScreenPos, aForm, false);
    else
        PlaceFormBesideControl(aField, aForm, 4);
    aForm->exec();
    delete form.data();
}

void Show_Num(const TPoint *aScreenPos, QWidget *aField, bool aIsInteger, const TKNPropRec &aNProp,
              const QString &aFormulaIDStr, const QString &aCaptionStr, const QString &aHintStr,
              const QString &aMsgStr)
{
    auto *form = new TForm_EditProp(aField);
    if (aIsInteger)
        form->Set_NumParams_Integer(aNProp, aMsgStr, aCaptionStr, aHintStr);
    else
        form->Set_NumParams_Float(aNProp, aMsgStr, aFormulaIDStr, aCaptionStr, aHintStr);
    Show_Placed(form, aField, aScreenPos);
}

void Show_Text(const TPoint *aScreenPos, QWidget *aField, const QString &aMsgStr,
               const QString &aHintStr, const QString &aCaptionStr)
{
    auto *form = new TForm_EditProp(aField);
    form->Set_Params(aMsgStr, aHintStr, aCaptionStr);
    Show_Placed(form, aField, aScreenPos);
}

} // namespace

void Show_EditProp_Num(QWidget *aField, bool aIsInteger, const TKNPropRec &aNProp,
                       const QString &aFormulaIDStr, const QString &aCaptionStr,
                       const QString &aHintStr, const QString &aMsgStr)
{
    Show_Num(nullptr, aField, aIsInteger, aNProp, aFormulaIDStr, aCaptionStr, aHintStr, aMsgStr);
}

void Show_EditProp_NumAt(TPoint aScreenPos, QWidget *aField, bool aIsInteger,
                         const TKNPropRec &aNProp, const QString &aFormulaIDStr,
                         const QString &aCaptionStr, const QString &aHintStr,
                         const QString &aMsgStr)
{
    Show_Num(&aScreenPos, aField, aIsInteger, aNProp, aFormulaIDStr, aCaptionStr, aHintStr,
             aMsgStr);
}

void Show_EditProp_Text(QWidget *aField, const QString &aMsgStr, const QString &aHintStr,
                        const QString &aCaptionStr)
{
    Show_Text(nullptr, aField, aMsgStr, aHintStr, aCaptionStr);
}

void Show_EditProp_TextAt(TPoint aScreenPos, QWidget *aField, const QString &aMsgStr,
                          const QString &aHintStr, const QString &aCaptionStr)
{
    Show_Text(&aScreenPos, aField, aMsgStr, aHintStr, aCaptionStr);
}
