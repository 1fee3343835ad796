// Pictures in RTF as word processors write them: held in shapes, scaled,
// in two forms side by side, and kept in the JPEG or PNG bytes they came as;
// and the limits that the reader shares with the editor.

#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "support/PictureBytes.h"
#include "support/TextPictures.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace picturebytes;
using namespace textpictures;

namespace {

QImage Filled(int aW, int aH, QColor aColor)
{
    QImage Image(aW, aH, QImage::Format_RGB32);
    Image.fill(aColor);
    return Image;
}

QByteArray PngHex(QColor aColor, int aW = 5, int aH = 2)
{
    return Encoded(Filled(aW, aH, aColor), "PNG").toHex();
}

// The colour each picture shows, as the nearest of red, blue and green.
std::string Colours(const QTextDocument &aDoc)
{
    std::string Out;
    for (const QTextImageFormat &F : Pictures(aDoc)) {
        const QImage Image = PictureOf(aDoc, F);
        const QColor C = Image.pixelColor(Image.width() / 2, Image.height() / 2);
        Out += C.red() > 128 ? 'r' : C.blue() > 128 ? 'b' : C.green() > 128 ? 'g' : '?';
    }
    return Out;
}

const QByteArray cRed = PngHex(Qt::red);
const QByteArray cBlue = PngHex(Qt::blue);
const QByteArray cGreen = PngHex(Qt::green);

QByteArray Pict(const QByteArray &aHex, const QByteArray &aWords = {})
{
    return "{\\pict" + aWords + "\\pngblip\n" + aHex + '}';
}

// A shape as word processors write a picture anchored to a character or a
// paragraph, with the properties around its picture.
QByteArray PictureShape(const QByteArray &aPict, const QByteArray &aResult = {})
{
    return "{\\shp{\\*\\shpinst\\shpwr2\\shpwrk3\\shpbypara\\shpbyignore\\shptop0\\shpbottom567"
           "\\shpbxcolumn\\shpbxignore\\shpleft4252\\shpright5386{\\sp{\\sn shapeType}{\\sv 75}}"
           "{\\sp{\\sn wzDescription}{\\sv A logo}}{\\sp{\\sn wzName}{\\sv Picture 1}}"
           "{\\sp{\\sn pib}{\\sv " +
           aPict + "}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}" + aResult + '}';
}

struct TReadCase
{
    const char *Name;
    QByteArray Body;
    const char *Colours;
    const char16_t *Text;
};

void Expect_Read(const TReadCase &C)
{
    QTextDocument Doc;
    ASSERT_TRUE(Read_RTF("{\\rtf1\\ansi " + C.Body + '}', Doc)) << C.Name;
    EXPECT_EQ(Colours(Doc), C.Colours) << C.Name;
    EXPECT_EQ(RichView_PlainText(Doc), QString::fromUtf16(C.Text)) << C.Name;
}

} // namespace

// A picture held in a shape stands where the shape does, a text box's text
// in paragraphs of its own there; a shape's result for older readers is read
// only where the shape gave neither.
TEST(RtfShapes, ShapesStandAsTheirPictureOrTheirText)
{
    const TReadCase Cases[] = {
        {"picture anchored to a character", "Before " + PictureShape(Pict(cRed)) + "after",
         "r", u"Before \ufffcafter"},
        {"picture anchored to a paragraph", "{\\loch " + PictureShape(Pict(cBlue)) + "\nText.}",
         "b", u"\ufffcText."},
        {"with a result for older readers",
         "a" + PictureShape(Pict(cRed), "{\\shprslt{\\pict\\pngblip " + cBlue + "}}") + "b", "r",
         u"a\ufffcb"},
        {"result where the picture cannot be read",
         "a" + PictureShape("{\\pict\\emfblip 0100000058000000}",
                            "{\\shprslt{\\pict\\pngblip " + cBlue + "}}") +
             "b",
         "b", u"a\ufffcb"},
        {"floating picture with frame properties",
         "x{\\shp{\\*\\shpinst\\shpz0\\shpbxmargin\\shpbypara\\shpwr2\\shplid1285427485"
         "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw5\\pich2"
         "\\bliptag10000{\\*\\blipuid 00000000000000000000000000002710}\n" +
             cGreen +
             "}}}{\\sp{\\sn dxTextLeft}{\\sv 27305}}{\\abiframeprops wrap-mode:wrapped-both; "
             "frame-type:image}}}y",
         "g", u"x\ufffcy"},
        {"a picture property other than the shape's picture",
         "a{\\shp{\\*\\shpinst{\\sp{\\sn fillBlip}{\\sv " + Pict(cBlue) + "}}}}b", "", u"ab"},
        {"text box",
         "Box: {\\shp{\\*\\shpinst\\shpleft3685\\shpright5953{\\sp{\\sn shapeType}{\\sv 202}}"
         "{\\sp{\\sn lineWidth}{\\sv 635}}{\\shptxt\\s20\\ql{\\loch\nBoxed text}\n\\par "
         "\\s20\\ql{\\loch\nSecond line}\n\\par \\pard}}}\n end.",
         "", u"Box: \nBoxed text\nSecond line\n end."},
        {"text box that starts and ends its own paragraphs",
         "Box: {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\abiframeprops "
         "frame-type:textbox}{\\shptxt\\par\n\\pard\\plain{Boxed text}{\\par}\n\\pard\\plain"
         "{Second line}}}}\\par\n\\pard\\plain{ end.}",
         "", u"Box: \nBoxed text\nSecond line\n end."},
        {"text box with its result for older readers",
         "a{\\shp{\\*\\shpinst{\\shptxt Boxed}}{\\shprslt Boxed\\par}}b", "", u"a\nBoxed\nb"},
        {"text box with a picture", "{\\shp{\\*\\shpinst{\\shptxt Logo " + Pict(cRed) + "}}}",
         "r", u"Logo \ufffc"},
        {"group of shapes",
         "{\\shpgrp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 0}}" + PictureShape(Pict(cRed)) +
             PictureShape(Pict(cBlue)) + "}{\\shprslt " + Pict(cGreen) + "}}",
         "rb", u"\ufffc\ufffc"},
        {"shape in a hidden destination", "{\\header " + PictureShape(Pict(cRed)) + "}x", "",
         u"x"},
        {"shape words outside a shape",
         "a{\\*\\shpinst " + Pict(cRed) + "}{\\sn pib}{\\sv " + Pict(cBlue) + "}{\\shptxt c}b", "",
         u"ab"},
    };
    for (const TReadCase &C : Cases)
        Expect_Read(C);
}

// The shown size is the goal size (else the picture's own) times the scales,
// in per cent, or the place of the shape that holds the picture; written
// back, it is the goal size.
TEST(RtfPictures, ShownSizeIsTheGoalSizeTimesTheScales)
{
    const QByteArray Hex = PngHex(Qt::red, 20, 10);
    const struct
    {
        const char *Name;
        QByteArray Picture;
        QSizeF Shown;
    } Cases[] = {
        {"goal size",
         "{\\pict\\picw20\\pich10\\picwgoal300\\pichgoal150\\pngblip " + Hex + '}',
         {20, 10}},
        {"scaled as the goal size is written by some",
         "{\\pict\\pngblip\\picw20\\pich10\\picwgoal2400\\picscalex75\\pichgoal1200\\picscaley75"
         "\n" +
             Hex + '}',
         {120, 60}},
        {"enlarged",
         "{\\pict\\picscalex378\\picscaley189\\piccropl0\\piccropr0\\picw20\\pich10\\picwgoal300"
         "\\pichgoal150\\pngblip\n" +
             Hex + '}',
         {75.6, 18.9}},
        {"own size scaled", "{\\pict\\picscalex50\\picscaley200\\pngblip " + Hex + '}', {10, 20}},
        {"no scale given as a scale",
         "{\\pict\\picscalex0\\picscaley-5\\pngblip " + Hex + '}',
         {20, 10}},
        {"in a shape picture",
         "{\\*\\shppict{\\pict\\picwgoal300\\pichgoal150\\picscalex200\\picscaley200\\pngblip " +
             Hex + "}}",
         {40, 20}},
        {"in a shape with no place of its own",
         "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\picscalex50\\picscaley50"
         "\\pngblip " +
             Hex + "}}}}}",
         {10, 5}},
        // The shape's place is what word processors show, whatever the picture
        // says: 1134 x 567 twips.
        {"in a shape",
         PictureShape("{\\pict\\picscalex378\\picscaley378\\picwgoal300"
                      "\\pichgoal150\\pngblip " +
                      Hex + '}'),
         {75.6, 37.8}},
        {"in a shape that differs from its picture",
         PictureShape("{\\pict\\pngblip\\picw20\\pich10\\picwgoal1134\\picscalex283"
                      "\\pichgoal567\\picscaley283 " +
                      Hex + '}'),
         {75.6, 37.8}},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF("{\\rtf1 " + C.Picture + '}', Doc)) << C.Name;
        ASSERT_EQ(Pictures(Doc).size(), 1u) << C.Name;
        const QTextImageFormat F = Pictures(Doc)[0];
        EXPECT_NEAR(F.width(), C.Shown.width(), 1e-9) << C.Name;
        EXPECT_NEAR(F.height(), C.Shown.height(), 1e-9) << C.Name;
        EXPECT_EQ(PictureOf(Doc, F).size(), QSize(20, 10)) << C.Name;
        QTextDocument Back;
        ASSERT_TRUE(Read_RTF(Write_RTF(Doc), Back)) << C.Name;
        ASSERT_EQ(Pictures(Back).size(), 1u) << C.Name;
        EXPECT_EQ(Pictures(Back)[0].width(), std::round(C.Shown.width())) << C.Name;
        EXPECT_EQ(Pictures(Back)[0].height(), std::round(C.Shown.height())) << C.Name;
    }
}

// A picture that came as JPEG or PNG is written back as the bytes it came as,
// under its own kind; one that came otherwise is written as PNG.
TEST(RtfPictures, PicturesAreWrittenAsTheJpegOrPngBytesTheyCameAs)
{
    const QImage Shot = Photo(160, 120);
    const QByteArray Jpeg = Encoded(Shot, "JPEG", 85);
    // PNG bytes the writer's own encoder would not give.
    const QByteArray Png = Encoded(Shot, "PNG", 0);
    ASSERT_NE(Png, Encoded(Shot, "PNG"));
    const struct
    {
        const char *Name;
        QByteArray Rtf;
        const char *Blip;
        QByteArray Bytes;
    } Cases[] = {
        {"JPEG", "{\\rtf1{\\pict\\jpegblip " + Jpeg.toHex() + "}}", "\\jpegblip", Jpeg},
        {"JPEG in binary", "{\\rtf1{\\pict\\jpegblip\\bin" + QByteArray::number(Jpeg.size()) + " " +
                               Jpeg + "}}",
         "\\jpegblip", Jpeg},
        {"JPEG in a shape picture", "{\\rtf1{\\*\\shppict{\\pict\\jpegblip " + Jpeg.toHex() + "}}}",
         "\\jpegblip", Jpeg},
        {"PNG", "{\\rtf1{\\pict\\pngblip " + Png.toHex() + "}}", "\\pngblip", Png},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(C.Rtf, Doc)) << C.Name;
        ASSERT_EQ(Pictures(Doc).size(), 1u) << C.Name;
        const QByteArray Written = Write_RTF(Doc);
        const QByteArray Header = "{\\pict" + QByteArray(C.Blip) + "\\picw160\\pich120"
                                  "\\picwgoal2400\\pichgoal1800\n";
        ASSERT_TRUE(Written.contains(Header)) << C.Name;
        const qsizetype At = Written.indexOf(Header) + Header.size();
        EXPECT_EQ(QByteArray::fromHex(Written.mid(At, Written.indexOf('}', At) - At)), C.Bytes)
            << C.Name;
        // About twice the picture's bytes, in hex.
        EXPECT_LT(Written.size(), 2 * C.Bytes.size() + C.Bytes.size() / 32 + 400) << C.Name;
        QTextDocument Back;
        ASSERT_TRUE(Read_RTF(Written, Back)) << C.Name;
        EXPECT_EQ(Write_RTF(Back), Written) << C.Name;
        EXPECT_EQ(PictureOf(Back, Pictures(Back)[0]), PictureOf(Doc, Pictures(Doc)[0])) << C.Name;
    }

    // A picture that came as neither is written as PNG.
    QTextDocument Made;
    Made.addResource(QTextDocument::ImageResource, QUrl("made"), Shot);
    QTextImageFormat F;
    F.setName(QStringLiteral("made"));
    QTextCursor(&Made).insertImage(F);
    const QByteArray Written = Write_RTF(Made);
    EXPECT_TRUE(Written.contains("{\\pict\\pngblip\\picw160\\pich120\\picwgoal2400\\pichgoal1800\n" +
                                 Encoded(Shot, "PNG").toHex().left(128) + '\n'));
}

// A plain form beside a shape picture that cannot be read keeps its picture,
// pair by pair, whatever pairs stood before it in the same group.
TEST(RtfPictures, EachPairOfPictureFormsIsJudgedOnItsOwn)
{
    const QByteArray Metafile = "{\\pict\\wmetafile8\\picw100\\pich40 0100090000}";
    const QByteArray Emf = "{\\pict\\emfblip 0100000058000000}";
    const auto Shape = [](const QByteArray &aPict) { return "{\\*\\shppict" + aPict + '}'; };
    const auto Plain = [](const QByteArray &aPict) { return "{\\nonshppict" + aPict + '}'; };
    const TReadCase Cases[] = {
        {"an unreadable shape picture after a pair",
         Shape(Pict(cRed)) + Plain(Metafile) + "x" + Shape(Emf) + Plain(Pict(cBlue)), "rb",
         u"\ufffcx\ufffc"},
        {"pairs one after the other",
         Shape(Pict(cRed)) + Plain(Pict(cGreen)) + Shape(Emf) + Plain(Pict(cBlue)) +
             Shape(Pict(cGreen)) + Plain(Pict(cRed)),
         "rbg", u"\ufffc\ufffc\ufffc"},
        {"plain forms first",
         Plain(Pict(cGreen)) + Shape(Pict(cRed)) + "\\par " + Plain(Pict(cBlue)) + Shape(Emf),
         "rb", u"\ufffc\n\ufffc"},
        {"a plain form alone before a pair",
         Plain(Pict(cBlue)) + "x" + Shape(Pict(cRed)) + Plain(Pict(cGreen)), "br",
         u"\ufffcx\ufffc"},
        {"a shape picture alone after a pair",
         Shape(Pict(cRed)) + Plain(Metafile) + Shape(Pict(cBlue)) + "y" + Plain(Pict(cGreen)),
         "rbg", u"\ufffc\ufffcy\ufffc"},
    };
    for (const TReadCase &C : Cases)
        Expect_Read(C);
}

// ---------------------------------------------------------------------------
// Limits

namespace {

struct TDecoded
{
    TPictureDecoding Door;
    int Read;
    int Refused;
};

TDecoded Decoded(const QByteArray &aBytes, int aCopies = 1)
{
    TDecodedPicture Picture;
    const TPictureDecoding Door = Decode_Picture(aBytes, nullptr, cTextPicturePixelLimit, Picture);
    QByteArray Rtf = "{\\rtf1 ";
    for (int I = 0; I < aCopies; ++I)
        Rtf += "{\\pict\\pngblip " + aBytes.toHex() + '}';
    QTextDocument Doc;
    int Refused = -1;
    EXPECT_TRUE(Read_RTF(Rtf + '}', Doc, cTextPicturePixelLimit, Refused));
    return {Door, int(Pictures(Doc).size()), Refused};
}

} // namespace

// The reader takes what the editor's decoder takes, within the same limits,
// and counts the pictures it leaves out for being over them.
TEST(RtfPictureLimits, TheReaderTakesWhatTheDoorTakes)
{
    const int Side = cPictureSideLimit;
    const int Square = 8192; // Square x Square is the pixel limit
    ASSERT_EQ(int64_t(Square) * Square, cPicturePixelLimit);
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        int Copies;
        TPictureDecoding Door;
        int Read, Refused;
    } Cases[] = {
        {"at the pixel limit", MonoPng(Square, Square), 1, TPictureDecoding::Decoded, 1, 0},
        {"a row beyond it", MonoPng(Square, Square + 1), 1, TPictureDecoding::OverLimit, 0, 1},
        {"at the side limit", MonoPng(Side, 16), 1, TPictureDecoding::Decoded, 1, 0},
        {"beyond it", MonoPng(Side + 1, 16), 1, TPictureDecoding::OverLimit, 0, 1},
        // Two pictures at the limit fill a text.
        {"beyond the text's pixels", MonoPng(Square, Square), 3, TPictureDecoding::Decoded, 2, 1},
        {"damaged", MonoPng(64, 64).left(60), 2, TPictureDecoding::Unreadable, 0, 0},
    };
    for (const auto &C : Cases) {
        const TDecoded D = Decoded(C.Bytes, C.Copies);
        EXPECT_EQ(D.Door, C.Door) << C.Name;
        EXPECT_EQ(D.Read, C.Read) << C.Name;
        EXPECT_EQ(D.Refused, C.Refused) << C.Name;
    }
    // A room given for the text's pictures holds for all of them.
    QTextDocument Doc;
    int Refused = 0;
    const QByteArray Small = "{\\pict\\pngblip " + PngHex(Qt::red, 10, 10) + '}';
    ASSERT_TRUE(Read_RTF("{\\rtf1 " + Small + Small + Small + '}', Doc, 250, Refused));
    EXPECT_EQ(Pictures(Doc).size(), 2u);
    EXPECT_EQ(Refused, 1);
}

// A picture over the limits in one of its two forms is not refused when the
// other form came in.
TEST(RtfPictureLimits, APictureThatCameInItsOtherFormIsNotRefused)
{
    const QByteArray Huge = "{\\pict\\pngblip " + MonoPng(cPictureSideLimit + 1, 1).toHex() + '}';
    const struct
    {
        const char *Name;
        QByteArray Body;
        int Read, Refused;
    } Cases[] = {
        {"shape picture over the limits", "{\\*\\shppict" + Huge + "}{\\nonshppict" +
                                              Pict(cBlue) + '}',
         1, 0},
        {"plain form over the limits", "{\\*\\shppict" + Pict(cBlue) + "}{\\nonshppict" + Huge + '}',
         1, 0},
        {"both", "{\\*\\shppict" + Huge + "}{\\nonshppict" + Huge + '}', 0, 2},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        int Refused = -1;
        ASSERT_TRUE(Read_RTF("{\\rtf1 " + C.Body + '}', Doc, cTextPicturePixelLimit, Refused));
        EXPECT_EQ(int(Pictures(Doc).size()), C.Read) << C.Name;
        EXPECT_EQ(Refused, C.Refused) << C.Name;
    }
}
