#pragma once

#include <QObject>
#include <QSet>

class QCoreApplication;

// The state of keys at the moment of a call. Qt reports the modifier keys
// itself; every other key is known only from the key events the application
// receives, so the application's source watches those events. Keys are
// Qt::Key values. Tests put a source of their own in place of the real one.

class TKeySource
{
public:
    virtual ~TKeySource() = default;
    // True while the key is held down.
    virtual bool IsKeyDown(int Key) const = 0;
    // True when the key went down since the last call for the same key.
    virtual bool TakeKeyPressed(int Key) = 0;
};

// The application's keys: modifiers from Qt, other keys from the key events
// that pass through the application, seen by an application event filter.
class TAppKeySource : public QObject, public TKeySource
{
    Q_OBJECT
public:
    explicit TAppKeySource(QCoreApplication *App);
    ~TAppKeySource() override;

    bool IsKeyDown(int Key) const override;
    bool TakeKeyPressed(int Key) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QSet<int> FDown;
    QSet<int> FPressed;
};

// The source in use; the application's unless a test set its own. The
// application's source starts watching key events on first use.
TKeySource &Keys_Source();
// Installs Source (not owned) in place of the application's keys; nullptr
// restores them.
void Keys_SetSource(TKeySource *Source);
// Starts watching key events now, so that keys pressed before the first
// question are known; the program calls it once its application exists.
void Keys_StartTracking();
