// A one-million-point complex curve written and read through its stream, in
// memory and through a file, beside QDataStream writing and reading the same
// two arrays (abscissa and complex values) element by element.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataBase.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Each iteration writes the whole curve and reads it back, so every time covers both directions.
// Curve() builds the source once and Arrays() copies its values out of it, which gives both sides
// the same numbers. The benchmarks call one or the other before their loop to keep that building
// out of the timing. The two file benchmarks share the single path from TempPath().
constexpr int NumPoints = 1'000'000;

QString TempPath()
{
    // Static, so the directory lasts for the whole run; its destructor removes it together with
    // the file.
    static QTemporaryDir Dir;
    return Dir.filePath(QStringLiteral("curve.oryn"));
}

const TCurveDataBase &Curve()
{
    static const std::unique_ptr<TCurveDataBase> C = [] {
        auto c = std::make_unique<TCurveDataBase>(NumPoints, true);
        for (int i = 0; i < NumPoints; ++i)
            c->Point_Add(20.0 + i, 0.5 * i, -0.25 * i);
        c->Check_Curve();
        return c;
    }();
    return *C;
}

struct TArrays
{
    std::vector<double> X;
    std::vector<double> V; // real and imaginary part by turns
};

const TArrays &Arrays()
{
    static const TArrays A = [] {
        // Point i lands in X[i] and in V[2i] and V[2i + 1], so V ends up with 2,000,000 doubles.
        TArrays a;
        for (int i = 0; i < NumPoints; ++i) {
            a.X.push_back(Curve().Get_xAxisValue_Org(i));
            const Complex z = Curve().Get_Value_Org(i);
            a.V.push_back(z.x);
            a.V.push_back(z.y);
        }
        return a;
    }();
    return A;
}

// Returning the last point's real part gives the caller a value that depends on the read.
double ReadBack(TKStreamer &S)
{
    TCurveDataBase c(0, false);
    c.StreamReader(S, true);
    return c.Get_Value_Org(NumPoints - 1).x;
}

// QDataStream stores neither setting in the data, so writer and reader must both come through
// here.
void Prepare(QDataStream &D)
{
    D.setByteOrder(QDataStream::LittleEndian);
    D.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// Each array follows its own 4-byte count: 4 + 8,000,000 + 4 + 16,000,000 = 24,000,008 bytes.
void DataWrite(QDataStream &D)
{
    const TArrays &a = Arrays();
    D << qint32(a.X.size());
    for (double x : a.X)
        D << x;
    D << qint32(a.V.size());
    for (double v : a.V)
        D << v;
}

double DataRead(QDataStream &D)
{
    TArrays a;
    qint32 n = 0;
    D >> n;
    a.X.resize(std::size_t(n));
    for (double &x : a.X)
        D >> x;
    D >> n;
    a.V.resize(std::size_t(n));
    for (double &v : a.V)
        D >> v;
    return a.V.back();
}

void BM_Curve_Stream_Memory(benchmark::State &State)
{
    Curve();
    for (auto _ : State) {
        auto S = TKStreamer::Create_Memory();
        Curve().StreamWriter(*S);
        S->Reset();
        benchmark::DoNotOptimize(ReadBack(*S));
        State.SetBytesProcessed(State.bytes_processed() + 2 * S->Size());
    }
}

void BM_Curve_QDataStream_Memory(benchmark::State &State)
{
    Arrays();
    for (auto _ : State) {
        QBuffer Buffer;
        Buffer.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        QDataStream D(&Buffer);
        Prepare(D);
        DataWrite(D);
        // Writing leaves the position at the end, where DataRead would find no count.
        Buffer.seek(0);
        benchmark::DoNotOptimize(DataRead(D));
        // SetBytesProcessed replaces the total, hence the sum; the size counts twice, once written
        // and once read.
        State.SetBytesProcessed(State.bytes_processed() + 2 * Buffer.size());
    }
}

void BM_Curve_Stream_File(benchmark::State &State)
{
    Curve();
    for (auto _ : State) {
        {
            auto S = TKStreamer::Create_SaveFile(TempPath());
            Curve().StreamWriter(*S);
            S->Close();
        }
        auto S = TKStreamer::Create_OpenFile(TempPath(), false);
        benchmark::DoNotOptimize(ReadBack(*S));
        State.SetBytesProcessed(State.bytes_processed() + 2 * S->Size());
    }
}

void BM_Curve_QDataStream_File(benchmark::State &State)
{
    Arrays();
    for (auto _ : State) {
        {
            QSaveFile Out(TempPath());
            Out.open(QIODevice::WriteOnly);
            QDataStream D(&Out);
            Prepare(D);
            DataWrite(D);
            // QSaveFile puts the file at its path only on commit; without it the QFile below would
            // not see this iteration's data.
            Out.commit();
        }
        QFile In(TempPath());
        In.open(QIODevice::ReadOnly);
        QDataStream D(&In);
        Prepare(D);
        benchmark::DoNotOptimize(DataRead(D));
        State.SetBytesProcessed(State.bytes_processed() + 2 * In.size());
    }
}

} // namespace

BENCHMARK(BM_Curve_Stream_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve_QDataStream_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve_Stream_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve_QDataStream_File)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
