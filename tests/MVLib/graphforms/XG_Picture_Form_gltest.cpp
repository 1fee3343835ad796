// The picture window on a real X server with a curve graph and with a
// contour graph loaded: shown, its texts whole, the graph drawn, and with
// ORYX_PICTURES set to a folder, written there for looking at.

#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_Picture_Form.h"
#include "support/ContourDialogGraph.h"
#include "support/DialogGraphs.h"
#include "support/PictureSandbox.h"
#include "support/WindowShots.h"

#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PictureScreens : public PictureSandbox
{
protected:
    // The window shown with the graph loaded, 100 x 70 mm of graph area.
    TForm_Picture &Shown(TKGraph_Base &aGraph)
    {
        Create_PictureForm();
        TForm_Picture &W = *Form_Picture();
        W.StyleManager_Get_StylePic().FPic.GraphWidth = 100;
        W.StyleManager_Get_StylePic().FPic.GraphHeight = 70;
        W.StyleManager_Get_StylePic().FPic.DoItems.include(dxp_DrawLegends);
        W.resize(1100, 720);
        Show_GraphInPictureForm(&aGraph);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&W));
        QTest::qWait(200);
        return W;
    }

    // The graph's part of the shot holds more than its background.
    static void Expect_GraphDrawn(TForm_Picture &W, const QImage &aShot)
    {
        const QRect g(W.GraphBase()->mapTo(&W, QPoint(0, 0)), W.GraphBase()->size());
        const double scale = double(aShot.width()) / W.width();
        const QImage part = aShot.copy(QRect(g.topLeft() * scale, g.size() * scale));
        EXPECT_GT(Shot_Colours(part), 3);
    }
};

TEST_F(PictureScreens, WindowWithACurveGraph)
{
    dialoggraphs::TCurveGraph source(3);
    source.G->OnGraphCaptionGet = [](TSender, QString &S) { S = "Hall response"; };
    TForm_Picture &W = Shown(*source.G);
    EXPECT_EQ(W.windowTitle(), "Export as picture [Hall response]");
    Expect_TextsWhole(W);
    const QImage shot = Window_Shot(W, "picture_window_curves.png");
    EXPECT_GT(Shot_Colours(shot), 8);
    Expect_GraphDrawn(W, shot);
}

TEST_F(PictureScreens, WindowWithAContourGraph)
{
    auto source = dialoggraphs::Make_ContourGraph();
    TForm_Picture &W = Shown(*source);
    Expect_TextsWhole(W);
    const QImage shot = Window_Shot(W, "picture_window_contour.png");
    EXPECT_GT(Shot_Colours(shot), 8);
    Expect_GraphDrawn(W, shot);
}

} // namespace
