#pragma once

// The program's command line as GNU/Linux programs answer it: --help and
// --version print and end the program, "--" ends the options, an unknown
// option is an error; the project file, by its full name, and
// "-DeleteAfterOpen" go on to the project filer.

#include <QString>
#include <QStringList>

#include <cstdint>

enum TCommandLineActions : int32_t
{
    cla_Run = 0,     // start the program with FilerArguments
    cla_Help = 1,    // print the usage, exit 0
    cla_Version = 2, // print the name and version, exit 0
    cla_Error = 3    // print Message to standard error, exit 2
};

struct TCommandLineRec
{
    TCommandLineActions Action = cla_Run;
    // For the filer: the first file, the filer's switches, further files.
    QStringList FilerArguments;
    QString Message;
};

// The exit code of a command line that is answered without starting.
inline constexpr int cCommandLine_UsageError = 2;

// Splits the program's arguments (without the program's name) at the first
// "--": the options, which Qt also reads, and the files after it.
void Split_CommandLine(const QStringList &aArguments, QStringList &aOptions, QStringList &aFiles);

// Reads aOptions in order, then takes every entry of aFiles as a file. Before
// Qt has taken its own options out of aOptions (aQtOptionsRemoved false),
// only --help and --version are answered, so that they need no display;
// afterwards any other option but the filer's switches is an error.
TCommandLineRec Parse_CommandLine(const QStringList &aOptions, const QStringList &aFiles,
                                  bool aQtOptionsRemoved);

// The usage that --help prints, for the program called aProgram.
QString Get_CommandLineUsage(const QString &aProgram);
// What --version prints: the title and aVersion.
QString Get_CommandLineVersion(const QString &aVersion);
// The lines on standard error for an error aMessage.
QString Get_CommandLineError(const QString &aProgram, const QString &aMessage);
