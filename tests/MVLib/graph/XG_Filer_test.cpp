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

TEST(CurveRecordStream, PointsRecordThatEndsWrongGivesBackItsArray)
{
    // The elements are all there, but the block claims to end beyond the
    // stream: the array read so far is released, not left to the caller.
    streambytes::TBytes b;
    b.I32(102).I64(1000).I32(2).Bool(false).Bool(false).Bool(false).F64(1).F64(2).I32(102);
    auto S = streambytes::Reader(b.B);
    TCurvePointsRec P;
    EXPECT_THROW(StreamReader_CurvePointsRec(*S, P), EMVException);
    EXPECT_EQ(P.R, nullptr);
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
