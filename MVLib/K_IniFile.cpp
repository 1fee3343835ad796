/*
 * Settings are read and written by section and key, with the file on disk as the reference. Every
 * access first compares the file's identity with the one loaded last and parses the file again
 * when they differ; the typed readers then convert the text and fall back to the default. Writers
 * change a copy of the document and hand it to Store, which replaces the file and only then adopts
 * the copy, so a failed write leaves the object's document as it was. Further functions choose
 * where the program's settings file lies and read or write lists, font styles and the update flag
 * through the same object.
 */
#include "MVLib/K_IniFile.h"

#include "MVLib/K_Files.h"
#include "platform/P_Folders.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The whole text must be digits of the base: from_chars takes no sign for an unsigned type,
// reports overflow, and stops early at a foreign character, which the ptr test catches.
bool Parse_Digits(QStringView aDigits, int aBase, uint64_t aLimit, uint64_t &aValue)
{
    if (aDigits.isEmpty())
        return false;
    const QByteArray latin = aDigits.toLatin1();
    const char *end = latin.constData() + latin.size();
    const auto [ptr, ec] = std::from_chars(latin.constData(), end, aValue, aBase);
    return ec == std::errc() && ptr == end && aValue <= aLimit;
}

} // namespace

// Decimal, or hexadecimal after "$" or "0x", with an optional sign; hexadecimal
// takes the full 32 bits, so "$FFFFFFFF" is -1.
bool IniText_ToInt(const QString &aText, int32_t &aValue)
{
    QStringView text = QStringView(aText).trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    uint64_t magnitude = 0;
    if (text.startsWith(u'$') || text.startsWith(u"0x", Qt::CaseInsensitive)) {
        // Skips one character for "$" and two for "0x". The sign comes before the prefix, so
        // "-$10" is -16.
        if (!Parse_Digits(text.mid(text.front() == u'$' ? 1 : 2), 16, 0xFFFFFFFFu, magnitude))
            return false;
        const auto bits = static_cast<uint32_t>(magnitude);
        // Negation is done on unsigned bits, where wrapping is defined: "-$FFFFFFFF" gives 1.
        aValue = static_cast<int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    // The negative range reaches one further: "-2147483648" is read, "2147483648" is refused.
    if (!Parse_Digits(text, 10, negative ? 2147483648u : 2147483647u, magnitude))
        return false;
    // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
    aValue = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                      : static_cast<int32_t>(magnitude);
    return true;
}

bool IniText_ToFloat(const QString &aText, double &aValue)
{
    QStringView text = QStringView(aText).trimmed();
    // from_chars accepts a leading "-" but no "+".
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 400)
        return false;
    // from_chars would take "inf", "nan" and hexadecimal mantissas: only digits,
    // one point, an exponent and signs are number text here.
    for (QChar c : text) {
        // isDigit() is also true for the digits of other scripts, hence the limit to ASCII.
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'+' &&
            c != u'e' && c != u'E')
            return false;
    }
    const QByteArray latin = text.toLatin1();
    const char *end = latin.constData() + latin.size();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(latin.constData(), end, value);
    // The text must be used up to its end, so "1.5x" fails, and "1e999" fails as out of range.
    // aValue is set only after this test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return false;
    aValue = value;
    return true;
}

// The shortest text that reads back to the same number.
QString IniFloat_ToText(double aValue)
{
    // Ample room, as the shortest form of a double takes at most 24 characters. It may be in
    // e-notation: 100000 becomes "1e+05", which IniText_ToFloat reads back.
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, aValue);
    return ec == std::errc() ? QString::fromLatin1(buffer, ptr - buffer) : QString();
}

bool Read_WholeFile(QIODevice &aFile, int64_t aLimit, QByteArray &aBytes)
{
    const int64_t size = aFile.size();
    if (size > aLimit)
        return false;
    // One byte beyond the size tells a file that grew since it was measured;
    // the rest is read in small steps, to one byte beyond the limit at most.
    constexpr int64_t cStep = 64 * 1024;
    // For a file of 100 bytes this asks for 101; getting 100 and the end of the file means that it
    // has not grown.
    QByteArray bytes = aFile.read(std::max<int64_t>(size, 0) + 1);
    while (bytes.size() <= aLimit && !aFile.atEnd()) {
        // The loop condition keeps this count at 1 or more, and the result can never exceed aLimit
        // + 1 bytes.
        const QByteArray more = aFile.read(std::min<int64_t>(cStep, aLimit + 1 - bytes.size()));
        // An empty read means an error or no more data; without the break the loop might not end.
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > aLimit)
        return false;
    aBytes = bytes;
    return true;
}

EIniFileException::EIniFileException(const QString &aFileName, const QString &aCause)
    : std::runtime_error(
          QStringLiteral("Unable to write to %1 (%2)").arg(aFileName, aCause).toStdString()),
      FFileName(aFileName), FCause(aCause)
{}

TIniFile::TIniFile(const QString &aFileName) : FFileName(aFileName) {}

// Every reader and writer starts here. The reference is to FDoc, whose content a later call may
// replace, so writers take a copy.
const TIniDocument &TIniFile::Current()
{
    if (FFileName.isEmpty())
        return FDoc;
    // Another object or program may have written the file since: read it again
    // whenever it is not the one read last.
    const TFileIdentity now = Get_FileIdentity(FFileName);
    if (now == FLoaded)
        return FDoc;
    FDoc = TIniDocument();
    // The identity was taken before the reading, so a write that comes in between shows up as a
    // difference at the next call. It is noted for an unreadable file too, which is then not tried
    // again until its identity changes.
    FLoaded = now;
    FReadable = true;
    // A missing file is an empty document and still counts as readable, so the first write can
    // create it.
    if (!now.Exists)
        return FDoc;
    QFile file(FFileName);
    QByteArray bytes;
    if (now.Size > MaxFileSize || !QFileInfo(FFileName).isFile() ||
        !file.open(QIODevice::ReadOnly) || !Read_WholeFile(file, MaxFileSize, bytes)) {
        // Readers now get their defaults, and Store refuses to write: otherwise one changed value
        // would replace a whole file whose content is unknown.
        FReadable = false;
        return FDoc;
    }
    FDoc = TIniDocument::FromBytes(bytes);
    return FDoc;
}

// Relies on FReadable as the latest Current() left it, so callers must go through Current() first.
void TIniFile::Store(const TIniDocument &aDoc)
{
    if (FFileName.isEmpty()) {
        FDoc = aDoc;
        return;
    }
    QString error;
    if (!FReadable)
        error = QStringLiteral("the file cannot be read");
    else if (Replace_FileContents(FFileName, aDoc.ToBytes(), error)) {
        FDoc = aDoc;
        // Taken after the replacement, so that the object's own write does not cause another read.
        FLoaded = Get_FileIdentity(FFileName);
        return;
    }
    throw EIniFileException(FFileName, error);
}

QString TIniFile::ReadString(const QString &aSection, const QString &aIdent,
                             const QString &aDefault)
{
    // A key that is present with an empty value gives the empty text, not the default.
    return Current().Value(aSection, aIdent).value_or(aDefault);
}

int32_t TIniFile::ReadInteger(const QString &aSection, const QString &aIdent, int32_t aDefault)
{
    int32_t value = aDefault;
    // A missing key arrives as an empty text, which IniText_ToInt refuses, so it takes the same
    // way to the default as unreadable text.
    return IniText_ToInt(ReadString(aSection, aIdent, QString()), value) ? value : aDefault;
}

bool TIniFile::ReadBool(const QString &aSection, const QString &aIdent, bool aDefault)
{
    // Words are no integers: "true" gives the default, while "2" or "-1" gives true.
    return ReadInteger(aSection, aIdent, aDefault ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &aSection, const QString &aIdent, double aDefault)
{
    double value = aDefault;
    return IniText_ToFloat(ReadString(aSection, aIdent, QString()), value) ? value : aDefault;
}

void TIniFile::WriteString(const QString &aSection, const QString &aIdent, const QString &aValue)
{
    // Changed as a copy, so that FDoc still matches the file if the name is refused or Store
    // raises.
    TIniDocument doc = Current();
    if (!doc.Set_Value(aSection, aIdent, aValue)) {
        throw EIniFileException(FFileName,
                                QStringLiteral("bad name \"%1\" / \"%2\"").arg(aSection, aIdent));
    }
    // Stored even when the value is there already: the file's date tells
    // when the settings were last written, and readers compare it with
    // other files' dates.
    Store(doc);
}

void TIniFile::WriteInteger(const QString &aSection, const QString &aIdent, int32_t aValue)
{
    WriteString(aSection, aIdent, QString::number(aValue));
}

void TIniFile::WriteBool(const QString &aSection, const QString &aIdent, bool aValue)
{
    WriteString(aSection, aIdent, aValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &aSection, const QString &aIdent, double aValue)
{
    WriteString(aSection, aIdent, IniFloat_ToText(aValue));
}

void TIniFile::ReadSection(const QString &aSection, QStringList &aKeys)
{
    aKeys = Current().Keys(aSection);
}

void TIniFile::ReadSections(QStringList &aSections)
{
    aSections = Current().Sections();
}

void TIniFile::ReadSectionValues(const QString &aSection, QStringList &aLines)
{
    // Names and values come from this one document, with no second look at the file in between.
    // The values are the decoded ones, without enclosing quotes.
    const TIniDocument &doc = Current();
    aLines.clear();
    for (const QString &key : doc.Keys(aSection))
        aLines.append(key + u'=' + doc.Value(aSection, key).value_or(QString()));
}

bool TIniFile::SectionExists(const QString &aSection)
{
    return Current().HasSection(aSection);
}

bool TIniFile::ValueExists(const QString &aSection, const QString &aIdent)
{
    return Current().Value(aSection, aIdent).has_value();
}

void TIniFile::EraseSection(const QString &aSection)
{
    TIniDocument doc = Current();
    doc.EraseSection(aSection);
    // Unlike WriteString, erasing what is not there writes nothing, so the file keeps its date and
    // an unreadable file raises no exception.
    if (!(doc == FDoc))
        Store(doc);
}

void TIniFile::DeleteKey(const QString &aSection, const QString &aIdent)
{
    TIniDocument doc = Current();
    doc.DeleteKey(aSection, aIdent);
    // Written only when a line was really removed, as in EraseSection.
    if (!(doc == FDoc))
        Store(doc);
}

// ---------------------------------------------------------------------------
// The program's settings file

bool Prg_AutoUpdating = false;

QString Get_IniFileName()
{
    if (!Prg_IniFileName.isEmpty())
        return Prg_IniFileName;
    return Get_FileNameNoExt(Get_ProgramFile()) + QStringLiteral(".ini");
}

namespace {

// A program on a share or a stick may lie where this user cannot write, and
// an installed one lies in the system's folder: there its settings would be
// lost at every close.
bool ProgramFolder_TakesSettings(const QString &aFolder, const QString &aFile)
{
    if (Is_InstalledProgramFolder(aFolder))
        return false;
    // An existing file decides by its own write permission; the folder's permission counts only
    // when the file has yet to be created.
    const QFileInfo file(aFile);
    if (file.exists())
        return file.isFile() && file.isWritable();
    return QFileInfo(aFolder).isWritable();
}

} // namespace

std::unique_ptr<TIniFile> Get_ProgramIniFile()
{
    // On a fixed drive the program's folder is not considered at all. Folder and file name are
    // joined without a separator, so the folder texts must end in one.
    if (!IsProgramOnFixedDrive()) {
        const QString programFolder = Get_ProgramFolder();
        const QString besideProgram = programFolder + Get_IniFileName();
        if (ProgramFolder_TakesSettings(programFolder, besideProgram))
            return std::make_unique<TIniFile>(besideProgram);
    }
    const QString folder = Get_UserDataFolder();
    // Without this test the bare file name would be a relative path and the settings would land in
    // the current directory.
    if (folder.isEmpty())
        return std::make_unique<TIniFile>(QString());
    return std::make_unique<TIniFile>(folder + Get_IniFileName());
}

void Ini_ReadSectionValues(TIniFile &aIni, const QString &aSection, QStringList &aList)
{
    QStringList keys;
    aIni.ReadSection(aSection, keys);
    // Adds to what aList holds, without emptying it. Each ReadString checks the file again, so a
    // key removed meanwhile yields an empty item.
    for (const QString &key : keys)
        aList.append(aIni.ReadString(aSection, key, QString()));
}

void IniWriteFontStyleSet(TIniFile &aIni, const QString &aSection, const QString &aKey,
                          TFontStyleSet aStyles)
{
    QStringList indexes;
    // The order of this list makes the written indexes ascending, whatever order the styles were
    // set in.
    for (TFontStyleTypes style : {gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut}) {
        if (aStyles.contains(style))
            indexes.append(QString::number(style));
    }
    aIni.WriteString(aSection, aKey, indexes.join(u','));
}

void IniReadFontStyleSet(TIniFile &aIni, const QString &aSection, const QString &aKey,
                         TFontStyleSet &aStyles)
{
    const QString value = aIni.ReadString(aSection, aKey, QString());
    if (value.isEmpty())
        return;
    // Collected in a new set that replaces the caller's: "0,7" gives bold alone, and a text
    // without one valid index gives the empty set.
    TFontStyleSet styles;
    const QStringList pieces = value.split(u',');
    for (qsizetype i = 0; i < pieces.size() && i < 4; ++i) {
        // Anything but an index 0..3, a word included, is passed over.
        int32_t index = -1;
        if (IniText_ToInt(pieces[i], index) && index >= gfsBold && index <= gfsStrikeOut)
            styles.include(static_cast<TFontStyleTypes>(index));
    }
    aStyles = styles;
}

void Read_AutoUpdatingSetting(TIniFile *aIni)
{
    const QString section = QStringLiteral("Desktop");
    const QString key = QStringLiteral("AutoUpdating");
    if (aIni) {
        // The flag is its own default, so a missing or unreadable value leaves it unchanged.
        Prg_AutoUpdating = aIni->ReadBool(section, key, Prg_AutoUpdating);
        return;
    }
    try {
        Prg_AutoUpdating = Get_ProgramIniFile()->ReadBool(section, key, Prg_AutoUpdating);
    } catch (...) {
        // The flag keeps its value.
    }
}
