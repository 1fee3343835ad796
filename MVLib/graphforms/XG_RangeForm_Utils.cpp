/*
 * Fills, selects, reads and paints the drop-down lists for units, Bode types, axis types, log
 * steps, level types and iso modes, and moves range, step and iso values between a TGraphRangeRec
 * and its edits. Apart from the iso modes, list items carry their enum value as item data, so
 * selecting and reading go by value and not by position or text. One drawing routine per list
 * serves both the popup and the closed field once Setup_ComboDrawItem has attached it. Nothing is
 * remembered between calls except in the controls and the records passed in.
 */
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStylePainter>
#include <QTextOption>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>

const QString cUnitComboSCIText = QStringLiteral("SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, 1.6e6,..)");
const QString cUnitComboENGText = QStringLiteral("ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)");

namespace {

// The three colour bytes are equal, so the value means the same grey in RGB and in BGR order.
constexpr TColor cDimGrey = 0x646464;
// Stands for "no enum value". It works only as long as no listed enum value is -1, because
// Fill_UnitCombos drops entries that hold it and SelectedObject turns it into the default.
constexpr int32_t cNoObject = -1;

// Keeps a list from repainting while it is refilled, also when an exception passes.
class TListUpdate
{
public:
    explicit TListUpdate(QComboBox *aList) : FList(aList), FWasEnabled(aList->updatesEnabled())
    {
        // Only repainting is held back. The list's signals still fire during a refill, so
        // connected handlers can run while it is half full.
        FList->setUpdatesEnabled(false);
    }
    // Puts back the state found at construction instead of plain true, so an inner guard on the
    // same list does not switch repainting on too early for an outer one.
    ~TListUpdate() { FList->setUpdatesEnabled(FWasEnabled); }
    // A copy would run the destructor a second time and end the pause before the refill is done.
    TListUpdate(const TListUpdate &) = delete;
    TListUpdate &operator=(const TListUpdate &) = delete;

private:
    QComboBox *FList;
    bool FWasEnabled;
};

void Set_DropDownCount(QComboBox *aList)
{
    // Lists of up to eight items open at full height and longer ones scroll: 5 items give 5 rows,
    // 13 items give 8.
    aList->setMaxVisibleItems(std::min(8, aList->count()));
}

// Reads the enum value stored as item data. An index outside the list or an item without data
// yields an invalid QVariant, whose toInt reports failure, and the result is cNoObject.
int32_t ItemObject(const QComboBox *aList, int32_t aIndex)
{
    bool ok = false;
    const int32_t v = aList->itemData(aIndex).toInt(&ok);
    return ok ? v : cNoObject;
}

// The selected item's object, or aDefault when nothing is selected.
int32_t SelectedObject(const QComboBox *aList, int32_t aDefault)
{
    if (!aList || aList->currentIndex() < 0)
        return aDefault;
    const int32_t v = ItemObject(aList, aList->currentIndex());
    // An item that is selected but carries no value counts as no selection.
    return v == cNoObject ? aDefault : v;
}

// Selects the item holding aObject; else the first item when aFallBack.
void SelectObject(QComboBox *aList, int32_t aObject, bool aFallBack)
{
    if (!aList || aList->count() == 0)
        return;
    // The search goes through the item data, so it does not depend on the order or wording of the
    // items. A change of index emits the list's usual signals; callers that must not react to them
    // have to block them.
    const int32_t index = aList->findData(aObject);
    if (index >= 0)
        aList->setCurrentIndex(index);
    else if (aFallBack)
        aList->setCurrentIndex(0);
}

// Shows a message in whatever kind of widget serves as the error pane. A status bar gets a call of
// its own because it has no text property; other widgets are tried for "text" first and "title"
// second, and a widget with neither shows nothing.
void Write_ErrPane(QWidget *aPane, const QString &aText)
{
    if (!aPane)
        return;
    if (auto *bar = qobject_cast<QStatusBar *>(aPane)) {
        // Without a timeout the message stays until it is cleared or replaced.
        bar->showMessage(aText);
        return;
    }
    for (const char *name : {"text", "title"}) {
        // The property must be looked up first: setProperty with an undeclared name would just
        // attach a dynamic property to the widget, and nothing would appear on screen.
        if (aPane->metaObject()->indexOfProperty(name) >= 0) {
            aPane->setProperty(name, aText);
            return;
        }
    }
}

// Colours of the drawn items

QColor DisabledTextColor(const QComboBox *aList)
{
    // Asks for the Disabled group by name, so the result does not depend on the palette's current
    // group.
    return aList->palette().color(QPalette::Disabled, QPalette::Text);
}

void FillItem(const QComboBox *aList, QPainter &aCanvas, const QRect &aRect, bool aSelected)
{
    const QPalette &pal = aList->palette();
    aCanvas.fillRect(aRect, aSelected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
}

// Runs one item's drawing with the painter's state saved around it; a failure
// ends the item where it stands.
template <typename F>
void DrawGuarded(QPainter &aCanvas, F &&aDraw)
{
    // A return inside aDraw leaves only the lambda, so the restore below also runs after the early
    // exits of the drawing routines. Pen, font and clip set for one item therefore never reach the
    // next.
    aCanvas.save();
    try {
        aDraw();
    } catch (...) {
    }
    aCanvas.restore();
}

// The shared body of the Bode, axis-type and log-step lists.
void DrawColouredItem(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                      const QRect &aRect, QStyle::State aState, TColor (*aColorOf)(int32_t))
{
    DrawGuarded(aCanvas, [&] {
        if (!aList || aIndex < 0 || aIndex >= aList->count())
            return;
        // The colour is chosen by rank: disabled beats selected, and selected beats the item's own
        // colour. Otherwise a coloured text could be hard to read on the highlight, or a disabled
        // list could look usable.
        const bool selected = aState & QStyle::State_Selected;
        FillItem(aList, aCanvas, aRect, selected);
        QColor color;
        if (!aList->isEnabled())
            color = DisabledTextColor(aList);
        else if (selected)
            color = aList->palette().color(QPalette::HighlightedText);
        else
            color = Color_ToQColor(aColorOf(ItemObject(aList, aIndex)));
        aCanvas.setPen(color);
        aCanvas.setFont(aList->font());
        // Keeps a text wider than the item from running into its neighbourhood, such as the
        // drop-down button of the closed list.
        aCanvas.setClipRect(aRect);
        aCanvas.drawText(aRect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         aList->itemText(aIndex));
    });
}

TColor BodeColorOfObject(int32_t v)
{
    return Get_BodeItemColor(TBodeTypes(v));
}
TColor AxisTypeColorOfObject(int32_t v)
{
    return Get_AxisTypeItemColor(TAxisTypes(v));
}
TColor LogStepColorOfObject(int32_t v)
{
    return Get_LogStepItemColor(TGraphStepLogTypes(v));
}

bool IsShiftSender(const QObject *aSender, const TMVNEdit *aEdit)
{
    // The test for null comes first so that a missing sender never matches a missing edit.
    return aSender && aSender == aEdit;
}

} // namespace

// ---------------------------------------------------------------------------
// Unit lists

QString Get_UnitComboText(TUnitTypes aUnit)
{
    // Scaling shares the distance's name and symbol; its own label keeps the
    // two entries apart.
    const QString name = aUnit == ut_Scaling ? QStringLiteral("Distance (scaling)")
                                             : Get_UnitTypeName(aUnit);
    // The tab divides name and symbol. DrawItem_UnitCombo turns it into a column, so it has to
    // stay in the text.
    return name + QLatin1Char('\t') + Get_UnitLabel(aUnit, false, ubt_NoBracket, false);
}

// Builds the entries once and copies them into each list, so all the lists get the same order. An
// empty aAllowed means that every unit is allowed.
void Fill_UnitCombos(const std::vector<QComboBox *> &aLists, TUnitTypesSet aAllowed)
{
    struct TEntry
    {
        QString Text;
        int32_t Object;
    };
    auto objectOf = [&](TUnitTypes u) {
        return aAllowed.isEmpty() || aAllowed.contains(u) ? int32_t(u) : cNoObject;
    };
    std::vector<TEntry> entries;
    for (int32_t u = ut_Distance; u <= ut_Scaling; ++u)
        entries.push_back({Get_UnitComboText(TUnitTypes(u)), objectOf(TUnitTypes(u))});
    // Sorting by the shown text, ignoring case, gives the user an alphabetical list whatever the
    // order of the enum.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
    });
    // Added after the sort so that the two number formats stay at the top, ahead of the
    // alphabetical units.
    entries.insert(entries.begin(), {{cUnitComboSCIText, objectOf(ut_SCI)},
                                     {cUnitComboENGText, objectOf(ut_Eng)}});
    // Units that are not allowed were kept in with cNoObject up to here; this one pass removes
    // them, the two number formats included.
    std::erase_if(entries, [](const TEntry &e) { return e.Object == cNoObject; });

    for (QComboBox *list : aLists) {
        if (!list)
            continue;
        TListUpdate update(list);
        list->clear();
        for (const TEntry &e : entries)
            list->addItem(e.Text, e.Object);
    }
}

// Passes no fallback: a unit that is not in the list leaves the current selection as it is. The
// Bode, axis-type, log-step and level-type lists go to their first item instead.
void Select_UnitCombo(TUnitTypes aUnit, QComboBox *aList)
{
    SelectObject(aList, aUnit, false);
}

// Gives ut_SCI for a null list or when nothing is selected, so callers always get a usable unit.
TUnitTypes Get_UnitComboSel(const QComboBox *aList)
{
    return TUnitTypes(SelectedObject(aList, ut_SCI));
}

void UnitComboToEdit(const QComboBox *aList, QLineEdit *aEdit)
{
    // Writes the name from UnitTypeToName and not the item's text, which also holds a tab and the
    // symbol.
    if (aEdit)
        aEdit->setText(UnitTypeToName(Get_UnitComboSel(aList)));
}

// Decides which units DrawItem_UnitCombo shows in the normal text colour; the others are dimmed
// but can still be selected. A unit added to the enum is dimmed until it is listed here.
bool UnitType_IsCommon(TUnitTypes aUnit)
{
    switch (aUnit) {
    case ut_SCI:
    case ut_Eng:
    case ut_Distance:
    case ut_Time:
    case ut_Frequency:
    case ut_Force:
    case ut_Pressure:
    case ut_Power:
    case ut_Voltage:
    case ut_Current:
    case ut_Resistance:
    case ut_Conductance:
    case ut_Degree:
    case ut_Velocity:
    case ut_Acceleration:
    case ut_Temperature:
        return true;
    default:
        return false;
    }
}

void DrawItem_UnitCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                        const QRect &aRect, QStyle::State aState)
{
    DrawGuarded(aCanvas, [&] {
        if (!aList || aIndex < 0 || aIndex >= aList->count())
            return;
        const bool selected = aState & QStyle::State_Selected;
        const QPalette &pal = aList->palette();
        // Starts from the normal or the highlighted text colour, then lets the disabled state
        // override it. The grey for less common units applies only to unselected items of an
        // enabled list, so the selected item keeps its contrast.
        QColor color = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        if (!aList->isEnabled())
            color = DisabledTextColor(aList);
        else if (!selected && !UnitType_IsCommon(TUnitTypes(ItemObject(aList, aIndex))))
            color = Color_ToQColor(cDimGrey);
        FillItem(aList, aCanvas, aRect, selected);
        aCanvas.setPen(color);
        aCanvas.setFont(aList->font());
        aCanvas.setClipRect(aRect);
        // One tab stop 180 pixels from the text's origin puts the symbols in a column.
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        // With wrapping on, a long name could break and push its symbol out of the column.
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(180);
        const QRectF textRect(aRect.left() + 2, aRect.top(), aRect.width() - 2, aRect.height());
        aCanvas.drawText(textRect, aList->itemText(aIndex), option);
    });
}

// ---------------------------------------------------------------------------
// Bode types

namespace {
// Both filters can apply together: aOnlyFirstFour with aLeaveOutMag leaves btReal, btAmpl and
// btLevel.
bool BodeType_Listed(TBodeTypes t, bool aOnlyFirstFour, bool aLeaveOutMag)
{
    if (aOnlyFirstFour && !(t == btReal || t == btAmpl || t == btMag || t == btLevel))
        return false;
    return !(aLeaveOutMag && (t == btMag || t == btMagPhase));
}

// Shared by both public fill routines. The items follow the enum order from btReal to
// btLevelPhase, and an item must pass the single-type test as well as BodeType_Listed.
void Fill_BodeTypes(QComboBox *aList, bool aOnlyFirstFour, bool aOnlySingle, bool aLeaveOutMag)
{
    if (!aList)
        return;
    TListUpdate update(aList);
    aList->clear();
    for (int32_t i = btReal; i <= btLevelPhase; ++i) {
        const auto t = TBodeTypes(i);
        if (aOnlySingle && !BodeType_IsSingle(t))
            continue;
        if (BodeType_Listed(t, aOnlyFirstFour, aLeaveOutMag))
            aList->addItem(Get_BodeTypeName(t), int32_t(t));
    }
    Set_DropDownCount(aList);
}

// Maps the two types that aLeaveOutMag keeps out of the list to their amplitude counterparts.
// Without this, selecting btMag in such a list would find no match and land on the first item.
TBodeTypes BodeType_WithoutMag(TBodeTypes t, bool aLeaveOutMag)
{
    if (!aLeaveOutMag)
        return t;
    if (t == btMag)
        return btAmpl;
    if (t == btMagPhase)
        return btAmplPhase;
    return t;
}
} // namespace

void Fill_BodeCombo(bool aOnlyFirstFour, QComboBox *aList, bool aLeaveOutMag)
{
    Fill_BodeTypes(aList, aOnlyFirstFour, false, aLeaveOutMag);
}

void Fill_BodeComboSingle(QComboBox *aList, bool aLeaveOutMag)
{
    Fill_BodeTypes(aList, false, true, aLeaveOutMag);
}

// Selects a type, or just its first component when aFirstComponent is set. aLeaveOutMag must be
// the same as in the fill call, since it tells whether the magnitude types are in the list.
void Select_BodeCombo(bool aFirstComponent, TBodeTypes aBodeType, QComboBox *aList,
                      bool aLeaveOutMag)
{
    // The component is taken before the magnitude types are replaced, so a component that turns
    // out to be btMag is still mapped to btAmpl.
    TBodeTypes t = aFirstComponent ? BodeType_Component(aBodeType, 1) : aBodeType;
    SelectObject(aList, BodeType_WithoutMag(t, aLeaveOutMag), true);
}

void Select_BodeComboSingle(TBodeTypes aBodeType, QComboBox *aList, bool aLeaveOutMag)
{
    Select_BodeCombo(false, aBodeType, aList, aLeaveOutMag);
}

TBodeTypes Get_BodeComboSel(const QComboBox *aList)
{
    return TBodeTypes(SelectedObject(aList, btReal));
}

// Amplitude-like types are maroon and btImag and btPhase navy. Whatever is left, such as the
// combined btAmplPhase, is green.
TColor Get_BodeItemColor(TBodeTypes aBodeType)
{
    switch (aBodeType) {
    case btReal:
    case btAmpl:
    case btMag:
    case btLevel:
        return clMaroon;
    case btImag:
    case btPhase:
        return clNavy;
    default:
        return clGreen;
    }
}

void DrawItem_BodeCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                        const QRect &aRect, QStyle::State aState)
{
    DrawColouredItem(aList, aIndex, aCanvas, aRect, aState, BodeColorOfObject);
}

// ---------------------------------------------------------------------------
// Axis types

void Fill_AxisTypeCombo(TAxisTypesSet16 aTypes, QComboBox *aList)
{
    if (!aList)
        return;
    // Sets the display order and also limits what can be shown: a type in aTypes that is missing
    // here gets no item.
    static constexpr TAxisTypes cOrder[] = {dat_lin, dat_liz, dat_lib, dat_lig, dat_log,
                                            dat_rat, dat_oct, dat_lon, dat_rne, dat_one,
                                            dat_Po4, dat_Ro4, dat_Date};
    // An empty set asks for the default choice, the run of enum values from dat_lin to dat_lib.
    // The set is passed by value, so filling it here does not touch the caller's copy.
    if (aTypes.isEmpty()) {
        for (int32_t t = dat_lin; t <= dat_lib; ++t)
            aTypes.include(TAxisTypes(t));
    }
    TListUpdate update(aList);
    aList->clear();
    for (TAxisTypes t : cOrder) {
        if (aTypes.contains(t))
            aList->addItem(Get_AxisTypeName(t), int32_t(t));
    }
    Set_DropDownCount(aList);
}

void Select_AxisTypeCombo(TAxisTypes aAxisType, QComboBox *aList)
{
    SelectObject(aList, aAxisType, true);
}

TAxisTypes Get_AxisTypeComboSel(const QComboBox *aList)
{
    return TAxisTypes(SelectedObject(aList, dat_lin));
}

TColor Get_AxisTypeItemColor(TAxisTypes aAxisType)
{
    // The sign separates the log types: negative ones are green, positive ones maroon. The types
    // without a log sign are navy, apart from the date axis in olive.
    switch (AxisType_LogSign(aAxisType)) {
    case -1:
        return clGreen;
    case 1:
        return clMaroon;
    default:
        return aAxisType == dat_Date ? clOlive : clNavy;
    }
}

void DrawItem_AxisTypeCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                            const QRect &aRect, QStyle::State aState)
{
    DrawColouredItem(aList, aIndex, aCanvas, aRect, aState, AxisTypeColorOfObject);
}

// ---------------------------------------------------------------------------
// Log steps

void Fill_LogStepCombo(TGraphStepLogSet aSteps, QComboBox *aList)
{
    if (!aList)
        return;
    TListUpdate update(aList);
    for (int32_t s = gsl_Dec01; s <= gsl_oct24; ++s) {
        if (aSteps.contains(TGraphStepLogTypes(s)))
            aList->addItem(Get_StepLogName(TGraphStepLogTypes(s)), s);
    }
    Set_DropDownCount(aList);
}

void Select_LogStepCombo(TGraphStepLogTypes aStep, QComboBox *aList)
{
    SelectObject(aList, aStep, true);
}

TGraphStepLogTypes Get_LogStepComboSel(const QComboBox *aList)
{
    return TGraphStepLogTypes(SelectedObject(aList, gsl_Dec01));
}

TColor Get_LogStepItemColor(TGraphStepLogTypes aStep)
{
    // Tells decade steps from the others by colour, using the same cDecadeSteps set that fills the
    // list for decade axes.
    return cDecadeSteps.contains(aStep) ? clNavy : clMaroon;
}

void DrawItem_LogStepCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                           const QRect &aRect, QStyle::State aState)
{
    DrawColouredItem(aList, aIndex, aCanvas, aRect, aState, LogStepColorOfObject);
}

// ---------------------------------------------------------------------------
// Level types

void Fill_LevelTypeCombo(QComboBox *aList, bool aReference)
{
    if (!aList)
        return;
    TListUpdate update(aList);
    aList->clear();
    for (int32_t t = dbl_Peak; t <= dbl_Intensity_1m; ++t) {
        // The intensity at 1 m belongs beside the sound pressure and the sound power.
        const int32_t at = t == dbl_Intensity_1m ? 4 : aList->count();
        // The item text is only the number of the type. The readable text is made when the item is
        // drawn, so the list needs DrawItem_LevelTypeCombo attached to show more than digits.
        aList->insertItem(at, QString::number(t), t);
    }
    if (aReference)
        aList->setProperty("Tag", 1);
    Set_DropDownCount(aList);
}

void Select_LevelTypeCombo(TdBLevelTypes aLevelType, QComboBox *aList)
{
    SelectObject(aList, aLevelType, true);
}

TdBLevelTypes Get_LevelTypeComboSel(const QComboBox *aList)
{
    return TdBLevelTypes(SelectedObject(aList, dbl_Peak));
}

TColor Get_LevelTypeItemColor(TdBLevelTypes aLevelType)
{
    switch (aLevelType) {
    case dbl_Power:
    case dbl_Sound_Power:
    case dbl_Intensity_1m:
        return clMaroon;
    case dbl_Sound_Pressure:
        return clNavy;
    case dbl_Impedance10:
        return clGreen;
    case dbl_Impedance20:
        // The same green as dbl_Impedance10, altered by FadeColor so that the two impedance types
        // can be told apart.
        return FadeColor(clGreen, 230, 0.3);
    default:
        return clBlack;
    }
}

void DrawItem_LevelTypeCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                             const QRect &aRect, QStyle::State aState)
{
    DrawGuarded(aCanvas, [&] {
        if (!aList || aIndex < 0 || aIndex >= aList->count())
            return;
        const bool selected = aState & QStyle::State_Selected;
        const auto type = TdBLevelTypes(ItemObject(aList, aIndex));
        QColor color;
        if (!aList->isEnabled())
            color = DisabledTextColor(aList);
        else if (selected)
            color = Qt::white;
        else
            color = Color_ToQColor(Get_LevelTypeItemColor(type));
        FillItem(aList, aCanvas, aRect, selected);
        aCanvas.setPen(color);
        aCanvas.setFont(aList->font());
        aCanvas.setClipRect(aRect);
        // The separator is handed to the text functions and then read by TabbedTextOutAvgChar as
        // the place to jump to the next column, so both must use the same character.
        const QString tab = QStringLiteral("\t");
        const QString text = aList->property("Tag").toInt() == 1 ? Get_LevelTypeRefText(type, tab)
                                                                 : Get_LevelTypeText(type, tab);
        TabbedTextOutAvgChar(aCanvas, aRect.left() + 5, aRect.top(), text, 20);
    });
}

// ---------------------------------------------------------------------------
// Iso modes

void Fill_IsoModeCombo(TAxisTypes aAxisType, QComboBox *aList)
{
    if (!aList)
        return;
    const QString maxText = QStringLiteral("%1 anchored").arg(QStringLiteral("Max"));
    const QString minText = QStringLiteral("%1 anchored").arg(QStringLiteral("Min"));
    const bool swapped = AxisType_IsNegLog(aAxisType);
    TListUpdate update(aList);
    aList->clear();
    aList->addItem(QStringLiteral("Off"));
    aList->addItem(swapped ? minText : maxText);
    aList->addItem(swapped ? maxText : minText);
    aList->addItem(QStringLiteral("Centered"));
}

// ---------------------------------------------------------------------------
// The drawing delegate

TComboDrawDelegate::TComboDrawDelegate(QComboBox *aList, TComboDrawItemProc aProc)
    : QStyledItemDelegate(aList), FList(aList), FProc(aProc)
{
}

// Hands a popup row to the list's drawing routine. The row number is used directly as the combo
// index, which holds for the flat model of an ordinary combo box.
void TComboDrawDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                               const QModelIndex &aIndex) const
{
    if (!aPainter || !FProc)
        return;
    QStyle::State state = aOption.state;
    // The drawing routines look only at State_Selected, so the row under the mouse is reported as
    // selected to get the highlight.
    if (state & QStyle::State_MouseOver)
        state |= QStyle::State_Selected;
    FProc(FList, aIndex.row(), *aPainter, aOption.rect, state);
}

namespace {
// Paints the closed list's current item through the list's routine, over the
// frame and button that the style draws.
class TClosedComboPainter : public QObject
{
public:
    TClosedComboPainter(QComboBox *aList, TComboDrawItemProc aProc)
        : QObject(aList), FList(aList), FProc(aProc)
    {
    }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // An editable list shows its text in a line edit of its own, so it is left to Qt's normal
        // painting, as are all events other than paint.
        if (aWatched != FList || aEvent->type() != QEvent::Paint || FList->isEditable())
            return false;
        QStylePainter painter(FList);
        QStyleOptionComboBox option;
        option.initFrom(FList);
        option.editable = false;
        option.frame = FList->hasFrame();
        // The option is built by hand, so the style has to be told to draw the frame, the arrow
        // and the field. It carries no item text, which leaves the field free for the list's own
        // routine.
        option.subControls = QStyle::SC_All;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = FList->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, FList);
        // With no selection the field stays as the style drew it. State_None keeps the closed
        // field from being painted with the highlight.
        if (FList->currentIndex() >= 0)
            FProc(FList, FList->currentIndex(), painter, field, QStyle::State_None);
        // Returning true ends the paint event here; otherwise the combo box would paint itself
        // over the result.
        return true;
    }

private:
    QComboBox *FList;
    TComboDrawItemProc FProc;
};
} // namespace

// Needs both parts because the delegate paints only the popup rows and the event filter only the
// closed field. Both objects are children of aList and are deleted with it. Call it once per list,
// since each call installs a further filter.
void Setup_ComboDrawItem(QComboBox *aList, TComboDrawItemProc aProc)
{
    if (!aList)
        return;
    aList->setItemDelegate(new TComboDrawDelegate(aList, aProc));
    aList->installEventFilter(new TClosedComboPainter(aList, aProc));
}

// ---------------------------------------------------------------------------
// Step controls and edits

void Setup_StepControls(TAxisTypes aAxisType, QLabel *aStepLabel, QComboBox *aLogStepList)
{
    if (aLogStepList) {
        {
            TListUpdate update(aLogStepList);
            // The list is emptied for every axis type, so axes with a linear or ratio step end up
            // with no log steps to choose from.
            aLogStepList->clear();
        }
        if (aAxisType == dat_log || aAxisType == dat_lon)
            Fill_LogStepCombo(cDecadeSteps, aLogStepList);
        else if (aAxisType == dat_oct || aAxisType == dat_one)
            Fill_LogStepCombo(cBandSteps, aLogStepList);
    }
    if (!aStepLabel)
        return;
    switch (aAxisType) {
    case dat_rat:
    case dat_rne:
        aStepLabel->setText(QStringLiteral("Step ratio"));
        break;
    case dat_oct:
    case dat_one:
        aStepLabel->setText(QStringLiteral("Iso band"));
        break;
    case dat_log:
    case dat_lon:
        aStepLabel->setText(QStringLiteral("Log step"));
        break;
    default:
        aStepLabel->setText(QStringLiteral("Lin step"));
        break;
    }
}

// Shows the step in the control that fits the axis type: a linear step or a ratio goes to the
// edit, any other step is selected in the list. A missing control is skipped without an error.
void Setup_StepEdit(const TGraphRangeRec &aRange, TMVNEdit *aStepEdit, QComboBox *aLogStepList)
{
    if (aStepEdit)
        aStepEdit->Set_AA_Spin(sed_log);
    if (AxisType_HasLinStep(aRange.AxisType)) {
        if (!aStepEdit)
            return;
        // The limits are set before the number, so the new step is not written while the limits of
        // an earlier axis type still apply. A linear step has to be positive, hence the lower
        // limit above 0.
        aStepEdit->Set_Range(1e-15, 1e15);
        aStepEdit->Set_AA_SpinLogMin(Get_RangeLogSpinMin(aRange.RR));
        aStepEdit->SetNumber(aRange.Step.Lin);
    } else if (aRange.AxisType == dat_rat || aRange.AxisType == dat_rne) {
        if (!aStepEdit)
            return;
        // A ratio has no unit, so a unit left from a linear axis must not stay on the edit.
        aStepEdit->Set_AA_Units(ut_SCI);
        // The ratio must exceed 1: the lower limit is 1 plus five units in the last place.
        aStepEdit->Set_Range(1.000000000000001, 1e15);
        aStepEdit->Set_AA_SpinLogMin(Get_RangeLogSpinFactor(aRange.RR));
        aStepEdit->SetNumber(aRange.Step.Ratio);
    } else {
        Select_LogStepCombo(Get_StepLogOct(aRange.AxisType, aRange.Step), aLogStepList);
    }
}

void Set_EditsUnits(TUnitTypes aUnit, const std::vector<TMVNEdit *> &aEdits)
{
    for (TMVNEdit *edit : aEdits) {
        if (edit)
            edit->Set_AA_Units(aUnit);
    }
}

// A log axis cannot contain 0 or change sign, so its limits stay on one side: -1e15 to -1e-15 for
// a negative log axis, 1e-15 to 1e15 for a positive one. Other axes may cross 0, and level types
// are held to -800 to 800.
void Set_RangeEditLimits(const TGraphRangeRec &aRange, TMVNEdit *aEdit)
{
    if (!aEdit)
        return;
    switch (AxisType_LogSign(aRange.AxisType)) {
    case -1:
        aEdit->Set_Range(-1e15, -1e-15);
        break;
    case 1:
        aEdit->Set_Range(1e-15, 1e15);
        break;
    default:
        if (BodeType_IsLevel(aRange.BodeType))
            aEdit->Set_Range(-800, 800);
        else
            aEdit->Set_Range(-1e15, 1e15);
        break;
    }
}

void Setup_RangeEdits(const TGraphRangeRec &aRange, TMVNEdit *aMinEdit, TMVNEdit *aMaxEdit)
{
    // Both edits get their limits before either number is written, so no value meets the limits of
    // a previous axis type.
    Set_RangeEditLimits(aRange, aMinEdit);
    Set_RangeEditLimits(aRange, aMaxEdit);
    if (aMinEdit)
        aMinEdit->SetNumber(aRange.R.min);
    if (aMaxEdit)
        aMaxEdit->SetNumber(aRange.R.max);
}

void Setup_RenderLevelEdit(const TGraphRangeRec &aRange, const TContourRenderLevelRec &aLevel,
                           TMVNEdit *aEdit)
{
    if (!aEdit)
        return;
    // The limits depend on the Bode type alone. Unlike in Set_RangeEditLimits, the sign of a log
    // axis plays no part.
    if (BodeType_IsLevel(aRange.BodeType))
        aEdit->Set_Range(-800, 800);
    else
        aEdit->Set_Range(-1e15, 1e15);
    aEdit->SetNumber(aLevel.Value);
}

// Chooses how the spin buttons step: logarithmically for log axes and amplitude types, linearly
// otherwise. The size of the step comes from the current range, so this has to be called again
// when aRange.R changes.
void Setup_RangeEditSpin(const TGraphRangeRec &aRange, TMVNEdit *aEdit)
{
    if (!aEdit)
        return;
    if (AxisType_IsLog(aRange.AxisType) || BodeType_IsAmpl(aRange.BodeType)) {
        aEdit->Set_AA_Spin(sed_log);
        aEdit->Set_AA_SpinLogMin(AxisType_HasRatioStep(aRange.AxisType)
                                     ? Get_RangeLogSpinFactor(aRange.R)
                                     : Get_RangeLogSpinMin(aRange.R));
    } else {
        aEdit->Set_AA_Spin(sed_lin);
        aEdit->Set_AA_SpinLinStep(Get_RangeLinSpinStep(aRange.R));
    }
}

void Setup_RangeEditsSpin(const TGraphRangeRec &aRange, TMVNEdit *aMinEdit, TMVNEdit *aMaxEdit,
                          TMVNEdit *aThirdEdit)
{
    Setup_RangeEditSpin(aRange, aMinEdit);
    Setup_RangeEditSpin(aRange, aMaxEdit);
    // The third edit takes over the settings just computed for the maximum edit, so it must come
    // last and gets nothing when there is no maximum edit.
    if (aThirdEdit && aMaxEdit) {
        aThirdEdit->Set_AA_Spin(aMaxEdit->AA_Spin());
        aThirdEdit->Set_AA_SpinLogMin(aMaxEdit->AA_SpinLogMin());
        aThirdEdit->Set_AA_SpinLinStep(aMaxEdit->AA_SpinLinStep());
    }
}

// ---------------------------------------------------------------------------
// Iso grid

double &IsoGrid_Field(TIsoGridRec &aIso, TAxisTypes aAxisType, TAxisTypes aXAxisType)
{
    const bool yLin = AxisType_HasLinStep(aAxisType);
    const bool xLin = AxisType_HasLinStep(aXAxisType);
    if (yLin)
        return xLin ? aIso.yLin_xLin : aIso.yLin_xLog;
    return xLin ? aIso.yLog_xLin : aIso.yLog_xLog;
}

double IsoGrid_Field(const TIsoGridRec &aIso, TAxisTypes aAxisType, TAxisTypes aXAxisType)
{
    // Works on a copy to reach the overload above, which keeps the choice of field in one place.
    TIsoGridRec copy = aIso;
    return IsoGrid_Field(copy, aAxisType, aXAxisType);
}

void Setup_IsoEdit(const TGraphRangeRec &aRange, TMVNEdit *aIsoEdit)
{
    if (!aIsoEdit)
        return;
    aIsoEdit->Set_AA_Units(ut_SCI);
    aIsoEdit->Set_Range(0, 1e15);
    // With a linear axis over a log x axis the value is an amount per decade, so it carries the
    // axis unit; volts over a frequency axis give volts per decade. The other three cases keep
    // ut_SCI from above.
    if (AxisType_HasLinStep(aRange.AxisType) && !AxisType_HasLinStep(aRange.xAxisType))
        aIsoEdit->Set_AA_Units(aRange.DeciUnits.U);
    aIsoEdit->SetNumber(IsoGrid_Field(aRange.IsoGrid, aRange.AxisType, aRange.xAxisType));
}

void Setup_IsoEditSpin(const TGraphRangeRec &aRange, TMVNEdit *aIsoEdit)
{
    if (!aIsoEdit)
        return;
    aIsoEdit->Set_AA_Spin(sed_log);
    // The starting value stays in force if one of the ranges is invalid, because the calculation
    // below needs usable spans and decades.
    aIsoEdit->Set_AA_SpinLogMin(1e-12);
    if (!MinMax_IsValid(aRange.R, aRange.AxisType) || !MinMax_IsValid(aRange.xR, aRange.xAxisType))
        return;
    auto measure = [](TAxisTypes t, const TMinMaxRec &r) {
        return AxisType_HasLinStep(t) ? r.max - r.min : MinMax_Decades(r);
    };
    // Scales the smallest spin step to the ratio of the two axes. A linear range of 0 to 50 over
    // an x axis of 3 decades gives 1e-9 * 50 / 3, about 1.7e-8.
    aIsoEdit->Set_AA_SpinLogMin(1e-9 * measure(aRange.AxisType, aRange.R)
                                / measure(aRange.xAxisType, aRange.xR));
}

void Set_IsoCaption(TGraphAxisTypes aGraphAxisType, TAxisTypes aXAxisType, TAxisTypes aAxisType,
                    QLabel *aLabel)
{
    if (!aLabel)
        return;
    const bool yLin = AxisType_HasLinStep(aAxisType);
    const bool xLin = AxisType_HasLinStep(aXAxisType);
    // Names the quotient that the iso factor stands for, with the same split by axis type as
    // IsoGrid_Field. A linear y axis over a log x axis gives "y-Range/x-Decades".
    const QString format = yLin ? (xLin ? QStringLiteral("%1-Range/x-Range")
                                        : QStringLiteral("%1-Range/x-Decades"))
                                : (xLin ? QStringLiteral("%1-Decades/x-Range")
                                        : QStringLiteral("%1-Decades/x-Decades"));
    aLabel->setText(format.arg(aGraphAxisType == gar_yAxis ? QStringLiteral("y")
                                                           : QStringLiteral("z")));
}

bool Read_IsoEdit(const TGraphRangeRec &aRange, TMVNEdit *aIsoEdit, bool aHideErr,
                  TIsoGridRec &aIso)
{
    double x = 0;
    if (!aIsoEdit || !aIsoEdit->GetNumber(x, aHideErr))
        return false;
    // Only the factor for the current pair of axis types is replaced; the other three keep their
    // values. When the edit cannot be read, aIso is not touched at all.
    IsoGrid_Field(aIso, aRange.AxisType, aRange.xAxisType) = x;
    return true;
}

// ---------------------------------------------------------------------------
// Reading ranges back

bool Read_RangeEdits(TAxisTypes aAxisType, bool aShift, bool aHideErr, TMinMaxRec &aRange,
                     TMVNEdit *aMaxEdit, TMVNEdit *aMinEdit, const QObject *aSender)
{
    if (!aMinEdit || !aMaxEdit)
        return false;
    // The old limits have to be saved before reading, because the span and ratio to keep come from
    // them and GetNumber overwrites aRange.
    const TMinMaxRec old = aRange;
    if (!aMinEdit->GetNumber(aRange.min, aHideErr) || !aMaxEdit->GetNumber(aRange.max, aHideErr))
        return false;
    const bool minSent = IsShiftSender(aSender, aMinEdit);
    const bool maxSent = IsShiftSender(aSender, aMaxEdit);
    if (!aShift) {
        if (MinMax_IsValid(aRange, dat_lin))
            return true;
        (minSent ? aMinEdit : aMaxEdit)->HandleError(if_RangeErr, QString(), aHideErr);
        return false;
    }
    // Without a known sender there is no telling which end should follow, so both numbers stay as
    // they were read.
    if (!minSent && !maxSent)
        return true;
    const bool keepSpan = AxisType_HasLinStep(aAxisType);
    const double span = old.max - old.min;
    // On a negative log axis the ratio is below 1, and the same formulas still hold: from -1000 to
    // -10 it is 0.01, and a new maximum of -20 gives a minimum of -20 / 0.01 = -2000.
    const double ratio = std::fabs(old.max / old.min);
    double moved = 0;
    // For a linear range of 2 to 10, a new minimum of 5 gives a maximum of 5 + 8 = 13. For a log
    // range of 10 to 1000, a new maximum of 5000 gives a minimum of 5000 / 100 = 50.
    if (maxSent)
        moved = keepSpan ? aRange.max - span : aRange.max / ratio;
    else
        moved = keepSpan ? aRange.min + span : aRange.min * ratio;
    // An old range that touches 0 has no ratio to keep (0 or infinite).
    if (!std::isfinite(moved) || (!keepSpan && (!std::isfinite(ratio) || ratio == 0))) {
        (minSent ? aMinEdit : aMaxEdit)->HandleError(if_RangeErr, QString(), aHideErr);
        return false;
    }
    if (maxSent) {
        aRange.min = moved;
        // The shift counts as done only if the other edit accepts the moved value, so the result
        // of SetNumber is passed on.
        return aMinEdit->SetNumber(moved);
    }
    aRange.max = moved;
    return aMaxEdit->SetNumber(moved);
}

namespace {
using TPartReplacer = QDateTime (*)(const QDateTime &aOld, const QDateTimeEdit *aEdit);

QDateTime WithDateOf(const QDateTime &aOld, const QDateTimeEdit *aEdit)
{
    return QDateTime(aEdit->date(), aOld.time());
}

QDateTime WithTimeOf(const QDateTime &aOld, const QDateTimeEdit *aEdit)
{
    return QDateTime(aOld.date(), aEdit->time());
}

void Show_DateTime(QDateTimeEdit *aEdit, TDateTime t)
{
    // The edit is changed by the program here. Unblocked, its signals would look like user input
    // and could start another shift.
    const QSignalBlocker blocker(aEdit);
    aEdit->setDateTime(DateTime_ToQt(t));
}

// Reads both ends of a date axis and, with aShift, moves the end that was not edited by the old
// span. Missing edits, an exception or an invalid range all end the same way: a message in
// aErrPane, aRange as it was before the call, and false.
bool Read_DateTimeRange(bool aShift, const QObject *aSender, QDateTimeEdit *aMinEdit,
                        TMinMaxRec &aRange, QWidget *aErrPane, QDateTimeEdit *aMaxEdit,
                        TPartReplacer aReplace)
{
    const TMinMaxRec old = aRange;
    bool ok = false;
    try {
        if (aMinEdit && aMaxEdit) {
            aRange.min = DateTime_FromQt(aReplace(DateTime_ToQt(aRange.min), aMinEdit));
            aRange.max = DateTime_FromQt(aReplace(DateTime_ToQt(aRange.max), aMaxEdit));
            if (aShift && aSender && aSender == aMaxEdit) {
                // The whole difference is kept, date and time together. With time edits the other
                // end can therefore change its day: from 22:00 to 02:00 the next day, a new
                // maximum of 23:00 on that day moves the minimum to 19:00 of the same day.
                aRange.min = aRange.max - (old.max - old.min);
                Show_DateTime(aMinEdit, aRange.min);
            } else if (aShift && aSender && aSender == aMinEdit) {
                aRange.max = aRange.min + (old.max - old.min);
                Show_DateTime(aMaxEdit, aRange.max);
            }
            ok = MinMax_IsValid(aRange, dat_Date);
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        Write_ErrPane(aErrPane, QStringLiteral("Please check range"));
        aRange = old;
    }
    return ok;
}
} // namespace

bool Read_DateRange(bool aShift, const QObject *aSender, QDateEdit *aMinEdit, TMinMaxRec &aRange,
                    QWidget *aErrPane, QDateEdit *aMaxEdit)
{
    return Read_DateTimeRange(aShift, aSender, aMinEdit, aRange, aErrPane, aMaxEdit, WithDateOf);
}

bool Read_TimeRange(bool aShift, const QObject *aSender, QTimeEdit *aMinEdit, TMinMaxRec &aRange,
                    QWidget *aErrPane, QTimeEdit *aMaxEdit)
{
    return Read_DateTimeRange(aShift, aSender, aMinEdit, aRange, aErrPane, aMaxEdit, WithTimeOf);
}

// ---------------------------------------------------------------------------
// Texts and maximizing modes

void Get_RangeInfoText(const TGraphRangeRec &aRange, QString &aText)
{
    // A date range is described as a time span. This has to be decided here, because
    // Get_RangeInfoTextX has no case for dates.
    if (aRange.AxisType == dat_Date) {
        aText = Get_TimeSpanStr(aRange.R.min, aRange.R.max);
        return;
    }
    Get_RangeInfoTextX(aRange, true, aText);
}

void Get_RangeInfoTextX(const TGraphRangeRec &aRange, bool aWithOctaves, QString &aText)
{
    const int32_t deci = aRange.DeciUnits.D;
    if (AxisType_HasLinStep(aRange.AxisType)) {
        // The width of a linear range has the unit of the axis; decades and octaves are plain
        // counts and are written with ut_SCI.
        aText = QStringLiteral("Range = %1")
                    .arg(Zahl_ToUnitStr(aRange.R.max - aRange.R.min, deci, aRange.DeciUnits.U));
        return;
    }
    aText = QStringLiteral("Decades = %1")
                .arg(Zahl_ToUnitStr(Get_RangeDecades(aRange.AxisType, aRange.R), deci, ut_SCI));
    if (aWithOctaves)
        aText += QStringLiteral("\r\nOctaves = %1")
                     .arg(Zahl_ToUnitStr(Get_RangeOctaves(aRange.AxisType, aRange.R), deci, ut_SCI));
}

// Captions the button after the mode that Get_FullMaximizing returns for this axis, the same mode
// that button -1 of Get_ButtonMaximizingZ triggers. The & marks the shortcut letter, and an empty
// text means that there is no special mode to offer.
void Get_FullButtonCaption(TAxisTypes aAxisType, TBodeTypes aBodeType, QString &aText)
{
    switch (Get_FullMaximizing(aAxisType, aBodeType)) {
    case max_Full_SymRange:
        aText = QStringLiteral("&Sym");
        break;
    case max_Full_ZeroBased:
        aText = QStringLiteral("0..M&ax");
        break;
    case max_Full_FixedLevel:
    case max_Full_FixedDecades:
        aText = QStringLiteral("F&ixed");
        break;
    default:
        aText.clear();
        break;
    }
}

// Button 1 acts on the minimum and button 2 on the maximum; any other number asks for the full
// range, whatever aShifting says.
TMaximizingTypes Get_ButtonMaximizing(bool aShifting, int32_t aButton)
{
    switch (aButton) {
    case 1:
        return aShifting ? max_MinShift : max_Min;
    case 2:
        return aShifting ? max_MaxShift : max_Max;
    default:
        return max_Full;
    }
}

TMaximizingTypes Get_ButtonMaximizingZ(TAxisTypes aAxisType, TBodeTypes aBodeType, bool aIso,
                                       int32_t aButton, bool aShifting)
{
    if (aButton == 1 || aButton == 2)
        return Get_ButtonMaximizing(aShifting || aIso, aButton);
    if (aButton == -1)
        return Get_FullMaximizing(aAxisType, aBodeType);
    return max_Full;
}

// Moves the render level by aDelta, but only for the type crl_BelowValue. The result tells the
// caller whether the level has changed; the record is updated even when there is no edit to show
// it.
bool Shift_RenderLevel(TContourRenderLevelRec &aLevel, TMVNEdit *aEdit, double aDelta)
{
    if (aLevel.RenderLevelType != crl_BelowValue || aDelta == 0)
        return false;
    aLevel.Value += aDelta;
    if (aEdit)
        aEdit->SetNumber(aLevel.Value);
    return true;
}
