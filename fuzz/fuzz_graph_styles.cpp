// Arbitrary bytes read as the stream of a layout or a picture style, in
// whatever block versions the headers claim. Input: one byte (bit 0: a picture
// style, else a layout), then the stream. The only failures allowed are the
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

std::unique_ptr<TGraphStyle_Base> NewStyle(bool aPicture)
{
    if (aPicture)
        return std::make_unique<TGraphStyle_Picture>(QString());
    return std::make_unique<TGraphStyle_Layout>(QString());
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
    const bool Picture = (aData[0] & 1) != 0;
    QBuffer Source;
    Source.setData(reinterpret_cast<const char *>(aData + 1), qsizetype(aSize - 1));
    Source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&Source, false);
    auto Style = NewStyle(Picture);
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
    auto Copy = NewStyle(Picture);
    Copy->StreamReader(*R);
    if (Written(*Copy) != First)
        __builtin_trap();
    return 0;
}
