#pragma once

// The program's settings file: an ini file read and written through TIniFile,
// which keeps the semantics of Windows profile files (see TIniDocument) and
// puts every write on the disk at once through Replace_FileContents, so that a
// failed write keeps the old file.

#include "MVLib/K_IniDocument.h"
#include "MVLib/K_Utils.h"
#include "platform/P_FileSystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>

class QIODevice;

// A write to the settings file failed; the file on disk is as it was. The
// text is "Unable to write to FILE (CAUSE)"; the file and the cause are kept
// apart too, for messages of their own.
class EIniFileException : public std::runtime_error
{
public:
    EIniFileException(const QString &aFileName, const QString &aCause);
    const QString &FileName() const { return FFileName; }
    const QString &Cause() const { return FCause; }

private:
    QString FFileName;
    QString FCause;
};

class TIniFile
{
public:
    // An empty file name gives settings kept in this object only: reads give
    // the defaults and writes reach no file.
    explicit TIniFile(const QString &aFileName);

    const QString &FileName() const { return FFileName; }

    // Readers give aDefault for a missing key and for a value they cannot read.
    QString ReadString(const QString &aSection, const QString &aIdent, const QString &aDefault);
    int32_t ReadInteger(const QString &aSection, const QString &aIdent, int32_t aDefault);
    // An integer, non-zero meaning true.
    bool ReadBool(const QString &aSection, const QString &aIdent, bool aDefault);
    // "." is the decimal separator whatever the locale.
    double ReadFloat(const QString &aSection, const QString &aIdent, double aDefault);

    // Each write stores the whole file, also one that changes no value, so the
    // file's date is that of the last write. Writers raise EIniFileException
    // when the file cannot be written.
    void WriteString(const QString &aSection, const QString &aIdent, const QString &aValue);
    void WriteInteger(const QString &aSection, const QString &aIdent, int32_t aValue);
    void WriteBool(const QString &aSection, const QString &aIdent, bool aValue);
    void WriteFloat(const QString &aSection, const QString &aIdent, double aValue);

    // The lists are emptied first: key names, section names, "key=value" lines.
    void ReadSection(const QString &aSection, QStringList &aKeys);
    void ReadSections(QStringList &aSections);
    void ReadSectionValues(const QString &aSection, QStringList &aLines);

    bool SectionExists(const QString &aSection);
    bool ValueExists(const QString &aSection, const QString &aIdent);
    void EraseSection(const QString &aSection);
    void DeleteKey(const QString &aSection, const QString &aIdent);
    // Every write is on the disk already; kept for callers that flush.
    void UpdateFile() {}

    // Settings files are small; anything larger is not read and not overwritten.
    static constexpr int64_t MaxFileSize = 16 * 1024 * 1024;

private:
    const TIniDocument &Current();
    void Store(const TIniDocument &aDoc);

    QString FFileName;
    TIniDocument FDoc;
    TFileIdentity FLoaded;
    bool FReadable = true;
};

// The whole content of an open file, read in one request the size of what
// the file holds; false, and aBytes untouched, when it holds more than aLimit
// bytes (also when it grows beyond them while it is read).
bool Read_WholeFile(QIODevice &aFile, int64_t aLimit, QByteArray &aBytes);

// Locale-free number text of the settings file.
bool IniText_ToInt(const QString &aText, int32_t &aValue);
bool IniText_ToFloat(const QString &aText, double &aValue);
QString IniFloat_ToText(double aValue);

// ---------------------------------------------------------------------------
// The program's settings file

// The library's automatic-update flag, read from "Desktop"/"AutoUpdating".
extern bool Prg_AutoUpdating;

// Prg_IniFileName, or the program's file name with the extension ".ini".
QString Get_IniFileName();
// A new settings-file object: beside a program on a network share or a
// removable drive where that folder takes the file, else in the per-user data
// folder. An installed program's folder (<prefix>/bin) never takes it. When
// the per-user folder cannot be made the object reaches no file, so every
// value keeps its default.
std::unique_ptr<TIniFile> Get_ProgramIniFile();

// Appends the values (not the names) of the section's keys in file order.
void Ini_ReadSectionValues(TIniFile &aIni, const QString &aSection, QStringList &aList);

// A font-style set as the ascending indexes of its styles, "0,2" for bold and
// underline; the empty set is an empty value.
void IniWriteFontStyleSet(TIniFile &aIni, const QString &aSection, const QString &aKey,
                          TFontStyleSet aStyles);
// An empty or missing value leaves aStyles as it is; otherwise the first four
// comma-separated items are read and the indexes 0..3 among them make up the set.
void IniReadFontStyleSet(TIniFile &aIni, const QString &aSection, const QString &aKey,
                         TFontStyleSet &aStyles);

// With no object given, opens the program's settings file and ignores every error.
void Read_AutoUpdatingSetting(TIniFile *aIni);
