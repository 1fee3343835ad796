/*
 * Keeps a table that pairs each registered name with a number and a MIME type, and uses it to move
 * component containers through the clipboard. Registration has to come first: copying and fetching
 * both turn their number back into a MIME type, and an empty answer makes the copy raise and the
 * fetch return false. Entries are not removed, so a number stays valid for the rest of the run.
 */
#include "MVLib/K_Procs_Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kFirstPrivateFormat = 0xC000;
constexpr uint32_t kLastPrivateFormat = 0xFFFF;

// Both members grow together, one entry per registered name, so the vector's size gives the next
// free number.
struct TClipboardFormats
{
    std::map<QString, uint32_t> NumberOfName; // keyed by the case-folded name
    std::vector<QString> MimeTypes;           // index = number - kFirstPrivateFormat
};

TClipboardFormats &formats()
{
    static TClipboardFormats registry;
    return registry;
}

// Letters and digits stay, blanks become '-', every other byte of the UTF-8
// form is written as '_' and two hex digits, so that different names never
// share a MIME type.
QString mimeTypeOfName(const QString &foldedName)
{
    QString mime = QStringLiteral("application/x-");
    for (const char c : foldedName.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        // The folded name "my list_2" gives "application/x-my-list_5F2"; writing '-' and '_'
        // themselves in hex keeps them apart from a blank and from an escape.
        if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
            mime += QChar(b);
        else if (b == ' ')
            mime += QLatin1Char('-');
        else
            mime += QStringLiteral("_%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return mime;
}

} // namespace

uint32_t RegisterClipboardFormat(const QString &aName)
{
    if (aName.isEmpty())
        return 0;
    TClipboardFormats &registry = formats();
    const QString folded = aName.toCaseFolded();
    if (const auto it = registry.NumberOfName.find(folded); it != registry.NumberOfName.end())
        return it->second;
    // The tenth name gets 0xC009. Numbers follow the order of registration, while the MIME type
    // depends on the name alone.
    const auto number = static_cast<uint32_t>(kFirstPrivateFormat + registry.MimeTypes.size());
    if (number > kLastPrivateFormat)
        return 0;
    registry.NumberOfName.emplace(folded, number);
    registry.MimeTypes.push_back(mimeTypeOfName(folded));
    return number;
}

QString ClipboardFormat_MimeType(uint32_t aFormat)
{
    const auto &mimeTypes = formats().MimeTypes;
    if (aFormat < kFirstPrivateFormat || aFormat - kFirstPrivateFormat >= mimeTypes.size())
        return QString();
    return mimeTypes[aFormat - kFirstPrivateFormat];
}

void CopyToClipboard(const TMVComponentList &aList, uint32_t Format)
{
    const QString mimeType = ClipboardFormat_MimeType(Format);
    if (mimeType.isEmpty())
        throw EMVException(QStringLiteral("Clipboard format %1 is not registered.").arg(Format));
    // The bytes are complete before the clipboard is touched, so an exception up to that point
    // leaves its old contents in place.
    const QByteArray stream = ComponentStream_FromComponent(aList);
    QByteArray block = *Alloc_GlobalMem(stream.size(), false);
    std::memcpy(block.data(), stream.constData(), static_cast<size_t>(stream.size()));
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeType, block);
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

bool ClipboardToStream(int32_t Format, QBuffer &Stream)
{
    if (Format < 0)
        return false;
    const QString mimeType = ClipboardFormat_MimeType(static_cast<uint32_t>(Format));
    if (mimeType.isEmpty())
        return false;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(mimeType))
        return false;
    const QByteArray bytes = data->data(mimeType);
    if (!Stream.isOpen())
        Stream.open(QIODevice::ReadWrite);
    // A buffer that was already open keeps its mode; if that does not allow writing, the count
    // differs and this raises.
    if (Stream.write(bytes) != bytes.size())
        throw EMVException(
            QStringLiteral("Clipboard data could not be stored: %1").arg(Stream.errorString()));
    Stream.seek(0);
    return true;
}
