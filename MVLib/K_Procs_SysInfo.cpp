/*
 * Builds the texts of the about boxes and converts print margins. The application's version text
 * is split into four numbers, the system text joins a name from an os-release file with the kernel
 * data of uname, and the memory text formats a status record. Reading the system is kept apart
 * from the functions that only turn given text into a result. The margin functions share one
 * file-wide resolution, so Set_MarginDPI has to run before conversions that should follow the real
 * screen.
 */
#include "MVLib/K_Procs_SysInfo.h"

#include "MVLib/K_Math.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <limits>
#include <sys/utsname.h>

namespace {

// PixelsToMargin divides by this value; Set_MarginDPI lets nothing below 1 in, so it cannot become
// zero.
int32_t MarginDPI = 96;

// ---------------------------------------------------------------------------
// Program version

bool IsRunningProgram(const QString &aFileName)
{
    if (aFileName.isEmpty())
        return true;
    if (!QCoreApplication::instance())
        return false;
    // Canonical paths resolve symbolic links, so a link to the program counts as the program. A
    // file that does not exist has an empty canonical path and matches nothing, because an empty
    // self is ruled out.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !self.isEmpty() && QFileInfo(aFileName).canonicalFilePath() == self;
}

bool VersionWord_FromStr(const QString &aText, int32_t &aWord)
{
    // Five digits at most keep toInt in range: 99999 still parses and is then refused as above
    // 65535. The digit test refuses signs and blanks, which toInt would accept. aWord changes only
    // on success.
    if (aText.isEmpty() || aText.size() > 5)
        return false;
    for (QChar c : aText)
        if (c < u'0' || c > u'9')
            return false;
    const int32_t n = aText.toInt();
    if (n > 0xFFFF)
        return false;
    aWord = n;
    return true;
}

// ---------------------------------------------------------------------------
// Operating system

// A value of an os-release line: bare, or in single or double quotes with
// backslash escapes.
QString OsRelease_Value(QString aValue)
{
    aValue = aValue.trimmed();
    if (aValue.size() < 2)
        return aValue;
    const QChar quote = aValue.front();
    if ((quote != u'"' && quote != u'\'') || aValue.back() != quote)
        return aValue;
    aValue = aValue.mid(1, aValue.size() - 2);
    if (quote == u'\'')
        return aValue;
    QString value;
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        // The backslash is dropped and the character after it taken as it stands; a backslash at
        // the very end has nothing to escape and stays.
        if (aValue[i] == u'\\' && i + 1 < aValue.size())
            ++i;
        value += aValue[i];
    }
    return value;
}

QByteArray Read_OsRelease()
{
    // The first file that opens wins, even an empty one, and at most 64 KiB of it are read.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------
// Program version

bool FileVersion_FromStr(const QString &aText, TFileVersionNumbers &V)
{
    V = {};
    // Absent parts stay zero, so "2.1" gives 2, 1, 0, 0. An empty text splits into one empty part,
    // which VersionWord_FromStr refuses, as it does the gap in "2..1".
    const QStringList parts = aText.trimmed().split(u'.');
    if (parts.size() > 4)
        return false;
    int32_t words[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!VersionWord_FromStr(parts[i], words[i]))
            return false;
    V = {words[0], words[1], words[2], words[3]};
    return true;
}

bool Get_FileVersionNumbers(TFileVersionNumbers &V, const QString &FileName)
{
    V = {};
    try {
        if (!IsRunningProgram(FileName))
            return false;
        return FileVersion_FromStr(QCoreApplication::applicationVersion(), V);
    } catch (...) {
        V = {};
        return false;
    }
}

QString FileVersionToStr(const TFileVersionNumbers &V, bool WithBuild)
{
    QString s = QStringLiteral("%1.%2.%3").arg(V.Major).arg(V.Minor).arg(V.Release);
    if (WithBuild)
        s += QStringLiteral(" b%1").arg(V.Build);
    return s;
}

// ---------------------------------------------------------------------------
// System texts

QString OsRelease_Name(const QByteArray &aOsRelease)
{
    QString pretty, name, version;
    // A key that occurs twice keeps its last value. Comment lines and lines without a key before
    // the equals sign are passed over.
    for (const QByteArray &rawLine : aOsRelease.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.left(equals);
        if (key == QLatin1String("PRETTY_NAME"))
            pretty = OsRelease_Value(line.mid(equals + 1));
        else if (key == QLatin1String("NAME"))
            name = OsRelease_Value(line.mid(equals + 1));
        else if (key == QLatin1String("VERSION"))
            version = OsRelease_Value(line.mid(equals + 1));
    }
    if (!pretty.isEmpty())
        return pretty;
    if (!name.isEmpty() && !version.isEmpty())
        return name + u' ' + version;
    return name;
}

QString Compose_SystemVersionStr(const QString &aOsName, const QString &aKernelName,
                                 const QString &aKernelRelease)
{
    // When uname failed both parts are empty and the join leaves a single blank; trimming makes
    // that an empty text for the tests below.
    const QString kernel = QStringList{aKernelName, aKernelRelease}.join(u' ').trimmed();
    if (aOsName.isEmpty() && kernel.isEmpty())
        return QStringLiteral("(unknown)");
    if (aOsName.isEmpty())
        return kernel;
    if (kernel.isEmpty())
        return aOsName;
    return aOsName + QStringLiteral(", ") + kernel;
}

QString Get_WindowsVersionStr()
{
    QString kernelName, kernelRelease;
    struct utsname info;
    if (uname(&info) == 0) {
        kernelName = QString::fromLocal8Bit(info.sysname);
        kernelRelease = QString::fromLocal8Bit(info.release);
    }
    return Compose_SystemVersionStr(OsRelease_Name(Read_OsRelease()), kernelName, kernelRelease);
}

QString MemoryStatusToStr(const TMemoryStatusRec &aStatus)
{
    if (aStatus.TotalPhys == 0)
        return QStringLiteral("(unknown)");
    // BytesToMBytes gets a signed count, so a value that would turn negative in the cast raises
    // ERangeError instead.
    const auto toMB = [](uint64_t aBytes) {
        if (aBytes > uint64_t(std::numeric_limits<int64_t>::max()))
            throw ERangeError();
        return BytesToMBytes(int64_t(aBytes));
    };
    return QStringLiteral("%1 / %2 MBytes")
        .arg(toMB(aStatus.AvailVirtual))
        .arg(toMB(aStatus.TotalPhys));
}

QString Get_MemoryStatusStr()
{
    return MemoryStatusToStr(Read_MemoryStatus());
}

// ---------------------------------------------------------------------------
// Print margins

int32_t Get_MarginDPI()
{
    return MarginDPI;
}

void Set_MarginDPI(int32_t aDPI)
{
    if (aDPI >= 1)
        MarginDPI = aDPI;
}

int32_t MarginToPixels(TMarginUnitTypes Units, double Value)
{
    return Round_Int(MarginToPixelsExact(Units, Value));
}

double MarginToPixelsExact(TMarginUnitTypes Units, double Value)
{
    switch (Units) {
    case mu_Millimeter:
        // Equals Value / 25.4 * MarginDPI: 10 mm at 96 dpi give 10 * 100 * 96 / 2540 = 37.8
        // pixels, which MarginToPixels makes 38.
        return Value * 100 * MarginDPI / 2540;
    case mu_Inch:
        return Value * MarginDPI;
    case mu_Pixel:
        return Value;
    }
    return 0;
}

double PixelsToMargin(TMarginUnitTypes Units, int32_t Pixels)
{
    switch (Units) {
    case mu_Millimeter:
        // Millimetres are rounded while inches keep their fraction: 50 pixels at 96 dpi are 13.23
        // mm before the rounding, or 0.52 inch.
        return RoundHalfAway(Pixels * 0.01 * 2540 / MarginDPI);
    case mu_Inch:
        return double(Pixels) / MarginDPI;
    case mu_Pixel:
        return Pixels;
    }
    return 0;
}

double ConvertMarginValue(TMarginUnitTypes FromUnits, TMarginUnitTypes ToUnits, double Value)
{
    // Catches numbers cast into the enum. The range test relies on mu_Millimeter being the lowest
    // and mu_Pixel the highest of the units.
    const auto known = [](TMarginUnitTypes u) { return u >= mu_Millimeter && u <= mu_Pixel; };
    if (!known(FromUnits) || !known(ToUnits))
        return 0;
    // Whole numbers only: 2.4 mm counts as 2 mm on its way into pixels.
    if (FromUnits == mu_Pixel)
        return Round_Int(Value);
    if (ToUnits == mu_Pixel)
        return MarginToPixels(FromUnits, Round_Int(Value));
    if (FromUnits == ToUnits)
        return Value;
    if (FromUnits == mu_Millimeter)
        return Value / 25.4;
    return RoundHalfAway(Value * 25.4);
}
