// The streamer against QDataStream writing and reading the very same bytes:
// ten million doubles field by field, and a million small nested blocks
// with mixed fields, in memory and through a file.

#include "MVLib/K_Streamer.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int NumDoubles = 10'000'000;
constexpr int NumItems = 1'000'000;

// ItemName and ItemNameBytes must change together: the end positions in DataWriteItems are
// computed from the byte count, which is the UTF-8 length and not the number of characters.
const QString ItemName = QStringLiteral("Speaker");
constexpr int64_t ItemNameBytes = 7;
// item block: header, end, Int, Zahl, Boolean, String, inner block, trailer
constexpr int64_t InnerBlockBytes = 12 + 24 + 4 + 4;
// A header is 4 bytes of version and 8 of end position, a trailer 4 bytes. The inner block takes
// 44 bytes, so an item takes 12 + 4 + 8 + 1 + 4 + 7 + 44 + 4 = 84.
constexpr int64_t ItemBlockBytes = 12 + 4 + 8 + 1 + 4 + ItemNameBytes + InnerBlockBytes + 4;

// The folder is made on the first call and removed at program exit. Later calls return the same
// path, so a reader finds what the writer before it left there.
QString TempPath()
{
    static QTemporaryDir Dir;
    return Dir.filePath(QStringLiteral("bench.oryn"));
}

// ------------------------------------------------------------ our streamer

void WriteDoubles(TKStreamer &S)
{
    S.WriteBegin(1);
    for (int I = 0; I < NumDoubles; ++I)
        S.WriteZahl(I * 0.5);
    S.WriteEnd();
}

// The sum gives the caller a result that depends on the values read, so the compiler cannot drop
// the loop as unused work.
double ReadDoubles(TKStreamer &S)
{
    double Sum = 0, V = 0;
    S.ReadBegin(1);
    for (int I = 0; I < NumDoubles; ++I) {
        S.ReadZahl(V, 0, 0);
        Sum += V;
    }
    S.ReadEnd();
    return Sum;
}

// Blocks nest three deep: one outer block, an item block of version 2, and a block of version 1
// inside it. The two WriteEnd calls in the loop close the inner block first, then the item. Any
// change to the fields or their order must be repeated in ReadItems, DataWriteItems, DataReadItems
// and the size constants.
void WriteItems(TKStreamer &S)
{
    S.WriteBegin(1);
    for (int I = 0; I < NumItems; ++I) {
        S.WriteBegin(2);
        S.WriteInt(I);
        S.WriteZahl(I * 0.25);
        S.WriteBoolean((I & 1) != 0);
        S.WriteString(ItemName);
        S.WriteBegin(1);
        S.Write3Vector({1.0 * I, 2.0, 3.0});
        S.WriteType(dtTop);
        S.WriteEnd();
        S.WriteEnd();
    }
    S.WriteEnd();
}

double ReadItems(TKStreamer &S)
{
    double Sum = 0;
    int32_t I32 = 0;
    double Z = 0;
    bool B = false;
    QString Name;
    T3Vector V;
    TDirTypes Dir = dtLeft;
    S.ReadBegin(1);
    for (int I = 0; I < NumItems; ++I) {
        S.ReadBegin(2);
        S.ReadInt(I32, 0, 0);
        S.ReadZahl(Z, 0, 0);
        S.ReadBoolean(B, 0, 0);
        S.ReadString(Name, 0, 0, 0);
        S.ReadBegin(1);
        S.Read3Vector(V, 0, 0);
        S.ReadType(Dir, 0, 0);
        S.ReadEnd();
        S.ReadEnd();
        // One value from each field goes into the sum, the same ones as in DataReadItems. Item 4
        // adds 4 + 1.0 + 4.0 + 7 + 0 and the value of dtTop.
        Sum += I32 + Z + V.x + Name.size() + B + int32_t(Dir);
    }
    S.ReadEnd();
    return Sum;
}

// ------------------------------------------------------------ QDataStream, same bytes

void Prepare(QDataStream &D)
{
    // QDataStream writes big-endian unless told otherwise, so both the writing and the reading
    // stream need this call.
    D.setByteOrder(QDataStream::LittleEndian);
    D.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// Sizes are fixed here, so end positions are known before the payload.
void BeginKnown(QDataStream &D, int32_t aVersion, int64_t aEnd)
{
    // Version 2 is stored as 102. The end is the absolute offset of the block's trailer: for the
    // doubles 12 + 80,000,000 = 80,000,012.
    D << qint32(aVersion + 100) << qint64(aEnd);
}

void DataWriteDoubles(QDataStream &D)
{
    BeginKnown(D, 1, 12 + int64_t(NumDoubles) * 8);
    for (int I = 0; I < NumDoubles; ++I)
        D << I * 0.5;
    D << qint32(101);
}

double DataReadDoubles(QDataStream &D)
{
    qint32 H;
    qint64 E;
    double Sum = 0, V;
    D >> H >> E;
    for (int I = 0; I < NumDoubles; ++I) {
        D >> V;
        Sum += V;
    }
    D >> H;
    return Sum;
}

void DataWriteItems(QDataStream &D)
{
    BeginKnown(D, 1, 12 + NumItems * ItemBlockBytes);
    // Encoded once, ahead of the loop. Streaming the QString itself would write UTF-16 and break
    // the byte match.
    const QByteArray Name = ItemName.toUtf8();
    for (int I = 0; I < NumItems; ++I) {
        // Item 1 starts at 12 + 84 = 96. Its own trailer lies at 96 + 84 - 4 = 176, and the inner
        // block's trailer just before it at 172.
        const int64_t Start = 12 + I * ItemBlockBytes;
        BeginKnown(D, 2, Start + ItemBlockBytes - 4);
        D << qint32(I) << I * 0.25 << quint8((I & 1) != 0);
        // The cast fixes the length field at 4 bytes, whatever integer type size() returns.
        D << qint32(Name.size());
        D.writeRawData(Name.constData(), Name.size());
        BeginKnown(D, 1, Start + ItemBlockBytes - 8);
        D << 1.0 * I << 2.0 << 3.0 << qint32(dtTop);
        // Trailers repeat the version plus 100, inner block first: 101, then 102 for the item.
        D << qint32(101) << qint32(102);
    }
    D << qint32(101);
}

double DataReadItems(QDataStream &D)
{
    qint32 H, I32, N, Dir;
    qint64 E;
    double Z, X, Y, W, Sum = 0;
    quint8 B;
    D >> H >> E;
    for (int I = 0; I < NumItems; ++I) {
        D >> H >> E >> I32 >> Z >> B >> N;
        // The bytes are overwritten at once by readRawData, so filling them beforehand would be
        // wasted time.
        QByteArray Bytes(N, Qt::Uninitialized);
        D.readRawData(Bytes.data(), N);
        const QString Name = QString::fromUtf8(Bytes);
        // The last two reads into H take the inner trailer and the item's trailer, which leaves
        // the stream at the next item's header.
        D >> H >> E >> X >> Y >> W >> Dir >> H >> H;
        Sum += I32 + Z + X + Name.size() + B + Dir;
    }
    D >> H;
    return Sum;
}

// ------------------------------------------------------------ runs

template <typename Write, typename Read>
void StreamerMemory(benchmark::State &State, Write aWrite, Read aRead)
{
    for (auto _ : State) {
        auto S = TKStreamer::Create_Memory();
        aWrite(*S);
        S->Reset();
        benchmark::DoNotOptimize(aRead(*S));
        // SetBytesProcessed replaces the total, hence the running sum. The factor 2 counts the
        // bytes once for writing and once for reading.
        State.SetBytesProcessed(State.bytes_processed() + 2 * S->Size());
    }
}

// The inner scope destroys the writing stream before the same path is opened for reading. Opening,
// closing and creating the file are all part of the measured time.
template <typename Write, typename Read>
void StreamerFile(benchmark::State &State, Write aWrite, Read aRead)
{
    for (auto _ : State) {
        {
            auto S = TKStreamer::Create_SaveFile(TempPath());
            aWrite(*S);
            S->Close();
        }
        auto S = TKStreamer::Create_OpenFile(TempPath(), false);
        benchmark::DoNotOptimize(aRead(*S));
        State.SetBytesProcessed(State.bytes_processed() + 2 * S->Size());
    }
}

template <typename Write, typename Read>
void DataStreamMemory(benchmark::State &State, Write aWrite, Read aRead)
{
    for (auto _ : State) {
        QBuffer Buffer;
        Buffer.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        QDataStream D(&Buffer);
        Prepare(D);
        aWrite(D);
        // QBuffer has one position for reading and writing, and after the write it stands at the
        // end.
        Buffer.seek(0);
        benchmark::DoNotOptimize(aRead(D));
        State.SetBytesProcessed(State.bytes_processed() + 2 * Buffer.size());
    }
}

template <typename Write, typename Read>
void DataStreamFile(benchmark::State &State, Write aWrite, Read aRead)
{
    for (auto _ : State) {
        {
            QSaveFile Out(TempPath());
            Out.open(QIODevice::WriteOnly);
            QDataStream D(&Out);
            Prepare(D);
            aWrite(D);
            // QSaveFile writes to a temporary file and puts it under the final name on commit.
            // Without this call the new data would be discarded.
            Out.commit();
        }
        QFile In(TempPath());
        In.open(QIODevice::ReadOnly);
        QDataStream D(&In);
        Prepare(D);
        benchmark::DoNotOptimize(aRead(D));
        State.SetBytesProcessed(State.bytes_processed() + 2 * In.size());
    }
}

void BM_Doubles_Streamer_Memory(benchmark::State &S)
{
    StreamerMemory(S, WriteDoubles, ReadDoubles);
}
void BM_Doubles_QDataStream_Memory(benchmark::State &S)
{
    DataStreamMemory(S, DataWriteDoubles, DataReadDoubles);
}
void BM_Doubles_Streamer_File(benchmark::State &S)
{
    StreamerFile(S, WriteDoubles, ReadDoubles);
}
void BM_Doubles_QDataStream_File(benchmark::State &S)
{
    DataStreamFile(S, DataWriteDoubles, DataReadDoubles);
}
void BM_Blocks_Streamer_Memory(benchmark::State &S)
{
    StreamerMemory(S, WriteItems, ReadItems);
}
void BM_Blocks_QDataStream_Memory(benchmark::State &S)
{
    DataStreamMemory(S, DataWriteItems, DataReadItems);
}
void BM_Blocks_Streamer_File(benchmark::State &S)
{
    StreamerFile(S, WriteItems, ReadItems);
}
void BM_Blocks_QDataStream_File(benchmark::State &S)
{
    DataStreamFile(S, DataWriteItems, DataReadItems);
}

BENCHMARK(BM_Doubles_Streamer_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Doubles_QDataStream_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Doubles_Streamer_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Doubles_QDataStream_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blocks_Streamer_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blocks_QDataStream_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blocks_Streamer_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blocks_QDataStream_File)->Unit(benchmark::kMillisecond);

// Both sides must produce the same bytes, or the comparison means nothing.
bool SameBytes()
{
    auto S = TKStreamer::Create_Memory();
    WriteItems(*S);
    QBuffer Buffer;
    Buffer.open(QIODevice::ReadWrite);
    QDataStream D(&Buffer);
    Prepare(D);
    DataWriteItems(D);
    // Compares the whole item streams, 12 + 84,000,000 + 4 bytes, so a wrong field width, byte
    // order or end position shows up. Buffer.data() is the full array regardless of the position.
    return QByteArray(S->Memory(), S->Size()) == Buffer.data();
}

} // namespace

// The byte check comes before the benchmarks start, so it adds to the start-up time but not to a
// measurement. A mismatch ends the program with a failure code and no figures.
int main(int argc, char **argv)
{
    if (!SameBytes()) {
        std::fprintf(stderr, "streamer and QDataStream bytes differ\n");
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
