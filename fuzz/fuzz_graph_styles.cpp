// Arbitrary bytes read as the stream of a style of any kind, in whatever
// block versions the headers claim. Input: one byte (its low two bits the
// style type: layout, picture, annotation, editor), then the stream. The only failures allowed are the
// library's exceptions; a style that was read writes a stream that reads back
// into the same stream.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Style_Object.h"

#include <QBuffer>

#include <cstdint>
#include <memory>

// Keeps the accessors from being optimised away.
volatile int64_t gSink = 0;

namespace {

std::unique_ptr<TGraphStyle_Base> NewStyle(TGraphStyleTypes aType)
{
    return Create_GraphStyle(aType, QString(), nullptr);
}

QByteArray Written(const TGraphStyle_Base &aStyle)
{
    auto S = TKStreamer::Create_Memory();
    aStyle.StreamWriter(*S);
    return QByteArray(S->Memory(), qsizetype(S->Size()));
}

void Touch(const TGraphStyle_Layout &L)
{
    try {
        int64_t Sum = L.Get_Spacer() + L.Get_LevelLegendWidth() + L.Get_Space().Bottom;
        for (int T = 0; T < int(EnumCount<TGraphLegendTypes>); ++T)
            Sum += L.Get_FontSize(TGraphLegendTypes(T));
        gSink = Sum;
    } catch (const EMVException &) {
        // Lengths beyond the pixel range are the range error.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize < 1)
        return 0;
    const auto Type = TGraphStyleTypes(aData[0] & 3);
    QBuffer Source;
    Source.setData(reinterpret_cast<const char *>(aData + 1), qsizetype(aSize - 1));
    Source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&Source, false);
    auto Style = NewStyle(Type);
    try {
        Style->StreamReader(*S);
    } catch (const EMVException &) {
        return 0;
    }
    if (const auto *L = dynamic_cast<const TGraphStyle_Layout *>(Style.get()))
        Touch(*L);

    const QByteArray First = Written(*Style);
    QBuffer Again;
    Again.setData(First);
    Again.open(QIODevice::ReadOnly);
    auto R = TKStreamer::Create_Memory(&Again, false);
    auto Copy = NewStyle(Type);
    Copy->StreamReader(*R);
    if (Written(*Copy) != First)
        __builtin_trap();
    return 0;
}
