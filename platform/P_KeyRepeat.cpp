#include "platform/P_KeyRepeat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleHints>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

TKeyClock &Clock()
{
    static TKeyClock clock;
    return clock;
}

int64_t Now()
{
    if (Clock())
        return Clock()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A key's last release: when the application saw it, and the window
// system's time of it (0 where the platform gives none).
struct TRelease
{
    int64_t Seen = 0;
    quint64 Stamp = 0;
};

// When each key was last seen going up, of the releases that pass through
// the application (a release that a control takes passes too).
class TReleaseWatch : public QObject
{
public:
    explicit TReleaseWatch(QCoreApplication *aApp) : QObject(aApp) { aApp->installEventFilter(this); }

    QHash<int, TRelease> UpSince;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // A release marked as a repeat has its press just behind it.
        if (aEvent->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<const QKeyEvent *>(aEvent);
            if (!key->isAutoRepeat())
                UpSince.insert(key->key(), {Now(), key->timestamp()});
        }
        return QObject::eventFilter(aWatched, aEvent);
    }
};

// Owned by the application, so that it goes with it and a later one gets its own.
QPointer<TReleaseWatch> &Watch()
{
    static QPointer<TReleaseWatch> watch;
    return watch;
}

TReleaseWatch *Started_Watch()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app != nullptr && Watch().isNull())
        Watch() = new TReleaseWatch(app);
    return Watch();
}

} // namespace

TKeyClock Set_KeyClock(TKeyClock aClock)
{
    if (!Watch().isNull())
        Watch()->UpSince.clear();
    return std::exchange(Clock(), std::move(aClock));
}

int64_t Key_RepeatInterval()
{
    // Qt on X11 is not told the keyboard's rate and takes 30 a second, where
    // the server's own default is 25. A repeat's release and press come
    // together, while a finger lifted stays up longer: no less than 50 ms,
    // whatever rate Qt gives.
    constexpr int64_t cShortest = 50;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return cShortest;
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return rate > 0 ? std::max<int64_t>(1000 / rate, cShortest) : cShortest;
}

bool KeyPress_IsRepeat(const QKeyEvent &aPress)
{
    if (aPress.isAutoRepeat())
        return true;
    const TReleaseWatch *watch = Started_Watch();
    if (watch == nullptr)
        return false;
    const auto up = watch->UpSince.constFind(aPress.key());
    if (up == watch->UpSince.cend())
        return false;
    // The window system's times say how long the key was up, however late a
    // busy program gets to the events; a repeat's release and press share
    // one. Times that run backwards (a server clock come round) say nothing.
    const quint64 pressed = aPress.timestamp();
    if (up->Stamp != 0 && pressed >= up->Stamp)
        return pressed - up->Stamp <= static_cast<quint64>(Key_RepeatInterval());
    return Now() - up->Seen <= Key_RepeatInterval();
}
