// A text of many pictures: every picture arrives once with its own bytes.
// How long naming them takes is measured in bench_rtf_pictures.

#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "support/ManyPictures.h"

#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

using namespace manypictures;

namespace {

constexpr int cCount = 300;

} // namespace

TEST(RtfManyPictures, EveryPictureArrivesOnceWithItsOwnBytes)
{
    QTextDocument Doc;
    ASSERT_TRUE(Read_RTF(Rtf(Pictures_RTF(cCount)), Doc));
    EXPECT_EQ(Check_Pictures(Doc, cCount), "");
    const QString Text = RichView_PlainText(Doc);
    EXPECT_TRUE(Text.startsWith(QStringLiteral("p0 \ufffcp1 \ufffc")))
        << Text.left(20).toStdString();
    EXPECT_TRUE(Text.endsWith(QStringLiteral("p299 \ufffc"))) << Text.right(20).toStdString();
    // Read again into the same document, and written and read back.
    ASSERT_TRUE(Read_RTF(Rtf(Pictures_RTF(cCount, 1000)), Doc));
    EXPECT_EQ(Check_Pictures(Doc, cCount, 1000), "");
    QTextDocument Back;
    ASSERT_TRUE(Read_RTF(Write_RTF(Doc), Back));
    EXPECT_EQ(Check_Pictures(Back, cCount, 1000), "");
}
