#include "MVLib/graph/XG_Filer.h"

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray Written(const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    aWrite(*S);
    return streambytes::BytesOf(*S);
}

// A record read back from bytes; the array belongs to the caller.
TCurvePointsRec ReadPoints(const QByteArray &aBytes)
{
    auto S = streambytes::Reader(aBytes);
    TCurvePointsRec P;
    StreamReader_CurvePointsRec(*S, P);
    return P;
}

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
    EXPECT_EQ(Written([&](TKStreamer &S) { StreamWriter_CurvePointsRec(P, S); }).toHex(),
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
    Q.N = 1;
    Q.IsVector = true;
    Q.IsContPhase = true;
    Q.R = c;
    EXPECT_EQ(Written([&](TKStreamer &S) { StreamWriter_CurvePointsRec(Q, S); }).toHex(),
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
    shared.N = 500;
    shared.IsShared = true;
    shared.R = x;
    for (const TCurvePointsRec *in : {&real, &cplx, &shared}) {
        const QByteArray bytes =
            Written([&](TKStreamer &S) { StreamWriter_CurvePointsRec(*in, S); });
        OwnedPoints out(ReadPoints(bytes));
        EXPECT_EQ(out.P.N, in->N);
        EXPECT_EQ(out.P.IsShared, in->IsShared);
        EXPECT_EQ(out.P.IsVector, in->IsVector);
        EXPECT_EQ(out.P.IsContPhase, in->IsContPhase);
        if (in->IsShared) {
            EXPECT_EQ(out.P.R, nullptr);
            EXPECT_EQ(bytes.size(), 12 + 7 + 4);
            continue;
        }
        const int doubles = in->N * (in->IsVector ? 2 : 1);
        ASSERT_NE(out.P.R, nullptr);
        for (int i = 0; i < doubles; ++i)
            EXPECT_EQ(out.P.R[i], in->R[i]) << i;
    }
}

TEST(CurveRecordStream, PointsRecordOfVersionOneHasNoContinuousPhase)
{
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

TEST(CurveRecordStream, PointsRecordRefusesCountsTheStreamCannotHold)
{
    struct Case
    {
        const char *Name;
        int32_t N;
        bool IsVector;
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

TEST(CurveRecordStream, PaintStyleGoldenBytesAndRoundTrip)
{
    TCurvePaintStyleRec P;
    P.ColorIndex = 7;
    P.ForceSolid = true;
    P.Symbol = TCurveSymbolTypes(2);
    P.Hide = true;
    const QByteArray bytes =
        Written([&](TKStreamer &S) { StreamWriter_CurvePaintStyleRec(P, S); });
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
    EXPECT_EQ(S->Stream()->pos(), aBlock.size());
    return aStart;
}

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
    b.Block(2, [&] {
        for (size_t i = 0; i < 10; ++i)
            b.F64(1 + double(i)).F64(101 + double(i));
    });
    const QByteArray bytes = Written([&](TKStreamer &S) { StreamWriter_AxisRangeArr(A, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(b.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_AxisRangeArr, TAxisRangeArr{}), A);
}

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
    const Case cases[] = {
        {"amplitude from 0, phase a full turn", 1, ampl, phase, true},
        {"amplitude not from 0", 1, {1, 60}, phase, false},
        {"phase span exactly 90", 1, ampl, {0, 90}, false},
        {"phase span just over 90", 1, ampl, {0, 90.5}, true},
        {"current version", 2, ampl, phase, false},
    };
    for (const Case &c : cases) {
        const TMinMaxRec stored[10] = {real,    imag,    c.Slot2, mag,     c.Slot4,
                                       level,   rest[0], rest[1], rest[2], rest[3]};
        TBytes b;
        b.Block(c.Version, [&] {
            for (const TMinMaxRec &R : stored)
                b.F64(R.min).F64(R.max);
        });
        const TAxisRangeArr A = ReadThenMarker(b.B, StreamReader_AxisRangeArr, TAxisRangeArr{});
        TAxisRangeArr expected;
        for (size_t i = 0; i < 10; ++i)
            expected[i] = stored[i];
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
    for (size_t i = 0; i < A.size(); ++i)
        A[i] = {-double(i), double(i) * 2};
    TBytes b;
    b.Block(1, [&] {
        b.I32(10);
        for (size_t i = 0; i < 10; ++i)
            b.F64(-double(i)).F64(double(i) * 2);
    });
    const QByteArray bytes = Written([&](TKStreamer &S) { StreamWriter_AxisPrevRangeArr(A, S); });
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
}

TEST(AxisRecordStream, HistoryMatrixGoldenBytesAndClampedCount)
{
    TAxisPrevRangeMat M;
    for (size_t i = 0; i < M.size(); ++i)
        M[i] = NumberedRanges(double(i) * 1000);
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
    const QByteArray bytes = Written([&](TKStreamer &S) { StreamWriter_AxisPrevRangeMat(M, S); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(b.B));
    EXPECT_EQ(ReadThenMarker(bytes, StreamReader_AxisPrevRangeMat, TAxisPrevRangeMat{}), M);

    // Two stored arrays under a count of 2, and a count of 11 over ten arrays.
    for (int32_t count : {2, 11}) {
        TBytes c;
        c.Block(1, [&] {
            c.I32(count);
            for (int i = 0; i < std::min(count, 10); ++i)
                AppendRanges(c, M[size_t(i)]);
        });
        TAxisPrevRangeMat start;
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
    const QByteArray bytes = Written([&](TKStreamer &S) { StreamWriter_GraphStepRec(R, S); });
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
        b.Block(2, [&] { b.F64(1).I32(bad).I32(bad).Zeros(4).I32(bad).F64(2); });
        const TGraphStepRec start = Step(0, gsl_oct6, gsl_oct12, rmt_Manual, 0);
        EXPECT_EQ(ReadFrom(b.B, StreamReader_GraphStepRec, start),
                  Step(1, gsl_oct6, gsl_oct12, rmt_Manual, 2))
            << bad;

        TBytes i;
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
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(types[cStoredViews[k]], k == 3 ? dat_log : dat_oct) << bad << " " << k;
    }
}

TEST(AxisRecordStream, StepArrayGoldenBytesInTheOlderOrder)
{
    TAxisStepArr A;
    for (int b = 0; b < 10; ++b)
        A[size_t(b)] = Step(b + 0.5, TGraphStepLogTypes(b % 9), TGraphStepLogTypes((b + 4) % 9),
                            TRoundingModeTypes(b % 3), b * 10.0);
    TBytes e;
    e.Block(1, [&] {
        for (TBodeTypes v : cStoredViews)
            e.F64(double(v) + 0.5);
    });
    e.Block(3, [&] {
        for (TBodeTypes v : {btReal, btImag, btAmpl, btPhase, btLevel, btComplex, btAmplPhase,
                             btLevelPhase})
            e.I32(v % 3);
        for (TBodeTypes v : cStoredViews)
            e.I32(v % 9);
        for (TBodeTypes v : cStoredViews)
            e.I32((v + 4) % 9);
        e.Zeros(40);
        for (TBodeTypes v : cStoredViews)
            e.F64(double(v) * 10.0);
    });
    const QByteArray bytes = Written([&](TKStreamer &S) { StreamWriter_AxisStepArr(A, S); });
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
            const bool magnitude = v == btMag || v == btMagPhase;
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
        for (TBodeTypes v : cStoredViews)
            l.Block(1, [&] { l.I32(v % 3).F64(double(v) * 1.5); });
    });
    const QByteArray tb = Written([&](TKStreamer &S) { StreamWriter_AxisTypeArr(types, S); });
    const QByteArray ib = Written([&](TKStreamer &S) { StreamWriter_IsoGridArr(isos, S); });
    const QByteArray lb =
        Written([&](TKStreamer &S) { StreamWriter_ContourRenderLevelArr(levels, S); });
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
    EXPECT_EQ(Written([&](TKStreamer &S) { StreamWriter_IsoGridRec(R, S); }).toHex(),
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
