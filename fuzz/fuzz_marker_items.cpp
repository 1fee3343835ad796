// Arbitrary bytes read as the stream of one marker. Input: the first byte
// picks the class (line, level legend, cross, projection), the rest is its
// stream. The marker has no graph, as on the graph-items clipboard. After a
// read that succeeded, the read-out, a relayout and a write run, and the
// written bytes read back to the same position.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Marker_Items.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <memory>

volatile size_t gSink = 0;

namespace {

std::unique_ptr<TGraphMarkerLine> Create(uint8_t aKind)
{
    switch (aKind % 4) {
    case 0:
        return std::make_unique<TGraphMarkerLine>(nullptr);
    case 1:
        return std::make_unique<TGraphMarkerLevelLegend>(nullptr);
    case 2:
        return std::make_unique<TGraphMarkerCross>(nullptr);
    default:
        return std::make_unique<TGraphMarkerProjection>(nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize < 1)
        return 0;
    QBuffer source;
    source.setData(reinterpret_cast<const char *>(aData + 1), qsizetype(aSize - 1));
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    std::unique_ptr<TGraphMarkerLine> M = Create(aData[0]);
    const T2Vector before = M->Absc();
    try {
        M->StreamReader(*S);
    } catch (const EMVException &) {
        if (!(M->Absc() == before))
            std::abort(); // a refused block changed the marker
        return 0;
    }
    gSink = size_t(M->GetAsText().size());
    M->ResizeMarker();
    auto W = TKStreamer::Create_Memory();
    M->StreamWriter(*W);
    W->Reset();
    std::unique_ptr<TGraphMarkerLine> Back = Create(aData[0]);
    Back->StreamReader(*W);
    if (!(Back->Absc() == M->Absc()))
        std::abort();
    return 0;
}
