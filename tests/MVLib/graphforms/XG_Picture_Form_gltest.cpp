// The picture window on a real X server with a curve graph and with a
// contour graph loaded: shown, its texts whole, the graph drawn, and with
// ORYX_PICTURES set to a folder, written there for looking at.

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"
#include "MVLib/graphforms/XG_Picture_Form.h"
#include "MVLib/graphforms/XG_Picture_Utils.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "support/ContourDialogGraph.h"
#include "support/DialogGraphs.h"
#include "support/PictureSandbox.h"
#include "support/WindowShots.h"

#include <QDir>
#include <QRadioButton>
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
        // The graph's layout, posted on showing, and its paints run now.
        QCoreApplication::sendPostedEvents();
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

TEST_F(PictureScreens, AnOuterFrameAndItsPngsWithAndWithoutTransparency)
{
    dialoggraphs::TCurveGraph source(3);
    TForm_Picture &W = Shown(*source.G);
    // The user sizes the outer frame to 80 x 50 mm.
    TGraphCopyPicRec &pic = W.StyleManager_Get_StylePic().FPic;
    pic.GraphWidth = 80;
    pic.GraphHeight = 50;
    W.Radio_SizingMode->Button(1)->click();
    QCoreApplication::sendPostedEvents(); // the graph's new layout and paints
    const TWHRec frame = W.GraphBase()->OuterRectSize();
    EXPECT_EQ(frame,
              (TWHRec{MarginToPixels(mu_Millimeter, 80), MarginToPixels(mu_Millimeter, 50)}));
    ASSERT_FALSE(W.DrawLegends()->isHidden());
    const int32_t strip = W.DrawLegends()->height();
    const QImage shot = Window_Shot(W, "picture_window_outer_frame.png");
    Expect_GraphDrawn(W, shot);

    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    TBkGroundHSLRec &bk = W.GraphBase()->StyleLayout().FGrid.BkGroundHSLs[gbk_BkGround];
    for (const auto type : {bp_Transparent, bp_Opaque}) {
        bk.PaintType = type;
        W.GraphBase()->LayoutChanged();
        QImage png;
        W.GraphBase()->Picture_Bitmap(png, pfDevice, pic.DoItems, {cxp_Copy, cxp_Bitmap});
        EXPECT_EQ(png.size(), QSize(frame.W, frame.H + strip));
        EXPECT_EQ(png.hasAlphaChannel(), type == bp_Transparent);
        if (!folder.isEmpty())
            png.save(QDir(folder).filePath(type == bp_Transparent ? "picture_export_80x50_clear.png"
                                                                  : "picture_export_80x50.png"));
    }
}

TEST_F(PictureScreens, AGraphAreaOfTheWidthTyped)
{
    dialoggraphs::TCurveGraph source(3);
    TForm_Picture &W = Shown(*source.G);
    ASSERT_TRUE(W.GraphBase()->Get_AspectRatioEnabled());
    // The user types 70 mm of graph area; the height follows the ratio.
    W.NEd_GraphWidth->SetNumber(70.0);
    W.NEd_GraphSize_OnReturnPressed(W.NEd_GraphWidth);
    QCoreApplication::sendPostedEvents(); // the graph's new layout and paints
    EXPECT_EQ(W.GraphBase()->GraphRectWidth(), MarginToPixels(mu_Millimeter, 70));
    EXPECT_EQ(W.NEd_GraphWidth->GetZahl(), 70);
    const QImage shot = Window_Shot(W, "picture_window_graph_area_70mm.png");
    Expect_GraphDrawn(W, shot);
}

} // namespace
