/*
 * Checks that a component container put on the clipboard comes back unchanged, and how named
 * clipboard formats map to numbers and MIME types. A name is registered first to get its number.
 * CopyToClipboard then stores the component stream under the MIME type of that number, and
 * ClipboardToStream writes the same bytes into a device from which the container can be read. The
 * clipboard outlives a single test, so the fixture empties it before each one.
 */
#include "MVLib/K_Procs_Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

class TTestChannel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Number MEMBER Number)
    Q_PROPERTY(QString Caption MEMBER Caption)

public:
    explicit TTestChannel(QObject *AOwner = nullptr) : QObject(AOwner) {}
    int Number = 0;
    QString Caption;
};

struct ClipboardTest : testing::Test
{
    // The stream names each component's class, and the reader can only create classes registered
    // under that name, so this must run before any channel is read back.
    static void SetUpTestSuite() { RegisterComponentClass<TTestChannel>(); }
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
};

TEST(ClipboardFormats, SameNameGivesSameNumberInThePrivateRange)
{
    const uint32_t curves = RegisterClipboardFormat("MVLib Curves");
    const uint32_t items = RegisterClipboardFormat("MVLib Graph Items");
    EXPECT_GE(curves, 0xC000u);
    EXPECT_LE(curves, 0xFFFFu);
    EXPECT_NE(curves, items);
    EXPECT_EQ(RegisterClipboardFormat("MVLib Curves"), curves);
    // Case does not count when names are compared. The empty name gets 0, which lies outside the
    // private range.
    EXPECT_EQ(RegisterClipboardFormat("mvlib curves"), curves);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

TEST(ClipboardFormats, EachFormatHasItsOwnMimeType)
{
    // Letters become lower case and a space becomes '-'. A '-' in the name itself is therefore
    // written as _2D, and '_', which starts an escape, as _5F.
    EXPECT_EQ(ClipboardFormat_MimeType(RegisterClipboardFormat("MVLib Curves")),
              "application/x-mvlib-curves");
    EXPECT_EQ(ClipboardFormat_MimeType(RegisterClipboardFormat("MVLib Graph Items")),
              "application/x-mvlib-graph-items");
    // Punctuation is escaped, so that names never meet in one MIME type.
    EXPECT_EQ(ClipboardFormat_MimeType(RegisterClipboardFormat("MVLib-Curves_2")),
              "application/x-mvlib_2Dcurves_5F2");
    EXPECT_EQ(ClipboardFormat_MimeType(0), QString());
    // This holds only while 0xFFFF has not been handed out to a name.
    EXPECT_EQ(ClipboardFormat_MimeType(0xFFFF), QString());
}

TEST_F(ClipboardTest, CopiedContainerReadsBackFromTheClipboard)
{
    const uint32_t format = RegisterClipboardFormat("MVLib Test Channels");
    TMVComponentList list;
    list.setObjectName("Channels");
    for (int i = 1; i <= 3; ++i) {
        // The list owns the channels as their QObject parent and deletes them. All three share one
        // name, so the copy must keep them apart by order alone.
        auto *channel = new TTestChannel(&list);
        channel->setObjectName("Channel");
        channel->Number = i * 1000;
        channel->Caption = QString::fromUtf8("Kanal \u00e4 %1").arg(i);
    }
    CopyToClipboard(list, format);
    EXPECT_TRUE(
        QGuiApplication::clipboard()->mimeData()->hasFormat(ClipboardFormat_MimeType(format)));

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(ClipboardToStream(int32_t(format), stream));
    // The stream is rewound after writing, so the reader below can start without a seek.
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(stream.data(), ComponentStream_FromComponent(list));

    const auto copy = ReadComponentStreamAs<TMVComponentList>(stream);
    EXPECT_EQ(copy->objectName(), "Channels");
    ASSERT_EQ(copy->ComponentCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto *channel = qobject_cast<TTestChannel *>(copy->Components(i));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->objectName(), "Channel");
        EXPECT_EQ(channel->Number, (i + 1) * 1000);
        EXPECT_EQ(channel->Caption, QString::fromUtf8("Kanal \u00e4 %1").arg(i + 1));
    }
}

TEST_F(ClipboardTest, CopyReplacesWhatTheClipboardHeld)
{
    QGuiApplication::clipboard()->setText("old text");
    TMVComponentList list;
    CopyToClipboard(list, RegisterClipboardFormat("MVLib Test Channels"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());
}

TEST_F(ClipboardTest, AbsentFormatReturnsFalseAndLeavesTheStream)
{
    const uint32_t present = RegisterClipboardFormat("MVLib Test Channels");
    const uint32_t absent = RegisterClipboardFormat("MVLib Test Absent");
    TMVComponentList list;
    CopyToClipboard(list, present);

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("kept");
    // In turn: registered but not on the clipboard, never registered, and negative. The position
    // of 4 after "kept" shows that a failed call does not rewind either.
    for (const int32_t format : {int32_t(absent), int32_t(0xFFFF), int32_t(-1)}) {
        EXPECT_FALSE(ClipboardToStream(format, stream)) << format;
        EXPECT_EQ(stream.data(), "kept");
        EXPECT_EQ(stream.pos(), 4);
    }
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(ClipboardToStream(int32_t(present), stream));
    EXPECT_EQ(stream.data(), "kept");
}

TEST_F(ClipboardTest, DataIsWrittenAtTheStreamPosition)
{
    const uint32_t format = RegisterClipboardFormat("MVLib Test Channels");
    TMVComponentList list;
    CopyToClipboard(list, format);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("ab");
    ASSERT_TRUE(ClipboardToStream(int32_t(format), stream));
    EXPECT_EQ(stream.data(), "ab" + ComponentStream_FromComponent(list));
    // The data begins at 2, after "ab", but the rewind goes to the start of the device.
    EXPECT_EQ(stream.pos(), 0);

    // A buffer that was never opened is accepted as well.
    QBuffer closed;
    ASSERT_TRUE(ClipboardToStream(int32_t(format), closed));
    EXPECT_EQ(closed.data(), ComponentStream_FromComponent(list));
}

TEST_F(ClipboardTest, UnregisteredFormatCannotBeCopied)
{
    TMVComponentList list;
    // The number lies in the private range, so it is the missing registration that raises the
    // exception.
    EXPECT_THROW(CopyToClipboard(list, 0xFFFE), EMVException);
}

} // namespace

#include "K_Procs_Clipboard_guitest.moc"
