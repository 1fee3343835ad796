/*
 * Tests the parameter block of an annotation: its initial values, its stored form, inheritance
 * from an ancestor, and the font and colour it resolves against a graph. Stored forms are built by
 * hand from a plain struct, which gives an independent picture of the bytes that the writer is
 * compared with and lets the reader be fed old versions and impossible values. Whole blocks are
 * compared through the bytes they write. The resolving tests use a fake graph whose answers can be
 * set and which records the background item it was asked for.
 */
#include "MVLib/graph/XG_Annotation_Utils.h"

#include "MVLib/graph/XG_Style_Utils.h"
#include "support/InheritanceCases.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace streambytes;

namespace {

// The fields of an annotation-parameter block as a file holds them.
struct StoredAnnot
{
    // The defaults match a freshly created TAnnotParamClass, so a test sets only the fields it is
    // about. Enumerations are held as plain integers because some tests store ordinals that their
    // types do not have.
    QString Text = QStringLiteral("1");
    int32_t HAlign = 0, VAlign = 0, Size = 100;
    bool IndivFont = false;
    QString FontName;
    uint32_t BkColor = 0xFFFFFF;
    bool OldTransparent = false, OldAsGraph = true, OldFrame = true;
    uint32_t FrameColor = 0;
    int32_t FrameWidth = 1;
    double W = 0.16, H = 0.16;
    QString Signature = QLatin1String(cAnnotRichTextSignature);
    QByteArray RichText;
    // As -2 is taken as the marker, it cannot itself be tested as a bad count; the tests use -1
    // and the smallest integer instead.
    int32_t RichTextCount = -2; // -2: the size of RichText
    int32_t BkGroundType = 0, FrameColorType = 0, FrameStyleType = 0;
    QString Stylename;
};

// Builds the bytes in the order the reader expects, and later versions only append to what earlier
// ones hold. Version 2 adds the signature and rich text, 3 the background type, 4 the two frame
// types and 5 the style name. Fields of F that the version lacks are silently left out, so one
// filled struct can serve for several versions.
QByteArray AnnotBlock(int aVersion, const StoredAnnot &F)
{
    TBytes T;
    T.Block(aVersion, [&] {
        T.Str(F.Text);
        T.Block(1, [&] { T.I32(4).Bool(false).Bool(false).Bool(false).Bool(false); });
        T.I32(F.HAlign).I32(F.VAlign).U8(0).I32(F.Size).Bool(F.IndivFont).Str(F.FontName);
        T.Zeros(4).Bool(true).I32(int32_t(F.BkColor));
        T.Bool(F.OldTransparent).Bool(F.OldAsGraph).Bool(F.OldFrame);
        T.I32(int32_t(F.FrameColor)).I32(F.FrameWidth).F64(F.W).F64(F.H);
        if (aVersion >= 2) {
            T.Str(F.Signature);
            T.Block(1, [&] {
                // The count is written apart from the bytes, so a test can announce a length that
                // does not match what follows.
                T.I32(F.RichTextCount == -2 ? int32_t(F.RichText.size()) : F.RichTextCount);
                T.Append(F.RichText);
            });
        }
        if (aVersion >= 3)
            T.I32(F.BkGroundType);
        if (aVersion >= 4)
            T.I32(F.FrameColorType).I32(F.FrameStyleType);
        if (aVersion >= 5)
            T.Str(F.Stylename);
    });
    return T.B;
}

// Serves as the equality check for whole blocks: two blocks count as equal here when they write
// the same bytes, which leaves out anything that is not stored.
QByteArray AnnotBlockOf(const TAnnotParamClass &P)
{
    return Written([&P](TKStreamer &S) { P.StreamWriter(S); });
}

// Reads over the values P already has. What P held before therefore matters wherever the reader
// leaves a field alone, and some tests fill P first for that reason.
void ReadInto(const QByteArray &aBytes, TAnnotParamClass &P)
{
    auto S = Reader(aBytes);
    P.StreamReader(*S);
}

// The values set here all differ from the initial ones, so a field forgotten in writing, reading
// or assigning shows up as a difference instead of passing by luck.
TAnnotParamClass Changed()
{
    TAnnotParamClass P(QStringLiteral("Peak at 1 kHz"));
    P.FStylename = QStringLiteral("Notes");
    P.FTextRVFStream = "{\\rtf1 Peak}";
    P.FTextHAlign = gha_Right;
    P.FTextVAlign = gva_Bottom;
    P.FTextSize = 150;
    P.FTextIndivFont = true;
    P.FTextFontName = QStringLiteral("Liberation Sans");
    P.FBkColor = 0x123456;
    P.FBkGroundType = gab_Individual;
    P.FFrameColorType = gab_Transparent;
    P.FFrameStyleType = rst_Ellipse;
    P.FFrameColor = 0x00FF00;
    P.FFrameWidth = 3;
    P.FRelSize = {0.5, 1.25};
    return P;
}

} // namespace

TEST(AnnotParams, CreateGivesTheInitialValues)
{
    const TAnnotParamClass P(QStringLiteral("Text"));
    EXPECT_EQ(P.FText, QStringLiteral("Text"));
    EXPECT_TRUE(P.FStylename.isEmpty());
    EXPECT_TRUE(P.FTextRVFStream.isEmpty());
    EXPECT_EQ(P.FTextHAlign, gha_Left);
    EXPECT_EQ(P.FTextVAlign, gva_Top);
    EXPECT_EQ(P.FTextSize, 100);
    EXPECT_FALSE(P.FTextIndivFont);
    EXPECT_TRUE(P.FTextFontName.isEmpty());
    EXPECT_EQ(P.FBkColor, clWhite);
    EXPECT_EQ(P.FBkGroundType, gab_AsGraph);
    EXPECT_EQ(P.FFrameColorType, gab_AsGraph);
    EXPECT_EQ(P.FFrameStyleType, rst_Rectangle);
    EXPECT_EQ(P.FFrameColor, clBlack);
    EXPECT_EQ(P.FFrameWidth, 1);
    EXPECT_EQ(P.FRelSize, (T2DimRec{0.16, 0.16}));
    EXPECT_FALSE(P.IsTransparent());
    EXPECT_FALSE(P.IsIsometric());
    // An empty default text gives "1"; Init keeps the style name.
    TAnnotParamClass Q(QString{});
    EXPECT_EQ(Q.FText, QStringLiteral("1"));
    Q.FStylename = QStringLiteral("Kept");
    Q.FTextSize = 40;
    Q.Init(QStringLiteral("Again"));
    EXPECT_EQ(Q.FStylename, QStringLiteral("Kept"));
    EXPECT_EQ(Q.FTextSize, 100);
    EXPECT_EQ(Q.FText, QStringLiteral("Again"));
}

TEST(AnnotParams, DefaultBlockBytes)
{
    // sizeof counts the terminating zero of the signature literal, which is not stored, hence the
    // minus one.
    const QByteArray Bytes = AnnotBlockOf(TAnnotParamClass());
    // 139 bytes beside the signature's.
    EXPECT_EQ(Bytes.size(), 139 + qsizetype(sizeof(cAnnotRichTextSignature) - 1));
    EXPECT_EQ(Hex(Bytes), Hex(AnnotBlock(5, StoredAnnot{})));
}

TEST(AnnotParams, ChangedValuesRoundTripAndAssignCopiesThem)
{
    const TAnnotParamClass P = Changed();
    StoredAnnot F;
    F.Text = P.FText;
    // Ordinals are written out as numbers to pin the file format: reordering an enumeration would
    // change stored files and fails here.
    F.HAlign = 2;
    F.VAlign = 2;
    F.Size = 150;
    F.IndivFont = true;
    F.FontName = P.FTextFontName;
    F.BkColor = 0x123456;
    // The writer still fills the flags of the early versions, derived from the newer types: an
    // individual background clears the as-graph flag, and a transparent frame clears the frame
    // flag.
    F.OldAsGraph = false;
    F.OldFrame = false;
    F.FrameColor = 0x00FF00;
    F.FrameWidth = 3;
    F.W = 0.5;
    F.H = 1.25;
    F.RichText = P.FTextRVFStream;
    F.BkGroundType = 1;
    F.FrameColorType = 2;
    F.FrameStyleType = 2;
    F.Stylename = QStringLiteral("Notes");
    EXPECT_EQ(Hex(AnnotBlockOf(P)), Hex(AnnotBlock(5, F)));

    TAnnotParamClass Read;
    ReadInto(AnnotBlockOf(P), Read);
    EXPECT_EQ(Hex(AnnotBlockOf(Read)), Hex(AnnotBlockOf(P)));
    TAnnotParamClass Copy;
    Copy.Assign(P);
    EXPECT_EQ(Hex(AnnotBlockOf(Copy)), Hex(AnnotBlockOf(P)));
}

TEST(AnnotParams, OlderBlocksTakeTheOldFlags)
{
    // Bk and FrameType are the types expected after reading. Before version 3 the background comes
    // from the flags, with transparent tested ahead of as-graph, and individual when neither is
    // set. Before version 4 a set frame flag gives gab_Individual. The version 3 row has the
    // transparent flag set and still expects gab_Individual, because the stored type overrules the
    // flag.
    struct Case
    {
        const char *Name;
        int Version;
        bool Transparent, AsGraph, Frame;
        TGraphAnnotColorTypes Bk, FrameType;
    };
    // The reader starts from a transparent frame type, which only the old
    // frame flag of blocks before version 4 changes.
    const Case Cases[] = {
        {"v1 transparent wins", 1, true, true, true, gab_Transparent, gab_Individual},
        {"v1 as graph", 1, false, true, false, gab_AsGraph, gab_Transparent},
        {"v1 individual", 1, false, false, false, gab_Individual, gab_Transparent},
        {"v2 individual, frame", 2, false, false, true, gab_Individual, gab_Individual},
        {"v3 own background type", 3, true, true, true, gab_Individual, gab_Individual},
        {"v4 own frame type", 4, true, true, true, gab_Individual, gab_AsGraph},
    };
    for (const Case &C : Cases) {
        StoredAnnot F;
        F.OldTransparent = C.Transparent;
        F.OldAsGraph = C.AsGraph;
        F.OldFrame = C.Frame;
        // These are filled for every case, but AnnotBlock writes them only from the version that
        // has them. In the version 1 and 2 rows a result of gab_Individual must therefore come
        // from the flags.
        F.BkGroundType = gab_Individual;
        F.FrameColorType = gab_AsGraph;
        F.FrameStyleType = rst_Circle;
        F.RichText = "{\\rtf1 x}";
        F.Stylename = QStringLiteral("Stored");
        TAnnotParamClass P;
        // The old name and rich text are there to be cleared: no row reaches version 5, so the
        // style name has to end up empty in each of them.
        P.FStylename = QStringLiteral("Own");
        P.FFrameColorType = gab_Transparent;
        P.FTextRVFStream = "kept?";
        ReadInto(AnnotBlock(C.Version, F), P);
        EXPECT_EQ(P.FBkGroundType, C.Bk) << C.Name;
        EXPECT_EQ(P.FFrameColorType, C.FrameType) << C.Name;
        EXPECT_EQ(P.FFrameStyleType, C.Version >= 4 ? rst_Circle : rst_Rectangle) << C.Name;
        // Strings a block does not hold read as empty.
        EXPECT_TRUE(P.FStylename.isEmpty()) << C.Name;
        // A first-version block has no rich text: none is left.
        EXPECT_EQ(P.FTextRVFStream, C.Version >= 2 ? QByteArray("{\\rtf1 x}") : QByteArray())
            << C.Name;
    }
}

// Width and height are limited separately: the pair 3 and -1 becomes 2 and 0, while the bounds
// themselves pass unchanged. NaN needs its own care, since it compares false with both bounds and
// would slip through a plain range check; it is expected to become 0.
TEST(AnnotParams, RelativeSizeIsHeldWithinZeroToTwo)
{
    const double Nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double W, H, ExpectW, ExpectH;
    } Cases[] = {{3, -1, 2, 0}, {2, 0, 2, 0}, {0.5, 1.5, 0.5, 1.5}, {Nan, 1e300, 0, 2}};
    for (const auto &C : Cases) {
        StoredAnnot F;
        F.W = C.W;
        F.H = C.H;
        TAnnotParamClass P;
        ReadInto(AnnotBlock(5, F), P);
        EXPECT_EQ(P.FRelSize, (T2DimRec{C.ExpectW, C.ExpectH})) << C.W << " " << C.H;
    }
}

TEST(AnnotParams, OnlyOurSignatureKeepsTheRichText)
{
    const struct
    {
        // Letter case does not matter, but a single differing digit at the end is enough to drop
        // the rich text. The plain text is kept either way, so the annotation still has something
        // to show.
        const char *Signature;
        bool Kept;
    } Cases[] = {{cAnnotRichTextSignature, true},
                 {"morvik richtext rtf 000 1.000", true},
                 {"MORVIK RICHTEXT RTF 000 1.000", true},
                 {cAnnotForeignRichTextSignature, false},
                 {"Morvik RichText RTF 000 1.001", false},
                 {"", false}};
    for (const auto &C : Cases) {
        StoredAnnot F;
        F.Text = QStringLiteral("plain");
        F.Signature = QString::fromLatin1(C.Signature);
        // These bytes are not RTF, which shows that the signature alone decides here and the
        // content is not examined on reading.
        F.RichText = "\x01\x02rich bytes";
        TAnnotParamClass P;
        ReadInto(AnnotBlock(5, F), P);
        EXPECT_EQ(P.FTextRVFStream.isEmpty(), !C.Kept) << C.Signature;
        EXPECT_EQ(P.FText, QStringLiteral("plain")) << C.Signature;
    }
}

// The rich-text count comes from the file: one that the block cannot hold is
// a broken stream, found before anything is allocated, and nothing changes.
TEST(AnnotParams, HostileRichTextCountIsABrokenStream)
{
    // Only three bytes follow the count. The negative values must not turn into huge sizes when
    // converted to unsigned, and the large ones must not lead to a big allocation.
    for (int32_t Count : {-1, std::numeric_limits<int32_t>::min(), 1000000, 2000000000}) {
        StoredAnnot F;
        F.RichText = "abc";
        F.RichTextCount = Count;
        // By the time the count is reached, the text, alignment and sizes have already been read,
        // and they differ from the values in P. The comparison with Before therefore fails if the
        // reader stores fields in P as it goes instead of after the whole block has been read.
        TAnnotParamClass P = Changed();
        const QByteArray Before = AnnotBlockOf(P);
        EXPECT_THROW(ReadInto(AnnotBlock(5, F), P), EBrokenStream) << Count;
        EXPECT_EQ(Hex(AnnotBlockOf(P)), Hex(Before)) << Count;
    }
}

// Each bad ordinal is ignored by itself and does not break the stream. The default old flags in F
// say as-graph and framed, yet the types from Changed stay, so a version 5 block does not fall
// back on those flags either.
TEST(AnnotParams, StoredOrdinalsOutsideTheirTypesKeepTheCurrentValues)
{
    StoredAnnot F;
    F.HAlign = 3;
    F.VAlign = -1;
    F.BkGroundType = 7;
    F.FrameColorType = 3;
    F.FrameStyleType = 4;
    TAnnotParamClass P = Changed();
    ReadInto(AnnotBlock(5, F), P);
    EXPECT_EQ(P.FTextHAlign, gha_Right);
    EXPECT_EQ(P.FTextVAlign, gva_Bottom);
    EXPECT_EQ(P.FBkGroundType, gab_Individual);
    EXPECT_EQ(P.FFrameColorType, gab_Transparent);
    EXPECT_EQ(P.FFrameStyleType, rst_Ellipse);
}

TEST(AnnotParams, InheritanceFollowsTheAncestorWhereTheValueIsStillItsOwn)
{
    // Each setter turns a small number into a distinct value of its field. Where v - 1 is used, 1
    // maps to ordinal 0 and 3 to ordinal 2, the last one of those types. The closing flag is true
    // for fields that follow the ancestor; text, rich text, relative size and style name belong to
    // the single annotation and do not. A new inheritable field needs a row here.
    const std::vector<TInheritCase<TAnnotParamClass>> Cases = {
        {"FTextFontName", [](auto &p, int v) { p.FTextFontName = QString::number(v); }, true},
        {"FTextHAlign", [](auto &p, int v) { p.FTextHAlign = THorizAlignTypes(v - 1); }, true},
        {"FTextVAlign", [](auto &p, int v) { p.FTextVAlign = TVertAlignTypes(v - 1); }, true},
        {"FTextIndivFont", [](auto &p, int v) { p.FTextIndivFont = v != 1; }, true},
        {"FTextSize", [](auto &p, int v) { p.FTextSize = 50 * v; }, true},
        {"FFrameColorType",
         [](auto &p, int v) { p.FFrameColorType = TGraphAnnotColorTypes(v - 1); }, true},
        {"FFrameStyleType", [](auto &p, int v) { p.FFrameStyleType = TRectStyleTypes(v); }, true},
        {"FFrameColor", [](auto &p, int v) { p.FFrameColor = TColor(v); }, true},
        {"FFrameWidth", [](auto &p, int v) { p.FFrameWidth = v; }, true},
        {"FBkColor", [](auto &p, int v) { p.FBkColor = TColor(v); }, true},
        {"FBkGroundType", [](auto &p, int v) { p.FBkGroundType = TGraphAnnotColorTypes(v - 1); },
         true},
        {"FText", [](auto &p, int v) { p.FText = QString::number(v); }, false},
        {"FTextRVFStream", [](auto &p, int v) { p.FTextRVFStream = QByteArray::number(v); }, false},
        {"FRelSize", [](auto &p, int v) { p.FRelSize = {0.1 * v, 0.1}; }, false},
        {"FStylename", [](auto &p, int v) { p.FStylename = QString::number(v); }, false},
    };
    Expect_Inheritance(Cases, false, AnnotBlockOf);
}

namespace {

// The 99 for other legend types makes it obvious if the size is taken from anything but the
// numbers font.
class FakeGraph : public TRichTextGraph
{
public:
    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes aItem) const override
    {
        Asked = aItem;
        return {bp_Opaque, 0x0A0B0C};
    }
    void Get_FontName(QString &Name) const override { Name = QStringLiteral("Graph Font"); }
    int32_t Get_FontSize(TGraphLegendTypes LegendType) const override
    {
        return LegendType == glg_Numbers ? NumberSize : 99;
    }
    int32_t Get_LayoutFontSize() const override { return LayoutSize; }
    int32_t NumberSize = 8;
    int32_t LayoutSize = 10;
    // Mutable because the const getter records its argument. It starts at a different item than
    // the one expected, so the check cannot pass unless the graph was asked.
    mutable TGraphBkGroundTypes Asked = gbk_BkGround;
};

} // namespace

TEST(AnnotParams, FontSizeIsAPercentOfTheGraphsFontAndAtLeastTwo)
{
    FakeGraph Graph;
    // The size is the percentage of the base font, rounded with halves going to the even neighbour
    // and then held within 2 to 999. For example, 150 percent of 9 is 13.5 and gives 14, and -100
    // percent of 8 is -8 and gives 2. In the last row 2000000000 times 8 exceeds 32 bits, so the
    // product has to be formed in a wider type to reach the upper limit.
    const struct
    {
        int32_t TextSize, NumberSize, LayoutSize;
        bool WithGraph, ForEditor;
        int32_t Expected;
    } Cases[] = {
        {100, 0, 0, false, false, 8},  // the library's 8 points without a graph
        {150, 0, 0, false, true, 12},
        {10, 8, 10, true, false, 2},   // 0.8 rounds to 1, raised to 2
        {100, 11, 10, true, false, 11},
        {50, 5, 10, true, false, 2},   // 2.5: halves go to even
        {70, 5, 10, true, false, 4},   // 3.5 goes to 4
        {150, 8, 9, true, false, 12},
        {150, 8, 9, true, true, 14},   // the editor takes the layout's base font: 13.5
        {-100, 8, 9, true, false, 2},
        {2000000000, 8, 9, true, false, 999},
    };
    for (const auto &C : Cases) {
        TAnnotParamClass P;
        P.FTextSize = C.TextSize;
        Graph.NumberSize = C.NumberSize;
        Graph.LayoutSize = C.LayoutSize;
        EXPECT_EQ(P.Get_TextFontSize(C.WithGraph ? &Graph : nullptr, C.ForEditor), C.Expected)
            << C.TextSize << " " << C.NumberSize << " " << C.ForEditor;
    }
}

TEST(AnnotParams, FontNameAndBackgroundColour)
{
    FakeGraph Graph;
    TAnnotParamClass P;
    EXPECT_EQ(P.Get_TextFontName(nullptr), GraphDefFontName);
    EXPECT_EQ(P.Get_TextFontName(&Graph), QStringLiteral("Graph Font"));
    P.FTextFontName = QStringLiteral("Own");
    EXPECT_EQ(P.Get_TextFontName(&Graph), QStringLiteral("Graph Font")); // not individual
    P.FTextIndivFont = true;
    EXPECT_EQ(P.Get_TextFontName(&Graph), QStringLiteral("Own"));
    // The individual flag with an empty name is not enough: the graph's font is used again, so
    // text never ends up with a nameless font.
    P.FTextFontName.clear();
    EXPECT_EQ(P.Get_TextFontName(&Graph), QStringLiteral("Graph Font"));

    P.FBkColor = 0x445566;
    // A transparent annotation still resolves to a colour, the one of the graph rectangle behind
    // it. Without a graph the annotation's own colour is the fallback for both types.
    for (TGraphAnnotColorTypes T : {gab_AsGraph, gab_Transparent}) {
        P.FBkGroundType = T;
        EXPECT_EQ(P.Get_BkGroundColor(&Graph), TColor(0x0A0B0C));
        EXPECT_EQ(Graph.Asked, gbk_GraphRect);
        EXPECT_EQ(P.Get_BkGroundColor(nullptr), TColor(0x445566));
    }
    P.FBkGroundType = gab_Individual;
    EXPECT_EQ(P.Get_BkGroundColor(&Graph), TColor(0x445566));
    // clNone is no paintable colour, so an individual background without one resolves to white.
    P.FBkColor = clNone;
    EXPECT_EQ(P.Get_BkGroundColor(&Graph), clWhite);
    P.FBkGroundType = gab_Transparent;
    EXPECT_TRUE(P.IsTransparent());
    // The initial rectangle is not isometric, so the circle style alone brings about this change.
    P.FFrameStyleType = rst_Circle;
    EXPECT_TRUE(P.IsIsometric());
}
