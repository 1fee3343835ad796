#pragma once
// The running program and its machine as the about boxes and the print
// margins see them: version numbers of the program, the operating system and
// memory texts, and the conversions between margin units and screen pixels.

#include "MVLib/K_Utils.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// ---------------------------------------------------------------------------
// Program version

struct TFileVersionNumbers
{
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Release = 0;
    int32_t Build = 0;
    bool operator==(const TFileVersionNumbers &) const = default;
};

// The version of FileName, or of the running program when FileName is empty.
// Executables carry no version resource here: the running program's version is
// the one its start-up gives the application object ("2.1.0.57"); any other
// file has none. V is zeroed first and filled only on success; never raises.
bool Get_FileVersionNumbers(TFileVersionNumbers &V, const QString &FileName);
// "2.1.0.57" or shorter, each number a 16-bit word as in a version resource.
bool FileVersion_FromStr(const QString &aText, TFileVersionNumbers &V);
// "2.1.0", with WithBuild "2.1.0 b57".
QString FileVersionToStr(const TFileVersionNumbers &V, bool WithBuild);

// ---------------------------------------------------------------------------
// System texts of the about boxes

// The operating system and its kernel, "Debian GNU/Linux 12 (bookworm), Linux
// 6.1.0-18-amd64"; "(unknown)" when neither can be found out.
QString Get_WindowsVersionStr();
// The distribution's name from the text of an os-release file: PRETTY_NAME,
// else NAME and VERSION; empty when there is none.
QString OsRelease_Name(const QByteArray &aOsRelease);
// The text of Get_WindowsVersionStr from its parts.
QString Compose_SystemVersionStr(const QString &aOsName, const QString &aKernelName,
                                 const QString &aKernelRelease);

// "1955 / 8191 MBytes": memory available to the program and total physical
// memory, read now; "(unknown)" when the system does not tell.
QString Get_MemoryStatusStr();
QString MemoryStatusToStr(const TMemoryStatusRec &aStatus);

// ---------------------------------------------------------------------------
// Print margins and screen pixels

// The screen's vertical resolution that every margin conversion uses; 96 until
// the program's start-up reads the screen. Values below 1 are ignored.
int32_t Get_MarginDPI();
void Set_MarginDPI(int32_t aDPI);

// Values out of the Integer range raise ERangeError; other units give 0.
int32_t MarginToPixels(TMarginUnitTypes Units, double Value);
// The same pixels before the rounding, which never raises.
double MarginToPixelsExact(TMarginUnitTypes Units, double Value);
double PixelsToMargin(TMarginUnitTypes Units, int32_t Pixels);
double ConvertMarginValue(TMarginUnitTypes FromUnits, TMarginUnitTypes ToUnits, double Value);
