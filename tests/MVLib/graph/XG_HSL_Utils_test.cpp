/*
 * Checks HSL colours and the records, arrays and stream blocks built on them. Expected values are
 * spelled out by hand: RGB triples for the conversion, a twelve-entry table for the curve scheme,
 * and byte blocks put together with TBytes for the streams. The stream tests write a sample array
 * and compare the bytes with such a block, then read the block back and compare the arrays. Older
 * block versions, surplus entries and oversized counts come in as hand-made blocks, often into
 * arrays filled beforehand, so that untouched entries show.
 */
#include "MVLib/graph/XG_HSL_Utils.h"

#include "support/StreamBytes.h"

#include <gtest/gtest.h>

using streambytes::Hex;
using streambytes::Reader;
using streambytes::TBytes;

namespace {

// The defaulted == lets EXPECT_EQ compare the three channels at once.
struct RGB
{
    int r, g, b;
    bool operator==(const RGB &) const = default;
};

RGB ToRGB(TColor c)
{
    return {Color_Red(c), Color_Green(c), Color_Blue(c)};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// RGB; otherwise a failed comparison would print raw bytes.
void PrintTo(const RGB &c, std::ostream *os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

struct HSLCase
{
    int h, s, l;
    RGB rgb;
};

// Cases lie away from rounding ties except the grey, whose 127.5 goes to even.
TEST(HSLColours, ConvertToRGB)
{
    // Saturation and luminance run to 240, a full turn of the hue is 239. Hue 80 is therefore just
    // past pure green: 80 / 239 * 6 = 2.0084, and the excess 0.0084 * 255 = 2.1 gives the blue of
    // 2. Hue 255 goes round to 16. A grey takes its level straight from the luminance: 80 / 240 *
    // 255 = 85.
    const HSLCase cases[] = {
        {0, 0, 240, {255, 255, 255}},
        {0, 240, 120, {255, 0, 0}},
        {80, 240, 120, {0, 255, 2}},
        {160, 240, 120, {4, 0, 255}},
        {40, 240, 120, {254, 255, 0}},
        {0, 0, 120, {128, 128, 128}},
        {239, 240, 120, {255, 0, 0}},
        {130, 240, 90, {0, 141, 191}},
        {200, 120, 180, {223, 159, 222}},
        {20, 240, 120, {255, 128, 0}},
        {0, 0, 80, {85, 85, 85}},
        {255, 200, 100, {195, 89, 18}},
        // Beyond the dialog's scale the channels stay within 0..255.
        {0, 255, 255, {254, 255, 255}},
        {100, 255, 60, {0, 131, 65}},
        {30, 250, 20, {43, 32, 0}},
    };
    for (const HSLCase &c : cases)
        EXPECT_EQ(ToRGB(HSL_ToColor(c.h, c.s, c.l)), c.rgb) << c.h << "," << c.s << "," << c.l;
}

TEST(HSLColours, ZeroLuminanceIsBlackAndRecordsConvertTheirValue)
{
    // With luminance 0 the hue and saturation must drop out, also at 255, which lies beyond their
    // scales.
    for (int h : {0, 80, 239, 255})
        for (int s : {0, 120, 240, 255})
            EXPECT_EQ(HSL_ToColor(h, s, 0), clBlack) << h << "," << s;

    TBkGroundHSLRec Bk;
    // The same triple goes into several kinds of record, so their colour getters must agree with
    // one direct conversion.
    Set_BkGroundHSL(bp_Transparent, 160, 240, 120, Bk);
    TGridLineHSLRec Line;
    Set_GridLineHSL(gps_Dot, gp_Merge, 3, 160, 240, 120, Line);
    TContourOutlineHSLRec Outline;
    Set_ContourOutlineHSL(2, coup_Merge, 160, 240, 120, Outline);
    const TCurveHSLRec Curve{cst_star, HSL_Make(160, 240, 120)};
    const TColor Blue = HSL_ToColor(160, 240, 120);
    EXPECT_EQ(Bk.HSL, HSL_Make(160, 240, 120));
    EXPECT_EQ(Get_BkGroundColor(Bk), Blue);
    EXPECT_EQ(Get_GridLineColor(Line), Blue);
    EXPECT_EQ(Get_GridItemColor(Bk.HSL), Blue);
    EXPECT_EQ(Get_ContourOutlineColor(Outline), Blue);
    EXPECT_EQ(Get_CurveColor(Curve), Blue);
}

TEST(HSLColours, SettersCheckEachByteInTurn)
{
    TGridLineHSLRec Line;
    // Known bytes 1, 2, 3 go in first; the failing call below then shows by the left-over 2 and 3
    // how far it came.
    Set_GridLineHSL(gps_Solid, gp_Opaque, 1, 1, 2, 3, Line);
    // 256 is the first value that no longer fits a byte. The setter is not all-or-nothing: a
    // caller that catches ERangeError holds a record mixed from new and old values.
    EXPECT_THROW(Set_GridLineHSL(gps_Dash, gp_Merge, 4, 10, 256, 30, Line), ERangeError);
    // Everything before the bad saturation is stored, the rest is not.
    EXPECT_EQ(Line.PenStyle, gps_Dash);
    EXPECT_EQ(Line.PenWidth, 4);
    EXPECT_EQ(Line.H(), 10);
    EXPECT_EQ(Line.S(), 2);
    EXPECT_EQ(Line.L(), 3);

    TGridItemHSLRec Item;
    EXPECT_THROW(Set_GridItemHSL(-1, 0, 0, Item), ERangeError);
    EXPECT_NO_THROW(Set_GridItemHSL(255, 255, 255, Item));
    // Three bytes of 255 fill the low 24 bits and leave the top byte 0.
    EXPECT_EQ(Item.HSL, 0xFFFFFFu);

    TContourOutlineHSLRec Outline;
    // Unlike the colour bytes, a pen width out of range is not refused but limited to 1..100: 0
    // becomes 1 and 101 becomes 100.
    Set_ContourOutlineHSL(0, coup_Opaque, 0, 0, 0, Outline);
    EXPECT_EQ(Outline.PenWidth, 1);
    Set_ContourOutlineHSL(101, coup_Opaque, 0, 0, 0, Outline);
    EXPECT_EQ(Outline.PenWidth, 100);
}

TEST(HSLColours, EqualityComparesEveryField)
{
    TGridLineHSLRec A, B;
    Set_GridLineHSL(gps_Dot, gp_Merge, 2, 10, 20, 30, A);
    // B is made equal to A again before the next change, so a single differing field has to be
    // enough for inequality.
    B = A;
    EXPECT_TRUE(IsSame_GridLineHSLRec(A, B));
    B.PenWidth = 3;
    EXPECT_FALSE(IsSame_GridLineHSLRec(A, B));
    B = A;
    B.PaintType = gp_Opaque;
    EXPECT_FALSE(IsSame_GridLineHSLRec(A, B));
    B = A;
    B.PenStyle = gps_Solid;
    EXPECT_FALSE(IsSame_GridLineHSLRec(A, B));
    B = A;
    B.Set_L(31);
    EXPECT_FALSE(IsSame_GridLineHSLRec(A, B));

    const TCurveHSLRec C1{cst_tri, 5}, C2{cst_del, 5};
    EXPECT_FALSE(IsSame_CurveHSLRec(C1, C2));
    EXPECT_FALSE(IsSame_BkGroundHSLRec({bp_Opaque, 1}, {bp_Transparent, 1}));
    EXPECT_FALSE(IsSame_ContourOutlineHSLRec({1, coup_Opaque, 1}, {2, coup_Opaque, 1}));
    EXPECT_TRUE(IsSame_GridItemHSLRec({7}, {7}));
}

// ---------------------------------------------------------------------------
// Curve schemes

struct SchemeEntry
{
    // The symbol comes first, then the three colour numbers, the order in which scheme texts and
    // curve blocks carry them.
    TCurveSymbolTypes symbol;
    int h, s, l;
};

// The position in the table is the curve's index. The table also gives the symbol an entry falls
// back to when a text or a stream names an unknown one.
constexpr SchemeEntry cDefaultScheme[12] = {
    {cst_circle, 0, 160, 120},  {cst_square, 160, 160, 120}, {cst_tri, 80, 80, 120},
    {cst_del, 200, 80, 120},    {cst_caro, 80, 0, 0},        {cst_star, 40, 240, 160},
    {cst_cross, 120, 240, 120}, {cst_plus, 20, 240, 120},    {cst_vert, 180, 240, 120},
    {cst_barup, 140, 240, 120}, {cst_bardn, 220, 240, 120},  {cst_none, 60, 240, 120}};

void ExpectDefaultScheme(const TCurveHSLArr &Arr)
{
    for (int i = 0; i < 12; ++i) {
        const SchemeEntry &e = cDefaultScheme[i];
        EXPECT_EQ(Arr[i].Symbol, e.symbol) << i;
        EXPECT_EQ(Arr[i].HSL, HSL_Make(e.h, e.s, e.l)) << i;
    }
}

// Fills the array with one recognisable colour, so that an entry still holding it was not written
// by the routine under test.
TCurveHSLArr FilledArr()
{
    TCurveHSLArr Arr;
    for (TCurveHSLRec &R : Arr)
        R = {cst_plus, HSL_Make(1, 2, 3)};
    return Arr;
}

TEST(CurveScheme, DefaultSchemeHoldsTheTwelveEntries)
{
    TCurveHSLArr Arr = FilledArr();
    Init_CurveScheme(Arr);
    ExpectDefaultScheme(Arr);
}

TEST(CurveScheme, AnyNonDigitSeparates)
{
    QString Semi = QString::fromLatin1(cDefaultCurveScheme);
    Semi.replace(',', ';');
    // After the commas have become semicolons, ";1" becomes " ; x1", so letters and runs of
    // several separators occur between the numbers. The 7 at the end stands behind the twelve
    // entries and must be ignored.
    Semi = "  [" + Semi.replace(";1", " ; x1") + "] trailing 7";
    TCurveHSLArr Arr = FilledArr();
    Parse_CurveScheme(Semi, Arr);
    ExpectDefaultScheme(Arr);
}

TEST(CurveScheme, EmptyAndShortTextsLeaveTheArray)
{
    const TCurveHSLArr Before = FilledArr();
    TCurveHSLArr Arr = Before;
    // Blank text counts as nothing to do and raises no exception.
    Parse_CurveScheme("  \t ", Arr);
    EXPECT_EQ(Arr, Before);

    QString Short;
    // Twelve entries of four numbers need 48; this is one short. The array must be unchanged
    // afterwards, so the amount has to be checked before the first entry is stored.
    for (int i = 0; i < 47; ++i)
        Short += "1,";
    EXPECT_THROW(Parse_CurveScheme(Short, Arr), EAbort);
    EXPECT_EQ(Arr, Before);
    try {
        Parse_CurveScheme("1 2 3", Arr);
    } catch (const EAbort &e) {
        EXPECT_STREQ(e.what(), "");
    }
}

TEST(CurveScheme, ValuesBeyondAByteStopTheParseWhereTheyStand)
{
    QString Text;
    // Entry 2 has the saturation 300. Entries 0 and 1 are stored whole, entry 2 gets its symbol
    // and hue but keeps the old saturation 2, and entry 3 is not reached.
    for (int i = 0; i < 12; ++i)
        Text += i == 2 ? "3,10,300,10," : "3,10,20,30,";
    TCurveHSLArr Arr = FilledArr();
    EXPECT_THROW(Parse_CurveScheme(Text, Arr), ERangeError);
    EXPECT_EQ(Arr[0].HSL, HSL_Make(10, 20, 30));
    EXPECT_EQ(Arr[1].Symbol, cst_del);
    EXPECT_EQ(Arr[2].Symbol, cst_del);
    EXPECT_EQ(Arr[2].H(), 10);
    EXPECT_EQ(Arr[2].S(), 2);
    EXPECT_EQ(Arr[3], FilledArr()[3]);

    // A number too long for any integer is beyond a byte too.
    TCurveHSLArr Arr2 = FilledArr();
    // Text supplies enough further numbers, so the call gets past the length check that raises
    // EAbort and fails on the second number, a hue.
    EXPECT_THROW(Parse_CurveScheme("0 99999999999999999999999 " + Text, Arr2), ERangeError);
}

TEST(CurveScheme, UnknownSymbolsBecomeTheEntrysDefault)
{
    QString Text;
    // Entries 4 and 7 get numbers that name no symbol. In the symbol's place even an overlong
    // number is replaced by the default of that entry, whereas in a colour's place it raises
    // ERangeError.
    for (int i = 0; i < 12; ++i)
        Text += (i == 4 ? "12" : i == 7 ? "99999999999999999999" : "2") + QString(",1,2,3,");
    TCurveHSLArr Arr = FilledArr();
    Parse_CurveScheme(Text, Arr);
    EXPECT_EQ(Arr[4].Symbol, cst_caro);
    EXPECT_EQ(Arr[7].Symbol, cst_plus);
    EXPECT_EQ(Arr[5].Symbol, cst_tri);
}

// ---------------------------------------------------------------------------
// Stream blocks

TBkGroundHSLArr SampleBkGrounds()
{
    TBkGroundHSLArr A;
    // Values differ from entry to entry and the three colour bytes differ within an entry, so a
    // swapped entry or byte shows in the comparison.
    for (int i = 0; i < 6; ++i)
        Set_BkGroundHSL(i % 2 ? bp_Transparent : bp_Opaque, i, 10 + i, 20 + i, A[i]);
    return A;
}

TGridLineHSLArr SampleGridLines()
{
    TGridLineHSLArr A;
    // The modulo keeps the enum casts within 0..4 and 0..2, and the width i + 1 starts at the
    // smallest width that is not adjusted.
    for (int i = 0; i < 11; ++i)
        Set_GridLineHSL(TGraphPenStyleTypes(i % 5), TGridLinePaintTypes(i % 3), i + 1, i, 2 * i,
                        3 * i, A[i]);
    return A;
}

TGridItemHSLArr SampleGridItems()
{
    TGridItemHSLArr A;
    for (int i = 0; i < 7; ++i)
        Set_GridItemHSL(i, 100 + i, 200 + i, A[i]);
    return A;
}

TEST(HSLStreams, BackgroundBlock)
{
    const TBkGroundHSLArr A = SampleBkGrounds();
    TBytes P;
    // The leading number is 5 although six entries follow. The version 1 block below also carries
    // 5, but with five entries, so it is the version that tells whether the sixth, gbk_Contour, is
    // present.
    P.I32(5);
    for (int i = 0; i < 6; ++i)
        P.I32(i % 2).HSL(i, 10 + i, 20 + i);
    const QByteArray Golden = TBytes::Block(2, P.B);
    EXPECT_EQ(Hex(streambytes::Written([&](TKStreamer &S) { Write_BkGroundHSLs(S, A); })), Hex(Golden));

    TBkGroundHSLArr B;
    Read_BkGroundHSLs(*Reader(Golden), B);
    EXPECT_EQ(B, A);

    // Version 1 knew no contour background.
    TBytes P1;
    P1.I32(5);
    for (int i = 0; i < 5; ++i)
        P1.I32(1).HSL(9, 9, 9);
    // C starts as a copy of A, which shows that the absent contour entry keeps the caller's value.
    TBkGroundHSLArr C = A;
    auto R = Reader(TBytes::Block(1, P1.B));
    Read_BkGroundHSLs(*R, C);
    EXPECT_EQ(C[gbk_Sliders], (TBkGroundHSLRec{bp_Transparent, HSL_Make(9, 9, 9)}));
    EXPECT_EQ(C[gbk_Contour], A[gbk_Contour]);
    EXPECT_FALSE(R->IsNewerStream());
}

TEST(HSLStreams, GridLineBlock)
{
    const TGridLineHSLArr A = SampleGridLines();
    TBytes P;
    P.I32(11);
    for (int i = 0; i < 11; ++i)
        P.I32(i % 5).I32(i % 3).HSL(i, 2 * i, 3 * i);
    // The pen widths follow as a run of their own behind the entries, so a version 2 block has the
    // same layout up to that point.
    for (int i = 0; i < 11; ++i)
        P.I32(i + 1);
    const QByteArray Golden = TBytes::Block(3, P.B);
    EXPECT_EQ(Hex(streambytes::Written([&](TKStreamer &S) { Write_GridLineHSLs(S, A); })), Hex(Golden));
    TGridLineHSLArr B;
    Read_GridLineHSLs(*Reader(Golden), B);
    EXPECT_EQ(B, A);

    // Builds the part the versions share: the count and n equal entries. A caller that wants
    // version 3 appends the widths itself.
    const auto Entries = [](int n, uint8_t v) {
        TBytes E;
        E.I32(n);
        for (int i = 0; i < n; ++i)
            E.I32(gps_DashDot).I32(gp_Transparent).HSL(v, v, v);
        return E;
    };
    // Version 2: eleven entries, no pen widths.
    TGridLineHSLArr C = A;
    Read_GridLineHSLs(*Reader(TBytes::Block(2, Entries(11, 7).B)), C);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(C[i].HSL, HSL_Make(7, 7, 7)) << i;
        EXPECT_EQ(C[i].PenWidth, A[i].PenWidth) << i;
    }
    // Version 1: the first nine entries whatever the count says.
    TGridLineHSLArr D = A;
    auto R1 = Reader(TBytes::Block(1, Entries(9, 8).B));
    Read_GridLineHSLs(*R1, D);
    EXPECT_EQ(D[8].HSL, HSL_Make(8, 8, 8));
    EXPECT_EQ(D[9], A[9]);
    EXPECT_FALSE(R1->IsNewerStream());

    // More entries than we know are skipped, pen widths too.
    TBytes Big = Entries(13, 5);
    // The widths are 40, 41 and so on, and entry 10 must get 50. The two surplus entries have to
    // be passed over first, or their bytes would be taken for widths.
    for (int i = 0; i < 13; ++i)
        Big.I32(40 + i);
    TGridLineHSLArr E = A;
    auto R = Reader(TBytes::Block(3, Big.B) + TBytes().I32(1234).B);
    Read_GridLineHSLs(*R, E);
    EXPECT_FALSE(R->IsNewerStream());
    EXPECT_EQ(E[10].PenWidth, 50);
    EXPECT_EQ(E[10].HSL, HSL_Make(5, 5, 5));
}

TEST(HSLStreams, GridItemBlock)
{
    const TGridItemHSLArr A = SampleGridItems();
    TBytes P;
    P.I32(7);
    for (int i = 0; i < 7; ++i)
        P.HSL(i, 100 + i, 200 + i);
    const QByteArray Golden = TBytes::Block(2, P.B);
    EXPECT_EQ(Hex(streambytes::Written([&](TKStreamer &S) { Write_GridItemHSLs(S, A); })), Hex(Golden));
    TGridItemHSLArr B;
    Read_GridItemHSLs(*Reader(Golden), B);
    EXPECT_EQ(B, A);

    TBytes V1;
    // Version 1 holds five items, so item 5 keeps the caller's value.
    V1.I32(5);
    for (int i = 0; i < 5; ++i)
        V1.HSL(1, 1, 1);
    TGridItemHSLArr C = A;
    Read_GridItemHSLs(*Reader(TBytes::Block(1, V1.B)), C);
    EXPECT_EQ(C[4].HSL, HSL_Make(1, 1, 1));
    EXPECT_EQ(C[5], A[5]);

    TBytes Big;
    // Nine items against the seven known: the two surplus ones are passed over without an error.
    Big.I32(9);
    for (int i = 0; i < 9; ++i)
        Big.HSL(i, i, i);
    TGridItemHSLArr D;
    auto R = Reader(TBytes::Block(2, Big.B));
    Read_GridItemHSLs(*R, D);
    EXPECT_EQ(D[6].HSL, HSL_Make(6, 6, 6));
    EXPECT_FALSE(R->IsNewerStream());
}

TEST(HSLStreams, ContourOutlineBlock)
{
    TContourOutlineHSLArr A;
    Set_ContourOutlineHSL(3, coup_Merge, 1, 2, 3, A[cou_Outline]);
    Set_ContourOutlineHSL(4, coup_Opaque, 4, 5, 6, A[cou_LevelMarker]);
    TBytes P;
    // An entry is its own index, the paint type, the colour and the width. The width stands inside
    // the entry here, not in a run behind the entries as in the grid line block.
    P.I32(2).I32(0).I32(1).HSL(1, 2, 3).I32(3).I32(1).I32(0).HSL(4, 5, 6).I32(4);
    const QByteArray Golden = TBytes::Block(2, P.B);
    EXPECT_EQ(Hex(streambytes::Written([&](TKStreamer &S) { Write_ContourOutlineHSLs(S, A); })), Hex(Golden));
    TContourOutlineHSLArr B;
    Read_ContourOutlineHSLs(*Reader(Golden), B);
    EXPECT_EQ(B, A);

    TBytes V1;
    // Version 1 entries have no width. The reader sets it to 1 instead of keeping the 3 and 4
    // already in C, whereas grid lines keep theirs.
    V1.I32(2).I32(0).I32(0).HSL(7, 7, 7).I32(1).I32(1).HSL(8, 8, 8);
    TContourOutlineHSLArr C = A;
    auto R1 = Reader(TBytes::Block(1, V1.B));
    Read_ContourOutlineHSLs(*R1, C);
    EXPECT_EQ(C[cou_Outline], (TContourOutlineHSLRec{1, coup_Opaque, HSL_Make(7, 7, 7)}));
    EXPECT_EQ(C[cou_LevelMarker], (TContourOutlineHSLRec{1, coup_Merge, HSL_Make(8, 8, 8)}));
    EXPECT_FALSE(R1->IsNewerStream());

    TBytes Big;
    Big.I32(4);
    for (int i = 0; i < 4; ++i)
        Big.I32(i).I32(1).HSL(i, i, i).I32(10 + i);
    TContourOutlineHSLArr D;
    auto R = Reader(TBytes::Block(2, Big.B));
    Read_ContourOutlineHSLs(*R, D);
    EXPECT_EQ(D[cou_LevelMarker].PenWidth, 11);
    EXPECT_FALSE(R->IsNewerStream());
}

TEST(HSLStreams, CurveBlock)
{
    TCurveHSLArr A;
    Init_CurveScheme(A);
    TBytes P;
    P.I32(12);
    for (const SchemeEntry &e : cDefaultScheme)
        P.I32(e.symbol).HSL(e.h, e.s, e.l);
    const QByteArray Golden = TBytes::Block(1, P.B);
    EXPECT_EQ(Hex(streambytes::Written([&](TKStreamer &S) { Write_CurveHSLs(S, A); })), Hex(Golden));
    TCurveHSLArr B = FilledArr();
    Read_CurveHSLs(*Reader(Golden), B);
    EXPECT_EQ(B, A);

    // Fewer entries leave the rest; unknown symbols give the entry's default.
    TBytes Few;
    // Neither -1 nor 12 names a symbol; the colours beside them are still taken.
    Few.I32(2).I32(-1).HSL(1, 1, 1).I32(12).HSL(2, 2, 2);
    TCurveHSLArr C = FilledArr();
    Read_CurveHSLs(*Reader(TBytes::Block(1, Few.B)), C);
    EXPECT_EQ(C[0], (TCurveHSLRec{cst_circle, HSL_Make(1, 1, 1)}));
    EXPECT_EQ(C[1], (TCurveHSLRec{cst_square, HSL_Make(2, 2, 2)}));
    EXPECT_EQ(C[2], FilledArr()[2]);

    TBytes Many;
    // Thirteen entries are refused here, where the other blocks pass over the surplus, but not
    // before the twelve that fit have been stored.
    Many.I32(13);
    for (int i = 0; i < 13; ++i)
        Many.I32(cst_star).HSL(i, i, i);
    TCurveHSLArr D = FilledArr();
    EXPECT_THROW(Read_CurveHSLs(*Reader(TBytes::Block(1, Many.B)), D), ERangeError);
    EXPECT_EQ(D[11], (TCurveHSLRec{cst_star, HSL_Make(11, 11, 11)}));
}

TEST(HSLStreams, HugeCountsEndAtTheStreamsEnd)
{
    TBytes P;
    // The count promises over two thousand million entries while nine are there. The read has to
    // end with an exception when the data runs out.
    P.I32(0x7FFFFFFF);
    for (int i = 0; i < 9; ++i)
        P.I32(0).I32(0).HSL(0, 0, 0);
    TGridLineHSLArr A;
    EXPECT_THROW(Read_GridLineHSLs(*Reader(TBytes::Block(3, P.B)), A), EMVException);
    // Version 1 reads no count-driven entries: nothing to run through.
    TGridLineHSLArr B;
    EXPECT_NO_THROW(Read_GridLineHSLs(*Reader(TBytes::Block(1, P.B)), B));
}

} // namespace
