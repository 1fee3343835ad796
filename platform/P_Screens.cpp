/*
 * Answers which monitor's work area is nearest to a point, from a list of screens that the source
 * in use supplies on each call. An installed source replaces the application's until it is reset,
 * and must stay alive that long.
 */
#include "platform/P_Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>
#include <limits>

namespace {

const TScreenSource *g_ScreenSource = nullptr;

// Squared distance from P to the nearest pixel of R, in 64 bits so that far
// points cannot overflow.
int64_t DistanceSquared(const QRect &R, const QPoint &P)
{
    // QRect's right and bottom are the last pixels inside: for 0 to 99, 99 gives 0 and 100 gives
    // 1.
    auto axis = [](int64_t v, int64_t lo, int64_t hi) -> int64_t {
        if (v < lo)
            return lo - v;
        if (v > hi)
            return v - hi;
        return 0;
    };
    const int64_t dx = axis(P.x(), R.left(), R.right());
    const int64_t dy = axis(P.y(), R.top(), R.bottom());
    return dx * dx + dy * dy;
}

} // namespace

QList<TScreenArea> TAppScreenSource::Screens() const
{
    QList<TScreenArea> result;
    // Screens exist only with a GUI application; under a plain QCoreApplication, or none, the list
    // is empty.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append({screen->geometry(), screen->availableGeometry()});
    return result;
}

const TScreenSource &Screens_Source()
{
    static const TAppScreenSource appScreens;
    return g_ScreenSource != nullptr ? *g_ScreenSource : appScreens;
}

void Screens_SetSource(const TScreenSource *Source)
{
    g_ScreenSource = Source;
}

QRect Screens_WorkAreaNearest(const QPoint &P)
{
    const QList<TScreenArea> screens = Screens_Source().Screens();
    const TScreenArea *best = nullptr;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const TScreenArea &screen : screens) {
        // Measured to Bounds, so a point on a task bar still belongs to its own monitor.
        const int64_t d = DistanceSquared(screen.Bounds, P);
        // Strictly less, so the earlier screen wins a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = &screen;
        }
    }
    return best != nullptr ? best->WorkArea : QRect();
}
