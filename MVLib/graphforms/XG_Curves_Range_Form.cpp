/*
 * Lets the user change the axis ranges, steps, types and iso-grids of a curve graph, with changes
 * taking effect while the dialog is open. Load_Form fills the controls from the graph; handlers
 * and Apply_Edits write a change back, call Signal_RangeSet to update the graph and notify, and
 * reload dependent controls. FIsInternal and TInternalScope keep such reloads from being taken for
 * user input. Step, iso and button states are derived from the axis-type and Bode lists, so these
 * lists must be filled and selected first.
 */
#include "MVLib/graphforms/XG_Curves_Range_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphforms/XG_Curves_Layout_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Index of the page last shown, kept across dialogs and used when a dialog is opened without a
// particular axis. The page control's currentChanged signal overwrites it, even when the program
// changes the page.
int32_t LastCurvesRangePage = TForm_CurvesRange::pg_xAxis;

const QString cIsoSizingQuestion =
    QStringLiteral("An isometric grid works best together with \"Sizing=To Window\" as can be set "
                   "in the Layout-Dialog. \r\nDo you want to switch to Window-Sizing?");

namespace {

// Axis types offered for Bode types that count as amplitudes; Fill_ZAxisTypes chooses between this
// set and the next one.
const TAxisTypesSet16 cAmplAxisTypes = {dat_lin, dat_log, dat_lig, dat_rat,
                                        dat_Po4, dat_Ro4, dat_lib};
// The amplitude set plus dat_lon and dat_rne, offered when the Bode type is not an amplitude.
const TAxisTypesSet16 cSignedAxisTypes = {dat_lin, dat_log, dat_lig, dat_rat, dat_Po4,
                                          dat_Ro4, dat_lib, dat_lon, dat_rne};

QLabel *New_Label(QWidget *aParent, const QString &aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    return label;
}

QCheckBox *New_Check(QWidget *aParent, const QString &aName, const QString &aText)
{
    auto *box = new QCheckBox(aText, aParent);
    box->setObjectName(aName);
    return box;
}

QComboBox *New_List(QWidget *aParent, const QString &aName, const QStringList &aItems = {})
{
    auto *list = new QComboBox(aParent);
    list->setObjectName(aName);
    list->addItems(aItems);
    return list;
}

QLabel *New_GreyLabel(QWidget *aParent, const QString &aName, const QString &aText)
{
    QLabel *label = New_Label(aParent, aName, aText);
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label->setPalette(grey);
    // The range texts vary in length, so the label wraps within the page instead of widening it.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QToolButton *New_UndoButton(QWidget *aParent, const QString &aName)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(aName);
    button->setIcon(button->style()->standardIcon(QStyle::SP_ArrowBack));
    button->setAutoRaise(false);
    button->setFixedSize(26, 24);
    return button;
}

// The picture of a polar half: the circle part the graph shows, with its axes.
QPixmap Polar_Picture(TGraphPolarTypes aType)
{
    QPixmap pixmap(56, 56);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The 44 pixel circle sits centred in the 56 pixel picture with 6 pixels to spare, so the axis
    // lines, drawn from 4 to 52, reach 2 pixels beyond it.
    const QRectF circle(6, 6, 44, 44);
    p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    p.drawEllipse(circle);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(200, 210, 240));
    switch (aType) {
    case dpt_Full:
        p.drawEllipse(circle);
        break;
    case dpt_SemiHi:
        // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Start 0 with a span of 180 * 16 = 2880 therefore fills the upper half, and the lower
        // half starts at 2880.
        p.drawPie(circle, 0, 180 * 16);
        break;
    case dpt_SemiLo:
        p.drawPie(circle, 180 * 16, 180 * 16);
        break;
    }
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.drawLine(QPointF(28, 4), QPointF(28, 52));
    p.drawLine(QPointF(4, 28), QPointF(52, 28));
    return pixmap;
}

// A page grid of two equal columns and a narrow one for the undo button.
QGridLayout *New_PageGrid(QWidget *aPage)
{
    auto *grid = new QGridLayout(aPage);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // This finds the lists that are already children of the page, so New_PageGrid must be called
    // after the page's controls have been created; a list added later would keep its default width
    // policy.
    for (QComboBox *list : aPage->findChildren<QComboBox *>()) {
        // Lists take the column's width rather than their longest item's.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
    }
    return grid;
}

QHBoxLayout *New_UnitsRow(QLabel *aCaption, QLabel *aUnits)
{
    auto *row = new QHBoxLayout;
    row->addWidget(aCaption);
    row->addWidget(aUnits, 1);
    return row;
}

void Select_Index(QComboBox *aList, int32_t aIndex)
{
    // An index outside the list leaves the selection as it was. With three entries, 0 to 2 are
    // accepted, while -1 or 3 changes nothing.
    if (aIndex >= 0 && aIndex < aList->count())
        aList->setCurrentIndex(aIndex);
}

} // namespace

// ---------------------------------------------------------------------------
// Creating

TForm_CurvesRange::TForm_CurvesRange(TKGraph_Curves *AOwner, TGraphAxisTypes aGraphAxisType)
    : TForm_RangeBase(AOwner, AOwner), FGraph(AOwner)
{
    // The handlers return at once while this is set, so building and loading the form does not
    // write half-filled controls back to the graph.
    FIsInternal = true;
    Setup_FormCurvesRange();
    // The layout form is created hidden with this dialog as its owner, and is registered before
    // Load_Form opens the first page.
    FForm_Layout = new TForm_CurvesLayout(this, aGraphAxisType, AOwner);
    FForm_Layout->hide();
    // The polar page opens the layout of the x axis.
    Set_LayoutForm(FForm_Layout, {gar_xAxis, gar_xAxis, gar_zLAxis, gar_zRAxis}, 4);
    Load_Form(aGraphAxisType);
}

TForm_CurvesRange::~TForm_CurvesRange()
{
    // Stopped first, so that the timer can't fire while the form is being taken apart.
    Timer_Edit->stop();
}

TKGraph_Curves *TForm_CurvesRange::Graph() const
{
    return FGraph.data();
}

void TForm_CurvesRange::Setup_FormCurvesRange()
{
    // The order of these calls fixes the tab indices. Load_Form, Open_FirstPage and
    // LastCurvesRangePage address the tabs by the pg_ constants, so order and constants must
    // agree.
    PageControl->addTab(Setup_xAxisPage(), QStringLiteral("x-axis"));
    PageControl->addTab(Setup_PolarPage(), QStringLiteral("Polar"));
    PageControl->addTab(Setup_zAxisPage(true), QStringLiteral("zL-axis"));
    PageControl->addTab(Setup_zAxisPage(false), QStringLiteral("zR-axis"));
    Setup_Frame(QStringLiteral("Form_CurvesRange"), QStringLiteral("Graph range"), cHelpContext,
                cClientWidth, cClientHeight);
    // The signals are connected after the pages are built, so filling the fixed rounding lists
    // above triggers no handler.
    Connect_xAxisPage();
    Connect_zAxisPage(true);
    Connect_zAxisPage(false);
    connect(PageControl, &QTabWidget::currentChanged, this, [](int aIndex) {
        // Qt reports -1 when no page is current, which must not be remembered as a page.
        if (aIndex >= 0)
            LastCurvesRangePage = aIndex;
    });
}

QWidget *TForm_CurvesRange::Setup_xAxisPage()
{
    TabSheet_xAxis = new QWidget;
    QWidget *page = TabSheet_xAxis;
    page->setObjectName(QStringLiteral("TabSheet_xAxis"));

    Label_XAxisType =
        New_Label(page, QStringLiteral("Label_XAxisType"), QStringLiteral("Axis type"));
    Combo_XAxisType = New_List(page, QStringLiteral("Combo_XAxisType"));
    Setup_ComboDrawItem(Combo_XAxisType, DrawItem_AxisTypeCombo);
    Label_XAxisType->setBuddy(Combo_XAxisType);

    NEd_xLigShift =
        New_RangeEdit(page, QStringLiteral("NEd_xLigShift"), gal_XAxis, -1e15, 1e15, false);
    // The centre moves in linear steps of 1, unlike the Min and Max fields below, which start with
    // logarithmic stepping from 0.01 upwards.
    NEd_xLigShift->Set_AA_Spin(sed_lin);
    NEd_xLigShift->Set_AA_SpinLinStep(1);
    NEd_xLigShift->Set_AA_CaptionLabel(
        New_Label(page, QStringLiteral("Label_xLigShift"), QStringLiteral("Lig center")));

    NEd_XMin = New_RangeEdit(page, QStringLiteral("NEd_XMin"), gal_XAxis, -1e15, 1e15, false);
    NEd_XMax = New_RangeEdit(page, QStringLiteral("NEd_XMax"), gal_XAxis, -1e15, 1e15, false);
    for (TMVNEdit *edit : {NEd_XMin, NEd_XMax}) {
        edit->Set_AA_Spin(sed_log);
        edit->Set_AA_SpinLogMin(0.01);
    }
    NEd_XMin->Set_AA_CaptionLabel(
        New_Label(page, QStringLiteral("Label_XMin"), QStringLiteral("Min")));
    NEd_XMax->Set_AA_CaptionLabel(
        New_Label(page, QStringLiteral("Label_XMax"), QStringLiteral("Max")));
    auto *unitsCaption =
        New_Label(page, QStringLiteral("Label_XUnitsCaption"), QStringLiteral("Units:"));
    Label_XUnits = New_Label(page, QStringLiteral("Label_XUnits"), QString());
    // The unit label is tied to the Min field but stands for the whole page; Load_XEdits gives the
    // same units to Min, Max, step and centre.
    NEd_XMin->Set_AA_UnitLabel(Label_XUnits);
    Button_xUndo = New_UndoButton(page, QStringLiteral("Button_xUndo"));

    Check_XShift = New_Check(page, QStringLiteral("Check_XShift"), QStringLiteral("Shift range"));
    Label_xRange =
        New_GreyLabel(page, QStringLiteral("Label_xRange"), QStringLiteral("Range infos"));

    Group_xMaximizing = new QGroupBox(QStringLiteral("Maximizing"), page);
    Group_xMaximizing->setObjectName(QStringLiteral("Group_xMaximizing"));
    Button_xFull =
        New_Button(Group_xMaximizing, QStringLiteral("Button_xFull"), QStringLiteral("&Full"));
    Button_xMin =
        New_Button(Group_xMaximizing, QStringLiteral("Button_xMin"), QStringLiteral("&Min"));
    Button_xMax =
        New_Button(Group_xMaximizing, QStringLiteral("Button_xMax"), QStringLiteral("Ma&x"));
    auto *maxLayout = new QHBoxLayout(Group_xMaximizing);
    for (QPushButton *button : {Button_xFull, Button_xMin, Button_xMax})
        maxLayout->addWidget(button);
    maxLayout->addStretch();

    Combo_xRoundingMode =
        New_List(page, QStringLiteral("Combo_xRoundingMode"),
                 {QStringLiteral("Auto"), QStringLiteral("Headroom"), QStringLiteral("On value")});
    auto *roundingLabel =
        New_Label(page, QStringLiteral("Label_xRoundingMode"), QStringLiteral("Rounding mode"));
    roundingLabel->setBuddy(Combo_xRoundingMode);
    Label_XStep = New_Label(page, QStringLiteral("Label_XStep"), QStringLiteral("Step size"));
    // The lower bound 1e-15 keeps zero and negative step sizes out, whereas the range fields
    // accept both signs.
    NEd_XStep = New_RangeEdit(page, QStringLiteral("NEd_XStep"), gal_XAxis, 1e-15, 1e15, true);
    NEd_XStep->Set_AA_Spin(sed_log);
    NEd_XStep->Set_AA_SpinLogMin(1e-12);
    // The label stands over the field and the list shown in its place.
    Label_XStep->setBuddy(NEd_XStep);
    Combo_XStepLog = New_List(page, QStringLiteral("Combo_XStepLog"));
    Label_GridError_xAxis =
        New_Label(page, QStringLiteral("Label_GridError_xAxis"), QStringLiteral("GridError_xAxis"));

    // Two columns, each caption above its control.
    auto *grid = New_PageGrid(page);
    grid->addWidget(Label_XAxisType, 0, 0);
    grid->addWidget(Combo_XAxisType, 1, 0);
    grid->addWidget(NEd_xLigShift->AA_CaptionLabel(), 0, 1, 1, 2);
    grid->addWidget(NEd_xLigShift, 1, 1, 1, 2);
    grid->addWidget(NEd_XMin->AA_CaptionLabel(), 2, 0);
    grid->addWidget(NEd_XMin, 3, 0);
    grid->addWidget(NEd_XMax->AA_CaptionLabel(), 2, 1);
    grid->addWidget(NEd_XMax, 3, 1);
    grid->addWidget(Button_xUndo, 3, 2);
    grid->addLayout(New_UnitsRow(unitsCaption, Label_XUnits), 4, 0);
    grid->addWidget(Check_XShift, 4, 1, 1, 2);
    grid->addWidget(Label_xRange, 5, 0, 1, 3);
    grid->addWidget(Group_xMaximizing, 6, 0, 1, 3);
    grid->addWidget(roundingLabel, 7, 0);
    grid->addWidget(Combo_xRoundingMode, 8, 0);
    grid->addWidget(Label_XStep, 7, 1, 1, 2);
    // The log-step list lies exactly over the step edit; one of them shows.
    grid->addWidget(NEd_XStep, 8, 1);
    grid->addWidget(Combo_XStepLog, 8, 1);
    grid->addWidget(Label_GridError_xAxis, 9, 0, 1, 3);
    grid->setRowStretch(10, 1);
    return page;
}

QWidget *TForm_CurvesRange::Setup_PolarPage()
{
    TabSheet_Polar = new QWidget;
    QWidget *page = TabSheet_Polar;
    page->setObjectName(QStringLiteral("TabSheet_Polar"));
    Radio_Polar = new QButtonGroup(page);
    Radio_Polar->setObjectName(QStringLiteral("Radio_Polar"));
    Radio_PolarFull = new QRadioButton(QStringLiteral("&Full   (-180 ... 180 deg)"), page);
    Radio_PolarFull->setObjectName(QStringLiteral("Radio_PolarFull"));
    Radio_PolarSemiHi = new QRadioButton(QStringLiteral("&1. Semi  (-90 ... +90 deg)"), page);
    Radio_PolarSemiHi->setObjectName(QStringLiteral("Radio_PolarSemiHi"));
    Radio_PolarSemiLo = new QRadioButton(QStringLiteral("&2. Semi  (+90 ... -90 deg)"), page);
    Radio_PolarSemiLo->setObjectName(QStringLiteral("Radio_PolarSemiLo"));
    // The enum values serve as button ids, so Load_Form can look a button up by the graph's polar
    // type and Radio_Polar_Click can cast the clicked id back.
    Radio_Polar->addButton(Radio_PolarFull, dpt_Full);
    Radio_Polar->addButton(Radio_PolarSemiHi, dpt_SemiHi);
    Radio_Polar->addButton(Radio_PolarSemiLo, dpt_SemiLo);

    auto *grid = new QGridLayout(page);
    int32_t row = 0;
    for (QRadioButton *radio : {Radio_PolarFull, Radio_PolarSemiHi, Radio_PolarSemiLo}) {
        auto *picture = New_Label(page, QStringLiteral("Image_Polar%1").arg(row), QString());
        // The row number is cast to the polar type, so the loop must list the buttons in the order
        // of the enum values for each picture to match its text.
        picture->setPixmap(Polar_Picture(TGraphPolarTypes(row)));
        grid->addWidget(picture, row, 0);
        grid->addWidget(radio, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    connect(Radio_Polar, &QButtonGroup::idClicked, this, &TForm_CurvesRange::Radio_Polar_Click);
    return page;
}

QWidget *TForm_CurvesRange::Setup_zAxisPage(bool aLeft)
{
    // One builder serves both value axes. It stores the widgets in zL or zR and builds the object
    // names from the side, so the left Min field becomes "NEd_zLMin" and the right one
    // "NEd_zRMin".
    TZAxisPage &z = aLeft ? zL : zR;
    const QString s = aLeft ? QStringLiteral("zL") : QStringLiteral("zR");
    const TGraphAxisLocTypes loc = aLeft ? gal_ZLAxis : gal_ZRAxis;
    z.TabSheet = new QWidget;
    QWidget *page = z.TabSheet;
    page->setObjectName(QStringLiteral("TabSheet_%1Axis").arg(s));

    z.Combo_BodeType = New_List(page, QStringLiteral("Combo_%1BodeType").arg(s));
    Setup_ComboDrawItem(z.Combo_BodeType, DrawItem_BodeCombo);
    // The drop-down part is made at least 150 pixels wide, since its entries may need more room
    // than the narrow column gives the closed list.
    z.Combo_BodeType->view()->setMinimumWidth(150);
    auto *bodeLabel =
        New_Label(page, QStringLiteral("Label_%1BodeType").arg(s), QStringLiteral("Bode type"));
    bodeLabel->setBuddy(z.Combo_BodeType);
    z.Combo_AxisType = New_List(page, QStringLiteral("Combo_%1AxisType").arg(s));
    Setup_ComboDrawItem(z.Combo_AxisType, DrawItem_AxisTypeCombo);
    auto *axisLabel =
        New_Label(page, QStringLiteral("Label_%1AxisType").arg(s), QStringLiteral("Axis type"));
    axisLabel->setBuddy(z.Combo_AxisType);

    z.NEd_Min = New_RangeEdit(page, QStringLiteral("NEd_%1Min").arg(s), loc, -1e15, 1e15, false);
    z.NEd_Max = New_RangeEdit(page, QStringLiteral("NEd_%1Max").arg(s), loc, -1e15, 1e15, false);
    // Linear steps of 1 are the starting setting here; Load_ZEdits calls Setup_RangeEditsSpin to
    // match the spinning to the graph's actual range.
    for (TMVNEdit *edit : {z.NEd_Min, z.NEd_Max}) {
        edit->Set_AA_Spin(sed_lin);
        edit->Set_AA_SpinLinStep(1);
    }
    z.NEd_Min->Set_AA_CaptionLabel(
        New_Label(page, QStringLiteral("Label_%1Min").arg(s), QStringLiteral("Min")));
    z.NEd_Max->Set_AA_CaptionLabel(
        New_Label(page, QStringLiteral("Label_%1Max").arg(s), QStringLiteral("Max")));
    auto *unitsCaption =
        New_Label(page, QStringLiteral("Label_%1UnitsCaption").arg(s), QStringLiteral("Units:"));
    z.Label_Units = New_Label(page, QStringLiteral("Label_%1Units").arg(s), QString());
    z.NEd_Min->Set_AA_UnitLabel(z.Label_Units);
    z.Button_Undo = New_UndoButton(page, QStringLiteral("Button_%1Undo").arg(s));

    // The two lock boxes are separate widgets that show one state; Check_Lock_Click sets the other
    // box whenever one is clicked.
    z.Check_Lock =
        New_Check(page, aLeft ? QStringLiteral("Check_LLockR") : QStringLiteral("Check_RLockL"),
                  QStringLiteral("&Lock both z-axis"));
    z.Check_Shift =
        New_Check(page, QStringLiteral("Check_%1Shift").arg(s), QStringLiteral("Shift range"));
    z.Label_Range =
        New_GreyLabel(page, QStringLiteral("Label_%1Range").arg(s), QStringLiteral("Range infos"));

    z.Group_Maximizing = new QGroupBox(QStringLiteral("Maximizing"), page);
    z.Group_Maximizing->setObjectName(QStringLiteral("Group_%1Maximizing").arg(s));
    z.Button_Full0 = New_Button(z.Group_Maximizing, QStringLiteral("Button_%1Full0").arg(s),
                                QStringLiteral("&Full"));
    z.Button_Min = New_Button(z.Group_Maximizing, QStringLiteral("Button_%1Min").arg(s),
                              QStringLiteral("&Min"));
    z.Button_Max = New_Button(z.Group_Maximizing, QStringLiteral("Button_%1Max").arg(s),
                              QStringLiteral("Ma&x"));
    // The fourth button has no counterpart on the x page. Connect_zAxisPage gives it the index -1,
    // and Update_FullFixed passes it on together with the Full button.
    z.Button_Full1 = New_Button(z.Group_Maximizing, QStringLiteral("Button_%1Full1").arg(s),
                                aLeft ? QStringLiteral("Fixed") : QStringLiteral("&Fixed"));
    auto *maxLayout = new QHBoxLayout(z.Group_Maximizing);
    for (QPushButton *button : {z.Button_Full0, z.Button_Min, z.Button_Max, z.Button_Full1})
        maxLayout->addWidget(button);
    maxLayout->addStretch();

    z.Combo_RoundingMode =
        New_List(page, QStringLiteral("Combo_%1RoundingMode").arg(s),
                 {QStringLiteral("Auto"), QStringLiteral("Headroom"), QStringLiteral("On value")});
    auto *roundingLabel = New_Label(page, QStringLiteral("Label_%1RoundingMode").arg(s),
                                    QStringLiteral("Rounding mode"));
    roundingLabel->setBuddy(z.Combo_RoundingMode);
    z.Label_Step =
        New_Label(page, QStringLiteral("Label_%1Step").arg(s), QStringLiteral("Step size"));
    z.NEd_Step = New_RangeEdit(page, QStringLiteral("NEd_%1Step").arg(s), loc, 1e-15, 1e15, true);
    z.NEd_Step->Set_AA_Spin(sed_log);
    z.NEd_Step->Set_AA_SpinLogMin(1e-12);
    z.Label_Step->setBuddy(z.NEd_Step);
    z.Combo_StepLog = New_List(page, QStringLiteral("Combo_%1StepLog").arg(s));
    z.Label_GridError = New_Label(page, QStringLiteral("Label_GridError_%1Axis").arg(s),
                                  QStringLiteral("GridError_%1Axis").arg(s));

    z.Combo_IsoMode = New_List(page, QStringLiteral("Combo_%1IsoMode").arg(s));
    z.Label_IsoMode =
        New_Label(page, QStringLiteral("Label_%1IsoMode").arg(s), QStringLiteral("Iso-grid"));
    z.Label_IsoMode->setBuddy(z.Combo_IsoMode);
    z.NEd_Iso = New_RangeEdit(page, QStringLiteral("NEd_%1Iso").arg(s), loc, 1e-15, 1e15, false);
    z.NEd_Iso->Set_AA_Spin(sed_lin);
    z.NEd_Iso->Set_AA_SpinLinStep(1);
    z.Label_Iso =
        New_Label(page, QStringLiteral("Label_%1Iso").arg(s), QStringLiteral("Iso-parameter"));
    z.Label_IsoHeader =
        New_Label(page, QStringLiteral("Label_%1IsoHeader").arg(s), QStringLiteral("xRange"));
    z.NEd_Iso->Set_AA_CaptionLabel(z.Label_Iso);
    z.NEd_Iso->Set_AA_HeaderLabel(z.Label_IsoHeader);
    z.Check_DefaultActive = New_Check(page, QStringLiteral("Check_%1DefaultActive").arg(s),
                                      QStringLiteral("&Show range"));

    auto *grid = New_PageGrid(page);
    grid->addWidget(bodeLabel, 0, 0);
    grid->addWidget(z.Combo_BodeType, 1, 0);
    grid->addWidget(axisLabel, 0, 1, 1, 2);
    grid->addWidget(z.Combo_AxisType, 1, 1, 1, 2);
    grid->addWidget(z.NEd_Min->AA_CaptionLabel(), 2, 0);
    grid->addWidget(z.NEd_Min, 3, 0);
    grid->addWidget(z.NEd_Max->AA_CaptionLabel(), 2, 1);
    grid->addWidget(z.NEd_Max, 3, 1);
    grid->addWidget(z.Button_Undo, 3, 2);
    grid->addLayout(New_UnitsRow(unitsCaption, z.Label_Units), 4, 0);
    grid->addWidget(z.Check_Shift, 4, 1, 1, 2);
    // Never both: the lock needs values on this axis, "Show range" none.
    grid->addWidget(z.Check_Lock, 5, 0);
    grid->addWidget(z.Check_DefaultActive, 5, 1, 1, 2);
    grid->addWidget(z.Label_Range, 6, 0, 1, 3);
    grid->addWidget(z.Group_Maximizing, 7, 0, 1, 3);
    grid->addWidget(roundingLabel, 8, 0);
    grid->addWidget(z.Combo_RoundingMode, 9, 0);
    grid->addWidget(z.Label_Step, 8, 1, 1, 2);
    // The step field and the log-step list share one cell, as on the x page, and
    // Update_ZStepControls sets them up for the selected axis type.
    grid->addWidget(z.NEd_Step, 9, 1);
    grid->addWidget(z.Combo_StepLog, 9, 1);
    grid->addWidget(z.Label_GridError, 10, 0, 1, 3);
    grid->addWidget(z.Label_IsoMode, 11, 0);
    grid->addWidget(z.Combo_IsoMode, 12, 0);
    grid->addWidget(z.Label_Iso, 11, 1, 1, 2);
    grid->addWidget(z.NEd_Iso, 12, 1);
    grid->addWidget(z.Label_IsoHeader, 13, 1, 1, 2);
    grid->setRowStretch(14, 1);
    return page;
}

void TForm_CurvesRange::Connect_xAxisPage()
{
    // Check boxes and buttons use clicked, which a program's setChecked does not emit, so loading
    // can set them freely.
    connect(Check_XShift, &QCheckBox::clicked, this, &TForm_CurvesRange::Check_XShift_Click);
    connect(Button_xFull, &QPushButton::clicked, this, [this] { Button_xMaximize_Click(0); });
    connect(Button_xMin, &QPushButton::clicked, this, [this] { Button_xMaximize_Click(1); });
    connect(Button_xMax, &QPushButton::clicked, this, [this] { Button_xMaximize_Click(2); });
    connect(Button_xUndo, &QToolButton::clicked, this, &TForm_CurvesRange::Button_xUndo_Click);
    // currentIndexChanged also fires when the program fills or selects a list. The handlers
    // therefore test FIsInternal, and code that changes a list opens a TInternalScope first.
    connect(Combo_xRoundingMode, &QComboBox::currentIndexChanged, this,
            &TForm_CurvesRange::Combo_xRoundingMode_Change);
    connect(Combo_XStepLog, &QComboBox::currentIndexChanged, this,
            &TForm_CurvesRange::Combo_XStepLog_Change);
    connect(Combo_XAxisType, &QComboBox::currentIndexChanged, this,
            &TForm_CurvesRange::Combo_XAxisType_Change);
}

void TForm_CurvesRange::Connect_zAxisPage(bool aLeft)
{
    // The slots take the side as a captured flag, so one set of handlers serves both value axes.
    TZAxisPage &z = aLeft ? zL : zR;
    connect(z.Check_Shift, &QCheckBox::clicked, this, [this, aLeft] { Check_zShift_Click(aLeft); });
    connect(z.Check_Lock, &QCheckBox::clicked, this, [this, aLeft] { Check_Lock_Click(aLeft); });
    connect(z.Check_DefaultActive, &QCheckBox::clicked, this,
            [this, aLeft] { Check_DefaultActive_Click(aLeft); });
    // Indices 0, 1 and 2 mean the same as on the x page; -1 marks the extra button.
    // Get_ButtonMaximizingZ turns the index into the maximizing mode.
    const std::pair<QPushButton *, int32_t> buttons[] = {
        {z.Button_Full0, 0}, {z.Button_Min, 1}, {z.Button_Max, 2}, {z.Button_Full1, -1}};
    for (const auto &[button, index] : buttons) {
        // Before C++20 a lambda can't capture a structured binding, so the index is copied to an
        // ordinary variable first.
        const int32_t which = index;
        connect(button, &QPushButton::clicked, this,
                [this, aLeft, which] { Button_zMaximize_Click(aLeft, which); });
    }
    connect(z.Button_Undo, &QToolButton::clicked, this,
            [this, aLeft] { Button_zUndo_Click(aLeft); });
    connect(z.Combo_RoundingMode, &QComboBox::currentIndexChanged, this,
            [this, aLeft] { Combo_zRoundingMode_Change(aLeft); });
    connect(z.Combo_StepLog, &QComboBox::currentIndexChanged, this,
            [this, aLeft] { Combo_zStepLog_Change(aLeft); });
    connect(z.Combo_BodeType, &QComboBox::currentIndexChanged, this,
            [this, aLeft] { Combo_zBodeType_Change(aLeft); });
    connect(z.Combo_AxisType, &QComboBox::currentIndexChanged, this,
            [this, aLeft] { Combo_zAxisType_Change(aLeft); });
    connect(z.Combo_IsoMode, &QComboBox::currentIndexChanged, this,
            [this, aLeft] { Combo_zIsoMode_Change(aLeft); });
}

// ---------------------------------------------------------------------------
// Loading

TForm_CurvesRange::TZAxisSide TForm_CurvesRange::Side(bool aLeft)
{
    // Bundles what differs between the two sides: the page, the axis identifiers and the two
    // notification types for manual and automatic ranges. Page refers to zL or zR itself, so
    // changes made through it reach the form's widgets.
    if (aLeft)
        return {zL, gar_zLAxis, gal_ZLAxis, grt_zLAxisRange, grt_zLAxisAuto, true};
    return {zR, gar_zRAxis, gal_ZRAxis, grt_zRAxisRange, grt_zRAxisAuto, false};
}

void TForm_CurvesRange::Set_ZStep(bool aLeft, const TGraphStepRec &aStep)
{
    // Hides the choice between the graph's two step setters, so that the handlers can work with
    // the side flag alone.
    if (aLeft)
        FGraph->Set_zLStep(aStep);
    else
        FGraph->Set_zRStep(aStep);
}

TGraphRangeRec TForm_CurvesRange::RangeEx(bool aLeft)
{
    // The record is returned by value and is a snapshot. After a setter has changed the graph it
    // must be fetched again, as Apply_ZEdits does in afterRange.
    return aLeft ? FGraph->Get_zLRangeEx() : FGraph->Get_zRRangeEx();
}

void TForm_CurvesRange::Load_Form(TGraphAxisTypes aGraphAxisType)
{
    // Hiding a tab moves the current page; the remembered one is read first.
    const int32_t lastPage = LastCurvesRangePage;
    // Held until the end of the method, so the many list selections below don't run the change
    // handlers.
    TInternalScope internal(*this);
    Clear_Error();
    if (!FGraph)
        return;
    FHasValuesL = FGraph->HasValuesLeft(false);
    FHasValuesR = FGraph->HasValuesRight(false);
    const TGraphRangeRec x = FGraph->Get_xRangeEx();
    const bool polar = FGraph->IsPolar();
    // The first two tabs exclude each other: a polar graph shows the polar page and hides the x
    // page, other graphs the reverse. Open_FirstPage later relies on this visibility.
    PageControl->setTabVisible(pg_Polar, polar);
    PageControl->setTabEnabled(pg_Polar, polar);
    PageControl->setTabVisible(pg_xAxis, !polar);
    PageControl->setTabEnabled(pg_xAxis, !polar);
    if (!polar) {
        Check_XShift->setChecked(x.IsShifting);
        Fill_AxisTypeCombo(TAxisTypesSet16{}, Combo_XAxisType);
        Combo_XAxisType->setMaxVisibleItems(10);
        // The selection must come before Update_LigCenter and Update_XStepControls, since both
        // read the axis type from the list and not from the graph.
        Select_AxisTypeCombo(x.AxisType, Combo_XAxisType);
        Select_Index(Combo_xRoundingMode, x.Step.RoundingMode);
        Update_LigCenter();
        Update_XStepControls();
        Load_XEdits();
        // A graph limited to linear x axes hides the type list, but the list is still filled,
        // because the step controls read the type from it.
        const bool linOnly = FGraph->Get_xLinOnly();
        Combo_XAxisType->setVisible(!linOnly);
        Label_XAxisType->setVisible(!linOnly);
    } else {
        if (QAbstractButton *radio = Radio_Polar->button(FGraph->Get_PolarType()))
            radio->setChecked(true);
    }
    Update_LockChecks();
    Load_zAxisPage(true);
    Load_zAxisPage(false);
    // Comes after both value pages have been loaded; Open_FirstPage follows last because it needs
    // the final state of tabs and fields.
    Update_RangeInfos();
    Open_FirstPage(aGraphAxisType, lastPage);
}

void TForm_CurvesRange::Load_zAxisPage(bool aLeft)
{
    const TZAxisSide side = Side(aLeft);
    TZAxisPage &z = side.Page;
    // The steps below follow their dependencies: the Bode type decides the axis types offered, the
    // axis type decides the step and iso controls, and the Full and Fixed buttons depend on Bode
    // type, axis type and iso mode together.
    const TGraphRangeRec re = RangeEx(aLeft);
    // "Show range" is offered only for a side without values of its own, where the range would
    // otherwise have no curve to show it.
    z.Check_DefaultActive->setVisible(!HasValuesSide(aLeft));
    z.Check_DefaultActive->setChecked(FGraph->Get_DefRangeActive(side.GraphAxis));
    TCurveDataListGraph *list = aLeft ? FGraph->zLCurveDataList() : FGraph->zRCurveDataList();
    // A side without a curve list counts as all scalar, which selects the matching Bode entries.
    const bool allScalar = !list || list->AreAllScalar();
    (aLeft ? FLeftAllScalar : FRightAllScalar) = allScalar;
    z.Check_Shift->setChecked(re.IsShifting);
    Fill_BodeCombo(allScalar, z.Combo_BodeType, true);
    Select_BodeCombo(allScalar, re.BodeType, z.Combo_BodeType, true);
    Fill_ZAxisTypes(aLeft);
    Select_Index(z.Combo_RoundingMode, re.Step.RoundingMode);
    Update_ZStepControls(aLeft);
    Update_IsoList(aLeft);
    // A polar graph has no iso-grid controls. Combo_zIsoMode_Change also tests for a hidden list
    // and then does nothing.
    if (FGraph->IsPolar())
        for (QWidget *w :
             std::initializer_list<QWidget *>{z.Combo_IsoMode, z.Label_IsoMode, z.NEd_Iso})
            w->setVisible(false);
    Load_ZEdits(aLeft);
    Update_FullFixed(aLeft);
}

void TForm_CurvesRange::Open_FirstPage(TGraphAxisTypes aGraphAxisType, int32_t aLastPage)
{
    // A requested value axis wins, and gar_zAxis without a side means the left one. With
    // gar_DontCare the remembered page is used if it is visible. If the x page was remembered but
    // the graph is now polar, that tab is hidden and the polar page opens instead.
    const bool polar = FGraph->IsPolar();
    const int32_t xPage = polar ? pg_Polar : pg_xAxis;
    int32_t page = xPage;
    if (aGraphAxisType == gar_zLAxis || aGraphAxisType == gar_zAxis)
        page = pg_zLAxis;
    else if (aGraphAxisType == gar_zRAxis)
        page = pg_zRAxis;
    else if (aGraphAxisType == gar_DontCare && PageControl->isTabVisible(aLastPage))
        page = aLastPage;
    PageControl->setCurrentIndex(page);
    QWidget *focus = nullptr;
    switch (page) {
    case pg_zLAxis:
        focus = zL.NEd_Min;
        break;
    case pg_zRAxis:
        focus = zR.NEd_Min;
        break;
    case pg_Polar:
        focus = Radio_PolarFull;
        break;
    default:
        focus = NEd_XMin;
        break;
    }
    // The form is not on screen yet, so isVisible would be false for every field; isHidden asks
    // whether the field itself was hidden.
    if (focus->isEnabled() && !focus->isHidden())
        focus->setFocus(Qt::OtherFocusReason);
}

void TForm_CurvesRange::Fill_ZAxisTypes(bool aLeft)
{
    TZAxisPage &z = aLeft ? zL : zR;
    const TGraphRangeRec re = RangeEx(aLeft);
    // Refilling the list changes its index several times, and the scope keeps these changes from
    // being applied as a new axis type.
    TInternalScope internal(*this, {z.Combo_AxisType});
    // The Bode type is read from its list, so that list must already show the new selection. The
    // axis type to select comes from the graph.
    Fill_AxisTypeCombo(BodeType_IsAmpl(Get_BodeComboSel(z.Combo_BodeType)) ? cAmplAxisTypes
                                                                           : cSignedAxisTypes,
                       z.Combo_AxisType);
    Select_AxisTypeCombo(re.AxisType, z.Combo_AxisType);
}

void TForm_CurvesRange::Load_XEdits()
{
    Clear_Error();
    // Reloads everything the x edits show, units and spin settings included. Reload_AxisEdits is
    // the lighter form that leaves those two alone.
    const TGraphRangeRec re = FGraph->Get_xRangeEx();
    Set_EditsUnits(re.DeciUnits.U, {NEd_XMin, NEd_XMax, NEd_XStep, NEd_xLigShift});
    Setup_RangeEdits(re, NEd_XMin, NEd_XMax);
    NEd_xLigShift->SetNumber(re.LigShift);
    Setup_RangeEditsSpin(re, NEd_XMin, NEd_XMax, nullptr);
    // Setup_StepEdit also sets up the log-step list, which would otherwise call
    // Combo_XStepLog_Change.
    TInternalScope internal(*this, {Combo_XStepLog});
    Setup_StepEdit(re, NEd_XStep, Combo_XStepLog);
}

void TForm_CurvesRange::Load_ZEdits(bool aLeft)
{
    TZAxisPage &z = aLeft ? zL : zR;
    Clear_Error();
    const TGraphRangeRec re = RangeEx(aLeft);
    Set_EditsUnits(re.DeciUnits.U, {z.NEd_Min, z.NEd_Max, z.NEd_Step});
    Setup_RangeEdits(re, z.NEd_Min, z.NEd_Max);
    Setup_RangeEditsSpin(re, z.NEd_Min, z.NEd_Max, nullptr);
    {
        // The inner block limits the guard to the step list; the iso field set up below is an edit
        // and not one of the guarded lists.
        TInternalScope internal(*this, {z.Combo_StepLog});
        Setup_StepEdit(re, z.NEd_Step, z.Combo_StepLog);
    }
    Setup_IsoEditSpin(re, z.NEd_Iso);
    Setup_IsoEdit(re, z.NEd_Iso);
    // The caption depends on the types of both axes, so it is renewed here along with the value.
    Set_IsoCaption(re.GraphAxisType, re.xAxisType, re.AxisType, z.Label_Iso);
}

// ---------------------------------------------------------------------------
// State of the controls

void TForm_CurvesRange::Update_LockChecks()
{
    Clear_Error();
    const TGraphRangeRec l = FGraph->Get_zLRangeEx();
    const TGraphRangeRec r = FGraph->Get_zRRangeEx();
    // Locking makes sense only if both axes have values and agree in Bode type, axis type and iso
    // mode. A dB-like and a linear side, for instance, could not share one range, so both boxes
    // disappear together.
    const bool on = FGraph->zAxis().HasValuesL(false) && FGraph->zAxis().HasValuesR(false) &&
                    l.BodeType == r.BodeType && l.AxisType == r.AxisType &&
                    l.IsoGrid.Mode == r.IsoGrid.Mode;
    for (QCheckBox *box : {zL.Check_Lock, zR.Check_Lock}) {
        box->setEnabled(on);
        box->setVisible(on);
    }
}

void TForm_CurvesRange::Update_RangeInfos()
{
    if (!FGraph)
        return;
    const TGraphRangeRec x = FGraph->Get_xRangeEx();
    QString text;
    Get_RangeInfoTextX(x, true, text);
    Label_xRange->setText(text);
    // The same string is filled a second time, now in the form meant for the iso headers. The
    // first text is already in its label, so the order of these calls matters.
    Get_RangeInfoTextX(x, false, text);
    for (QLabel *header : {zL.Label_IsoHeader, zR.Label_IsoHeader})
        header->setText(QStringLiteral("x-") + text);
    Label_GridError_xAxis->setText(Get_GridErrorText(x.GridError));
    for (const bool left : {true, false}) {
        const TZAxisSide side = Side(left);
        // A side without values gets its texts only while its default range is shown; otherwise
        // the labels are emptied so that no old text remains.
        if (HasValuesSide(left) || FGraph->Get_DefRangeActive(side.GraphAxis)) {
            const TGraphRangeRec re = RangeEx(left);
            Get_RangeInfoText(re, text);
            side.Page.Label_Range->setText(text);
            side.Page.Label_GridError->setText(Get_GridErrorText(re.GridError));
        } else {
            side.Page.Label_Range->clear();
            side.Page.Label_GridError->clear();
        }
    }
}

void TForm_CurvesRange::Update_XStepControls()
{
    TInternalScope internal(*this, {Combo_XStepLog});
    // The axis type comes from the list and not from the graph, so the caller must have selected
    // it before.
    Update_StepControls(Get_AxisTypeComboSel(Combo_XAxisType),
                        {Combo_xRoundingMode, Label_XStep, NEd_XStep, Combo_XStepLog});
}

void TForm_CurvesRange::Update_ZStepControls(bool aLeft)
{
    TZAxisPage &z = aLeft ? zL : zR;
    TInternalScope internal(*this, {z.Combo_StepLog});
    Update_StepControls(Get_AxisTypeComboSel(z.Combo_AxisType),
                        {z.Combo_RoundingMode, z.Label_Step, z.NEd_Step, z.Combo_StepLog});
}

void TForm_CurvesRange::Update_LigCenter()
{
    // The centre field has a use only on a dat_lig axis and is hidden for the other types.
    NEd_xLigShift->setVisible(Get_AxisTypeComboSel(Combo_XAxisType) == dat_lig);
}

void TForm_CurvesRange::Update_FullFixed(bool aLeft)
{
    TZAxisPage &z = aLeft ? zL : zR;
    // The last argument tells whether the iso-grid is off, so the buttons must be updated again
    // after a change of the iso mode.
    Update_FullFixedButtons(Get_AxisTypeComboSel(z.Combo_AxisType),
                            Get_BodeComboSel(z.Combo_BodeType), z.Button_Full0, z.Button_Full1,
                            z.Combo_IsoMode->currentIndex() == ism_off);
}

void TForm_CurvesRange::Update_IsoList(bool aLeft)
{
    TZAxisPage &z = aLeft ? zL : zR;
    const TGraphRangeRec re = RangeEx(aLeft);
    {
        TInternalScope internal(*this, {z.Combo_IsoMode});
        // The modes offered depend on the axis type selected in the list, while the mode selected
        // comes from the graph. If the list has no such entry, Select_Index keeps whatever filling
        // left selected.
        Fill_IsoModeCombo(Get_AxisTypeComboSel(z.Combo_AxisType), z.Combo_IsoMode);
        Select_Index(z.Combo_IsoMode, re.IsoGrid.Mode);
    }
    // An empty list has the index -1, which this comparison treats as off too.
    const bool off = z.Combo_IsoMode->currentIndex() <= ism_off;
    // With an iso-grid the user can't choose shifting, because Apply_ZEdits then shifts the range
    // in any case.
    z.Check_Shift->setEnabled(off);
    const bool isoShown = !off && !FGraph->IsPolar();
    z.NEd_Iso->setEnabled(isoShown);
    z.NEd_Iso->setVisible(isoShown);
}

void TForm_CurvesRange::Refresh_IsoEdits()
{
    for (const bool left : {true, false}) {
        // Called after a change on the x axis, which can alter the values of a value axis tied to
        // it by an iso-grid. Sides without values are passed over, and the edits are reloaded only
        // where an iso mode is on.
        if (!HasValuesSide(left))
            continue;
        if (RangeEx(left).IsoGrid.Mode != ism_off)
            Load_ZEdits(left);
        Update_FullFixed(left);
    }
}

// ---------------------------------------------------------------------------
// Applying

void TForm_CurvesRange::Signal_RangeSet(TGraphRangeTypes aRangeType)
{
    if (!FGraph)
        return;
    // The graph is updated before anything is copied or announced. With grt_None the update is all
    // that happens.
    FGraph->UpdateGraph(TGraphAxisSet{});
    if (aRangeType == grt_None)
        return;
    TGraphRangeTypes type = aRangeType;
    // A manual change on a locked axis is first copied to the other side. With the left lock
    // checked, grt_zLAxisRange becomes grt_zAxisAuto if the copy succeeds; if Copy_Z refuses, the
    // one-sided type is sent. The isHidden test is needed because a lock box that was hidden may
    // still be checked.
    if (type == grt_zLAxisRange && !zL.Check_Lock->isHidden() && zL.Check_Lock->isChecked() &&
        Copy_ZLToZR())
        type = grt_zAxisAuto;
    else if (type == grt_zRAxisRange && !zR.Check_Lock->isHidden() && zR.Check_Lock->isChecked() &&
             Copy_ZRToZL())
        type = grt_zAxisAuto;
    FGraph->NotifyRangeSet(type);
}

bool TForm_CurvesRange::Copy_ZLToZR()
{
    return Copy_Z(true);
}

bool TForm_CurvesRange::Copy_ZRToZL()
{
    return Copy_Z(false);
}

// Makes one value axis follow the other: range, step and iso-grid go to the graph first, then the
// target page is reloaded from there. Returns false, with nothing changed, when the target has no
// values or the two sides differ in Bode or axis type.
bool TForm_CurvesRange::Copy_Z(bool aFromLeft)
{
    if (!FGraph)
        return false;
    const TGraphRangeRec from = RangeEx(aFromLeft);
    const TGraphRangeRec to = RangeEx(!aFromLeft);
    // The target must have values to be worth the copy.
    const bool targetHasValues =
        aFromLeft ? FGraph->zAxis().HasValuesR(false) : FGraph->zAxis().HasValuesL(false);
    if (!targetHasValues || from.BodeType != to.BodeType || from.AxisType != to.AxisType)
        return false;
    if (aFromLeft) {
        FGraph->Set_zRRange(from.R);
        FGraph->Set_zRStep(from.Step);
        FGraph->Set_zRIsoGrid(from.IsoGrid);
    } else {
        FGraph->Set_zLRange(from.R);
        FGraph->Set_zLStep(from.Step);
        FGraph->Set_zLIsoGrid(from.IsoGrid);
    }
    TZAxisPage &src = aFromLeft ? zL : zR;
    TZAxisPage &dst = aFromLeft ? zR : zL;
    {
        TInternalScope internal(*this, {dst.Combo_RoundingMode});
        // The rounding mode is copied from the source list, since it belongs to the step just
        // copied. The scope stops the target's handler from applying it once more.
        dst.Combo_RoundingMode->setCurrentIndex(src.Combo_RoundingMode->currentIndex());
        // These calls name the opposite side, because it is the target page that has to follow.
        Update_ZStepControls(!aFromLeft);
        Update_IsoList(!aFromLeft);
        Load_ZEdits(!aFromLeft);
    }
    Update_RangeInfos();
    return true;
}

TMinMaxRec TForm_CurvesRange::Get_AxisRange(TGraphAxisLocTypes aAxis)
{
    if (!FGraph)
        return {};
    switch (aAxis) {
    case gal_ZLAxis:
        return FGraph->zLRange();
    case gal_ZRAxis:
        return FGraph->zRRange();
    // Axes other than the two value axes get the x range.
    default:
        return FGraph->Get_xRange();
    }
}

void TForm_CurvesRange::Reload_AxisEdits(TGraphAxisLocTypes aAxis)
{
    if (!FGraph)
        return;
    if (aAxis == gal_XAxis) {
        // Puts the graph's current values back into the fields, for example in place of text that
        // was not applied. Units and spin settings keep their state.
        const TGraphRangeRec re = FGraph->Get_xRangeEx();
        Setup_RangeEdits(re, NEd_XMin, NEd_XMax);
        NEd_xLigShift->SetNumber(re.LigShift);
        TInternalScope internal(*this, {Combo_XStepLog});
        Setup_StepEdit(re, NEd_XStep, Combo_XStepLog);
        return;
    }
    const bool left = aAxis == gal_ZLAxis;
    TZAxisPage &z = left ? zL : zR;
    const TGraphRangeRec re = RangeEx(left);
    Setup_RangeEdits(re, z.NEd_Min, z.NEd_Max);
    {
        TInternalScope internal(*this, {z.Combo_StepLog});
        Setup_StepEdit(re, z.NEd_Step, z.Combo_StepLog);
    }
    Setup_IsoEdit(re, z.NEd_Iso);
}

TRangeApplyRec TForm_CurvesRange::Apply_Edits(TGraphAxisLocTypes aAxis)
{
    switch (aAxis) {
    case gal_XAxis:
        return Apply_XEdits();
    case gal_ZLAxis:
        return Apply_ZEdits(true);
    case gal_ZRAxis:
        return Apply_ZEdits(false);
    // For an unknown axis a default record is returned and the graph stays as it is.
    default:
        return {};
    }
}

TRangeApplyRec TForm_CurvesRange::Apply_XEdits()
{
    TRangeApplyRec result;
    TGraphRangeRec re = FGraph->Get_xRangeEx();
    // FChangeSender tells which field was edited, and only that field is read. Fields of other
    // pages match none of the branches and lead to no change.
    QObject *sender = FChangeSender;
    if (sender == NEd_XMin || sender == NEd_XMax) {
        TMinMaxRec range = re.R;
        // If the text can't be read as a range, the method returns before the graph is touched and
        // the result keeps its defaults. The record's own range serves as the starting value.
        if (!Read_RangeEdits(re.AxisType, re.IsShifting, false, range, NEd_XMax, NEd_XMin, sender))
            return result;
        FGraph->Set_xRange(range);
        result = {true, true, range};
        // re was a copy taken before the change, so it is fetched again for the step field and the
        // spin settings.
        re = FGraph->Get_xRangeEx();
        {
            TInternalScope internal(*this, {Combo_XStepLog});
            Setup_StepEdit(re, NEd_XStep, Combo_XStepLog);
        }
        // While the change comes from spinning, the spin settings stay as they are, so the
        // increment does not change under the user's hand.
        if (!FChangeBySpin)
            Setup_RangeEditsSpin(re, NEd_XMin, NEd_XMax, nullptr);
        Signal_RangeSet(grt_xAxisRange);
        // Comes after the update in Signal_RangeSet, so the value pages are filled from the
        // graph's new state.
        Refresh_IsoEdits();
    } else if (sender == NEd_xLigShift) {
        double value = re.LigShift;
        // Only a readable number is applied; otherwise Applied stays false and the graph keeps its
        // centre.
        if (NEd_xLigShift->GetNumber(value, false)) {
            FGraph->Set_xLigShift(value);
            result.Applied = true;
            Signal_RangeSet(grt_xAxisRange);
        }
    } else if (sender == NEd_XStep) {
        TGraphStepRec step;
        if (Read_StepEdit(re, NEd_XStep, step)) {
            FGraph->Set_xStep(step);
            result.Applied = true;
            // The spin settings are renewed from a freshly read range, because they may depend on
            // the step just stored.
            Setup_RangeEditsSpin(FGraph->Get_xRangeEx(), NEd_XMin, NEd_XMax, nullptr);
            Signal_RangeSet(grt_xAxisRange);
        }
    }
    Update_RangeInfos();
    return result;
}

TRangeApplyRec TForm_CurvesRange::Apply_ZEdits(bool aLeft)
{
    TRangeApplyRec result;
    const TZAxisSide side = Side(aLeft);
    TZAxisPage &z = side.Page;
    TGraphRangeRec re = RangeEx(aLeft);
    QObject *sender = FChangeSender;
    // Shared by the range and iso branches. It captures re by reference and refreshes it, renews
    // the step and, unless the change came from spinning, the spin settings, and signals the
    // change last.
    const auto afterRange = [&] {
        re = RangeEx(aLeft);
        {
            TInternalScope internal(*this, {z.Combo_StepLog});
            Setup_StepEdit(re, z.NEd_Step, z.Combo_StepLog);
        }
        if (!FChangeBySpin)
            Setup_RangeEditsSpin(re, z.NEd_Min, z.NEd_Max, nullptr);
        Signal_RangeSet(side.RangeType);
    };
    if (sender == z.NEd_Min || sender == z.NEd_Max) {
        // With an iso-grid the span or the ratio stays.
        const bool shift = re.IsShifting || re.IsoGrid.Mode != ism_off;
        TMinMaxRec range = re.R;
        // On failure the method leaves with the graph unchanged. The flag before it keeps the span
        // when shifting is on or an iso mode is active: with 0 to 10 on a linear axis, moving Min
        // to 5 then means 5 to 15.
        if (!Read_RangeEdits(re.AxisType, shift, false, range, z.NEd_Max, z.NEd_Min, sender))
            return result;
        if (aLeft)
            FGraph->Set_zLRange(range);
        else
            FGraph->Set_zRRange(range);
        result = {true, true, range};
        afterRange();
    } else if (sender == z.NEd_Iso) {
        // Without an iso-grid the field has no meaning, so its text is ignored.
        if (re.IsoGrid.Mode == ism_off)
            return result;
        // Starts from the current grid record, so that whatever Read_IsoEdit does not set is
        // stored back as it was.
        TIsoGridRec iso = re.IsoGrid;
        if (!Read_IsoEdit(re, z.NEd_Iso, false, iso))
            return result;
        if (aLeft)
            FGraph->Set_zLIsoGrid(iso);
        else
            FGraph->Set_zRIsoGrid(iso);
        result.Applied = true;
        afterRange();
    } else if (sender == z.NEd_Step) {
        TGraphStepRec step;
        if (Read_StepEdit(re, z.NEd_Step, step)) {
            // The step is stored first, then the spin settings are rebuilt from a fresh snapshot,
            // and the signal comes last; with a lock checked it also carries the step to the other
            // axis.
            Set_ZStep(aLeft, step);
            result.Applied = true;
            Setup_RangeEditsSpin(RangeEx(aLeft), z.NEd_Min, z.NEd_Max, nullptr);
            Signal_RangeSet(side.RangeType);
        }
    }
    Update_RangeInfos();
    return result;
}

// ---------------------------------------------------------------------------
// x-axis handlers

void TForm_CurvesRange::Check_XShift_Click()
{
    if (FIsInternal || !FGraph)
        return;
    // Only the mode is stored, without an update or a notification: the range itself stays, and
    // the mode matters when the next edit or maximizing button is used.
    FGraph->Set_RangeShifting(gar_xAxis, Check_XShift->isChecked());
}

void TForm_CurvesRange::Button_xMaximize_Click(int32_t aButton)
{
    if (FIsInternal || !FGraph)
        return;
    TInternalScope internal(*this);
    // The button index and the current shift mode together decide how the range is maximized, so
    // the same button can act differently while shifting is on.
    FGraph->AutoRange_xAxis(Get_ButtonMaximizing(FGraph->Get_RangeShifting(gar_xAxis), aButton));
    // The fields are reloaded while the scope is active, and the iso edits follow after the signal
    // has updated the graph.
    Load_XEdits();
    Signal_RangeSet(grt_xAxisAuto);
    Refresh_IsoEdits();
    Update_RangeInfos();
}

void TForm_CurvesRange::Button_xUndo_Click()
{
    if (FIsInternal || !FGraph)
        return;
    TInternalScope internal(*this);
    // The graph itself keeps the earlier range; the form only asks for it and reloads. The change
    // is announced as a manual range, unlike the automatic one of the maximizing buttons.
    FGraph->ResetRange_xAxis();
    Load_XEdits();
    Signal_RangeSet(grt_xAxisRange);
    Refresh_IsoEdits();
    Update_RangeInfos();
}

void TForm_CurvesRange::Combo_xRoundingMode_Change()
{
    if (FIsInternal || !FGraph)
        return;
    TInternalScope internal(*this);
    // Read_Rounding starts from the present step record, so the new rounding mode is combined with
    // the step settings already there.
    FGraph->Set_xStep(Read_Rounding(FGraph->Get_xStep(), Combo_xRoundingMode));
    Signal_RangeSet(grt_xAxisRange);
    Update_XStepControls();
    // The outer scope covers the whole handler; this second one names the log-step list that
    // Setup_StepEdit is about to change.
    TInternalScope blocked(*this, {Combo_XStepLog});
    Setup_StepEdit(FGraph->Get_xRangeEx(), NEd_XStep, Combo_XStepLog);
    Update_RangeInfos();
}

void TForm_CurvesRange::Combo_XStepLog_Change()
{
    if (FIsInternal || !FGraph)
        return;
    TInternalScope internal(*this);
    // The entry chosen is interpreted with the current range record. The list already shows the
    // new step, so no field is reloaded.
    FGraph->Set_xStep(Read_StepLog(FGraph->Get_xRangeEx(), Combo_XStepLog));
    Signal_RangeSet(grt_xAxisRange);
}

void TForm_CurvesRange::Combo_XAxisType_Change()
{
    if (FIsInternal || !FGraph)
        return;
    TInternalScope internal(*this);
    FGraph->Set_xAxisType(Get_AxisTypeComboSel(Combo_XAxisType));
    // These two read the new type from the list, so they can run before the signal. The edits are
    // loaded after it, when the graph has been updated for the new axis type.
    Update_LigCenter();
    Update_XStepControls();
    Signal_RangeSet(grt_xAxisRange);
    Load_XEdits();
    Update_LockChecks();
    Refresh_IsoEdits();
    Update_RangeInfos();
}

void TForm_CurvesRange::Radio_Polar_Click(int aId)
{
    if (FIsInternal || !FGraph)
        return;
    TInternalScope internal(*this);
    // The clicked id is the polar type itself, as given to addButton. The change is announced as
    // an x-axis range because the polar page takes the place of the x page.
    FGraph->Set_PolarType(TGraphPolarTypes(aId));
    Signal_RangeSet(grt_xAxisRange);
}

// ---------------------------------------------------------------------------
// Value-axis handlers

void TForm_CurvesRange::Check_zShift_Click(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    // As on the x page, this changes how later edits are taken and leaves the present range alone,
    // so no signal is sent.
    FGraph->Set_RangeShifting(side.GraphAxis, side.Page.Check_Shift->isChecked());
}

void TForm_CurvesRange::Check_Lock_Click(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    TZAxisPage &z = aLeft ? zL : zR;
    TZAxisPage &other = aLeft ? zR : zL;
    // Only the box on the page in front may act; a click reported for the page behind is ignored.
    if (PageControl->currentWidget() != z.TabSheet)
        return;
    TInternalScope internal(*this, {other.Check_Lock});
    if (z.Check_Lock->isChecked()) {
        // The side on which the box was clicked is the source: its range, step and iso-grid
        // replace those of the other side. The result of the copy is not needed here, since the
        // signal below covers both axes.
        if (aLeft)
            Copy_ZLToZR();
        else
            Copy_ZRToZL();
        other.Check_Lock->setChecked(true);
        // This type names both value axes, so it matches neither one-sided case in Signal_RangeSet
        // and no second copy is made.
        Signal_RangeSet(grt_zAxisRange);
    } else {
        // Unlocking clears both boxes and leaves the ranges as they are; from then on each axis is
        // changed alone.
        other.Check_Lock->setChecked(false);
    }
}

void TForm_CurvesRange::Check_DefaultActive_Click(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    TInternalScope internal(*this);
    FGraph->Set_DefRangeActive(side.GraphAxis, side.Page.Check_DefaultActive->isChecked());
    // Sent as an automatic change of this side. The range texts follow, since for a side without
    // values they depend on this setting.
    Signal_RangeSet(side.AutoType);
    Update_RangeInfos();
}

void TForm_CurvesRange::Button_zMaximize_Click(bool aLeft, int32_t aButton)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    TInternalScope internal(*this);
    // The snapshot is taken before the change, because the mode depends on the axis type, Bode
    // type, iso-grid and shifting in force when the button is pressed.
    const TGraphRangeRec re = RangeEx(aLeft);
    const TMaximizingTypes mode = Get_ButtonMaximizingZ(
        re.AxisType, re.BodeType, re.IsoGrid.Mode != ism_off, aButton, re.IsShifting);
    if (aLeft)
        FGraph->AutoRange_zLAxis(mode);
    else
        FGraph->AutoRange_zRAxis(mode);
    Signal_RangeSet(side.AutoType);
    Load_ZEdits(aLeft);
    Update_RangeInfos();
}

void TForm_CurvesRange::Button_zUndo_Click(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    TInternalScope internal(*this);
    if (aLeft)
        FGraph->ResetRange_zLAxis();
    else
        FGraph->ResetRange_zRAxis();
    // Sent as a manual range of this side, so a checked lock copies the restored range to the
    // other axis as well.
    Signal_RangeSet(side.RangeType);
    Load_ZEdits(aLeft);
    Update_RangeInfos();
}

void TForm_CurvesRange::Combo_zRoundingMode_Change(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    TZAxisPage &z = side.Page;
    TInternalScope internal(*this);
    // The step is stored before the signal, which lets a locked axis receive the new rounding mode
    // together with the step.
    Set_ZStep(aLeft, Read_Rounding(RangeEx(aLeft).Step, z.Combo_RoundingMode));
    Signal_RangeSet(side.RangeType);
    // The rounding mode can change which step control is usable, so the controls are updated
    // before the step is filled in again.
    Update_ZStepControls(aLeft);
    {
        TInternalScope blocked(*this, {z.Combo_StepLog});
        Setup_StepEdit(RangeEx(aLeft), z.NEd_Step, z.Combo_StepLog);
    }
    Update_RangeInfos();
}

void TForm_CurvesRange::Combo_zStepLog_Change(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    TInternalScope internal(*this);
    // The list entry is turned into a step using this side's range. With a lock checked, the
    // signal passes the step on to the other axis.
    Set_ZStep(aLeft, Read_StepLog(RangeEx(aLeft), side.Page.Combo_StepLog));
    Signal_RangeSet(side.RangeType);
}

void TForm_CurvesRange::Combo_zBodeType_Change(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    TZAxisPage &z = side.Page;
    TInternalScope internal(*this);
    // The axis keeps one iso-grid per Bode type; the mode shown stays.
    const TGraphIsoModeTypes mode = (aLeft ? FGraph->zLIsoGrid() : FGraph->zRIsoGrid()).Mode;
    const TBodeTypes bode = Get_BodeComboSel(z.Combo_BodeType);
    if (aLeft)
        FGraph->Set_zLBodeType(bode);
    else
        FGraph->Set_zRBodeType(bode);
    // An amplitude Bode type does not offer the signed types dat_lon and dat_rne, so the axis type
    // is converted before the list is refilled without them.
    if (BodeType_IsAmpl(bode)) {
        const TAxisTypes pos =
            AxisType_ToPosLog(aLeft ? FGraph->zLAxisType() : FGraph->zRAxisType());
        if (aLeft)
            FGraph->Set_zLAxisType(pos);
        else
            FGraph->Set_zRAxisType(pos);
    }
    // Read again after the Bode change, so the new type's own grid is kept and only its mode is
    // replaced by the one shown before.
    TIsoGridRec iso = aLeft ? FGraph->zLIsoGrid() : FGraph->zRIsoGrid();
    iso.Mode = mode;
    if (aLeft)
        FGraph->Set_zLIsoGrid(iso);
    else
        FGraph->Set_zRIsoGrid(iso);
    Signal_RangeSet(side.RangeType);
    // Comes first among the reloads because it refills the axis types for the new Bode type. The
    // iso, step and button updates below read their axis type from that list.
    Fill_ZAxisTypes(aLeft);
    {
        // Each Bode type has its own step: the rounding list shows the new one's.
        TInternalScope blocked(*this, {z.Combo_RoundingMode});
        Select_Index(z.Combo_RoundingMode, RangeEx(aLeft).Step.RoundingMode);
    }
    Update_IsoList(aLeft);
    Update_ZStepControls(aLeft);
    Update_FullFixed(aLeft);
    // The sides may have come to agree or differ through this change, so the lock is offered or
    // withdrawn here.
    Update_LockChecks();
    Load_ZEdits(aLeft);
    Update_RangeInfos();
}

void TForm_CurvesRange::Combo_zAxisType_Change(bool aLeft)
{
    if (FIsInternal || !FGraph)
        return;
    const TZAxisSide side = Side(aLeft);
    TInternalScope internal(*this);
    const TAxisTypes type = Get_AxisTypeComboSel(side.Page.Combo_AxisType);
    if (aLeft)
        FGraph->Set_zLAxisType(type);
    else
        FGraph->Set_zRAxisType(type);
    // These three read the new type from the list and may run before the signal; the edits wait
    // until the graph has been updated.
    Update_IsoList(aLeft);
    Update_ZStepControls(aLeft);
    Update_FullFixed(aLeft);
    Signal_RangeSet(side.RangeType);
    Update_LockChecks();
    Load_ZEdits(aLeft);
    Update_RangeInfos();
}

void TForm_CurvesRange::Combo_zIsoMode_Change(bool aLeft)
{
    const TZAxisSide side = Side(aLeft);
    TZAxisPage &z = side.Page;
    // The list is hidden on a polar graph, and a change of a hidden list is not a user's choice.
    if (FIsInternal || !FGraph || z.Combo_IsoMode->isHidden())
        return;
    TInternalScope internal(*this);
    // An empty list reports -1, which is raised to 0 before it is cast to an iso mode below.
    const int32_t index = std::max(0, z.Combo_IsoMode->currentIndex());
    TIsoGridRec iso = aLeft ? FGraph->zLIsoGrid() : FGraph->zRIsoGrid();
    // The question comes up only when an iso-grid is switched on from off while the sizing is by
    // aspect ratio. Changing from one iso mode to another, or switching off, asks nothing.
    if (iso.Mode == ism_off && index != ism_off &&
        FGraph->StyleLayout().FGrid.SizingType == gsz_AspectRatio) {
        switch (AskYesNoCancel(cIsoSizingQuestion)) {
        case mrYes:
            // Yes changes the sizing and No keeps it; in both cases the new iso mode is applied
            // below. Any other answer gives the choice up.
            FGraph->Set_SizingType_Window();
            break;
        case mrNo:
            break;
        default: {
            TInternalScope blocked(*this, {z.Combo_IsoMode});
            // The list goes back to the graph's present mode. Nothing has been written to the
            // graph by then, so leaving here undoes the choice completely.
            z.Combo_IsoMode->setCurrentIndex(iso.Mode);
            return;
        }
        }
    }
    // Only the mode is replaced; the other values of the grid record are stored back unchanged.
    // This must come before Update_IsoList, which selects the list entry from the graph.
    iso.Mode = TGraphIsoModeTypes(index);
    if (aLeft)
        FGraph->Set_zLIsoGrid(iso);
    else
        FGraph->Set_zRIsoGrid(iso);
    Signal_RangeSet(side.RangeType);
    Update_IsoList(aLeft);
    Update_FullFixed(aLeft);
    Load_ZEdits(aLeft);
    Update_LockChecks();
    Update_RangeInfos();
}

// ---------------------------------------------------------------------------
// The layout dialog

// ---------------------------------------------------------------------------
// The curve graph's command

void Execute_CurvesRangeDialog(TKGraph_Curves &aGraph, TGraphAxisTypes aGraphAxisType)
{
    // Owned by the graph: a graph that goes away takes the dialog with it.
    const QPointer<TForm_CurvesRange> form = new TForm_CurvesRange(&aGraph, aGraphAxisType);
    // The form is placed before exec shows it, so it does not jump on screen.
    PlaceFormBesideControl(&aGraph, form, 3);
    form->exec();
    // If the graph was destroyed while exec ran, it has deleted the form and the guarded pointer
    // is null, so this delete does nothing. Otherwise the form is freed here and not left to pile
    // up under the graph.
    delete form.data();
}

void Install_CurvesRangeDialog()
{
    // Registers a factory that only creates the dialog. The caller receives ownership through the
    // unique_ptr and decides when to show it.
    Register_CurvesRangeDialog([](TKGraph_Curves &aGraph, TGraphAxisTypes aAxis) {
        return std::unique_ptr<QDialog>(new TForm_CurvesRange(&aGraph, aAxis));
    });
    // The present hooks are fetched, one entry is replaced and the set is written back, so hooks
    // installed by other dialogs are kept.
    TCurveGraphDialogHooks hooks = CurveGraphDialogHooks();
    hooks.Range = Execute_CurvesRangeDialog;
    Set_CurveGraphDialogHooks(hooks);
}
