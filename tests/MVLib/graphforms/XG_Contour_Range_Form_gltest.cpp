// The contour range dialog on a real X server beside the small contour graph
// it edits: each page, a date y axis and the render level, with every text
// whole.

#include "MVLib/graphforms/XG_Contour_Range_Form.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "support/ContourDialogGraph.h"
#include "support/WindowShots.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

class ContourRangeScreens : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    void SetUp() override
    {
        LastAssignSiblingsX = LastAssignSiblingsY = LastAssignSiblingsZ = false;
        Graph = dialoggraphs::Make_ContourGraph();
        // Siblings and a degree parameter: every optional control shows.
        Graph->OnRangeSetForSibling = [](TSender, TGraphRangeTypes) {};
        dialoggraphs::Make_AzimuthGraph(*Graph);
        Graph->move(20, 20);
        Graph->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Graph.get()));
    }
    static void Look(TForm_ContourRange &aForm, int aPage, const char *aName)
    {
        aForm.PageControl->setCurrentIndex(aPage);
        Expect_ShownWhole(aForm, QPoint(440, 20), aName);
    }

    std::unique_ptr<TKGraph_Contour> Graph;
};

TEST_F(ContourRangeScreens, EachPageBesideTheGraph)
{
    Window_Shot(*Graph, "contour_graph.png");
    TForm_ContourRange form(Graph.get(), gar_xAxis);
    Look(form, TForm_ContourRange::tab_xAxis, "contour_range_x.png");
    Look(form, TForm_ContourRange::tab_yAxis, "contour_range_y.png");
    Look(form, TForm_ContourRange::tab_zAxis, "contour_range_z.png");
}

TEST_F(ContourRangeScreens, ADateAxisAndARenderLevel)
{
    Graph->Set_yAxisType(dat_Date);
    Graph->Set_yRange({45352.25, 45362.75});
    Graph->Set_zBodeType(btReal);
    Graph->Set_zContourRenderLevel({crl_BelowRelValue, 20});
    Graph->UpdateGraph(TGraphAxisSet{});
    TForm_ContourRange form(Graph.get(), gar_yAxis);
    Look(form, TForm_ContourRange::tab_yAxis, "contour_range_y_dates.png");
    Look(form, TForm_ContourRange::tab_zAxis, "contour_range_z_level.png");
}

} // namespace
