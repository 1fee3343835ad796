#pragma once
// Contour-graph blocks of every version, built field by field from a graph,
// for the tests of the reader and the fuzz target's seeds.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "StreamBytes.h"

#include <QByteArray>

#include <algorithm>
#include <functional>

namespace contourbytes {

// What an older block stores beside the graph's own settings.
struct TOldFields
{
    int32_t View = 0;
    int32_t Unit = 0;
    int32_t Outlines = -1;     // version 3 and higher
    int32_t OutlinesOnly = -1; // version 6 and higher
    int32_t Decimals = 3;      // version 4 and higher
    bool WithUser = false;     // version 8 and higher
    QString UserID = QStringLiteral("Host block");
    QByteArray UserData = QByteArray("\x01\x02\x03\x04\x05", 5);
    int32_t UserSize = -2; // -2: the data's size
    int32_t ColorMapCount = 1;
};

// Bytes that a writer puts at aOffset of a stream (blocks store their end).
inline QByteArray WrittenAt(int64_t aOffset, const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteDummyBytes(int32_t(aOffset));
    aWrite(*S);
    return streambytes::BytesOf(*S).mid(aOffset);
}

// The contour block of aVersion, as if it started at aStart, holding G's
// ranges, steps, y axis, family and colour map.
inline QByteArray OldBlock(const TKGraph_Contour &G, int32_t aVersion, const TOldFields &F,
                           int64_t aStart)
{
    streambytes::TBytes T;
    T.Zeros(int(aStart));
    const auto nested = [&T](const std::function<void(TKStreamer &)> &w) {
        T.Append(WrittenAt(T.B.size(), w));
    };
    T.Block(aVersion, [&] {
        T.I32(F.View).I32(F.Unit);
        if (aVersion <= 8)
            T.U8(0);
        T.I32(0);
        nested([&](TKStreamer &S) { StreamWriter_AxisRangeArr(G.Ranges_zAxis(), S); });
        nested([&](TKStreamer &S) { StreamWriter_AxisPrevRangeMat(G.PrevRanges_zAxis(), S); });
        nested([&](TKStreamer &S) { StreamWriter_AxisStepArr(G.Steps_zAxis(), S); });
        nested([&](TKStreamer &S) { G.yAxis().StreamWriter(S); });
        nested([&](TKStreamer &S) { G.CurveDataList().StreamWriter(S); });
        if (aVersion >= 2)
            for (int k = 0; k < 2; ++k)
                T.Block(2, [&] {
                    T.I32(F.ColorMapCount);
                    // A count beyond 16 is a damaged one: the maps it names are missing.
                    for (int32_t m = 0; m < std::clamp(F.ColorMapCount, 1, 16); ++m)
                        nested([&](TKStreamer &S) { G.Get_ContourColor().StreamWriter(S); });
                });
        if (aVersion >= 3)
            T.I32(F.Outlines);
        if (aVersion >= 6)
            T.I32(F.OutlinesOnly);
        if (aVersion >= 4)
            T.I32(F.Decimals).U8(0);
        if (aVersion == 5 || aVersion == 6)
            T.Zeros(48);
        if (aVersion >= 8) {
            const QByteArray data = F.WithUser ? F.UserData : QByteArray();
            T.I32(F.UserSize == -2 ? int32_t(data.size()) : F.UserSize);
            T.Str(F.WithUser ? F.UserID : QString());
            T.Append(data);
        }
        if (aVersion >= 11)
            T.Bool(G.Get_RangeShifting(gar_zAxis));
        if (aVersion >= 12) {
            nested([&](TKStreamer &S) { StreamWriter_AxisTypeArr(G.AxisTypes_zAxis(), S); });
            nested([&](TKStreamer &S) { StreamWriter_AxisRangeArr(G.LogGaps_zAxis(), S); });
            nested(
                [&](TKStreamer &S) { StreamWriter_AxisPrevRangeMat(G.PrevLogGaps_zAxis(), S); });
            T.F64(G.Get_zLigShift());
        }
        if (aVersion >= 13)
            T.U8(0);
        if (aVersion >= 14)
            nested([&](TKStreamer &S) {
                StreamWriter_ContourRenderLevelArr(G.ContourRenderLevels(), S);
            });
    });
    return T.B.mid(aStart);
}

// The marker layer's part of G's stream (the base graph's block first).
inline QByteArray LayerPart(const TKGraph_Contour &G)
{
    return streambytes::Written([&](TKStreamer &S) { G.TKGraph_Marker::StreamWriter(S); });
}

// A whole graph stream whose contour block is of aVersion.
inline QByteArray OldGraph(const TKGraph_Contour &G, int32_t aVersion, const TOldFields &F)
{
    const QByteArray layer = LayerPart(G);
    return layer + OldBlock(G, aVersion, F, layer.size());
}

} // namespace contourbytes
