/*
 * Lets the user edit the range, axis type, step and rounding of a contour graph's x, y and z axes,
 * one tab per axis, with changes going straight to the graph. Typed values are recorded with their
 * sender and applied through Apply_Edits when the edit timer runs out, while buttons and lists act
 * at once in their handlers. After a change the graph is redrawn, the host and, if ticked, the
 * sibling graphs are notified, and the controls are loaded again from the graph, which holds the
 * real state. Code that fills controls does so inside a TInternalScope, and handlers return early
 * while FIsInternal is set, so that loading is not taken for user input.
 */
#include "MVLib/graphforms/XG_Contour_Range_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphforms/XG_Contour_Layout_Form.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>

// The state of the three sibling boxes outlives the dialog: Load_All ticks the boxes from these
// variables and Sibling_Click writes them back, so the next range dialog, also of another contour
// graph, starts with the same choice.
bool LastAssignSiblingsX = false;
bool LastAssignSiblingsY = false;
bool LastAssignSiblingsZ = false;

namespace {

// Geometry of the pages: a label column and an edit column; the min and max
// edits are as wide as the range info below them, so that a date axis' time
// edits (11/20 of that width) leave the shift box and the info room.
constexpr int32_t cLeft = 8;
constexpr int32_t cEditLeft = 132;
constexpr int32_t cEditWidth = 150;
constexpr int32_t cRangeWidth = 262;
constexpr int32_t cRowHeight = 24;
constexpr int32_t cTypeTop = 8;
constexpr int32_t cLigTop = 38;
// The rows are packed tightly. The min edit covers 68 to 92 and the shift box 94 to 116, so 4
// pixels remain before the max edit at 120; on a date axis the time edit uses 92 to 116 in the
// same band. A taller cRowHeight needs the tops below moved as well.
constexpr int32_t cMinTop = 68;
constexpr int32_t cMaxTop = 120;
// The range info starts at 120 + 27 = 147 and is 32 high, so it ends at 179, right above this
// group. The group is 54 high and ends at 234, before the rounding row at 240.
constexpr int32_t cMaximizingTop = 180;
constexpr int32_t cRoundingTop = 240;
constexpr int32_t cStepTop = 268;
// The grid error line sits at 268 + 26 = 294 and is 18 high, ending at 312. A second row 30 pixels
// lower, at 346, ends at 370 and so stays clear of the sibling box at 375.
constexpr int32_t cLowerTop = 316;
constexpr int32_t cSiblingTop = 375;

QLabel *New_Label(QWidget *aParent, const QString &aName, const QString &aText, const QRect &aRect)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    label->setGeometry(aRect);
    return label;
}

QLabel *New_InfoLabel(QWidget *aParent, const QString &aName, const QRect &aRect)
{
    QLabel *label = New_Label(aParent, aName, QStringLiteral("Range infos"), aRect);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The palette is copied, changed and set back on this label, so the grey stays with the info
    // text and does not touch the other labels of the page.
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label->setPalette(grey);
    return label;
}

QCheckBox *New_Check(QWidget *aParent, const QString &aName, const QString &aText,
                     const QRect &aRect)
{
    auto *box = new QCheckBox(aText, aParent);
    box->setObjectName(aName);
    box->setGeometry(aRect);
    return box;
}

QComboBox *New_Combo(QWidget *aParent, const QString &aName, const QRect &aRect)
{
    auto *combo = new QComboBox(aParent);
    combo->setObjectName(aName);
    combo->setGeometry(aRect);
    return combo;
}

QPushButton *New_RectButton(QWidget *aParent, const QString &aName, const QString &aText,
                            const QRect &aRect)
{
    auto *button = new QPushButton(aText, aParent);
    button->setObjectName(aName);
    button->setGeometry(aRect);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in an edit
    // would then click one of them and change the range.
    button->setAutoDefault(false);
    return button;
}

// The undo glyph: an arrow bending back to the left.
QIcon Undo_Icon()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it must be cleared before the glyph is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    QPainterPath arc;
    arc.moveTo(4, 7);
    arc.cubicTo(8, 2, 15, 4, 13, 10);
    arc.cubicTo(12, 13, 9, 14, 6, 13);
    p.drawPath(arc);
    p.setBrush(QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(7, 4), QPointF(2, 10)}));
    return QIcon(pixmap);
}

// The polar glyphs: a full or a half circle with its centre.
QIcon Polar_Icon(bool aFull)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    const QRectF circle(2, 2, 16, 16);
    if (aFull)
        p.drawEllipse(circle);
    else {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at -90 * 16 = -1440 (six o'clock) and spanning 2880 gives the right half; the
        // line at x = 10, the centre of the 2 to 18 circle, closes it.
        p.drawArc(circle, -90 * 16, 180 * 16);
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
    }
    p.drawEllipse(QPointF(10, 10), 1, 1);
    return QIcon(pixmap);
}

QToolButton *New_GlyphButton(QWidget *aParent, const QString &aName, const QIcon &aIcon,
                             const QRect &aRect)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(aName);
    button->setIcon(aIcon);
    button->setGeometry(aRect);
    return button;
}

// The x axis offers every type but "Linear zero" and dates; y adds dates.
const TAxisTypesSet16 cYAxisTypes = {dat_lin, dat_log, dat_lig, dat_lon, dat_rat,
                                     dat_rne, dat_Po4, dat_Ro4, dat_lib, dat_Date};
// The value axis is offered these three types only. The set is used both when the dialog opens and
// when a new Bode type refills the list, so the two places stay in step.
const TAxisTypesSet16 cZAxisTypes = {dat_lin, dat_lib, dat_liz};

// The graph's per-axis members, by the axis an edit or handler belongs to
// (anything but x and y is the value axis z).
TGraphRangeTypes RangeTypeOf(TGraphAxisLocTypes aAxis)
{
    switch (aAxis) {
    case gal_XAxis:
        return grt_xAxisRange;
    case gal_YAxis:
        return grt_yAxisRange;
    default:
        return grt_zAxisRange;
    }
}

// The same axis goes by three enumerations: gal_ values say which axis an edit or handler belongs
// to, gar_ values go into graph calls such as Set_RangeShifting, and grt_ values name the range in
// notifications. These two mappings keep the handlers free of the difference.
TGraphAxisTypes GraphAxisOf(TGraphAxisLocTypes aAxis)
{
    switch (aAxis) {
    case gal_XAxis:
        return gar_xAxis;
    case gal_YAxis:
        return gar_yAxis;
    default:
        return gar_zAxis;
    }
}

// The record is returned by value and is a snapshot. Code that changes the graph has to call this
// again to see the new limits, while a copy taken before the change still holds the old ones,
// which Apply_ZEdits relies on.
TGraphRangeRec RangeExOf(TKGraph_Contour &aGraph, TGraphAxisLocTypes aAxis)
{
    switch (aAxis) {
    case gal_XAxis:
        return aGraph.Get_xRangeEx();
    case gal_YAxis:
        return aGraph.Get_yRangeEx();
    default:
        return aGraph.Get_zRangeEx();
    }
}

TGraphStepRec StepOf(const TKGraph_Contour &aGraph, TGraphAxisLocTypes aAxis)
{
    switch (aAxis) {
    case gal_XAxis:
        return aGraph.Get_xStep();
    case gal_YAxis:
        return aGraph.Get_yStep();
    default:
        return aGraph.Get_zStep();
    }
}

// Takes the whole step record, so a caller that wants to change one part of it starts from the
// record StepOf returns, as Rounding_Change does.
void Set_StepOf(TKGraph_Contour &aGraph, TGraphAxisLocTypes aAxis, const TGraphStepRec &aStep)
{
    switch (aAxis) {
    case gal_XAxis:
        aGraph.Set_xStep(aStep);
        break;
    case gal_YAxis:
        aGraph.Set_yStep(aStep);
        break;
    default:
        aGraph.Set_zStep(aStep);
        break;
    }
}

void ResetRangeOf(TKGraph_Contour &aGraph, TGraphAxisLocTypes aAxis)
{
    switch (aAxis) {
    case gal_XAxis:
        aGraph.ResetRange_xAxis();
        break;
    case gal_YAxis:
        aGraph.ResetRange_yAxis();
        break;
    default:
        aGraph.ResetRange_zAxis();
        break;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Building the form

TForm_ContourRange::TForm_ContourRange(TKGraph_Contour *AOwner, TGraphAxisTypes aGraphAxisType)
    : TForm_RangeBase(AOwner, AOwner), FGraph(AOwner)
{
    // The pages are built first because Load_All writes into their controls without testing the
    // pointers. Without a graph the form is built but left unloaded, and the handlers that need
    // the graph return early.
    Setup_FormContourRange();
    FForm_Layout = new TForm_ContourLayout(this, aGraphAxisType, AOwner);
    FForm_Layout->hide();
    Set_LayoutForm(FForm_Layout, {gar_xAxis, gar_yAxis, gar_zAxis}, 3);
    if (FGraph)
        Load_All(aGraphAxisType);
}

TForm_ContourRange::~TForm_ContourRange() = default;

TKGraph_Contour *TForm_ContourRange::Graph() const
{
    return FGraph.data();
}

// Bundles the controls of one axis so that loading, applying and step handling can be written once
// for x, y and z. Exactly one of Third and LigShift is set: x and y have a lig centre and no third
// edit, z has the render level as third edit and no lig centre. Callers test LigShift to tell the
// cases apart. The initialisers are positional and must follow the member order of the struct, and
// the pointers are valid only after the pages are built.
TForm_ContourRange::TAxisControls TForm_ContourRange::Controls(TGraphAxisLocTypes aAxis) const
{
    switch (aAxis) {
    case gal_XAxis:
        return {Combo_XAxisType, NEd_XMin,
                NEd_XMax,        nullptr,
                NEd_xLigShift,   {Combo_xRoundingMode, Label_XStep, NEd_XStep, Combo_XStepLog}};
    case gal_YAxis:
        return {Combo_yAxisType, NEd_yMin,
                NEd_yMax,        nullptr,
                NEd_yLigShift,   {Combo_yRoundingMode, Label_yStep, NEd_yStep, Combo_yStepLog}};
    default:
        return {Combo_zAxisType, NEd_zMin,
                NEd_zMax,        NEd_RenderLevel,
                nullptr,         {Combo_zRoundingMode, Label_zStep, NEd_ZStep, Combo_zStepLog}};
    }
}

void TForm_ContourRange::Setup_FormContourRange()
{
    Setup_Frame(QStringLiteral("Form_ContourRange"), QStringLiteral("Contour range"), cHelpContext,
                cClientWidth, cClientHeight);
    // The order of the tabs is fixed by the tab_ values: Load_All uses them to open a page and
    // Sibling_Click compares them with the current index, so a page inserted or moved here needs
    // the enumeration changed too.
    PageControl->addTab(Setup_XPage(), QStringLiteral("x-axis"));
    PageControl->addTab(Setup_YPage(), QStringLiteral("y-axis"));
    PageControl->addTab(Setup_ZPage(), QStringLiteral("z-axis"));
}

TMVNEdit *TForm_ContourRange::New_Edit(QWidget *aPage, const QString &aName, const QRect &aRect,
                                       TGraphAxisLocTypes aAxis)
{
    // Gives a number edit wide limits of -1e15 to 1e15 and a linear spin step of 1 as a starting
    // point. The step edits replace both in Setup_StepRows, and Setup_RangeEditsSpin sets up the
    // spinning of the range edits again when an axis is loaded.
    TMVNEdit *edit = New_RangeEdit(aPage, aName, aAxis, -1e15, 1e15, false);
    edit->setGeometry(aRect);
    edit->Set_AA_Spin(sed_lin);
    edit->Set_AA_SpinLinStep(1);
    return edit;
}

// Builds the min and max edits with their captions, the unit, the shift box and the info text of
// one axis, and hands the controls back through the reference parameters. The key goes into the
// object names.
void TForm_ContourRange::Setup_RangeRows(QWidget *aPage, const QString &aKey,
                                         TGraphAxisLocTypes aAxis, TMVNEdit *&aMin, TMVNEdit *&aMax,
                                         QLabel *&aUnit, QCheckBox *&aShift, QLabel *&aRange)
{
    // Only x has a capital letter in these names: key "x" gives "NEd_XMin", while key "y" gives
    // "NEd_yMin". Looking up an edit by its object name depends on this spelling.
    const QString minName = aKey == QStringLiteral("x") ? QStringLiteral("NEd_XMin")
                                                        : QStringLiteral("NEd_%1Min").arg(aKey);
    const QString maxName = aKey == QStringLiteral("x") ? QStringLiteral("NEd_XMax")
                                                        : QStringLiteral("NEd_%1Max").arg(aKey);
    aMin = New_Edit(aPage, minName, QRect(cEditLeft, cMinTop, cRangeWidth, cRowHeight), aAxis);
    aMax = New_Edit(aPage, maxName, QRect(cEditLeft, cMaxTop, cRangeWidth, cRowHeight), aAxis);
    aMin->Set_AA_CaptionLabel(New_Label(aPage, QStringLiteral("Label_%1Min").arg(aKey),
                                        QStringLiteral("Min"), QRect(cLeft, cMinTop + 3, 120, 18)));
    aMax->Set_AA_CaptionLabel(New_Label(aPage, QStringLiteral("Label_%1Max").arg(aKey),
                                        QStringLiteral("Max"), QRect(cLeft, cMaxTop + 3, 120, 18)));
    for (TMVNEdit *edit : {aMin, aMax}) {
        edit->Set_AA_Spin(sed_lin);
        edit->Set_AA_SpinLogMin(0.01);
    }
    // The unit beside "Units:" at the right of the axis-type row.
    const int32_t unitTop = (aAxis == gal_ZAxis ? cLigTop : cTypeTop) + 3;
    // On the z page the Bode type takes the first row and the axis type the second, so the unit is
    // placed at 38 + 3 = 41 there and at 8 + 3 = 11 on the x and y pages.
    New_Label(aPage, QStringLiteral("Label_%1Units").arg(aKey), QStringLiteral("Units:"),
              QRect(cEditLeft + 180, unitTop, 46, 18));
    aUnit = New_Label(aPage, QStringLiteral("Label_%1Unit").arg(aKey), QString(),
                      QRect(cEditLeft + 228, unitTop, cRangeWidth - 228, 18));
    // One unit label serves both limits, and it is attached to the max edit alone.
    aMax->Set_AA_UnitLabel(aUnit);
    aShift =
        New_Check(aPage,
                  aKey == QStringLiteral("x") ? QStringLiteral("Check_XShift")
                                              : QStringLiteral("Check_%1Shift").arg(aKey),
                  QStringLiteral("Shift range"), QRect(cEditLeft, cMinTop + 26, cRangeWidth, 22));
    aRange = New_InfoLabel(aPage, QStringLiteral("Label_%1Range").arg(aKey),
                           QRect(cEditLeft, cMaxTop + 27, cRangeWidth, 32));
    // The signal is clicked and not toggled: setChecked does not emit clicked, so loading the box
    // from the graph does not write the flag back. A click only stores the flag; no limit changes
    // until the next value is typed or a maximizing button is pressed.
    connect(aShift, &QCheckBox::clicked, this, [this, aAxis](bool aOn) {
        if (FGraph)
            FGraph->Set_RangeShifting(GraphAxisOf(aAxis), aOn);
    });
}

QGroupBox *TForm_ContourRange::New_MaximizingGroup(QWidget *aPage, const QString &aKey,
                                                   int32_t aWidth)
{
    auto *group = new QGroupBox(QStringLiteral("Maximizing"), aPage);
    group->setObjectName(QStringLiteral("Group_%1Maximizing").arg(aKey));
    group->setGeometry(cLeft, cMaximizingTop, aWidth, 54);
    return group;
}

// Builds the rounding list, the step edit with the step list that can take its place, the grid
// error line and the undo button of one axis, and connects them to handlers that are told the
// axis. The pages therefore need no step handlers of their own.
void TForm_ContourRange::Setup_StepRows(QWidget *aPage, const QString &aKey, QComboBox *&aRounding,
                                        QLabel *&aStepLabel, TMVNEdit *&aStep,
                                        const QString &aStepName, QComboBox *&aStepLog,
                                        const QString &aStepLogName, QLabel *&aGridError,
                                        QToolButton *&aUndo, TGraphAxisLocTypes aAxis)
{
    New_Label(aPage, QStringLiteral("Label_%1RoundingMode").arg(aKey),
              QStringLiteral("Rounding mode"), QRect(cLeft, cRoundingTop + 3, 120, 18));
    aRounding = New_Combo(aPage, QStringLiteral("Combo_%1RoundingMode").arg(aKey),
                          QRect(cEditLeft, cRoundingTop, cEditWidth, cRowHeight));
    // Load_All sets the current index straight from Step.RoundingMode, so the order of the entries
    // must follow the ordinals of that enumeration.
    aRounding->addItems(
        {QStringLiteral("Auto"), QStringLiteral("Headroom"), QStringLiteral("On value")});
    aStepLabel = New_Label(aPage, QStringLiteral("Label_%1Step").arg(aKey),
                           QStringLiteral("Step size"), QRect(cLeft, cStepTop + 3, 120, 18));
    aStep = New_Edit(aPage, aStepName, QRect(cEditLeft, cStepTop, cEditWidth, cRowHeight), aAxis);
    // A step size must be positive, so the symmetric limits from New_Edit are replaced by 1e-15 to
    // 1e15. Over so many decades a fixed increment would be useless, hence the logarithmic
    // spinning.
    aStep->Set_Range(1e-15, 1e15);
    aStep->Set_AA_BlankAsZero(true);
    aStep->Set_AA_Spin(sed_log);
    aStep->Set_AA_SpinLogMin(1e-12);
    aStep->Set_AA_CaptionLabel(aStepLabel);
    // Laid exactly over the step edit.
    aStepLog = New_Combo(aPage, aStepLogName, aStep->geometry());
    // Starts hidden because both controls cover the same rectangle. Update_AxisStepControls hands
    // the two to Update_StepControls together with the axis type chosen in the list.
    aStepLog->hide();
    aGridError = New_Label(aPage, QStringLiteral("Label_GridError_%1Axis").arg(aKey), QString(),
                           QRect(cEditLeft, cStepTop + 26, 260, 18));
    aUndo = New_GlyphButton(aPage, QStringLiteral("Button_%1Undo").arg(aKey), Undo_Icon(),
                            QRect(cEditLeft + cEditWidth + 10, cStepTop - 1, 28, 26));
    connect(aUndo, &QToolButton::clicked, this, [this, aAxis] { Undo_Click(aAxis); });
    // QComboBox emits activated for a choice by the user only, also when the same entry is picked
    // again, and not for setCurrentIndex; filling the lists in Load_All thus starts no handler.
    connect(aRounding, &QComboBox::activated, this, [this, aAxis] { Rounding_Change(aAxis); });
    connect(aStepLog, &QComboBox::activated, this, [this, aAxis] { StepLog_Click(aAxis); });
}

// Serves the x and y pages only. The z page lays out its own rows, since it has a Bode type above
// the axis type and no lig centre.
void TForm_ContourRange::Setup_TypeRows(QWidget *aPage, const QString &aKey,
                                        TGraphAxisLocTypes aAxis, QLabel *&aTypeLabel,
                                        QComboBox *&aType, TMVNEdit *&aLigShift)
{
    // The lig centre's names take the key in lower case ("NEd_xLigShift").
    const QString ligKey = aKey.toLower();
    aTypeLabel = New_Label(aPage, QStringLiteral("Label_%1AxisType").arg(aKey),
                           QStringLiteral("Axis type"), QRect(cLeft, cTypeTop + 3, 120, 18));
    aType = New_Combo(aPage, QStringLiteral("Combo_%1AxisType").arg(aKey),
                      QRect(cEditLeft, cTypeTop, 174, cRowHeight));
    Setup_ComboDrawItem(aType, DrawItem_AxisTypeCombo);
    aLigShift = New_Edit(aPage, QStringLiteral("NEd_%1LigShift").arg(ligKey),
                         QRect(cEditLeft, cLigTop, cEditWidth, cRowHeight), aAxis);
    aLigShift->Set_AA_CaptionLabel(New_Label(aPage, QStringLiteral("Label_%1LigShift").arg(ligKey),
                                             QStringLiteral("Lig center"),
                                             QRect(cLeft, cLigTop + 3, 120, 18)));
}

// The three buttons call one handler of the axis with their number: 0 for full, 1 for min, 2 for
// max. The handler passes it on to pick the maximizing mode, so the numbers must not be
// rearranged. The z page adds a fourth button with the number -1.
void TForm_ContourRange::Setup_MaximizingButtons(QGroupBox *aGroup, const QString &aKey,
                                                 const QString &aFullName, QPushButton *&aFull,
                                                 QPushButton *&aMin, QPushButton *&aMax,
                                                 void (TForm_ContourRange::*aClick)(int32_t))
{
    aFull = New_RectButton(aGroup, aFullName, QStringLiteral("&Full"), QRect(10, 20, 84, 26));
    aMin = New_RectButton(aGroup, QStringLiteral("Button_%1Min").arg(aKey), QStringLiteral("&Min"),
                          QRect(100, 20, 84, 26));
    aMax = New_RectButton(aGroup, QStringLiteral("Button_%1Max").arg(aKey), QStringLiteral("Ma&x"),
                          QRect(190, 20, 84, 26));
    connect(aFull, &QPushButton::clicked, this, [this, aClick] { (this->*aClick)(0); });
    connect(aMin, &QPushButton::clicked, this, [this, aClick] { (this->*aClick)(1); });
    connect(aMax, &QPushButton::clicked, this, [this, aClick] { (this->*aClick)(2); });
}

QWidget *TForm_ContourRange::Setup_XPage()
{
    // The page is created without a parent; addTab in Setup_FormContourRange takes ownership of
    // it.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_xAxis"));
    Setup_TypeRows(page, QStringLiteral("X"), gal_XAxis, Label_XAxisType, Combo_XAxisType,
                   NEd_xLigShift);
    Setup_RangeRows(page, QStringLiteral("x"), gal_XAxis, NEd_XMin, NEd_XMax, Label_xUnit,
                    Check_XShift, Label_xRange);
    Group_xMaximizing = New_MaximizingGroup(page, QStringLiteral("x"), 384);
    Setup_MaximizingButtons(Group_xMaximizing, QStringLiteral("x"), QStringLiteral("Button_xFull"),
                            Button_xFull, Button_xMin, Button_xMax,
                            &TForm_ContourRange::XMaximize_Click);
    Setup_StepRows(page, QStringLiteral("x"), Combo_xRoundingMode, Label_XStep, NEd_XStep,
                   QStringLiteral("NEd_XStep"), Combo_XStepLog, QStringLiteral("Combo_XStepLog"),
                   Label_GridError_xAxis, Button_xUndo, gal_XAxis);
    Check_LockSibling_XAxis =
        New_Check(page, QStringLiteral("Check_LockSibling_XAxis"),
                  QStringLiteral("Assign to siblings as well"), QRect(cLeft, cSiblingTop, 384, 22));

    connect(Combo_XAxisType, &QComboBox::activated, this, [this] { XAxisType_Change(); });
    // LastAssignSiblingsX goes in by reference, so that the common handler can store the new state
    // of the box in the variable of this axis.
    connect(Check_LockSibling_XAxis, &QCheckBox::clicked, this, [this] {
        Sibling_Click(Check_LockSibling_XAxis, tab_xAxis, grt_xAxisRange, LastAssignSiblingsX);
    });
    return page;
}

QWidget *TForm_ContourRange::Setup_YPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_yAxis"));
    Setup_TypeRows(page, QStringLiteral("y"), gal_YAxis, Label_yAxisType, Combo_yAxisType,
                   NEd_yLigShift);
    Setup_RangeRows(page, QStringLiteral("y"), gal_YAxis, NEd_yMin, NEd_yMax, Label_yUnit,
                    Check_yShift, Label_yRange);

    // The date edits lie over the numeric ones, each time edit right below
    // its date edit, 11/20 of its width, right-aligned with it.
    const auto dateEdit = [this, page](const QString &aName, const TMVNEdit *aOver) {
        auto *edit = new QDateEdit(page);
        edit->setObjectName(aName);
        edit->setCalendarPopup(true);
        edit->setGeometry(aOver->geometry());
        edit->hide();
        // The focus is watched so that a change still waiting for the timer is applied when the
        // user leaves the edit.
        Watch_Focus(edit);
        // Unlike clicked or activated, dateChanged is also emitted when code sets the date, so
        // DateTime_Change has to sort out the changes that are not the user's.
        connect(edit, &QDateEdit::dateChanged, this, [this, edit] { DateTime_Change(edit); });
        return edit;
    };
    const auto timeEdit = [this, page](const QString &aName, const QDateEdit *aBelow) {
        auto *edit = new QTimeEdit(page);
        edit->setObjectName(aName);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        const QRect over = aBelow->geometry();
        const int32_t width = int32_t(std::nearbyint(over.width() * 11.0 / 20.0));
        // With the date edit at left 132, 262 wide, the width is 262 * 11 / 20 = 144.1, rounded to
        // 144, and the left edge is 132 + 262 - 144 = 250. The sum of left and width is used
        // because QRect::right() is one pixel less.
        edit->setGeometry(over.left() + over.width() - width, over.top() + over.height(), width,
                          over.height());
        edit->hide();
        Watch_Focus(edit);
        connect(edit, &QTimeEdit::timeChanged, this, [this, edit] { DateTime_Change(edit); });
        return edit;
    };
    // Each editor takes its geometry from one made earlier: the date edits from the numeric edits
    // of Setup_RangeRows, the time edits from the date edits. Changing this order would read
    // pointers that are not yet set.
    DateEdit_yMin = dateEdit(QStringLiteral("DateEdit_yMin"), NEd_yMin);
    DateEdit_yMax = dateEdit(QStringLiteral("DateEdit_yMax"), NEd_yMax);
    TimeEdit_yMin = timeEdit(QStringLiteral("TimeEdit_yMin"), DateEdit_yMin);
    TimeEdit_yMax = timeEdit(QStringLiteral("TimeEdit_yMax"), DateEdit_yMax);

    // This group is narrower than on the x and z pages: it ends at 8 + 284 = 292 and leaves the
    // space from 296 on to the polar buttons.
    Group_yMaximizing = New_MaximizingGroup(page, QStringLiteral("y"), 284);
    Setup_MaximizingButtons(Group_yMaximizing, QStringLiteral("y"), QStringLiteral("Button_yFull"),
                            Button_yFull, Button_yMin, Button_yMax,
                            &TForm_ContourRange::YMaximize_Click);
    const auto polar = [page](const QString &aName, const QString &aText, const QString &aHint,
                              bool aFull, int32_t aLeft) {
        QToolButton *button = New_GlyphButton(page, aName, Polar_Icon(aFull),
                                              QRect(aLeft, cMaximizingTop + 8, 52, 46));
        button->setText(aText);
        button->setToolTip(aHint);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        return button;
    };
    Button_YPolar_Full = polar(QStringLiteral("Button_YPolar_Full"), QStringLiteral("&Full"),
                               QStringLiteral("y-axis 360 degree"), true, 296);
    Button_YPolar_Part = polar(QStringLiteral("Button_YPolar_Part"), QStringLiteral("&Half"),
                               QStringLiteral("y-axis 180 degree"), false, 344);

    Setup_StepRows(page, QStringLiteral("y"), Combo_yRoundingMode, Label_yStep, NEd_yStep,
                   QStringLiteral("NEd_yStep"), Combo_yStepLog, QStringLiteral("Combo_yStepLog"),
                   Label_GridError_yAxis, Button_yUndo, gal_YAxis);

    Check_IsPeriodic = New_Check(page, QStringLiteral("Check_IsPeriodic"),
                                 QStringLiteral("&Periodic"), QRect(cLeft, cLowerTop, 110, 22));
    New_Label(page, QStringLiteral("Label_yIsoMode"), QStringLiteral("Iso-grid"),
              QRect(cEditLeft, cLowerTop + 3, 70, 18));
    Combo_yIsoMode = New_Combo(page, QStringLiteral("Combo_yIsoMode"),
                               QRect(cEditLeft + 74, cLowerTop, 186, cRowHeight));
    Label_yIso = New_Label(page, QStringLiteral("Label_yIso"), QStringLiteral("Iso-parameter"),
                           QRect(cLeft, cLowerTop + 33, 122, 18));
    NEd_yIso = New_Edit(page, QStringLiteral("NEd_yIso"),
                        QRect(cEditLeft, cLowerTop + 30, cEditWidth, cRowHeight), gal_YAxis);
    NEd_yIso->Set_AA_CaptionLabel(Label_yIso);
    Label_yIsoHeader = New_Label(page, QStringLiteral("Label_yIsoHeader"), QStringLiteral("xRange"),
                                 QRect(cEditLeft + cEditWidth + 8, cLowerTop + 33, 110, 18));
    NEd_yIso->Set_AA_HeaderLabel(Label_yIsoHeader);
    Check_LockSibling_YAxis =
        New_Check(page, QStringLiteral("Check_LockSibling_YAxis"),
                  QStringLiteral("Assign to siblings as well"), QRect(cLeft, cSiblingTop, 384, 22));

    connect(Combo_yAxisType, &QComboBox::activated, this, [this] { YAxisType_Change(); });
    // Both buttons share one handler and differ in the polar type only: the full circle sends
    // dpt_Full, the half circle dpt_SemiHi.
    connect(Button_YPolar_Full, &QToolButton::clicked, this, [this] { YPolar_Click(dpt_Full); });
    connect(Button_YPolar_Part, &QToolButton::clicked, this, [this] { YPolar_Click(dpt_SemiHi); });
    connect(Combo_yIsoMode, &QComboBox::activated, this, [this] { YIsoMode_Change(); });
    connect(Check_IsPeriodic, &QCheckBox::clicked, this, [this] { IsPeriodic_Click(); });
    connect(Check_LockSibling_YAxis, &QCheckBox::clicked, this, [this] {
        Sibling_Click(Check_LockSibling_YAxis, tab_yAxis, grt_yAxisRange, LastAssignSiblingsY);
    });
    return page;
}

QWidget *TForm_ContourRange::Setup_ZPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_zAxis"));
    New_Label(page, QStringLiteral("Label_zBodeType"), QStringLiteral("Bode type"),
              QRect(cLeft, cTypeTop + 3, 120, 18));
    Combo_zBodeType = New_Combo(page, QStringLiteral("Combo_zBodeType"),
                                QRect(cEditLeft, cTypeTop, 174, cRowHeight));
    Setup_ComboDrawItem(Combo_zBodeType, DrawItem_BodeCombo);
    New_Label(page, QStringLiteral("Label_zAxisType"), QStringLiteral("Axis type"),
              QRect(cLeft, cLigTop + 3, 120, 18));
    Combo_zAxisType = New_Combo(page, QStringLiteral("Combo_zAxisType"),
                                QRect(cEditLeft, cLigTop, 174, cRowHeight));
    Setup_ComboDrawItem(Combo_zAxisType, DrawItem_AxisTypeCombo);
    Setup_RangeRows(page, QStringLiteral("z"), gal_ZAxis, NEd_zMin, NEd_zMax, Label_zUnit,
                    Check_zShift, Label_zRange);
    // Replaces the lower limit of 0.01 that Setup_RangeRows gave for logarithmic spinning, so that
    // z values can be spun down to 0.001.
    for (TMVNEdit *edit : {NEd_zMin, NEd_zMax})
        edit->Set_AA_SpinLogMin(0.001);
    Group_zMaximizing = New_MaximizingGroup(page, QStringLiteral("z"), 384);
    Setup_MaximizingButtons(Group_zMaximizing, QStringLiteral("z"), QStringLiteral("Button_zFull0"),
                            Button_zFull0, Button_zMin, Button_zMax,
                            &TForm_ContourRange::ZMaximize_Click);
    Button_zFull1 = New_RectButton(Group_zMaximizing, QStringLiteral("Button_zFull1"),
                                   QStringLiteral("&Fixed"), QRect(280, 20, 94, 26));
    Setup_StepRows(page, QStringLiteral("z"), Combo_zRoundingMode, Label_zStep, NEd_ZStep,
                   QStringLiteral("NEd_ZStep"), Combo_zStepLog, QStringLiteral("Combo_zStepLog"),
                   Label_GridError_zAxis, Button_zUndo, gal_ZAxis);

    New_Label(page, QStringLiteral("Label_RenderLevelType"), QStringLiteral("Contour render level"),
              QRect(cLeft, cLowerTop + 3, 170, 18));
    Combo_RenderLevelType = New_Combo(page, QStringLiteral("Combo_RenderLevelType"),
                                      QRect(cLeft + 174, cLowerTop, 210, cRowHeight));
    // The index is used as the ordinal of the render level type in both directions: Load_All sets
    // it from the graph and RenderLevelType_Change turns it back into the type.
    // Update_RenderLevelEdit also compares it with crl_All, so entries must keep the order of the
    // enumeration.
    Combo_RenderLevelType->addItems({QStringLiteral("Show all levels"),
                                     QStringLiteral("Below value"),
                                     QStringLiteral("Below difference to max")});
    NEd_RenderLevel =
        New_Edit(page, QStringLiteral("NEd_RenderLevel"),
                 QRect(cLeft + 174, cLowerTop + 30, cEditWidth, cRowHeight), gal_ZAxis);
    NEd_RenderLevel->Set_AA_SpinLogMin(0.001);
    NEd_RenderLevel->Set_AA_CaptionLabel(New_Label(page, QStringLiteral("Label_RenderLevel"),
                                                   QStringLiteral("Render level value"),
                                                   QRect(cLeft, cLowerTop + 33, 170, 18)));
    Check_LockSibling_ZAxis =
        New_Check(page, QStringLiteral("Check_LockSibling_ZAxis"),
                  QStringLiteral("Assign to siblings as well"), QRect(cLeft, cSiblingTop, 384, 22));

    connect(Combo_zBodeType, &QComboBox::activated, this, [this] { ZBodeType_Change(); });
    connect(Combo_zAxisType, &QComboBox::activated, this, [this] { ZAxisType_Change(); });
    // The number -1 sets this button apart from 0, 1 and 2 of the common three;
    // Get_ButtonMaximizingZ receives it unchanged.
    connect(Button_zFull1, &QPushButton::clicked, this, [this] { ZMaximize_Click(-1); });
    connect(Combo_RenderLevelType, &QComboBox::activated, this,
            [this] { RenderLevelType_Change(); });
    connect(Check_LockSibling_ZAxis, &QCheckBox::clicked, this, [this] {
        Sibling_Click(Check_LockSibling_ZAxis, tab_zAxis, grt_zAxisRange, LastAssignSiblingsZ);
    });
    return page;
}

// ---------------------------------------------------------------------------
// Opening

void TForm_ContourRange::Load_All(TGraphAxisTypes aGraphAxisType)
{
    // Covers the whole load, because writing numbers into the edits would otherwise look like
    // typing. The calls below open further scopes of their own inside this one.
    const TInternalScope internal(*this);
    TKGraph_Contour &G = *FGraph;
    const bool siblings = G.HasNotifyRangeSetForSibling();
    const TGraphRangeRec xRE = G.Get_xRangeEx();
    const TGraphRangeRec yRE = G.Get_yRangeEx();
    const TGraphRangeRec zRE = G.Get_zRangeEx();

    // Without a sibling handler the box is hidden but still gets the remembered state. A hidden
    // box can therefore be ticked, which is why Notify_Siblings asks the graph again before it
    // passes anything on.
    Check_LockSibling_XAxis->setVisible(siblings);
    Check_LockSibling_XAxis->setChecked(LastAssignSiblingsX);
    Check_XShift->setChecked(xRE.IsShifting);
    Fill_AxisTypeCombo(TAxisTypesSet16{}, Combo_XAxisType);
    // The type has to be selected before the three calls below that set up the x controls, since
    // the lig centre and the step controls are chosen by the entry in the list and not by the
    // graph.
    Select_AxisTypeCombo(xRE.AxisType, Combo_XAxisType);
    Combo_xRoundingMode->setCurrentIndex(xRE.Step.RoundingMode);
    Update_LigVisibility();
    Update_AxisStepControls(gal_XAxis);
    Load_AxisEdits(gal_XAxis);
    Combo_XAxisType->setVisible(!G.Get_xLinOnly());
    Label_XAxisType->setVisible(!G.Get_xLinOnly());

    Check_LockSibling_YAxis->setVisible(siblings);
    Check_LockSibling_YAxis->setChecked(LastAssignSiblingsY);
    Check_yShift->setChecked(yRE.IsShifting);
    Check_IsPeriodic->setVisible(G.CanPeriodic());
    Check_IsPeriodic->setChecked(G.Get_IsPeriodic());
    // Only a linear y axis can be periodic. YAxisType_Change repeats this rule when another type
    // is chosen.
    Check_IsPeriodic->setEnabled(yRE.AxisType == dat_lin);
    Fill_AxisTypeCombo(cYAxisTypes, Combo_yAxisType);
    Select_AxisTypeCombo(yRE.AxisType, Combo_yAxisType);
    Combo_yRoundingMode->setCurrentIndex(yRE.Step.RoundingMode);
    // Must run before Load_AxisEdits, because the polar buttons updated there stay hidden when the
    // numeric min edit is hidden in favour of the date edits.
    Update_DateDisplay();
    // Called a second time because the first call, for x, ran before the y list was filled and
    // could not judge the y lig centre.
    Update_LigVisibility();
    Update_AxisStepControls(gal_YAxis);
    Load_AxisEdits(gal_YAxis);
    // Comes after Load_AxisEdits: the polar buttons depend on the units set there and on the
    // iso-grid entry selected here, so only the update inside this call sees both.
    Update_YIsoList();
    Combo_yAxisType->setVisible(!G.Get_yLinOnly());
    Label_yAxisType->setVisible(!G.Get_yLinOnly());

    Check_LockSibling_ZAxis->setVisible(siblings);
    Check_LockSibling_ZAxis->setChecked(LastAssignSiblingsZ);
    Check_zShift->setChecked(zRE.IsShifting);
    Fill_BodeComboSingle(Combo_zBodeType, true);
    Select_BodeComboSingle(G.Get_zBodeType(), Combo_zBodeType, true);
    Fill_AxisTypeCombo(cZAxisTypes, Combo_zAxisType);
    Select_AxisTypeCombo(zRE.AxisType, Combo_zAxisType);
    Combo_zRoundingMode->setCurrentIndex(zRE.Step.RoundingMode);
    Combo_RenderLevelType->setCurrentIndex(G.Get_zContourRenderLevel().RenderLevelType);
    Update_AxisStepControls(gal_ZAxis);
    // Reads both the axis type list and the Bode list, so it has to follow the filling of the two.
    Update_FixedCaption();
    Update_RenderLevelEdit();
    Load_AxisEdits(gal_ZAxis);

    Update_RangeInfos();
    Label_Err->clear();

    // Opens the page of the axis the dialog was called for and puts the focus into its min edit.
    // Any other value opens the x page and leaves the focus alone.
    switch (aGraphAxisType) {
    case gar_xAxis:
        PageControl->setCurrentIndex(tab_xAxis);
        NEd_XMin->Edit()->setFocus();
        break;
    case gar_yAxis:
        PageControl->setCurrentIndex(tab_yAxis);
        NEd_yMin->Edit()->setFocus();
        break;
    case gar_zAxis:
        PageControl->setCurrentIndex(tab_zAxis);
        NEd_zMin->Edit()->setFocus();
        break;
    default:
        PageControl->setCurrentIndex(tab_xAxis);
        break;
    }
}

// ---------------------------------------------------------------------------
// Loading the edits

void TForm_ContourRange::Load_AxisEdits(TGraphAxisLocTypes aAxis)
{
    const TInternalScope internal(*this);
    // Loading x keeps the error line: a refused y or z range stays reported.
    if (aAxis != gal_XAxis)
        Label_Err->clear();
    // Copies the state of one axis from the graph into its controls: units, limits, lig centre or
    // render level, spin behaviour and step, and for y also the dates, the iso parameter and the
    // polar buttons. This is the full load, used on opening and after a button or list changed the
    // axis; Reload_AxisEdits is the smaller one after typing.
    const TAxisControls c = Controls(aAxis);
    const TGraphRangeRec RE = RangeExOf(*FGraph, aAxis);
    // The fourth edit is the lig centre on x and y and the render level on z. The units are set
    // before anything else, as the polar buttons updated at the end for y ask the min edit for its
    // unit.
    Set_EditsUnits(RE.DeciUnits.U,
                   {c.Min, c.Max, c.Step.StepEdit, c.LigShift ? c.LigShift : c.Third});
    Setup_RangeEdits(RE, c.Min, c.Max);
    if (c.LigShift)
        c.LigShift->SetNumber(RE.LigShift);
    else
        Setup_RenderLevelEdit(RE, FGraph->Get_zContourRenderLevel(), NEd_RenderLevel);
    Setup_RangeEditsSpin(RE, c.Min, c.Max, c.Third);
    Setup_StepEdit(RE, c.Step.StepEdit, c.Step.StepLog);
    // The iso edit exists on the y page only. Its caption depends on the types of both axes, which
    // is why the y range record also carries the x axis type.
    if (aAxis == gal_YAxis) {
        Show_YDates(RE);
        Setup_IsoEditSpin(RE, NEd_yIso);
        Setup_IsoEdit(RE, NEd_yIso);
        Set_IsoCaption(gar_yAxis, RE.xAxisType, RE.AxisType, Label_yIso);
        Update_YPolarButtons();
    }
}

void TForm_ContourRange::Update_RangeInfos()
{
    if (!FGraph)
        return;
    const TGraphRangeRec xRE = FGraph->Get_xRangeEx();
    const TGraphRangeRec yRE = FGraph->Get_yRangeEx();
    const TGraphRangeRec zRE = FGraph->Get_zRangeEx();
    // One string is filled again by every call, so its text must go into a label before the next
    // call overwrites it.
    QString text;
    Get_RangeInfoTextX(xRE, true, text);
    Label_xRange->setText(text);
    Get_RangeInfoTextX(xRE, false, text);
    // The x range is repeated beside the iso parameter on the y page, in the form the second
    // argument false selects, because the iso-grid ties y to x.
    Label_yIsoHeader->setText(QStringLiteral("x-") + text);
    Label_GridError_xAxis->setText(Get_GridErrorText(xRE.GridError));
    Label_GridError_yAxis->setText(Get_GridErrorText(yRE.GridError));
    Label_GridError_zAxis->setText(Get_GridErrorText(zRE.GridError));
    Get_RangeInfoText(yRE, text);
    Label_yRange->setText(text);
    Get_RangeInfoText(zRE, text);
    Label_zRange->setText(text);
}

void TForm_ContourRange::Update_DateDisplay()
{
    // Asks the list and not the graph, so the axis type must be selected before this is called.
    // Date and numeric edits share the same place, and exactly one of the two sets is shown.
    const bool date = Get_AxisTypeComboSel(Combo_yAxisType) == dat_Date;
    NEd_yMin->setVisible(!date);
    NEd_yMax->setVisible(!date);
    for (QWidget *edit : std::initializer_list<QWidget *>{DateEdit_yMin, DateEdit_yMax,
                                                          TimeEdit_yMin, TimeEdit_yMax})
        edit->setVisible(date);
    // "Min" and "Max" name the date edits as well.
    NEd_yMin->AA_CaptionLabel()->setVisible(true);
    NEd_yMax->AA_CaptionLabel()->setVisible(true);
    QRect shift = Check_yShift->geometry();
    QRect range = Label_yRange->geometry();
    if (date) {
        // On a date axis the time edit begins at 250, in the band of the shift box, so the box
        // shrinks from 262 to 250 - 132 - 2 = 116 pixels. The range info below the max edit gives
        // way in the same manner. For other types both get the full width back.
        shift.setWidth(TimeEdit_yMin->geometry().left() - shift.left() - 2);
        range.setWidth(TimeEdit_yMax->geometry().left() - range.left() - 2);
    } else {
        shift.setWidth(NEd_yMin->width());
        range.setWidth(NEd_yMax->width());
    }
    Check_yShift->setGeometry(shift);
    Label_yRange->setGeometry(range);
}

void TForm_ContourRange::Update_LigVisibility()
{
    // The lig centre belongs to the type dat_lig alone. As the lists decide, a change of type must
    // have reached them first.
    NEd_xLigShift->setVisible(Get_AxisTypeComboSel(Combo_XAxisType) == dat_lig);
    NEd_yLigShift->setVisible(Get_AxisTypeComboSel(Combo_yAxisType) == dat_lig);
}

void TForm_ContourRange::Update_AxisStepControls(TGraphAxisLocTypes aAxis)
{
    const TAxisControls c = Controls(aAxis);
    Update_StepControls(Get_AxisTypeComboSel(c.AxisType), c.Step);
}

void TForm_ContourRange::Update_YIsoList()
{
    const TInternalScope internal(*this);
    // The entries depend on the axis type, so the list is filled anew and the mode then taken from
    // the graph, not from the entry shown before.
    Fill_IsoModeCombo(Get_AxisTypeComboSel(Combo_yAxisType), Combo_yIsoMode);
    const TIsoGridRec iso = FGraph->Get_yIsoGrid();
    Combo_yIsoMode->setCurrentIndex(iso.Mode);
    // Remembers the mode that is in force, so that YIsoMode_Change can go back to it when the user
    // cancels.
    FPrevIsoIndex = iso.Mode;
    const bool off = iso.Mode == ism_off;
    // While an iso-grid is on, the shift box is locked, since Apply_YEdits then reads typed limits
    // in shift mode whatever the box says. The iso parameter and its header appear only in that
    // state.
    Check_yShift->setEnabled(off);
    NEd_yIso->setEnabled(!off);
    NEd_yIso->setVisible(!off);
    Label_yIsoHeader->setVisible(!off);
    Update_YPolarButtons();
    Update_YFullButton();
}

void TForm_ContourRange::Update_YPolarButtons()
{
    // An index of -1, a list without a selection, counts as off here too. The test is isHidden and
    // not isVisible, because Load_All gets here before the dialog is on the screen, when isVisible
    // is false for the whole page.
    const bool polar = Combo_yIsoMode->currentIndex() <= ism_off && !NEd_yMin->isHidden() &&
                       NEd_yMin->AA_Units() == ut_Degree;
    Button_YPolar_Full->setVisible(polar);
    Button_YPolar_Part->setVisible(polar);
}

void TForm_ContourRange::Update_YFullButton()
{
    // With an iso-grid the y range is derived from x, so a full y range cannot be chosen on its
    // own.
    Button_yFull->setEnabled(Combo_yIsoMode->currentIndex() <= ism_off);
}

void TForm_ContourRange::Update_FixedCaption()
{
    Update_FullFixedButtons(Get_AxisTypeComboSel(Combo_zAxisType),
                            Get_BodeComboSel(Combo_zBodeType), Button_zFull0, Button_zFull1, true);
}

void TForm_ContourRange::Update_RenderLevelEdit()
{
    NEd_RenderLevel->setVisible(Combo_RenderLevelType->currentIndex() != crl_All);
    // The label follows what the edit was told, not what is on the screen: isVisibleTo the parent
    // is right even before the dialog is shown or while another tab is in front, where isVisible
    // would be false and would hide the caption.
    NEd_RenderLevel->AA_CaptionLabel()->setVisible(
        NEd_RenderLevel->isVisibleTo(NEd_RenderLevel->parentWidget()));
}

void TForm_ContourRange::Refresh_YIsoEdits()
{
    // Needed after a change of x. With an iso-grid on, the y limits move along with x and the y
    // edits would show old numbers; with the grid off y is independent and is not reloaded.
    Update_YFullButton();
    if (FGraph && FGraph->Get_yIsoGrid().Mode != ism_off)
        Load_AxisEdits(gal_YAxis);
}

// ---------------------------------------------------------------------------
// Typed values

void TForm_ContourRange::DateTime_Change(QWidget *aEdit)
{
    // Dates and times count as typed, for the y axis.
    if (FIsInternal || !IsActiveControl(aEdit))
        return;
    // Records who changed and for which axis, as Apply_YEdits later picks its branch by the
    // sender. Restarting the timer joins quick changes, such as several digits typed in a row,
    // into one update of the graph. Marking the change as not spun lets Reload_AxisEdits renew the
    // spin settings.
    FOnChangeType = gal_YAxis;
    FChangeSender = aEdit;
    FChangeBySpin = false;
    Restart_EditTimer();
}

void TForm_ContourRange::Watch_Focus(QWidget *aEdit)
{
    // Both the date or time edit and the line edit inside it are watched, as the focus event may
    // come to either. The filter therefore also compares the sender with the parent of the watched
    // object.
    aEdit->installEventFilter(this);
    if (auto *line = aEdit->findChild<QLineEdit *>())
        line->installEventFilter(this);
}

bool TForm_ContourRange::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Leaving a date or time edit with its change pending applies it at once.
    if (aEvent->type() == QEvent::FocusOut && Timer_Edit->isActive() && FChangeSender &&
        (FChangeSender == aWatched || FChangeSender == aWatched->parent()))
        Timer_Edit_Timer();
    // The event is not swallowed; the base class decides on it, so the edit still handles its loss
    // of focus.
    return TForm_RangeBase::eventFilter(aWatched, aEvent);
}

TRangeApplyRec TForm_ContourRange::Apply_Edits(TGraphAxisLocTypes aAxis)
{
    if (!FGraph)
        return {};
    // Sends a typed change to the method of its axis, where FChangeSender tells which edit it came
    // from. An empty result means that nothing was applied, be it for want of a graph or because
    // the text could not be read.
    switch (aAxis) {
    case gal_XAxis:
        return Apply_XEdits();
    case gal_YAxis:
        return Apply_YEdits();
    default:
        return Apply_ZEdits();
    }
}

TMinMaxRec TForm_ContourRange::Get_AxisRange(TGraphAxisLocTypes aAxis)
{
    if (!FGraph)
        return {};
    // Gives the range the graph really holds, which may be compared with the range an Apply method
    // reports as offered.
    return RangeExOf(*FGraph, aAxis).R;
}

void TForm_ContourRange::Reload_AxisEdits(TGraphAxisLocTypes aAxis)
{
    if (!FGraph)
        return;
    // Refreshes the controls after a typed change. Units are left alone, since typing a value does
    // not change them, and so is the error line, which Load_AxisEdits would clear for y and z.
    const TInternalScope internal(*this);
    const TAxisControls c = Controls(aAxis);
    const TGraphRangeRec RE = RangeExOf(*FGraph, aAxis);
    Setup_RangeEdits(RE, c.Min, c.Max);
    if (c.LigShift)
        c.LigShift->SetNumber(RE.LigShift);
    else
        Setup_RenderLevelEdit(RE, FGraph->Get_zContourRenderLevel(), NEd_RenderLevel);
    Setup_StepEdit(RE, c.Step.StepEdit, c.Step.StepLog);
    // While the user is spinning a value, the spin settings stay as they are, so that the
    // increment does not change between two clicks.
    if (!FChangeBySpin)
        Setup_RangeEditsSpin(RE, c.Min, c.Max, c.Third);
    if (aAxis == gal_YAxis) {
        Show_YDates(RE);
        Setup_IsoEdit(RE, NEd_yIso);
    }
}

void TForm_ContourRange::Show_YDates(const TGraphRangeRec &aRange)
{
    if (aRange.AxisType != dat_Date)
        return;
    // The four editors are set one after the other and would each signal a change, at a moment
    // when some of them still show the old range. Naming them in the scope covers their signals
    // too.
    const TInternalScope internal(*this,
                                  {DateEdit_yMin, DateEdit_yMax, TimeEdit_yMin, TimeEdit_yMax});
    // A date limit is a single number in the graph. It is split here into a date and a time of
    // day, each shown in its own edit.
    const QDateTime from = DateTime_ToQt(aRange.R.min);
    const QDateTime to = DateTime_ToQt(aRange.R.max);
    DateEdit_yMin->setDate(from.date());
    DateEdit_yMax->setDate(to.date());
    TimeEdit_yMin->setTime(from.time());
    TimeEdit_yMax->setTime(to.time());
}

TRangeApplyRec TForm_ContourRange::Apply_XEdits()
{
    TRangeApplyRec result;
    TGraphRangeRec RE = FGraph->Get_xRangeEx();
    QObject *sender = FChangeSender;
    if (sender == NEd_XMin || sender == NEd_XMax) {
        // Starts from both limits of the graph, as a typed change concerns one edit and
        // Read_RangeEdits works on the pair. If the text is refused, the graph is not touched and
        // the empty result goes back.
        TMinMaxRec R = RE.R;
        if (!Read_RangeEdits(RE.AxisType, RE.IsShifting, false, R, NEd_XMax, NEd_XMin, sender))
            return result;
        // The graph is set first, then redrawn and the host told, then the siblings, and finally
        // the y edits, which follow x while an iso-grid is on. The result carries the range as it
        // was typed.
        FGraph->Set_xRange(R);
        result = {true, true, R};
        Signal_RangeSet(grt_xAxisRange);
        Notify_Siblings(grt_xAxisRange);
        Refresh_YIsoEdits();
    } else if (sender == NEd_xLigShift || sender == NEd_XStep) {
        // Apply_Step and Apply_LigShift redraw and notify by themselves, so only the result has to
        // be marked. The range in it stays empty, since no limit was typed.
        if (!(sender == NEd_XStep ? Apply_Step(gal_XAxis) : Apply_LigShift(gal_XAxis)))
            return result;
        result.Applied = true;
    }
    Update_RangeInfos();
    return result;
}

TRangeApplyRec TForm_ContourRange::Apply_YEdits()
{
    TRangeApplyRec result;
    TGraphRangeRec RE = FGraph->Get_yRangeEx();
    QObject *sender = FChangeSender;
    // An iso-grid has the same effect as the shift box: the limits are read in shift mode. The box
    // itself is disabled then and need not be ticked.
    const bool shift = RE.IsShifting || RE.IsoGrid.Mode != ism_off;
    // The common end of the numeric and the date path: set the range, report it, redraw, tell host
    // and siblings. The result is captured by reference and filled here.
    const auto offer = [this, &result](const TMinMaxRec &aRange) {
        FGraph->Set_yRange(aRange);
        result = {true, true, aRange};
        Signal_RangeSet(grt_yAxisRange);
        Notify_Siblings(grt_yAxisRange);
    };
    if (sender == NEd_yMin || sender == NEd_yMax) {
        TMinMaxRec R = RE.R;
        if (!Read_RangeEdits(RE.AxisType, shift, false, R, NEd_yMax, NEd_yMin, sender))
            return result;
        offer(R);
    } else if (sender == DateEdit_yMin || sender == DateEdit_yMax || sender == TimeEdit_yMin ||
               sender == TimeEdit_yMax) {
        TMinMaxRec R = RE.R;
        // The sender decides whether the date or the time part is read. The other part comes from
        // the current range in R, so changing the time does not lose the day.
        const bool read =
            (sender == DateEdit_yMin || sender == DateEdit_yMax)
                ? Read_DateRange(shift, sender, DateEdit_yMin, R, Label_Err, DateEdit_yMax)
                : Read_TimeRange(shift, sender, TimeEdit_yMin, R, Label_Err, TimeEdit_yMax);
        if (!read) {
            // The edits go back to the range the graph keeps.
            Show_YDates(RE);
            return result;
        }
        offer(R);
    } else if (sender == NEd_yIso) {
        // A change still waiting from before the iso-grid was switched off has nothing left to act
        // on.
        if (RE.IsoGrid.Mode == ism_off)
            return result;
        // The typed parameter goes into a copy of the current iso record, so the mode in it is
        // kept.
        TIsoGridRec iso = RE.IsoGrid;
        if (!Read_IsoEdit(RE, NEd_yIso, false, iso))
            return result;
        FGraph->Set_yIsoGrid(iso);
        result.Applied = true;
        Signal_RangeSet(grt_yAxisRange);
        Notify_Siblings(grt_yAxisRange);
    } else if (sender == NEd_yLigShift || sender == NEd_yStep) {
        if (!(sender == NEd_yStep ? Apply_Step(gal_YAxis) : Apply_LigShift(gal_YAxis)))
            return result;
        result.Applied = true;
    }
    Update_RangeInfos();
    return result;
}

TRangeApplyRec TForm_ContourRange::Apply_ZEdits()
{
    TRangeApplyRec result;
    const TGraphRangeRec RE = FGraph->Get_zRangeEx();
    QObject *sender = FChangeSender;
    if (sender == NEd_zMin || sender == NEd_zMax) {
        TMinMaxRec R = RE.R;
        if (!Read_RangeEdits(RE.AxisType, RE.IsShifting, false, R, NEd_zMax, NEd_zMin, sender))
            return result;
        FGraph->Set_zRange(R);
        result = {true, true, R};
        // A level below a value keeps its distance to the maximum.
        TContourRenderLevelRec level = FGraph->Get_zContourRenderLevel();
        // RE still holds the old maximum, and the new one is read back from the graph rather than
        // taken from the typed value. If the maximum goes from 40 to 46, the level is offered a
        // shift of 46 - 40 = 6.
        if (Shift_RenderLevel(level, NEd_RenderLevel, FGraph->Get_zRangeEx().R.max - RE.R.max))
            FGraph->Set_zContourRenderLevel(level);
        Signal_RangeSet(grt_zAxisRange);
        Notify_Siblings(grt_zAxisRange);
    } else if (sender == NEd_ZStep) {
        if (!Apply_Step(gal_ZAxis))
            return result;
        result.Applied = true;
    } else if (sender == NEd_RenderLevel) {
        double value = 0;
        if (!NEd_RenderLevel->GetNumber(value, false))
            return result;
        TContourRenderLevelRec level = FGraph->Get_zContourRenderLevel();
        // A level below a value is stored as typed. A level given as difference to the maximum is
        // a distance, so its sign is dropped: -20 is stored as 20. With all levels shown neither
        // case applies and the stored value is kept.
        if (level.RenderLevelType == crl_BelowValue)
            level.Value = value;
        else if (level.RenderLevelType == crl_BelowRelValue)
            level.Value = std::fabs(value);
        FGraph->Set_zContourRenderLevel(level);
        result.Applied = true;
        Signal_RangeSet(grt_zAxisRange);
        Notify_Siblings(grt_zAxisRange);
    }
    Update_RangeInfos();
    return result;
}

bool TForm_ContourRange::Apply_Step(TGraphAxisLocTypes aAxis)
{
    const TAxisControls c = Controls(aAxis);
    TGraphStepRec S;
    if (!Read_StepEdit(RangeExOf(*FGraph, aAxis), c.Step.StepEdit, S))
        return false;
    Set_StepOf(*FGraph, aAxis, S);
    // The range is read again because the spin increments of min and max are set up from a record
    // that now contains the new step.
    Setup_RangeEditsSpin(RangeExOf(*FGraph, aAxis), c.Min, c.Max, c.Third);
    Signal_AxisChange(aAxis);
    return true;
}

bool TForm_ContourRange::Apply_LigShift(TGraphAxisLocTypes aAxis)
{
    double lig = 0;
    // To be called for x and y only: z has no lig centre, and its LigShift pointer is null.
    if (!Controls(aAxis).LigShift->GetNumber(lig, false))
        return false;
    if (aAxis == gal_XAxis)
        FGraph->Set_xLigShift(lig);
    else
        FGraph->Set_yLigShift(lig);
    Signal_AxisChange(aAxis);
    return true;
}

// ---------------------------------------------------------------------------
// Notifications

void TForm_ContourRange::Signal_RangeSet(TGraphRangeTypes aRangeType)
{
    if (!FGraph)
        return;
    // The graph is redrawn before the host is told, so that a listener finds it up to date. With
    // grt_None the redraw happens and the host hears nothing.
    FGraph->UpdateGraph(TGraphAxisSet{});
    if (aRangeType != grt_None)
        FGraph->NotifyRangeSet(aRangeType);
}

void TForm_ContourRange::Notify_Siblings(TGraphRangeTypes aRangeType)
{
    if (!FGraph)
        return;
    // The box of the same axis decides, so ticking x does not pass on y or z. Only the three range
    // values match; a call with another value, such as grt_zAxisAuto or grt_None, reaches no
    // sibling.
    const bool pass = (aRangeType == grt_xAxisRange && Check_LockSibling_XAxis->isChecked()) ||
                      (aRangeType == grt_yAxisRange && Check_LockSibling_YAxis->isChecked()) ||
                      (aRangeType == grt_zAxisRange && Check_LockSibling_ZAxis->isChecked());
    if (pass && FGraph->HasNotifyRangeSetForSibling())
        FGraph->NotifyRangeSetForSibling(aRangeType);
}

void TForm_ContourRange::Signal_AxisChange(TGraphAxisLocTypes aAxis)
{
    // Redraw and host first, siblings second: a sibling takes over a range that this graph has
    // already settled on.
    Signal_RangeSet(RangeTypeOf(aAxis));
    Notify_Siblings(RangeTypeOf(aAxis));
}

// ---------------------------------------------------------------------------
// Handlers of every axis

void TForm_ContourRange::Undo_Click(TGraphAxisLocTypes aAxis)
{
    if (!FGraph)
        return;
    // The graph itself keeps the earlier range and restores it; the form only shows the outcome.
    ResetRangeOf(*FGraph, aAxis);
    Show_AxisChange(aAxis);
}

void TForm_ContourRange::Show_AxisChange(TGraphAxisLocTypes aAxis)
{
    // The common end of handlers that changed an axis without typing: load its edits, notify, let
    // y follow x, and refresh the infos last, when both axes have their final ranges.
    Load_AxisEdits(aAxis);
    Signal_AxisChange(aAxis);
    // The iso-grid takes its y range from x.
    if (aAxis == gal_XAxis)
        Refresh_YIsoEdits();
    Update_RangeInfos();
}

void TForm_ContourRange::Rounding_Change(TGraphAxisLocTypes aAxis)
{
    if (FIsInternal || !FGraph)
        return;
    const TAxisControls c = Controls(aAxis);
    // The current step record goes in and comes back with the rounding from the list, so its other
    // parts are not lost.
    Set_StepOf(*FGraph, aAxis, Read_Rounding(StepOf(*FGraph, aAxis), c.Step.Rounding));
    Signal_RangeSet(RangeTypeOf(aAxis));
    Update_AxisStepControls(aAxis);
    {
        // The step can look different under another rounding mode, so it is written again after
        // the graph was updated. The scope keeps this from being taken for a typed step, which
        // would be applied a moment later.
        const TInternalScope internal(*this);
        Setup_StepEdit(RangeExOf(*FGraph, aAxis), c.Step.StepEdit, c.Step.StepLog);
    }
    Notify_Siblings(RangeTypeOf(aAxis));
    Update_RangeInfos();
}

void TForm_ContourRange::StepLog_Click(TGraphAxisLocTypes aAxis)
{
    if (FIsInternal || !FGraph)
        return;
    // A step chosen from the list needs no timer, as it is complete at once. The list lies over
    // the step edit and feeds the same step record.
    Set_StepOf(*FGraph, aAxis,
               Read_StepLog(RangeExOf(*FGraph, aAxis), Controls(aAxis).Step.StepLog));
    Signal_AxisChange(aAxis);
    Update_RangeInfos();
}

// ---------------------------------------------------------------------------
// x handlers

void TForm_ContourRange::XMaximize_Click(int32_t aButton)
{
    if (!FGraph)
        return;
    // The button number is combined with the shifting flag, asked from the graph at the time of
    // the click.
    FGraph->AutoRange_xAxis(Get_ButtonMaximizing(FGraph->Get_RangeShifting(gar_xAxis), aButton));
    Show_AxisChange(gal_XAxis);
}

void TForm_ContourRange::XAxisType_Change()
{
    if (FIsInternal || !FGraph)
        return;
    // The graph takes the type first. The edits are loaded only after the redraw and so show the
    // limits the graph holds for the new type, and y is refreshed after them because an iso-grid
    // depends on the x axis.
    FGraph->Set_xAxisType(Get_AxisTypeComboSel(Combo_XAxisType));
    Update_LigVisibility();
    Update_AxisStepControls(gal_XAxis);
    Signal_RangeSet(grt_xAxisRange);
    Load_AxisEdits(gal_XAxis);
    Refresh_YIsoEdits();
    Notify_Siblings(grt_xAxisRange);
    Update_RangeInfos();
}

// ---------------------------------------------------------------------------
// y handlers

void TForm_ContourRange::YMaximize_Click(int32_t aButton)
{
    if (!FGraph)
        return;
    const TGraphRangeRec RE = FGraph->Get_yRangeEx();
    // The y axis uses the same choice of mode as z and in addition says whether an iso-grid is on,
    // which x and z do not need.
    FGraph->AutoRange_yAxis(Get_ButtonMaximizingZ(
        RE.AxisType, RE.BodeType, RE.IsoGrid.Mode != ism_off, aButton, RE.IsShifting));
    Signal_RangeSet(grt_yAxisRange);
    Load_AxisEdits(gal_YAxis);
    Notify_Siblings(grt_yAxisRange);
    Update_RangeInfos();
}

void TForm_ContourRange::YAxisType_Change()
{
    if (FIsInternal || !FGraph)
        return;
    const TAxisTypes type = Get_AxisTypeComboSel(Combo_yAxisType);
    FGraph->Set_yAxisType(type);
    // These four follow the new list entry in the order used on opening: date or numeric edits
    // first, then lig centre and step controls, and last the iso list, whose entries depend on the
    // type.
    Update_DateDisplay();
    Update_LigVisibility();
    Update_AxisStepControls(gal_YAxis);
    Update_YIsoList();
    // The graph may have dropped the periodic setting with the new type, so the box is read back
    // from it. isHidden tells whether the graph offers the setting at all, regardless of the tab
    // in front.
    if (!Check_IsPeriodic->isHidden()) {
        const QSignalBlocker blocker(Check_IsPeriodic);
        Check_IsPeriodic->setChecked(FGraph->Get_IsPeriodic());
        Check_IsPeriodic->setEnabled(type == dat_lin);
    }
    // The graph follows; the host hears of it with the range.
    Signal_RangeSet(grt_None);
    Load_AxisEdits(gal_YAxis);
    Notify_Siblings(grt_yAxisRange);
    Update_RangeInfos();
}

void TForm_ContourRange::YIsoMode_Change()
{
    if (FIsInternal || !FGraph)
        return;
    const int32_t index = Combo_yIsoMode->currentIndex();
    TIsoGridRec iso = FGraph->Get_yIsoGrid();
    // The question comes only when the grid is being switched on and the graph is sized by aspect
    // ratio. Going from one iso mode to another, or switching off, asks nothing.
    if (iso.Mode == ism_off && index != ism_off &&
        FGraph->StyleLayout().FGrid.SizingType == gsz_AspectRatio) {
        switch (AskYesNoCancel(QStringLiteral(
            "An isometric grid works best together with \"Sizing=To Window\" as can be set in "
            "the Layout-Dialog. \r\nDo you want to switch to Window-Sizing?"))) {
        case mrYes:
            FGraph->Set_SizingType_Window();
            break;
        case mrNo:
            break;
        default: {
            const TInternalScope internal(*this);
            // On cancel the graph has not been changed yet, so setting the list back to the
            // remembered entry is all that is needed. No leaves the sizing as it is and still
            // switches the grid on.
            Combo_yIsoMode->setCurrentIndex(FPrevIsoIndex);
            return;
        }
        }
    }
    // An index without a matching mode, such as -1 for an empty selection, becomes off.
    iso.Mode = Enum_FromOrdinal<TGraphIsoModeTypes>(index, ism_off);
    FGraph->Set_yIsoGrid(iso);
    Signal_RangeSet(grt_yAxisRange);
    // Takes the new mode back from the graph, which also renews FPrevIsoIndex for the next cancel,
    // before the edits are loaded for it.
    Update_YIsoList();
    Load_AxisEdits(gal_YAxis);
    Update_RangeInfos();
}

void TForm_ContourRange::YPolar_Click(TGraphPolarTypes aPolarType)
{
    if (!FGraph)
        return;
    // The polar type determines the y range in the graph, so the y edits are loaded again as after
    // any other range button.
    FGraph->Set_PolarType(aPolarType);
    Show_AxisChange(gal_YAxis);
}

void TForm_ContourRange::IsPeriodic_Click()
{
    if (FIsInternal || !FGraph)
        return;
    FGraph->Set_IsPeriodic(Check_IsPeriodic->isChecked());
    // The graph can refuse the setting, which shows only when it is read back. The box is then
    // cleared again and no one is notified, since nothing has changed.
    if (Check_IsPeriodic->isChecked() && !FGraph->Get_IsPeriodic()) {
        ShowErrorMsg(QStringLiteral("Periodic only possible for linear axis-type"));
        const TInternalScope internal(*this);
        Check_IsPeriodic->setChecked(false);
        return;
    }
    Show_AxisChange(gal_YAxis);
}

// ---------------------------------------------------------------------------
// z handlers

void TForm_ContourRange::ZMaximize_Click(int32_t aButton)
{
    if (!FGraph)
        return;
    const TGraphRangeRec RE = FGraph->Get_zRangeEx();
    FGraph->AutoRange_zAxis(
        Get_ButtonMaximizingZ(RE.AxisType, RE.BodeType, false, aButton, RE.IsShifting));
    // The host is told that the range was set automatically, while the siblings get
    // grt_zAxisRange, the only z value Notify_Siblings passes on.
    Signal_RangeSet(grt_zAxisAuto);
    Load_AxisEdits(gal_ZAxis);
    Notify_Siblings(grt_zAxisRange);
    Update_RangeInfos();
}

void TForm_ContourRange::ZBodeType_Change()
{
    if (FIsInternal || !FGraph)
        return;
    {
        // The lists, the shift box and the step controls are set within this block. It ends before
        // the notifications, and Load_AxisEdits opens a scope of its own.
        const TInternalScope internal(*this);
        const TBodeTypes bode = Get_BodeComboSel(Combo_zBodeType);
        FGraph->Set_zBodeType(bode);
        // For an amplitude type the axis type is converted before the list is filled, so the entry
        // selected below is the one the graph really uses.
        if (BodeType_IsAmpl(bode))
            FGraph->Set_zAxisType(AxisType_ToPosLog(FGraph->Get_zAxisType()));
        Fill_AxisTypeCombo(cZAxisTypes, Combo_zAxisType);
        Select_AxisTypeCombo(FGraph->Get_zAxisType(), Combo_zAxisType);
        const TGraphRangeRec RE = FGraph->Get_zRangeEx();
        // Rounding and shifting are read again from the range record, as they may differ for the
        // new Bode type.
        Combo_zRoundingMode->setCurrentIndex(RE.Step.RoundingMode);
        Check_zShift->setChecked(RE.IsShifting);
        // Each Bode type keeps its own render level: list and edit show the
        // new type's, so that the next typed level goes into its record.
        Combo_RenderLevelType->setCurrentIndex(FGraph->Get_zContourRenderLevel().RenderLevelType);
        Update_RenderLevelEdit();
        // The step controls and the full and fixed buttons read the lists, so they come after the
        // new selections.
        Update_AxisStepControls(gal_ZAxis);
        Update_FixedCaption();
    }
    Signal_RangeSet(grt_zAxisRange);
    Load_AxisEdits(gal_ZAxis);
    Notify_Siblings(grt_zAxisRange);
    Update_RangeInfos();
}

void TForm_ContourRange::ZAxisType_Change()
{
    if (FIsInternal || !FGraph)
        return;
    FGraph->Set_zAxisType(Get_AxisTypeComboSel(Combo_zAxisType));
    Update_AxisStepControls(gal_ZAxis);
    // Which full or fixed button applies depends on the axis type as well as on the Bode type, so
    // it is settled again here.
    Update_FixedCaption();
    Signal_RangeSet(grt_zAxisRange);
    Load_AxisEdits(gal_ZAxis);
    Notify_Siblings(grt_zAxisRange);
    Update_RangeInfos();
}

void TForm_ContourRange::RenderLevelType_Change()
{
    if (FIsInternal || !FGraph)
        return;
    // The record is read, changed in one field and written back, so switching the type does not
    // discard the stored level value.
    TContourRenderLevelRec level = FGraph->Get_zContourRenderLevel();
    level.RenderLevelType =
        Enum_FromOrdinal<TContourRenderLevelTypes>(Combo_RenderLevelType->currentIndex(), crl_All);
    FGraph->Set_zContourRenderLevel(level);
    Signal_RangeSet(grt_zAxisRange);
    Update_RenderLevelEdit();
}

// ---------------------------------------------------------------------------
// Siblings, layout

void TForm_ContourRange::Sibling_Click(QCheckBox *aBox, TTabs aTab, TGraphRangeTypes aRangeType,
                                       bool &aLast)
{
    // A click counts only while the page of the box is in front.
    if (FIsInternal || PageControl->currentIndex() != aTab)
        return;
    // Ticking the box passes the current range to the siblings at once, without waiting for the
    // next change. Clearing it passes nothing, because Notify_Siblings reads the new state of the
    // box.
    Notify_Siblings(aRangeType);
    aLast = aBox->isChecked();
}

// ---------------------------------------------------------------------------
// The contour graph's command

void Execute_ContourRangeDialog(TKGraph_Contour &aGraph, TGraphAxisTypes aGraphAxisType)
{
    // The form is made by the registered factory and not named here; if none comes back, the
    // command does nothing.
    std::unique_ptr<QDialog> form = Create_ContourRangeDialog(aGraph, aGraphAxisType);
    if (!form)
        return;
    PlaceFormBesideControl(&aGraph, form.get(), 3);
    // Owned by the graph as well: a graph that goes away takes the dialog with it.
    const QPointer<QDialog> guard(form.get());
    form->exec();
    // The guard turns null if the dialog was destroyed during exec. The unique_ptr would then
    // delete it a second time, so it has to let go of the pointer; otherwise it deletes the dialog
    // as usual.
    if (!guard)
        (void)form.release();
}

TContourRangeDialogFactory Install_ContourRangeDialog()
{
    // The present hooks are fetched, one is replaced and the set is written back, so commands
    // installed by other dialogs are kept.
    TContourGraphDialogHooks hooks = ContourGraphDialogHooks();
    hooks.Range = Execute_ContourRangeDialog;
    Set_ContourGraphDialogHooks(hooks);
    // Both registrations are needed: the hook makes the graph's command call
    // Execute_ContourRangeDialog, and that function gets its form from this factory.
    return Register_ContourRangeDialog([](TKGraph_Contour &aGraph, TGraphAxisTypes aAxis) {
        return std::unique_ptr<QDialog>(new TForm_ContourRange(&aGraph, aAxis));
    });
}
