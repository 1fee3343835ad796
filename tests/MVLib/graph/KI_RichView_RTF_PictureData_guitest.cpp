// The data of RTF pictures split by groups, and cropped pictures: the part
// shown, its size, and the part written back as the picture.

#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "support/PictureBytes.h"
#include "support/TextPictures.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace picturebytes;
using namespace textpictures;

namespace {

QImage Argb(const QImage &aImage)
{
    return aImage.convertToFormat(QImage::Format_ARGB32);
}

// The one picture of an RTF text, or a null format.
QTextImageFormat OnlyPicture(const QByteArray &aRtf, QTextDocument &aDoc)
{
    EXPECT_TRUE(Read_RTF(aRtf, aDoc));
    const std::vector<QTextImageFormat> All = Pictures(aDoc);
    EXPECT_EQ(All.size(), 1u);
    return All.empty() ? QTextImageFormat() : All[0];
}

// The hex data between "\n" and "}" of the first picture the writer wrote.
QByteArray WrittenData(const QByteArray &aRtf)
{
    const qsizetype Begin = aRtf.indexOf('\n', aRtf.indexOf("{\\pict")) + 1;
    return QByteArray::fromHex(aRtf.mid(Begin, aRtf.indexOf('}', Begin) - Begin));
}

} // namespace

// ---------------------------------------------------------------------------
// Picture data split by groups

// Whatever groups stand in a picture's hex data, between its bytes or its
// digits, nested or empty, the picture's bytes arrive as they were, and the
// picture is written back as those bytes.
TEST(RtfPictureData, DataSplitByGroupsArrivesWhole)
{
    const QImage Shot = Photo(40, 30);
    const QByteArray Png = Encoded(Shot, "PNG", 0);
    const QByteArray Jpeg = Encoded(Shot, "JPEG", 80);
    using TSplit = std::function<QByteArray(const QByteArray &)>;
    const auto Every = [](int aDigits, const QByteArray &aOpen, const QByteArray &aClose) {
        return [=](const QByteArray &aHex) {
            QByteArray Out;
            for (qsizetype I = 0; I < aHex.size(); I += aDigits)
                Out += aOpen + aHex.mid(I, aDigits) + aClose;
            return Out;
        };
    };
    const struct
    {
        const char *Name;
        const char *Blip;
        QByteArray Bytes;
        TSplit Split;
    } Cases[] = {
        {"an empty group after each byte", "\\pngblip", Png, Every(2, {}, "{}")},
        {"an empty group after each digit", "\\pngblip", Png, Every(1, {}, "{}")},
        {"each byte in a group", "\\pngblip", Png, Every(2, "{", "}")},
        {"three digits in nested groups", "\\pngblip", Png, Every(3, "{{", "}}\n")},
        {"groups closed and opened", "\\jpegblip", Jpeg,
         [&](const QByteArray &aHex) { return '{' + Every(5, {}, "}{")(aHex) + '}'; }},
        {"groups and blanks", "\\jpegblip", Jpeg, Every(7, " {", " } ")},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        QTextDocument Doc;
        const QTextImageFormat F = OnlyPicture(
            "{\\rtf1 a{\\pict" + QByteArray(C.Blip) + ' ' + C.Split(C.Bytes.toHex()) + "}b}", Doc);
        EXPECT_EQ(Argb(PictureOf(Doc, F)), Argb(QImage::fromData(C.Bytes)));
        EXPECT_EQ(F.property(cPictureBytesProperty).toByteArray(), C.Bytes);
        EXPECT_EQ(WrittenData(Write_RTF(Doc)), C.Bytes);
        EXPECT_EQ(RichView_PlainText(Doc), QStringLiteral("a\ufffcb"));
    }
}

// ---------------------------------------------------------------------------
// Cropped pictures

namespace {

const QByteArray cFlagPng = Encoded(Flag(), "PNG");

QByteArray FlagPict(const QByteArray &aWords)
{
    return "{\\pict\\pngblip\\picw80\\pich40" + aWords + ' ' + cFlagPng.toHex() + '}';
}

// The flag's pixels in aPart, transparent where it lies beyond the flag.
QImage FlagPart(const QRect &aPart)
{
    QImage Out(aPart.size(), QImage::Format_ARGB32);
    Out.fill(Qt::transparent);
    QPainter P(&Out);
    P.drawImage(-aPart.topLeft(), Flag());
    return Out;
}

} // namespace

// A cropped picture shows the part its crops keep, in proportion of its goal
// size (else its own size), at the goal size less the crops times the scales;
// a negative crop adds transparent space.
TEST(RtfPictureCrops, TheKeptPartIsShownAtTheGoalSizeLessTheCrops)
{
    const QByteArray Goal = "\\picwgoal1200\\pichgoal600";
    const struct
    {
        const char *Name;
        QByteArray Picture;
        QRect Part; // of the flag's pixels
        QSizeF Shown;
    } Cases[] = {
        {"cropped to its left half", FlagPict(Goal + "\\piccropr600"), {0, 0, 40, 40}, {40, 40}},
        {"cropped on two sides and scaled",
         FlagPict("\\picscalex200\\picscaley200\\piccropl300\\piccropr0\\piccropt150\\piccropb0" +
                  Goal),
         {20, 10, 60, 30},
         {120, 60}},
        {"scaled apart",
         FlagPict(Goal + "\\piccropr600\\picscalex50\\picscaley200"),
         {0, 0, 40, 40},
         {20, 80}},
        {"goal twice its pixels",
         FlagPict("\\picwgoal2400\\pichgoal1200\\piccropl1200\\piccropb600"),
         {40, 0, 40, 20},
         {80, 40}},
        {"without a goal size, of its own size",
         FlagPict("\\piccropl600\\piccropt150"),
         {40, 10, 40, 30},
         {40, 30}},
        {"negative crops add space",
         FlagPict(Goal + "\\piccropl-600\\piccropb-300"),
         {-40, 0, 120, 60},
         {120, 60}},
        {"crops that leave nothing of an axis are not taken",
         FlagPict(Goal + "\\piccropl700\\piccropr500\\piccropt150"),
         {0, 10, 80, 30},
         {80, 30}},
        {"in a shape, at the shape's size",
         "{\\shp{\\*\\shpinst\\shpleft0\\shpright1134\\shptop0\\shpbottom567{\\sp{\\sn pib}{\\sv " +
             FlagPict(Goal + "\\piccropl600") + "}}}}",
         {40, 0, 40, 40},
         {75.6, 37.8}},
        {"in a shape picture",
         "{\\*\\shppict" + FlagPict(Goal + "\\piccropt300") + '}',
         {0, 20, 80, 20},
         {80, 20}},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        QTextDocument Doc;
        const QTextImageFormat F = OnlyPicture("{\\rtf1 " + C.Picture + '}', Doc);
        EXPECT_EQ(Argb(PictureOf(Doc, F)), FlagPart(C.Part));
        EXPECT_NEAR(F.width(), C.Shown.width(), 1e-9);
        EXPECT_NEAR(F.height(), C.Shown.height(), 1e-9);
        EXPECT_EQ(Get_PicturePixels(Doc), int64_t(C.Part.width()) * C.Part.height());
    }
}

// Written back, a cropped picture is its kept part, at the size it is shown,
// in the kind of picture it came as (PNG where space was added): a picture
// that every word processor shows as it is. Read and written again, it
// keeps these bytes.
TEST(RtfPictureCrops, WrittenBackAsItsKeptPart)
{
    const QByteArray Jpeg = Encoded(Flag(), "JPEG", 90);
    const struct
    {
        const char *Name;
        QByteArray Picture;
        QByteArray Header;
    } Cases[] = {
        {"left half", FlagPict("\\picwgoal1200\\pichgoal600\\piccropr600"),
         "{\\pict\\pngblip\\picw40\\pich40\\picwgoal600\\pichgoal600\n"},
        {"scaled",
         FlagPict(
             "\\picwgoal1200\\pichgoal600\\piccropl300\\piccropt150\\picscalex200\\picscaley200"),
         "{\\pict\\pngblip\\picw60\\pich30\\picwgoal1800\\pichgoal900\n"},
        {"space added", FlagPict("\\picwgoal1200\\pichgoal600\\piccropl-600\\piccropb-300"),
         "{\\pict\\pngblip\\picw120\\pich60\\picwgoal1800\\pichgoal900\n"},
        {"JPEG", "{\\pict\\jpegblip\\piccropr600 " + Jpeg.toHex() + '}',
         "{\\pict\\jpegblip\\picw40\\pich40\\picwgoal600\\pichgoal600\n"},
        {"JPEG with space added", "{\\pict\\jpegblip\\piccropt-150 " + Jpeg.toHex() + '}',
         "{\\pict\\pngblip\\picw80\\pich50\\picwgoal1200\\pichgoal750\n"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        QTextDocument Doc;
        const QTextImageFormat F = OnlyPicture("{\\rtf1 " + C.Picture + '}', Doc);
        const QByteArray Written = Write_RTF(Doc);
        EXPECT_TRUE(Written.contains(C.Header)) << Written.left(200).toStdString();
        EXPECT_FALSE(Written.contains("\\piccrop"));
        EXPECT_EQ(Argb(QImage::fromData(WrittenData(Written))).size(), PictureOf(Doc, F).size());
        QTextDocument Back;
        const QTextImageFormat B = OnlyPicture(Written, Back);
        EXPECT_EQ(Argb(PictureOf(Back, B)), Argb(QImage::fromData(WrittenData(Written))));
        EXPECT_EQ(B.width(), std::round(F.width()));
        EXPECT_EQ(B.height(), std::round(F.height()));
        EXPECT_EQ(Write_RTF(Back), Written);
    }

    // Crops of less than half a pixel keep the picture's own bytes.
    QTextDocument Whole;
    OnlyPicture("{\\rtf1 {\\pict\\jpegblip\\piccropl5\\piccropb-7 " + Jpeg.toHex() + "}}", Whole);
    EXPECT_EQ(WrittenData(Write_RTF(Whole)), Jpeg);

    // A PNG picture's kept part is its pixels as they were.
    QTextDocument Doc;
    OnlyPicture("{\\rtf1 " + FlagPict("\\piccropl-300\\piccropr600\\piccropt150") + '}', Doc);
    EXPECT_EQ(Argb(QImage::fromData(WrittenData(Write_RTF(Doc)))), FlagPart({-20, 10, 60, 30}));
}

// Space that negative crops add is left out where the picture would be over
// the limits with it; the picture comes in, cropped where crops are positive.
TEST(RtfPictureCrops, SpaceOverTheLimitsIsLeftOut)
{
    const struct
    {
        const char *Name;
        QByteArray Words;
        QRect Part;
        QSizeF Shown;
    } Cases[] = {
        {"wider than the side limit",
         "\\piccropl-300000000\\piccropr600",
         {0, 0, 40, 40},
         {40, 40}},
        {"as far as a crop goes",
         "\\piccropl-2147483647\\piccropr-2147483647\\piccropt300",
         {0, 20, 80, 20},
         {80, 20}},
        {"far from the picture", "\\piccropl-400000\\piccropr400600", {0, 0, 80, 40}, {80, 40}},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        QTextDocument Doc;
        const QTextImageFormat F = OnlyPicture("{\\rtf1 " + FlagPict(C.Words) + '}', Doc);
        EXPECT_EQ(Argb(PictureOf(Doc, F)), FlagPart(C.Part));
        EXPECT_NEAR(F.width(), C.Shown.width(), 1e-9);
        EXPECT_NEAR(F.height(), C.Shown.height(), 1e-9);
    }
}
