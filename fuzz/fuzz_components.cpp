// The component-stream reader takes clipboard data that other programs may
// have put there: whatever the bytes, it must either build components or
// raise its stream error, and never leave anything behind.

#include "MVLib/K_Procs_Components.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

// One property of every kind the stream carries.
class TFuzzComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(qlonglong Big MEMBER Big)
    Q_PROPERTY(short Small MEMBER Small)
    Q_PROPERTY(uint Level MEMBER Level)
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(double Gain MEMBER Gain)
    Q_PROPERTY(float Ratio MEMBER Ratio)
    Q_PROPERTY(QString Label MEMBER Label)
    Q_PROPERTY(TMode Mode MEMBER Mode)

public:
    enum TMode : int32_t
    {
        md_Off,
        md_Cardioid,
        md_Omni
    };
    Q_ENUM(TMode)

    explicit TFuzzComponent(QObject *AOwner = nullptr) : QObject(AOwner) {}

    int Count = 0;
    qlonglong Big = 0;
    short Small = 0;
    uint Level = 0;
    bool Active = false;
    double Gain = 0;
    float Ratio = 0;
    QString Label;
    TMode Mode = md_Off;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        RegisterComponentClass<TFuzzComponent>();
        return true;
    }();
    (void)registered;

    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        const std::unique_ptr<QObject> root = ReadComponentStream(buffer);
        // What was read must stream again.
        (void)ComponentStream_FromComponent(*root);
    } catch (const EComponentStreamError &) {
    }
    return 0;
}

#include "fuzz_components.moc"
