/*
 * Catches exceptions at the event dispatch and turns them into one report at a time. notify sends
 * the message to Report in the thread of the application object, directly or through a queued
 * call, so FReporting needs no lock. Report hands it to the installed function or else to the
 * error box.
 */
#include "MVLib/K_Application.h"

#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Utils.h"

#include <QThread>

#include <exception>

namespace {

TKApplication::TDispatchErrorReport &Installed_Report()
{
    // Built at first use, so a report can be installed before the application object exists.
    static TKApplication::TDispatchErrorReport report;
    return report;
}

} // namespace

TKApplication::TKApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TKApplication::notify(QObject *aReceiver, QEvent *aEvent)
{
    try {
        return QApplication::notify(aReceiver, aEvent);
    } catch (const EAbort &) {
        return true;
    } catch (const std::exception &E) {
        // Copied out, since E is gone by the time a queued call runs.
        const QString msg = QString::fromUtf8(E.what());
        if (QThread::currentThread() == thread())
            Report(msg);
        else
            // A box belongs to the user-interface thread.
            QMetaObject::invokeMethod(
                this, [this, msg] { Report(msg); }, Qt::QueuedConnection);
        return true;
    }
}

void TKApplication::Report(const QString &aMsg)
{
    if (FReporting) {
        qWarning("Exception while an error is shown: %s", qUtf8Printable(aMsg));
        return;
    }
    FReporting = true;
    try {
        if (const TDispatchErrorReport &report = Installed_Report())
            report(aMsg);
        else
            ShowErrorMsg(aMsg);
    } catch (const std::exception &E) {
        qWarning("Exception while an error is shown: %s", E.what());
    } catch (...) {
        qWarning("Exception while an error is shown");
    }
    // Reached after a failed report too, as both handlers above fall through to it.
    FReporting = false;
}

TKApplication::TDispatchErrorReport
TKApplication::Set_DispatchErrorReport(TDispatchErrorReport aReport)
{
    TDispatchErrorReport previous = std::move(Installed_Report());
    Installed_Report() = std::move(aReport);
    return previous;
}
