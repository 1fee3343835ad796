// Arbitrary bytes read as the block of an annotation's parameters, in
// whatever block version the header claims. The only failures allowed are
// the library's exceptions; parameters that were read write a block that
// reads back to the same bytes, and a failed read leaves them as they were.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Annotation_Utils.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QByteArray BlockOf(const TAnnotParamClass &P)
{
    auto S = TKStreamer::Create_Memory();
    P.StreamWriter(*S);
    return QByteArray(S->Memory(), qsizetype(S->Size()));
}

bool ReadBlock(const QByteArray &aBytes, TAnnotParamClass &P)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&Source, false);
    try {
        P.StreamReader(*S);
    } catch (const EMVException &) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    TAnnotParamClass P(QStringLiteral("fuzz"));
    const QByteArray Before = BlockOf(P);
    if (!ReadBlock(Bytes, P)) {
        if (BlockOf(P) != Before)
            std::abort();
        return 0;
    }
    const QByteArray Written = BlockOf(P);
    TAnnotParamClass Q;
    if (!ReadBlock(Written, Q) || BlockOf(Q) != Written)
        std::abort();
    TAnnotParamClass Copy;
    Copy.Assign(P);
    if (BlockOf(Copy) != Written)
        std::abort();
    return 0;
}
