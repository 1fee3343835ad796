// The program entry: the application's identity, the platform's set-up, one
// main form with its action module, and the event loop.

#include "MVLib/K_Application.h"
#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Main_Form.h"

#ifndef ORYX_PROGRAM_VERSION
#define ORYX_PROGRAM_VERSION "2.0.0.0"
#endif

int main(int argc, char **argv)
{
    Set_ProgramIdentity();

    TKApplication app(argc, argv);
    QApplication::setApplicationName(Prg_Title);
    QApplication::setOrganizationName(Prg_CompanyName);
    QApplication::setApplicationVersion(QStringLiteral(ORYX_PROGRAM_VERSION));
    Start_ProgramServices();

    int result = 0;
    {
        // The graphs go with their forms, before the graph units shut down.
        TForm_Main form;
        new TActions_Main(&form);
        form.show();
        result = app.exec();
    }
    GraphUnits_Shutdown();
    return result;
}
