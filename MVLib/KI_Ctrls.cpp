/*
 * Gives forms input fields built around an inner QLineEdit, and a numeric kind with spin buttons,
 * a unit and limits. An event filter lets the field see keys, pastes, composed text and the wheel
 * before the edit does. Text changes, typed or set by code, come back through textChanged to
 * Change, which marks the field modified and ends its ambiguous state. Reading a number runs from
 * the text through a state check to HandleError, which records the result and reports a fault in a
 * panel or a pop-up. Names and descriptions for screen readers follow the labels and the standing
 * error.
 */
#include "MVLib/KI_Ctrls.h"

#include "MVLib/KI_Notification.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Parse.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/XI_EditProp_Form.h"
#include "platform/P_KeyEvents.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

// KeyDown carries out the F4 promised here, so a change of that key has to be made in both places.
const QString cAmbiguousFieldMsg =
    QStringLiteral("This field is disregarded because of ambiguous data. Enter a value or press "
                   "F4 to toggle state");

namespace {

// Pixels kept free beside the text; in a numeric field they also separate the text from the spin
// buttons.
constexpr int cTextMargin = 2;
constexpr double cIntLimit = 2147483647.0;

// Control characters of the keys that the character filter judges.
constexpr char16_t cCtrlC = 3;
constexpr char16_t cBackspace = 8;
constexpr char16_t cCtrlV = 22;
constexpr char16_t cCtrlZ = 26;

// The character a key event types, as the filter judges it: Ctrl+letter is
// its control character, Backspace is 8. A null character for keys that type
// nothing (arrows, function keys, Alt or Meta combinations).
QChar TypedChar(const QKeyEvent &aEvent)
{
    const Qt::KeyboardModifiers mods = aEvent.modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return QChar();
    const int key = aEvent.key();
    if (key == Qt::Key_Backspace)
        return QChar(cBackspace);
    if (mods & Qt::ControlModifier) {
        // Qt numbers the letter keys from 65 up, so Ctrl+C gives 67 - 65 + 1 = 3, the value of
        // cCtrlC. Going by the key code makes the result the same with Shift or Caps Lock.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return QChar();
    }
    const QString text = aEvent.text();
    // An event that carries several characters is judged by its first one.
    if (text.isEmpty() || !text.at(0).isPrint())
        return QChar();
    return text.at(0);
}

// The state of a value against a range.
TInputFieldTypes LimitState(double aValue, const TMinMaxRec &aRange)
{
    // Both limits belong to the range: with 0 to 10, 10 gives if_Value, 10.1 gives if_OverflowMax
    // and -0.1 gives if_OverflowMin. A NaN fails each comparison and so ends as if_OverflowMin.
    if (aValue >= aRange.min && aValue <= aRange.max)
        return if_Value;
    return aValue > aRange.max ? if_OverflowMax : if_OverflowMin;
}

// A Double held to the integers that a field can show, NaN as 0.
double ToIntRange(double x)
{
    // std::clamp hands a NaN through unchanged, so it has to be caught first.
    if (std::isnan(x))
        return 0;
    return std::clamp(x, -cIntLimit, cIntLimit);
}

int32_t RoundToInt(double x)
{
    return Round_Int(ToIntRange(x));
}

// "&Length" as the reader sees it: "Length"; "&&" stands for "&".
QString Text_WithoutMnemonic(const QString &aText)
{
    QString result;
    result.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        // The mark is skipped and the character behind it copied, whatever it is, so "R&&D"
        // becomes "R&D". A lone "&" at the end has nothing to mark and is dropped.
        if (aText.at(i) == QLatin1Char('&')) {
            if (i + 1 >= aText.size())
                break;
            ++i;
        }
        result += aText.at(i);
    }
    return result;
}

// aPanel must not be null. A status bar comes first because its message is set by a method; other
// widgets are found by property, so a QLabel takes the text through "text" and a QGroupBox through
// "title". A widget with neither property writable is left as it is.
void Write_ToPanel(QWidget *aPanel, const QString &aText)
{
    if (auto *bar = qobject_cast<QStatusBar *>(aPanel)) {
        bar->showMessage(aText);
        return;
    }
    const QMetaObject *meta = aPanel->metaObject();
    for (const char *name : {"text", "title"}) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0 && meta->property(index).isWritable()) {
            aPanel->setProperty(name, aText);
            return;
        }
    }
}

// The preferred-number tables of RoundLogarithmical, mantissas of a decade.
// A: E96, E12 and the round hundreds; B: E12 with 200; C and D: round series.
constexpr std::array<int16_t, 114> cLogTableA = {
    100, 102, 105, 107, 110, 113, 115, 118, 120, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150,
    154, 158, 162, 165, 169, 174, 178, 180, 182, 187, 191, 196, 200, 205, 210, 215, 220, 221, 226,
    232, 237, 243, 249, 255, 261, 267, 270, 274, 280, 287, 294, 300, 301, 309, 316, 324, 330, 332,
    340, 348, 357, 365, 374, 383, 390, 392, 400, 402, 412, 422, 432, 442, 453, 464, 470, 475, 487,
    499, 500, 511, 523, 536, 549, 560, 562, 576, 590, 600, 604, 619, 634, 649, 665, 680, 681, 698,
    700, 715, 732, 750, 768, 787, 800, 806, 820, 825, 845, 866, 887, 900, 909, 931, 953, 976, 1000};
constexpr std::array<int16_t, 14> cLogTableB = {100, 120, 150, 180, 200, 220, 270,
                                                330, 390, 470, 560, 680, 820, 1000};
constexpr std::array<int16_t, 35> cLogTableC = {
    100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 220, 240, 260, 280, 300, 320, 340,
    360, 380, 400, 420, 450, 500, 520, 550, 600, 650, 700, 750, 800, 850, 900, 950, 1000};
constexpr std::array<int16_t, 14> cLogTableD = {100, 125, 150, 175, 200, 250, 300,
                                                400, 500, 600, 700, 800, 900, 1000};

// m · 10^e without the rounding error of a negative power.
double Scaled(double m, int e)
{
    return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e);
}

// Finds the neighbour of a in a series that repeats in each decade. Going up from 4700 with
// cLogTableA, decade is 3 and m is 470; the next entry is 475, and Scaled(475, 1) gives 4750. A
// table must rise from 100 to 1000 and hold both ends, because aTable[1] and aTable[N - 2] are
// taken as the first entries beyond either end.
template <size_t N>
double NextInTable(const std::array<int16_t, N> &aTable, int aDir, double a)
{
    // a >= 1e-300 here: its decade and mantissa in 100..1000.
    const double l = std::log10(a);
    int decade = int(std::floor(l));
    const int m = Round_Int(std::pow(10.0, l - decade + 2));
    if (aDir > 0) {
        // Entries equal to m are passed too, so a value already on the series moves on. When m
        // rounds up to 1000, as for 999.9, the step continues in the next decade: aTable[1] of
        // cLogTableA is 102, which gives 1020.
        size_t i = 0;
        while (i + 1 < N && aTable[i + 1] <= m)
            ++i;
        if (i + 1 < N)
            return Scaled(aTable[i + 1], decade - 2);
        return Scaled(aTable[1], decade + 1 - 2);
    }
    // Stops at the first entry not below m, so the one before it is strictly smaller. For a = 100
    // there is none, and the entry before the closing 1000 is taken one decade lower: 976 in
    // cLogTableA gives 97.6.
    size_t i = 0;
    while (i < N && aTable[i] < m)
        ++i;
    if (i > 0)
        return Scaled(aTable[i - 1], decade - 2);
    return Scaled(aTable[N - 2], decade - 1 - 2);
}

// Where the first line break of aText stands; its length without one.
qsizetype First_LineBreak(const QString &aText)
{
    // Without a break the search returns the end, so left() with the result keeps the whole text.
    const auto found = std::find_if(aText.cbegin(), aText.cend(),
                                    [](QChar c) { return c == u'\r' || c == u'\n'; });
    return found - aText.cbegin();
}

// A single-line field never holds a line break: of text put in with one
// ("40\r\n" copied from a cell or a line) it keeps what stands before the
// first break. Pastes are cut before they go in (TMVNEdit::PastedText), which
// keeps the edit's undo; this sees every other change of the text, however
// it came, and cuts it here, where the edit can only take the new text whole.
class TSingleLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &aText, int &aPos) const override
    {
        // With "40\r\n50" put in between the digits of "12", the text arrives as "140\r\n502" with
        // the cursor at 7. The break stands at 3 and the tail behind the cursor is "2", so the
        // text becomes "1402" with the cursor at 3.
        const qsizetype lineBreak = First_LineBreak(aText);
        if (lineBreak == aText.size())
            return Acceptable;
        // What was put in ends at the cursor; the text behind it stays.
        const qsizetype end = std::max<qsizetype>(aPos, lineBreak);
        // The larger position is used because the cursor may stand before the break; starting at
        // the cursor would then repeat the characters between the two.
        QString tail = aText.mid(end);
        tail.remove(u'\r').remove(u'\n');
        aText = aText.left(lineBreak) + tail;
        aPos = int(lineBreak);
        // The text is repaired rather than refused, so the edit takes over the shortened text and
        // cursor.
        return Acceptable;
    }
};

// Text put into the edit as its own paste puts it: one step of its undo,
// apart from what was typed before and after. Moving the cursor ends a step;
// a selection that the text replaces ends it by itself.
void Insert_AsPaste(QLineEdit &aEdit, const QString &aText)
{
    // With a selection an empty text still has an effect, as it replaces what is selected.
    if (aText.isEmpty() && !aEdit.hasSelectedText())
        return;
    const auto endStep = [&aEdit] {
        if (aEdit.hasSelectedText() || aEdit.text().isEmpty())
            return;
        // The cursor moves one place and back just to close the undo step, so the edit's signals
        // are blocked and no listener sees it. At position 0 it goes right instead of left; that
        // place exists because the text is not empty here.
        const QSignalBlocker quiet(&aEdit);
        const int at = aEdit.cursorPosition();
        aEdit.setCursorPosition(at > 0 ? at - 1 : at + 1);
        aEdit.setCursorPosition(at);
    };
    endStep();
    aEdit.insert(aText);
    endStep();
}

} // namespace

// ---------------------------------------------------------------------------
// TMVSpinButtons

TMVSpinButtons::TMVSpinButtons(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("Buttons"));
    setCursor(Qt::ArrowCursor);
    FUpRight = new QToolButton(this);
    FUpRight->setObjectName(QStringLiteral("UpRightButton"));
    FDownLeft = new QToolButton(this);
    FDownLeft->setObjectName(QStringLiteral("DownLeftButton"));
    for (QToolButton *button : {FUpRight, FDownLeft}) {
        // The focus stays in the edit while a button is clicked, so the keyboard goes on working
        // there.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRaise(true);
        button->installEventFilter(this);
    }
    connect(FUpRight, &QToolButton::clicked, this, &TMVSpinButtons::UpRightClick);
    connect(FDownLeft, &QToolButton::clicked, this, &TMVSpinButtons::DownLeftClick);
    Set_Direction(sdUpDown);
}

// Places the buttons within the present size. PairWidth changes with the orientation, so the owner
// has to resize the pair afterwards, as TMVNEdit::Arrange_Buttons does. The arrows are separate
// and belong to Set_Direction.
void TMVSpinButtons::Set_Orientation(Qt::Orientation aOrientation)
{
    FOrientation = aOrientation;
    Arrange();
}

void TMVSpinButtons::Set_Direction(TSpinDirection aDirection)
{
    FDirection = aDirection;
    FUpRight->setArrowType(aDirection == sdUpDown ? Qt::UpArrow : Qt::RightArrow);
    FDownLeft->setArrowType(aDirection == sdUpDown ? Qt::DownArrow : Qt::LeftArrow);
}

void TMVSpinButtons::Set_ButtonWidth(int32_t aWidth)
{
    FButtonWidth = std::max(aWidth, 0);
    Arrange();
}

// Stacked buttons share one width, and side by side they need two: a FButtonWidth of 16 gives 16
// or 32.
int32_t TMVSpinButtons::PairWidth() const
{
    return FOrientation == Qt::Vertical ? FButtonWidth : 2 * FButtonWidth;
}

// With auto-raise off the buttons look raised even when the mouse is not over them. The colour
// goes into each button's own palette, so switching off has to put the application's button colour
// back.
void TMVSpinButtons::Set_Highlight(bool aOn, TColor aColor)
{
    for (QToolButton *button : {FUpRight, FDownLeft}) {
        button->setAutoRaise(!aOn);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, aOn ? Color_ToQColor(aColor)
                                               : QApplication::palette().color(QPalette::Button));
        button->setPalette(palette);
    }
}

void TMVSpinButtons::resizeEvent(QResizeEvent *aEvent)
{
    QWidget::resizeEvent(aEvent);
    Arrange();
}

void TMVSpinButtons::Arrange()
{
    const int w = FButtonWidth;
    const int h = height();
    if (FOrientation == Qt::Vertical) {
        // An odd height gives its spare pixel to the lower button: 21 splits into 10 and 11, which
        // leaves no gap.
        FUpRight->setGeometry(0, 0, w, h / 2);
        FDownLeft->setGeometry(0, h / 2, w, h - h / 2);
    } else {
        FDownLeft->setGeometry(0, 0, w, h);
        FUpRight->setGeometry(w, 0, w, h);
    }
}

// The clicked signal carries no modifiers, so they are noted from the mouse event before the
// button handles it, and SpinUpClick and SpinDownClick read them from there. While a held button
// repeats, the modifiers of the press stay in force.
bool TMVSpinButtons::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::MouseButtonPress || aEvent->type() == QEvent::MouseButtonRelease)
        FClickModifiers = static_cast<QMouseEvent *>(aEvent)->modifiers();
    return QWidget::eventFilter(aWatched, aEvent);
}

// Adds up the text and what lies between it and the outer edge of the edit. Font, frame and
// margins are read from the edit as it is now, so they have to be set before the call.
int32_t LineEdit_WidthForText(const QLineEdit &aEdit, const QString &aText)
{
    // As the edit lays out its line (2 pixels of margin on either side).
    constexpr int cLineMargin = 2;
    const QFontMetricsF metrics(aEdit.font());
    // Parts of a pixel round up and negative amounts count as 0: a minimum bearing of -0.4 adds
    // one pixel, a positive one adds none.
    const auto pixels = [](double aWidth) { return int(std::ceil(std::max(aWidth, 0.0))); };
    const int text = pixels(metrics.horizontalAdvance(aText)) + 1 +
                     pixels(-metrics.minLeftBearing()) + pixels(-metrics.minRightBearing());
    QStyleOptionFrame panel;
    panel.initFrom(&aEdit);
    // The 1000 is a trial width. The width of the contents rectangle is subtracted from it below,
    // which leaves the share of the frame.
    panel.rect = QRect(0, 0, 1000, std::max(aEdit.height(), 1));
    panel.lineWidth = aEdit.hasFrame()
                          ? aEdit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &aEdit)
                          : 0;
    panel.state |= QStyle::State_Sunken;
    const int frame =
        panel.rect.width() -
        aEdit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &aEdit).width();
    const QMargins textMargins = aEdit.textMargins();
    const QMargins contentsMargins = aEdit.contentsMargins();
    return text + 2 * cLineMargin + textMargins.left() + textMargins.right() + frame +
           contentsMargins.left() + contentsMargins.right();
}

// ---------------------------------------------------------------------------
// TMVCustomEdit

TMVCustomEdit::TMVCustomEdit(QWidget *aOwner) : QWidget(aOwner)
{
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    // A field takes what is typed or pasted, never a drop: a file dropped on
    // it goes to its window, which may open it.
    FEdit->setAcceptDrops(false);
    FEdit->installEventFilter(this);
    // The inner edit holds the real focus. The proxy passes a setFocus on the field to it, and the
    // copied policy makes the field react to Tab and clicks as the edit does.
    setFocusProxy(FEdit);
    setFocusPolicy(FEdit->focusPolicy());
    setAttribute(Qt::WA_Hover);
    // textChanged comes for text set by code as well as for typing, so a setter that should leave
    // the field unmodified has to reset the flag after it has written.
    connect(FEdit, &QLineEdit::textChanged, this, [this] { Change(); });
    resize(120, FEdit->sizeHint().height());
    setMinimumHeight(fontMetrics().height() + 2);
    UpdateTextMargins();
}

TMVCustomEdit::~TMVCustomEdit()
{
    // The edit outlives this part of the field by a moment: it must no longer
    // report to it.
    FEdit->removeEventFilter(this);
    disconnect(FEdit, nullptr, this, nullptr);
    for (QLabel *label : {FCaptionLabel.data(), FHeaderLabel.data()})
        if (label != nullptr)
            label->removeEventFilter(this);
}

QString TMVCustomEdit::Text() const
{
    return FEdit->text();
}

// A text that differs from the old one runs Change, which marks the field modified and ends the
// ambiguous state. QLineEdit::setText also drops the edit's undo history, which is why TMVNEdit
// keeps an undo text of its own.
void TMVCustomEdit::Set_Text(const QString &aText)
{
    // The edit puts the cursor behind the text and scrolls to it: a field too
    // narrow would hide the leading digits, which carry the magnitude.
    FEdit->setText(aText);
    FEdit->setCursorPosition(0);
}

void TMVCustomEdit::Clear()
{
    FEdit->clear();
}

void TMVCustomEdit::Set_ReadOnly(bool aReadOnly)
{
    FReadOnly = aReadOnly;
    Set_EditReadOnly();
}

// The edit is read-only for two separate reasons, the caller's flag and EditorAllowsChanges, so
// lifting one does not unlock a field that the other still holds. This has to run again after
// either of them changes.
void TMVCustomEdit::Set_EditReadOnly()
{
    FEdit->setReadOnly(FReadOnly || !EditorAllowsChanges());
}

// The tooltip shows the part before the first "|": of "Length|Length of the wall" it is "Length".
// FHint keeps the whole text.
void TMVCustomEdit::Set_Hint(const QString &aHint)
{
    FHint = aHint;
    setToolTip(aHint.section(QLatin1Char('|'), 0, 0));
}

Qt::Alignment TMVCustomEdit::Alignment() const
{
    return FEdit->alignment();
}

void TMVCustomEdit::Set_Alignment(Qt::Alignment aAlignment)
{
    FEdit->setAlignment(aAlignment);
}

void TMVCustomEdit::Set_Color(TColor aColor)
{
    FColor = aColor;
    QPalette palette = FEdit->palette();
    if (aColor == clWindow) {
        // The style's own background, also in its disabled look.
        const QPalette style = QApplication::palette(FEdit);
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setBrush(group, QPalette::Base, style.brush(group, QPalette::Base));
    } else {
        // Without a colour group the call covers the disabled look too, so a special colour still
        // shows when the field is disabled.
        palette.setColor(QPalette::Base, Color_ToQColor(aColor));
    }
    FEdit->setPalette(palette);
}

// FWasInitiallyAmbiguous stays set when the state ends, so that F4 can bring the state back and
// PropertyFormMessage can still explain it. Change calls this for each change of the text, and the
// early return spares the palette work when nothing changes.
void TMVCustomEdit::Set_Ambiguous(bool Value)
{
    if (Value == FAmbiguous)
        return;
    FAmbiguous = Value;
    if (Value)
        FWasInitiallyAmbiguous = true;
    Set_Color(Value ? Get_AmbiguousColor() : clWindow);
}

// An ambiguous field is left alone, since Set_Text would end that state through Change. The
// modified flag is cleared last because the writing itself sets it.
void TMVCustomEdit::SetTextAmbiguous(const QString &Value)
{
    if (FAmbiguous)
        return;
    Set_Text(Value);
    FModified = false;
}

bool TMVCustomEdit::IsBlank() const
{
    return FAmbiguous || Text().trimmed().isEmpty();
}

// The old label has to lose its event filter before FCaptionLabel is overwritten. With the field
// as its buddy, the label's access letter leads into the field.
void TMVCustomEdit::Set_AA_CaptionLabel(QLabel *aLabel)
{
    Watch_Label(FCaptionLabel, aLabel);
    FCaptionLabel = aLabel;
    if (aLabel != nullptr)
        aLabel->setBuddy(this);
    Follow_Labels();
    Update_Accessible();
}

void TMVCustomEdit::Set_AA_HeaderLabel(QLabel *aLabel)
{
    FHeaderLabel = aLabel;
    Follow_Labels();
}

QString TMVCustomEdit::HeaderText() const
{
    return FHeaderLabel ? FHeaderLabel->text() : QString();
}

void TMVCustomEdit::Set_HeaderText(const QString &aText)
{
    if (FHeaderLabel)
        FHeaderLabel->setText(aText);
}

QString TMVCustomEdit::CaptionText() const
{
    return FCaptionLabel ? FCaptionLabel->text() : QString();
}

void TMVCustomEdit::Set_CaptionText(const QString &aText)
{
    if (FCaptionLabel)
        FCaptionLabel->setText(aText);
    Update_Accessible();
}

QLabel *TMVCustomEdit::NamingLabel() const
{
    if (FCaptionLabel)
        return FCaptionLabel;
    // As Qt finds the label of its own fields (one label may stand over two
    // fields shown in turn).
    QWidget *parent = parentWidget();
    if (parent == nullptr)
        return nullptr;
    for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == this || label->buddy() == FEdit)
            return label;
    return nullptr;
}

QString TMVCustomEdit::AccessibleName() const
{
    if (const QLabel *label = NamingLabel())
        return Text_WithoutMnemonic(label->text());
    // Else, as Qt names its own fields, by the title of the group it sits in.
    if (const auto *group = qobject_cast<QGroupBox *>(parentWidget()))
        return Text_WithoutMnemonic(group->title()).trimmed();
    return {};
}

// Parts without text are left out, so no stray comma is read; the error comes before the unit.
QString TMVCustomEdit::AccessibleDescription() const
{
    QStringList parts;
    for (const QString &part : {FStandingError.trimmed(), UnitText().trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

void TMVCustomEdit::Update_Accessible()
{
    // The caption label names the field's outer widget, but the focus goes to
    // the edit inside it, in whose parent Qt finds no label.
    const QString name = AccessibleName();
    // Each repaint of a watched label leads here, so the comparison keeps mere repaints from being
    // passed on to the edit.
    if (FEdit->accessibleName() != name)
        FEdit->setAccessibleName(name);
    const QString description = AccessibleDescription();
    if (FEdit->accessibleDescription() != description)
        FEdit->setAccessibleDescription(description);
}

// Setting the same label again is harmless: Qt holds one entry for a filter object, so events are
// not seen twice.
void TMVCustomEdit::Watch_Label(QLabel *aOld, QLabel *aNew)
{
    if (aOld != nullptr && aOld != aNew)
        aOld->removeEventFilter(this);
    if (aNew != nullptr)
        aNew->installEventFilter(this);
}

void TMVCustomEdit::UpdateTextMargins()
{
    FEdit->setTextMargins(cTextMargin, 0, cTextMargin, 0);
}

// The header "Wall" and the caption "&Length" give "Wall - Length". With one of them empty the
// other stands alone.
QString TMVCustomEdit::PropertyFormTitle() const
{
    // The labels' mnemonic marks are for the keyboard, not for the reader.
    const QString header = Text_WithoutMnemonic(HeaderText());
    const QString caption = Text_WithoutMnemonic(CaptionText());
    if (!header.isEmpty() && !caption.isEmpty())
        return QStringLiteral("%1 - %2").arg(header, caption);
    return header.isEmpty() ? caption : header;
}

// The first text found wins: the caller's message, then the field's error, then the note on
// ambiguous data. That note also shows after the ambiguous state has ended.
QString TMVCustomEdit::PropertyFormMessage(const QString &Msg) const
{
    if (!Msg.isEmpty())
        return Msg;
    const QString error = PropertyFormError();
    if (!error.isEmpty())
        return error;
    return FWasInitiallyAmbiguous ? cAmbiguousFieldMsg : QString();
}

// A -1 in either coordinate means that no position is given. The field may be destroyed while the
// form is open, so the QPointer is checked before a member is touched again.
void TMVCustomEdit::ShowPropertyForm(const QString &Msg, int32_t Screen_X, int32_t Screen_Y)
{
    const QString msg = PropertyFormMessage(Msg);
    const QPointer<TMVCustomEdit> self(this);
    if (Screen_X == -1 || Screen_Y == -1)
        Show_EditProp_Text(this, msg, Hint(), PropertyFormTitle());
    else
        Show_EditProp_TextAt(Point_Make(Screen_X, Screen_Y), this, msg, Hint(),
                             PropertyFormTitle());
    // The error text goes with the pop-up; the error stands until the next
    // check and still describes the field.
    if (self)
        Clear_ErrorText();
}

// isVisible also asks that the parents are shown, so a fault in a field on a hidden page does not
// pull the focus there.
bool TMVCustomEdit::CanTakeFocus() const
{
    return isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus;
}

void TMVCustomEdit::Take_Focus()
{
    // A reader may hold the edit's object from an event it has not spoken
    // yet (the text just written): handed the focus, that object would be
    // taken for where the reader is already, and the focus go untold. Moved
    // in from elsewhere, the focus goes to an object the reader meets new.
    if (QAccessible::isActive() && !FEdit->hasFocus())
        Renew_Accessible();
    setFocus(Qt::OtherFocusReason);
}

// Qt keeps one accessible object for a widget. Once it is deleted, the next query makes a new one
// with a new id.
void TMVCustomEdit::Renew_Accessible()
{
    if (QAccessibleInterface *told = QAccessible::queryAccessibleInterface(FEdit))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
}

void TMVCustomEdit::Set_ErrorState(TInputFieldTypes aError, const QString &aErrorStr)
{
    FError = aError;
    FErrorStr = aErrorStr;
    Describe_Error(aErrorStr);
}

// FStandingError feeds the field's description and is kept apart from FErrorStr, the text for the
// panel and the pop-up, so clearing the message does not have to change the description.
void TMVCustomEdit::Describe_Error(const QString &aErrorStr)
{
    if (aErrorStr == FStandingError)
        return;
    FStandingError = aErrorStr;
    Update_Accessible();
}

void TMVCustomEdit::Announce_Error()
{
    // The error shows in a panel that does not have the focus, or in a
    // pop-up about to open: the reader is told at once.
    QAccessibleEvent alert(FEdit, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void TMVCustomEdit::Notify_Error(bool aAgain)
{
    // Where the alert does not reach the reader, the panel's notification does.
    if (TMVNotification *notification = Panel_Notification(FErrMsgPanel))
        notification->Set_Text(FErrorStr, aAgain);
}

// Records the result of a check and reports a fault in the panel if there is one, otherwise in the
// pop-up. The return value says whether the state was taken, not whether the input is good: it is
// false for an ambiguous field and true after a reported fault. With aHideErrForm the panel still
// gets its text, but neither the focus nor the pop-up follows.
bool TMVCustomEdit::HandleError(TInputFieldTypes Error, const QString &InfoStr, bool aHideErrForm)
{
    if (FAmbiguous)
        return false;
    QString text = Get_InputFieldStatusText(Error);
    if (Error != if_Value && !InfoStr.isEmpty())
        text += QStringLiteral(" --> ") + InfoStr;
    // Compared before Set_ErrorState, which makes this text the standing error. Afterwards the two
    // would be equal and no fault would count as new.
    const bool isNew = text != FStandingError;
    Set_ErrorState(Error, text);
    if (Error == if_Value)
        return true;
    if (FErrMsgPanel) {
        Write_ToPanel(FErrMsgPanel, FErrorStr);
        if (!aHideErrForm && CanTakeFocus())
            Take_Focus();
        // A check that finds the error standing says nothing again: the
        // reader was told, and a focus brought back into the field hears
        // it in the field's description.
        if (isNew)
            Announce_Error();
        Notify_Error(isNew);
    } else if (!aHideErrForm && isVisible()) {
        if (CanTakeFocus())
            Take_Focus();
        Announce_Error();
        ShowPropertyForm(QString(), -1, -1);
    }
    return true;
}

void TMVCustomEdit::Undo()
{
    if (FEdit->isUndoAvailable())
        FEdit->undo();
}

void TMVCustomEdit::Change()
{
    // Typing ends the ambiguous state.
    FModified = true;
    Set_Ambiguous(false);
    // The handler runs last, so it sees a field that is already marked modified and no longer
    // ambiguous.
    if (OnChange)
        OnChange(this);
}

// True means that the key is used up and the edit does not get it. That also holds where nothing
// happens, as for Ctrl+V in a field that allows no changes.
bool TMVCustomEdit::KeyDown(QKeyEvent *aEvent)
{
    const int key = aEvent->key();
    const Qt::KeyboardModifiers mods = aEvent->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!AA_OnReturnPressed)
            return false;
        AA_OnReturnPressed(this);
        return true;
    case Qt::Key_F3:
        // Posted rather than called, so the form opens from event() after the key press has been
        // dealt with.
        QCoreApplication::postEvent(this, new TMVMessageEvent(MVM_ShowPropertyForm, 0, 0));
        return true;
    case Qt::Key_F4:
        // F4 with a modifier is the window's (Alt+F4 closes it).
        if (mods != Qt::NoModifier)
            return false;
        if (FWasInitiallyAmbiguous)
            Set_Ambiguous(!FAmbiguous);
        return true;
    default:
        break;
    }
    if (!FHasCopyPaste)
        return false;
    // Insert without Ctrl pastes, with or without Shift. Paste_Kept goes first because it puts in
    // a shortened text itself; when it returns false, the edit's own paste does the work.
    if (key == Qt::Key_Insert) {
        if (ctrl)
            FEdit->copy();
        else if (EditorAllowsChanges() && !Paste_Kept(QClipboard::Clipboard))
            FEdit->paste();
        return true;
    }
    if (!ctrl)
        return false;
    switch (key) {
    case Qt::Key_C:
        FEdit->copy();
        return true;
    case Qt::Key_V:
        if (EditorAllowsChanges() && !Paste_Kept(QClipboard::Clipboard))
            FEdit->paste();
        return true;
    case Qt::Key_X:
        if (EditorAllowsChanges())
            FEdit->cut();
        return true;
    case Qt::Key_Z:
        Undo();
        return true;
    default:
        return false;
    }
}

bool TMVCustomEdit::KeyPress(QKeyEvent *)
{
    return false;
}

bool TMVCustomEdit::MouseWheel(QWheelEvent *)
{
    return false;
}

bool TMVCustomEdit::IsHotOrFocused() const
{
    return FHot || FEdit->hasFocus();
}

void TMVCustomEdit::Set_Hot(bool aHot)
{
    if (aHot == FHot)
        return;
    FHot = aHot;
    HotChanged();
}

bool TMVCustomEdit::event(QEvent *aEvent)
{
    switch (int(aEvent->type())) {
    case MVM_ShowPropertyForm:
        ShowPropertyForm(QString(), -1, -1);
        return true;
    // These two events come when the field itself is shown or hidden, even while its window is not
    // on screen, so the labels are right before the window opens.
    case QEvent::ShowToParent:
    case QEvent::HideToParent: {
        const bool result = QWidget::event(aEvent);
        Follow_Labels();
        return result;
    }
    case QEvent::Show:
        // A caption set while its page was hidden was never painted.
        Update_Accessible();
        return QWidget::event(aEvent);
    default:
        return QWidget::event(aEvent);
    }
}

// True means that a shortened text has been put in here; false leaves the paste to the edit, also
// when that is read-only. With "40\r\n" on the clipboard a numeric field inserts "40" and returns
// true. With "40" there is nothing to cut, and the result is false.
bool TMVCustomEdit::Paste_Kept(QClipboard::Mode aMode)
{
    if (FEdit->isReadOnly())
        return false;
    const QString text = QGuiApplication::clipboard()->text(aMode);
    const QString kept = PastedText(text);
    if (kept == text)
        return false;
    // The edit's middle click puts the selection in at the cursor alone.
    if (aMode == QClipboard::Selection)
        FEdit->deselect();
    Insert_AsPaste(*FEdit, kept);
    return true;
}

void TMVCustomEdit::Show_ContextMenu(const QPoint &aGlobalPos)
{
    QMenu *menu = FEdit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The paste entry is recognised by the edit's own translated text, without the shortcut that
    // follows the tab. If no entry matches, the menu keeps its usual actions.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != paste)
            continue;
        // Without this the entry would paste twice, once through the edit and once through the new
        // handler.
        action->disconnect(FEdit);
        connect(action, &QAction::triggered, this, [this] {
            if (!Paste_Kept(QClipboard::Clipboard))
                FEdit->paste();
        });
    }
    menu->popup(aGlobalPos);
}

// Returning true keeps an event from the inner edit, while a break lets it go on. The filter also
// sits on the linked labels, so the watched object is checked before anything else.
bool TMVCustomEdit::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched != FEdit) {
        // A linked label repaints when its text changes.
        if (aEvent->type() == QEvent::Paint || aEvent->type() == QEvent::Show)
            Update_Accessible();
        return QWidget::eventFilter(aWatched, aEvent);
    }
    switch (aEvent->type()) {
    case QEvent::ShortcutOverride: {
        // The field's own keys reach it before the shortcuts of its window.
        auto *key = static_cast<QKeyEvent *>(aEvent);
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // running a shortcut of the window. KeyDown then handles it.
        if (key->key() == Qt::Key_F3 ||
            (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier))
            key->accept();
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(aEvent);
        // The order counts: commands come first, then the character filter, and last the paste
        // keys of the platform that KeyDown does not know. A paste with nothing to cut goes on to
        // the edit.
        if (KeyDown(key) || KeyPress(key) ||
            (key->matches(QKeySequence::Paste) && Paste_Kept(QClipboard::Clipboard))) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        if (FEdit->contextMenuPolicy() != Qt::DefaultContextMenu)
            break;
        Show_ContextMenu(static_cast<QContextMenuEvent *>(aEvent)->globalPos());
        return true;
    case QEvent::MouseButtonRelease:
        // The selection's middle click, where the system has one.
        if (static_cast<QMouseEvent *>(aEvent)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && Paste_Kept(QClipboard::Selection))
            return true;
        break;
    case QEvent::InputMethod: {
        // A composed character is typed too: it passes the filter first.
        auto *input = static_cast<QInputMethodEvent *>(aEvent);
        const QString kept = InputMethodText(input->commitString());
        if (kept == input->commitString())
            break;
        // The new event passes through this same filter. On that second pass nothing is left to
        // remove, so kept equals the commit string and the edit receives the event.
        QInputMethodEvent filtered(input->preeditString(), input->attributes());
        filtered.setCommitString(kept, input->replacementStart(), input->replacementLength());
        QCoreApplication::sendEvent(FEdit, &filtered);
        return true;
    }
    case QEvent::Wheel:
        if (MouseWheel(static_cast<QWheelEvent *>(aEvent))) {
            aEvent->accept();
            return true;
        }
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(aEvent)->reason();
        HotChanged();
        // Before the reader is told of the focus.
        Update_Accessible();
        // Coming back from another window or a closing menu does not count as entering the field.
        // FocusOut makes the same exception, so OnEnter and OnExit stay matched.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // Queued because the edit may select its text while it handles this event, which happens
        // after the filter; a deselect made now would come too early.
        if (!FAutoSelect)
            QMetaObject::invokeMethod(FEdit, &QLineEdit::deselect, Qt::QueuedConnection);
        if (OnEnter)
            OnEnter(this);
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(aEvent)->reason();
        HotChanged();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (OnExit)
            OnExit(this);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TMVCustomEdit::changeEvent(QEvent *aEvent)
{
    QWidget::changeEvent(aEvent);
    if (aEvent->type() == QEvent::EnabledChange)
        Follow_Labels();
    else if (aEvent->type() == QEvent::FontChange)
        setMinimumHeight(fontMetrics().height() + 2);
}

void TMVCustomEdit::resizeEvent(QResizeEvent *aEvent)
{
    QWidget::resizeEvent(aEvent);
    FEdit->setGeometry(rect());
}

void TMVCustomEdit::enterEvent(QEnterEvent *aEvent)
{
    QWidget::enterEvent(aEvent);
    Set_Hot(true);
}

void TMVCustomEdit::leaveEvent(QEvent *aEvent)
{
    QWidget::leaveEvent(aEvent);
    Set_Hot(false);
}

// Entries can be null, since labels are optional and may be deleted before the field. Users of the
// list have to check each one.
std::vector<QLabel *> TMVCustomEdit::LinkedLabels() const
{
    return {FCaptionLabel.data(), FHeaderLabel.data()};
}

void TMVCustomEdit::Follow_Labels()
{
    // Only an explicit hide of the field hides its labels, so that labels set
    // up before the window is shown appear with it.
    const bool visible = !isHidden();
    for (QLabel *label : LinkedLabels()) {
        if (label == nullptr)
            continue;
        label->setEnabled(isEnabled());
        // A label without a parent is a window of its own, and showing it would open it on the
        // desktop.
        if (!label->isWindow())
            label->setVisible(visible);
    }
}

// ---------------------------------------------------------------------------
// TMVEdit

TMVEdit::TMVEdit(QWidget *aOwner) : TMVCustomEdit(aOwner) {}

// ---------------------------------------------------------------------------
// TMVNEdit

TMVNEdit::~TMVNEdit()
{
    // Its labels no longer tell this part of the field of their changes.
    for (QLabel *label : {FUnitLabel.data(), FUnitNameLabel.data()})
        if (label != nullptr)
            label->removeEventFilter(this);
}

TMVNEdit::TMVNEdit(QWidget *aOwner) : TMVCustomEdit(aOwner)
{
    FNProp.UnitType = ut_SCI;
    // Both limits start at 0, so until a range is set a typed 5 counts as if_OverflowMax.
    FNProp.MM = {0, 0};
    FNProp.Deci = 3;
    FNProp.BlankAsZero = false;
    FNProp.SpinType = sed_lin;
    FNProp.SpinLogMin = 0.01;
    FNProp.SpinLinStep = 1.0;
    Edit()->setValidator(new TSingleLineValidator(Edit()));
    // The buttons are children of the inner edit and lie over it, so UpdateTextMargins has to keep
    // the text clear of them.
    FButtons = new TMVSpinButtons(Edit());
    connect(FButtons, &TMVSpinButtons::UpRightClick, this, [this] { SpinUpClick(); });
    connect(FButtons, &TMVSpinButtons::DownLeftClick, this, [this] { SpinDownClick(); });
    Arrange_Buttons();
    HotChanged();
    Update_Accessible();
}

void TMVNEdit::Set_AA_Units(TUnitTypes aUnit)
{
    FNProp.UnitType = aUnit;
    Refresh_UnitLabel();
}

void TMVNEdit::Set_AA_SpinLinStep(double aValue)
{
    // The direction of a spin comes from its increment alone; a negative step would turn up into
    // down.
    FNProp.SpinLinStep = std::fabs(aValue);
}

void TMVNEdit::Set_AA_EditorEnabled(bool aValue)
{
    FEditorEnabled = aValue;
    Set_EditReadOnly();
}

void TMVNEdit::Set_AA_Show_Buttons(bool aValue)
{
    FButtonShow = aValue;
    Arrange_Buttons();
}

void TMVNEdit::Set_AA_ButtonWidth(int32_t aValue)
{
    FButtons->Set_ButtonWidth(aValue);
    Arrange_Buttons();
}

void TMVNEdit::Set_AA_Orientation(Qt::Orientation aValue)
{
    FButtons->Set_Orientation(aValue);
    Arrange_Buttons();
}

void TMVNEdit::Set_AA_Direction(TSpinDirection aValue)
{
    FButtons->Set_Direction(aValue);
}

void TMVNEdit::Set_FlatButtonColor(TColor aColor)
{
    FFlatButtonColor = aColor;
    HotChanged();
}

void TMVNEdit::Set_AA_UnitLabel(QLabel *aLabel)
{
    Watch_Label(FUnitLabel, aLabel);
    FUnitLabel = aLabel;
    Refresh_UnitLabel();
    Follow_Labels();
}

void TMVNEdit::Set_AA_UnitNameLabel(QLabel *aLabel)
{
    Watch_Label(FUnitNameLabel, aLabel);
    FUnitNameLabel = aLabel;
    Update_Accessible();
}

// The first label with a text wins, and the standard label of the unit type serves when neither
// has one.
QString TMVNEdit::UnitText() const
{
    for (const QLabel *label : {FUnitLabel.data(), FUnitNameLabel.data()})
        if (label != nullptr && !label->text().isEmpty())
            return label->text();
    return Get_UnitLabel(FNProp.UnitType, false, ubt_NoBracket, false);
}

void TMVNEdit::Update_Accessible()
{
    TMVCustomEdit::Update_Accessible();
    // The buttons are made after the edit, so a call before that has just the edit to name.
    if (FButtons == nullptr)
        return;
    const QString name = AccessibleName();
    // Every new name is told to a screen reader: only a change is set.
    const auto name_Button = [&name](QWidget *aButton, const QString &aVerb) {
        // A field captioned "&Length" gets the buttons "Increase Length" and "Decrease Length";
        // without a name the verb stands alone.
        const QString named = name.isEmpty() ? aVerb : aVerb + QLatin1Char(' ') + name;
        if (aButton->accessibleName() != named)
            aButton->setAccessibleName(named);
    };
    name_Button(FButtons->UpRightButton(), QStringLiteral("Increase"));
    name_Button(FButtons->DownLeftButton(), QStringLiteral("Decrease"));
}

// Adds the unit label to those that are shown, hidden and enabled with the field. FUnitNameLabel
// is not among them; it serves for the unit's text.
std::vector<QLabel *> TMVNEdit::LinkedLabels() const
{
    std::vector<QLabel *> labels = TMVCustomEdit::LinkedLabels();
    labels.push_back(FUnitLabel.data());
    return labels;
}

void TMVNEdit::Refresh_UnitLabel()
{
    if (FUnitLabel)
        FUnitLabel->setText(Get_UnitLabel(FNProp.UnitType, false, ubt_NoBracket, false));
    Update_Accessible();
}

QToolButton *TMVNEdit::UpRightButton() const
{
    return FButtons->UpRightButton();
}

QToolButton *TMVNEdit::DownLeftButton() const
{
    return FButtons->DownLeftButton();
}

// --- layout

void TMVNEdit::Arrange_Buttons()
{
    QLineEdit *edit = Edit();
    FButtons->setVisible(FButtonShow);
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int w = FButtons->PairWidth();
    const int h = std::max(edit->height() - 2 * frame, 0);
    // With an edit 120 wide, a frame of 2 and stacked buttons of 16, x is 120 - 2 - 16 = 102. A
    // right-to-left layout puts the buttons at the left edge instead.
    const int x = layoutDirection() == Qt::RightToLeft ? frame : edit->width() - frame - w;
    FButtons->setGeometry(x, frame, w, h);
    UpdateTextMargins();
}

void TMVNEdit::UpdateTextMargins()
{
    // Buttons 16 wide reserve 16 + 2 = 18 pixels; hidden ones leave the plain margin of 2.
    const int buttons =
        FButtons != nullptr && FButtonShow ? FButtons->PairWidth() + cTextMargin : cTextMargin;
    if (layoutDirection() == Qt::RightToLeft)
        Edit()->setTextMargins(buttons, 0, cTextMargin, 0);
    else
        Edit()->setTextMargins(cTextMargin, 0, buttons, 0);
}

void TMVNEdit::resizeEvent(QResizeEvent *aEvent)
{
    // The base gives the inner edit its new size first, and Arrange_Buttons then measures that
    // edit.
    TMVCustomEdit::resizeEvent(aEvent);
    Arrange_Buttons();
}

void TMVNEdit::changeEvent(QEvent *aEvent)
{
    TMVCustomEdit::changeEvent(aEvent);
    if (aEvent->type() == QEvent::LayoutDirectionChange)
        Arrange_Buttons();
}

void TMVNEdit::HotChanged()
{
    if (FButtons != nullptr)
        FButtons->Set_Highlight(IsHotOrFocused(), FFlatButtonColor);
}

// --- values

bool TMVNEdit::SetNumber(double x)
{
    // An ambiguous field keeps its state and text; true here does not mean that x was written.
    if (Ambiguous())
        return true;
    // Drops the message of the last error but keeps its state.
    Set_ErrorState(Error(), QString());
    // Writing the new text clears the edit's undo history, so the old text is saved here for Undo.
    FUndoStr = Text();
    bool emptied = false;
    if (FNProp.BlankAsZero && x == 0) {
        Set_Text(QString());
        emptied = true;
    } else if (FIsInteger) {
        // RoundToInt would turn a NaN into 0, so a NaN is formatted separately and does not pass
        // for a real zero.
        Set_Text(std::isnan(x) ? Zahl_ToUnitStr(x, 0, ut_SCI) : QString::number(RoundToInt(x)));
    } else {
        Set_Text(Zahl_ToUnitStr(x, FNProp.Deci, FNProp.UnitType, false, false, true));
    }
    // Notes which text the error state now goes with; PropertyFormError compares it with the text
    // at that time.
    FErrorTextOf = Text();
    Set_Modified(false);
    // A number outside the limits is still shown, and false tells the caller: with limits 0 to 10,
    // 12 is written and gives false. A zero shown as a blank counts as accepted whatever the
    // limits are.
    return emptied || (FNProp.MM.min <= x && x <= FNProp.MM.max);
}

// The text goes in unchecked. The result is the ambiguous state, so true means that the text was
// not taken, and the limits play no part in it.
bool TMVNEdit::SetNumber(const QString &aText)
{
    Set_ErrorState(Error(), QString());
    if (!Ambiguous()) {
        Set_Text(aText);
        FUndoStr = aText;
        Set_Modified(false);
    }
    FErrorTextOf = Text();
    return Ambiguous();
}

TInputFieldTypes TMVNEdit::Real_State(const QString &aText, double &aValue) const
{
    // Parsing works on a copy, so a blank that is not read as 0 leaves aValue as it was. An
    // unreadable text sets it to 0, and a number outside the limits is still stored, so callers
    // must go by the state.
    double value = aValue;
    switch (Str_ToValue(aText, FNProp.UnitType, value)) {
    case if_Value:
        aValue = value;
        return LimitState(value, FNProp.MM);
    case if_Blank:
        if (!FNProp.BlankAsZero)
            return if_Blank;
        // A blank that means 0 must lie within the limits like any typed 0.
        aValue = 0;
        // With limits 1 to 10 a blank read as 0 gives if_OverflowMin.
        return LimitState(0, FNProp.MM);
    case if_Err:
    default:
        aValue = 0;
        return if_Err;
    }
}

// Both "12.5" and "3000000000" fail in toInt, so a number too large for int32_t comes out as
// if_Err and not as an overflow, and n keeps its value. An overflow means a readable integer
// outside the limits.
TInputFieldTypes TMVNEdit::Integer_State(const QString &aText, int32_t &n) const
{
    const QString text = aText.trimmed();
    if (text.isEmpty()) {
        if (!FNProp.BlankAsZero)
            return if_Blank;
        n = 0;
        return LimitState(0, FNProp.MM);
    }
    bool ok = false;
    const int32_t value = text.toInt(&ok, 10);
    if (!ok)
        return if_Err;
    n = value;
    return LimitState(value, FNProp.MM);
}

TInputFieldTypes TMVNEdit::TextState(double &aValue) const
{
    if (!FIsInteger)
        return Real_State(Text(), aValue);
    // Starting from 0 makes aValue 0 when the text is blank or unreadable.
    int32_t n = 0;
    const TInputFieldTypes state = Integer_State(Text(), n);
    aValue = n;
    return state;
}

QString TMVNEdit::TextError() const
{
    double value = 0;
    return Get_InputFieldStatusText(TextState(value));
}

void TMVNEdit::Describe_TextError()
{
    if (!Ambiguous())
        Describe_Error(TextError());
}

// The stored error belongs to the text in FErrorTextOf. Once the text has changed, that error is
// out of date, so the present text is judged afresh without recording the result.
QString TMVNEdit::PropertyFormError() const
{
    if (Ambiguous() || !FErrorTextOf || *FErrorTextOf == Text())
        return TMVCustomEdit::PropertyFormError();
    return TextError();
}

bool TMVNEdit::HandleError(TInputFieldTypes Error, const QString &InfoStr, bool aHideErrForm)
{
    // Before the base reports: without a panel it opens the pop-up.
    if (!Ambiguous())
        FErrorTextOf = Text();
    return TMVCustomEdit::HandleError(Error, InfoStr, aHideErrForm);
}

// aValue can change even when the result is false, so GetNumber and SpinTheValue pass in a local
// variable. An ambiguous field gives true and leaves aValue alone.
bool TMVNEdit::InterpretRealNumber(const QString &aString, bool aHideErrForm, double &aValue)
{
    if (Ambiguous())
        return true;
    Reset_ErrorState();
    const TInputFieldTypes state = Real_State(aString, aValue);
    HandleError(state, QString(), aHideErrForm);
    return state == if_Value;
}

bool TMVNEdit::GetNumber(double &x, bool aHideErrForm)
{
    // The double overload belongs to real fields and the int32_t one to integer fields. Calling
    // the wrong one throws, and so do GetZahl and GetInteger, which build on them.
    if (FIsInteger)
        throw EMVSystem(1317);
    double value = x;
    if (!InterpretRealNumber(Text(), aHideErrForm, value))
        return false;
    // x is written after a successful check alone. For an ambiguous field the result is true with
    // x unchanged.
    if (!Ambiguous())
        x = value;
    return true;
}

bool TMVNEdit::Read_Integer(int32_t &n, bool aHideErrForm)
{
    if (Ambiguous())
        return true;
    Reset_ErrorState();
    int32_t value = n;
    const TInputFieldTypes state = Integer_State(Text(), value);
    HandleError(state, QString(), aHideErrForm);
    if (state != if_Value)
        return false;
    n = value;
    return true;
}

bool TMVNEdit::GetNumber(int32_t &n, bool aHideErrForm)
{
    if (!FIsInteger)
        throw EMVSystem(1330);
    return Read_Integer(n, aHideErrForm);
}

// n starts from b, so b keeps its value when the text cannot be read or the field is ambiguous. An
// integer that fits the field's limits but not a byte is held to the nearest end: 300 sets b to
// 255 and returns false.
bool TMVNEdit::GetNumber(uint8_t &b, bool aHideErrForm)
{
    int32_t n = b;
    const bool ok = GetNumber(n, aHideErrForm) && n >= 0 && n < 256;
    b = uint8_t(std::clamp(n, 0, 255));
    return ok;
}

// An invalid text and an ambiguous field both give 0, just as a typed 0 does. A caller that must
// tell an invalid text from 0 needs the result of GetNumber.
double TMVNEdit::GetZahl()
{
    double x = 0;
    return GetNumber(x, true) ? x : 0;
}

int32_t TMVNEdit::GetInteger()
{
    int32_t n = 0;
    return GetNumber(n, true) ? n : 0;
}

QString TMVNEdit::NumberStr()
{
    if (FIsInteger) {
        int32_t n = 0;
        return GetNumber(n, true) ? QString::number(n) : QString();
    }
    double x = 0;
    return GetNumber(x, true) ? Zahl_ToUnitStr(x, FNProp.Deci, FNProp.UnitType) : QString();
}

// Goes by the text and not the value, so "-0" and a lone "-" give -1 although the one is zero and
// the other no number.
int32_t TMVNEdit::GetSign() const
{
    return Text().trimmed().startsWith(QLatin1Char('-')) ? -1 : 1;
}

// Runs the normal check and discards the number. The two kinds of field are kept apart because the
// wrong overload of GetNumber throws. An ambiguous field does not stop a form from closing.
bool TMVNEdit::CanClose(bool aHideErrForm)
{
    if (Ambiguous())
        return true;
    if (FIsInteger) {
        int32_t n = 0;
        return GetNumber(n, aHideErrForm);
    }
    double x = 0;
    return GetNumber(x, aHideErrForm);
}

bool TMVNEdit::IsValid()
{
    return CanClose(true);
}

// Puts the caller's limits in order and then refuses an empty range: {5, 2} becomes {2, 5} and
// passes, while {3, 3} is reported as a fault of this field.
bool TMVNEdit::Check_Range(TMinMaxRec &Range, bool aHideErrForm)
{
    Set_ErrorState(if_Value, QString());
    if (Range.max < Range.min)
        std::swap(Range.min, Range.max);
    if (Range.max <= Range.min) {
        HandleError(if_RangeErr, QStringLiteral("Range is zero"), aHideErrForm);
        return false;
    }
    return true;
}

bool TMVNEdit::Check_Range_AxisType(TMinMaxRec &Range, TAxisTypes &AxisType, bool aHideErrForm)
{
    if (!Check_Range(Range, aHideErrForm))
        return false;
    // The axis type is adapted on a copy, so the caller's value changes when the range suits it
    // and stays as it was after a fault. The range itself may already have been swapped.
    TAxisTypes adapted = AxisType;
    Adapt_AxisTypeToRange(Range, adapted);
    if (!MinMax_IsValid(Range, adapted)) {
        HandleError(if_RangeErr, QStringLiteral("On log-scale numbers should not include zero "),
                    aHideErrForm);
        return false;
    }
    AxisType = adapted;
    return true;
}

// --- spinning

void TMVNEdit::SpinTheValue(int32_t Incr, bool BigStep, bool CallEvent)
{
    // Takes the start value from the text, steps it within the limits and writes it with
    // SetNumber. An ambiguous field has no single value to start from and is left alone.
    if (Ambiguous())
        return;
    try {
        const bool blank = Text().trimmed().isEmpty();
        const TMinMaxRec &mm = FNProp.MM;
        double result = 0;
        if (FIsInteger) {
            const double lo = RoundToInt(mm.min);
            const double hi = RoundToInt(mm.max);
            double start = 0;
            if (blank) {
                // A blank starts at one step and is then stepped: with a step of 5, up gives 10
                // and down gives 0, as far as the limits allow.
                start = RoundToInt(FNProp.SpinLinStep);
            } else {
                int32_t n = 0;
                // A number outside the limits starts at the limit it has passed: 500 in a range of
                // 0 to 100 spins down from 100. An unreadable text is not touched.
                if (Read_Integer(n, true))
                    start = n;
                else if (Error() == if_OverflowMax)
                    start = hi;
                else if (Error() == if_OverflowMin)
                    start = lo;
                else
                    return;
            }
            // A step that rounds to 0, such as 0.4, is raised to 1, or the value would stand
            // still. The sum is made in double, so stepping at the end of the int32_t range cannot
            // overflow before it is clamped.
            double step = std::max(1, RoundToInt(FNProp.SpinLinStep)) * double(Incr);
            if (BigStep)
                step *= 10;
            result = start + step;
            Clamp_Zahl(result, lo, hi);
        } else {
            double start = 0;
            if (blank) {
                start = FNProp.SpinType == sed_log ? FNProp.SpinLogMin : FNProp.SpinLinStep;
            } else {
                double x = 0;
                if (InterpretRealNumber(Text(), true, x))
                    start = x;
                else if (Error() == if_OverflowMax)
                    start = mm.max;
                else if (Error() == if_OverflowMin)
                    start = mm.min;
                else
                    return;
            }
            // A logarithmic step is derived from the size of the value, and a zero has none, so
            // the spin starts at SpinLogMin.
            if (FNProp.SpinType == sed_log && std::fabs(start) < 1e-100)
                start = FNProp.SpinLogMin;
            Clamp_Zahl(start, mm.min, mm.max);
            const double s = start < 0 ? -1 : 1;
            const double a = std::fabs(start);
            double d = 0;
            // The step is a thousandth of the next power of ten, or a hundredth for a big step: 47
            // gives 100 * 0.001 = 0.1 or 1. The small subtraction keeps rounding in log10 from
            // lifting an exact power of ten into the next decade.
            if (FNProp.SpinType == sed_log)
                d = std::pow(10.0, std::ceil(std::log10(a) - 1e-15)) * (BigStep ? 0.01 : 0.001);
            else
                d = FNProp.SpinLinStep * (BigStep ? 10 : 1);
            result = start;
            // The value is first brought to a multiple of the step and then moved: 47.3 with a
            // step of 1 becomes 47 and then 48 or 46. A step of 0 would divide by zero, so the
            // value then stays. Here just the sign of Incr counts, while integers multiply by it.
            if (d != 0 && std::isfinite(d)) {
                const double g = s * d * RoundHalfAway(a / d);
                result = Incr > 0 ? g + d : g - d;
            }
            Clamp_Zahl(result, mm.min, mm.max);
        }
        // SetNumber runs Change through textChanged. The flag tells Change that the spin caused
        // it, so AA_OnChangeEx is not called there with false and again below with true.
        FModifiedBySpin = true;
        const QString before = Text();
        const bool written = SetNumber(result);
        // A spin that leaves the text as it was raises no change of its own.
        FModifiedBySpin = false;
        // A value held at its limit leaves the text as it was, and a screen reader then has
        // nothing new to read.
        if (Text() != before) {
            QAccessibleValueChangeEvent event(Edit(), result);
            QAccessible::updateAccessibility(&event);
        }
        // The handlers run after the text is written and get the value itself, which may have more
        // digits than the text shows.
        if (CallEvent && written) {
            if (AA_OnSpinValue)
                AA_OnSpinValue(this, result);
            if (AA_OnChangeEx)
                AA_OnChangeEx(this, true);
        }
    } catch (const std::exception &) {
        // An exception can skip the reset above. Left set, the flag would make the next typed
        // change look like a spin.
        FModifiedBySpin = false;
    }
}

// Moves x to the neighbouring preferred number. For -50 with Incr = 1 the size must shrink, so dir
// is -1; without FUseIECLog a small step finds 450 below 500 in cLogTableC, and x becomes -45.
// Zero, NaN, infinity and an Incr of 0 leave x unchanged.
void TMVNEdit::RoundLogarithmical(bool IsBigStep, int32_t Incr, double &x) const
{
    if (x == 0 || !std::isfinite(x) || Incr == 0)
        return;
    const double s = x < 0 ? -1 : 1;
    // The direction applies to the signed value.
    const int dir = (Incr > 0) == (s > 0) ? 1 : -1;
    const double a = std::fabs(x);
    double next = 0;
    if (FUseIECLog)
        next = IsBigStep ? NextInTable(cLogTableB, dir, a) : NextInTable(cLogTableA, dir, a);
    else
        next = IsBigStep ? NextInTable(cLogTableD, dir, a) : NextInTable(cLogTableC, dir, a);
    x = s * next;
}

void TMVNEdit::SpinUpClick()
{
    SpinTheValue(1, FButtons->ClickModifiers().testFlag(Qt::ControlModifier), true);
}

void TMVNEdit::SpinDownClick()
{
    SpinTheValue(-1, FButtons->ClickModifiers().testFlag(Qt::ControlModifier), true);
}

// Typed steps are undone first through the edit's own history. After that the text saved by
// SetNumber comes back, once, as it is cleared on use.
void TMVNEdit::Undo()
{
    if (Edit()->isUndoAvailable()) {
        Edit()->undo();
        return;
    }
    if (!FUndoStr.isEmpty()) {
        Set_Text(FUndoStr);
        FUndoStr.clear();
    }
}

// --- keys

void TMVNEdit::Change()
{
    TMVCustomEdit::Change();
    if (!FModifiedBySpin && AA_OnChangeEx)
        AA_OnChangeEx(this, false);
    FModifiedBySpin = false;
}

// The arrow and page keys spin while the buttons are shown; without buttons they are passed to the
// base. The page keys take the big step, as the arrows do with Ctrl.
bool TMVNEdit::KeyDown(QKeyEvent *aEvent)
{
    if (FButtonShow) {
        const bool ctrl = aEvent->modifiers().testFlag(Qt::ControlModifier);
        switch (aEvent->key()) {
        case Qt::Key_PageUp:
            SpinTheValue(1, true, true);
            return true;
        case Qt::Key_PageDown:
            SpinTheValue(-1, true, true);
            return true;
        case Qt::Key_Up:
            SpinTheValue(1, ctrl, true);
            return true;
        case Qt::Key_Down:
            SpinTheValue(-1, ctrl, true);
            return true;
        default:
            break;
        }
    }
    return TMVCustomEdit::KeyDown(aEvent);
}

bool TMVNEdit::KeyPress(QKeyEvent *aEvent)
{
    // A chord with Alt or Meta that no shortcut took types nothing, as on the
    // desktop the field comes from; the edit would take its letter past the filter.
    if (aEvent->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return !aEvent->text().isEmpty() && aEvent->text().at(0).isPrint();
    // Selecting all is a command of the desktop's text fields, not a
    // character: the edit does it.
    if (aEvent->matches(QKeySequence::SelectAll))
        return false;
    // A null character stands for keys that type nothing, such as Home or Tab; those must go on to
    // the edit.
    const QChar key = TypedChar(*aEvent);
    if (key.isNull() || IsValidChar(key))
        return false;
    // The filter tells capitals from small letters: "k" is allowed and "K" is not. With Caps Lock
    // on, that may be why a key was refused, so the user gets a message instead of a beep.
    if (KeyEvent_CapsLockOn(*aEvent))
        ShowErrorMsg(QStringLiteral("Please switch off Caps-Lock"));
    else
        QApplication::beep();
    return true;
}

QString TMVNEdit::PastedText(const QString &aText) const
{
    return aText.left(First_LineBreak(aText));
}

QString TMVNEdit::InputMethodText(const QString &aText) const
{
    // Each character is judged by itself, so "4x5" is taken as "45" with a beep.
    QString kept;
    for (QChar c : aText)
        if (IsValidChar(c))
            kept += c;
    if (kept.size() < aText.size())
        QApplication::beep();
    return kept;
}

// Judges one character without regard to its place: "--5" passes here and is left to the check of
// the whole text. With the editor disabled just the control characters for copy, paste and undo
// are let through.
bool TMVNEdit::IsValidChar(QChar Key) const
{
    const char16_t c = Key.unicode();
    if (!FEditorEnabled)
        return c == cCtrlC || c == cCtrlV || c == cCtrlZ;
    if (c == cCtrlC || c == cBackspace || c == cCtrlV || c == cCtrlZ)
        return true;
    if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9'))
        return true;
    // Integer fields stop here, so neither a decimal point nor a letter can be typed in them.
    if (FIsInteger)
        return false;
    if (QStringLiteral(".EGMTekmnpu").contains(Key))
        return true;
    // Some units need letters beyond the common set. For a distance "c" and "i" join the "m" and
    // "n" allowed above, so "cm" and "in" can be typed.
    switch (FNProp.UnitType) {
    case ut_Distance:
    case ut_Area:
        return c == u'c' || c == u'i';
    case ut_Volume:
        return c == u'L' || c == u'c' || c == u'i';
    case ut_MechMass:
        return c == u'g';
    default:
        return false;
    }
}

bool TMVNEdit::MouseWheel(QWheelEvent *aEvent)
{
    // The wheel turns the focused field only, so that scrolling a form over
    // its fields changes nothing.
    if (!FButtonShow || !Edit()->hasFocus())
        return false;
    // One wheel event makes one step, however large its delta is. The horizontal delta is used
    // when there is no vertical one.
    const QPoint delta = aEvent->angleDelta();
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    if (d == 0)
        return true;
    SpinTheValue(d > 0 ? 1 : -1, aEvent->modifiers().testFlag(Qt::ControlModifier), true);
    return true;
}

// --- ranges and units

void TMVNEdit::Set_Range(const TMinMaxRec &aRange)
{
    // The text in the field is not checked against the new limits here; that waits for the next
    // read.
    FNProp.MM = aRange;
}

void TMVNEdit::Set_Range(const TMinMaxIntRec &aRange)
{
    FNProp.MM = {double(aRange.min), double(aRange.max)};
}

void TMVNEdit::Set_Range(double aMin, double aMax)
{
    FNProp.MM = {aMin, aMax};
}

// Unit and decimals have to be set before SetNumber, which formats x with them. The spin settings
// and the meaning of a blank stay as they were.
void TMVNEdit::ChangeUnit(double aMin, double aMax, int32_t aDeci, TUnitTypes aU, double x)
{
    FNProp.MM = {aMin, aMax};
    FNProp.Deci = aDeci;
    Set_AA_Units(aU);
    SetNumber(x);
}

void TMVNEdit::ChangeUnit(const TKNPropRec &NProp, double x)
{
    ChangeUnit(NProp);
    SetNumber(x);
}

void TMVNEdit::ChangeUnit(const QString &aText, const TKNPropRec &NProp)
{
    ChangeUnit(NProp);
    SetNumber(aText);
}

// Replaces all number properties at once and leaves the text alone, so an existing text is read in
// the new unit from then on. The overloads with a value or a text write that afterwards.
void TMVNEdit::ChangeUnit(const TKNPropRec &NProp)
{
    FNProp = NProp;
    FNProp.SpinLinStep = std::fabs(NProp.SpinLinStep);
    Refresh_UnitLabel();
}

// Copies the number properties of the other field, not its value.
void TMVNEdit::AssignNumProp(const TMVNEdit *aNEd)
{
    if (aNEd != nullptr)
        ChangeUnit(aNEd->NumProp());
}

void TMVNEdit::Setup_MarginUnits()
{
    // The upper limit is 1000 millimetres expressed in the program's margin unit, about 39.4 for
    // inches. The step is finer there because an inch is much larger than a millimetre.
    FNProp.MM.max = ConvertMarginValue(mu_Millimeter, Prg_MarginUnit, 1000);
    FNProp.SpinLinStep = Prg_MarginUnit == mu_Inch ? 0.1 : 1;
}

// Copies the two properties that Setup_MarginUnits sets; the lower limit, the unit type and the
// text of this field stay.
void TMVNEdit::Assign_MarginUnits(const TMVNEdit *Source)
{
    if (Source == nullptr)
        return;
    FNProp.MM.max = Source->FNProp.MM.max;
    FNProp.SpinLinStep = Source->FNProp.SpinLinStep;
}

void TMVNEdit::ShowPropertyForm(const QString &Msg, int32_t Screen_X, int32_t Screen_Y)
{
    const QString msg = PropertyFormMessage(Msg);
    const QPointer<TMVNEdit> self(this);
    if (Screen_X == -1 || Screen_Y == -1)
        Show_EditProp_Num(this, FIsInteger, FNProp, QString(), PropertyFormTitle(), Hint(), msg);
    else
        Show_EditProp_NumAt(Point_Make(Screen_X, Screen_Y), this, FIsInteger, FNProp, QString(),
                            PropertyFormTitle(), Hint(), msg);
    // As the common edit's: the error still describes the field. The text's
    // own error, told now, is cleared with it.
    if (self) {
        Clear_ErrorText();
        // Marks the present text as told, so PropertyFormError does not judge it again until it
        // changes.
        FErrorTextOf = Text();
    }
}
