/*
 * Turns the program's arguments into one TCommandLineRec and builds the texts for help, version
 * and errors; printing and exiting are left to the caller. Split_CommandLine runs first.
 * Parse_CommandLine then runs twice over the options with the same files: before Qt has taken its
 * own options out, and again on what Qt left.
 */
#include "app/Oryx_CommandLine.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_Utils.h"
#include "app/ZT_Common.h"

namespace {

const QString cEndOfOptions = QStringLiteral("--");
const QString cDeleteAfterOpen = QStringLiteral("-DeleteAfterOpen");

// The switches the filer reads itself: "-DeleteAfterOpen" in any letter case
// (only the exact one deletes), and those of a start as a server, which make
// it ignore the command line.
bool Is_FilerSwitch(const QString &aArgument)
{
    static const QStringList switches = {cDeleteAfterOpen,        QStringLiteral("-Automation"),
                                         QStringLiteral("-Embedding"), QStringLiteral("-RegServer"),
                                         QStringLiteral("-UnregServer")};
    return switches.contains(aArgument, Qt::CaseInsensitive);
}

bool Is_Option(const QString &aArgument)
{
    // A lone "-" is too short to count as an option and is taken as a file name.
    return aArgument.size() > 1 && aArgument.startsWith(u'-');
}

// A file by its full name, taken against the working folder the program
// starts in: the name goes into the recent files, whose entry is opened from
// other working folders later. A full name never starts with "-", which the
// filer would read as one of its switches.
QString As_File(const QString &aArgument)
{
    return Get_FullFilename(aArgument);
}

TCommandLineRec Error(const QString &aMessage)
{
    // FilerArguments stays empty, as an error never gets as far as the filer.
    TCommandLineRec line;
    line.Action = cla_Error;
    line.Message = aMessage;
    return line;
}

} // namespace

void Split_CommandLine(const QStringList &aArguments, QStringList &aOptions, QStringList &aFiles)
{
    // Only the first "--" divides; a later one is a file name. "-h -- a --" gives the option "-h"
    // and the files "a" and "--".
    const qsizetype end = aArguments.indexOf(cEndOfOptions);
    aOptions = end < 0 ? aArguments : aArguments.first(end);
    aFiles = end < 0 ? QStringList() : aArguments.mid(end + 1);
}

TCommandLineRec Parse_CommandLine(const QStringList &aOptions, const QStringList &aFiles,
                                  bool aQtOptionsRemoved)
{
    QStringList files;
    QStringList switches;
    for (const QString &argument : aOptions) {
        // The first pass lets unknown options through, so --help or --version is answered even
        // when an unknown option stands before it.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            TCommandLineRec line;
            line.Action = cla_Help;
            return line;
        }
        if (argument == QLatin1String("--version")) {
            TCommandLineRec line;
            line.Action = cla_Version;
            return line;
        }
        // Tested before Is_Option, because these switches start with "-" too and would be refused
        // as unknown in the second pass. In the first pass an unknown option is dropped silently,
        // and the value of a Qt option, as in "-style NAME", counts as a file; this does no harm
        // while the caller uses that pass only for its action.
        if (Is_FilerSwitch(argument))
            switches.append(argument);
        else if (!Is_Option(argument))
            files.append(As_File(argument));
        else if (aQtOptionsRemoved)
            return Error(QStringLiteral("unrecognized option '%1'").arg(argument));
    }
    // These are not compared with any option, so "--help" after "--" is a file.
    for (const QString &argument : aFiles)
        files.append(As_File(argument));
    if (files.isEmpty() && switches.contains(cDeleteAfterOpen, Qt::CaseInsensitive) &&
        aQtOptionsRemoved)
        return Error(QStringLiteral("option '%1' needs a FILE").arg(cDeleteAfterOpen));
    TCommandLineRec line;
    // takeFirst needs a list that is not empty. "-DeleteAfterOpen a b" becomes a,
    // -DeleteAfterOpen, b, with both files by their full names.
    if (!files.isEmpty())
        line.FilerArguments.append(files.takeFirst());
    line.FilerArguments += switches;
    line.FilerArguments += files;
    return line;
}

QString Get_CommandLineUsage(const QString &aProgram)
{
    QString usage =
        QStringLiteral("Usage: %1 [OPTION]... [FILE [-DeleteAfterOpen]]\n"
                       "Plans the loudspeaker layout of a venue. FILE is a project (.oryn) to "
                       "open.\n"
                       "\n"
                       "  -DeleteAfterOpen  open FILE as a new, unnamed project, then delete "
                       "FILE\n"
                       "  -h, --help        print this help and exit\n"
                       "      --version     print the program's name and version and exit\n"
                       "  --                end of the options: what follows is FILE, even when "
                       "it\n"
                       "                    starts with '-'\n"
                       "\n"
                       "The options of Qt, such as -platform NAME, -style NAME or -display "
                       "DISPLAY,\n"
                       "are taken too.\n"
                       "\n"
                       "The installer defaults are read from the first of these files that "
                       "exists:\n")
            .arg(aProgram);
    // Added after arg() has run, so a "%1" within a path is left alone.
    for (const QString &file : Get_InstallerDefaultsFiles())
        usage += QStringLiteral("  ") + file + u'\n';
    usage += QStringLiteral("\nThe manual page oryx-layout-advisor(1) tells more.\n");
    return usage;
}

QString Get_CommandLineVersion(const QString &aVersion)
{
    return Prg_Title + u' ' + aVersion + u'\n';
}

QString Get_CommandLineError(const QString &aProgram, const QString &aMessage)
{
    // Both texts go in by one call, which replaces the markers in a single pass; with two chained
    // calls, a "%2" in the first text would be replaced as well.
    return QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
        .arg(aProgram, aMessage);
}
