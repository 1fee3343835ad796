/*
 * Marks files as belonging to an application and decides from these marks whether a file can be
 * opened. A section starts with the principal signature, followed by a block that holds the
 * program's version text, its identification string and the content; older files start with a
 * signature of their own. FileMatchesApplication only checks, while ReadProjectFile starts again
 * at the beginning and hands the open block to a reader callback. Both try two sections at most. A
 * signature that does not fit is answered with false, whereas an EStreamReadError from the blocks
 * is turned into EBrokenStream.
 */
#include "MVLib/K_FileVersion.h"

#include "MVLib/K_IniFile.h" // IniText_ToInt: the integer syntax of the library's texts
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Strings.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Longest principal signature a reader looks at.
constexpr int32_t PrincipalMaxLen = 1000;
// Longest identification string read to tell the user why a file is refused.
constexpr int32_t IdentMaxLen = 1000;

// Counts bytes, not characters, because ReadSignatureStr compares its limit with a count of UTF-8
// bytes: "ä" counts as 2.
int32_t Utf8Length(const QString &aText)
{
    return static_cast<int32_t>(
        std::min<qsizetype>(aText.toUtf8().size(), std::numeric_limits<int32_t>::max()));
}

bool IsCommaTextBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// Items of comma text: commas and blanks (control characters included)
// separate, double quotes group and a doubled quote inside them is one quote;
// a comma at the very end adds an empty last item.
QStringList Split_CommaText(const QString &aText)
{
    QStringList items;
    // A null character ends the text. It must not reach the loop below: it is neither a blank nor
    // part of an unquoted item, so i would stand still on it.
    const qsizetype n = aText.indexOf(QChar(u'\0')) >= 0 ? aText.indexOf(QChar(u'\0')) : aText.size();
    qsizetype i = 0;
    while (i < n && IsCommaTextBlank(aText[i]))
        ++i;
    // Every pass moves on by an item, a comma or both. "a,,b" gives a, an empty item and b, since
    // the second comma is met where an item should start.
    while (i < n) {
        QString item;
        // Only a quote at the start of an item groups. The text "a ""b""" gives a "b", and a
        // missing closing quote lets the item run to the end of the text.
        if (aText[i] == u'"') {
            ++i;
            while (i < n) {
                if (aText[i] == u'"') {
                    if (i + 1 < n && aText[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += aText[i++];
            }
        } else {
            const qsizetype first = i;
            while (i < n && aText[i].unicode() > u' ' && aText[i] != u',')
                ++i;
            item = aText.mid(first, i - first);
        }
        items.append(item);
        while (i < n && IsCommaTextBlank(aText[i]))
            ++i;
        if (i < n && aText[i] == u',') {
            // The text "a," gives a and an empty item, but "a, " gives a alone, since a blank
            // still follows the comma.
            if (i + 1 >= n)
                items.append(QString());
            do
                ++i;
            while (i < n && IsCommaTextBlank(aText[i]));
        }
    }
    return items;
}

bool SameApplication(const TFileVersionClass &a, const TFileVersionClass &b)
{
    return Str_SameText(a.Company, b.Company) && Str_SameText(a.Project, b.Project);
}

QString OtherVersionReason(const QString &aFileIdent, const QString &aFilePrgVersion,
                           const TFileVersionClass &aFile, const TFileVersionClass &aOwn,
                           const QString &aOwnIdent)
{
    // Main decides and Sub breaks a tie, compared as numbers, so 2.10 is newer than 2.9. A file
    // that differs only in Special counts as another version, not as a newer one.
    const bool newer = aFile.Version.Main > aOwn.Version.Main ||
                       (aFile.Version.Main == aOwn.Version.Main && aFile.Version.Sub > aOwn.Version.Sub);
    const QString head =
        newer ? QStringLiteral("The file was created by a newer version of this application, "
                               "which this version does not open.")
              : QStringLiteral("The file was created by another version of this application, "
                               "which this version does not open.");
    const QString fileVersion =
        aFilePrgVersion.isEmpty() ? aFileIdent
                                  : QStringLiteral("%1 (%2)").arg(aFileIdent, aFilePrgVersion);
    // One arg call with all three texts fills the places in a single pass, so a %2 inside the
    // file's own text is not replaced.
    return head + QStringLiteral("\r\nVersion of file: %1\r\nVersion of application: %2 (%3)")
                      .arg(fileVersion, aOwnIdent, Get_PrgVersionText());
}

} // namespace

// ---------------------------------------------------------------------------
// Identification strings

bool ParseFileVersion(const QString &Text, TFileVersionClass &aVersionClass)
{
    aVersionClass.Company.clear();
    aVersionClass.Project.clear();
    aVersionClass.Version = {};
    const QStringList items = Split_CommaText(Text);
    // Three items or fewer are no identification: the fields stay cleared, yet the result is true.
    // MatchStream therefore also asks for a non-empty Company.
    if (items.size() <= 3)
        return true;
    bool ok = true;
    aVersionClass.Company = items.front();
    // The items between the first and the last two form the project, each with a blank before it:
    // A,B C,7,2.5 gives Company A, Project " B C", Special 7, Main 2 and Sub 5.
    for (qsizetype i = 1; i < items.size() - 2; ++i)
        aVersionClass.Project += u' ' + items[i];
    // The call stands before "&& ok" so that each number is converted even after an earlier one
    // has failed.
    ok = IniText_ToInt(items[items.size() - 2], aVersionClass.Version.Special) && ok;
    const QString &last = items.back();
    const qsizetype dot = last.indexOf(u'.');
    const QString main = dot < 0 ? QString() : last.left(dot);
    const QString sub = dot < 0 ? QString() : last.mid(dot + 1);
    ok = IniText_ToInt(main, aVersionClass.Version.Main) && ok;
    ok = IniText_ToInt(sub, aVersionClass.Version.Sub) && ok;
    return ok;
}

QString Get_PrgVersionText()
{
    TFileVersionNumbers v;
    if (!Get_FileVersionNumbers(v, QString()))
        return QStringLiteral("Unknown");
    return FileVersionToStr(v, true);
}

// ---------------------------------------------------------------------------
// Streamer operations

void TKStreamer::WritePrincipalFileVersion()
{
    WriteString(QString::fromLatin1(PrincipalFileVersionStr));
}

bool TKStreamer::ReadSignatureStr(QString &aValue, int32_t aMaxLen)
{
    // Reads a count and that many UTF-8 bytes. A failure leaves aValue empty, but the stream stays
    // where reading stopped, so another try needs a reset or a seek first.
    aValue.clear();
    try {
        if (BytesLeft() < 4)
            return false;
        const int32_t N = ReadLE<int32_t>();
        // The count is checked before memory is taken for it, because the first four bytes of a
        // foreign file can stand for any number.
        if (N < 1 || N > aMaxLen || N > BytesLeft())
            return false;
        QByteArray Utf8(N, Qt::Uninitialized);
        ReadRaw(Utf8.data(), N);
        aValue = QString::fromUtf8(Utf8);
        return true;
    } catch (const EMVException &) {
        return false;
    }
}

bool TKStreamer::ReadPrincipalFileVersion(bool DoReset)
{
    if (DoReset)
        Reset();
    QString Value;
    return ReadSignatureStr(Value, PrincipalMaxLen) &&
           Str_SameText(Value, QString::fromLatin1(PrincipalFileVersionStr));
}

void TKStreamer::WriteFileVersion(const QString &FileVersionStr)
{
    WriteString(FileVersionStr);
}

bool TKStreamer::ReadFileVersion(const QString &FileVersionStr, bool DoReset)
{
    if (DoReset)
        Reset();
    if (FileVersionStr.isEmpty())
        return false;
    QString Value;
    return ReadSignatureStr(Value, Utf8Length(FileVersionStr)) &&
           Str_SameText(Value, FileVersionStr);
}

void TKStreamer::WritePrgVersion(const QString &PrgVersionStr)
{
    FPrgVersionNumberStr = Get_PrgVersionText();
    WriteString(FPrgVersionNumberStr);
    // Writer and reader must agree here: with an empty PrgVersionStr no identification is written,
    // and ReadPrgVersion then looks for none.
    if (!PrgVersionStr.isEmpty())
        WriteString(PrgVersionStr);
}

bool TKStreamer::ReadPrgVersion(const QString &PrgVersionStr, int32_t Vmin, int32_t Vmax)
{
    // A block too short for the count of its version text is damaged.
    if (GatePasses(Vmin, Vmax))
        RequireBytes(4);
    ReadString(FPrgVersionNumberStr, Vmin, Vmax, 0);
    if (PrgVersionStr.isEmpty())
        return true;
    QString Ident;
    return ReadSignatureStr(Ident, Utf8Length(PrgVersionStr)) && Str_SameText(Ident, PrgVersionStr);
}

bool TKStreamer::ReadPrgVersion(const QString &PrgVersionStr, TFileVersionRec &aVersion)
{
    RequireBytes(4);
    ReadString(FPrgVersionNumberStr, -1, 0, 0); // whatever the block's version
    if (PrgVersionStr.isEmpty())
        return true;
    QString Ident;
    if (!ReadSignatureStr(Ident, Utf8Length(PrgVersionStr)))
        return false;
    // The identification need not be equal here: the same Company and Project are enough, and the
    // file's version numbers go to the caller.
    TFileVersionClass FileClass, OwnClass;
    if (!ParseFileVersion(Ident, FileClass) || !ParseFileVersion(PrgVersionStr, OwnClass))
        return false;
    // Set even when the application differs, which is why ReadProjectFile clears its record before
    // the second try.
    aVersion = FileClass.Version;
    return SameApplication(FileClass, OwnClass);
}

// ---------------------------------------------------------------------------
// The check before opening

namespace {

TFileMatchTypes MatchStream(TKStreamer &S, const QString &PrgVersionStr,
                            const QString &FileVersionStr, QString &aReason)
{
    aReason = EFileVersion().message();
    if (PrgVersionStr.isEmpty())
        return fmt_Foreign;
    if (!S.ReadPrincipalFileVersion(true)) {
        if (!FileVersionStr.isEmpty() && S.ReadFileVersion(FileVersionStr, true)) {
            aReason.clear();
            return fmt_Matches;
        }
        return fmt_Foreign;
    }
    TFileMatchTypes Result = fmt_Foreign;
    for (int Section = 0; Section < 2; ++Section) {
        S.ReadBegin(1);
        // Taken behind ReadBegin, so that a seek to Start reads the version text again.
        const qint64 Start = S.Stream()->pos();
        if (S.ReadPrgVersion(PrgVersionStr, 0, 0)) {
            aReason.clear();
            // Returns with the block still open, so reading the file must start over, as
            // ReadProjectFile does with its reset.
            return fmt_Matches;
        }
        // A second look, with room for a longer identification, tells the
        // user whether the file is another program's or another version's.
        if (Result == fmt_Foreign && S.Stream()->seek(Start)) {
            // ReadPrgVersion has already stored this text, so it is only passed over to reach the
            // identification.
            S.ReadString(-1, 0, 0);
            const QString FilePrgVersion = S.PrgVersionNumberStr();
            QString Ident;
            TFileVersionClass FileClass, OwnClass;
            if (S.ReadSignatureStr(Ident, IdentMaxLen) && ParseFileVersion(Ident, FileClass) &&
                ParseFileVersion(PrgVersionStr, OwnClass) && !OwnClass.Company.isEmpty() &&
                SameApplication(FileClass, OwnClass)) {
                // A later section can still match; if none does, the result and reason of the
                // first section that got here are kept.
                Result = fmt_OtherVersion;
                aReason = OtherVersionReason(Ident, FilePrgVersion, FileClass, OwnClass,
                                             PrgVersionStr);
            }
            S.Stream()->seek(Start);
        }
        S.ReadEnd();
        S.Setup_SecondStream();
        if (S.Eof() || !S.ReadPrincipalFileVersion(false))
            break;
    }
    return Result;
}

} // namespace

TFileMatchTypes StreamMatchesApplication(TKStreamer &S, const QString &PrgVersionStr,
                                         const QString &FileVersionStr, QString &aReason)
{
    try {
        return MatchStream(S, PrgVersionStr, FileVersionStr, aReason);
    } catch (const EStreamReadError &) {
        throw EBrokenStream();
    }
}

TFileMatchTypes FileMatchesApplication(const QString &aFilename, const QString &PrgVersionStr,
                                       const QString &FileVersionStr, QString &aReason)
{
    if (PrgVersionStr.isEmpty()) {
        aReason = EFileVersion().message();
        return fmt_Foreign;
    }
    try {
        auto S = TKStreamer::Create_OpenFile(aFilename, false);
        return StreamMatchesApplication(*S, PrgVersionStr, FileVersionStr, aReason);
    } catch (const std::exception &E) {
        // A std::exception from opening or checking becomes a result with its text, so the caller
        // need not catch it.
        aReason = QString::fromUtf8(E.what());
        return fmt_Unreadable;
    }
}

bool FileMatchesApplication(const QString &aFilename, const QString &PrgVersionStr,
                            const QString &FileVersionStr)
{
    QString Reason;
    return FileMatchesApplication(aFilename, PrgVersionStr, FileVersionStr, Reason) == fmt_Matches;
}

// ---------------------------------------------------------------------------
// Whole project files

void WriteProjectFile(TKStreamer &S, const QString &PrgVersionStr,
                      const TProjectContentWriter &aWriter)
{
    S.WritePrincipalFileVersion();
    S.WriteBegin(1);
    S.WritePrgVersion(PrgVersionStr);
    if (aWriter)
        aWriter(S);
    S.WriteEnd();
}

void ReadProjectFile(TKStreamer &S, const QString &PrgVersionStr, const QString &OldFileVersionStr,
                     const TProjectContentReader &aReader)
{
    try {
        TFileVersionRec Version;
        if (S.ReadPrincipalFileVersion(true)) {
            S.ReadBegin(1);
            if (!S.ReadPrgVersion(PrgVersionStr, Version)) {
                // The first section is not this application's. Its block is closed without reading
                // the content, which leads to the next section, the last one tried.
                S.ReadEnd();
                S.Setup_SecondStream();
                if (S.Eof() || !S.ReadPrincipalFileVersion(false))
                    throw EFileVersion();
                S.ReadBegin(1);
                Version = {};
                if (!S.ReadPrgVersion(PrgVersionStr, Version))
                    throw EFileVersion();
            }
        } else {
            if (!S.ReadFileVersion(OldFileVersionStr, true))
                throw EFileVersion();
            S.ReadBegin(2);
            // With an empty identification this overload returns true whenever it returns, so the
            // result needs no test. Version is not filled from an older file.
            S.ReadPrgVersion(QString(), 2, 0);
        }
        // The reader runs inside the open block and inside the try, so an EStreamReadError it lets
        // out also becomes EBrokenStream.
        if (aReader)
            aReader(S, Version);
        S.ReadEnd();
    } catch (const EStreamReadError &) {
        // The stream ended inside the file's blocks: the file is damaged.
        throw EBrokenStream();
    }
}

bool Rest_IsWholeSections(TKStreamer &S)
{
    try {
        // A stream already at its end gives true. Each section is opened and closed without
        // reading its content; the signature and the frame around the content are what is checked.
        while (!S.Eof()) {
            S.Setup_SecondStream();
            if (!S.ReadPrincipalFileVersion(false))
                return false;
            S.ReadBegin(1);
            S.ReadEnd();
            if (!S.TrailersRepeatHeaders())
                return false;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Texts shown after loading

QString Get_NewerFileText()
{
    return QStringLiteral(
        "This file was saved by a newer version of this application and may contain "
        "infomation, which this version cannot support. \r\nPlease note, that some "
        "information may be lost if you save this file. \r\nIt is recommended to update to "
        "the latest version of this program.");
}

QString Get_PartialReadText()
{
    return QStringLiteral("An error occured during opening the file.\r\nHowever, the data could "
                          "be read partially. Some information may be lost.");
}

QString Get_UnitChangeText()
{
    return QStringLiteral(
        "Please note, this project is changing the Unit-configuration of input-values.");
}

// ---------------------------------------------------------------------------
// Font-style set record

void WriteFontStyleSet(TFontStyleSet aStyles, TKStreamer &S)
{
    S.WriteBegin(1);
    // Count and order are part of the format, and ReadFontStyleSet relies on both: bold with
    // underline is stored as 4, true, false, true, false.
    S.WriteInt(4);
    for (TFontStyleTypes Style : {gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut})
        S.WriteBoolean(aStyles.contains(Style));
    S.WriteEnd();
}

void ReadFontStyleSet(TKStreamer &S, TFontStyleSet &aStyles)
{
    aStyles = {};
    S.ReadBegin(1);
    int32_t Count = 0;
    S.ReadInt(Count, 0, 0);
    // Flags of any other count cannot be assigned to the four styles, so they are skipped and the
    // set stays empty.
    if (Count == 4) {
        for (TFontStyleTypes Style : {gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut}) {
            bool On = false;
            S.ReadBoolean(On, 0, 0);
            if (On)
                aStyles.include(Style);
        }
    } else {
        S.ReadDummyBytes(Count, 0, 0);
    }
    S.ReadEnd();
}
