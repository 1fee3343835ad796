// The property pop-ups of a curve graph, a curve and a contour graph's data:
// pages and memos, the empty pop-up without a selected curve, the page
// remembered between openings, and that looking changes nothing.

#include "MVLib/K_Format.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_Contour_Property_Form.h"
#include "MVLib/graphforms/XG_Curves_Property_Form.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_Graph_Property_Form.h"
#include "support/ContourDialogGraph.h"
#include "support/CurveLegendStub.h"
#include "support/ModalAnswer.h"
#include "support/RecordedHelp.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QStringList Tabs(const QTabWidget *aPages)
{
    QStringList tabs;
    for (int i = 0; i < aPages->count(); ++i)
        tabs << aPages->tabText(i);
    return tabs;
}

// Gives each test a curve graph with a legend and one curve of eight points. The graph units are
// started once for the whole suite.
class Properties : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    void SetUp() override
    {
        // These page numbers are globals that outlive the forms. Without the reset, the page left
        // by one test would decide where the next test's form opens.
        LastGraphPropertyPage = LastCurvePropertyPage = LastContourPropertyPage = 0;
        Graph = std::make_unique<TKGraph_Curves>();
        Graph->resize(500, 320);
        Legend = std::make_unique<TCurveLegendStub>(Graph.get());
        Curve = Graph->AddLeftCurve(8, false, "Response");
        // x runs from 100 to 800 while y repeats 1, 2, 3, so i = 3 adds the point at x = 400 with
        // y = 1.
        for (int i = 0; i < 8; ++i)
            Curve->Point_Add(100 * (i + 1), 1 + i % 3, 0);
        // The curve and its family get different histories, so the tests can tell which of the two
        // a pop-up shows.
        Curve->Set_HistoryStr("Smoothed 1/3 octave");
        Graph->zLCurveDataList()->Set_HistoryStr("Measured in hall A");
        // Connected last, so that adding the curve, its points and the histories is not counted.
        Graph->OnSetModified = [this](TSender) { ++Modified; };
    }
    void TearDown() override
    {
        // The legend was built on the raw graph pointer and so has to go while the graph still
        // exists.
        Legend.reset();
        Graph.reset();
    }

    std::unique_ptr<TKGraph_Curves> Graph;
    std::unique_ptr<TCurveLegendStub> Legend;
    // Comes from the graph's AddLeftCurve and is not deleted by the fixture. It must not be used
    // once Graph has been reset.
    TCurveDataGraph *Curve = nullptr;
    int Modified = 0;
};

TEST_F(Properties, TheGraphPopupShowsTheFamilysOriginAndHistory)
{
    TRecordedHelp help;
    TForm_GraphProperty form(Graph.get());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Graph Properties");
    EXPECT_EQ(form.HelpContext(), 2040);
    EXPECT_EQ(Tabs(form.PageControl), (QStringList{"Origin", "History"}));
    EXPECT_EQ(form.Memo_Org->font().family(), "Courier New");
    EXPECT_EQ(form.Memo_Org->font().pixelSize(), 12);
    EXPECT_TRUE(form.Memo_Org->isReadOnly());
    EXPECT_EQ(form.Memo_Org->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Memo_Org->LeftMargin(), 8);
    // The expected text comes from the same call on the same list. The test thus proves that the
    // memo shows all of it in order, not that the properties themselves are right.
    QStringList org;
    Graph->zLCurveDataList()->Add_OrgProperties(org);
    EXPECT_EQ(TPropertyPopup::Memo_Text(form.Memo_Org), org.join('\n'));
    // The history may hold \r\n while the memo text is compared with plain \n, so the line ends
    // are made alike first.
    EXPECT_EQ(TPropertyPopup::Memo_Text(form.Memo_History),
              "Process history\n\n" + QString(Graph->zLCurveDataList()->HistoryStr()).replace("\r\n", "\n"));
    EXPECT_TRUE(form.Memo_History->toPlainText().contains("Measured in hall A"));
    // Page 0 is the remembered page after SetUp, so its memo gets the focus.
    EXPECT_EQ(form.focusWidget(), form.Memo_Org);
    EXPECT_EQ(form.DialogButtons->button(QDialogButtonBox::Close)->text(), "Close");
    // The topic asked for by F1 is the form's help context, written as a decimal string.
    EXPECT_EQ(help.F1_Topic(&form), "2040");
}

TEST_F(Properties, TheCurvePopupShowsTheSelectedCurveAndItsLegend)
{
    // The curve is selected before the form is built. Without a selection the memos and the image
    // stay empty, as the next test shows.
    Legend->Set_CurveSelected(Curve, true);
    TForm_CurveProperty form(Graph.get());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Curve properties");
    EXPECT_EQ(form.HelpContext(), 2030);
    EXPECT_EQ(Tabs(form.PageControl), (QStringList{"Origin", "History", "Data"}));
    EXPECT_EQ(form.Memo_Data->font().pixelSize(), 13);
    EXPECT_EQ(form.Panel_Image->height(), 40);
    EXPECT_TRUE(form.Memo_History->toPlainText().startsWith("Process history\n\n"));
    EXPECT_TRUE(form.Memo_History->toPlainText().contains("Smoothed 1/3 octave"));
    // The pop-up puts a heading and a line with one blank ahead of the curve's own lines, and the
    // curve appends to the list it is given.
    QStringList data{"Data properties", " "};
    Curve->Add_DataProperties(data, TGraphPropertySet{});
    EXPECT_EQ(TPropertyPopup::Memo_Text(form.Memo_Data), data.join('\n'));
    QStringList org;
    Curve->Add_OrgProperties(org);
    EXPECT_EQ(TPropertyPopup::Memo_Text(form.Memo_Org), org.join('\n'));
    // The legend is drawn into the image: more than its background.
    const QImage image = form.Image_Curve->pixmap().toImage();
    // A null image has no pixels, so the colour count below would fail without telling why.
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    // At least three different colours are needed, so a flat area or a picture in just two colours
    // fails.
    EXPECT_GT(colours.size(), 2);
}

TEST_F(Properties, WithoutASelectedCurveThePopupIsEmpty)
{
    // SetUp adds a curve but does not select it, and that is the state wanted here.
    TForm_CurveProperty form(Graph.get());
    form.show();
    EXPECT_TRUE(form.Memo_Org->toPlainText().isEmpty());
    EXPECT_TRUE(form.Memo_History->toPlainText().isEmpty());
    EXPECT_TRUE(form.Memo_Data->toPlainText().isEmpty());
    EXPECT_TRUE(form.Image_Curve->pixmap().isNull());
}

TEST_F(Properties, EachKindReopensOnItsLastPage)
{
    {
        TForm_CurveProperty form(Graph.get());
        form.show();
        // Index 2 is the Data page. The block then destroys the form, so the page can reach the
        // next form only through LastCurvePropertyPage.
        form.PageControl->setCurrentIndex(2);
        form.reject();
    }
    EXPECT_EQ(LastCurvePropertyPage, 2);
    EXPECT_EQ(LastGraphPropertyPage, 0);
    TForm_CurveProperty again(Graph.get());
    again.show();
    EXPECT_EQ(again.PageControl->currentIndex(), 2);
    // The focus follows the restored page: it is on the Data memo here, not on the first page's
    // memo.
    EXPECT_EQ(again.focusWidget(), again.Memo_Data);
    // The graph pop-up has just the pages 0 and 1, so a memory shared with the curve pop-up would
    // hand it the index 2, which it does not have.
    TForm_GraphProperty graph(Graph.get());
    graph.show();
    EXPECT_EQ(graph.PageControl->currentIndex(), 0);
}

TEST_F(Properties, LookingAtPropertiesMarksNothingModified)
{
    // The hooks are global and Install_PropertyDialogs changes them. Copies are taken here and put
    // back before the checks, so later tests find the hooks as they were.
    const TCurveGraphDialogHooks saved = CurveGraphDialogHooks();
    const TContourGraphDialogHooks savedContour = ContourGraphDialogHooks();
    Install_PropertyDialogs();
    Legend->Set_CurveSelected(Curve, true);
    int shown = 0;
    // The answer is queued before the command runs, because the command does not return until its
    // modal dialog is closed.
    Answer_NextModal<TForm_CurveProperty>([&](TForm_CurveProperty *aForm) {
        ++shown;
        aForm->reject();
    });
    // Selecting the curve may have counted as a change, so the count starts afresh right before
    // the first command.
    Modified = 0;
    Graph->Execute_CurveProperty();
    Answer_NextModal<TForm_GraphProperty>([&](TForm_GraphProperty *aForm) {
        ++shown;
        aForm->reject();
    });
    Graph->Execute_GraphProperty(-1, -1);
    Set_CurveGraphDialogHooks(saved);
    Set_ContourGraphDialogHooks(savedContour);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Legend->FPlaced, 1);
    EXPECT_EQ(Modified, 0);
}

TEST_F(Properties, TheContourPopupShowsTheDataAndTheView)
{
    auto contour = dialoggraphs::Make_ContourGraph();
    auto *list = dynamic_cast<TCurveDataListGraph *>(contour->Get_CurveDataList());
    // The cast gives null if the graph holds another kind of list, and the next line would then
    // dereference it.
    ASSERT_NE(list, nullptr);
    list->Set_HistoryStr("Interpolated");
    TForm_ContourProperty form(contour.get());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Contour Data Properties");
    EXPECT_EQ(form.HelpContext(), 2020);
    EXPECT_EQ(Tabs(form.PageControl), (QStringList{"Origin", "History", "Data", "Integrals"}));
    EXPECT_EQ(TPropertyPopup::Memo_Text(form.Memo_Int), "Sorry, not yet implemented");
    EXPECT_TRUE(form.Memo_History->toPlainText().contains("Interpolated"));
    const QStringList data = form.Memo_Data->toPlainText().split('\n');
    // Two lines are read from the front and four from the back, so six is the least number at
    // which they do not overlap.
    ASSERT_GE(data.size(), 6);
    EXPECT_EQ(data[0], "Data properties");
    EXPECT_EQ(data[1], " ");
    // The view lines are counted from the end, because the number of data lines before them is not
    // fixed here. With ten lines, index 6 is the blank line, 7 the heading, 8 the Bode type and 9
    // the units.
    EXPECT_EQ(data[data.size() - 4], "  ");
    EXPECT_EQ(data[data.size() - 3], "View");
    EXPECT_EQ(data[data.size() - 2], "  Bode type = " + Get_BodeTypeName(contour->Get_zBodeType()));
    EXPECT_TRUE(data.back().startsWith("  Units = "));

    // Through the graph's command, once installed, and without marking it.
    const TCurveGraphDialogHooks saved = CurveGraphDialogHooks();
    const TContourGraphDialogHooks savedContour = ContourGraphDialogHooks();
    Install_PropertyDialogs();
    int modified = 0;
    // Counts into a local, since this graph is not the fixture's. It is connected after
    // Set_HistoryStr, so that change is left out.
    contour->OnSetModified = [&](TSender) { ++modified; };
    bool shown = false;
    Answer_NextModal<TForm_ContourProperty>([&](TForm_ContourProperty *aForm) {
        // The memo is read while the dialog is open. If no dialog appears, shown stays false and
        // the test fails.
        shown = aForm->Memo_Int->toPlainText() == "Sorry, not yet implemented";
        aForm->reject();
    });
    contour->Execute_GraphProperty(-1, -1);
    Set_CurveGraphDialogHooks(saved);
    Set_ContourGraphDialogHooks(savedContour);
    EXPECT_TRUE(shown);
    EXPECT_EQ(modified, 0);
}

} // namespace
