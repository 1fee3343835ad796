/*
 * Tests the component container, the class registry and the binary stream that saves a container
 * with its children. The fixture registers two test classes, builds a sample container in memory
 * and spells out the same container as expected bytes. Writing is compared with those bytes, and
 * reading starts from them, so an error made alike in writer and reader cannot cancel out. Further
 * tests feed shortened or altered bytes to the reader, which must answer with
 * EComponentStreamError.
 */
#include "MVLib/K_Procs_Components.h"

#include <QBuffer>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Has a property for every kind of value in the stream. The records follow the order of the
// Q_PROPERTY lines, so moving one changes the bytes expected in VenueStream. Scratch (STORED
// false) and Serial (no WRITE) must neither be written nor accepted when read.
class TTestSpeaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(qlonglong Big MEMBER Big)
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(double Gain MEMBER Gain)
    Q_PROPERTY(QString Label MEMBER Label)
    Q_PROPERTY(TMode Mode MEMBER Mode)
    Q_PROPERTY(int Scratch MEMBER Scratch STORED false)
    Q_PROPERTY(int Serial READ Serial)

public:
    // The fixed underlying type makes the cast of 7 in MakeVenue well defined, although no
    // enumerator has that value.
    enum TMode : int32_t
    {
        md_Off,
        md_Cardioid,
        md_Omni
    };
    // Makes the key names known to the meta-object system, which is what lets Mode be streamed as
    // "md_Omni" instead of a number.
    Q_ENUM(TMode)

    explicit TTestSpeaker(QObject *AOwner = nullptr) : QObject(AOwner) {}
    int Serial() const { return 42; }

    int Count = 0;
    qlonglong Big = 0;
    bool Active = false;
    double Gain = 0;
    QString Label;
    TMode Mode = md_Off;
    int Scratch = 0;
};

// Narrow and unsigned types, whose ranges the reader must respect.
class TTestMeter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(short Small MEMBER Small)
    Q_PROPERTY(float Ratio MEMBER Ratio)
    Q_PROPERTY(uint Level MEMBER Level)

public:
    explicit TTestMeter(QObject *AOwner = nullptr) : QObject(AOwner) {}
    short Small = 0;
    float Ratio = 0;
    uint Level = 0;
};

// Builds a string with a one-byte length in front: "Count" becomes 05 followed by its five
// letters. The argument may have at most 255 bytes, as the cast keeps only the low eight bits of
// the size. Zero bytes inside it are kept.
QByteArray Short(const QByteArray &s)
{
    return char(s.size()) + s;
}

// fromHex skips characters that are not hex digits, so spaces may group the bytes: "02 fe" gives
// two bytes.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

struct ComponentStreamTest : testing::Test
{
    static void SetUpTestSuite()
    {
        RegisterComponentClass<TTestSpeaker>();
        RegisterComponentClass<TTestMeter>();
    }

    // The container "Venue" with two speakers that use every value type.
    static std::unique_ptr<TMVComponentList> MakeVenue()
    {
        auto venue = std::make_unique<TMVComponentList>();
        venue->setObjectName("Venue");
        auto *left = new TTestSpeaker(venue.get());
        left->setObjectName("Left");
        left->Count = -2;
        // Too large for 32 bits, which forces the int64 record.
        left->Big = 5000000000;
        left->Active = true;
        left->Gain = 0.5;
        left->Label = QString::fromUtf8("T\u00fcr");
        left->Mode = TTestSpeaker::md_Omni;
        // Differs from the default 0, so a reader or writer that wrongly handled Scratch would
        // show up.
        left->Scratch = 99;
        // Active and Label keep their defaults here and still appear in the stream: default values
        // are not left out.
        auto *right = new TTestSpeaker(venue.get());
        right->setObjectName("Right");
        right->Count = 300;
        right->Big = 70000;
        right->Gain = -1.25;
        right->Mode = static_cast<TTestSpeaker::TMode>(7); // no key: streamed as a number
        return venue;
    }

    static QByteArray VenueStream()
    {
        // A component is its class name, its name, its property records, a 00 that ends them, then
        // its children and another 00. Each property record is a name, a type byte and the value,
        // low byte first. Integers take the smallest type that fits: -2 needs one byte (fe), 300
        // two (2c01), 70000 four (70110100). The label's count is in UTF-8 bytes, so "Tür" has 4,
        // not 3.
        return "TPF0" + Short("TMVComponentList") + Short("Venue") + Hex("00") +
               Short("TTestSpeaker") + Short("Left") +        //
               Short("Count") + Hex("02 fe") +                // int8
               Short("Big") + Hex("13 00f2052a01000000") +    // int64 5000000000
               Short("Active") + Hex("09") +                  // true
               Short("Gain") + Hex("15 000000000000e03f") +   // double 0.5
               Short("Label") + Hex("14 04000000 54c3bc72") + // UTF-8 "Tür"
               Short("Mode") + Hex("07") + Short("md_Omni") + // identifier
               Hex("00 00") +                                 // no more properties, children
               Short("TTestSpeaker") + Short("Right") +       //
               Short("Count") + Hex("03 2c01") +              // int16 300
               Short("Big") + Hex("04 70110100") +            // int32 70000
               Short("Active") + Hex("08") +                  // false
               Short("Gain") + Hex("15 000000000000f4bf") +   // double -1.25
               Short("Label") + Hex("14 00000000") +          // empty string
               Short("Mode") + Hex("02 07") +                 // ordinal without a key
               Hex("00 00") +                                 //
               Hex("00");                                     // end of the venue's children
    }

    // A container holding one component with the given property records.
    static QByteArray OneChild(const QByteArray &className, const QByteArray &properties)
    {
        // The properties must come without their end mark. The three final zeros close the child's
        // properties, the child's own children and the children of the root.
        return "TPF0" + Short("TMVComponentList") + Short("") + Hex("00") + Short(className) +
               Short("c") + properties + Hex("00 00 00");
    }
    static QByteArray MeterStream(const QByteArray &properties)
    {
        return OneChild("TTestMeter", properties);
    }
    static QByteArray SpeakerStream(const QByteArray &properties)
    {
        return OneChild("TTestSpeaker", properties);
    }

    // Data is set before opening because QBuffer ignores setData while it is open. The caller owns
    // the container returned, and through it the children.
    static std::unique_ptr<TMVComponentList> Read(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReadComponentStreamAs<TMVComponentList>(buffer);
    }
};

TEST(ComponentList, ExtractComponentFromEmptyContainerReturnsNull)
{
    TMVComponentList list;
    EXPECT_EQ(list.ExtractComponent(), nullptr);
}

TEST(ComponentList, ExtractComponentHandsOverTheFirstUnnamed)
{
    TMVComponentList list;
    QObject *first = nullptr;
    for (const char *name : {"A", "B", "C"}) {
        auto *c = new QObject(&list);
        c->setObjectName(name);
        first = first ? first : c;
    }
    // Ownership moves to the caller: the component loses its parent and also its name. The others
    // move up one place, so index 2, valid before the call, now raises ERangeError.
    const std::unique_ptr<QObject> taken = list.ExtractComponent();
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(taken->objectName(), QString());
    EXPECT_EQ(taken->parent(), nullptr);
    ASSERT_EQ(list.ComponentCount(), 2);
    EXPECT_EQ(list.Components(0)->objectName(), "B");
    EXPECT_EQ(list.Components(1)->objectName(), "C");
    EXPECT_THROW(list.Components(2), ERangeError);
}

TEST(ComponentList, FreeOnlyListLeavesComponentsAliveWithoutOwner)
{
    auto list = std::make_unique<TMVComponentList>();
    // A QPointer turns null when its object is deleted, so the test can tell a deleted object from
    // a living one without touching freed memory.
    QPointer<TMVComponentList> container = list.get();
    std::vector<QPointer<QObject>> items;
    for (int i = 0; i < 3; ++i)
        items.emplace_back(new QObject(list.get()));

    // Only the container is deleted. The components come back in their old order and without a
    // parent, so the returned vector is what refers to them now. A null list gives an empty
    // vector.
    const auto released = TMVComponentList::FreeOnlyList(std::move(list));

    EXPECT_TRUE(container.isNull());
    ASSERT_EQ(released.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_FALSE(items[i].isNull());
        EXPECT_EQ(released[i].get(), items[i].data());
        EXPECT_EQ(items[i]->parent(), nullptr);
    }
    EXPECT_TRUE(TMVComponentList::FreeOnlyList(nullptr).empty());
}

TEST(ComponentList, GetChildrenVisitsOwnedComponentsInOrder)
{
    TMVComponentList list;
    // A braced list is evaluated from left to right, so the vector has the same order as the
    // list's children.
    std::vector<QObject *> owned{new QObject(&list), new QObject(&list), new QObject(&list)};
    std::vector<QObject *> seen;
    list.GetChildren([&](QObject *child) { seen.push_back(child); }, &list);
    EXPECT_EQ(seen, owned);
}

TEST(ComponentClassRegistry, ContainerIsRegisteredFromTheStart)
{
    // No fixture is used and nothing here registers the container. An unknown name gives null at
    // this level; the stream reader turns that into an exception.
    EXPECT_EQ(FindComponentClass("TMVComponentList"), &TMVComponentList::staticMetaObject);
    EXPECT_EQ(FindComponentClass("TNoSuchComponent"), nullptr);
}

TEST_F(ComponentStreamTest, RegisteringAClassAgainIsHarmless)
{
    EXPECT_NO_THROW(RegisterComponentClass<TTestSpeaker>());
    EXPECT_EQ(FindComponentClass("TTestSpeaker"), &TTestSpeaker::staticMetaObject);
    // Reading after the second registration shows that the class can still be created by its name.
    const auto venue = Read(VenueStream());
    EXPECT_NE(qobject_cast<TTestSpeaker *>(venue->Components(0)), nullptr);
}

TEST_F(ComponentStreamTest, WritesTheStreamByteForByte)
{
    const auto venue = MakeVenue();
    // Compared as spaced hex so that a failure shows readable bytes.
    EXPECT_EQ(ComponentStream_FromComponent(*venue).toHex(' '), VenueStream().toHex(' '));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The stream must be added at the current position, leaving what was written before it.
    buffer.write("xy");
    WriteComponentStream(buffer, *venue);
    EXPECT_EQ(buffer.data(), "xy" + VenueStream());
}

TEST_F(ComponentStreamTest, ReadsTheStreamBackIntoNewComponents)
{
    QBuffer buffer;
    // Bytes on both sides show that reading starts at the current position and stops right after
    // the final 00 of the root, without taking any of "tail".
    buffer.setData("ab" + VenueStream() + "tail");
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(2);
    const auto venue = ReadComponentStreamAs<TMVComponentList>(buffer);
    EXPECT_EQ(buffer.pos(), 2 + VenueStream().size());

    EXPECT_EQ(venue->objectName(), "Venue");
    ASSERT_EQ(venue->ComponentCount(), 2);
    const auto *left = qobject_cast<TTestSpeaker *>(venue->Components(0));
    const auto *right = qobject_cast<TTestSpeaker *>(venue->Components(1));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->objectName(), "Left");
    EXPECT_EQ(left->Count, -2);
    EXPECT_EQ(left->Big, 5000000000);
    EXPECT_TRUE(left->Active);
    EXPECT_EQ(left->Gain, 0.5);
    EXPECT_EQ(left->Label, QString::fromUtf8("T\u00fcr"));
    EXPECT_EQ(left->Mode, TTestSpeaker::md_Omni);
    EXPECT_EQ(left->Scratch, 0); // not stored
    EXPECT_EQ(right->objectName(), "Right");
    EXPECT_EQ(right->Count, 300);
    EXPECT_EQ(right->Big, 70000);
    EXPECT_FALSE(right->Active);
    EXPECT_EQ(right->Gain, -1.25);
    // A number without a key is accepted on reading, as it is on writing.
    EXPECT_EQ(right->Mode, 7);
    EXPECT_EQ(ComponentStream_FromComponent(*venue), VenueStream());
}

TEST_F(ComponentStreamTest, NestedContainersAndSharedNamesRoundTrip)
{
    TMVComponentList outer;
    // These calls pass if they do not throw: a name already used by another component in the
    // container is allowed.
    outer.ValidateRename(&outer, "", "Same");
    auto *inner = new TMVComponentList(&outer);
    inner->setObjectName("Same");
    auto *meter = new TTestMeter(inner);
    meter->setObjectName("Same");
    meter->Small = -300;
    // 0.25 is exact in float and double, so the value can be compared for equality after its trip
    // through the stream. The Level below exceeds the signed 32-bit range and so also tests a
    // wider integer record.
    meter->Ratio = 0.25f;
    meter->Level = 4000000000u;
    auto *second = new TTestMeter(&outer);
    outer.ValidateRename(second, "", "Same");
    second->setObjectName("Same");

    const QByteArray bytes = ComponentStream_FromComponent(outer);
    const auto copy = Read(bytes);
    ASSERT_EQ(copy->ComponentCount(), 2);
    const auto *innerCopy = qobject_cast<TMVComponentList *>(copy->Components(0));
    ASSERT_NE(innerCopy, nullptr);
    ASSERT_EQ(innerCopy->ComponentCount(), 1);
    const auto *meterCopy = qobject_cast<TTestMeter *>(innerCopy->Components(0));
    ASSERT_NE(meterCopy, nullptr);
    EXPECT_EQ(meterCopy->Small, -300);
    EXPECT_EQ(meterCopy->Ratio, 0.25f);
    EXPECT_EQ(meterCopy->Level, 4000000000u);
    for (const QObject *c : {copy->Components(0), copy->Components(1), innerCopy->Components(0)})
        EXPECT_EQ(c->objectName(), "Same");
    // Writing the copy again must give the same bytes, which also covers anything the checks above
    // do not look at.
    EXPECT_EQ(ComponentStream_FromComponent(*copy), bytes);
}

TEST_F(ComponentStreamTest, EveryTruncationIsABrokenStream)
{
    const QByteArray whole = VenueStream();
    // Tries every shorter length from 0 up. The full length is left out because it is valid; even
    // losing only the last 00 must raise.
    for (qsizetype n = 0; n < whole.size(); ++n)
        EXPECT_THROW(Read(whole.first(n)), EComponentStreamError) << "length " << n;
}

TEST_F(ComponentStreamTest, DamagedStreamsRaise)
{
    // 200 containers, each the child of the one before. The zeros added after them are more than
    // enough to close every level, so the depth limit is the only thing that can fail, not a lack
    // of data.
    QByteArray deep = "TPF0";
    for (int i = 0; i < 200; ++i)
        deep += Short("TMVComponentList") + Short("") + Hex("00");
    deep += QByteArray(400, '\0');

    // Each damage with the part of the message that names it.
    const struct
    {
        // Each entry breaks one rule and is otherwise well formed, so the message shows which
        // check caught it. 70000 exceeds a short, ff is -1 for an unsigned Level, and the double
        // for Ratio is far beyond the float range. The int64 for Mode is 4294967296, whose low 32
        // bits are 0: cut to 32 bits it would pass as md_Off. "Small\0x" is given with its size of
        // 7 so that the zero byte stays in the name; compared as a C string it would match Small.
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {QByteArray(), "signature missing"},
        {"TPF1" + VenueStream().mid(4), "signature missing"},
        {"TPF0" + Short("TUnknown") + Short("") + Hex("00 00"),
         "class \"TUnknown\" not registered"},
        {"TPF0" + Short("TTestMeter") + Short("") + Hex("00 00"), "root is a TTestMeter"},
        {"TPF0" + Short("") + Short("") + Hex("00 00"), "bad identifier"},
        {MeterStream(Short("Volume") + Hex("02 01")), "no property \"Volume\""},
        {SpeakerStream(Short("Serial") + Hex("02 01")), "no property \"Serial\""},
        {SpeakerStream(Short("Scratch") + Hex("02 01")), "no property \"Scratch\""},
        {MeterStream(Short(QByteArray("Small\0x", 7)) + Hex("02 01")), "bad identifier"},
        {MeterStream(Short("Small") + Hex("09")), "wrong value type"},
        {MeterStream(Short("Small") + Hex("14 00000000")), "wrong value type"},
        {MeterStream(Short("Small") + Hex("07") + Short("x")), "wrong value type"},
        {MeterStream(Short("Small") + Hex("04 70110100")), "out of range"},
        {MeterStream(Short("Level") + Hex("02 ff")), "out of range"},
        {MeterStream(Short("Ratio") + Hex("15 0000000000c07f7f")), "out of range"},
        {MeterStream(Short("Small") + Hex("63")), "unknown value type 99"},
        {SpeakerStream(Short("Label") + Hex("14 ffffffff 41")), "unexpected end of data"},
        {SpeakerStream(Short("Mode") + Hex("07") + Short("md_Loud")), "\"md_Loud\" is no value"},
        {SpeakerStream(Short("Mode") + Hex("13 0000000001000000")), "out of range"},
        {SpeakerStream(Short("Mode") + Hex("09")), "wrong value type"},
        {deep, "nested too deeply"},
    };
    for (const auto &c : cases) {
        try {
            Read(c.bytes);
            // ADD_FAILURE lets the loop go on, so one run reports every case that fails.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EComponentStreamError &e) {
            EXPECT_TRUE(QByteArray(e.what()).startsWith("Invalid component stream: "));
            EXPECT_TRUE(QByteArray(e.what()).contains(c.message)) << e.what();
        }
    }
}

TEST_F(ComponentStreamTest, BrokenStreamsSayWhatIsWrong)
{
    try {
        Read("TPF0" + Short("TUnknown") + Short("") + Hex("00 00"));
        FAIL() << "no exception";
    } catch (const EComponentStreamError &e) {
        // Compares the whole text, including the prefix and the full stop, where the table above
        // checks only parts.
        EXPECT_STREQ(e.what(), "Invalid component stream: class \"TUnknown\" not registered.");
    }
}

TEST_F(ComponentStreamTest, NamesLongerThanAShortStringAreNotWritten)
{
    TMVComponentList list;
    // The length of a name has one byte, so 255 is the longest. 256 must raise, since its low byte
    // is 0 and would be read as an empty name.
    list.setObjectName(QString(256, 'n'));
    EXPECT_THROW(ComponentStream_FromComponent(list), EComponentStreamError);
    list.setObjectName(QString(255, 'n'));
    EXPECT_EQ(Read(ComponentStream_FromComponent(list))->objectName(), QString(255, 'n'));
}

} // namespace

#include "K_Procs_Components_test.moc"
