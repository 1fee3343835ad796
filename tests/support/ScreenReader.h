#pragma once

// What a screen reader reads of a widget, through Qt's accessibility
// interfaces, and the events it would be told of.

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

inline QString Accessible_Text(QObject *aObject, QAccessible::Text aText)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(aObject);
    return iface ? iface->text(aText) : QStringLiteral("<no interface>");
}

inline QString Accessible_Name(QObject *aObject)
{
    return Accessible_Text(aObject, QAccessible::Name);
}

inline QString Accessible_Description(QObject *aObject)
{
    return Accessible_Text(aObject, QAccessible::Description);
}

inline QAccessible::Role Accessible_Role(QObject *aObject)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(aObject);
    return iface ? iface->role() : QAccessible::NoRole;
}

// The objects that label aObject, as a reader finds them.
inline std::vector<QObject *> Accessible_LabelledBy(QObject *aObject)
{
    std::vector<QObject *> labels;
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(aObject))
        for (const auto &relation : iface->relations(QAccessible::Label))
            labels.push_back(relation.first->object());
    return labels;
}

// The key of the first action of aObject, as Qt's bridge gives it on the
// accessibility bus: the action's own key binding, else the accelerator.
inline QString Accessible_KeyBinding(QObject *aObject)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(aObject);
    if (iface == nullptr)
        return QStringLiteral("<no interface>");
    QStringList keys;
    if (QAccessibleActionInterface *actions = iface->actionInterface();
        actions != nullptr && !actions->actionNames().isEmpty())
        keys = actions->keyBindingsForAction(actions->actionNames().first());
    return keys.isEmpty() ? iface->text(QAccessible::Accelerator) : keys.join(u';');
}

// Whether Qt behaves as with a screen reader running (in the widget tests'
// programs).
void Accessibility_SetActive(bool aActive);

// Records the accessibility events sent while it lives (one at a time), with
// a screen reader taken as running.
class AccessibleEvents
{
public:
    struct Event
    {
        QAccessible::Event Type;
        QPointer<QObject> Object;
        // The object the reader is told of: a new one when Qt renewed the
        // object's interface.
        QAccessible::Id Id;
        // Its description as the event goes out.
        QString Description;
    };

    AccessibleEvents()
    {
        Current() = this;
        QAccessible::installUpdateHandler(&Handler);
        Accessibility_SetActive(true);
    }
    ~AccessibleEvents()
    {
        Accessibility_SetActive(false);
        QAccessible::installUpdateHandler(nullptr);
        Current() = nullptr;
    }
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    // How many events of aType were sent for aObject.
    int Count(QAccessible::Event aType, const QObject *aObject) const
    {
        int n = 0;
        for (const Event &e : Events)
            if (e.Type == aType && e.Object == aObject)
                ++n;
        return n;
    }
    void Clear() { Events.clear(); }
    // The events of aType for aObject, in the order sent.
    std::vector<Event> Of(QAccessible::Event aType, const QObject *aObject) const
    {
        std::vector<Event> found;
        for (const Event &e : Events)
            if (e.Type == aType && e.Object == aObject)
                found.push_back(e);
        return found;
    }

    std::vector<Event> Events;

private:
    static AccessibleEvents *&Current()
    {
        static AccessibleEvents *current = nullptr;
        return current;
    }
    static void Handler(QAccessibleEvent *aEvent)
    {
        if (Current() == nullptr)
            return;
        QAccessibleInterface *iface = aEvent->accessibleInterface();
        const bool valid = iface != nullptr && iface->isValid();
        Current()->Events.push_back({aEvent->type(), aEvent->object(),
                                     valid ? QAccessible::uniqueId(iface) : 0,
                                     valid ? iface->text(QAccessible::Description) : QString()});
    }
};
