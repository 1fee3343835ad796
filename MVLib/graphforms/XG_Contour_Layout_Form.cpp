#include "MVLib/graphforms/XG_Contour_Layout_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_ContourColors.h"
#include "MVLib/graph/XG_Style_Contours_Draw.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphforms/XG_Contour_Legends_Form.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

int32_t LastContourLayoutPage = 0;

namespace {

constexpr int32_t cHelpContext_ContourLayout = 1400;
constexpr int32_t cColorRowHeight = 25;

void Copy_Maps(const TObjList &aSource, TObjList &aDest)
{
    aDest.Clear();
    for (int32_t i = 0; i < aSource.Count(); ++i)
        if (const auto *map = aSource.ItemAs<TContourColor>(i))
            aDest.Add(map->Clone().release());
}

// The colour-map rows: headings as text, maps as their palette strips.
class TColorMapDelegate : public QStyledItemDelegate
{
public:
    explicit TColorMapDelegate(TForm_ContourLayout *aForm)
        : QStyledItemDelegate(aForm), FForm(aForm)
    {}

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override
    {
        const QRect r = aOption.rect;
        const TRect rect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        aPainter->save();
        aPainter->setFont(aOption.font);
        Draw_ContourColorItem(*aPainter, rect, aOption.state & QStyle::State_Selected,
                              FForm->RowMap(aIndex.row()), FForm->RowText(aIndex.row()));
        aPainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &) const override
    {
        return {aOption.rect.width(), cColorRowHeight};
    }

private:
    TForm_ContourLayout *FForm;
};

} // namespace

TForm_ContourLayout::TForm_ContourLayout(QWidget *AOwner, TGraphAxisTypes aGraphAxisType,
                                         TKGraph_Contour *aContour)
    : TForm_LayoutBase(AOwner, aContour), FGraph(aContour)
{
    Setup_FormContourLayout();
    Open_AxisPage(aGraphAxisType);
}

TForm_ContourLayout::~TForm_ContourLayout()
{
    // The rows point into the copies: empty the list before they go.
    Listbox_Colors->clear();
    FColorItems.clear();
}

void TForm_ContourLayout::Setup_FormContourLayout()
{
    PageControl->addTab(Setup_GridPage(), QStringLiteral("Grid"));
    PageControl->addTab(Setup_LegendsPage(), QStringLiteral("Legends"));
    PageControl->addTab(Setup_AxisPage(QStringLiteral("x"), QStringLiteral("Horizontal abscissa"),
                                       SpinEdit_xDecimals, QStringLiteral("SpinEdit_xDecimals")),
                        QStringLiteral("x-Axis"));
    PageControl->addTab(Setup_AxisPage(QStringLiteral("y"), QStringLiteral("Vertical abscissa"),
                                       SpinEdit_yDecimals, QStringLiteral("SpinEdit_yDecimals")),
                        QStringLiteral("y-Axis"));
    PageControl->addTab(Setup_AxisPage(QStringLiteral("z"),
                                       QStringLiteral("Ordinate (contour plane)"),
                                       SpinEdit_zDecimals, QStringLiteral("SpinEdit_zDecimals")),
                        QStringLiteral("z-Axis"));
    PageControl->addTab(Setup_ColorsPage(), QStringLiteral("Colors"));
    PageControl->addTab(Setup_ContoursPage(), QStringLiteral("Contours"));
    const QString iconNote = QStringLiteral("The Bitmap or Metafile can be specified at the Style.");
    PageControl->addTab(Create_MiscPage(iconNote, [this] { Layout_Click(); }),
                        QStringLiteral("Misc"));
    Setup_Frame(QStringLiteral("Form_ContourLayout"), QStringLiteral("Contour Layout"),
                cHelpContext_ContourLayout);
    resize(590, 430);
}

QWidget *TForm_ContourLayout::Setup_GridPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_Grid"));
    const auto changed = [this] { Layout_Click(); };
    QGroupBox *gridGroup = Create_GridStyleGroup(page, changed);
    Combo_GridStyle->addItem(Get_GridStyleIcon(gs_Outside), QStringLiteral("Lines"),
                             int32_t(gs_Outside));
    Combo_GridStyle->addItem(Get_GridStyleIcon(gs_OutsideTicks), QStringLiteral("Ticks"),
                             int32_t(gs_OutsideTicks));
    Combo_GridStyle->setMaxVisibleItems(2);

    QGroupBox *sizingGroup = Create_SizingGroup(page, changed);

    QGroupBox *logGroup = Create_LogDynGroup(page, [this](QObject *) { LogDyn_Click(); });

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(gridGroup);
    layout->addWidget(sizingGroup);
    layout->addWidget(logGroup);
    layout->addStretch();
    return page;
}

QWidget *TForm_ContourLayout::Setup_LegendsPage()
{
    return Create_LegendsPage(QStringLiteral("Show BodeType in ordinate legend"),
                              [this] { Layout_Click(); });
}

QWidget *TForm_ContourLayout::Setup_AxisPage(const QString &aName, const QString &aTitle,
                                             QSpinBox *&aSpin, const QString &aSpinName)
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_%1Axis").arg(aName));
    QGroupBox *group = New_Group(page, QStringLiteral("Group_%1Axis").arg(aName), aTitle);
    aSpin = new QSpinBox(group);
    aSpin->setObjectName(aSpinName);
    aSpin->setRange(0, 15);
    auto *label =
        New_Label(group, aSpinName + QStringLiteral("_Label"), QStringLiteral("Decimals"));
    label->setBuddy(aSpin);
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(label, 0, 0);
    groupLayout->addWidget(aSpin, 0, 1);
    groupLayout->setColumnStretch(2, 1);
    QSpinBox *spin = aSpin;
    connect(spin, &QSpinBox::valueChanged, this, [this, spin] { LegendFormat_Click(spin); });
    if (aName == QStringLiteral("x")) {
        CheckBox_HorizLegendCentered =
            New_Check(group, QStringLiteral("CheckBox_HorizLegendCentered"),
                      QStringLiteral("Number legends centered"));
        groupLayout->addWidget(CheckBox_HorizLegendCentered, 1, 0, 1, 3);
        connect(CheckBox_HorizLegendCentered, &QCheckBox::clicked, this,
                [this] { LegendFormat_Click(CheckBox_HorizLegendCentered); });
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget *TForm_ContourLayout::Setup_ColorsPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_Colors"));
    Listbox_Colors = new QListWidget(page);
    Listbox_Colors->setObjectName(QStringLiteral("Listbox_Colors"));
    Listbox_Colors->setItemDelegate(new TColorMapDelegate(this));
    Listbox_Colors->setUniformItemSizes(true);
    Listbox_Colors->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    Button_Select = new QPushButton(QStringLiteral("&Select"), page);
    Button_Select->setObjectName(QStringLiteral("Button_Select"));
    Button_Select->setAutoDefault(false);
    connect(Button_Select, &QPushButton::clicked, this, &TForm_ContourLayout::Select_Click);
    connect(Listbox_Colors, &QListWidget::itemDoubleClicked, this, [this] {
        if (Button_Select->isEnabled())
            Select_Click();
    });
    connect(Listbox_Colors, &QListWidget::currentRowChanged, this,
            [this](int aRow) { Button_Select->setEnabled(RowMap(aRow) != nullptr); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Listbox_Colors, 1);
    layout->addWidget(Button_Select, 0, Qt::AlignRight);
    return page;
}

QWidget *TForm_ContourLayout::Setup_ContoursPage()
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_Contours"));
    QGroupBox *group =
        New_Group(page, QStringLiteral("Group_Contours"), QStringLiteral("Drawing of contours"));
    Radio_ContourType = new TLayoutRadioGroup(
        QStringLiteral("Radio_ContourType"), QString(),
        {QStringLiteral("Colors only"), QStringLiteral("Outlines only"),
         QStringLiteral("Colors + outlines"), QStringLiteral("None (contour markers only)")},
        1, group);
    Radio_ContourType->setFlat(true);
    CheckBox_ShowLevelNumbers = New_Check(group, QStringLiteral("CheckBox_ShowLevelNumbers"),
                                          QStringLiteral("Show level numbers"));
    CheckBox_ShowLevelNumbers->hide();
    CheckBox_OutlineBW = New_Check(group, QStringLiteral("CheckBox_OutlineBW"),
                                   QStringLiteral("Outlines black && white"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(Radio_ContourType);
    groupLayout->addWidget(CheckBox_ShowLevelNumbers);
    groupLayout->addWidget(CheckBox_OutlineBW);
    connect(Radio_ContourType, &TLayoutRadioGroup::Clicked, this,
            &TForm_ContourLayout::Layout_Click);
    connect(CheckBox_ShowLevelNumbers, &QCheckBox::clicked, this,
            &TForm_ContourLayout::Layout_Click);
    connect(CheckBox_OutlineBW, &QCheckBox::clicked, this, &TForm_ContourLayout::Layout_Click);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// ---------------------------------------------------------------------------
// Showing and loading

int32_t TForm_ContourLayout::PageOfAxis(TGraphAxisTypes aGraphAxisType) const
{
    switch (aGraphAxisType) {
    case gar_xAxis:
        return pg_xAxis;
    case gar_yAxis:
        return pg_yAxis;
    case gar_zAxis:
        return pg_zAxis;
    default:
        return -1;
    }
}

int32_t TForm_ContourLayout::Stored_Page() const
{
    return LastContourLayoutPage;
}

void TForm_ContourLayout::resizeEvent(QResizeEvent *aEvent)
{
    TForm_LayoutBase::resizeEvent(aEvent);
    Listbox_Colors->viewport()->update();
}

void TForm_ContourLayout::Form_Show()
{
    FIsInternal = true;
    Load_Controls();
    Update_Enabling();
    FIsInternal = false;
    Clear_Error();
}

void TForm_ContourLayout::Set_Param()
{
    Clear_Error();
    FIsInternal = true;
    Load_Controls();
    Update_Enabling();
    FIsInternal = false;
}

void TForm_ContourLayout::Copy_StyleMaps()
{
    const TStyleContours &contours = *FGraph->StyleLayout().FContours;
    // The rows point into the copies being replaced.
    Listbox_Colors->clear();
    FColorItems.clear();
    FContourColorSelected = contours.FColorSelected ? contours.FColorSelected->Clone()
                                                    : std::make_unique<TContourColor>();
    Copy_Maps(contours.FColors_BuildIn, FContourColors_BuildIn);
    Copy_Maps(contours.FColors_Extra, FContourColors_Extra);
    FContourColors_Extra_Name = contours.FColors_Extra_Name;
}

void TForm_ContourLayout::Load_Controls()
{
    if (!FGraph)
        return;
    const TGraphStyle_Layout &style = FGraph->StyleLayout();
    Load_SharedControls();
    Load_LegendFormats(DecimalsSpins(), CheckBox_HorizLegendCentered);
    Radio_Sizing->Set_ItemIndex(std::min<int32_t>(style.FGrid.SizingType, 1));
    Radio_ContourType->Set_ItemIndex(style.FContours->FContourType);
    CheckBox_ShowLevelNumbers->setChecked(style.FContours->FShowLevelNumbers);
    CheckBox_OutlineBW->setChecked(style.FContours->FContourOutlineBW);
    Copy_StyleMaps();
    // Rows that pointed into the replaced copies are rebuilt.
    Fill_ColorMapList();
}

void TForm_ContourLayout::Update_Enabling()
{
    if (!FGraph)
        return;
    NEd_AspectRatio->setEnabled(Radio_Sizing->ItemIndex() == gsz_AspectRatio);
    Enable_UserIconControls();
    CheckBox_OutlineBW->setEnabled(Radio_ContourType->ItemIndex() == con_OutlinesOnly);
}

void TForm_ContourLayout::Fill_ColorMapList()
{
    const QSignalBlocker block(Listbox_Colors);
    const int32_t top = Listbox_Colors->indexAt(QPoint(1, 1)).row();
    const int32_t selected = Listbox_Colors->currentRow();
    Listbox_Colors->clear();
    // Without a colour-map file there is no file part to head.
    Fill_ContourColorList(FContourColorSelected.get(), &FContourColors_BuildIn,
                          FContourColors_Extra.Count() > 0 ? &FContourColors_Extra : nullptr,
                          FColorItems, FContourColors_Extra_Name);
    for (const TContourColorListItem &item : FColorItems)
        Listbox_Colors->addItem(item.Text);
    if (top >= 0 && top < Listbox_Colors->count())
        Listbox_Colors->scrollToItem(Listbox_Colors->item(top), QAbstractItemView::PositionAtTop);
    if (selected >= 0 && selected < Listbox_Colors->count())
        Listbox_Colors->setCurrentRow(selected);
    Button_Select->setEnabled(RowMap(Listbox_Colors->currentRow()) != nullptr);
}

const TContourColor *TForm_ContourLayout::RowMap(int32_t aRow) const
{
    if (aRow < 0 || aRow >= int32_t(FColorItems.size()))
        return nullptr;
    return FColorItems[size_t(aRow)].Map;
}

QString TForm_ContourLayout::RowText(int32_t aRow) const
{
    if (aRow < 0 || aRow >= int32_t(FColorItems.size()))
        return QString();
    const TContourColorListItem &item = FColorItems[size_t(aRow)];
    if (!item.Map)
        return item.Text.trimmed();
    // A map row shows its name on the strip; the marker says which is in use.
    if (FContourColorSelected &&
        Str_SameText(item.Map->MapName(), FContourColorSelected->MapName()))
        return QStringLiteral("Selected");
    return QString();
}

// ---------------------------------------------------------------------------
// Applying

void TForm_ContourLayout::Layout_Click()
{
    if (FIsInternal || !FGraph)
        return;
    Update_Enabling();
    Clear_Error();
    Stop_EditTimer();
    Store_SharedLayout();
    TGraphStyle_Layout &style = FGraph->StyleLayout();
    TStyleContours &contours = *style.FContours;
    if (FContourColorSelected) {
        if (!contours.FColorSelected)
            contours.FColorSelected = std::make_unique<TContourColor>();
        contours.FColorSelected->Assign(FContourColorSelected.get());
    }
    contours.FContourType = TContourTypes(std::max(Radio_ContourType->ItemIndex(), 0));
    contours.FShowLevelNumbers = CheckBox_ShowLevelNumbers->isChecked();
    contours.FContourOutlineBW = CheckBox_OutlineBW->isChecked();
    FGraph->LayoutChanged();
}

std::array<TDecimalsSpin, 3> TForm_ContourLayout::DecimalsSpins() const
{
    return {{{SpinEdit_xDecimals, gar_xAxis},
             {SpinEdit_yDecimals, gar_yAxis},
             {SpinEdit_zDecimals, gar_zAxis}}};
}

void TForm_ContourLayout::LegendFormat_Click(QObject *aSender)
{
    Apply_LegendFormat(aSender, DecimalsSpins(), CheckBox_HorizLegendCentered);
}

void TForm_ContourLayout::LogDyn_Click()
{
    if (FIsInternal || !FGraph)
        return;
    Clear_Error();
    FGraph->Set_LogDyn(gar_xAxis, CheckBox_LogDynAbsc->isChecked());
    FGraph->LayoutChanged();
}

void TForm_ContourLayout::Select_Click()
{
    if (!FGraph || !FContourColorSelected)
        return;
    const TContourColor *map = RowMap(Listbox_Colors->currentRow());
    if (!map || map == FContourColorSelected.get())
        return;
    Clear_Error();
    FContourColorSelected->Assign(map);
    Listbox_Colors->viewport()->update();
    TStyleContours &contours = *FGraph->StyleLayout().FContours;
    if (!contours.FColorSelected)
        contours.FColorSelected = std::make_unique<TContourColor>();
    contours.FColorSelected->Assign(FContourColorSelected.get());
    FGraph->Assign_ContourColor(FContourColorSelected.get());
    FGraph->LayoutChanged();
}

// ---------------------------------------------------------------------------
// Buttons and pages

void TForm_ContourLayout::Open_LegendsDialog()
{
    Run_LegendsDialog<TForm_ContourLegends>(FGraph.data(), glt_xAxis);
}

void TForm_ContourLayout::Open_RangeDialog()
{
    if (!FGraph)
        return;
    TGraphAxisTypes axis = gar_DontCare;
    switch (PageControl->currentIndex()) {
    case pg_xAxis:
        axis = gar_xAxis;
        break;
    case pg_yAxis:
        axis = gar_yAxis;
        break;
    case pg_zAxis:
        axis = gar_zAxis;
        break;
    default:
        break;
    }
    Run_RangeDialog(Create_ContourRangeDialog(*FGraph, axis), 0);
}

void TForm_ContourLayout::Store_Page(int32_t aIndex)
{
    LastContourLayoutPage = aIndex;
}

void Install_ContourGraphDialogs()
{
    TContourGraphDialogHooks hooks = ContourGraphDialogHooks();
    hooks.Layout = Execute_ContourLayoutDialog;
    hooks.EditLegends = Execute_ContourLegendsDialog;
    Set_ContourGraphDialogHooks(hooks);
}

void Execute_ContourLayoutDialog(TKGraph_Contour &aGraph, TGraphAxisTypes aGraphAxisType)
{
    // Owned by the graph: a graph that goes away takes the dialog with it.
    const QPointer<TForm_ContourLayout> form =
        new TForm_ContourLayout(&aGraph, aGraphAxisType, &aGraph);
    PlaceFormBesideControl(&aGraph, form, 3);
    form->exec();
    delete form.data();
}

TKGraph_Contour *TForm_ContourLayout::Graph() const
{
    return FGraph.data();
}
