/*
 * Turns a tree of QObjects into a compact byte stream and builds the tree again from it, driven by
 * Qt's meta-object properties. Writing takes a component's properties and then its children,
 * recursively. Reading follows the same order, looks each class name up in the registry and
 * creates the object through its factory, so a class must be registered before a stream that holds
 * it is read. Writer and reader share the value tags, the nesting limit and the property filter,
 * and have to be changed together.
 */
#include "MVLib/K_Procs_Components.h"

#include <QByteArrayView>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>
#include <QtEndian>

#include <bit>
#include <cfloat>
#include <cmath>
#include <map>
#include <utility>

EComponentStreamError::EComponentStreamError(const QString &message) : EMVException(message) {}

// ---------------------------------------------------------------------------
// TMVComponentList

TMVComponentList::TMVComponentList(QObject *AOwner) : QObject(AOwner) {}

int32_t TMVComponentList::ComponentCount() const
{
    return static_cast<int32_t>(children().size());
}

QObject *TMVComponentList::Components(int32_t index) const
{
    if (index < 0 || index >= ComponentCount())
        throw ERangeError();
    return children().at(index);
}

std::vector<std::unique_ptr<QObject>>
TMVComponentList::FreeOnlyList(std::unique_ptr<TMVComponentList> aList)
{
    std::vector<std::unique_ptr<QObject>> released;
    if (!aList)
        return released;
    const QObjectList items = aList->children();
    // The vector gets its full size before the first item is detached, so a failed allocation
    // leaves the items with the list. Item i lands in slot i although the loop runs backwards.
    released.resize(static_cast<size_t>(items.size()));
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        items[i]->setParent(nullptr);
        released[static_cast<size_t>(i)].reset(items[i]);
    }
    // Detaching has to be finished by now, since a QObject deletes the children it still has.
    aList.reset();
    return released;
}

std::unique_ptr<QObject> TMVComponentList::ExtractComponent()
{
    if (children().isEmpty())
        return nullptr;
    std::unique_ptr<QObject> component(children().first());
    component->setParent(nullptr);
    component->setObjectName(QString());
    return component;
}

void TMVComponentList::ValidateRename(QObject *, const QString &, const QString &) const {}

void TMVComponentList::GetChildren(const TGetChildProc &Proc, QObject *) const
{
    // A copy, so that Proc may touch the container.
    const QObjectList items = children();
    for (QObject *item : items)
        Proc(item);
}

// ---------------------------------------------------------------------------
// Component class registry

namespace {

struct TRegisteredClass
{
    const QMetaObject *Meta;
    TComponentFactory Factory;
};

// Built on first use, with the container class already entered so that nested containers can be
// read without a registration call. Being a function-local static, it also serves registrations
// made while other static objects are initialised.
std::map<QByteArray, TRegisteredClass> &classRegistry()
{
    static std::map<QByteArray, TRegisteredClass> registry = [] {
        std::map<QByteArray, TRegisteredClass> r;
        r.emplace(QByteArray(TMVComponentList::staticMetaObject.className()),
                  TRegisteredClass{&TMVComponentList::staticMetaObject,
                                   [](QObject *AOwner) { return new TMVComponentList(AOwner); }});
        return r;
    }();
    return registry;
}

// The pointer stays good while more classes are registered, because map nodes do not move and no
// entry is erased.
const TRegisteredClass *findRegistered(const QByteArray &className)
{
    const auto &registry = classRegistry();
    const auto it = registry.find(className);
    return it == registry.end() ? nullptr : &it->second;
}

} // namespace

void RegisterComponentClass(const QMetaObject &aClass, TComponentFactory aFactory)
{
    const QByteArray name(aClass.className());
    // Registering the same class again changes nothing and keeps the first factory; a different
    // meta-object under a taken name raises and leaves the first entry in place.
    const auto [it, inserted] =
        classRegistry().try_emplace(name, TRegisteredClass{&aClass, std::move(aFactory)});
    if (!inserted && it->second.Meta != &aClass)
        throw EMVException(QStringLiteral("Component class \"%1\" is registered twice.")
                               .arg(QString::fromUtf8(name)));
}

const QMetaObject *FindComponentClass(const QString &aClassName)
{
    const TRegisteredClass *found = findRegistered(aClassName.toUtf8());
    return found ? found->Meta : nullptr;
}

// ---------------------------------------------------------------------------
// Stream vocabulary

namespace {

// These numbers are part of the stored format, so an existing one must keep its meaning. vt_End
// closes both the property list and the child list. It cannot be mistaken for an entry, because an
// entry starts with the length of a property or class name, which ReadIdent requires to be at
// least 1.
enum TValueTags : uint8_t
{
    vt_End = 0,
    vt_Int8 = 2,
    vt_Int16 = 3,
    vt_Int32 = 4,
    vt_Ident = 7,
    vt_False = 8,
    vt_True = 9,
    vt_Int64 = 19,
    vt_Utf8String = 20,
    vt_Double = 21,
};

constexpr QByteArrayView kSignature("TPF0");
constexpr qsizetype kMaxShortLength = 255;
// Real containers nest two or three deep; the limit keeps damaged data from
// exhausting the stack.
constexpr int kMaxNesting = 64;

bool isSignedIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
        return true;
    // Plain char is signed on some platforms and unsigned on others; exactly one of the two type
    // tests accepts it.
    case QMetaType::Char:
        return std::is_signed_v<char>;
    default:
        return false;
    }
}

bool isUnsignedIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return true;
    case QMetaType::Char:
        return !std::is_signed_v<char>;
    default:
        return false;
    }
}

// Checks before narrowing, so that a value is refused instead of wrapped: 300 does not fit an
// unsigned char, and -1 fits no unsigned type. The limits of long are those of the platform that
// reads.
bool integerFitsType(int typeId, int64_t v)
{
    switch (typeId) {
    case QMetaType::Int:
        return std::in_range<int>(v);
    case QMetaType::UInt:
        return std::in_range<unsigned int>(v);
    case QMetaType::LongLong:
        return true;
    case QMetaType::ULongLong:
        return std::in_range<qulonglong>(v);
    case QMetaType::Short:
        return std::in_range<short>(v);
    case QMetaType::UShort:
        return std::in_range<unsigned short>(v);
    case QMetaType::Long:
        return std::in_range<long>(v);
    case QMetaType::ULong:
        return std::in_range<unsigned long>(v);
    case QMetaType::SChar:
        return std::in_range<signed char>(v);
    case QMetaType::UChar:
        return std::in_range<unsigned char>(v);
    // std::in_range does not accept plain char, so the explicit character type of the same
    // signedness is used.
    case QMetaType::Char:
        return std::is_signed_v<char> ? std::in_range<signed char>(v)
                                      : std::in_range<unsigned char>(v);
    default:
        return false;
    }
}

// Flag properties are left out, since a combination of bits need not have a single key name.
bool isPlainEnum(const QMetaProperty &p)
{
    return p.isEnumType() && !p.isFlagType();
}

// The writer uses this to choose and the reader to refuse, so a stream cannot set a property that
// would not be written. objectName is excluded because the name has its own place right after the
// class name.
bool isStreamedProperty(const QMetaProperty &p)
{
    return p.isStored() && p.isWritable() && qstrcmp(p.name(), "objectName") != 0;
}

// ---------------------------------------------------------------------------
// Writer

class TComponentWriter
{
public:
    QByteArray Write(const QObject &Root)
    {
        FBytes.append(kSignature);
        WriteComponent(Root, Root, 1);
        return FBytes;
    }

private:
    [[noreturn]] static void Fail(const QString &detail)
    {
        throw EComponentStreamError(
            QStringLiteral("Cannot write component stream: %1.").arg(detail));
    }

    void WriteComponent(const QObject &component, const QObject &root, int depth)
    {
        // The root is depth 1, so 64 levels pass and the 65th fails; ReadBody allows the same
        // number.
        if (depth > kMaxNesting)
            Fail(QStringLiteral("components nested too deeply"));
        WriteShort(QByteArray(component.metaObject()->className()));
        WriteShort(component.objectName().toUtf8());
        const QMetaObject *meta = component.metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (isStreamedProperty(p))
                WriteProperty(component, p);
        }
        FBytes.append(char(vt_End));
        // Only a component that implements TComponentChildren has its children written; plain
        // QObject children of other components are left out. The second end mark follows either
        // way, because the reader expects two lists.
        if (auto *owner = dynamic_cast<const TComponentChildren *>(&component))
            owner->GetChildren([&](QObject *child) { WriteComponent(*child, root, depth + 1); },
                               const_cast<QObject *>(&root));
        FBytes.append(char(vt_End));
    }

    void WriteProperty(const QObject &component, const QMetaProperty &p)
    {
        const QVariant value = p.read(&component);
        if (!value.isValid())
            return;
        // Each branch writes the name itself, after it has accepted the type, so a property of
        // another type leaves no name without a value in the stream.
        const int typeId = p.metaType().id();
        if (isPlainEnum(p)) {
            WriteEnum(p, value);
        } else if (typeId == QMetaType::Bool) {
            WriteName(p);
            FBytes.append(char(value.toBool() ? vt_True : vt_False));
        } else if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
            WriteName(p);
            FBytes.append(char(vt_Double));
            WriteLE(std::bit_cast<quint64>(value.toDouble()));
        } else if (typeId == QMetaType::QString) {
            WriteName(p);
            const QByteArray utf8 = value.toString().toUtf8();
            FBytes.append(char(vt_Utf8String));
            WriteLE(static_cast<quint32>(utf8.size()));
            FBytes.append(utf8);
        } else if (isSignedIntegerType(typeId)) {
            WriteName(p);
            WriteInteger(value.toLongLong());
        } else if (isUnsignedIntegerType(typeId)) {
            const qulonglong u = value.toULongLong();
            // The widest integer in the stream is signed 64-bit, so an unsigned value of 2^63 or
            // more is refused.
            if (!std::in_range<int64_t>(u))
                Fail(QStringLiteral("value of property \"%1\" out of range").arg(p.name()));
            WriteName(p);
            WriteInteger(static_cast<int64_t>(u));
        }
        // Properties of other types are not streamed.
    }

    void WriteEnum(const QMetaProperty &p, const QVariant &value)
    {
        bool ok = false;
        const qlonglong ordinal = value.toLongLong(&ok);
        if (!ok)
            return;
        WriteName(p);
        // An ordinal with a key is stored by name and so survives a renumbering of the enum; one
        // without a key is stored as a number.
        const char *key =
            std::in_range<int>(ordinal) ? p.enumerator().valueToKey(int(ordinal)) : nullptr;
        if (key) {
            FBytes.append(char(vt_Ident));
            WriteShort(QByteArray(key));
        } else {
            WriteInteger(ordinal);
        }
    }

    void WriteInteger(int64_t v)
    {
        // The smallest form that holds the value is taken, whatever the property's type: 100
        // becomes tag 2 and the byte 64 hex, while 200 exceeds 127 and becomes tag 3 and the bytes
        // C8 00.
        if (std::in_range<int8_t>(v)) {
            FBytes.append(char(vt_Int8));
            WriteLE(static_cast<int8_t>(v));
        } else if (std::in_range<int16_t>(v)) {
            FBytes.append(char(vt_Int16));
            WriteLE(static_cast<int16_t>(v));
        } else if (std::in_range<int32_t>(v)) {
            FBytes.append(char(vt_Int32));
            WriteLE(static_cast<int32_t>(v));
        } else {
            FBytes.append(char(vt_Int64));
            WriteLE(v);
        }
    }

    void WriteName(const QMetaProperty &p) { WriteShort(QByteArray(p.name())); }

    void WriteShort(const QByteArray &utf8)
    {
        if (utf8.size() > kMaxShortLength)
            Fail(QStringLiteral("\"%1\" is longer than 255 bytes").arg(QString::fromUtf8(utf8)));
        FBytes.append(char(utf8.size()));
        FBytes.append(utf8);
    }

    template <typename T>
    void WriteLE(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian(v, raw);
        FBytes.append(raw, sizeof(T));
    }

    QByteArray FBytes;
};

// ---------------------------------------------------------------------------
// Reader: every length is checked against the bytes left before it is used.

class TComponentReader
{
public:
    explicit TComponentReader(QByteArrayView data) : FData(data) {}

    std::unique_ptr<QObject> Read(const QMetaObject &RootClass)
    {
        if (Left() < kSignature.size() || FData.first(kSignature.size()) != kSignature)
            Fail(QStringLiteral("signature missing"));
        FPos = kSignature.size();
        const TRegisteredClass &cls = ReadClass();
        if (!cls.Meta->inherits(&RootClass))
            Fail(QStringLiteral("root is a %1, not a %2")
                     .arg(cls.Meta->className(), RootClass.className()));
        // This pointer owns the tree from here on. Children are parented as they are made, so an
        // exception in ReadBody destroys what was built so far.
        std::unique_ptr<QObject> root(Create(cls, nullptr));
        ReadBody(*root, 1);
        return root;
    }

    qsizetype Consumed() const { return FPos; }

private:
    [[noreturn]] static void Fail(const QString &detail)
    {
        throw EComponentStreamError(QStringLiteral("Invalid component stream: %1.").arg(detail));
    }

    qsizetype Left() const { return FData.size() - FPos; }

    void Need(qint64 n) const
    {
        // Comparing with what is left, instead of adding n to FPos, cannot overflow. A string
        // length from the stream, up to 4294967295, stays positive in 64 bits and, if too large,
        // is refused before memory is allocated for it.
        if (n > Left())
            Fail(QStringLiteral("unexpected end of data"));
    }

    uint8_t PeekByte() const
    {
        Need(1);
        return static_cast<uint8_t>(FData[FPos]);
    }

    uint8_t ReadByte()
    {
        const uint8_t b = PeekByte();
        ++FPos;
        return b;
    }

    template <typename T>
    T ReadLE()
    {
        Need(sizeof(T));
        const T v = qFromLittleEndian<T>(FData.data() + FPos);
        FPos += sizeof(T);
        return v;
    }

    QByteArray ReadBytes(qint64 n)
    {
        Need(n);
        const QByteArray bytes = FData.sliced(FPos, n).toByteArray();
        FPos += n;
        return bytes;
    }

    QByteArray ReadShort() { return ReadBytes(ReadByte()); }

    // An identifier that is handed to the meta-object system as a C string.
    QByteArray ReadIdent()
    {
        // A zero byte inside would cut the C string short and let a different, shorter name match.
        const QByteArray ident = ReadShort();
        if (ident.isEmpty() || ident.contains('\0'))
            Fail(QStringLiteral("bad identifier"));
        return ident;
    }

    const TRegisteredClass &ReadClass()
    {
        const QByteArray className = ReadIdent();
        const TRegisteredClass *cls = findRegistered(className);
        if (!cls)
            Fail(QStringLiteral("class \"%1\" not registered").arg(QString::fromUtf8(className)));
        return *cls;
    }

    static QObject *Create(const TRegisteredClass &cls, QObject *owner)
    {
        QObject *component = cls.Factory(owner);
        if (!component)
            Fail(QStringLiteral("class \"%1\" made no component").arg(cls.Meta->className()));
        // A factory may ignore the owner it is given; parenting here makes the tree own the child
        // in any case.
        if (owner && component->parent() != owner)
            component->setParent(owner);
        return component;
    }

    void ReadBody(QObject &component, int depth)
    {
        // Unlike class and property names, the object name may be empty. Properties then run up to
        // the first end mark and children up to the second; a property that the stream does not
        // mention keeps the value the factory left in it.
        component.setObjectName(QString::fromUtf8(ReadShort()));
        while (PeekByte() != vt_End)
            ReadProperty(component);
        ReadByte();
        while (PeekByte() != vt_End) {
            if (depth >= kMaxNesting)
                Fail(QStringLiteral("components nested too deeply"));
            QObject *child = Create(ReadClass(), &component);
            ReadBody(*child, depth + 1);
        }
        ReadByte();
    }

    void ReadProperty(QObject &component)
    {
        const QByteArray name = ReadIdent();
        const QMetaObject *meta = component.metaObject();
        const int index = meta->indexOfProperty(name.constData());
        if (index < 0 || !isStreamedProperty(meta->property(index)))
            Fail(QStringLiteral("%1 has no property \"%2\"")
                     .arg(meta->className(), QString::fromUtf8(name)));
        const QMetaProperty p = meta->property(index);
        if (!p.write(&component, ReadValue(p)))
            Fail(QStringLiteral("cannot set property \"%1\"").arg(p.name()));
    }

    QVariant ReadValue(const QMetaProperty &p)
    {
        const uint8_t tag = ReadByte();
        switch (tag) {
        case vt_Int8:
            return IntegerValue(p, ReadLE<int8_t>());
        case vt_Int16:
            return IntegerValue(p, ReadLE<int16_t>());
        case vt_Int32:
            return IntegerValue(p, ReadLE<int32_t>());
        case vt_Int64:
            return IntegerValue(p, ReadLE<int64_t>());
        case vt_False:
        case vt_True:
            Expect(p, p.metaType().id() == QMetaType::Bool);
            return QVariant(tag == vt_True);
        case vt_Double:
            return DoubleValue(p, std::bit_cast<double>(ReadLE<quint64>()));
        case vt_Ident:
            return EnumValue(p, ReadIdent());
        case vt_Utf8String: {
            const quint32 size = ReadLE<quint32>();
            Expect(p, p.metaType().id() == QMetaType::QString);
            return QVariant(QString::fromUtf8(ReadBytes(size)));
        }
        default:
            Fail(QStringLiteral("unknown value type %1 of property \"%2\"").arg(tag).arg(p.name()));
        }
    }

    static void Expect(const QMetaProperty &p, bool fits)
    {
        if (!fits)
            Fail(QStringLiteral("wrong value type for property \"%1\"").arg(p.name()));
    }

    static QVariant IntegerValue(const QMetaProperty &p, int64_t v)
    {
        const int typeId = p.metaType().id();
        // A whole number is accepted for a floating-point property, while a stored double is
        // refused for an integer one.
        if (typeId == QMetaType::Double || typeId == QMetaType::Float)
            return DoubleValue(p, double(v));
        const bool isEnum = isPlainEnum(p);
        Expect(p, isEnum || isSignedIntegerType(typeId) || isUnsignedIntegerType(typeId));
        if (isEnum ? !std::in_range<int>(v) : !integerFitsType(typeId, v))
            Fail(QStringLiteral("value of property \"%1\" out of range").arg(p.name()));
        // The number is not checked against the enum's keys, because WriteEnum stores a number
        // just when there is no key.
        if (isEnum)
            return QVariant(static_cast<int>(v));
        QVariant value(static_cast<qlonglong>(v));
        value.convert(p.metaType());
        return value;
    }

    static QVariant DoubleValue(const QMetaProperty &p, double d)
    {
        const int typeId = p.metaType().id();
        Expect(p, typeId == QMetaType::Double || typeId == QMetaType::Float);
        if (typeId == QMetaType::Double)
            return QVariant(d);
        // A finite value beyond the float range, such as 1e39 against a limit of about 3.4e38, is
        // refused, while infinities and NaN pass through.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
            Fail(QStringLiteral("value of property \"%1\" out of range").arg(p.name()));
        return QVariant(static_cast<float>(d));
    }

    static QVariant EnumValue(const QMetaProperty &p, const QByteArray &key)
    {
        Expect(p, isPlainEnum(p));
        // keyToValue returns -1 for an unknown key, which may also be a real value, so the flag
        // has to tell them apart.
        bool ok = false;
        const int v = p.enumerator().keyToValue(key.constData(), &ok);
        if (!ok)
            Fail(QStringLiteral("\"%1\" is no value of property \"%2\"")
                     .arg(QString::fromUtf8(key), p.name()));
        return QVariant(v);
    }

    QByteArrayView FData;
    qsizetype FPos = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Component stream

QByteArray ComponentStream_FromComponent(const QObject &Root)
{
    return TComponentWriter().Write(Root);
}

void WriteComponentStream(QIODevice &Stream, const QObject &Root)
{
    // The whole stream is built in memory first, so a component that cannot be written leaves the
    // device untouched.
    const QByteArray bytes = ComponentStream_FromComponent(Root);
    if (Stream.write(bytes) != bytes.size())
        throw EComponentStreamError(
            QStringLiteral("Cannot write component stream: %1.").arg(Stream.errorString()));
}

std::unique_ptr<QObject> ReadComponentStream(QIODevice &Stream, const QMetaObject &RootClass)
{
    const qint64 start = Stream.pos();
    const QByteArray data = Stream.readAll();
    TComponentReader reader(data);
    std::unique_ptr<QObject> root = reader.Read(RootClass);
    // readAll took everything up to the end, so the device is set back to just behind the
    // component: with start 100 and 120 bytes consumed it ends at 220, ready for data that
    // follows. A sequential device cannot be set back, and after an exception the position is not
    // restored.
    if (!Stream.isSequential())
        Stream.seek(start + reader.Consumed());
    return root;
}
