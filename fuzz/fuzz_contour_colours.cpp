// Arbitrary input read as the colour-map block of a contour graph's
// rendering: a count and that many colour maps, the first kept. The reader may
// only fail with the library's own exceptions, and a block it read must write
// a block that reads back to the same bytes.

#include "MVLib/K_Streamer.h"
#include "MVLib/graphviews/XG_Contour_Bitmap.h"
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include <cstdint>

namespace {

void Read(const QByteArray &aBytes, TContourBitmap &B)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    B.StreamReader(*TKStreamer::Create_Memory(&Source, false));
}

QByteArray Written(const TContourBitmap &B)
{
    auto S = TKStreamer::Create_Memory();
    B.StreamWriter(*S);
    return QByteArray(S->Memory(), qsizetype(S->Size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    TContourBitmap B(nullptr);
    try {
        Read(Bytes, B);
    } catch (const EMVException &) {
        return 0;
    }
    const QByteArray Once = Written(B);
    TContourBitmap Again(nullptr);
    Read(Once, Again);
    Require(Written(Again) == Once);
    Require(Again.ContourColor().NumColors() == B.ContourColor().NumColors());
    return 0;
}
