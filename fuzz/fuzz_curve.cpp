// Arbitrary bytes read as the stream of one curve, in whatever block versions
// the headers claim. Input: one flag byte (bit 0: read with the identity;
// bit 1: a graph curve, whose graph block follows the base block), then the
// stream. The only failures allowed are the library's exceptions; a
// curve that was read must hold counts its arrays can serve.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataGraph.h"

#include <QBuffer>

#include <cstdint>
#include <memory>

// Keeps the reads and texts from being optimised away.
volatile double gSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize < 1)
        return 0;
    const bool withID = (aData[0] & 1) != 0;
    const bool graph = (aData[0] & 2) != 0;
    QBuffer source;
    source.setData(reinterpret_cast<const char *>(aData + 1), qsizetype(aSize - 1));
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    std::unique_ptr<TCurveDataBase> owned;
    if (graph)
        owned = std::make_unique<TCurveDataGraph>(nullptr);
    else
        owned = std::make_unique<TCurveDataBase>(0, false);
    TCurveDataBase &curve = *owned;
    try {
        curve.StreamReader(*S, withID);
    } catch (const EMVException &) {
        return 0;
    }
    if (curve.ValidData()) {
        double sum = 0;
        for (int32_t i = 0; i < curve.NumPoints(); ++i)
            sum += curve.Get_xAxisValue_Org(i) + curve.Get_Value_Org(i).x;
        gSink = sum;
        curve.Check_Curve();
    }
    if (graph) {
        const auto &g = static_cast<const TCurveDataGraph &>(curve);
        gSink = double(g.FormatGraphLegend(true, true, false).size() + g.FormatGraphLegend_Hint().size());
    }
    return 0;
}
