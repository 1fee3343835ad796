#pragma once
// Hand-built stream bytes for golden tests of stream blocks, and a memory
// streamer to write into or read from.

#include "MVLib/K_Streamer.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace streambytes {

// Little-endian field bytes, appended in order.
class TBytes
{
public:
    TBytes &I32(int32_t v) { return Raw(&v, 4); }
    TBytes &I64(int64_t v) { return Raw(&v, 8); }
    TBytes &U8(uint8_t v) { return Raw(&v, 1); }
    TBytes &Bool(bool v) { return U8(v ? 1 : 0); }
    TBytes &F64(double v) { return Raw(&v, 8); }
    TBytes &Str(const QString &s)
    {
        const QByteArray u = s.toUtf8();
        I32(int32_t(u.size()));
        B.append(u);
        return *this;
    }
    TBytes &HSL(uint8_t h, uint8_t s, uint8_t l) { return U8(h).U8(s).U8(l); }
    TBytes &V3(double x, double y, double z) { return F64(x).F64(y).F64(z); }
    TBytes &Zeros(int n)
    {
        B.append(QByteArray(n, '\0'));
        return *this;
    }
    TBytes &Append(const QByteArray &a)
    {
        B.append(a);
        return *this;
    }
    // A block of the given version around the payload, as if it started at
    // aStart in the stream.
    static QByteArray Block(int32_t aVersion, const QByteArray &aPayload, int64_t aStart = 0)
    {
        TBytes T;
        T.I32(aVersion + 100)
            .I64(aStart + 12 + aPayload.size())
            .Append(aPayload)
            .I32(aVersion + 100);
        return T.B;
    }
    // A block of the current layout written in place: version + 100, the
    // end position, what aPayload appends, the version again.
    TBytes &Block(int32_t aVersion, const std::function<void()> &aPayload)
    {
        I32(aVersion + 100);
        const qsizetype endAt = B.size();
        I64(0);
        aPayload();
        const int64_t end = B.size();
        std::memcpy(B.data() + endAt, &end, 8);
        return I32(aVersion + 100);
    }
    QByteArray B;

private:
    TBytes &Raw(const void *p, int n)
    {
        static_assert(std::endian::native == std::endian::little);
        B.append(static_cast<const char *>(p), n);
        return *this;
    }
};

inline QByteArray Written(const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    aWrite(*S);
    return QByteArray(S->Memory(), qsizetype(S->Size()));
}

inline QByteArray BytesOf(const TKStreamer &S)
{
    return QByteArray(S.Memory(), qsizetype(S.Size()));
}

inline std::string Hex(const QByteArray &aBytes)
{
    return aBytes.toHex().toStdString();
}

inline std::unique_ptr<TKStreamer> Reader(const QByteArray &aBytes)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&Source, false);
}

} // namespace streambytes
