#include "platform/P_Keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <QPointer>

namespace {

TKeySource *g_KeySource = nullptr;

// Before the application exists no key event can arrive.
class TNoKeySource : public TKeySource
{
public:
    bool IsKeyDown(int) const override { return false; }
    bool TakeKeyPressed(int) override { return false; }
};

bool ModifierOf(int Key, Qt::KeyboardModifier &Modifier)
{
    switch (Key) {
    case Qt::Key_Control:
        Modifier = Qt::ControlModifier;
        return true;
    case Qt::Key_Shift:
        Modifier = Qt::ShiftModifier;
        return true;
    case Qt::Key_Alt:
        Modifier = Qt::AltModifier;
        return true;
    case Qt::Key_Meta:
        Modifier = Qt::MetaModifier;
        return true;
    default:
        return false;
    }
}

TKeySource &AppSource()
{
    // Owned by the application, so it goes with it and a later one gets its own.
    static QPointer<TAppKeySource> source;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) {
        static TNoKeySource none;
        return none;
    }
    if (source.isNull())
        source = new TAppKeySource(app);
    return *source;
}

} // namespace

TAppKeySource::TAppKeySource(QCoreApplication *App) : QObject(App)
{
    App->installEventFilter(this);
}

TAppKeySource::~TAppKeySource() = default;

bool TAppKeySource::IsKeyDown(int Key) const
{
    Qt::KeyboardModifier modifier;
    if (ModifierOf(Key, modifier)) {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
            return false;
        return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
    }
    return FDown.contains(Key);
}

bool TAppKeySource::TakeKeyPressed(int Key)
{
    return FPressed.remove(Key);
}

bool TAppKeySource::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: { // a shortcut may swallow the key press
        const int key = static_cast<QKeyEvent *>(Event)->key();
        FDown.insert(key);
        FPressed.insert(key);
        break;
    }
    case QEvent::KeyRelease: {
        const auto *keyEvent = static_cast<QKeyEvent *>(Event);
        if (!keyEvent->isAutoRepeat())
            FDown.remove(keyEvent->key());
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Keys released while another program has the keyboard are never
        // reported to us; forget them rather than keep them down for ever.
        FDown.clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

TKeySource &Keys_Source()
{
    return g_KeySource != nullptr ? *g_KeySource : AppSource();
}

void Keys_SetSource(TKeySource *Source)
{
    g_KeySource = Source;
}

void Keys_StartTracking()
{
    AppSource();
}
