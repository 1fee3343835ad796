#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The monitors of the desktop as pop-up placement sees them. Qt gives the
// available geometry per screen; the program asks for "the work area of the
// monitor nearest to a point", so this layer answers that question and lets
// tests put a desktop of their own in place of the real one.

struct TScreenArea
{
    QRect Bounds;   // the whole monitor, in screen coordinates
    QRect WorkArea; // the monitor less task bars and docks
};

class TScreenSource
{
public:
    virtual ~TScreenSource() = default;
    virtual QList<TScreenArea> Screens() const = 0;
};

// The screens of the running application (QGuiApplication::screens()).
class TAppScreenSource : public TScreenSource
{
public:
    QList<TScreenArea> Screens() const override;
};

// The source in use; the application's screens unless a test set its own.
const TScreenSource &Screens_Source();
// Installs Source (not owned) in place of the application's screens;
// nullptr restores them.
void Screens_SetSource(const TScreenSource *Source);

// The work area of the monitor that contains P, else of the one whose bounds
// lie nearest to it. Without any screen the result is an empty rectangle.
QRect Screens_WorkAreaNearest(const QPoint &P);
