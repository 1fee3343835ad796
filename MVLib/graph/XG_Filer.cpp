#include "MVLib/graph/XG_Filer.h"

#include "MVLib/graph/XG_Utils_Procs.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>

namespace {

constexpr int32_t cPointsRecVersion = 2;
constexpr int32_t cPaintStyleRecVersion = 1;

// Arrays go out and come in as whole pieces of bytes; a host of the other
// byte order would turn each double round.
static_assert(std::endian::native == std::endian::little,
              "curve arrays are stored in the host's byte order");

// Large arrays in pieces, so that no single write exceeds what one call takes.
constexpr int64_t cChunkBytes = int64_t(1) << 26;

int64_t ElementBytes(const TCurvePointsRec &P)
{
    return P.IsVector ? 16 : 8;
}

} // namespace

int64_t Stream_BytesLeft(const TKStreamer &S)
{
    const QIODevice *d = S.Stream();
    if (d == nullptr)
        return 0;
    return std::max<int64_t>(0, d->size() - d->pos());
}

void StreamWriter_CurvePointsRec(const TCurvePointsRec &P, TKStreamer &S)
{
    S.WriteBegin(cPointsRecVersion);
    S.WriteInt(P.N);
    S.WriteBoolean(P.IsShared);
    S.WriteBoolean(P.IsVector);
    S.WriteBoolean(P.IsContPhase);
    if (P.N > 0 && !P.IsShared) {
        const int64_t total = int64_t(P.N) * ElementBytes(P);
        if (P.R == nullptr) {
            // An array lost to a failed allocation still stores its N elements.
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.WriteDummyBytes(int32_t(std::min(cChunkBytes, total - done)));
        } else {
            const char *p = reinterpret_cast<const char *>(P.R);
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.WriteBlockMem(p + done, std::min(cChunkBytes, total - done));
        }
    }
    S.WriteEnd();
}

void StreamReader_CurvePointsRec(TKStreamer &S, TCurvePointsRec &P)
{
    S.ReadBegin(cPointsRecVersion);
    int32_t n = 0;
    bool isShared = false;
    bool isVector = false;
    bool isContPhase = false;
    S.ReadInt(n, 0, 0);
    S.ReadBoolean(isShared, 0, 0);
    S.ReadBoolean(isVector, 0, 0);
    S.ReadBoolean(isContPhase, 2, 0);
    if (n < 0)
        throw EBrokenStream();
    P.N = n;
    P.IsShared = isShared;
    P.IsVector = isVector;
    P.IsContPhase = isContPhase;
    P.R = nullptr;
    if (n > 0 && !isShared) {
        const int64_t total = int64_t(n) * ElementBytes(P);
        if (total > Stream_BytesLeft(S))
            throw EBrokenStream();
        // Every element is read over at once, so the array needs no zero fill.
        P.R = static_cast<PCurveRealArr>(std::malloc(std::size_t(total)));
        if (P.R == nullptr)
            throw std::bad_alloc();
        try {
            char *p = reinterpret_cast<char *>(P.R);
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.ReadBlockMem(p + done, std::min(cChunkBytes, total - done), 0, 0);
        } catch (...) {
            Free_CurvePoints(P);
            throw;
        }
    }
    try {
        S.ReadEnd();
    } catch (...) {
        // A block that ends wrong gives back nothing it read.
        Free_CurvePoints(P);
        throw;
    }
}

void StreamWriter_CurvePaintStyleRec(const TCurvePaintStyleRec &P, TKStreamer &S)
{
    S.WriteBegin(cPaintStyleRecVersion);
    S.WriteDummyBytes(4);
    S.WriteInt(P.ColorIndex);
    S.WriteBoolean(P.ForceSolid);
    S.WriteType(P.Symbol);
    S.WriteBoolean(P.Hide);
    S.WriteEnd();
}

void StreamReader_CurvePaintStyleRec(TKStreamer &S, TCurvePaintStyleRec &P)
{
    S.ReadBegin(cPaintStyleRecVersion);
    S.ReadDummyBytes(4, 0, 0);
    S.ReadInt(P.ColorIndex, 0, 0);
    S.ReadBoolean(P.ForceSolid, 0, 0);
    StreamReader_Enum(S, P.Symbol, 0, 0);
    S.ReadBoolean(P.Hide, 0, 0);
    S.ReadEnd();
}
