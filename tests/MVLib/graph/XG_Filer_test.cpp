/*
 * Pins down the byte layout of the record readers and writers for curve points, paint styles, axis
 * settings and layout styles. Expected bytes are spelled out as hex or put together with TBytes,
 * compared with the writer's output and then handed to the reader. Blocks of older versions are
 * read into records with preset values, which shows the fields a reader must leave alone. Damaged
 * ordinals, counts, sizes and values follow, to fix which are tolerated and which end in
 * EBrokenStream. The Append and Sample helpers serve several tests, so a change to one moves many
 * expectations.
 */
#include "MVLib/graph/XG_Filer.h"

#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

// A record read back from bytes; the array belongs to the caller.
TCurvePointsRec ReadPoints(const QByteArray &aBytes)
{
    auto S = streambytes::Reader(aBytes);
    TCurvePointsRec P;
    StreamReader_CurvePointsRec(*S, P);
    return P;
}

// Frees the array of a record read back when the scope ends, also when a failing ASSERT leaves the
// test early.
struct OwnedPoints
{
    TCurvePointsRec P;
    explicit OwnedPoints(const TCurvePointsRec &aP) : P(aP) {}
    ~OwnedPoints() { Free_CurvePoints(P); }
};

} // namespace

TEST(CurveRecordStream, PointsRecordGoldenBytes)
{
    double x[2] = {1.0, 2.0};
    TCurvePointsRec P;
    P.N = 2;
    P.R = x;
    // Numbers are little-endian. 0x66 = 102 stands for block version 2, and 0x23 = 35 is the
    // offset at which the closing 102 starts: 12 bytes of header, 4 of count, 3 flags and 16 for
    // two doubles.
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_CurvePointsRec(P, S); }).toHex(),
              QByteArray("66000000"
                         "2300000000000000"
                         "02000000"
                         "000000"
                         "000000000000f03f"
                         "0000000000000040"
                         "66000000"));

    // Complex pairs, continuous phase: real part then imaginary part.
    double c[2] = {0.5, -1.0};
    TCurvePointsRec Q;
    // N counts points, not doubles: one complex point takes two doubles, so the block is as long
    // as the one with two real points above.
    Q.N = 1;
    Q.IsVector = true;
    Q.IsContPhase = true;
    Q.R = c;
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_CurvePointsRec(Q, S); }).toHex(),
              QByteArray("66000000"
                         "2300000000000000"
                         "01000000"
                         "000101"
                         "000000000000e03f"
                         "000000000000f0bf"
                         "66000000"));
}

TEST(CurveRecordStream, PointsRecordReadsBackEveryKind)
{
    double x[3] = {1, 2, 4};
    double c[4] = {1, 2, 3, 4};
    TCurvePointsRec real;
    real.N = 3;
    real.R = x;
    TCurvePointsRec cplx;
    cplx.N = 2;
    cplx.IsVector = true;
    cplx.IsContPhase = true;
    cplx.R = c;
    // A shared abscissa stores no elements and reads back without an array.
    TCurvePointsRec shared;
    // The array behind R has just three elements, far fewer than N says, so a writer that stored
    // elements for a shared record would read past it.
    shared.N = 500;
    shared.IsShared = true;
    shared.R = x;
    for (const TCurvePointsRec *in : {&real, &cplx, &shared}) {
        const QByteArray bytes =
            streambytes::Written([&](TKStreamer &S) { StreamWriter_CurvePointsRec(*in, S); });
        OwnedPoints out(ReadPoints(bytes));
        EXPECT_EQ(out.P.N, in->N);
        EXPECT_EQ(out.P.IsShared, in->IsShared);
        EXPECT_EQ(out.P.IsVector, in->IsVector);
        EXPECT_EQ(out.P.IsContPhase, in->IsContPhase);
        if (in->IsShared) {
            EXPECT_EQ(out.P.R, nullptr);
            // 12 bytes of header, 7 for the count and three flags, 4 for the closing tag: nothing
            // in between.
            EXPECT_EQ(bytes.size(), 12 + 7 + 4);
            continue;
        }
        // The complex record holds 2 points and so 4 doubles.
        const int doubles = in->N * (in->IsVector ? 2 : 1);
        ASSERT_NE(out.P.R, nullptr);
        for (int i = 0; i < doubles; ++i)
            EXPECT_EQ(out.P.R[i], in->R[i]) << i;
    }
}

TEST(CurveRecordStream, PointsRecordOfVersionOneHasNoContinuousPhase)
{
    // Version 1 has two flags in front of the elements instead of three. A reader that expected
    // the third would take the first byte of 3.5 for it and read the double one byte off.
    streambytes::TBytes b;
    b.Block(1, [&] {
        b.I32(1);
        b.Bool(false);
        b.Bool(false);
        b.F64(3.5);
    });
    OwnedPoints out(ReadPoints(b.B));
    EXPECT_FALSE(out.P.IsContPhase);
    ASSERT_EQ(out.P.N, 1);
    EXPECT_EQ(out.P.R[0], 3.5);
}

// The block ends where it says in each of these cases, so it is the count alone that has to be
// refused. Three doubles need 24 bytes, for example, but two doubles and the closing tag leave 20.
TEST(CurveRecordStream, PointsRecordRefusesCountsTheStreamCannotHold)
{
    struct Case
    {
        const char *Name;
        int32_t N;
        bool IsVector;
        // A complex record needs twice N of these; N = 2 with two doubles is therefore short by
        // half.
        int Elements; // doubles actually present
    };
    const Case cases[] = {
        {"negative", -1, false, 0},
        {"one double short", 3, false, 2},
        {"complex counted as real", 2, true, 2},
        {"huge", 0x7fffffff, true, 1},
    };
    for (const Case &c : cases) {
        streambytes::TBytes b;
        b.Block(2, [&] {
            b.I32(c.N);
            b.Bool(false);
            b.Bool(c.IsVector);
            b.Bool(false);
            for (int i = 0; i < c.Elements; ++i)
                b.F64(i);
        });
        EXPECT_THROW(ReadPoints(b.B), EBrokenStream) << c.Name;
    }
}

TEST(CurveRecordStream, PointsRecordThatEndsWrongGivesBackItsArray)
{
    // The elements are all there, but the block claims to end beyond the
    // stream: the array read so far is released, not left to the caller.
    streambytes::TBytes b;
    // Written by hand because Block would fill in the true end position. Here it is 1000, while
    // the two elements and the closing 102 are in order.
    b.I32(102).I64(1000).I32(2).Bool(false).Bool(false).Bool(false).F64(1).F64(2).I32(102);
    auto S = streambytes::Reader(b.B);
    TCurvePointsRec P;
    EXPECT_THROW(StreamReader_CurvePointsRec(*S, P), EMVException);
    // There is nothing left for the caller to free after the exception.
    EXPECT_EQ(P.R, nullptr);
}

TEST(CurveRecordStream, PaintStyleGoldenBytesAndRoundTrip)
{
    TCurvePaintStyleRec P;
    P.ColorIndex = 7;
    P.ForceSolid = true;
    P.Symbol = TCurveSymbolTypes(2);
    P.Hide = true;
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_CurvePaintStyleRec(P, S); });
    // 0x1a = 26 is the offset of the closing 101: 12 bytes of header, 4 zero bytes that hold no
    // field, then 4 + 1 + 4 + 1 for colour, solid, symbol and hide.
    EXPECT_EQ(bytes.toHex(), QByteArray("65000000"
                                        "1a00000000000000"
                                        "00000000"
                                        "07000000"
                                        "01"
                                        "02000000"
                                        "01"
                                        "65000000"));
    auto S = streambytes::Reader(bytes);
    TCurvePaintStyleRec Q;
    StreamReader_CurvePaintStyleRec(*S, Q);
    EXPECT_EQ(Q, P);
}

TEST(CurveRecordStream, AnUnknownSymbolKeepsTheOldOne)
{
    streambytes::TBytes b;
    b.Block(1, [&] {
        b.Zeros(4);
        b.I32(3);
        b.Bool(false);
        // An ordinal that names no symbol is skipped and not treated as a broken stream; the
        // colour read before it is still taken.
        b.I32(9999);
        b.Bool(false);
    });
    auto S = streambytes::Reader(b.B);
    TCurvePaintStyleRec Q;
    Q.Symbol = TCurveSymbolTypes(1);
    StreamReader_CurvePaintStyleRec(*S, Q);
    EXPECT_EQ(Q.Symbol, TCurveSymbolTypes(1));
    EXPECT_EQ(Q.ColorIndex, 3);
}

// ---------------------------------------------------------------------------
// Axis records

namespace {

using streambytes::TBytes;

// The order in which the first files stored one setting per view.
constexpr TBodeTypes cStoredViews[10] = {btReal,  btImag,    btAmpl,      btMag,      btPhase,
                                         btLevel, btComplex, btAmplPhase, btMagPhase, btLevelPhase};

// aStart is taken by value and handed to the reader as its target. Presetting it lets a test see
// which fields a block leaves alone.
template <typename Rec, typename Reader>
Rec ReadFrom(const QByteArray &aBytes, Reader aRead, Rec aStart = Rec{})
{
    auto S = streambytes::Reader(aBytes);
    aRead(*S, aStart);
    return aStart;
}

// A record read from its block with more bytes behind it: the reader must
// leave the stream right after its block.
template <typename Rec, typename Reader>
Rec ReadThenMarker(const QByteArray &aBlock, Reader aRead, Rec aStart = Rec{})
{
    TBytes b;
    b.Append(aBlock).I32(0x5a5a5a5a);
    auto S = streambytes::Reader(b.B);
    aRead(*S, aStart);
    // Fails both for a reader that stops after the last field it knows and for one that runs on
    // into the marker.
    EXPECT_EQ(S->Stream()->pos(), aBlock.size());
    return aStart;
}

// Gives each slot a range of its own, so that swapped slots show. With a base of 1, slot 0 is 1 ..
// 101 and slot 9 is 10 .. 110.
TAxisRangeArr NumberedRanges(double aBase)
{
    TAxisRangeArr A;
    for (size_t i = 0; i < A.size(); ++i)
        A[i] = {aBase + double(i), aBase + 100 + double(i)};
    return A;
}

TGraphStepRec Step(double aLin, TGraphStepLogTypes aLog, TGraphStepLogTypes aOct,
                   TRoundingModeTypes aMode, double aRatio)
{
    TGraphStepRec R;
    R.Lin = aLin;
    R.Log = aLog;
    R.Oct = aOct;
    R.RoundingMode = aMode;
    R.Ratio = aRatio;
    return R;
}

// The four factors differ by quarters, which doubles hold exactly, so comparing for equality is
// sound. A base of 1 gives 1, 1.25, 1.5 and 1.75.
TIsoGridRec Iso(TGraphIsoModeTypes aMode, double aBase)
{
    TIsoGridRec R;
    R.Mode = aMode;
    R.yLin_xLin = aBase;
    R.yLin_xLog = aBase + 0.25;
    R.yLog_xLin = aBase + 0.5;
    R.yLog_xLog = aBase + 0.75;
    return R;
}

// The zero byte in front of the mode holds no field of the record, but has to be there for the
// offsets to fit.
void AppendIso(TBytes &b, const TIsoGridRec &R)
{
    b.Block(1, [&] {
        b.Zeros(1).I32(R.Mode);
        b.F64(R.yLin_xLin).F64(R.yLin_xLog).F64(R.yLog_xLin).F64(R.yLog_xLog);
    });
}

} // namespace

TEST(AxisRecordStream, RangeArrayGoldenBytesInCurrentOrder)
{
    const TAxisRangeArr A = NumberedRanges(1);
    TBytes b;
    // In block version 2 the slots follow the order of the view enumeration, each as minimum and
    // then maximum.
    b.Block(2, [&] {
        for (size_t i = 0; i < 10; ++i)
            b.F64(1 + double(i)).F64(101 + double(i));
    });
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_AxisRangeArr(A, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(b.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_AxisRangeArr, TAxisRangeArr{}), A);
}

// Version 1 was written in two slot orders without saying which. The cases show how the reader
// tells them apart by content: slot 2 starting at 0 together with slot 4 spanning more than 90
// means the older order. Version 2 is never reordered.
TEST(AxisRecordStream, FirstVersionRangeArrayInTheOlderOrderIsReordered)
{
    // Stored slots 0..5: real, imaginary, amplitude, magnitude, phase, level.
    const TMinMaxRec real{-1, 1}, imag{-2, 2}, ampl{0, 60}, mag{0.5, 5}, phase{-180, 180},
        level{-40, 20};
    const TMinMaxRec rest[4] = {{6, 7}, {7, 8}, {8, 9}, {9, 10}};
    struct Case
    {
        const char *Name;
        int32_t Version;
        TMinMaxRec Slot2;
        TMinMaxRec Slot4;
        bool Reordered;
    };
    // Each condition fails once on its own. A span of exactly 90 still counts as the current
    // order, 90.5 as the older one.
    const Case cases[] = {
        {"amplitude from 0, phase a full turn", 1, ampl, phase, true},
        {"amplitude not from 0", 1, {1, 60}, phase, false},
        {"phase span exactly 90", 1, ampl, {0, 90}, false},
        {"phase span just over 90", 1, ampl, {0, 90.5}, true},
        {"current version", 2, ampl, phase, false},
    };
    for (const Case &c : cases) {
        const TMinMaxRec stored[10] = {real,  imag,    c.Slot2, mag,     c.Slot4,
                                       level, rest[0], rest[1], rest[2], rest[3]};
        TBytes b;
        b.Block(c.Version, [&] {
            for (const TMinMaxRec &R : stored)
                b.F64(R.min).F64(R.max);
        });
        const TAxisRangeArr A = ReadThenMarker(b.B, StreamReader_AxisRangeArr, TAxisRangeArr{});
        // Without reordering, slot i belongs to the view with ordinal i.
        TAxisRangeArr expected;
        for (size_t i = 0; i < 10; ++i)
            expected[i] = stored[i];
        // The first six slots go to the views they were stored for; slots 6 .. 9 stay where they
        // are in both orders.
        if (c.Reordered) {
            expected[btReal] = real;
            expected[btAmpl] = c.Slot2;
            expected[btMag] = mag;
            expected[btLevel] = level;
            expected[btImag] = imag;
            expected[btPhase] = c.Slot4;
        }
        EXPECT_EQ(A, expected) << c.Name;
    }
}

TEST(AxisRecordStream, HistoryGoldenBytes)
{
    TAxisPrevRangeArr A;
    // For i = 0 the minimum is -0.0, whose sign bit is set. The expected bytes are computed with
    // the same expression, since a plain 0 there would give different hex.
    for (size_t i = 0; i < A.size(); ++i)
        A[i] = {-double(i), double(i) * 2};
    TBytes b;
    b.Block(1, [&] {
        b.I32(10);
        for (size_t i = 0; i < 10; ++i)
            b.F64(-double(i)).F64(double(i) * 2);
    });
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_AxisPrevRangeArr(A, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(b.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_AxisPrevRangeArr, TAxisPrevRangeArr{}), A);
}

TEST(AxisRecordStream, HistoryCountsAreKeptWithinTen)
{
    struct Case
    {
        int32_t Count;
        int Stored; // entries present in the block
        int Taken;
    };
    // With a count of 12, ten entries are taken and the last two are passed over by way of the
    // block's end. A negative count reads as an empty history even though two entries follow it.
    const Case cases[] = {{12, 12, 10}, {3, 3, 3}, {0, 0, 0}, {-4, 2, 0}, {10, 10, 10}};
    for (const Case &c : cases) {
        TBytes b;
        b.Block(1, [&] {
            b.I32(c.Count);
            for (int i = 0; i < c.Stored; ++i)
                b.F64(i + 1).F64(i + 2);
        });
        TAxisPrevRangeArr start;
        start.fill({77, 78}); // the reader starts from an empty history
        const TAxisPrevRangeArr A = ReadThenMarker(b.B, StreamReader_AxisPrevRangeArr, start);
        for (int i = 0; i < 10; ++i) {
            // Entries past those taken are zero and not the 77 .. 78 of the start record, so an
            // old history never shows through.
            const TMinMaxRec expected =
                i < c.Taken ? TMinMaxRec{double(i + 1), double(i + 2)} : TMinMaxRec{0, 0};
            EXPECT_EQ(A[size_t(i)], expected) << "count " << c.Count << ", entry " << i;
        }
    }
}

TEST(AxisRecordStream, HistoryCountBeyondTheStreamIsABrokenStream)
{
    TBytes b;
    b.I32(101).I64(1000).I32(10).F64(1).F64(2); // claims ten entries, holds one
    EXPECT_THROW(ReadFrom(b.B, StreamReader_AxisPrevRangeArr, TAxisPrevRangeArr{}), EBrokenStream);

    // Ten range arrays claimed, one held.
    TBytes m;
    m.I32(101).I64(1000).I32(10);
    // 160 zero bytes are the ten ranges of one array, two doubles each. The reader is promised
    // nine more arrays and finds the end of the bytes.
    m.Block(2, [&] { m.Zeros(160); });
    EXPECT_THROW(ReadFrom(m.B, StreamReader_AxisPrevRangeMat, TAxisPrevRangeMat{}), EBrokenStream);
}

TEST(AxisRecordStream, HistoryMatrixGoldenBytesAndClampedCount)
{
    TAxisPrevRangeMat M;
    // Array i starts at i * 1000, so an array that lands in the wrong place shows as well as a
    // range that does.
    for (size_t i = 0; i < M.size(); ++i)
        M[i] = NumberedRanges(double(i) * 1000);
    // Each of the ten arrays is a whole version 2 block of its own inside the version 1 block of
    // the matrix.
    const auto AppendRanges = [](TBytes &b, const TAxisRangeArr &A) {
        b.Block(2, [&] {
            for (const TMinMaxRec &R : A)
                b.F64(R.min).F64(R.max);
        });
    };
    TBytes b;
    b.Block(1, [&] {
        b.I32(10);
        for (size_t i = 0; i < 10; ++i)
            AppendRanges(b, NumberedRanges(double(i) * 1000));
    });
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_AxisPrevRangeMat(M, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(b.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_AxisPrevRangeMat, TAxisPrevRangeMat{}), M);

    // Two stored arrays under a count of 2, and a count of 11 over ten arrays.
    for (int32_t count : {2, 11}) {
        TBytes c;
        c.Block(1, [&] {
            c.I32(count);
            // Under a count of 11 just ten arrays are written, so a reader that did not clamp the
            // count would run into the closing tag.
            for (int i = 0; i < std::min(count, 10); ++i)
                AppendRanges(c, M[size_t(i)]);
        });
        TAxisPrevRangeMat start;
        // Gives the arrays content beforehand, to show that under a count of 2 the other eight are
        // emptied and not kept.
        start.fill(NumberedRanges(-5));
        const TAxisPrevRangeMat R = ReadFrom(c.B, StreamReader_AxisPrevRangeMat, start);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(R[size_t(i)], i < count ? M[size_t(i)] : TAxisRangeArr{})
                << "count " << count << ", array " << i;
    }
}

TEST(AxisRecordStream, StepRecordGoldenBytesAndOlderVersion)
{
    const TGraphStepRec R = Step(2.5, gsl_Dec0125, gsl_oct3, rmt_Exact, 1.5);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphStepRec(R, S); });
    // 0x2c = 44: 12 bytes of header, 8 for the linear step, 4 each for the two step types, 4 zero
    // bytes without a field, 4 for the rounding mode and 8 for the ratio.
    EXPECT_EQ(bytes.toHex(), QByteArray("66000000"
                                        "2c00000000000000"
                                        "0000000000000440"
                                        "02000000"
                                        "05000000"
                                        "00000000"
                                        "02000000"
                                        "000000000000f83f"
                                        "66000000"));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_GraphStepRec, TGraphStepRec{}), R);

    // A first-version record has no ratio: the reader keeps the one it has.
    TBytes b;
    b.Block(1, [&] { b.F64(4).I32(gsl_Dec10).I32(gsl_oct1).Zeros(4).I32(rmt_Manual); });
    // Each field but the ratio starts with a value other than the stored one; the ratio of 3 is
    // the one thing that may survive.
    const TGraphStepRec old =
        ReadThenMarker(b.B, StreamReader_GraphStepRec, Step(0, gsl_None, gsl_None, rmt_Auto, 3));
    EXPECT_EQ(old, Step(4, gsl_Dec10, gsl_oct1, rmt_Manual, 3));
}

TEST(AxisRecordStream, OrdinalsThatNameNoValueKeepTheTarget)
{
    // Each enumeration field of a step record and an iso-grid record in turn
    // gets an ordinal one past its last value, and a negative one.
    for (int32_t bad : {9, -1, 1000}) {
        TBytes b;
        // The bad ordinals sit between good fields. The linear step of 1 and the ratio of 2 must
        // still arrive, so a skipped ordinal has to use up its four bytes.
        b.Block(2, [&] { b.F64(1).I32(bad).I32(bad).Zeros(4).I32(bad).F64(2); });
        const TGraphStepRec start = Step(0, gsl_oct6, gsl_oct12, rmt_Manual, 0);
        EXPECT_EQ(ReadFrom(b.B, StreamReader_GraphStepRec, start),
                  Step(1, gsl_oct6, gsl_oct12, rmt_Manual, 2))
            << bad;

        TBytes i;
        // The enumerations differ in length, so the 9 that is one past the end of the step types
        // becomes 4 for the iso mode here and 13 for the axis type below.
        i.Block(1, [&] { i.Zeros(1).I32(bad == 9 ? 4 : bad).F64(1).F64(2).F64(3).F64(4); });
        const TIsoGridRec iso = ReadFrom(i.B, StreamReader_IsoGridRec, Iso(ism_min, 0));
        EXPECT_EQ(iso.Mode, ism_min) << bad;
        EXPECT_EQ(iso.yLog_xLog, 4) << bad;

        TBytes t;
        t.Block(1, [&] {
            for (int k = 0; k < 10; ++k)
                t.I32(k == 3 ? (bad == 9 ? 13 : bad) : dat_oct);
        });
        TAxisTypeArr types;
        types.fill(dat_log);
        types = ReadFrom(t.B, StreamReader_AxisTypeArr, types);
        // Stored slot 3 is btMag, so that view alone keeps dat_log; the slots behind it are read
        // as usual.
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(types[cStoredViews[k]], k == 3 ? dat_log : dat_oct) << bad << " " << k;
    }
}

TEST(AxisRecordStream, StepArrayGoldenBytesInTheOlderOrder)
{
    TAxisStepArr A;
    // The remainders keep the ordinals within their enumerations, and the offset of 4 makes Log
    // and Oct differ in each view, so that swapping the two lists shows.
    for (int b = 0; b < 10; ++b)
        A[size_t(b)] = Step(b + 0.5, TGraphStepLogTypes(b % 9), TGraphStepLogTypes((b + 4) % 9),
                            TRoundingModeTypes(b % 3), b * 10.0);
    TBytes e;
    // The linear steps have a block to themselves in front of the one with the remaining fields.
    // Both list the views in the older order.
    e.Block(1, [&] {
        for (TBodeTypes v : cStoredViews)
            e.F64(double(v) + 0.5);
    });
    // Holds eight rounding modes, as the two magnitude views are left out, then ten Log types, ten
    // Oct types, 40 bytes without a field and ten ratios.
    e.Block(3, [&] {
        for (TBodeTypes v :
             {btReal, btImag, btAmpl, btPhase, btLevel, btComplex, btAmplPhase, btLevelPhase})
            e.I32(v % 3);
        for (TBodeTypes v : cStoredViews)
            e.I32(v % 9);
        for (TBodeTypes v : cStoredViews)
            e.I32((v + 4) % 9);
        e.Zeros(40);
        for (TBodeTypes v : cStoredViews)
            e.F64(double(v) * 10.0);
    });
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_AxisStepArr(A, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));

    // The magnitude views' rounding modes are not stored: they stay.
    TAxisStepArr start{};
    start[btMag].RoundingMode = rmt_Exact;
    start[btMagPhase].RoundingMode = rmt_Manual;
    TAxisStepArr expected = A;
    expected[btMag].RoundingMode = rmt_Exact;
    expected[btMagPhase].RoundingMode = rmt_Manual;
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_AxisStepArr, start), expected);
}

TEST(AxisRecordStream, OlderStepArraysKeepWhatTheyLack)
{
    // Second block of version 1: rounding modes only; of version 2: no ratios.
    for (int32_t version : {1, 2}) {
        TBytes e;
        e.Block(1, [&] {
            for (int k = 0; k < 10; ++k)
                e.F64(k);
        });
        // Version 1 ends after the eight rounding modes. Version 2 adds twenty step types, ten Log
        // and then ten Oct, and the 40 bytes without a field, but no ratios.
        e.Block(version, [&] {
            for (int k = 0; k < 8; ++k)
                e.I32(rmt_Exact);
            if (version >= 2) {
                for (int k = 0; k < 20; ++k)
                    e.I32(gsl_oct24);
                e.Zeros(40);
            }
        });
        TAxisStepArr start;
        start.fill(Step(-1, gsl_Dec01, gsl_oct1, rmt_Manual, 7));
        const TAxisStepArr A = ReadThenMarker(e.B, StreamReader_AxisStepArr, start);
        for (int k = 0; k < 10; ++k) {
            const TBodeTypes v = cStoredViews[k];
            // These two views have no stored rounding mode in any of the versions, so they stay at
            // the start value rmt_Manual.
            const bool magnitude = v == btMag || v == btMagPhase;
            // Version 1 carries no step types, so the ones of the start record remain; the ratio
            // of 7 remains under both versions.
            const TGraphStepLogTypes log = version >= 2 ? gsl_oct24 : gsl_Dec01;
            const TGraphStepLogTypes oct = version >= 2 ? gsl_oct24 : gsl_oct1;
            EXPECT_EQ(A[v], Step(k, log, oct, magnitude ? rmt_Manual : rmt_Exact, 7))
                << "version " << version << ", view " << v;
        }
    }
}

TEST(AxisRecordStream, TypeArrayIsoGridsAndRenderLevelsInTheOlderOrder)
{
    TAxisTypeArr types;
    TIsoGridArr isos;
    TContourRenderLevelArr levels;
    // Each array gets values that depend on the view, so an array written in enumeration order
    // instead of the stored order would give other bytes.
    for (int b = 0; b < 10; ++b) {
        types[size_t(b)] = TAxisTypes(b);
        isos[size_t(b)] = Iso(TGraphIsoModeTypes(b % 4), b);
        levels[size_t(b)] = {TContourRenderLevelTypes(b % 3), b * 1.5};
    }
    TBytes t;
    t.Block(1, [&] {
        for (TBodeTypes v : cStoredViews)
            t.I32(v);
    });
    TBytes i;
    i.Block(1, [&] {
        for (TBodeTypes v : cStoredViews)
            AppendIso(i, isos[v]);
    });
    TBytes l;
    l.Block(1, [&] {
        // Each render level is a block of its own inside the block of the array, while the axis
        // types above are bare integers.
        for (TBodeTypes v : cStoredViews)
            l.Block(1, [&] { l.I32(v % 3).F64(double(v) * 1.5); });
    });
    const QByteArray tb = streambytes::Written([&](TKStreamer &S) { StreamWriter_AxisTypeArr(types, S); });
    const QByteArray ib = streambytes::Written([&](TKStreamer &S) { StreamWriter_IsoGridArr(isos, S); });
    const QByteArray lb =
        streambytes::Written([&](TKStreamer &S) { StreamWriter_ContourRenderLevelArr(levels, S); });
    EXPECT_EQ(streambytes::Hex(tb), streambytes::Hex(t.B));
    EXPECT_EQ(streambytes::Hex(ib), streambytes::Hex(i.B));
    EXPECT_EQ(streambytes::Hex(lb), streambytes::Hex(l.B));
    EXPECT_EQ(ReadThenMarker(tb, StreamReader_AxisTypeArr, TAxisTypeArr{}), types);
    EXPECT_EQ(ReadThenMarker(ib, StreamReader_IsoGridArr, TIsoGridArr{}), isos);
    EXPECT_EQ(ReadThenMarker(lb, StreamReader_ContourRenderLevelArr, TContourRenderLevelArr{}),
              levels);
}

TEST(AxisRecordStream, IsoGridRecordGoldenBytes)
{
    const TIsoGridRec R = Iso(ism_center, 1);
    // 0x31 = 49: 12 bytes of header, one byte without a field, 4 for the mode and 32 for the four
    // factors.
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_IsoGridRec(R, S); }).toHex(),
              QByteArray("65000000"
                         "3100000000000000"
                         "00"
                         "03000000"
                         "000000000000f03f"
                         "000000000000f43f"
                         "000000000000f83f"
                         "000000000000fc3f"
                         "65000000"));
}

// ---------------------------------------------------------------------------
// Layout-style and picture-style records

namespace {

// Appends a block that the library writes, as it stands at this offset: its
// end position counts from the start of the bytes.
void AppendWritten(TBytes &b, const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    // The padding puts the block at the offset it will have in b. Written at offset 0, the end
    // positions in its headers would be too small by the size of b. The padding is cut off again
    // below.
    S->WriteDummyBytes(int32_t(b.B.size()));
    aWrite(*S);
    b.Append(streambytes::BytesOf(*S).mid(b.B.size()));
}

TStyleGridStyleRec SampleGrid()
{
    TStyleGridStyleRec R;
    Init_StyleGridStyleRec(R);
    R.GridStyles = {gs_OutsideTicks, gs_Inside, gs_InsideTicks, gs_Outside};
    R.SizingType = gsz_AspectRatio;
    R.AspectRatio = 1.25;
    R.GraphFrameType = gft_Groove;
    R.GraphLineWidth = 3;
    R.LegendLayout = gll_Vert;
    R.HeaderAlign = ghat_Center;
    R.BkGroundHSLs[gbk_Contour].HSL = HSL_Make(1, 2, 3);
    R.GridLineHSLs[ggl_BallonLatArc].PenWidth = 4;
    R.GridItemHSLs[ggi_BallonDot].HSL = HSL_Make(9, 8, 7);
    R.UnitBracketType = ubt_Rect;
    R.ShowBodeType = true;
    R.LogDynAbsc = true;
    R.LogDynOrdi = false;
    R.RightOrdi = gro_Detached_Top;
    R.HorizLegendCentered = true;
    R.GridStyleBallon = gsb_Grid;
    R.ShowCoordAxisBallon = true;
    return R;
}

// The grid block's fields of a block version; what that version lacks is
// not written.
void AppendGrid(TBytes &b, int32_t aVersion, const TStyleGridStyleRec &R, int32_t aBallonOrdinal)
{
    b.Block(aVersion, [&] {
        // The fourth style, that of the balloon grid, has no place in the block; the tests expect
        // the reader to keep its own.
        b.I32(R.GridStyles[gt_Cartesian]).I32(R.GridStyles[gt_Polar]).I32(R.GridStyles[gt_Contour]);
        b.I32(R.SizingType).F64(R.AspectRatio).I32(R.GraphFrameType).I32(R.GraphLineWidth);
        b.I32(R.LegendLayout).I32(R.HeaderAlign);
        AppendWritten(b, [&](TKStreamer &S) { Write_BkGroundHSLs(S, R.BkGroundHSLs); });
        AppendWritten(b, [&](TKStreamer &S) { Write_GridLineHSLs(S, R.GridLineHSLs); });
        AppendWritten(b, [&](TKStreamer &S) { Write_GridItemHSLs(S, R.GridItemHSLs); });
        if (aVersion >= 2)
            b.I32(R.UnitBracketType).Bool(R.ShowBodeType);
        if (aVersion >= 3)
            b.Bool(R.LogDynAbsc).Bool(R.LogDynOrdi);
        if (aVersion >= 4)
            b.I32(R.RightOrdi);
        if (aVersion >= 5)
            b.Bool(R.HorizLegendCentered);
        // The ordinal comes in as a raw number because versions 6 and 7 number the balloon styles
        // differently, so taking it from R would be wrong for version 6.
        if (aVersion >= 6)
            b.I32(aBallonOrdinal).Bool(R.ShowCoordAxisBallon);
    });
}

TGraphLegendFormatRec Legend(TUnitTypes aUnit, int32_t aDecimals, const char *aText, bool aActive)
{
    TGraphLegendFormatRec F;
    F.DeciUnits = {aDecimals, aUnit};
    F.LegendStr = QString::fromUtf8(aText);
    F.DefRangeActive = aActive;
    return F;
}

void AppendLegend(TBytes &b, const TGraphLegendFormatRec &F)
{
    b.Block(1, [&] {
        // The unit is stored in front of the decimals, the other way round from the order in the
        // DeciUnits record.
        b.I32(F.DeciUnits.U).I32(F.DeciUnits.D).Str(F.LegendStr).Bool(F.DefRangeActive);
    });
}

// Each legend format of the style, in stored order, with decimals 1..12.
TStyleLegendsRec SampleLegends()
{
    TStyleLegendsRec R;
    int32_t d = 0;
    for (TGraphLegendFormatRec *F :
         {&R.Cartesian.xAxis, &R.Cartesian.zLAxis, &R.Cartesian.zRAxis, &R.Polar.xAxis,
          &R.Polar.zLAxis, &R.Polar.zRAxis, &R.Contour.xAxis, &R.Contour.yAxis, &R.Contour.zAxis,
          &R.Ballon.yAxis, &R.Ballon.zAxis, &R.Ballon.xAxis}) {
        // Odd entries carry a text with a letter outside ASCII, 7 characters that take 8 bytes in
        // UTF-8, and even ones an empty text. Units repeat after five entries and the active flag
        // is set on each third, so neighbouring formats differ.
        ++d;
        *F = Legend(TUnitTypes(d % 5), d, d % 2 ? "Pegel µ" : "", d % 3 == 0);
    }
    return R;
}

// Derives the fields from k, so that ranges with different k can be told apart. For k = 45: view
// 5, axis type 6, linear step 45.5, shift 5.625, range -45 .. 135, and the mask 45 = 101101 in
// binary sets flags 0, 2, 3 and 5.
TStyleRangeRec SampleRange(int32_t k)
{
    TStyleRangeRec R;
    R.BodeType = TBodeTypes(k % 10);
    R.AxisType = TAxisTypes(k % 13);
    R.Step = Step(k + 0.5, TGraphStepLogTypes(k % 9), gsl_oct6, rmt_Manual, k * 2.0);
    R.LigShift = k * 0.125;
    R.Range = {-double(k), double(k) * 3};
    R.DefRangeSet = TGraphDefRangeSet::fromMask(uint32_t(k) & 0x3f);
    return R;
}

// The same layout as the golden bytes of the step record, for use inside larger blocks.
void AppendStep(TBytes &b, const TGraphStepRec &R)
{
    b.Block(2,
            [&] { b.F64(R.Lin).I32(R.Log).I32(R.Oct).Zeros(4).I32(R.RoundingMode).F64(R.Ratio); });
}

// Writes the count and then one byte for each ordinal from 0 to aCount - 1. A set is thus stored
// by position, and the count tells a reader whether its enumeration has the same length.
template <typename E>
void AppendFlags(TBytes &b, TSet<E> aSet, int32_t aCount)
{
    b.Block(1, [&] {
        b.I32(aCount);
        for (int32_t i = 0; i < aCount; ++i)
            b.Bool(aSet.contains(E(i)));
    });
}

void AppendRange(TBytes &b, int32_t aVersion, const TStyleRangeRec &R)
{
    b.Block(aVersion, [&] {
        // The 16 zero bytes behind the range hold no field of the record.
        b.I32(R.BodeType).I32(R.AxisType).F64(R.Range.min).F64(R.Range.max).Zeros(16);
        b.F64(R.LigShift);
        AppendStep(b, R.Step);
        // Version 2 adds one byte without a field, so its content is that of version 1; the
        // default-range flags come with version 3.
        if (aVersion >= 2)
            b.Zeros(1);
        if (aVersion >= 3)
            AppendFlags(b, R.DefRangeSet, 6);
    });
}

TStyleDefRangeRec SampleDefRange()
{
    TStyleDefRangeRec R;
    // Relies on the order of the members: three ranges and then the two iso grids. Each range has
    // its own k from 1 to 11, so ranges that change places are noticed.
    R.Cartesian = {SampleRange(1), SampleRange(2), SampleRange(3), Iso(ism_max, 1),
                   Iso(ism_min, 2)};
    R.Polar.PolarType = dpt_SemiLo;
    R.Polar.HasPolarType = true;
    R.Polar.zLAxis = SampleRange(4);
    R.Polar.zRAxis = SampleRange(5);
    R.Contour = {SampleRange(6), SampleRange(7), SampleRange(8), Iso(ism_center, 3)};
    R.Ballon = {SampleRange(9), SampleRange(10), SampleRange(11), Iso(ism_max, 4)};
    return R;
}

// The version applies to the outer block alone; the ranges inside are written as version 3
// throughout. Versions 2 and 3 each add a byte without a field, version 4 the balloon z axis,
// version 5 nothing, version 6 the polar flag and version 7 the rest of the balloon.
void AppendDefRange(TBytes &b, int32_t aVersion, const TStyleDefRangeRec &R)
{
    b.Block(aVersion, [&] {
        for (const TStyleRangeRec *A :
             {&R.Cartesian.xAxis, &R.Cartesian.zLAxis, &R.Cartesian.zRAxis})
            AppendRange(b, 3, *A);
        AppendIso(b, R.Cartesian.Iso_zLAxis);
        AppendIso(b, R.Cartesian.Iso_zRAxis);
        b.I32(R.Polar.PolarType);
        for (const TStyleRangeRec *A : {&R.Polar.zLAxis, &R.Polar.zRAxis, &R.Contour.xAxis,
                                        &R.Contour.yAxis, &R.Contour.zAxis})
            AppendRange(b, 3, *A);
        AppendIso(b, R.Contour.Iso_yAxis);
        if (aVersion >= 2)
            b.Zeros(1);
        if (aVersion >= 3)
            b.Zeros(1);
        if (aVersion >= 4)
            AppendRange(b, 3, R.Ballon.zAxis);
        if (aVersion >= 6)
            b.Bool(R.Polar.HasPolarType);
        if (aVersion >= 7) {
            AppendRange(b, 3, R.Ballon.xAxis);
            AppendRange(b, 3, R.Ballon.yAxis);
            AppendIso(b, R.Ballon.Iso_yAxis);
        }
    });
}

TStyleGraphFontSubRec FontSub(int32_t aSizeDiff, TFontStyleSet aStyles, TColor aColor, bool aAuto)
{
    TStyleGraphFontSubRec R;
    R.SizeDiff = aSizeDiff;
    R.StyleSet = aStyles;
    R.Color = aColor;
    R.ColorAuto = aAuto;
    return R;
}

void AppendFontSub(TBytes &b, const TStyleGraphFontSubRec &R)
{
    b.Block(1, [&] {
        b.I32(R.SizeDiff);
        // The font styles form a nested block with a count of 4, laid out like the other flag
        // sets.
        b.Block(1, [&] {
            b.I32(4);
            for (TFontStyleTypes t : {gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut})
                b.Bool(R.StyleSet.contains(t));
        });
        b.Bool(R.ColorAuto).I32(int32_t(R.Color));
    });
}

TStyleGraphFontRec SampleFont()
{
    TStyleGraphFontRec R;
    R.Name = QStringLiteral("Liberation Sans");
    R.Size = 9;
    R.SizeGraphDyn = true;
    R.SizeLegendDyn = false;
    // Listed by ordinal of the legend type. Size difference, styles and colour differ from font to
    // font, so fonts read in the wrong order do not compare equal.
    R.Fonts = {FontSub(1, {gfsBold}, 0x0000ff, false), FontSub(2, {gfsItalic}, 0x00ff00, true),
               FontSub(-1, {}, 0xff0000, false),
               FontSub(0, {gfsUnderline, gfsStrikeOut}, 0x123456, true),
               FontSub(3, {gfsBold, gfsItalic}, 0x654321, false)};
    return R;
}

TStyleCurveRec SampleCurve()
{
    TStyleCurveRec R;
    Init_StyleCurveRec(R);
    R.StyleMain = gps_DashDot;
    R.StyleSub = gps_Dot;
    R.LineWidth = 2;
    R.HaveSymbols = true;
    R.Outline = go_Bars;
    R.HSLs[5].HSL = HSL_Make(10, 20, 30);
    R.SymbolDensity = gsd_Spread;
    R.DrawDimmed = true;
    R.BarType = cbt_Outlined;
    R.SpikeType = cst_Arrow;
    R.BarFromBottom = true;
    // A count of 1 reads as 0 from versions before 5, so the test that goes through several
    // versions replaces it.
    R.NumColumns = 1;
    return R;
}

void AppendCurve(TBytes &b, int32_t aVersion, const TStyleCurveRec &R)
{
    // Version 5 holds the same fields as version 4; what differs is how a column count of 1 is
    // read.
    b.Block(aVersion, [&] {
        b.I32(R.StyleMain).I32(R.StyleSub).I32(R.LineWidth).Bool(R.HaveSymbols).I32(R.Outline);
        AppendWritten(b, [&](TKStreamer &S) { Write_CurveHSLs(S, R.HSLs); });
        if (aVersion >= 2)
            b.I32(R.SymbolDensity).Bool(R.DrawDimmed);
        if (aVersion >= 3)
            b.I32(R.BarType).I32(R.SpikeType).Bool(R.BarFromBottom);
        if (aVersion >= 4)
            b.I32(R.NumColumns);
    });
}

TGraphCopyPicRec SampleCopyPic()
{
    TGraphCopyPicRec R;
    R.Units = mu_Inch;
    R.GraphWidth = 4.5;
    R.GraphHeight = 3.25;
    R.SizingMode = gsm_OuterFrame;
    R.DoItems = {dxp_Marker, dxp_ShowHeader, dxp_Projection};
    R.UserIconPos = qct_BottomLeft;
    R.Bmp_PixelFormat = pf24bit;
    R.CopyFormat = cpf_PNG;
    return R;
}

TGraphUserIconsRec SampleIcons()
{
    TGraphUserIconsRec R;
    R.Show = true;
    R.Transparent = false;
    R.IconPos = qct_BottomLeft;
    R.Name1 = QStringLiteral("logo.png");
    R.IconFormat1 = uif_Png;
    // The length has to be given because the data contains a zero byte, at which a plain C string
    // would end.
    R.Stream1 = QByteArray("\x89PNG\0\1", 6);
    R.Name2 = QStringLiteral("");
    R.IconFormat2 = uif_Unknown;
    return R;
}

} // namespace

TEST(LayoutRecordStream, GridStyleGoldenBytes)
{
    const TStyleGridStyleRec R = SampleGrid();
    TBytes e;
    // Version 7 is the one the writer produces.
    AppendGrid(e, 7, R, gsb_Grid);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleGridStyleRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));

    // The balloon grid style is not stored: the reader keeps its own.
    TStyleGridStyleRec start;
    start.GridStyles[gt_Ballon] = gs_InsideTicks;
    TStyleGridStyleRec expected = R;
    expected.GridStyles[gt_Ballon] = gs_InsideTicks;
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_StyleGridStyleRec, start), expected);
}

TEST(LayoutRecordStream, OlderGridStylesKeepWhatTheyLack)
{
    const TStyleGridStyleRec R = SampleGrid();
    TStyleGridStyleRec start;
    Init_StyleGridStyleRec(start);
    for (int32_t version = 1; version <= 7; ++version) {
        TBytes e;
        // Version 6 stores gsb_Grid as 2, while the other version with this field takes the
        // ordinal of the enumeration. Either way the expected result is the same.
        AppendGrid(e, version, R, version == 6 ? 2 : gsb_Grid);
        const TStyleGridStyleRec got = ReadThenMarker(e.B, StreamReader_StyleGridStyleRec, start);
        TStyleGridStyleRec expected = R;
        // Missing from the block in each version, so this one is taken from the start record
        // outside the version checks.
        expected.GridStyles[gt_Ballon] = start.GridStyles[gt_Ballon];
        if (version < 2) {
            expected.UnitBracketType = start.UnitBracketType;
            expected.ShowBodeType = start.ShowBodeType;
        }
        if (version < 3) {
            expected.LogDynAbsc = start.LogDynAbsc;
            expected.LogDynOrdi = start.LogDynOrdi;
        }
        if (version < 4)
            expected.RightOrdi = start.RightOrdi;
        if (version < 5)
            expected.HorizLegendCentered = start.HorizLegendCentered;
        if (version < 6) {
            expected.GridStyleBallon = start.GridStyleBallon;
            expected.ShowCoordAxisBallon = start.ShowCoordAxisBallon;
        }
        EXPECT_EQ(got, expected) << "version " << version;
    }
}

// Version 6 counted none, grid labels, grid, labels from 0 on. Version 7 stores the ordinals of
// the enumeration, where grid labels are 0 and none is 3. A number outside 0 .. 3 leaves the
// target as it was.
TEST(LayoutRecordStream, VersionSixBalloonGridStylesAreRenumbered)
{
    struct Case
    {
        int32_t Version;
        int32_t Stored;
        TGridStyleBallonTypes Read;
    };
    // The target starts at gsb_Labels, so that a kept value shows.
    const Case cases[] = {
        {6, 0, gsb_None},       {6, 1, gsb_GridLabels}, {6, 2, gsb_Grid},
        {6, 3, gsb_Labels},     {6, 4, gsb_Labels},     {6, -1, gsb_Labels},
        {7, 0, gsb_GridLabels}, {7, 3, gsb_None},       {7, 4, gsb_Labels},
    };
    const TStyleGridStyleRec R = SampleGrid();
    for (const Case &c : cases) {
        TBytes e;
        AppendGrid(e, c.Version, R, c.Stored);
        TStyleGridStyleRec start;
        start.GridStyleBallon = gsb_Labels;
        EXPECT_EQ(ReadFrom(e.B, StreamReader_StyleGridStyleRec, start).GridStyleBallon, c.Read)
            << "version " << c.Version << ", stored " << c.Stored;
    }
}

// End positions count from the start of the bytes for inner blocks too. The inner block starts at
// 12 and its closing tag at 0x34 = 52, that is 12 + 12 of header + 12 zero bytes + 16 for two
// doubles. The outer one closes at 0x50 = 80, behind two ordinals, four flags and three decimals.
TEST(LayoutRecordStream, LegacyLayoutGoldenBytes)
{
    // A value-initialised record is what a first layout started from.
    EXPECT_EQ(
        streambytes::Written([](TKStreamer &S) { StreamWriter_OldLayoutRec(TStyleOldLayoutRec{}, S); }).toHex(),
        QByteArray("65000000"
                   "5000000000000000"
                   "65000000"
                   "3400000000000000"
                   "000000000000000000000000"
                   "0000000000004940" // 50
                   "0000000000001440" // 5
                   "65000000"
                   "00000000"
                   "00000000"
                   "0101"
                   "0000"
                   "03000000"
                   "03000000"
                   "03000000"
                   "65000000"));

    TStyleOldLayoutRec R;
    R.FixeddB = 60;
    R.DecadesdB = 80;
    R.LogAbscType = gla_oct_3;
    R.LogOrdiType = glo_LinBinary;
    R.LogDynAbsc = false;
    R.LogDynOrdi = true;
    R.AbscDecimals = 1;
    R.ContourYDecimals = 2;
    R.ValueDecimals = 4;
    TBytes e;
    e.Block(1, [&] {
        // The two levels lie in a block of their own behind three integers that hold no field.
        e.Block(1, [&] { e.I32(0).I32(0).I32(0).F64(60).F64(80); });
        // Of the four flags, the first two are LogDynAbsc and LogDynOrdi; the last two are written
        // as false and have no field in the record.
        e.I32(gla_oct_3).I32(glo_LinBinary).Bool(false).Bool(true).Bool(false).Bool(false);
        e.I32(1).I32(2).I32(4);
    });
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_OldLayoutRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_OldLayoutRec, TStyleOldLayoutRec{}), R);
}

TEST(LayoutRecordStream, LegacyLayoutKeepsTheFixedLevelAndTheDecades)
{
    // Writing: the fixed level first, the decades as their span in dB second.
    TStyleRangeLevelRec level;
    level.FixeddB = 60;
    level.FixedDecades = 2.5;
    TStyleGridStyleRec grid;
    grid.LogDynAbsc = false;
    grid.LogDynOrdi = true;
    TStyleOldLayoutRec out;
    RangeLevel_ToOldLayout(level, out);
    GridStyle_ToOldLayout(grid, out);
    EXPECT_EQ(out.FixeddB, 60);
    // A decade is 20 dB, so 2.5 decades become 50.
    EXPECT_EQ(out.DecadesdB, 50);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_OldLayoutRec(out, S); });
    // Skips the outer header, the inner header and three integers, 36 bytes in all, to reach the
    // two doubles.
    EXPECT_EQ(bytes.mid(12 + 12 + 12, 16).toHex(), QByteArray("0000000000004e40"    // 60
                                                              "0000000000004940")); // 50

    // Reading it back as a first layout gives both values again, and the
    // second one as the old slope in dB per octave.
    const TStyleOldLayoutRec in = ReadFrom(bytes, StreamReader_OldLayoutRec, TStyleOldLayoutRec{});
    TStyleRangeLevelRec back;
    TStyleGridStyleRec backGrid;
    // Both flags start as the opposite of what was stored, so that the checks below show them
    // being read.
    backGrid.LogDynAbsc = true;
    backGrid.LogDynOrdi = false;
    TStyleOldAxisCompatibilityRec compat;
    OldLayout_ToRangeLevel(in, back);
    OldLayout_ToGridStyle(in, backGrid);
    OldLayout_ToCompatibility(in, compat);
    // 50 dB / 20 gives the 2.5 decades again.
    EXPECT_EQ(back, level);
    EXPECT_FALSE(backGrid.LogDynAbsc);
    EXPECT_TRUE(backGrid.LogDynOrdi);
    EXPECT_TRUE(compat.Applicable);
    // The same stored number serves twice: as decades for the range level and, undivided, as the
    // old slope.
    EXPECT_EQ(compat.dB_Oct, 50);
    EXPECT_EQ(compat.LogAbscType, gla_Continuous);
    EXPECT_EQ(compat.LogOrdiType, glo_LogDecades);

    // A first layout as such a program wrote it: fixed level 70, 40 dB.
    TBytes old;
    old.Block(1, [&] {
        old.Block(1, [&] { old.I32(0).I32(0).I32(0).F64(70).F64(40); });
        old.I32(gla_oct_12).I32(glo_LinBinary).Bool(true).Bool(false).Zeros(2).I32(2).I32(1).I32(5);
    });
    const TStyleOldLayoutRec first =
        ReadFrom(old.B, StreamReader_OldLayoutRec, TStyleOldLayoutRec{});
    // back and compat are reused and still hold the first result, so the values checked next must
    // have been overwritten: 40 dB / 20 = 2 decades.
    OldLayout_ToRangeLevel(first, back);
    OldLayout_ToCompatibility(first, compat);
    EXPECT_EQ(back.FixeddB, 70);
    EXPECT_EQ(back.FixedDecades, 2);
    EXPECT_EQ(compat.dB_Oct, 40);
    EXPECT_EQ(compat.LogAbscType, gla_oct_12);
    EXPECT_EQ(compat.LogOrdiType, glo_LinBinary);
}

TEST(LayoutRecordStream, LegacyLayoutCarriesTheLegendDecimals)
{
    const TStyleLegendsRec legends = SampleLegends();
    TStyleOldLayoutRec out;
    Legends_ToOldLayout(legends, out);
    // A first layout has room for three decimals. They come from the Cartesian x axis, the
    // Cartesian left z axis and the contour y axis, in the sample 1, 2 and 8.
    EXPECT_EQ(out.AbscDecimals, legends.Cartesian.xAxis.DeciUnits.D);
    EXPECT_EQ(out.ValueDecimals, legends.Cartesian.zLAxis.DeciUnits.D);
    EXPECT_EQ(out.ContourYDecimals, legends.Contour.yAxis.DeciUnits.D);

    TStyleOldLayoutRec in;
    // 20 .. 22 lie outside the sample's decimals of 1 .. 12, so a legend that took one of them is
    // easy to tell from one that kept its own.
    in.AbscDecimals = 20;
    in.ContourYDecimals = 21;
    in.ValueDecimals = 22;
    TStyleLegendsRec R = legends;
    OldLayout_ToLegends(in, R);
    TStyleLegendsRec expected = legends;
    // On the way back one number spreads over several legends: the abscissa decimals go to three x
    // axes, the value decimals to five z axes, the contour y decimals to one axis.
    for (TGraphLegendFormatRec *F :
         {&expected.Cartesian.xAxis, &expected.Polar.xAxis, &expected.Contour.xAxis})
        F->DeciUnits.D = 20;
    expected.Contour.yAxis.DeciUnits.D = 21;
    for (TGraphLegendFormatRec *F :
         {&expected.Cartesian.zLAxis, &expected.Cartesian.zRAxis, &expected.Polar.zLAxis,
          &expected.Polar.zRAxis, &expected.Contour.zAxis})
        F->DeciUnits.D = 22;
    EXPECT_EQ(R, expected); // the balloon legends keep theirs
}

TEST(LayoutRecordStream, LegendFormatsGoldenBytesAndOlderVersions)
{
    const TGraphLegendFormatRec F = Legend(TUnitTypes(3), 2, "Hz", true);
    // 0x1b = 27: 12 bytes of header, unit and decimals with 4 each, a text length of 4 bytes with
    // the 2 letters behind it, and one flag.
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphLegendFormatRec(F, S); }).toHex(),
              QByteArray("65000000"
                         "1b00000000000000"
                         "03000000"
                         "02000000"
                         "02000000"
                         "487a"
                         "01"
                         "65000000"));

    const TStyleLegendsRec R = SampleLegends();
    // Builds the block as each version has it: nine legends at first, a byte without a field from
    // version 2, the balloon y and z axes from 3, the balloon x axis from 5. Version 4 adds no
    // bytes.
    const auto Stored = [&](TBytes &b, int32_t aVersion) {
        b.Block(aVersion, [&] {
            for (const TGraphLegendFormatRec *L :
                 {&R.Cartesian.xAxis, &R.Cartesian.zLAxis, &R.Cartesian.zRAxis, &R.Polar.xAxis,
                  &R.Polar.zLAxis, &R.Polar.zRAxis, &R.Contour.xAxis, &R.Contour.yAxis,
                  &R.Contour.zAxis})
                AppendLegend(b, *L);
            if (aVersion >= 2)
                b.Zeros(1);
            if (aVersion >= 3) {
                AppendLegend(b, R.Ballon.yAxis);
                AppendLegend(b, R.Ballon.zAxis);
            }
            if (aVersion >= 5)
                AppendLegend(b, R.Ballon.xAxis);
        });
    };
    TBytes e;
    Stored(e, 5);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleLegendsRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));

    TStyleLegendsRec start;
    Init_StyleLegendsRec(start);
    for (int32_t version = 1; version <= 5; ++version) {
        TBytes b;
        Stored(b, version);
        // Starts from the full record and takes back what the version lacks, so a field that is
        // newly stored has to be added to these conditions.
        TStyleLegendsRec expected = R;
        if (version < 3) {
            expected.Ballon.yAxis = start.Ballon.yAxis;
            expected.Ballon.zAxis = start.Ballon.zAxis;
        }
        if (version < 5)
            expected.Ballon.xAxis = start.Ballon.xAxis;
        EXPECT_EQ(ReadThenMarker(b.B, StreamReader_StyleLegendsRec, start), expected)
            << "version " << version;
    }
}

// One byte per flag in the order of the ordinals: 010000010001 sets flags 0, 3 and 5 of six. The
// ends at 22 and 27 are the 12 bytes of header, 4 of count and 6 or 11 flags.
TEST(LayoutRecordStream, FlagSetsGoldenBytes)
{
    const TGraphDefRangeSet ranges{gdr_AxisType, gdr_Max, gdr_PolarRange};
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphDefRangeSet(ranges, S); }).toHex(),
              QByteArray("65000000"
                         "1600000000000000"
                         "06000000"
                         "010000010001"
                         "65000000"));
    const TGraphDoExtPaintSet items{dxp_Annots, dxp_UserIcon, dxp_Projection};
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphDoExtPaintSet(items, S); }).toHex(),
              QByteArray("65000000"
                         "1b00000000000000"
                         "0b000000"
                         "0100000000000100000001"
                         "65000000"));
    EXPECT_EQ(
        ReadThenMarker(streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphDefRangeSet(ranges, S); }),
                       StreamReader_GraphDefRangeSet, TGraphDefRangeSet{}),
        ranges);
    EXPECT_EQ(
        ReadThenMarker(streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphDoExtPaintSet(items, S); }),
                       StreamReader_GraphDoExtPaintSet, TGraphDoExtPaintSet{}),
        items);
}

// The meaning of a flag is its position, so a set with another number of flags cannot be matched.
// It reads as empty instead of keeping the target's flags or throwing, and the stream still ends
// up behind the block.
TEST(LayoutRecordStream, FlagSetsOfAnotherCountReadAsEmpty)
{
    struct Case
    {
        const char *Name;
        int32_t Count;
        int Flags; // flag bytes present in the block
    };
    const Case cases[] = {
        {"five flags", 5, 5}, {"twelve flags", 12, 12}, {"none", 0, 0}, {"negative count", -3, 2}};
    for (const Case &c : cases) {
        TBytes b;
        b.Block(1, [&] {
            b.I32(c.Count);
            for (int i = 0; i < c.Flags; ++i)
                b.Bool(true);
        });
        // The targets start with all six and all eleven flags set, so an empty result has to come
        // from the reader.
        const TGraphDefRangeSet full = TGraphDefRangeSet::fromMask(0x3f);
        EXPECT_TRUE(ReadThenMarker(b.B, StreamReader_GraphDefRangeSet, full).isEmpty()) << c.Name;
        const TGraphDoExtPaintSet all = TGraphDoExtPaintSet::fromMask(0x7ff);
        EXPECT_TRUE(ReadThenMarker(b.B, StreamReader_GraphDoExtPaintSet, all).isEmpty()) << c.Name;
    }
}

TEST(LayoutRecordStream, FlagCountsBeyondTheirBlockAreABrokenStream)
{
    // A count past the block (bytes of what follows) and one past the stream.
    for (int32_t count : {20, 0x7fffffff}) {
        TBytes b;
        b.Block(1, [&] { b.I32(count).Bool(true).Bool(true); });
        // With these bytes behind the block the stream could supply 20 flags, but the block holds
        // just 2. The count must be measured against the end of the block, not merely against the
        // end of the stream.
        b.Zeros(40);
        EXPECT_THROW(ReadFrom(b.B, StreamReader_GraphDefRangeSet, TGraphDefRangeSet{}),
                     EBrokenStream)
            << count;
        EXPECT_THROW(ReadFrom(b.B, StreamReader_GraphDoExtPaintSet, TGraphDoExtPaintSet{}),
                     EBrokenStream)
            << count;
    }
}

TEST(LayoutRecordStream, RangeRecordsGoldenBytesAndOlderVersions)
{
    const TStyleRangeRec R = SampleRange(45);
    TBytes e;
    AppendRange(e, 3, R);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleRangeRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_StyleRangeRec, TStyleRangeRec{}), R);

    // Versions 1 and 2 have no default-range flags: the reader keeps its own.
    for (int32_t version : {1, 2}) {
        TBytes b;
        // Version 2 has one more byte than version 1 but no further field, so both versions give
        // the same record.
        AppendRange(b, version, R);
        TStyleRangeRec start;
        start.DefRangeSet = {gdr_LigCenter};
        TStyleRangeRec expected = R;
        expected.DefRangeSet = {gdr_LigCenter};
        EXPECT_EQ(ReadThenMarker(b.B, StreamReader_StyleRangeRec, start), expected) << version;
    }
}

TEST(LayoutRecordStream, DamagedViewsAndAxisTypesOfADefaultRangeKeepTheTarget)
{
    // There are ten views and thirteen axis types, so 10 and 13 are the first ordinals past the
    // end; negative and far larger ones follow.
    const std::pair<int32_t, int32_t> cases[] = {{10, 13}, {-1, -1}, {1000, 99}};
    for (const std::pair<int32_t, int32_t> &c : cases) {
        TBytes r;
        r.Block(3, [&] {
            r.I32(c.first).I32(c.second).F64(1).F64(2).Zeros(16).F64(0);
            AppendStep(r, Step(1, gsl_None, gsl_None, rmt_Auto, 0));
            r.Zeros(1);
            AppendFlags(r, TGraphDefRangeSet{}, 6);
        });
        TStyleRangeRec start;
        start.BodeType = btLevelPhase;
        start.AxisType = dat_oct;
        const TStyleRangeRec R = ReadThenMarker(r.B, StreamReader_StyleRangeRec, start);
        EXPECT_EQ(R.BodeType, btLevelPhase) << c.first;
        EXPECT_EQ(R.AxisType, dat_oct) << c.second;
        // The range lies behind the two bad ordinals and must still be read from the right place.
        EXPECT_EQ(R.Range, (TMinMaxRec{1, 2})) << c.first;
    }
}

TEST(LayoutRecordStream, DefaultRangesGoldenBytesAndOlderVersions)
{
    const TStyleDefRangeRec R = SampleDefRange();
    TBytes e;
    // The writer produces version 7, the first with the complete balloon.
    AppendDefRange(e, 7, R);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleDefRangeRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));

    TStyleDefRangeRec start;
    Init_StyleDefRangeRec(start);
    for (int32_t version = 1; version <= 7; ++version) {
        TBytes b;
        AppendDefRange(b, version, R);
        // Versions 1 to 3 expect the same record, and so do 4 and 5, since what those versions add
        // holds no field.
        TStyleDefRangeRec expected = R;
        if (version < 4)
            expected.Ballon.zAxis = start.Ballon.zAxis;
        if (version < 6)
            expected.Polar.HasPolarType = start.Polar.HasPolarType;
        if (version < 7) {
            expected.Ballon.xAxis = start.Ballon.xAxis;
            expected.Ballon.yAxis = start.Ballon.yAxis;
            expected.Ballon.Iso_yAxis = start.Ballon.Iso_yAxis;
        }
        EXPECT_EQ(ReadThenMarker(b.B, StreamReader_StyleDefRangeRec, start), expected)
            << "version " << version;
    }
}

TEST(LayoutRecordStream, RangeLevelAndSpacingGoldenBytes)
{
    TStyleRangeLevelRec level;
    level.FixeddB = 40;
    level.FixedDecades = 3;
    const QByteArray lb =
        streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleRangeLevelRec(level, S); });
    EXPECT_EQ(lb.toHex(), QByteArray("65000000"
                                     "1c00000000000000"
                                     "0000000000004440"
                                     "0000000000000840"
                                     "65000000"));
    EXPECT_EQ(ReadThenMarker(lb, StreamReader_StyleRangeLevelRec, TStyleRangeLevelRec{}), level);

    TStyleSpacingRec sp;
    sp.Units = mu_Pixel;
    // The numbers 1 .. 7 follow the stored order, so that a field out of place can be read off the
    // hex.
    sp.Spacer = 1;
    sp.NumLegLeft = 2;
    sp.Top = 3;
    sp.NumLegRight = 4;
    sp.Bottom = 5;
    sp.ContourLevelLegendWidth = 6;
    sp.BallonGridSpacing = 7;
    // The values are written out once more instead of being taken from sp, so the order in the
    // block is fixed independently of the record. The balloon spacing is an integer among doubles
    // and was added with version 2.
    const auto Stored = [&](TBytes &b, int32_t aVersion) {
        b.Block(aVersion, [&] {
            b.I32(mu_Pixel).F64(1).F64(2).F64(3).F64(4).F64(5).F64(6);
            if (aVersion >= 2)
                b.I32(7);
        });
    };
    TBytes e;
    Stored(e, 2);
    const QByteArray sb = streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleSpacingRec(sp, S); });
    EXPECT_EQ(streambytes::Hex(sb), streambytes::Hex(e.B));
    EXPECT_EQ(ReadThenMarker(sb, StreamReader_StyleSpacingRec, TStyleSpacingRec{}), sp);

    TBytes old;
    Stored(old, 1);
    TStyleSpacingRec start;
    start.BallonGridSpacing = 33;
    TStyleSpacingRec expected = sp;
    expected.BallonGridSpacing = 33;
    EXPECT_EQ(ReadThenMarker(old.B, StreamReader_StyleSpacingRec, start), expected);
}

TEST(LayoutRecordStream, FontRecordsGoldenBytes)
{
    // The colour is stored as a little-endian integer: 0x00a0b0c0 becomes c0b0a000 in the bytes.
    const TStyleGraphFontSubRec sub = FontSub(2, {gfsBold, gfsStrikeOut}, 0x00a0b0c0, true);
    // The nested block starts at 16 and closes at 0x24 = 36: 12 bytes of header, 4 of count and 4
    // flags. The outer one closes at 0x2d = 45, after 4 more bytes for the inner closing tag, 1
    // for the automatic colour and 4 for the colour.
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleGraphFontSubRec(sub, S); }).toHex(),
              QByteArray("65000000"
                         "2d00000000000000"
                         "02000000"
                         "65000000"
                         "2400000000000000"
                         "04000000"
                         "01000001"
                         "65000000"
                         "01"
                         "c0b0a000"
                         "65000000"));

    const TStyleGraphFontRec R = SampleFont();
    TBytes e;
    e.Block(2, [&] {
        e.Str(R.Name).I32(R.Size).Bool(R.SizeGraphDyn).Bool(R.SizeLegendDyn);
        for (const TStyleGraphFontSubRec &F : R.Fonts)
            AppendFontSub(e, F);
    });
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleGraphFontRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_StyleGraphFontRec, TStyleGraphFontRec{}), R);
}

TEST(LayoutRecordStream, FirstVersionFontsTakeTheLegendFontForCurveLegends)
{
    const TStyleGraphFontRec R = SampleFont();
    TBytes b;
    b.Block(1, [&] {
        b.Str(R.Name).I32(R.Size).Bool(R.SizeGraphDyn).Bool(R.SizeLegendDyn);
        // Version 1 knows four fonts, in this order; there is none for the curve legends.
        for (TGraphLegendTypes t : {glg_Numbers, glg_Header, glg_Legends, glg_Marker})
            AppendFontSub(b, R.Fonts[t]);
    });
    TStyleGraphFontRec expected = R;
    expected.Fonts[glg_CurveLegends] = R.Fonts[glg_Legends];
    EXPECT_EQ(ReadThenMarker(b.B, StreamReader_StyleGraphFontRec, TStyleGraphFontRec{}), expected);
}

TEST(LayoutRecordStream, FontSizeDifferencesOfAHundredOrMoreReadAsZero)
{
    // 99 is the largest difference taken as it stands; from 100 on it reads as 0. Negative
    // differences are kept here.
    const std::pair<int32_t, int32_t> cases[] = {{99, 99}, {100, 0}, {250, 0}, {-5, -5}, {0, 0}};
    for (const auto &[stored, read] : cases) {
        TBytes b;
        AppendFontSub(b, FontSub(stored, {gfsItalic}, 0x10, false));
        const TStyleGraphFontSubRec R =
            ReadThenMarker(b.B, StreamReader_StyleGraphFontSubRec, TStyleGraphFontSubRec{});
        EXPECT_EQ(R.SizeDiff, read) << stored;
        EXPECT_EQ(R.StyleSet, TFontStyleSet{gfsItalic}) << stored;
    }
}

TEST(LayoutRecordStream, ReservedBlocksGoldenBytes)
{
    // 64 hex digits are 32 zero bytes, and 12 + 32 gives the end at 0x2c = 44.
    const QByteArray pair = QByteArray("65000000"
                                       "2c00000000000000") +
                            QByteArray(64, '0') + QByteArray("65000000");
    EXPECT_EQ(streambytes::Written([](TKStreamer &S) { StreamWriter_ReservedPair(S); }).toHex(), pair);
    TBytes e;
    e.Block(1, [&] {
        e.Zeros(4);
        e.Block(1, [&] { e.Zeros(32); });
        e.Zeros(4);
        e.Block(1, [&] { e.Zeros(32); });
    });
    const QByteArray layout = streambytes::Written([](TKStreamer &S) { StreamWriter_ReservedLayout(S); });
    EXPECT_EQ(streambytes::Hex(layout), streambytes::Hex(e.B));
    // Each inner block takes 12 + 32 + 4 = 48 bytes, which makes 120 in all.
    EXPECT_EQ(layout.size(), 12 + 4 + 48 + 4 + 48 + 4);

    const QByteArray ballon =
        streambytes::Written([](TKStreamer &S) { StreamWriter_ReservedBallon(TStyleBallonRec{}, S); });
    EXPECT_EQ(ballon.toHex(), QByteArray("65000000"
                                         "1400000000000000"
                                         "0000000000000000"
                                         "65000000"));

    // Both read over their bytes, whatever a newer program put there.
    TBytes filled;
    filled.Block(1, [&] {
        filled.I32(-1);
        filled.Block(1, [&] { filled.I32(7).Zeros(28); });
        filled.I32(-1);
        // This inner block has another version and 40 bytes instead of 32, so the reader has to go
        // by the end positions and not by a fixed length.
        filled.Block(2, [&] { filled.Zeros(40); });
    });
    filled.I32(0x5a5a5a5a);
    auto S = streambytes::Reader(filled.B);
    StreamReader_ReservedLayout(*S);
    // The last four bytes are the marker, which must be left unread.
    EXPECT_EQ(S->Stream()->pos(), filled.B.size() - 4);
    TStyleBallonRec b;
    EXPECT_EQ(ReadThenMarker(ballon, StreamReader_ReservedBallon, b), b);
}

TEST(LayoutRecordStream, CurveStyleGoldenBytesAndOlderVersions)
{
    TStyleCurveRec R = SampleCurve();
    // Replaces the 1 of the sample, which versions before 5 would turn into 0 and so spoil the
    // comparison over several versions.
    R.NumColumns = 3;
    TBytes e;
    AppendCurve(e, 5, R);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_StyleCurveRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_StyleCurveRec, TStyleCurveRec{}), R);

    TStyleCurveRec start;
    Init_StyleCurveRec(start);
    // Versions 1 to 3 keep this count; like the 3 above it is not 1, so it comes through
    // unchanged.
    start.NumColumns = 2;
    for (int32_t version = 1; version <= 5; ++version) {
        TBytes b;
        AppendCurve(b, version, R);
        TStyleCurveRec expected = R;
        if (version < 2) {
            expected.SymbolDensity = start.SymbolDensity;
            expected.DrawDimmed = start.DrawDimmed;
        }
        if (version < 3) {
            expected.BarType = start.BarType;
            expected.SpikeType = start.SpikeType;
            expected.BarFromBottom = start.BarFromBottom;
        }
        if (version < 4)
            expected.NumColumns = start.NumColumns;
        EXPECT_EQ(ReadThenMarker(b.B, StreamReader_StyleCurveRec, start), expected)
            << "version " << version;
    }
}

TEST(LayoutRecordStream, OneColumnOfOlderCurveStylesMeansNone)
{
    struct Case
    {
        int32_t Version;
        int32_t Stored; // or the reader's own count for versions that lack it
        int32_t Read;
    };
    // Before version 5 a count of 1 becomes 0, also when the block has no count and the 1 is the
    // reader's own. Other counts stay, and version 5 takes 1 as it is.
    const Case cases[] = {{4, 1, 0}, {4, 2, 2}, {3, 1, 0}, {3, 4, 4}, {5, 1, 1}, {5, 0, 0}};
    for (const Case &c : cases) {
        TStyleCurveRec R = SampleCurve();
        R.NumColumns = c.Stored;
        TBytes b;
        AppendCurve(b, c.Version, R);
        TStyleCurveRec start;
        // Versions below 4 store no count, so the case's number has to reach the reader through
        // the start record.
        start.NumColumns = c.Stored;
        EXPECT_EQ(ReadFrom(b.B, StreamReader_StyleCurveRec, start).NumColumns, c.Read)
            << "version " << c.Version << ", columns " << c.Stored;
    }
}

TEST(LayoutRecordStream, PictureStyleGoldenBytesAndFirstVersion)
{
    const TGraphCopyPicRec R = SampleCopyPic();
    const auto Stored = [&](TBytes &b, int32_t aVersion) {
        b.Block(aVersion, [&] {
            b.I32(mu_Inch).F64(4.5).F64(3.25);
            AppendFlags(b, R.DoItems, 11);
            // The sizing mode was added at the end of the block with version 2, although the
            // record has it among the sizes.
            b.I32(qct_BottomLeft).I32(pf24bit).Zeros(4).I32(cpf_PNG);
            if (aVersion >= 2)
                b.I32(gsm_OuterFrame);
        });
    };
    TBytes e;
    Stored(e, 2);
    const QByteArray bytes = streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphCopyPicRec(R, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(e.B));

    // The graph type and the control flags are not stored.
    TGraphCopyPicRec start;
    start.GraphType = gt_Contour;
    start.Ctrl = {cxp_Printer};
    TGraphCopyPicRec expected = R;
    expected.GraphType = gt_Contour;
    expected.Ctrl = {cxp_Printer};
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_GraphCopyPicRec, start), expected);

    TBytes old;
    Stored(old, 1);
    // expected still carries the graph type and control flags of the start record; for version 1
    // the sizing mode joins them.
    expected.SizingMode = start.SizingMode;
    EXPECT_EQ(ReadThenMarker(old.B, StreamReader_GraphCopyPicRec, start), expected);
}

TEST(LayoutRecordStream, UserIconsGoldenBytes)
{
    const TGraphUserIconsRec R = SampleIcons();
    // Each icon is a name with its length, a format and a size with that many bytes. 0x38 = 56 is
    // 12 for the header, 6 for two flags and the position, 26 for the first icon and 12 for the
    // empty second one.
    EXPECT_EQ(streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphUserIconsRec(R, S); }).toHex(),
              QByteArray("65000000"
                         "3800000000000000"
                         "01"
                         "00"
                         "03000000"
                         "08000000"
                         "6c6f676f2e706e67"
                         "05000000"
                         "06000000"
                         "89504e470001"
                         "00000000"
                         "00000000"
                         "00000000"
                         "65000000"));
    TGraphUserIconsRec start;
    // A stored size of 0 has to empty the old picture and not leave it in place.
    start.Stream2 = QByteArray("old");
    EXPECT_EQ(ReadThenMarker(streambytes::Written([&](TKStreamer &S) { StreamWriter_GraphUserIconsRec(R, S); }),
                             StreamReader_GraphUserIconsRec, start),
              R);
}

TEST(LayoutRecordStream, IconSizesTheStreamCannotHoldAreABrokenStream)
{
    struct Case
    {
        const char *Name;
        int32_t Size1;
        int32_t Size2;
    };
    const Case cases[] = {
        {"first icon past the end", 64, 0},
        {"first icon of the largest size", 0x7fffffff, 0},
        {"negative size", -2, 0},
        {"second icon past the end", 2, 0x40000000},
    };
    for (const Case &c : cases) {
        TBytes b;
        b.I32(101).I64(0x7fffffff); // an end position nothing is checked against first
        b.Bool(true).Bool(true).I32(qct_TopLeft);
        b.Str("a").I32(uif_Png).I32(c.Size1);
        // The size of 2 marks the case in which the first icon is sound. Its two bytes follow, so
        // the reader gets as far as the size of the second icon.
        if (c.Size1 == 2)
            b.Zeros(2).Str("b").I32(uif_Bmp).I32(c.Size2);
        // 16 bytes remain, too few for any of the sizes refused here.
        b.Zeros(16);
        TGraphUserIconsRec R;
        // Both pictures start filled. After the exception the one with the bad size must be empty,
        // so the old content is not kept beside a name and format already read.
        R.Stream1 = QByteArray("keep");
        R.Stream2 = QByteArray("keep");
        auto S = streambytes::Reader(b.B);
        EXPECT_THROW(StreamReader_GraphUserIconsRec(*S, R), EBrokenStream) << c.Name;
        // Nothing was sized for the bad icon.
        EXPECT_TRUE(c.Size1 == 2 ? R.Stream2.isEmpty() : R.Stream1.isEmpty()) << c.Name;
    }
}

namespace {

// Reads aRec back through its record reader: true when it was taken, false
// when it was refused as a broken stream.
template <typename Rec>
bool Takes(const Rec &aRec, void (*aWrite)(const Rec &, TKStreamer &),
           void (*aRead)(TKStreamer &, Rec &))
{
    auto S = streambytes::Reader(streambytes::Written([&](TKStreamer &W) { aWrite(aRec, W); }));
    Rec R{};
    try {
        aRead(*S, R);
    } catch (const EBrokenStream &) {
        return false;
    }
    return true;
}

// The margin resolution the pixel bound of a length is measured at.
class LayoutBounds : public testing::Test
{
protected:
    void SetUp() override { Set_MarginDPI(96); }
    void TearDown() override { Set_MarginDPI(FKept); }
    // Initialised when the fixture is constructed, which comes before SetUp, so it holds the value
    // from before the change to 96.
    const int32_t FKept = Get_MarginDPI();
};

} // namespace

// Values a layout cannot be built from are a damaged record; the largest ones
// it can take still read.
TEST_F(LayoutBounds, StyleValuesBeyondWhatTheLayoutTakesAreABrokenStream)
{
    const double Inf = std::numeric_limits<double>::infinity();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // Each of these helpers changes one or a few fields of an otherwise usable record and tells
    // whether it is read back. Taking the field as a member pointer lets one helper serve the
    // fields of the same type.
    const auto Spacing = [](TMarginUnitTypes aUnits, double TStyleSpacingRec::*aField,
                            double aValue) {
        TStyleSpacingRec R;
        R.Units = aUnits;
        R.*aField = aValue;
        return Takes(R, StreamWriter_StyleSpacingRec, StreamReader_StyleSpacingRec);
    };
    const auto Balloon = [](int32_t aValue) {
        TStyleSpacingRec R;
        R.BallonGridSpacing = aValue;
        return Takes(R, StreamWriter_StyleSpacingRec, StreamReader_StyleSpacingRec);
    };
    const auto Font = [](int32_t aSize, TGraphLegendTypes aSub, int32_t aSizeDiff) {
        TStyleGraphFontRec R;
        // The defaults leave the other fonts within bounds, so a refusal can be put down to the
        // size or the one difference set here.
        Init_StyleGraphFontRec(R);
        R.Size = aSize;
        R.Fonts[aSub].SizeDiff = aSizeDiff;
        return Takes(R, StreamWriter_StyleGraphFontRec, StreamReader_StyleGraphFontRec);
    };
    const auto Grid = [](int32_t aLineWidth, double aRatio) {
        TStyleGridStyleRec R;
        Init_StyleGridStyleRec(R);
        R.GraphLineWidth = aLineWidth;
        R.AspectRatio = aRatio;
        return Takes(R, StreamWriter_StyleGridStyleRec, StreamReader_StyleGridStyleRec);
    };
    const auto Decimals = [](int32_t aDecimals) {
        TGraphLegendFormatRec R;
        R.DeciUnits.D = aDecimals;
        return Takes(R, StreamWriter_GraphLegendFormatRec, StreamReader_GraphLegendFormatRec);
    };
    const auto OldDecimals = [](int32_t TStyleOldLayoutRec::*aField, int32_t aDecimals) {
        TStyleOldLayoutRec R;
        R.*aField = aDecimals;
        return Takes(R, StreamWriter_OldLayoutRec, StreamReader_OldLayoutRec);
    };
    const auto Picture = [](TMarginUnitTypes aUnits, double aWidth, double aHeight) {
        TGraphCopyPicRec R;
        R.Units = aUnits;
        R.GraphWidth = aWidth;
        R.GraphHeight = aHeight;
        return Takes(R, StreamWriter_GraphCopyPicRec, StreamReader_GraphCopyPicRec);
    };
    using S = TStyleSpacingRec;
    using O = TStyleOldLayoutRec;
    // Lengths are bounded at 100000 pixels after conversion at 96 pixels per inch. 26458 mm / 25.4
    // * 96 is about 99998.7 and passes, 26459 mm about 100002.5 and fails; 1041 inches are 99936
    // pixels, 1042 are 100032. An aspect ratio has to lie within 0.001 .. 1000 when positive,
    // while 0 and -1 are taken. The highest integer as a size difference is read as 0 and so is no
    // damage.
    const struct
    {
        const char *Name;
        bool Taken;
        bool Read;
    } Cases[] = {
        {"spacer of 100000 pixels", true, Spacing(mu_Pixel, &S::Spacer, 100000)},
        {"spacer beyond 100000 pixels", false, Spacing(mu_Pixel, &S::Spacer, 100000.5)},
        {"negative spacer at the bound", true, Spacing(mu_Pixel, &S::Spacer, -100000)},
        {"top space of 26458 mm", true, Spacing(mu_Millimeter, &S::Top, 26458)},
        {"top space of 26459 mm", false, Spacing(mu_Millimeter, &S::Top, 26459)},
        {"top space of 1e10 mm", false, Spacing(mu_Millimeter, &S::Top, 1e10)},
        {"bottom space of 1041 inches", true, Spacing(mu_Inch, &S::Bottom, 1041)},
        {"bottom space of 1042 inches", false, Spacing(mu_Inch, &S::Bottom, 1042)},
        {"left number zone not a number", false, Spacing(mu_Pixel, &S::NumLegLeft, NaN)},
        {"right number zone infinite", false, Spacing(mu_Inch, &S::NumLegRight, Inf)},
        {"level legend of minus 1e300", false,
         Spacing(mu_Millimeter, &S::ContourLevelLegendWidth, -1e300)},
        {"balloon grid spacing at the bound", true, Balloon(100000)},
        {"balloon grid spacing beyond", false, Balloon(-100001)},
        {"font of 1000 points", true, Font(1000, glg_Header, 2)},
        {"font beyond 1000 points", false, Font(1001, glg_Header, 2)},
        {"font of the lowest integer", false, Font(INT32_MIN, glg_Header, 2)},
        {"size difference of minus 1000", true, Font(8, glg_Marker, -1000)},
        {"size difference below minus 1000", false, Font(8, glg_CurveLegends, -1001)},
        {"size difference of the highest integer reads as none", true,
         Font(8, glg_Numbers, INT32_MAX)},
        {"frame line of 1000 pixels", true, Grid(1000, 0)},
        {"frame line beyond 1000 pixels", false, Grid(1001, 0)},
        {"frame line of the lowest integer", false, Grid(INT32_MIN, 0)},
        {"aspect ratio of 1000", true, Grid(1, 1000)},
        {"aspect ratio beyond 1000", false, Grid(1, 1000.5)},
        {"aspect ratio of a thousandth", true, Grid(1, 0.001)},
        {"aspect ratio below a thousandth", false, Grid(1, 0.0009)},
        {"no aspect ratio", true, Grid(1, 0)},
        {"negative aspect ratio", true, Grid(1, -1)},
        {"aspect ratio infinite", false, Grid(1, Inf)},
        {"aspect ratio not a number", false, Grid(1, NaN)},
        {"1000 decimals", true, Decimals(1000)},
        {"decimals beyond 1000", false, Decimals(1001)},
        {"decimals of the lowest integer", false, Decimals(INT32_MIN)},
        {"legacy abscissa decimals beyond", false, OldDecimals(&O::AbscDecimals, 5000)},
        {"legacy value decimals beyond", false, OldDecimals(&O::ValueDecimals, -5000)},
        {"picture of 1000 inches", true, Picture(mu_Inch, 1000, 1000)},
        {"picture 1e10 mm wide", false, Picture(mu_Millimeter, 1e10, 100)},
        {"picture of infinite height", false, Picture(mu_Pixel, 100, Inf)},
    };
    // The reads have already happened while the table was being built; the loop just compares, so
    // one wrong case does not hide the others.
    for (const auto &C : Cases)
        EXPECT_EQ(C.Read, C.Taken) << C.Name;
}
