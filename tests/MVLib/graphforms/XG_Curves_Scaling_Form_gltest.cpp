// The scaling dialog and the property pop-ups on a real X server, beside the
// small graphs they belong to.

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_Contour_Property_Form.h"
#include "MVLib/graphforms/XG_Curves_Property_Form.h"
#include "MVLib/graphforms/XG_Curves_Scaling_Form.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_Graph_Property_Form.h"
#include "support/ContourDialogGraph.h"
#include "support/CurveLegendStub.h"
#include "support/WindowShots.h"

#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Opens the scaling dialog and the property pop-ups beside a graph of two curves and checks them
// page by page under fixed names. SetUp waits until the graph is exposed, so a test body starts
// with it on screen; the test then builds a form, turns to a page by its tab index and passes it
// to Look. Look gives every form the position x = 560, just right of the graph, which starts at 20
// and is 520 wide.
class DialogScreens : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    void SetUp() override
    {
        Graph = std::make_unique<TKGraph_Curves>();
        Graph->resize(520, 340);
        Legend = std::make_unique<TCurveLegendStub>(Graph.get());
        for (int k = 0; k < 2; ++k) {
            TCurveDataGraph *CD = Graph->AddLeftCurve(40, false, k ? "Right array" : "Left array");
            // x grows by 19 % per point, from 20 at i = 0 to about 17,700 at i = 39, while y
            // swings between 0.5 and 1.5. The divisor is 4 for the first curve and 5 for the
            // second, so the two do not coincide.
            for (int i = 0; i < 40; ++i)
                CD->Point_Add(20 * std::pow(1.19, i), 1 + 0.5 * std::sin(i / (4.0 + k)), 0);
            CD->Check_Curve();
            CD->Set_HistoryStr("Measured at row 12");
            Curves.push_back(CD);
        }
        Curves[1]->Scaling.Props.LevelRef = 2;
        Graph->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
        Graph->move(20, 20);
        Graph->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Graph.get()));
    }
    static void Look(QWidget &aForm, const char *aName)
    {
        Expect_ShownWhole(aForm, QPoint(560, 20), aName);
    }

    std::unique_ptr<TKGraph_Curves> Graph;
    // Declared after Graph, whose pointer it was given, so that it is destroyed first.
    std::unique_ptr<TCurveLegendStub> Legend;
    std::vector<TCurveDataGraph *> Curves;
};

TEST_F(DialogScreens, ScalingDialogOnACurveGraph)
{
    Window_Shot(*Graph, "curve_graph.png");
    // The selection has to stand before the form is built, as the dialog works on the selected
    // curves.
    Legend->SelectAll();
    TForm_Scaling form(Graph.get());
    const char *pages[] = {"scaling_curves_info.png",  "scaling_curves_domain.png",
                           "scaling_curves_levels.png", "scaling_curves_amplitude.png",
                           "scaling_curves_phase.png",  "scaling_curves_xaxis.png"};
    form.show();
    for (int i = 0; i < 6; ++i) {
        form.PageControl->setCurrentIndex(i);
        Look(form, pages[i]);
    }
}

TEST_F(DialogScreens, ScalingDialogOnAContourMap)
{
    auto contour = dialoggraphs::Make_ContourGraph();
    contour->move(20, 400);
    contour->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(contour.get()));
    QCoreApplication::sendPostedEvents(); // the graph's layout and paints
    Window_Shot(*contour, "contour_graph.png");
    TForm_Scaling form(contour.get());
    form.show();
    // Index 6 is the y-axis page, which a curve graph hides.
    form.PageControl->setCurrentIndex(6);
    Look(form, "scaling_contour_yaxis.png");
    form.PageControl->setCurrentIndex(3);
    Look(form, "scaling_contour_amplitude.png");
}

TEST_F(DialogScreens, PropertyPopups)
{
    Legend->Set_CurveSelected(Curves[0], true);
    {
        // The block destroys this form before the next one takes the same spot.
        TForm_GraphProperty form(Graph.get());
        Look(form, "property_graph.png");
    }
    {
        TForm_CurveProperty form(Graph.get());
        form.show();
        form.PageControl->setCurrentIndex(2);
        Look(form, "property_curve_data.png");
    }
    auto contour = dialoggraphs::Make_ContourGraph();
    TForm_ContourProperty form(contour.get());
    form.show();
    form.PageControl->setCurrentIndex(2);
    Look(form, "property_contour_data.png");
}

} // namespace
