// The windows' start-up: after it every command of the graphs that has a
// window opens it, and before it none does.

#include "MVLib/graphforms/XG_GraphForms_Install.h"

#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"
#include "support/ContourDialogGraph.h"
#include "support/DialogGraph.h"
#include "support/GraphFormsScope.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Starts the graph units once for the suite and shuts them down after its last test, so the tests
// here share them.
class GraphFormsStartup : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
};

// The classes of the modal dialogs aCommand opens, each rejected once shown.
QStringList DialogsOf(const std::function<void()> &aCommand)
{
    QStringList opened;
    QTimer timer;
    // An interval of 0 fires whenever an event loop gets round to it, and that includes the nested
    // loop a modal dialog runs.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&opened] {
        // A tick without a modal dialog does nothing and the timer goes on, so a second dialog
        // opened after the first would be listed too.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened << QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    timer.start();
    // A command with a dialog returns after the timer has rejected it. One without a dialog
    // returns with the list still empty.
    aCommand();
    return opened;
}

// Registering hands back the procedure that was there before. Reading it therefore takes two
// calls: one puts in null and gets the old value, the other puts that value back.
TExportAsPictureProc PictureProc()
{
    const TExportAsPictureProc proc = Register_ExportAsPicture(nullptr);
    Register_ExportAsPicture(proc);
    return proc;
}

} // namespace

TEST_F(GraphFormsStartup, FillsEveryHookAndTheScopeTakesThemBack)
{
    // A known state without windows, which the scope comes back to.
    const TGraphFormsScope outer;
    // Hooks left over from elsewhere would let the checks inside the block pass even if the inner
    // scope filled nothing.
    Set_MarkerGraphDialogHooks({});
    Set_CurveGraphDialogHooks({});
    Set_ContourGraphDialogHooks({});
    Register_CurvesRangeDialog({});
    Register_ContourRangeDialog({});
    Register_ExportAsPicture(nullptr);
    {
        const TGraphFormsScope forms;
        const TMarkerGraphDialogHooks &M = MarkerGraphDialogHooks();
        // One empty hook makes the whole expression false, so a failure names the set but not the
        // hook.
        EXPECT_TRUE(M.NewGraphMarker && M.EditGraphMarker && M.NewContourMarker &&
                    M.EditContourMarker && M.EditAnnots && M.ProcWin);
        const TCurveGraphDialogHooks &C = CurveGraphDialogHooks();
        EXPECT_TRUE(C.Range && C.Layout && C.GraphProperty && C.CurveProperty && C.Scaling &&
                    C.EditLegends && C.CurveColors && C.PasteCurves);
        const TContourGraphDialogHooks &Z = ContourGraphDialogHooks();
        EXPECT_TRUE(Z.Range && Z.Layout && Z.GraphProperty && Z.Scaling && Z.EditLegends);
        EXPECT_TRUE(Has_CurvesRangeDialog());
        EXPECT_TRUE(Has_ContourRangeDialog());
        EXPECT_NE(PictureProc(), nullptr);
    }
    // The hooks are fetched anew after the inner scope has ended, and one hook stands for its
    // whole set.
    EXPECT_FALSE(MarkerGraphDialogHooks().ProcWin);
    EXPECT_FALSE(CurveGraphDialogHooks().PasteCurves);
    EXPECT_FALSE(ContourGraphDialogHooks().Layout);
    EXPECT_FALSE(Has_ContourRangeDialog());
    EXPECT_EQ(PictureProc(), nullptr);
}

TEST_F(GraphFormsStartup, TheContourGraphsCommandsOpenTheirDialogs)
{
    auto G = dialoggraphs::Make_ContourGraph();
    struct TCase
    {
        const char *Dialog;
        std::function<void()> Command;
    };
    // Each command is kept as a function because it runs twice, first without the dialogs and then
    // with them.
    const std::vector<TCase> cases{
        {"TForm_ContourRange", [&] { G->Execute_Range(gar_zAxis); }},
        {"TForm_ContourLayout", [&] { G->Execute_Layout(gar_xAxis); }},
        {"TForm_ContourLegends", [&] { G->Execute_EditLegends(glt_zAxis); }},
        {"TForm_ContourProperty", [&] { G->Execute_GraphProperty(-1, -1); }},
        {"TForm_Scaling", [&] { G->Execute_CurvesScaling(); }},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(DialogsOf(c.Command), QStringList()) << c.Dialog << " before the start-up";
    const TGraphFormsScope forms;
    for (const TCase &c : cases)
        EXPECT_EQ(DialogsOf(c.Command), QStringList{c.Dialog});
}

TEST_F(GraphFormsStartup, TheMarkerLayersCommandsOpenTheirDialogs)
{
    TDialogGraph G;
    G.New_Marker(mt_Line, {3, 0});
    // Comes before the scope that installs the dialogs, so that setting up the annotation does not
    // wait for a window.
    G.Execute_Annot_New(nullptr);
    TGraphAnnot *A = G.Annot(0);
    const TGraphFormsScope forms;
    EXPECT_EQ(DialogsOf([&] { G.Execute_Marker_New(); }), QStringList{"TForm_MarkerGraph"});
    EXPECT_EQ(DialogsOf([&] { G.Execute_Marker_Edit(G.Marker(0)); }),
              QStringList{"TForm_MarkerGraph"});
    EXPECT_EQ(DialogsOf([&] { G.Execute_Annots_Edit(A); }), QStringList{"TForm_Annot"});
    EXPECT_EQ(DialogsOf([&] { G.Execute_ProcWin(); }), QStringList{"TForm_ProcWin"});
    // The one marker is that of New_Marker above: Execute_Marker_New was rejected and must not
    // have added a second.
    EXPECT_EQ(G.MarkerList().Count(), 1);
    EXPECT_FALSE(G.DrawNonBold());
}
