// Reading a colour-map file of many maps, as every new curve or contour graph
// does: the time per map must stay the same however many maps the file holds,
// so the two sizes differ in time by their ratio of maps (8) and not its
// square.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_Style_Contours.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString Write_ColourMaps(const QTemporaryDir &aDir, int aMaps)
{
    QByteArray text;
    for (int i = 0; i < aMaps; ++i)
        text += "[Map " + QByteArray::number(i) + "]\r\nR=0 0 1 1\r\nG=0 1 1 0\r\nB=1 0 0 1\r\n";
    const QString name = aDir.filePath(QStringLiteral("CCC.ccc"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return name;
}

void BM_ReadColourMapFile(benchmark::State &state)
{
    const int maps = int(state.range(0));
    QTemporaryDir dir;
    const QString name = Write_ColourMaps(dir, maps);
    if (name.isEmpty()) {
        state.SkipWithError("cannot write the colour-map file");
        return;
    }
    for (auto _ : state) {
        TObjList list;
        if (!Read_ContourColorFile(name, list) || list.Count() != maps) {
            state.SkipWithError("the maps were not read");
            return;
        }
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetComplexityN(maps);
    state.counters["maps_per_s"] =
        benchmark::Counter(double(maps), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadColourMapFile)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
