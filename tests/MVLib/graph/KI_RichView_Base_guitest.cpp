/*
 * Tests the editor list kept by TKRichViewEdit_Server and the way a layout reaches the text. The
 * layout comes from each editor's own FParaParam and FBkground. Applied again, it changes a
 * paragraph only where the formatting still equals the earlier layout, so the user's own changes
 * stay.
 */
#include "MVLib/graph/KI_RichView_Base.h"

#include "MVLib/graph/KI_RichView_Utils.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

// The server holds guarded pointers: an editor that is freed is gone from
// the list without being taken out, and the server never touches it again.
TEST(RichViewEditServer, FreedEditorsDropOutByThemselves)
{
    TKRichViewEdit_Server Server;
    auto A = std::make_unique<TKRichViewEdit>();
    auto B = std::make_unique<TKRichViewEdit>();
    Server.Add(A.get());
    Server.Add(B.get());
    // Adding an editor that is already listed changes nothing, so the count is 2, not 3.
    Server.Add(A.get());
    EXPECT_EQ(Server.Count(), 2);
    A.reset();
    EXPECT_EQ(Server.Count(), 1);
    ASSERT_EQ(Server.RVs().size(), 1u);
    EXPECT_EQ(Server.RVs()[0].data(), B.get());
    EXPECT_NO_THROW(Server.AssignLayoutToEditors());
    Server.Remove(B.get());
    EXPECT_EQ(Server.Count(), 0);
    EXPECT_EQ(&RichViewEdit_Server(), &RichViewEdit_Server());
}

TEST(RichViewEditServer, LayoutFollowsTheStyleWhereTheTextStillHasTheOldOne)
{
    TKRichViewEdit Editor;
    Editor.setPlainText(QStringLiteral("first\nsecond"));
    Editor.FParaParam.FFont.Size = 10;
    // Red is the lowest byte: 0x00FFFF has red 255, green 255 and blue 0.
    Editor.FBkground.Color = 0x00FFFF;
    TKRichViewEdit_Server::AssignLayoutToEditor(Editor);
    EXPECT_EQ(Editor.palette().color(QPalette::Base), QColor(255, 255, 0));
    QTextBlock Second = Editor.document()->begin().next();
    EXPECT_EQ(Second.begin().fragment().charFormat().fontPointSize(), 10);

    // The user makes the second paragraph centred and its text 20 points.
    QTextCursor C(Second);
    QTextBlockFormat Centre = Second.blockFormat();
    Centre.setAlignment(Qt::AlignHCenter);
    C.setBlockFormat(Centre);
    C.select(QTextCursor::BlockUnderCursor);
    QTextCharFormat Big;
    Big.setFontPointSize(20);
    C.mergeCharFormat(Big);

    // The style goes from left and 10 points to right and 14. The first paragraph still has the
    // old values and follows; the second keeps its centring and its 20 points.
    Editor.FParaParam.FHorizAlign = rvaRight;
    Editor.FParaParam.FFont.Size = 14;
    RichViewEdit_Server().Add(&Editor);
    RichViewEdit_Server().AssignLayoutToEditors();
    RichViewEdit_Server().Remove(&Editor);
    const QTextBlock First = Editor.document()->begin();
    Second = First.next();
    EXPECT_EQ(First.blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(First.begin().fragment().charFormat().fontPointSize(), 14);
    EXPECT_EQ(Second.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(Second.begin().fragment().charFormat().fontPointSize(), 20);
}
