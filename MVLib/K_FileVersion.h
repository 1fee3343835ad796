#pragma once

// The heads of the library's files: the principal signature that starts every
// file, free-form signatures of the other kinds, and the program-version block
// of a project file, which names the program (and its version) that wrote it.
// Beside them the quick check whether a file on disk is one of this program's,
// the whole-file layout of a project with its optional second section, the
// texts shown after loading, and the font-style set record.

#include "MVLib/K_Streamer.h"
#include "MVLib/K_Utils.h"

#include <QString>

#include <cstdint>
#include <functional>

struct TFileVersionRec
{
    int32_t Main = 0;
    int32_t Sub = 0;
    int32_t Special = 0;
    bool operator==(const TFileVersionRec &) const = default;
};

class TFileVersionClass : public TObject
{
public:
    QString Company;
    QString Project; // each word after one blank, so it starts with a blank
    TFileVersionRec Version;
};

inline constexpr char PrincipalFileVersionStr[] = "Morvik File 000 1.000";

// "Company Project words Special Main.Sub", split like comma text (commas and
// blanks separate, double quotes group). With three items or fewer the fields
// stay empty; False when a number cannot be read.
bool ParseFileVersion(const QString &Text, TFileVersionClass &aVersionClass);

// The running program's version, "2.1.0 b57", or "Unknown" when it has none.
QString Get_PrgVersionText();

// Why a file is not opened as one of this program's.
enum TFileMatchTypes : int32_t
{
    fmt_Matches,      // the identification string is this program's, version included
    fmt_Foreign,      // no signature of this program
    fmt_OtherVersion, // this program, but another version of it
    fmt_Unreadable    // the file cannot be opened or its head is damaged
};

// The check before a file is opened: the identification string must equal
// PrgVersionStr as a whole, ignoring case (the second section is tried when the
// first is another program's); a file without the principal signature must
// start with FileVersionStr. Never raises.
bool FileMatchesApplication(const QString &aFilename, const QString &PrgVersionStr,
                            const QString &FileVersionStr);
// The same, with the reason a refused file is refused, as a text for the user.
TFileMatchTypes FileMatchesApplication(const QString &aFilename, const QString &PrgVersionStr,
                                       const QString &FileVersionStr, QString &aReason);
// The check on a streamer already open; a damaged head raises EBrokenStream.
TFileMatchTypes StreamMatchesApplication(TKStreamer &S, const QString &PrgVersionStr,
                                         const QString &FileVersionStr, QString &aReason);

// A whole project file: principal signature, a block of version 1 holding the
// program-version block and the content. The reader also takes files whose
// first section belongs to another program (it reads the second) and older
// files that start with OldFileVersionStr; a foreign file raises EFileVersion,
// a damaged head EBrokenStream.
using TProjectContentWriter = std::function<void(TKStreamer &S)>;
using TProjectContentReader = std::function<void(TKStreamer &S, const TFileVersionRec &aVersion)>;
void WriteProjectFile(TKStreamer &S, const QString &PrgVersionStr,
                      const TProjectContentWriter &aWriter);
void ReadProjectFile(TKStreamer &S, const QString &PrgVersionStr, const QString &OldFileVersionStr,
                     const TProjectContentReader &aReader);
// Whether S, from its position to its end, holds only whole sections of any
// program, as a file may after the section it was read from: each the
// principal signature and a block that ends where it says, in a trailer that
// repeats its header. Nothing left is whole too. Never raises.
bool Rest_IsWholeSections(TKStreamer &S);

// Shown after loading: a file of a newer version, a file read only partly, a
// project that changed the unit setting of the inputs.
QString Get_NewerFileText();
QString Get_PartialReadText();
QString Get_UnitChangeText();

// Block of version 1: Int32 4, then bold, italic, underline and strike-out.
void WriteFontStyleSet(TFontStyleSet aStyles, TKStreamer &S);
void ReadFontStyleSet(TKStreamer &S, TFontStyleSet &aStyles);
