/*
 * Tests the curve colour picker in two ways: as a form built directly on a test graph, and through
 * the modal call Execute_GraphSelColor. The direct tests look at the list's geometry, the row
 * SetParam focuses and the painted colours. The modal test queues its answer before the call,
 * since the call returns only after that answer has closed the dialog, and then reads the caller's
 * two variables to see what was handed back.
 */
#include "MVLib/graphforms/XG_Curves_SelColor_Form.h"

#include "MVLib/K_Procs_Canvas.h"
#include "support/DialogGraphs.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dialoggraphs;

namespace {

TEST(GraphSelColor, FormShowsTwelveColoursInTwoColumns)
{
    TCurveGraph graph;
    TForm_GraphSelColor form(graph.G.get(), graph.G.get());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Curve colors"));
    EXPECT_EQ(form.HelpContext(), 1380);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    ASSERT_EQ(form.ListBox_Color->count(), 12);
    EXPECT_EQ(form.CheckBox_Symbols->text(), QStringLiteral("Show &symbols"));
    // Rows 0 .. 5 fill the first column, 6 .. 11 the second.
    const QRect r0 = form.ListBox_Color->visualItemRect(form.ListBox_Color->item(0));
    const QRect r5 = form.ListBox_Color->visualItemRect(form.ListBox_Color->item(5));
    const QRect r6 = form.ListBox_Color->visualItemRect(form.ListBox_Color->item(6));
    EXPECT_EQ(r0.height(), 16);
    EXPECT_EQ(r5.left(), r0.left());
    EXPECT_GT(r6.left(), r0.left());
    EXPECT_EQ(r6.top(), r0.top());
}

TEST(GraphSelColor, SetParamFocusesTheIndexModTwelve)
{
    TCurveGraph graph;
    TForm_GraphSelColor form(graph.G.get(), graph.G.get());
    // Indexes from 12 on wrap round, so 13 gives row 1 and 24 gives row 0. The negative ones go to
    // row 0, where a plain remainder of -1 would name no row.
    const std::pair<int32_t, int32_t> cases[] = {{13, 1},  {-1, 0}, {-25, 0},
                                                 {11, 11}, {24, 0}, {5, 5}};
    for (const auto &[index, row] : cases) {
        // In C++ -1 % 2 is -1, so the comparison with 0 also yields false for the odd negative
        // indexes.
        form.SetParam(index, index % 2 == 0);
        EXPECT_EQ(form.GetColorIndex(), row) << index;
        EXPECT_EQ(form.GetHaveSymbols(), index % 2 == 0) << index;
    }
}

TEST(GraphSelColor, RowsShowTheGraphsCurveColours)
{
    TCurveGraph graph;
    TForm_GraphSelColor form(graph.G.get(), graph.G.get());
    form.SetParam(0, false);
    form.show();
    QApplication::processEvents();
    const QImage image = form.ListBox_Color->viewport()->grab().toImage();
    // Row 0 is the current row after SetParam(0), and a highlight could hide its colour, so
    // sampling starts at row 1.
    for (int32_t i = 1; i < 12; ++i) {
        const QRect r = form.ListBox_Color->visualItemRect(form.ListBox_Color->item(i));
        const QColor want = Color_ToQColor(graph.G->Get_CurveColor(i).C);
        EXPECT_EQ(image.pixelColor(r.left() + 4, r.center().y()), want) << i;
    }
}

TEST(GraphSelColor, DoubleClickClosesWithOkAndTheClickedRow)
{
    TCurveGraph graph;
    int32_t color = 2;
    bool symbols = false;
    Answer_NextModal<TForm_GraphSelColor>([](TForm_GraphSelColor *aForm) {
        aForm->ListBox_Color->setCurrentRow(7);
        aForm->CheckBox_Symbols->click();
        // Emitting the signal does not move the current row as a real double click would, hence
        // the setCurrentRow above.
        emit aForm->ListBox_Color->itemDoubleClicked(aForm->ListBox_Color->item(7));
    });
    EXPECT_TRUE(Execute_GraphSelColor(*graph.G, *graph.Curves[0], color, symbols));
    EXPECT_EQ(color, 7);
    EXPECT_TRUE(symbols);

    Answer_NextModal<TForm_GraphSelColor>([](TForm_GraphSelColor *aForm) {
        aForm->ListBox_Color->setCurrentRow(3);
        aForm->DialogButtons->button(QDialogButtonBox::Cancel)->click();
    });
    // Row 3 was current when Cancel was clicked, yet color keeps the 7 from the first call.
    EXPECT_FALSE(Execute_GraphSelColor(*graph.G, *graph.Curves[0], color, symbols));
    EXPECT_EQ(color, 7);
}

} // namespace
