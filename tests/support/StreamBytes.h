#pragma once
// Byte images of streamer blocks built by hand, field by field, for golden
// bytes and for blocks of older versions that the current writers no longer
// produce.

#include "MVLib/K_Streamer.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

class TStreamBytes
{
public:
    QByteArray B;

    void I32(int32_t v) { Put(&v, 4); }
    void I64(int64_t v) { Put(&v, 8); }
    void F64(double v) { Put(&v, 8); }
    void Bool(bool v) { B.append(char(v ? 1 : 0)); }
    void Zeros(int n) { B.append(QByteArray(n, '\0')); }
    void V3(double x, double y, double z)
    {
        F64(x);
        F64(y);
        F64(z);
    }
    void Str(const QString &s)
    {
        const QByteArray u = s.toUtf8();
        I32(int32_t(u.size()));
        B.append(u);
    }
    // A block of the current layout: version + 100, the end position, the
    // payload, the version again.
    void Block(int32_t aVersion, const std::function<void()> &aPayload)
    {
        I32(aVersion + 100);
        const qsizetype endAt = B.size();
        I64(0);
        aPayload();
        const int64_t end = B.size();
        std::memcpy(B.data() + endAt, &end, 8);
        I32(aVersion + 100);
    }

private:
    void Put(const void *p, int n) { B.append(static_cast<const char *>(p), n); }
};

inline QByteArray StreamBytes_Of(const TKStreamer &S)
{
    return QByteArray(S.Memory(), qsizetype(S.Size()));
}

// A memory streamer holding the bytes, rewound for reading.
inline std::unique_ptr<TKStreamer> StreamBytes_Reader(const QByteArray &aBytes)
{
    QBuffer source;
    source.setData(aBytes);
    source.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&source, false);
}
