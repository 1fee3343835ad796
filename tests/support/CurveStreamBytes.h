#pragma once
// A curve's own block as bytes, and bytes read back into a curve.

#include "MVLib/graph/XG_CurveDataBase.h"
#include "support/StreamBytes.h"

namespace streambytes {

inline QByteArray WrittenCurve(const TCurveDataBase &c)
{
    auto S = TKStreamer::Create_Memory();
    c.StreamWriter(*S);
    return BytesOf(*S);
}

inline void ReadCurve(TCurveDataBase &c, const QByteArray &aBytes, bool aWithID)
{
    auto S = Reader(aBytes);
    c.StreamReader(*S, aWithID);
}

} // namespace streambytes
