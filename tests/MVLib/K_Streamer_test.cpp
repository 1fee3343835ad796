#include "MVLib/K_Streamer.h"

#include "support/CacheHome.h"
#include "support/LinkedProject.h"
#include "support/OtherUser.h"
#include "support/QtPrinters.h"
#include "support/SmallDisk.h"
#include "support/WatchedFifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

QByteArray StreamHex(const char *aHex)
{
    return QByteArray::fromHex(aHex);
}

QByteArray StreamerBytes(const TKStreamer &S)
{
    return QByteArray(S.Memory(), static_cast<qsizetype>(S.Size()));
}

// A memory streamer holding the given bytes, rewound for reading.
std::unique_ptr<TKStreamer> StreamerReader(const QByteArray &aBytes, bool aAllowPartialReading = false)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&Source, aAllowPartialReading);
}

std::unique_ptr<TKStreamer> Written(const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    aWrite(*S);
    return S;
}

QByteArray WrittenBytes(const std::function<void(TKStreamer &)> &aWrite)
{
    return StreamerBytes(*Written(aWrite));
}

// Block around the given payload, as the current layout stores it.
QByteArray Block(int32_t aVersion, const QByteArray &aPayload, int64_t aStart = 0)
{
    QByteArray B;
    auto Put32 = [&B](int32_t V) { B.append(reinterpret_cast<const char *>(&V), 4); };
    const int64_t End = aStart + 12 + aPayload.size();
    Put32(aVersion + 100);
    B.append(reinterpret_cast<const char *>(&End), 8);
    B.append(aPayload);
    Put32(aVersion + 100);
    return B;
}

QByteArray Int32Bytes(int32_t aValue)
{
    return QByteArray(reinterpret_cast<const char *>(&aValue), 4);
}

} // namespace

// ------------------------------------------------------------ golden bytes

TEST(KStreamerGolden, BlockWithOneIntIsTwentyBytes)
{
    const QByteArray B = WrittenBytes([](TKStreamer &S) {
        S.WriteBegin(1);
        S.WriteInt(7);
        S.WriteEnd();
    });
    EXPECT_EQ(B, StreamHex("65000000"
                     "1000000000000000"
                     "07000000"
                     "65000000"));
}

TEST(KStreamerGolden, NestedBlocksStoreAbsoluteEndPositions)
{
    const QByteArray B = WrittenBytes([](TKStreamer &S) {
        S.WriteBegin(3);
        S.WriteBoolean(true);
        S.WriteBegin(0);
        S.WriteEnd();
        S.WriteEnd();
    });
    EXPECT_EQ(B, StreamHex("67000000"
                     "1d00000000000000"
                     "01"
                     "64000000"
                     "1900000000000000"
                     "64000000"
                     "67000000"));
}

struct GoldenField
{
    const char *Name;
    std::function<void(TKStreamer &)> Write;
    const char *Hex;
};

class KStreamerGoldenField : public testing::TestWithParam<GoldenField>
{};

TEST_P(KStreamerGoldenField, EncodesLittleEndianWithoutPadding)
{
    EXPECT_EQ(WrittenBytes(GetParam().Write).toHex(), QByteArray(GetParam().Hex));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, KStreamerGoldenField,
    testing::Values(
        GoldenField{"Int", [](TKStreamer &S) { S.WriteInt(-2); }, "feffffff"},
        GoldenField{"Cardinal", [](TKStreamer &S) { S.WriteCardinal(0x01020304u); }, "04030201"},
        GoldenField{"Int64", [](TKStreamer &S) { S.WriteInt64(-1); }, "ffffffffffffffff"},
        GoldenField{"UInt64", [](TKStreamer &S) { S.WriteUInt64(0x0102030405060708ull); },
                    "0807060504030201"},
        GoldenField{"ID", [](TKStreamer &S) { S.WriteID(256); }, "0001000000000000"},
        GoldenField{"Color", [](TKStreamer &S) { S.WriteColor(0x00112233); }, "33221100"},
        GoldenField{"Type", [](TKStreamer &S) { S.WriteType(dtBottom); }, "03000000"},
        GoldenField{"Boolean",
                    [](TKStreamer &S) {
                        S.WriteBoolean(true);
                        S.WriteBoolean(false);
                    },
                    "0100"},
        GoldenField{"Char", [](TKStreamer &S) { S.WriteChar('A'); }, "41"},
        GoldenField{"Zahl", [](TKStreamer &S) { S.WriteZahl(1.0); }, "000000000000f03f"},
        GoldenField{"DateTime", [](TKStreamer &S) { S.WriteDateTime(-2.5); }, "00000000000004c0"},
        GoldenField{"Single", [](TKStreamer &S) { S.WriteSingle(1.0f); }, "0000803f"},
        GoldenField{"Range",
                    [](TKStreamer &S) {
                        S.WriteRange({1.0, 2.0});
                    },
                    "000000000000f03f0000000000000040"},
        GoldenField{"3Vector",
                    [](TKStreamer &S) {
                        S.Write3Vector({0.0, 1.0, -2.0});
                    },
                    "0000000000000000000000000000f03f00000000000000c0"},
        GoldenField{"EmptyString", [](TKStreamer &S) { S.WriteString(QString()); }, "00000000"},
        GoldenField{"String", [](TKStreamer &S) { S.WriteString(QStringLiteral("abc")); },
                    "03000000616263"},
        GoldenField{"Utf8String", [](TKStreamer &S) { S.WriteString(QStringLiteral("\u00e4")); },
                    "02000000c3a4"},
        GoldenField{"DummyString", [](TKStreamer &S) { S.WriteDummyString(); }, "00000000"},
        GoldenField{"DummyBytes", [](TKStreamer &S) { S.WriteDummyBytes(3); }, "000000"},
        GoldenField{"StreamerBytes", [](TKStreamer &S) { S.WriteBytes("xy", 2); }, "7879"},
        GoldenField{"IntegerVector",
                    [](TKStreamer &S) {
                        S.WriteIntegerVector({1, -1});
                    },
                    "020000000400000001000000ffffffff"},
        GoldenField{"ZahlVector", [](TKStreamer &S) { S.WriteZahlVector({2.0}); },
                    "01000000080000000000000000000040"},
        GoldenField{"ComplexVector",
                    [](TKStreamer &S) {
                        S.WriteComplexVector({{1.0, 2.0}});
                    },
                    "0100000010000000000000000000f03f0000000000000040"},
        GoldenField{"3VectorVector", [](TKStreamer &S) { S.Write3VectorVector({}); },
                    "0000000018000000"},
        GoldenField{"Rect",
                    [](TKStreamer &S) {
                        S.WriteRect({1, 2, 3, 4});
                    },
                    "650000001c00000000000000010000000200000003000000040000006500"
                    "0000"},
        GoldenField{"RectRec",
                    [](TKStreamer &S) {
                        S.WriteRectRec({5, 6, 7, 8});
                    },
                    "650000001c00000000000000050000000600000007000000080000006500"
                    "0000"}),
    [](const testing::TestParamInfo<GoldenField> &aInfo) { return aInfo.param.Name; });

TEST(KStreamerGolden, RecordsOfDoublesKeepFieldOrder)
{
    const QByteArray B = WrittenBytes([](TKStreamer &S) {
        S.Write3Matrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
        S.WriteQuad({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
        S.WritePlaneRec({{1, 2, 3}, {4, 5, 6}});
        S.WriteDualComplex({{1, 2}, {3, 4}});
    });
    ASSERT_EQ(B.size(), (9 + 12 + 6 + 4) * 8);
    const double *D = reinterpret_cast<const double *>(B.constData());
    const double Expected[] = {1, 2, 3,  4,  5,  6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7,
                               8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4};
    for (int I = 0; I < 31; ++I)
        EXPECT_EQ(D[I], Expected[I]) << I;
}

// ------------------------------------------------------------ round trip

TEST(KStreamerRoundTrip, EveryFieldComesBackAsWritten)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(5);
    S->WriteInt(-7);
    S->WriteCardinal(4000000000u);
    S->WriteInt64(-9000000000ll);
    S->WriteUInt64(18000000000000000000ull);
    S->WriteID(42);
    S->WriteColor(0x00FF8040);
    S->WriteType(dtTop);
    S->WriteBoolean(true);
    S->WriteChar('z');
    S->WriteZahl(3.25);
    S->WriteDateTime(45000.5);
    S->WriteSingle(0.5f);
    S->WriteDualZahl({1, 2});
    S->WriteComplex({3, 4});
    S->Write2Vector({5, 6});
    S->Write2DimRec({7, 8});
    S->WriteAnglesRec({9, 10, 11});
    S->WriteTriZahl({12, 13, 14});
    S->Write3DimRec({15, 16, 17});
    S->WriteQuadZahl({18, 19, 20, 21});
    S->WriteTri({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    S->WriteString(QStringLiteral("Bühne – 5 m"));
    S->WriteShortString(QStringLiteral("short"));
    S->WriteZahlVector({1.5, -2.5});
    S->WriteIntegerVector({3, 4, 5});
    S->WriteComplexVector({{1, -1}});
    S->Write3VectorVector({{1, 2, 3}, {4, 5, 6}});
    S->WriteRect({-1, -2, 3, 4});
    S->WriteRectRec({10, 20, 30, 40});
    S->WriteBlockMem("mem", 3);
    S->WriteEnd();
    S->Reset();

    int32_t I = 0;
    uint32_t C = 0;
    int64_t I64 = 0, Id = 0;
    uint64_t U64 = 0;
    TColor Color = 0;
    TDirTypes Dir = dtLeft;
    bool B = false;
    char Ch = 0;
    double Z = 0, Dt = 0;
    float F = 0;
    TDualZahl DZ{};
    Complex Cx{};
    T2Vector V2{};
    T2DimRec D2{};
    TAnglesRec A{};
    TTriZahl TZ{};
    T3DimRec D3{};
    TQuadZahl QZ{};
    TTriRec Tri{};
    QString Str, Short;
    TZahlVector ZV;
    TIntegerVector IV;
    TComplexVector CV;
    T3VectorVector VV;
    TRect R{};
    TRectRec RR{};
    char Mem[3] = {};
    ASSERT_EQ(S->ReadBegin(5), 5);
    S->ReadInt(I, 0, 0);
    S->ReadCardinal(C, 0, 0);
    S->ReadInt64(I64, 0, 0);
    S->ReadUInt64(U64, 0, 0);
    S->ReadID(Id, 0, 0);
    S->ReadColor(Color, 0, 0);
    S->ReadType(Dir, 0, 0);
    S->ReadBoolean(B, 0, 0);
    S->ReadChar(Ch, 0, 0);
    S->ReadZahl(Z, 0, 0);
    S->ReadDateTime(Dt, 0, 0);
    S->ReadSingle(F, 0, 0);
    S->ReadDualZahl(DZ, 0, 0);
    S->ReadComplex(Cx, 0, 0);
    S->Read2Vector(V2, 0, 0);
    S->Read2DimRec(D2, 0, 0);
    S->ReadAnglesRec(A, 0, 0);
    S->ReadTriZahl(TZ, 0, 0);
    S->Read3DimRec(D3, 0, 0);
    S->ReadQuadZahl(QZ, 0, 0);
    S->ReadTri(Tri, 0, 0);
    S->ReadString(Str, 0, 0, 0);
    S->ReadShortString(Short, 0, 0, 0);
    S->ReadZahlVector(ZV, 0, 0);
    S->ReadIntegerVector(IV, 0, 0);
    S->ReadComplexVector(CV, 0, 0);
    S->Read3VectorVector(VV, 0, 0);
    S->ReadRect(R, 0, 0);
    S->ReadRectRec(RR, 0, 0);
    S->ReadBlockMem(Mem, 3, 0, 0);
    S->ReadEnd();

    EXPECT_EQ(I, -7);
    EXPECT_EQ(C, 4000000000u);
    EXPECT_EQ(I64, -9000000000ll);
    EXPECT_EQ(U64, 18000000000000000000ull);
    EXPECT_EQ(Id, 42);
    EXPECT_EQ(Color, 0x00FF8040u);
    EXPECT_EQ(Dir, dtTop);
    EXPECT_TRUE(B);
    EXPECT_EQ(Ch, 'z');
    EXPECT_EQ(Z, 3.25);
    EXPECT_EQ(Dt, 45000.5);
    EXPECT_EQ(F, 0.5f);
    EXPECT_EQ(DZ.v2, 2);
    EXPECT_EQ(Cx.y, 4);
    EXPECT_EQ(V2.y, 6);
    EXPECT_EQ(D2.H, 8);
    EXPECT_EQ(A.c, 11);
    EXPECT_EQ(TZ.v3, 14);
    EXPECT_EQ(D3.D, 17);
    EXPECT_EQ(QZ.v4, 21);
    EXPECT_EQ(Tri.P3.z, 9);
    EXPECT_EQ(Str, QStringLiteral("Bühne – 5 m"));
    EXPECT_EQ(Short, QStringLiteral("short"));
    EXPECT_EQ(ZV, (TZahlVector{1.5, -2.5}));
    EXPECT_EQ(IV, (TIntegerVector{3, 4, 5}));
    ASSERT_EQ(CV.size(), 1u);
    EXPECT_EQ(CV[0].y, -1);
    ASSERT_EQ(VV.size(), 2u);
    EXPECT_EQ(VV[1].z, 6);
    EXPECT_EQ(R.Left, -1);
    EXPECT_EQ(R.Bottom, 4);
    EXPECT_EQ(RR.H, 40);
    EXPECT_EQ(QByteArray(Mem, 3), "mem");
    EXPECT_TRUE(S->Eof());
    EXPECT_FALSE(S->IsNewerStream());
    EXPECT_FALSE(S->IsErrorPartialRead());
}

TEST(KStreamerRoundTrip, LargeVectorCrossesChunks)
{
    TZahlVector Values(100000);
    for (size_t I = 0; I < Values.size(); ++I)
        Values[I] = static_cast<double>(I) * 0.5;
    auto S = Written([&](TKStreamer &W) {
        W.WriteBegin(1);
        W.WriteZahlVector(Values);
        W.WriteEnd();
    });
    S->Reset();
    TZahlVector Back;
    S->ReadBegin(1);
    S->ReadZahlVector(Back, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(Back, Values);
}

// ------------------------------------------------------------ version gates

TEST(KStreamerGate, NewerBlockIsMarkedAndItsRestSkipped)
{
    auto S = Written([](TKStreamer &W) {
        W.WriteBegin(0);
        W.WriteBegin(2);
        W.WriteInt(1);
        W.WriteInt(2); // dropped after version 1
        W.WriteString(QStringLiteral("added in version 2"));
        W.WriteEnd();
        W.WriteInt(99);
        W.WriteEnd();
    });
    S->Reset();
    int32_t First = 0, DroppedAfterV1 = -5, After = 0;
    S->ReadBegin(0);
    EXPECT_FALSE(S->IsNewerStream());
    ASSERT_EQ(S->ReadBegin(1), 2);
    EXPECT_TRUE(S->IsNewerStream());
    S->ReadInt(First, 0, 0);
    S->ReadInt(DroppedAfterV1, 0, 1);
    S->ReadEnd();
    S->ReadInt(After, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(First, 1);
    EXPECT_EQ(DroppedAfterV1, -5);
    EXPECT_EQ(After, 99) << "the rest of the newer block was skipped";
    EXPECT_TRUE(S->Eof());
}

TEST(KStreamerGate, OlderBlockKeepsDefaultsOfNewerFields)
{
    auto S = Written([](TKStreamer &W) {
        W.WriteBegin(1);
        W.WriteInt(11);
        W.WriteEnd();
    });
    S->Reset();
    int32_t Old = 0, New = 77;
    double Zahl = 1.5;
    QString Text = QStringLiteral("default");
    TZahlVector Vec{1.0};
    T3Vector V{1, 2, 3};
    ASSERT_EQ(S->ReadBegin(2), 1);
    S->ReadInt(Old, 0, 0);
    S->ReadInt(New, 2, 0);
    S->ReadZahl(Zahl, 2, 0);
    S->Read3Vector(V, 2, 0);
    S->ReadString(Text, 2, 0, 0);
    S->ReadZahlVector(Vec, 2, 0);
    S->ReadEnd();
    EXPECT_EQ(Old, 11);
    EXPECT_EQ(New, 77);
    EXPECT_EQ(Zahl, 1.5);
    EXPECT_EQ(V.z, 3);
    EXPECT_TRUE(Text.isEmpty()) << "strings are emptied by a failing gate";
    EXPECT_TRUE(Vec.empty()) << "vectors are emptied by a failing gate";
    EXPECT_FALSE(S->IsNewerStream());
    EXPECT_TRUE(S->Eof());
}

TEST(KStreamerGate, BoundsAreInclusiveAndZeroMaxMeansOpen)
{
    struct Case
    {
        int32_t BlockVersion, Vmin, Vmax;
        bool Reads;
    };
    const Case Cases[] = {{3, 3, 3, true},  {3, 0, 0, true}, {3, 4, 0, false}, {3, 0, 2, false},
                          {3, 0, -1, true}, {0, 0, 0, true}, {0, 1, 0, false}, {1000, 0, 0, true}};
    for (const Case &C : Cases) {
        auto S = Written([&](TKStreamer &W) {
            W.WriteBegin(C.BlockVersion);
            W.WriteInt(5);
            W.WriteEnd();
        });
        S->Reset();
        int32_t V = -1;
        S->ReadBegin(1000);
        S->ReadInt(V, C.Vmin, C.Vmax);
        S->ReadEnd();
        EXPECT_EQ(V == 5, C.Reads) << C.BlockVersion << " " << C.Vmin << " " << C.Vmax;
    }
}

TEST(KStreamerGate, ReadOutsideAnyBlockIsSystemError243)
{
    auto S = StreamerReader(Int32Bytes(1));
    int32_t V = 0;
    try {
        S->ReadInt(V, 0, 0);
        FAIL();
    } catch (const EMVSystem &E) {
        EXPECT_STREQ(E.what(), "System error at \"243\"");
    }
}

// ------------------------------------------------------------ older layouts

TEST(KStreamerOlderLayout, HeaderBelowHundredIsTheVersionWithoutEndPosition)
{
    // version 2, payload Int 5, trailer 2; then an Int after the block
    const QByteArray Old = Int32Bytes(2) + Int32Bytes(5) + Int32Bytes(2) + Int32Bytes(9);
    auto S = StreamerReader(Old);
    int32_t A = 0, Gated = -1;
    EXPECT_EQ(S->ReadBegin(3), 2);
    S->ReadInt(A, 0, 0);
    S->ReadInt(Gated, 3, 0);
    S->ReadEnd();
    EXPECT_EQ(S->Stream()->pos(), 12);
    EXPECT_EQ(A, 5);
    EXPECT_EQ(Gated, -1);
    EXPECT_FALSE(S->IsNewerStream());

    // version -1 is still a valid old header
    auto M = StreamerReader(Int32Bytes(-1) + Int32Bytes(-1));
    EXPECT_EQ(M->ReadBegin(0), -1);
    M->ReadEnd();
    EXPECT_TRUE(M->Eof());
}

TEST(KStreamerOlderLayout, OldBlockInsideCurrentOne)
{
    const QByteArray Inner = Int32Bytes(1) + Int32Bytes(42) + Int32Bytes(1);
    auto S = StreamerReader(Block(4, Inner + Int32Bytes(7)));
    int32_t A = 0, B = 0;
    S->ReadBegin(4);
    EXPECT_EQ(S->ReadBegin(1), 1);
    S->ReadInt(A, 0, 0);
    S->ReadEnd();
    S->ReadInt(B, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(A, 42);
    EXPECT_EQ(B, 7);
    EXPECT_TRUE(S->Eof());
}

TEST(KStreamerOlderLayout, HeadersOutsideTheVersionRangeAreBroken)
{
    for (int32_t Header : {-2, -100, 1101, 5000, std::numeric_limits<int32_t>::min()}) {
        QByteArray B = Int32Bytes(Header) + QByteArray(16, '\0');
        auto S = StreamerReader(B);
        EXPECT_THROW(S->ReadBegin(1), EBrokenStream) << Header;
    }
    auto Top = StreamerReader(Block(1000, QByteArray()));
    EXPECT_EQ(Top->ReadBegin(1), 1000);
}

// ------------------------------------------------------------ partial reading

namespace {

// outer { inner { Int 1 } Int 99 }: a reader that takes two Ints from the
// inner block overruns it.
QByteArray OverrunStream()
{
    return Block(1, Block(1, Int32Bytes(1), 12) + Int32Bytes(99));
}

void ReadOverrun(TKStreamer &S)
{
    int32_t A = 0, B = 0;
    S.ReadBegin(1);
    S.ReadBegin(1);
    S.ReadInt(A, 0, 0);
    S.ReadInt(B, 0, 0);
    S.ReadEnd();
}

} // namespace

TEST(KStreamerPartial, OverrunWithoutPartialReadingIsBroken)
{
    auto S = StreamerReader(OverrunStream());
    EXPECT_THROW(ReadOverrun(*S), EBrokenStream);
}

TEST(KStreamerPartial, OverrunWithPartialReadingSeeksBackToTheStoredEnd)
{
    auto S = StreamerReader(OverrunStream(), true);
    ReadOverrun(*S);
    EXPECT_TRUE(S->IsErrorPartialRead());
    int32_t Sibling = 0;
    S->ReadInt(Sibling, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(Sibling, 99);
    EXPECT_TRUE(S->Eof());
    EXPECT_TRUE(S->IsErrorPartialRead()) << "the flag stays for the rest of the job";
}

TEST(KStreamerPartial, BlocksAfterThePartialErrorStillEndAtTheirStoredEnds)
{
    // outer { A { Int 1 }, B version 5 { Int 3, Int 4 }, Int 77 }
    const QByteArray A = Block(1, Int32Bytes(1), 12);
    const QByteArray B = Block(5, Int32Bytes(3) + Int32Bytes(4), 12 + A.size());
    auto S = StreamerReader(Block(1, A + B + Int32Bytes(77)), true);
    ReadOverrun(*S);
    ASSERT_TRUE(S->IsErrorPartialRead());
    int32_t First = 0, Tail = 0;
    EXPECT_EQ(S->ReadBegin(1), 5);
    S->ReadInt(First, 0, 0);
    S->ReadEnd();
    S->ReadInt(Tail, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(First, 3);
    EXPECT_EQ(Tail, 77);
    EXPECT_TRUE(S->Eof());
}

// ------------------------------------------------------------ damaged streams

struct DamagedCase
{
    const char *Name;
    QByteArray Payload; // inside a block of version 1
    std::function<void(TKStreamer &)> Read;
};

class KStreamerDamaged : public testing::TestWithParam<DamagedCase>
{};

TEST_P(KStreamerDamaged, RaisesBrokenStream)
{
    auto S = StreamerReader(Block(1, GetParam().Payload));
    S->ReadBegin(1);
    EXPECT_THROW(GetParam().Read(*S), EBrokenStream);
}

namespace {

QByteArray VectorHead(int32_t aCount, int32_t aSize)
{
    return Int32Bytes(aCount) + Int32Bytes(aSize);
}

void ReadStr(TKStreamer &S, int32_t aMaxLen)
{
    QString V;
    S.ReadString(V, 0, 0, aMaxLen);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Counts, KStreamerDamaged,
    testing::Values(DamagedCase{"StringLongerThanStream", Int32Bytes(100) + "abc",
                                [](TKStreamer &S) { ReadStr(S, -1); }},
                    DamagedCase{"StringOverDefaultLimit", Int32Bytes(1000001),
                                [](TKStreamer &S) { ReadStr(S, 0); }},
                    DamagedCase{"StringOverMaxLen", Int32Bytes(4) + "abcd",
                                [](TKStreamer &S) { ReadStr(S, 3); }},
                    DamagedCase{"HugeStringUnbounded", Int32Bytes(0x7fffffff),
                                [](TKStreamer &S) { ReadStr(S, -1); }},
                    DamagedCase{"DummyStringTooLong", Int32Bytes(50),
                                [](TKStreamer &S) { S.ReadDummyString(0, 0); }},
                    DamagedCase{"VectorCountNegative", VectorHead(-1, 8),
                                [](TKStreamer &S) {
                                    TZahlVector V;
                                    S.ReadZahlVector(V, 0, 0);
                                }},
                    DamagedCase{"VectorCountBeyondStream",
                                VectorHead(1000000, 8) + QByteArray(16, '\0'),
                                [](TKStreamer &S) {
                                    TZahlVector V;
                                    S.ReadZahlVector(V, 0, 0);
                                }},
                    DamagedCase{"VectorCountTimesSizeOverflowsInt32", VectorHead(0x10000, 0x10000),
                                [](TKStreamer &S) {
                                    TIntegerVector V;
                                    S.ReadIntegerVector(V, 0, 0);
                                }},
                    DamagedCase{"VectorElementSizeZero", VectorHead(1000000000, 0),
                                [](TKStreamer &S) {
                                    T3VectorVector V;
                                    S.Read3VectorVector(V, 0, 0);
                                }},
                    DamagedCase{"VectorElementSmallerThanOurs",
                                VectorHead(2, 8) + QByteArray(16, '\0'),
                                [](TKStreamer &S) {
                                    TComplexVector V;
                                    S.ReadComplexVector(V, 0, 0);
                                }},
                    DamagedCase{"BytesBeyondStream", QByteArray(3, 'x'),
                                [](TKStreamer &S) {
                                    char Buf[64];
                                    S.ReadBytes(Buf, sizeof Buf, 0, 0);
                                }},
                    DamagedCase{"BlockMemBeyondStream", QByteArray(3, 'x'),
                                [](TKStreamer &S) {
                                    char Buf[64];
                                    S.ReadBlockMem(Buf, sizeof Buf, 0, 0);
                                }},
                    DamagedCase{"DummyBytesBeyondStream", QByteArray(3, 'x'),
                                [](TKStreamer &S) { S.ReadDummyBytes(100, 0, 0); }},
                    DamagedCase{"EmbeddedStreamerTooLong", Block(1, Int32Bytes(5000), 12),
                                [](TKStreamer &S) {
                                    auto Inner = TKStreamer::Create_Memory();
                                    S.ReadStreamer(*Inner, 0, 0);
                                }},
                    DamagedCase{"EmbeddedStreamerNegative", Block(1, Int32Bytes(-4), 12),
                                [](TKStreamer &S) {
                                    auto Inner = TKStreamer::Create_Memory();
                                    S.ReadStreamer(*Inner, 0, 0);
                                }}),
    [](const testing::TestParamInfo<DamagedCase> &aInfo) { return aInfo.param.Name; });

TEST(KStreamerDamaged, EndPositionOutsideTheStreamIsBrokenEvenWithPartialReading)
{
    for (int64_t End :
         {int64_t(-5), int64_t(4), int64_t(1000), std::numeric_limits<int64_t>::max()}) {
        QByteArray B = Block(1, Int32Bytes(1));
        std::memcpy(B.data() + 4, &End, 8);
        for (bool Partial : {false, true}) {
            auto S = StreamerReader(B, Partial);
            S->ReadBegin(1);
            EXPECT_THROW(S->ReadEnd(), EBrokenStream) << End << " " << Partial;
        }
    }
    // The section offset is added without wrapping.
    QByteArray B = Int32Bytes(0) + Block(1, QByteArray());
    const int64_t End = std::numeric_limits<int64_t>::max();
    std::memcpy(B.data() + 8, &End, 8);
    auto S = StreamerReader(B);
    S->ReadBegin(0);
    S->Setup_SecondStream();
    S->ReadBegin(1);
    EXPECT_THROW(S->ReadEnd(), EBrokenStream);
}

TEST(KStreamerDamaged, TruncatedFieldIsAReadError)
{
    auto S = StreamerReader(Block(1, QByteArray()).left(12) + "abc");
    double Z = 0;
    S->ReadBegin(1);
    EXPECT_THROW(S->ReadZahl(Z, 0, 0), EStreamReadError);
    EXPECT_THROW(StreamerReader(QByteArray("ab"))->ReadBegin(1), EStreamReadError);
}

TEST(KStreamerDamaged, BrokenStreamMessageHasTwoLines)
{
    EXPECT_STREQ(EBrokenStream().what(),
                 "File reading error due to a broken data-stream.\nPlease contact us.");
    EXPECT_STREQ(EFileVersion().what(), "File seems to be created by another program or by a "
                                        "new version of this application.");
}

// ------------------------------------------------------------ strings

TEST(KStreamerStrings, LimitsFollowMaxLen)
{
    const QByteArray Long = Int32Bytes(1000001) + QByteArray(1000001, 'a');
    QString V;
    auto Unbounded = StreamerReader(Block(1, Long));
    Unbounded->ReadBegin(1);
    Unbounded->ReadString(V, 0, 0, -1);
    EXPECT_EQ(V.size(), 1000001);

    auto AtMax = StreamerReader(Block(1, Int32Bytes(3) + "abc"));
    AtMax->ReadBegin(1);
    EXPECT_EQ(AtMax->ReadString(0, 0, 3), QStringLiteral("abc"));

    auto NonPositive = StreamerReader(Block(1, Int32Bytes(-7) + Int32Bytes(0)));
    NonPositive->ReadBegin(1);
    V = QStringLiteral("x");
    NonPositive->ReadString(V, 0, 0, 0);
    EXPECT_TRUE(V.isEmpty());
    NonPositive->ReadString(V, 0, 0, 0);
    EXPECT_TRUE(V.isEmpty());
    NonPositive->ReadEnd();
    EXPECT_TRUE(NonPositive->Eof());
}

TEST(KStreamerStrings, ShortStringNeverRaisesAndCutsTo255)
{
    const QString Long(300, QChar('q'));
    auto S = Written([&](TKStreamer &W) {
        W.WriteBegin(1);
        W.WriteShortString(Long);
        W.WriteInt(7);
        W.WriteEnd();
    });
    S->Reset();
    QString V;
    int32_t After = 0;
    S->ReadBegin(1);
    S->ReadShortString(V, 0, 0, -1);
    S->ReadInt(After, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(V, Long.left(255));
    EXPECT_EQ(After, 7);

    // An unacceptable count leaves the position right after it.
    auto Bad = StreamerReader(Block(1, Int32Bytes(300) + Int32Bytes(5)));
    Bad->ReadBegin(1);
    Bad->ReadShortString(V, 0, 0, 0);
    Bad->ReadInt(After, 0, 0);
    EXPECT_TRUE(V.isEmpty());
    EXPECT_EQ(After, 5);
}

TEST(KStreamerStrings, DummyStringSkipsItsBytes)
{
    auto S = StreamerReader(Block(1, Int32Bytes(3) + "abc" + Int32Bytes(0) + Int32Bytes(8)));
    int32_t After = 0;
    S->ReadBegin(1);
    S->ReadDummyString(0, 0);
    S->ReadDummyString(0, 0);
    S->ReadInt(After, 0, 0);
    EXPECT_EQ(After, 8);
}

// ------------------------------------------------------------ vectors

TEST(KStreamerVectors, LargerStoredElementIsReadUpToOurSize)
{
    // Two 12-byte elements for a vector of 4-byte integers.
    QByteArray Payload = VectorHead(2, 12);
    Payload += Int32Bytes(1) + Int32Bytes(-1) + Int32Bytes(-1);
    Payload += Int32Bytes(2) + Int32Bytes(-1) + Int32Bytes(-1);
    Payload += Int32Bytes(33);
    auto S = StreamerReader(Block(1, Payload));
    TIntegerVector V;
    int32_t After = 0;
    S->ReadBegin(1);
    S->ReadIntegerVector(V, 0, 0);
    S->ReadInt(After, 0, 0);
    EXPECT_EQ(V, (TIntegerVector{1, 2}));
    EXPECT_EQ(After, 33);
}

TEST(KStreamerVectors, EmptyVectorIgnoresElementSize)
{
    auto S = StreamerReader(Block(1, VectorHead(0, 0)));
    TZahlVector V{1.0};
    S->ReadBegin(1);
    S->ReadZahlVector(V, 0, 0);
    S->ReadEnd();
    EXPECT_TRUE(V.empty());
}

// ------------------------------------------------------------ nesting errors

TEST(KStreamerNesting, UnbalancedEndsAreSystemErrors)
{
    auto W = TKStreamer::Create_Memory();
    W->WriteBegin(1);
    W->WriteEnd();
    try {
        W->WriteEnd();
        FAIL();
    } catch (const EMVSystem &E) {
        EXPECT_STREQ(E.what(), "System error at \"279\"");
    }
    W->Reset();
    W->ReadBegin(1);
    W->ReadEnd();
    try {
        W->ReadEnd();
        FAIL();
    } catch (const EMVSystem &E) {
        EXPECT_STREQ(E.what(), "System error at \"316\"");
    }
    EXPECT_THROW(W->WriteEnd(), std::logic_error) << "WriteEnd while reading";
    EXPECT_THROW(W->WriteBegin(1001), std::logic_error);
}

// ------------------------------------------------------------ state

TEST(KStreamerState, WarningsStopAtTenAndDots)
{
    auto S = TKStreamer::Create_Memory();
    EXPECT_FALSE(S->HasWarnings());
    S->AddWarning(QString());
    EXPECT_FALSE(S->HasWarnings());
    for (int I = 0; I < 12; ++I)
        S->AddWarning(QStringLiteral("w%1").arg(I));
    ASSERT_EQ(S->Warnings().size(), 11);
    EXPECT_EQ(S->Warnings()[9], QStringLiteral("w9"));
    EXPECT_EQ(S->Warnings()[10], QStringLiteral("..."));
}

TEST(KStreamerState, SecondSectionCountsEndPositionsFromItsStart)
{
    // 500 bytes of a first section, then a block whose stored end is 40.
    const QByteArray Second = Block(1, QByteArray(28, 'p'));
    auto S = StreamerReader(QByteArray(500, 'f') + Second);
    S->Stream()->seek(500);
    S->Setup_SecondStream();
    S->ReadBegin(1);
    S->ReadEnd(); // seeks to 540 and takes the trailer there
    EXPECT_TRUE(S->IsNewerStream());
    EXPECT_EQ(S->Stream()->pos(), 544);
    EXPECT_TRUE(S->Eof());
}

// A file written only in part keeps its first block's header and end
// position, and zeros (the room reserved for the rest) or older bytes where
// its trailer belongs: it reads, but its trailer does not repeat the header.
TEST(KStreamerState, ATrailerThatDoesNotRepeatItsHeaderIsNoted)
{
    struct TCase
    {
        const char *name;
        QByteArray trailer;
        bool repeats;
    };
    const TCase cases[] = {
        {"whole", Int32Bytes(101), true},
        {"zeros", Int32Bytes(0), false},
        {"older bytes", Int32Bytes(102), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = Block(1, Int32Bytes(7));
        bytes.replace(bytes.size() - 4, 4, c.trailer);
        auto S = StreamerReader(bytes);
        S->ReadBegin(1);
        int32_t Value = 0;
        S->ReadInt(Value, 0, 0);
        S->ReadEnd();
        EXPECT_EQ(Value, 7);
        EXPECT_EQ(S->TrailersRepeatHeaders(), c.repeats);
        S->Reset();
        EXPECT_TRUE(S->TrailersRepeatHeaders());
    }
}

TEST(KStreamerState, ResetClearsNewerFlagButNotPartialFlag)
{
    auto S = StreamerReader(Block(2, QByteArray()));
    S->ReadBegin(1);
    S->Set_IsErrorPartialRead();
    EXPECT_TRUE(S->IsNewerStream());
    S->Reset();
    EXPECT_FALSE(S->IsNewerStream());
    EXPECT_TRUE(S->IsErrorPartialRead());
    EXPECT_EQ(S->Stream()->pos(), 0);
    EXPECT_EQ(S->ReadBegin(2), 2) << "the block stack was emptied";
}

TEST(KStreamerState, DeepCopyIdiomAndClear)
{
    auto S = TKStreamer::Create_Memory(nullptr, false);
    S->WriteBegin(1);
    S->WriteString(QStringLiteral("copy"));
    S->WriteEnd();
    S->Reset();
    S->ReadBegin(1);
    EXPECT_EQ(S->ReadString(0, 0, 0), QStringLiteral("copy"));
    S->ReadEnd();
    EXPECT_TRUE(S->IsMemoryStream());
    S->Clear();
    EXPECT_EQ(S->Size(), 0);
    EXPECT_TRUE(S->Eof());
}

TEST(KStreamerState, CreateMemoryCopiesFromTheSourcePosition)
{
    QBuffer Source;
    Source.setData("..abcd");
    Source.open(QIODevice::ReadOnly);
    Source.seek(2);
    auto S = TKStreamer::Create_Memory(&Source, false);
    EXPECT_EQ(StreamerBytes(*S), QByteArray("abcd"));
    EXPECT_EQ(S->Stream()->pos(), 0);
}

TEST(KStreamerState, ReadOnlyViewSharesBytesAndState)
{
    auto Source = Written([](TKStreamer &W) {
        W.WriteBegin(3);
        W.WriteInt(5);
        W.WriteEnd();
    });
    Source->Reset();
    Source->ReadBegin(1); // newer, leaves an open block
    Source->AddWarning(QStringLiteral("w"));
    auto View = TKStreamer::Create_MemoryReadOnly(*Source);
    EXPECT_EQ(View->Memory(), Source->Memory()) << "no copy of the bytes";
    EXPECT_TRUE(View->IsNewerStream());
    EXPECT_EQ(View->Warnings(), QStringList{QStringLiteral("w")});
    View->Stream()->seek(12);
    int32_t V = 0;
    View->ReadInt(V, 3, 0); // gated by the copied block of version 3
    View->ReadEnd();
    EXPECT_EQ(V, 5);
    EXPECT_TRUE(View->IsMemoryStream());
    EXPECT_FALSE(View->Stream()->isWritable());
}

TEST(KStreamerState, AssignAppendsTheWholeSourceStream)
{
    auto Section = Written([](TKStreamer &W) {
        W.WriteBegin(1);
        W.WriteInt(2);
        W.WriteEnd();
    });
    auto File = Written([](TKStreamer &W) { W.WriteDummyBytes(10); });
    File->Assign(*Section);
    EXPECT_EQ(StreamerBytes(*File), QByteArray(10, '\0') + StreamerBytes(*Section));
    File->Reset();
    File->Stream()->seek(10);
    File->Setup_SecondStream();
    int32_t V = 0;
    File->ReadBegin(1);
    File->ReadInt(V, 0, 0);
    File->ReadEnd();
    EXPECT_EQ(V, 2);
    EXPECT_FALSE(File->IsNewerStream());
}

TEST(KStreamerState, EmbeddedStreamerRoundTrip)
{
    auto Inner = Written([](TKStreamer &W) {
        W.WriteBegin(1);
        W.WriteString(QStringLiteral("inner"));
        W.WriteEnd();
    });
    auto Outer = TKStreamer::Create_Memory();
    Outer->WriteBegin(1);
    Outer->WriteStreamer(*Inner);
    Outer->WriteEnd();
    EXPECT_EQ(Outer->Size(), 12 + (12 + 4 + Inner->Size() + 4) + 4);
    Outer->Reset();
    auto Back = TKStreamer::Create_Memory();
    Outer->ReadBegin(1);
    Outer->ReadStreamer(*Back, 0, 0);
    Outer->ReadEnd();
    EXPECT_EQ(StreamerBytes(*Back), StreamerBytes(*Inner));
    Back->Reset();
    Back->ReadBegin(1);
    EXPECT_EQ(Back->ReadString(0, 0, 0), QStringLiteral("inner"));
    auto Counter = TKStreamer::Create_Counter();
    EXPECT_THROW(Outer->WriteStreamer(*Counter), std::logic_error);
}

TEST(KStreamerState, CounterMeasuresExactlyWhatAMemoryStreamerHolds)
{
    auto Write = [](TKStreamer &W) {
        W.WriteBegin(2);
        W.WriteString(QStringLiteral("count me"));
        W.WriteBegin(1);
        W.WriteZahlVector({1, 2, 3});
        W.WriteEnd();
        W.WriteRect({1, 2, 3, 4});
        W.WriteEnd();
    };
    auto Counter = TKStreamer::Create_Counter();
    Write(*Counter);
    EXPECT_EQ(Counter->Size(), Written(Write)->Size());
    EXPECT_FALSE(Counter->IsMemoryStream());
    EXPECT_EQ(Counter->Memory(), nullptr);
}

TEST(KStreamerState, SizeResizesAMemoryStream)
{
    auto S = TKStreamer::Create_Memory();
    S->Set_Size(16);
    EXPECT_EQ(S->Size(), 16);
    EXPECT_FALSE(S->Eof());
    S->Set_Size(0);
    EXPECT_TRUE(S->Eof());
}

TEST(KStreamerState, ShrinkingMovesThePositionAndGrowingAddsZeros)
{
    auto S = Written([](TKStreamer &W) { W.WriteInt(-1); });
    S->Set_Size(2);
    EXPECT_EQ(S->Stream()->pos(), 2);
    S->WriteChar('x');
    EXPECT_EQ(StreamerBytes(*S).toHex(), QByteArray("ffff78"));
    S->Set_Size(6);
    EXPECT_EQ(StreamerBytes(*S).toHex(), QByteArray("ffff78000000"));
    EXPECT_EQ(S->Stream()->pos(), 3);
}

// ------------------------------------------------------------ files

class KStreamerFile : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const char *aName) const { return FDir.filePath(QString::fromLatin1(aName)); }
    static QByteArray Content(const QString &aPath)
    {
        QFile F(aPath);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
    }
    static void Put(const QString &aPath, const QByteArray &aBytes)
    {
        QFile F(aPath);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(aBytes);
    }

    TCacheHome FCacheHome;
    QTemporaryDir FDir;
};

namespace {

void WriteItems(TKStreamer &S, int aCount)
{
    S.WriteBegin(1);
    S.WriteInt(aCount);
    for (int I = 0; I < aCount; ++I) {
        S.WriteBegin(2);
        S.WriteZahl(I * 0.25);
        S.WriteString(QStringLiteral("item %1").arg(I));
        S.WriteEnd();
    }
    S.WriteEnd();
}

} // namespace

TEST_F(KStreamerFile, SavedFileHoldsTheSameBytesAsMemory)
{
    auto Mem = TKStreamer::Create_Memory();
    WriteItems(*Mem, 20000); // larger than one buffer window
    {
        auto File = TKStreamer::Create_SaveFile(Path("a.oryn"));
        EXPECT_EQ(File->Filename(), Path("a.oryn"));
        WriteItems(*File, 20000);
        File->Close();
    }
    EXPECT_EQ(Content(Path("a.oryn")), StreamerBytes(*Mem));

    auto Read = TKStreamer::Create_OpenFile(Path("a.oryn"), false);
    int32_t Count = 0;
    double Last = 0;
    QString Text;
    Read->ReadBegin(1);
    Read->ReadInt(Count, 0, 0);
    for (int I = 0; I < Count; ++I) {
        Read->ReadBegin(1); // older reader: skips the string
        Read->ReadZahl(Last, 0, 0);
        Read->ReadEnd();
    }
    Read->ReadEnd();
    EXPECT_EQ(Count, 20000);
    EXPECT_EQ(Last, 19999 * 0.25);
    EXPECT_TRUE(Read->IsNewerStream());
    EXPECT_TRUE(Read->Eof());
}

TEST_F(KStreamerFile, SaveReplacesTheTargetOnlyWhenClosed)
{
    Put(Path("p.oryn"), "old content");
    {
        auto S = TKStreamer::Create_SaveFile(Path("p.oryn"));
        WriteItems(*S, 10);
        EXPECT_EQ(Content(Path("p.oryn")), QByteArray("old content"));
        S->Close();
    }
    EXPECT_NE(Content(Path("p.oryn")), QByteArray("old content"));

    // Freed without Close after a good write: replaced as well.
    {
        auto S = TKStreamer::Create_SaveFile(Path("q.oryn"));
        S->WriteInt(5);
    }
    EXPECT_EQ(Content(Path("q.oryn")), Int32Bytes(5));
}

TEST_F(KStreamerFile, AFileWithTheLongestNameIsSavedAgainAndAgain)
{
    const QString Name = FDir.filePath(QString(250, u'h') + QStringLiteral(".oryn"));
    for (int Count : {1, 2, 3}) {
        auto S = TKStreamer::Create_SaveFile(Name);
        WriteItems(*S, Count);
        S->Close();
        auto Mem = TKStreamer::Create_Memory();
        WriteItems(*Mem, Count);
        EXPECT_EQ(Content(Name), StreamerBytes(*Mem)) << Count;
    }
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(KStreamerFile, ExceptionWhileWritingKeepsTheOldFile)
{
    Put(Path("p.oryn"), "old content");
    try {
        auto S = TKStreamer::Create_SaveFile(Path("p.oryn"));
        WriteItems(*S, 100);
        throw std::runtime_error("content writer failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(Content(Path("p.oryn")), QByteArray("old content"));
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.oryn")})
        << "no temporary file is left behind";
}

TEST_F(KStreamerFile, WriteErrorKeepsTheOldFile)
{
    Put(Path("p.oryn"), "old content");
    // A file-size limit makes the disk refuse the bytes, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    Small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    QString Failure;
    try {
        auto S = TKStreamer::Create_SaveFile(Path("p.oryn"));
        WriteItems(*S, 20000);
        S->Close();
    } catch (const EStreamWriteError &E) {
        Failure = E.message();
    }
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, SIG_DFL);
    // The system's own reason, for the save's error box.
    EXPECT_EQ(Failure, "File too large");
    EXPECT_EQ(Content(Path("p.oryn")), QByteArray("old content"));
}

namespace {

// Saves the items through a save streamer; empty when that worked, else what
// the streamer's error says.
QString Saved_Items(const QString &aPath, int aCount)
{
    try {
        auto S = TKStreamer::Create_SaveFile(aPath);
        WriteItems(*S, aCount);
        S->Close();
    } catch (const EMVException &E) {
        return E.message();
    }
    return {};
}

QByteArray Items_Bytes(int aCount)
{
    auto Mem = TKStreamer::Create_Memory();
    WriteItems(*Mem, aCount);
    return StreamerBytes(*Mem);
}

} // namespace

TEST_F(KStreamerFile, AProjectOpenedThroughLinksIsSavedIntoTheFileThatWasOpened)
{
    TLinkedProject Layout;
    ASSERT_TRUE(Layout.Make(QDir(FDir.path()).canonicalPath(), true));
    EXPECT_EQ(Saved_Items(Layout.Opened, 20000), "");
    EXPECT_EQ(Content(Layout.Project), Items_Bytes(20000));
    EXPECT_EQ(Content(Layout.Unrelated), TLinkedProject::cUnrelatedBytes);
    EXPECT_TRUE(QFileInfo(Layout.Link).isSymLink());
}

// Written in place: the end positions patched back across the buffer's
// windows land in the one file both names share.
TEST_F(KStreamerFile, AHardLinkedProjectStaysOneFile)
{
    Put(Path("p.oryn"), "old content");
    ASSERT_TRUE(Make_HardLink(Path("p.oryn"), Path("hall.oryn")));
    const TKeptFile Before = Kept_Of(Path("p.oryn"));
    for (int Count : {20000, 3}) {
        EXPECT_EQ(Saved_Items(Path("p.oryn"), Count), "");
        EXPECT_EQ(Content(Path("hall.oryn")), Items_Bytes(Count)) << Count;
    }
    EXPECT_EQ(Kept_Of(Path("hall.oryn")), Before);

    try {
        auto S = TKStreamer::Create_SaveFile(Path("hall.oryn"));
        WriteItems(*S, 100);
        throw std::runtime_error("content writer failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(Content(Path("p.oryn")), Items_Bytes(3));
}

TEST_F(KStreamerFile, ASaveOntoAFullDiskSaysSo)
{
    if (!Running_AsRoot())
        GTEST_SKIP() << "mounting needs root";
    TSmallDisk Disk;
    if (!Disk.Mounted())
        GTEST_SKIP() << "no file system could be mounted";
    const QString Plan = Disk.File("plan.oryn");
    Put(Plan, "old content");
    ASSERT_TRUE(Make_HardLink(Plan, Disk.File("hall.oryn")));
    Put(Disk.File("single.oryn"), "old content");
    ASSERT_TRUE(Disk.Fill(6 * 1024));
    // Through a new file beside the old one, and into a file that must stay
    // one file.
    const std::pair<const char *, const char *> Cases[] = {
        {"single.oryn", "No space left on device"},
        {"plan.oryn", "No space left on device; the file was left as it was"}};
    for (const auto &[Name, Error] : Cases) {
        EXPECT_EQ(Saved_Items(Disk.File(Name), 20000), Error) << Name;
        EXPECT_EQ(Content(Disk.File(Name)), "old content") << Name;
    }
    EXPECT_EQ(QDir(Disk.Path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".filler", "hall.oryn", "plan.oryn", "single.oryn"}));
}

TEST_F(KStreamerFile, OpeningAMissingFileOrAFolderFails)
{
    EXPECT_THROW(TKStreamer::Create_OpenFile(Path("missing.oryn"), false), EFileOpenError);
    EXPECT_THROW(TKStreamer::Create_PatchFile(Path("missing.oryn")), EFileOpenError);
    EXPECT_THROW(TKStreamer::Create_OpenFile(FDir.path(), false), EFileOpenError);
    EXPECT_THROW(TKStreamer::Create_SaveFile(Path("no/such/folder/x.oryn")), EFileOpenError);
    EXPECT_FALSE(QFile::exists(Path("missing.oryn")));
}

TEST_F(KStreamerFile, AFifoIsRefusedWithoutWaitingForAWriter)
{
    TWatchedFifo Fifo(Path("pipe.oryn"));
    ASSERT_TRUE(Fifo.Made());
    EXPECT_THROW(TKStreamer::Create_OpenFile(Path("pipe.oryn"), false), EFileOpenError);
    EXPECT_THROW(TKStreamer::Create_PatchFile(Path("pipe.oryn")), EFileOpenError);
    EXPECT_FALSE(Fifo.ReaderWasBlocked());
}

TEST_F(KStreamerFile, PatchFileRewritesInPlace)
{
    {
        auto S = TKStreamer::Create_SaveFile(Path("p.oryn"));
        WriteItems(*S, 3);
        S->Close();
    }
    const QByteArray Before = Content(Path("p.oryn"));
    {
        auto S = TKStreamer::Create_PatchFile(Path("p.oryn"));
        S->Stream()->seek(12);
        S->WriteInt(2); // fewer items; the rest is skipped as newer data
        S->Close();
    }
    QByteArray Expected = Before;
    Expected.replace(12, 4, Int32Bytes(2));
    EXPECT_EQ(Content(Path("p.oryn")), Expected);
}

// The window buffer against a plain byte array, under random reads, writes
// and seeks across window borders.
TEST_F(KStreamerFile, BufferedFileMatchesAPlainModel)
{
    QByteArray Model(300000, '\0');
    for (qsizetype I = 0; I < Model.size(); ++I)
        Model[I] = static_cast<char>(I * 7);
    Put(Path("m.bin"), Model);
    QRandomGenerator Rng(12345);
    {
        TKBufferedFile F(Path("m.bin"), TKBufferedFile::ofk_Patch);
        qint64 Pos = 0;
        for (int Step = 0; Step < 4000; ++Step) {
            const int Op = Rng.bounded(3);
            const qint64 Len = Rng.bounded(2) ? Rng.bounded(16) + 1 : Rng.bounded(100000) + 1;
            if (Op == 0) {
                Pos = Rng.bounded(static_cast<int>(Model.size()) + 10);
                ASSERT_TRUE(F.seek(Pos));
            } else if (Op == 1) {
                QByteArray Got(Len, '\0');
                const qint64 N = F.read(Got.data(), Len);
                const qint64 Want = std::max<qint64>(0, std::min<qint64>(Len, Model.size() - Pos));
                ASSERT_EQ(N, Want) << Step;
                ASSERT_EQ(Got.left(N), Model.mid(Pos, N)) << Step;
                Pos += N;
            } else {
                QByteArray Data(Len, '\0');
                for (auto &C : Data)
                    C = static_cast<char>(Rng.bounded(256));
                ASSERT_EQ(F.write(Data), Len);
                if (Pos > Model.size())
                    Model.append(QByteArray(Pos - Model.size(), '\0'));
                Model.replace(Pos, std::min<qint64>(Len, Model.size() - Pos), Data);
                Pos += Len;
            }
            ASSERT_EQ(F.size(), Model.size()) << Step;
        }
        ASSERT_TRUE(F.Commit());
    }
    EXPECT_EQ(Content(Path("m.bin")), Model);
}
