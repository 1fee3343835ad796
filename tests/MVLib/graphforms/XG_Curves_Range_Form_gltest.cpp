// The curve graph's range dialog on a real X server, beside the small graph it
// edits: every page, with texts whole and something drawn.

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_Curves_Range_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "support/CurveLegendStub.h"
#include "support/WindowShots.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Photographs the range dialog page by page while the graph it edits stands next to it. The suite
// starts the graph unit once, and SetUp then builds, fills and shows a fresh two-curve graph for
// each test. A test opens the form on that live graph, turns its pages or changes a control, and
// passes every state to Look with its own picture name. The form is a local of the test, so it is
// gone before the fixture releases the graph it points to.
class CurvesRangeScreens : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    void SetUp() override
    {
        Graph = std::make_unique<TKGraph_Curves>();
        Graph->resize(520, 340);
        Legend = std::make_unique<TCurveLegendStub>(Graph.get());
        for (int k = 0; k < 2; ++k) {
            TCurveDataGraph *CD = k ? Graph->AddRightCurve(40, false, "Right array")
                                    : Graph->AddLeftCurve(40, false, "Left array");
            // With i up to 39, x climbs from 20 to about 17,700, positive throughout as the log
            // axis needs; the values stay within 0.5 .. 1.5. The divisor is 4 on the left and 5 on
            // the right, so the curves don't coincide.
            for (int i = 0; i < 40; ++i)
                CD->Point_Add(20 * std::pow(1.19, i), 1 + 0.5 * std::sin(i / (4.0 + k)), 0);
            CD->Check_Curve();
        }
        Graph->Set_xAxisType(dat_log);
        Graph->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis, gar_zRAxis});
        Graph->move(20, 20);
        Graph->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Graph.get()));
    }
    static void Look(QWidget &aForm, const char *aName)
    {
        Expect_ShownWhole(aForm, QPoint(560, 20), aName);
    }

    // Order matters: the legend is built on the raw graph pointer, and members die in reverse
    // order, so it goes first.
    std::unique_ptr<TKGraph_Curves> Graph;
    std::unique_ptr<TCurveLegendStub> Legend;
};

TEST_F(CurvesRangeScreens, EveryPageOfACartesianGraph)
{
    Window_Shot(*Graph, "curves_range_graph.png");
    TForm_CurvesRange form(Graph.get(), gar_xAxis);
    Look(form, "curves_range_xaxis.png");
    form.PageControl->setCurrentIndex(TForm_CurvesRange::pg_zLAxis);
    Look(form, "curves_range_zlaxis.png");
    // An iso-grid shows the iso edit with its captions; window sizing asks nothing.
    Graph->StyleLayout().FGrid.SizingType = gsz_Window;
    form.zL.Combo_IsoMode->setCurrentIndex(ism_max);
    Look(form, "curves_range_zlaxis_iso.png");
    form.PageControl->setCurrentIndex(TForm_CurvesRange::pg_zRAxis);
    Look(form, "curves_range_zraxis.png");
}

TEST_F(CurvesRangeScreens, PolarPage)
{
    Graph->Set_GraphType(gt_Polar);
    Graph->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis, gar_zRAxis});
    TForm_CurvesRange form(Graph.get(), gar_xAxis);
    ASSERT_EQ(form.PageControl->currentIndex(), TForm_CurvesRange::pg_Polar);
    Look(form, "curves_range_polar.png");
}

} // namespace
