// The program entry: the command line, the application's identity, the
// platform's set-up, one main form with its action module, and the event loop.

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/K_Application.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "app/Oryx_CommandLine.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Main_Form.h"
#include "platform/P_Folders.h"

#include <QFileInfo>
#include <QIcon>

#include <cstdio>

#ifndef ORYX_PROGRAM_VERSION
#define ORYX_PROGRAM_VERSION "2.0.0.0"
#endif
#ifndef ORYX_APPLICATION_ID
#define ORYX_APPLICATION_ID "com.velmar.OryxLayoutAdvisor"
#endif

namespace {

// Prints what a command line that does not start the program asks for and
// gives the exit code.
int Answer_CommandLine(const TCommandLineRec &aLine, const QString &aProgram)
{
    switch (aLine.Action) {
    case cla_Help:
        std::fputs(Get_CommandLineUsage(aProgram).toLocal8Bit().constData(), stdout);
        return 0;
    case cla_Version: {
        TFileVersionNumbers version;
        FileVersion_FromStr(QStringLiteral(ORYX_PROGRAM_VERSION), version);
        std::fputs(Get_CommandLineVersion(FileVersionToStr(version, false)).toLocal8Bit().constData(),
                   stdout);
        return 0;
    }
    default:
        std::fputs(Get_CommandLineError(aProgram, aLine.Message).toLocal8Bit().constData(), stderr);
        return cCommandLine_UsageError;
    }
}

} // namespace

int main(int argc, char **argv)
{
    Set_ProgramIdentity();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    QStringList options, files;
    Split_CommandLine(arguments, options, files);
    // --help and --version are answered before the application object, which
    // needs a display.
    const TCommandLineRec early = Parse_CommandLine(options, files, false);
    if (early.Action != cla_Run)
        return Answer_CommandLine(early, program);

    // Before the application object: Qt's caches would make them readable to
    // all. Where one cannot be made, the first write there says why.
    Make_UserBaseFolders();

    // Qt reads only what comes before "--": a file after it named like one
    // of Qt's options stays a file.
    int qtArgc = 1 + int(options.size());
    // The compositor and the X11 window find the desktop entry, and with it
    // the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORYX_APPLICATION_ID));
    TKApplication app(qtArgc, argv);
    const TCommandLineRec line =
        Parse_CommandLine(QCoreApplication::arguments().mid(1), files, true);
    if (line.Action != cla_Run)
        return Answer_CommandLine(line, program);
    QApplication::setApplicationName(Prg_Title);
    QApplication::setOrganizationName(Prg_CompanyName);
    QApplication::setApplicationVersion(QStringLiteral(ORYX_PROGRAM_VERSION));
    // The installed theme's icon; the built-in one, with its drawing for 16
    // pixels, for a program run from its build folder.
    QIcon builtIn(QStringLiteral(":/icons/" ORYX_APPLICATION_ID ".svg"));
    builtIn.addPixmap(QIcon(QStringLiteral(":/icons/" ORYX_APPLICATION_ID "-16.svg")).pixmap(16, 16));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ORYX_APPLICATION_ID), builtIn));
    Start_ProgramServices();

    int result = 0;
    {
        // The graphs go with their forms, before the graph units shut down.
        TForm_Main form;
        form.MainFiler().Set_CommandLine(line.FilerArguments);
        new TActions_Main(&form);
        form.show();
        result = app.exec();
    }
    GraphUnits_Shutdown();
    return result;
}
