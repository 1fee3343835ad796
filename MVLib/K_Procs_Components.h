#pragma once
// Components and their binary component stream: a container whose owned
// components are its items, a writer that streams a component with its
// published properties and its children, and a reader that recreates them by
// class name from the component class registry.
//
// Stream layout (little-endian):
//   stream     = "TPF0" component
//   component  = short(class name) short(name) property* 0x00 component* 0x00
//   property   = short(property name) value
//   short      = uint8 byte count, UTF-8 bytes
//   value      = tag byte and payload: 2 int8, 3 int16, 4 int32, 19 int64,
//                8 false, 9 true, 21 double, 7 identifier (short, an
//                enumeration key), 20 string (uint32 byte count, UTF-8 bytes)
// Published properties are the stored, writable Qt properties apart from the
// object name, which the record carries itself.

#include "MVLib/K_Utils.h"

#include <QIODevice>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// A component stream that cannot be read or written; reading damaged data
// raises it and never leaves a partly built component behind.
class EComponentStreamError : public EMVException
{
public:
    explicit EComponentStreamError(const QString &message);
};

using TGetChildProc = std::function<void(QObject *Child)>;

// Implemented by components whose owned components are streamed as their
// children; other components stream only themselves.
class TComponentChildren
{
public:
    virtual ~TComponentChildren() = default;
    virtual void GetChildren(const TGetChildProc &Proc, QObject *Root) const = 0;
};

// A container whose owned components (its Qt children) are its items. They
// are plain objects, not widgets: releasing them re-parents at QObject level.
class TMVComponentList : public QObject, public TComponentChildren
{
    Q_OBJECT

public:
    explicit TMVComponentList(QObject *AOwner = nullptr);

    int32_t ComponentCount() const;
    QObject *Components(int32_t index) const;

    // Releases every owned component, last first, and frees the container;
    // the components survive without an owner and pass to the caller, in the
    // container's order.
    [[nodiscard]] static std::vector<std::unique_ptr<QObject>>
    FreeOnlyList(std::unique_ptr<TMVComponentList> aList);

    // Removes the first component, clears its name and hands it to the
    // caller; null when the container is empty.
    std::unique_ptr<QObject> ExtractComponent();

    // Every name is accepted: owned components may share a name.
    void ValidateRename(QObject *AComponent, const QString &CurName, const QString &NewName) const;

    void GetChildren(const TGetChildProc &Proc, QObject *Root) const override;
};

// ---------------------------------------------------------------------------
// Component class registry

// Creates a component of one class owned by AOwner (which may be null).
using TComponentFactory = std::function<QObject *(QObject *AOwner)>;

// Registers a class for the reader under its class name. Registering the same
// class again is harmless; another class under a registered name raises
// EMVException. TMVComponentList is registered from the start.
void RegisterComponentClass(const QMetaObject &aClass, TComponentFactory aFactory);

template <typename T>
void RegisterComponentClass()
{
    RegisterComponentClass(T::staticMetaObject,
                           [](QObject *AOwner) -> QObject * { return new T(AOwner); });
}

// The registered class of that name, or null.
const QMetaObject *FindComponentClass(const QString &aClassName);

// ---------------------------------------------------------------------------
// Component stream

// Writes Root with its published properties and, through GetChildren, its
// children at the stream's position. Raises EComponentStreamError when a name
// does not fit the stream or the device refuses the bytes.
void WriteComponentStream(QIODevice &Stream, const QObject &Root);
QByteArray ComponentStream_FromComponent(const QObject &Root);

// Reads one component stream from the stream's position and returns the new
// root, which must be of RootClass or derived from it; the children are owned
// by the components whose records hold them. Afterwards the stream stands
// behind the stream's end marker. Damaged data raises EComponentStreamError.
std::unique_ptr<QObject>
ReadComponentStream(QIODevice &Stream, const QMetaObject &RootClass = QObject::staticMetaObject);

template <typename T>
std::unique_ptr<T> ReadComponentStreamAs(QIODevice &Stream)
{
    return std::unique_ptr<T>(
        static_cast<T *>(ReadComponentStream(Stream, T::staticMetaObject).release()));
}
