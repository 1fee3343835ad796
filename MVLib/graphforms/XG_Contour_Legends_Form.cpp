#include "MVLib/graphforms/XG_Contour_Legends_Form.h"

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphforms/XG_Legends_Form_Utils.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

int32_t LastContourLegendsPage = 0;

namespace {

constexpr int32_t cHelpContext_ContourLegends = 1420;

} // namespace

TForm_ContourLegends::TForm_ContourLegends(QWidget *AOwner, TGraphLegendItemTypes aLegendType,
                                           TKGraph_Contour *aGraph)
    : TForm_HelpBase(AOwner), FGraph(aGraph), FLegendType(aLegendType)
{
    Setup_FormContourLegends();
    Fill_UnitCombos({Combo_xUnits, Combo_yUnits, Combo_zUnits}, TUnitTypesSet());
    {
        // Hiding a page is no choice of the user's: the page shown last stays.
        const QSignalBlocker block(PageControl);
        PageControl->setTabVisible(pg_Graph, FGraph && FGraph->HasGraphCaption());
    }
    FHasSiblings = FGraph && FGraph->HasNotifyDataPropForSibling();
    for (QCheckBox *box : {CheckBox_xSibling, CheckBox_ySibling, CheckBox_zSibling})
        box->setVisible(FHasSiblings);
}

void TForm_ContourLegends::Setup_FormContourLegends()
{
    setObjectName(QStringLiteral("Form_ContourLegends"));
    setWindowTitle(QStringLiteral("Edit Legends"));
    Set_HelpContext(cHelpContext_ContourLegends);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Setup_GraphPage();
    TabSheet_xAxis = Setup_AxisPage(QStringLiteral("x"), QStringLiteral("Horizontal abscissa"),
                                    QStringLiteral("Assign to sibling as well"), Combo_xUnits,
                                    Edit_xLegend, Button_xFillLegend, CheckBox_xSibling, nullptr);
    TabSheet_yAxis = Setup_AxisPage(QStringLiteral("y"), QStringLiteral("Vertical abscissa"),
                                    QStringLiteral("Assign to sibling as well"), Combo_yUnits,
                                    Edit_yLegend, Button_yFillLegend, CheckBox_ySibling, nullptr);
    TabSheet_zAxis =
        Setup_AxisPage(QStringLiteral("z"), QStringLiteral("Ordinate"),
                       QStringLiteral("Assign to siblings as well"), Combo_zUnits, Edit_zLegend,
                       Button_zFillLegend, CheckBox_zSibling, &Label_zNote);
    PageControl->addTab(TabSheet_Graph, QStringLiteral("Graph"));
    PageControl->addTab(TabSheet_xAxis, QStringLiteral("x-Axis"));
    PageControl->addTab(TabSheet_yAxis, QStringLiteral("y-Axis"));
    PageControl->addTab(TabSheet_zAxis, QStringLiteral("z-Axis"));
    connect(PageControl, &QTabWidget::currentChanged, this,
            &TForm_ContourLegends::PageControl_Change);

    DialogButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    DialogButtons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    DialogButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this,
            [this] { Show_HtmlHelp(4, this); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(DialogButtons);
    resize(420, 240);
}

void TForm_ContourLegends::Setup_GraphPage()
{
    TabSheet_Graph = new QWidget;
    TabSheet_Graph->setObjectName(QStringLiteral("TabSheet_Graph"));
    NEd_GraphCaption = new QLineEdit(TabSheet_Graph);
    NEd_GraphCaption->setObjectName(QStringLiteral("NEd_GraphCaption"));
    auto *layout = new QVBoxLayout(TabSheet_Graph);
    layout->addWidget(New_LegendsLabel(TabSheet_Graph, QStringLiteral("Label_GraphCaption"),
                                QStringLiteral("Caption of Graph")));
    layout->addWidget(NEd_GraphCaption);
    layout->addStretch();
}

QWidget *TForm_ContourLegends::Setup_AxisPage(const QString &aName, const QString &aLabel,
                                              const QString &aSibling, QComboBox *&aCombo,
                                              QLineEdit *&aEdit, QPushButton *&aButton,
                                              QCheckBox *&aSiblingBox, QLabel **aNote)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_%1Axis").arg(aName));
    auto *layout = new QGridLayout(page);
    layout->addWidget(New_LegendsLabel(page, QStringLiteral("Label_%1Axis").arg(aName), aLabel), 0,
                      0, 1, 3);
    const TAxisLegendControls c = Create_AxisLegendControls(page, aName);
    aCombo = c.Combo;
    aEdit = c.Edit;
    aButton = c.Button;
    aSiblingBox = new QCheckBox(aSibling, page);
    aSiblingBox->setObjectName(QStringLiteral("CheckBox_%1Sibling").arg(aName));
    layout->addWidget(c.LegendLabel, 1, 0);
    layout->addWidget(aEdit, 1, 1);
    layout->addWidget(aButton, 1, 2);
    layout->addWidget(c.UnitsLabel, 2, 0);
    layout->addWidget(aCombo, 2, 1, 1, 2);
    layout->addWidget(aSiblingBox, 3, 1, 1, 2);
    if (aNote) {
        *aNote = New_LevelNote(page, aName);
        layout->addWidget(*aNote, 4, 0, 1, 3);
    }
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(5, 1);
    return page;
}

void TForm_ContourLegends::SetParam()
{
    if (!FGraph)
        return;
    if (PageControl->isTabVisible(pg_Graph))
        NEd_GraphCaption->setText(FGraph->Get_GraphCaption());
    Load_Axis(gar_xAxis, {Combo_xUnits, Edit_xLegend, CheckBox_xSibling});
    Load_Axis(gar_yAxis, {Combo_yUnits, Edit_yLegend, CheckBox_ySibling});
    Load_Axis(gar_zAxis, {Combo_zUnits, Edit_zLegend, CheckBox_zSibling});
    Label_zNote->setVisible(BodeType_IsLevel(FGraph->Get_zBodeType()));
    Show_StartPage();
}

void TForm_ContourLegends::Load_Axis(TGraphAxisTypes aAxis, const TAxisControls &aControls)
{
    Load_AxisLegend(*FGraph, aAxis, aControls.Combo, aControls.Edit);
}

void TForm_ContourLegends::Show_StartPage()
{
    int32_t page = pg_Graph;
    QWidget *focus = nullptr;
    switch (FLegendType) {
    case glt_Number:
        page = LastContourLegendsPage;
        break;
    case glt_xAxis:
        page = pg_xAxis;
        focus = Edit_xLegend;
        break;
    case glt_yAxis:
        page = pg_yAxis;
        focus = Edit_yLegend;
        break;
    case glt_zAxis:
        page = pg_zAxis;
        focus = Edit_zLegend;
        break;
    default:
        break;
    }
    // A page hidden for this graph gives way to the first one shown.
    if (page < 0 || page >= PageControl->count() || !PageControl->isTabVisible(page)) {
        page = PageControl->isTabVisible(pg_Graph) ? pg_Graph : pg_xAxis;
        focus = nullptr;
    }
    if (!focus && page == pg_Graph)
        focus = NEd_GraphCaption;
    FStartFocus = focus;
    Show_LegendsPage(*PageControl, page, focus);
}

void TForm_ContourLegends::GetParam()
{
    if (!FGraph)
        return;
    if (PageControl->isTabVisible(pg_Graph))
        FGraph->Set_GraphCaption(NEd_GraphCaption->text().trimmed());
    Store_Axis(gar_xAxis, {Combo_xUnits, Edit_xLegend, CheckBox_xSibling});
    Store_Axis(gar_yAxis, {Combo_yUnits, Edit_yLegend, CheckBox_ySibling});
    Store_Axis(gar_zAxis, {Combo_zUnits, Edit_zLegend, CheckBox_zSibling});
}

void TForm_ContourLegends::Store_Axis(TGraphAxisTypes aAxis, const TAxisControls &aControls)
{
    Store_AxisLegend(*FGraph, aAxis, aControls.Combo, aControls.Edit);
    if (FHasSiblings && aControls.Sibling->isChecked())
        FGraph->NotifyLegendForSibling(aAxis);
}

void TForm_ContourLegends::PageControl_Change(int32_t aIndex)
{
    LastContourLegendsPage = aIndex;
}

bool Execute_ContourLegendsDialog(TKGraph_Contour &aGraph, TGraphLegendItemTypes aLegendType)
{
    if (aGraph.NoDialogs())
        return false;
    // Owned by the graph: a graph that goes away takes the dialog with it.
    const QPointer<TForm_ContourLegends> form =
        new TForm_ContourLegends(&aGraph, aLegendType, &aGraph);
    PlaceFormBesideControl(&aGraph, form, 3);
    return Exec_LegendsForm(form);
}

void TForm_ContourLegends::showEvent(QShowEvent *aEvent)
{
    TForm_HelpBase::showEvent(aEvent);
    if (FStartFocus && !aEvent->spontaneous())
        FStartFocus->setFocus(Qt::OtherFocusReason);
}
