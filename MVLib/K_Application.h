#pragma once
// The program's application object. An exception that an event handler lets
// through ends at the event dispatch: the user is told in the error box and
// the program goes on with the next event.

#include <QApplication>
#include <QString>

#include <functional>

class TKApplication : public QApplication
{
    Q_OBJECT

public:
    TKApplication(int &argc, char **argv);

    // Delivers the event; an exception out of the handler is reported (the
    // silent abort is not) and the event counts as handled.
    bool notify(QObject *aReceiver, QEvent *aEvent) override;

    // How such an exception is told: by default the error box
    // (ShowErrorMsg). Test programs fail the running test instead of waiting
    // for a click. An empty function brings back the box; returns the report
    // in use before.
    using TDispatchErrorReport = std::function<void(const QString &aMsg)>;
    static TDispatchErrorReport Set_DispatchErrorReport(TDispatchErrorReport aReport);

private:
    void Report(const QString &aMsg);

    // Set while a report is being shown: the box runs an event loop of its
    // own, and a handler that raises again there (a repaint of the window
    // behind) must not stack box upon box.
    bool FReporting = false;
};
