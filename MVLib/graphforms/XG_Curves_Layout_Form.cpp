/*
 * Runs the modal dialog that edits a curve graph's layout while the graph follows along. The
 * constructor builds the tab pages in a fixed order, since the page numbers double as tab indexes.
 * Loading copies the graph's style into the controls with FIsInternal raised, and the handlers
 * that write to the graph directly return at once while it is set. Outside loading, a handler
 * stores the controls in the style, has the graph refreshed and then rebuilds or enables the
 * controls that depend on the change. The graph is held by a QPointer, so it can vanish first and
 * is tested before use.
 */
#include "MVLib/graphforms/XG_Curves_Layout_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphforms/XG_Curves_Legends_Form.h"
#include "MVLib/graphforms/XG_Curves_SelColor_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Written through Store_Page and read through Stored_Page, so the instances of the dialog share
// it. The start value 0 is pg_Grid.
int32_t LastLayoutPage = 0;

namespace {

constexpr int32_t cHelpContext_CurvesLayout = 1410;

// QSpinBox clamps to its range, so a stored count outside 0 to 15 shows as the nearest limit
// instead of raising an error.
QSpinBox *New_Decimals(QWidget *aParent, const QString &aName)
{
    auto *spin = new QSpinBox(aParent);
    spin->setObjectName(aName);
    spin->setRange(0, 15);
    return spin;
}

// A labelled decimals spinner in a group.
QGroupBox *New_DecimalsGroup(QWidget *aParent, const QString &aName, const QString &aTitle,
                             QSpinBox *&aSpin, const QString &aSpinName)
{
    QGroupBox *group = TForm_LayoutBase::New_Group(aParent, aName, aTitle);
    aSpin = New_Decimals(group, aSpinName);
    // The label's object name is derived from the spinner's: SpinEdit_xDecimals gives
    // SpinEdit_xDecimals_Label.
    auto *label = TForm_LayoutBase::New_Label(group, aSpinName + QStringLiteral("_Label"),
                                              QStringLiteral("Decimals"));
    label->setBuddy(aSpin);
    // Constructing the layout with the group installs it there. Callers can then reach it through
    // group->layout() and add rows, as the x-axis page does.
    auto *layout = new QGridLayout(group);
    layout->addWidget(label, 0, 0);
    layout->addWidget(aSpin, 0, 1);
    // Column 2 stays empty in this row and takes the spare width, which keeps label and spinner
    // together on the left.
    layout->setColumnStretch(2, 1);
    return group;
}

} // namespace

// The base class gets the graph as well, while FGraph keeps a typed pointer that turns null when
// the graph is destroyed. The pages have to exist before Open_AxisPage can choose among them.
TForm_CurvesLayout::TForm_CurvesLayout(QWidget *AOwner, TGraphAxisTypes aGraphAxisType,
                                       TKGraph_Curves *aGraph)
    : TForm_LayoutBase(AOwner, aGraph), FGraph(aGraph)
{
    Setup_FormCurvesLayout();
    Open_AxisPage(aGraphAxisType);
}

// Tabs are added in the order of TPages, from pg_Grid = 0 to pg_Misc = 6. LegendTypeOfPage and
// Open_RangeDialog compare the current tab index with these constants, so a tab inserted here
// without its enumerator would make them pick the wrong axis.
void TForm_CurvesLayout::Setup_FormCurvesLayout()
{
    PageControl->addTab(Setup_GridPage(), QStringLiteral("Grid"));
    PageControl->addTab(Setup_LegendsPage(), QStringLiteral("Legends"));
    PageControl->addTab(Setup_xAxisPage(), QStringLiteral("x-Axis"));
    PageControl->addTab(Setup_zLAxisPage(), QStringLiteral("zL-Axis"));
    PageControl->addTab(Setup_zRAxisPage(), QStringLiteral("zR-Axis"));
    PageControl->addTab(Setup_CurvesPage(), QStringLiteral("Curves"));
    const QString iconNote = QStringLiteral(
        "The actual Bitmap or Metafile needs to be specified at the associated Style.");
    PageControl->addTab(Create_MiscPage(iconNote, [this] { Layout_Click(); }),
                        QStringLiteral("Misc"));
    Setup_Frame(QStringLiteral("Form_CurvesLayout"), QStringLiteral("Graph Layout"),
                cHelpContext_CurvesLayout);
    resize(480, 430);
}

// The grid style and sizing groups share one callback without a sender. The LogDyn group passes
// the clicked box on, because LogDyn_Click chooses the axis from it.
QWidget *TForm_CurvesLayout::Setup_GridPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_Grid"));
    const auto changed = [this] { Layout_Click(); };
    QGroupBox *gridGroup = Create_GridStyleGroup(page, changed);

    QGroupBox *sizingGroup = Create_SizingGroup(page, changed);

    Group_LogDyn = Create_LogDynGroup(page, [this](QObject *aSender) { LogDyn_Click(aSender); });
    CheckBox_LogDynOrdi =
        New_Check(Group_LogDyn, QStringLiteral("CheckBox_LogDynOrdi"), QStringLiteral("Ordinates"));
    // The cast is unchecked and relies on Create_LogDynGroup having installed a QHBoxLayout. Index
    // 1 puts the ordinate box second in the row.
    static_cast<QHBoxLayout *>(Group_LogDyn->layout())->insertWidget(1, CheckBox_LogDynOrdi);
    // The clicked signal comes from user clicks and not from setChecked, so loading the box does
    // not lead here.
    connect(CheckBox_LogDynOrdi, &QCheckBox::clicked, this,
            [this] { LogDyn_Click(CheckBox_LogDynOrdi); });

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(gridGroup);
    layout->addWidget(sizingGroup);
    layout->addWidget(Group_LogDyn);
    layout->addStretch();
    return page;
}

QWidget *TForm_CurvesLayout::Setup_LegendsPage()
{
    return Create_LegendsPage(QStringLiteral("Show BodeType in ordinate legends"),
                              [this] { Layout_Click(); });
}

QWidget *TForm_CurvesLayout::Setup_xAxisPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_xAxis"));
    QGroupBox *group =
        New_DecimalsGroup(page, QStringLiteral("Group_xAxis"),
                          QStringLiteral("x-axis, horizontal abscissa of Cartesian plots"),
                          SpinEdit_xDecimals, QStringLiteral("SpinEdit_xDecimals"));
    CheckBox_HorizLegendCentered = New_Check(group, QStringLiteral("CheckBox_HorizLegendCentered"),
                                             QStringLiteral("Number legends centered"));
    // This cast holds because New_DecimalsGroup installs a QGridLayout. Row 1 lies below label and
    // spinner, and the box spans the three columns.
    static_cast<QGridLayout *>(group->layout())
        ->addWidget(CheckBox_HorizLegendCentered, 1, 0, 1, 3);
    // Unlike clicked, valueChanged is also emitted when code sets a different value, so this slot
    // can run while the controls are being loaded.
    connect(SpinEdit_xDecimals, &QSpinBox::valueChanged, this,
            [this] { LegendFormat_Click(SpinEdit_xDecimals); });
    connect(CheckBox_HorizLegendCentered, &QCheckBox::clicked, this,
            [this] { LegendFormat_Click(CheckBox_HorizLegendCentered); });
    // The order of the texts matters: Update_Enabling takes index 0 as Cartesian, GraphType_Click
    // takes index 1 as polar, and Load_Controls passes the gt_ value itself as the index.
    Radio_GraphType =
        new TLayoutRadioGroup(QStringLiteral("Radio_GraphType"), QStringLiteral("Graph type"),
                              {QStringLiteral("Cartesian     "), QStringLiteral("Polar")}, 1, page);
    connect(Radio_GraphType, &TLayoutRadioGroup::Clicked, this,
            &TForm_CurvesLayout::GraphType_Click);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(Radio_GraphType);
    layout->addStretch();
    return page;
}

QWidget *TForm_CurvesLayout::Setup_zLAxisPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_zLAxis"));
    QGroupBox *group =
        New_DecimalsGroup(page, QStringLiteral("Group_zLAxis"),
                          QStringLiteral("Left ordinate of Cartesian and polar plots"),
                          SpinEdit_zLDecimals, QStringLiteral("SpinEdit_zLDecimals"));
    connect(SpinEdit_zLDecimals, &QSpinBox::valueChanged, this,
            [this] { LegendFormat_Click(SpinEdit_zLDecimals); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget *TForm_CurvesLayout::Setup_zRAxisPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_zRAxis"));
    QGroupBox *group =
        New_DecimalsGroup(page, QStringLiteral("Group_zRAxis"),
                          QStringLiteral("Right ordinate of Cartesian and polar plots"),
                          SpinEdit_zRDecimals, QStringLiteral("SpinEdit_zRDecimals"));
    connect(SpinEdit_zRDecimals, &QSpinBox::valueChanged, this,
            [this] { LegendFormat_Click(SpinEdit_zRDecimals); });
    QGroupBox *ordiGroup = New_Group(page, QStringLiteral("Group_RightOrdi"),
                                     QStringLiteral("Right ordinate axis type of Cartesian plots"));
    // The item index is cast straight to TGraphRightOrdiTypes when stored and used directly as the
    // index when loaded. The four texts must therefore stay in the order of that enum.
    Radio_RightOrdi = new TLayoutRadioGroup(
        QStringLiteral("Radio_RightOrdi"), QString(),
        {QStringLiteral("Coupled to left ordinate"), QStringLiteral("Detached - full length"),
         QStringLiteral("Detached - lower half"), QStringLiteral("Detached - upper half")},
        2, ordiGroup);
    // The surrounding group already shows frame and title, so the radio group inside has no title
    // and is drawn flat.
    Radio_RightOrdi->setFlat(true);
    (new QVBoxLayout(ordiGroup))->addWidget(Radio_RightOrdi);
    connect(Radio_RightOrdi, &TLayoutRadioGroup::Clicked, this,
            &TForm_CurvesLayout::RightOrdi_Click);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(ordiGroup);
    layout->addStretch();
    return page;
}

QWidget *TForm_CurvesLayout::Setup_CurvesPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_Curves"));
    QGroupBox *symbols =
        New_Group(page, QStringLiteral("Group_Symbols"), QStringLiteral("Curve symbols"));
    // Index 0 hides and index 1 shows the symbols; Load_Controls and Layout_Click both depend on
    // this order.
    Radio_Symbols =
        new TLayoutRadioGroup(QStringLiteral("Radio_Symbols"), QString(),
                              {QStringLiteral("Hide    "), QStringLiteral("Show ")}, 2, symbols);
    Radio_Symbols->setFlat(true);
    // Layout_Click casts what ComboData returns for this list to TGraphSymbolDensityTypes, so the
    // items have to agree with that enum.
    Combo_SymbolDensity =
        New_Combo(symbols, QStringLiteral("Combo_SymbolDensity"),
                  {QStringLiteral("Narrow"), QStringLiteral("Medium"), QStringLiteral("Spread"),
                   QStringLiteral("Three"), QStringLiteral("Left"), QStringLiteral("Center"),
                   QStringLiteral("Right")});
    auto *densityLabel =
        New_Label(symbols, QStringLiteral("Label_SymbolDensity"), QStringLiteral("Density"));
    densityLabel->setBuddy(Combo_SymbolDensity);
    CheckBox_DrawDimmed = New_Check(symbols, QStringLiteral("CheckBox_DrawDimmed"),
                                    QStringLiteral("Show unselected curves dimmed"));
    auto *symbolsLayout = new QGridLayout(symbols);
    symbolsLayout->addWidget(Radio_Symbols, 0, 0, 1, 3);
    symbolsLayout->addWidget(densityLabel, 1, 0);
    symbolsLayout->addWidget(Combo_SymbolDensity, 1, 1);
    symbolsLayout->addWidget(CheckBox_DrawDimmed, 2, 0, 1, 3);
    symbolsLayout->setColumnStretch(2, 1);

    QGroupBox *outline =
        New_Group(page, QStringLiteral("Group_Outline"), QStringLiteral("Curve outline"));
    Combo_Outline = New_Combo(outline, QStringLiteral("Combo_Outline"),
                              {QStringLiteral("Curve   "), QStringLiteral("Spikes   "),
                               QStringLiteral("Bars    "), QStringLiteral("Editing")});
    // Created empty, because its items depend on the outline; Fill_BarSpikeCombo supplies them
    // when the dialog loads and after each change of outline.
    Combo_BarSpikeType = new QComboBox(outline);
    Combo_BarSpikeType->setObjectName(QStringLiteral("Combo_BarSpikeType"));
    auto *typeLabel = New_Label(outline, QStringLiteral("Label_BarSpikeType"),
                                QStringLiteral("Bar and spike types"));
    typeLabel->setBuddy(Combo_BarSpikeType);
    CheckBox_BarFromBottom =
        New_Check(outline, QStringLiteral("CheckBox_BarFromBottom"), QStringLiteral("From bottom"));
    auto *outlineLayout = new QGridLayout(outline);
    outlineLayout->addWidget(Combo_Outline, 0, 0, 1, 2);
    outlineLayout->addWidget(typeLabel, 1, 0);
    outlineLayout->addWidget(Combo_BarSpikeType, 1, 1);
    outlineLayout->addWidget(CheckBox_BarFromBottom, 2, 0, 1, 2);
    outlineLayout->setColumnStretch(2, 1);

    connect(Radio_Symbols, &TLayoutRadioGroup::Clicked, this, &TForm_CurvesLayout::Layout_Click);
    connect(Combo_SymbolDensity, &QComboBox::activated, this, &TForm_CurvesLayout::Layout_Click);
    connect(CheckBox_DrawDimmed, &QCheckBox::clicked, this, &TForm_CurvesLayout::Layout_Click);
    // The outline needs its own handler. Layout_Click would store the new outline and then read
    // the type list still filled for the old one: going from spikes to bars, a spike type would
    // end up in BarType.
    connect(Combo_Outline, &QComboBox::activated, this, &TForm_CurvesLayout::Outline_Click);
    connect(Combo_BarSpikeType, &QComboBox::activated, this, &TForm_CurvesLayout::Layout_Click);
    connect(CheckBox_BarFromBottom, &QCheckBox::clicked, this, &TForm_CurvesLayout::Layout_Click);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(symbols);
    layout->addWidget(outline);
    layout->addStretch();
    return page;
}

// ---------------------------------------------------------------------------
// Showing and loading

int32_t TForm_CurvesLayout::PageOfAxis(TGraphAxisTypes aGraphAxisType) const
{
    // Axis types without a page of their own, such as gar_zAxis or gar_DontCare, give -1, which is
    // no valid tab index.
    switch (aGraphAxisType) {
    case gar_xAxis:
        return pg_xAxis;
    case gar_zLAxis:
        return pg_zLAxis;
    case gar_zRAxis:
        return pg_zRAxis;
    default:
        return -1;
    }
}

int32_t TForm_CurvesLayout::Stored_Page() const
{
    return LastLayoutPage;
}

// The graph type choice is hidden while a range dialog owns this one. Its index is still loaded,
// since Update_Enabling reads it to tell Cartesian from polar.
void TForm_CurvesLayout::Form_Show()
{
    // A plain flag and not a counter: whoever lowers it ends the protection, so loads must not be
    // nested.
    FIsInternal = true;
    Radio_GraphType->setVisible(!IsOwnedByRangeDialog());
    Load_Controls();
    FIsInternal = false;
    Clear_Error();
}

// Reloads the controls of a dialog that already exists. In contrast to Form_Show it leaves the
// visibility of the graph type choice alone.
void TForm_CurvesLayout::Set_Param()
{
    Clear_Error();
    FIsInternal = true;
    Load_Controls();
    FIsInternal = false;
}

void TForm_CurvesLayout::Load_Controls()
{
    if (!FGraph)
        return;
    const TGraphStyle_Layout &style = FGraph->StyleLayout();
    // Both lists depend on the graph, one on its type and one on the outline, so they are rebuilt
    // before an entry is selected in them.
    Fill_GridStyleCombo();
    Fill_BarSpikeCombo();
    Load_SharedControls();
    Load_LegendFormats(DecimalsSpins(), CheckBox_HorizLegendCentered);
    Radio_Sizing->Set_ItemIndex(style.FGrid.SizingType);
    Radio_GraphType->Set_ItemIndex(FGraph->IsPolar() ? gt_Polar : gt_Cartesian);
    CheckBox_LogDynOrdi->setChecked(FGraph->Get_LogDyn(gar_zAxis));
    Radio_RightOrdi->Set_ItemIndex(style.FGrid.RightOrdi);
    Radio_Symbols->Set_ItemIndex(FGraph->HaveSymbols() ? 1 : 0);
    Select_ComboData(Combo_SymbolDensity, style.FCurves.SymbolDensity);
    CheckBox_DrawDimmed->setChecked(style.FCurves.DrawDimmed);
    Select_ComboData(Combo_Outline, style.FCurves.Outline);
    // The type list serves bars and spikes alike, so the outline decides which stored type is
    // selected. For other outlines the list is empty and nothing is chosen.
    if (style.FCurves.Outline == go_Bars)
        Select_ComboData(Combo_BarSpikeType, style.FCurves.BarType);
    else if (style.FCurves.Outline == go_Spikes)
        Select_ComboData(Combo_BarSpikeType, style.FCurves.SpikeType);
    CheckBox_BarFromBottom->setChecked(style.FCurves.BarFromBottom);
    // Comes last because it works from the indexes and selections set above.
    Update_Enabling();
}

// Reads the state of the controls and not the style, so a choice just made counts before it has
// been stored.
void TForm_CurvesLayout::Update_Enabling()
{
    if (!FGraph)
        return;
    const bool cartesian = Radio_GraphType->ItemIndex() == 0;
    Radio_Sizing->setEnabled(cartesian);
    // With a polar graph the field is disabled even if aspect ratio is the selected sizing,
    // because the sizing group itself is disabled then.
    NEd_AspectRatio->setEnabled(Radio_Sizing->isEnabled() &&
                                Radio_Sizing->ItemIndex() == gsz_AspectRatio);
    Enable_UserIconControls();
    const int32_t outline = ComboData(Combo_Outline, go_Line);
    Combo_BarSpikeType->setEnabled(outline == go_Spikes || outline == go_Bars);
    // Needs both conditions: a polar graph drawn with bars has the type list enabled but not this
    // box.
    CheckBox_BarFromBottom->setEnabled(Combo_BarSpikeType->isEnabled() && cartesian);
}

// Polar graphs, and a missing graph, are offered just the two outside styles. As the list has 4 or
// 2 entries, each carries its enum value as item data, and code must select by that data and not
// by a fixed index.
void TForm_CurvesLayout::Fill_GridStyleCombo()
{
    // Clearing and refilling changes the current index; the blocker keeps those signals from
    // looking like a choice.
    const QSignalBlocker block(Combo_GridStyle);
    Combo_GridStyle->clear();
    const bool cartesian = FGraph && FGraph->IsCartesian();
    const std::pair<TGridStyleTypes, QString> items[] = {
        {gs_Outside, QStringLiteral("Outside + lines")},
        {gs_OutsideTicks, QStringLiteral("Outside + ticks")},
        {gs_Inside, QStringLiteral("Inside + lines")},
        {gs_InsideTicks, QStringLiteral("Inside + ticks")}};
    for (const auto &[style, text] : items)
        if (cartesian || style == gs_Outside || style == gs_OutsideTicks)
            Combo_GridStyle->addItem(Get_GridStyleIcon(style), text, int32_t(style));
    Combo_GridStyle->setMaxVisibleItems(std::min<int32_t>(8, Combo_GridStyle->count()));
}

// Takes the outline from the style and not from Combo_Outline. A caller that changes the outline
// has to store it first, or the list is filled for the old one.
void TForm_CurvesLayout::Fill_BarSpikeCombo()
{
    const QSignalBlocker block(Combo_BarSpikeType);
    Combo_BarSpikeType->clear();
    const int32_t outline = FGraph ? FGraph->StyleLayout().FCurves.Outline : go_Line;
    if (outline == go_Spikes) {
        Combo_BarSpikeType->addItem(QStringLiteral("Line"), int32_t(cst_Line));
        Combo_BarSpikeType->addItem(QStringLiteral("Bullet"), int32_t(cst_Bullet));
        Combo_BarSpikeType->addItem(QStringLiteral("Arrow"), int32_t(cst_Arrow));
    } else if (outline == go_Bars) {
        Combo_BarSpikeType->addItem(QStringLiteral("Filled"), int32_t(cbt_Filled));
        Combo_BarSpikeType->addItem(QStringLiteral("Outlined"), int32_t(cbt_Outlined));
    }
    // An empty list gives max(1, 0) = 1, which keeps the limit positive; three spike types give 3.
    Combo_BarSpikeType->setMaxVisibleItems(
        std::min<int32_t>(8, std::max(1, Combo_BarSpikeType->count())));
}

// ---------------------------------------------------------------------------
// Applying

void TForm_CurvesLayout::Layout_Click()
{
    // Stores the controls as a whole, whichever of them was changed. Nothing happens while the
    // dialog is loading or after the graph has gone.
    if (FIsInternal || !FGraph)
        return;
    // Must run before the style is written, because the enabled state of CheckBox_BarFromBottom
    // decides below whether its value is stored.
    Update_Enabling();
    Clear_Error();
    Stop_EditTimer();
    Store_SharedLayout();
    TGraphStyle_Layout &style = FGraph->StyleLayout();
    style.FCurves.HaveSymbols = Radio_Symbols->ItemIndex() == 1;
    // The value already in the style is handed over as the fallback for a list without a usable
    // selection.
    style.FCurves.SymbolDensity =
        TGraphSymbolDensityTypes(ComboData(Combo_SymbolDensity, style.FCurves.SymbolDensity));
    style.FCurves.DrawDimmed = CheckBox_DrawDimmed->isChecked();
    style.FCurves.Outline = TCurveOutlineTypes(ComboData(Combo_Outline, style.FCurves.Outline));
    // Just the type that belongs to the current outline is written. The other keeps its value, so
    // Outline_Click can select it again when the user switches back.
    if (style.FCurves.Outline == go_Bars)
        style.FCurves.BarType =
            TCurveBarTypes(ComboData(Combo_BarSpikeType, style.FCurves.BarType));
    if (style.FCurves.Outline == go_Spikes)
        style.FCurves.SpikeType =
            TCurveSpikeTypes(ComboData(Combo_BarSpikeType, style.FCurves.SpikeType));
    // A disabled box does not count: with a polar graph the stored setting survives for the return
    // to Cartesian.
    if (CheckBox_BarFromBottom->isEnabled())
        style.FCurves.BarFromBottom = CheckBox_BarFromBottom->isChecked();
    FGraph->LayoutChanged();
}

// One table of spinner and axis serves both loading and applying, so the two cannot disagree. The
// spinners must have been created by the page setup before this is called.
std::array<TDecimalsSpin, 3> TForm_CurvesLayout::DecimalsSpins() const
{
    return {{{SpinEdit_xDecimals, gar_xAxis},
             {SpinEdit_zLDecimals, gar_zLAxis},
             {SpinEdit_zRDecimals, gar_zRAxis}}};
}

void TForm_CurvesLayout::LegendFormat_Click(QObject *aSender)
{
    Apply_LegendFormat(aSender, DecimalsSpins(), CheckBox_HorizLegendCentered);
}

// The new type goes to the graph first, because the refill of the grid styles asks the graph
// whether it is Cartesian.
void TForm_CurvesLayout::GraphType_Click()
{
    if (FIsInternal || !FGraph)
        return;
    Clear_Error();
    FGraph->Set_GraphType(Radio_GraphType->ItemIndex() == 1 ? gt_Polar : gt_Cartesian);
    FGraph->UpdateGraph();
    Fill_GridStyleCombo();
    // The refill dropped the selection. The style is asked for by graph type, so the entry shown
    // is the one that belongs to the type just chosen.
    Select_ComboData(Combo_GridStyle, FGraph->Get_GridStyle(FGraph->Get_GraphType()));
    Update_Enabling();
}

void TForm_CurvesLayout::Outline_Click()
{
    if (FIsInternal || !FGraph)
        return;
    Clear_Error();
    TStyleCurveRec &curves = FGraph->StyleLayout().FCurves;
    // Stored before Fill_BarSpikeCombo runs, which reads it back. A change from spikes to bars
    // replaces Line, Bullet and Arrow by Filled and Outlined, and then BarType is selected.
    curves.Outline = TCurveOutlineTypes(ComboData(Combo_Outline, curves.Outline));
    FGraph->UpdateGraph();
    Fill_BarSpikeCombo();
    if (curves.Outline == go_Bars)
        Select_ComboData(Combo_BarSpikeType, curves.BarType);
    else if (curves.Outline == go_Spikes)
        Select_ComboData(Combo_BarSpikeType, curves.SpikeType);
    Update_Enabling();
}

void TForm_CurvesLayout::LogDyn_Click(QObject *aSender)
{
    if (FIsInternal || !FGraph)
        return;
    Clear_Error();
    // A sender other than the abscissa box is treated as the ordinate box, so a third box would
    // need its own branch.
    if (aSender == CheckBox_LogDynAbsc)
        FGraph->Set_LogDyn(gar_xAxis, CheckBox_LogDynAbsc->isChecked());
    else
        FGraph->Set_LogDyn(gar_zAxis, CheckBox_LogDynOrdi->isChecked());
    FGraph->LayoutChanged();
}

void TForm_CurvesLayout::RightOrdi_Click()
{
    if (FIsInternal || !FGraph)
        return;
    Clear_Error();
    // An index of -1, meaning no item is selected, becomes 0, the coupled ordinate.
    FGraph->StyleLayout().FGrid.RightOrdi =
        TGraphRightOrdiTypes(std::max(Radio_RightOrdi->ItemIndex(), 0));
    // The choice is stored in either case, but without a visible right ordinate nothing would
    // change on screen. The user is told so once per dialog instance instead.
    if (FGraph->ShowOrdiRight())
        FGraph->LayoutChanged();
    else if (!FRightOrdiDetachedMsgDone) {
        FRightOrdiDetachedMsgDone = true;
        ShowInfoMsg(QStringLiteral("The effect is only visible if there are curves assigned to the "
                                   "right ordinate"));
    }
}

// ---------------------------------------------------------------------------
// Buttons and pages

TGraphLegendItemTypes TForm_CurvesLayout::LegendTypeOfPage() const
{
    // Pages that belong to no legend, such as Grid or Misc, give glt_Number. The legends dialog
    // answers that type by opening at the page it showed last.
    switch (PageControl->currentIndex()) {
    case pg_xAxis:
        return glt_xAxis;
    case pg_zLAxis:
        return glt_zLAxis;
    case pg_zRAxis:
        return glt_zRAxis;
    case pg_Curves:
        return glt_Curve;
    default:
        return glt_Number;
    }
}

void TForm_CurvesLayout::Open_LegendsDialog()
{
    Run_LegendsDialog<TForm_CurveLegends>(FGraph.data(), LegendTypeOfPage());
}

void TForm_CurvesLayout::Open_RangeDialog()
{
    if (!FGraph)
        return;
    // Stays gar_DontCare when the current page is not an axis page, so the range dialog is created
    // without a particular axis.
    TGraphAxisTypes axis = gar_DontCare;
    switch (PageControl->currentIndex()) {
    case pg_zLAxis:
        axis = gar_zLAxis;
        break;
    case pg_zRAxis:
        axis = gar_zRAxis;
        break;
    case pg_xAxis:
        axis = gar_xAxis;
        break;
    default:
        break;
    }
    Run_RangeDialog(Create_CurvesRangeDialog(*FGraph, axis), 4);
}

void TForm_CurvesLayout::Store_Page(int32_t aIndex)
{
    LastLayoutPage = aIndex;
}

void Execute_CurvesLayoutDialog(TKGraph_Curves &aGraph, TGraphAxisTypes aGraphAxisType)
{
    // Owned by the graph: a graph that goes away takes the dialog with it.
    const QPointer<TForm_CurvesLayout> form =
        new TForm_CurvesLayout(&aGraph, aGraphAxisType, &aGraph);
    PlaceFormBesideControl(&aGraph, form, 3);
    form->exec();
    // If the graph was destroyed while exec ran, it deleted the dialog as its child and the
    // QPointer is null; deleting null does nothing.
    delete form.data();
}

void Install_CurveGraphDialogs()
{
    // Starts from a copy of the hooks now installed, changes three of them and sets the whole
    // record. An empty record would wipe the others.
    TCurveGraphDialogHooks hooks = CurveGraphDialogHooks();
    hooks.Layout = Execute_CurvesLayoutDialog;
    hooks.EditLegends = Execute_CurveLegendsDialog;
    hooks.CurveColors = Execute_GraphSelColor;
    Set_CurveGraphDialogHooks(hooks);
}

// Returns null once the graph has been destroyed, so callers have to test the result.
TKGraph_Curves *TForm_CurvesLayout::Graph() const
{
    return FGraph.data();
}
