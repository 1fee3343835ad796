// Set-up shared by the fuzz targets that read graphs: the application under
// the offscreen platform with the graph units started, the seed switch, the
// allocation watch, and the graph's stream read, written, painted and read
// back.
#pragma once

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/StreamBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace fuzzgraph {

inline QApplication *gApp = nullptr;

// Starts the application and the graph units. With ORYX_WRITE_SEEDS=<folder>
// the seeds are written there and the program exits.
inline void Start(int *argc, char ***argv, const std::function<void(const QString &)> &aWriteSeeds)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gApp = new QApplication(*argc, *argv);
    GraphUnits_Startup();
    if (const QByteArray dir = qgetenv("ORYX_WRITE_SEEDS"); !dir.isEmpty()) {
        aWriteSeeds(QString::fromLocal8Bit(dir));
        std::exit(0);
    }
}

// A target that cannot watch its allocations would prove nothing.
inline void Watch_Allocations(const char *aTarget)
{
    if (!fuzzsupport::Install_AllocWatch(aTarget))
        std::abort();
}

inline QByteArray OwnStream(const TKGraph_Base &aGraph)
{
    return streambytes::Written([&](TKStreamer &S) { aGraph.StreamWriter(S); });
}

// Reads the graph's own stream into a cleared graph; false where the library
// refused it.
inline bool Read_Stream(TKGraph_Base &aGraph, const QByteArray &aBytes)
{
    QBuffer source;
    source.setData(aBytes);
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    aGraph.Clear();
    try {
        aGraph.StreamReader(*S, true);
    } catch (const EMVException &) {
        return false;
    }
    return true;
}

// The stream's own buffers and a rich-text document's fixed share.
constexpr std::size_t cGraphBuffers = 256 * 1024;

// Reads the input as the graph's own stream, with every allocation of the
// read held against the input's size.
inline bool Read_Input(TKGraph_Base &aGraph, const uint8_t *aData, std::size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    fuzzsupport::TAllocWatch watch(aSize, cGraphBuffers);
    return Read_Stream(aGraph, bytes);
}

// What aWrite puts into a stream at aOffset, so that its blocks are aligned
// as in the file the seed stands in for.
inline QByteArray WrittenAt(int64_t aOffset, const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteDummyBytes(int32_t(aOffset));
    aWrite(*S);
    return streambytes::BytesOf(*S).mid(aOffset);
}

// Lays the graph out at that size and paints the items into an image;
// aAlso paints more with the same painter.
inline void Paint(TKGraph_Base &aGraph, int aWidth, int aHeight,
                  std::initializer_list<TGraphDoExtPaintTypes> aItems,
                  const std::function<void(QPainter &)> &aAlso = {})
{
    aGraph.resize(aWidth, aHeight);
    aGraph.SizeAll();
    QImage image(aWidth, aHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    TGraphDoExtPaintSet items;
    for (TGraphDoExtPaintTypes t : aItems)
        items.include(t);
    aGraph.ExternalPaint(p, nullptr, items, {cxp_Bitmap});
    if (aAlso)
        aAlso(p);
}

// The written stream must read back into aSecond, which must write the same
// but for the graph's identifier.
inline void Require_ReadsBack(const char *aTarget, const QByteArray &aWritten,
                              TKGraph_Base &aSecond)
{
    if (!Read_Stream(aSecond, aWritten)) {
        std::fprintf(stderr, "%s: a written graph does not read back\n", aTarget);
        std::abort();
    }
    // The registry gives the second graph an identifier of its own.
    const qsizetype afterID = 20;
    if (OwnStream(aSecond).mid(afterID) != aWritten.mid(afterID)) {
        std::fprintf(stderr, "%s: a graph read back writes other bytes\n", aTarget);
        std::abort();
    }
}

// One input through a graph: read, loaded and painted by aPaint, then
// written and read back into aSecond. Nothing more for an input that does
// not read.
inline void Run_GraphInput(const char *aTarget, TKGraph_Base &aGraph, TKGraph_Base &aSecond,
                           const uint8_t *aData, std::size_t aSize,
                           const std::function<void()> &aPaint)
{
    if (!Read_Input(aGraph, aData, aSize))
        return;
    try {
        aGraph.AfterLoad();
        aPaint();
    } catch (const EMVException &) {
        // Lengths of a damaged style beyond the pixel range are the library's errors.
    }
    Require_ReadsBack(aTarget, OwnStream(aGraph), aSecond);
}

} // namespace fuzzgraph
