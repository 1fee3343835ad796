/*
 * Creates the menu bar with its actions and keeps asking which of them may run. A trigger from a
 * menu or shortcut goes through Run, which refreshes that one action, stops if it is disabled and
 * then executes it. Both updating and executing offer the action to the filer first and fall back
 * to the units, help and about commands only if it is left unhandled. Until LinkActions supplies a
 * filer, the file actions have nobody to answer for them.
 */
#include "app/Oryx_Main_Actions.h"

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/KI_RecentMenu2.h"
#include "MVLib/K_Procs_Help.h"
#include "app/Oryx_About_Form.h"
#include "app/Oryx_Main_Form.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Actions are brought up to date this often, as an idle handler would.
constexpr int32_t cUpdateInterval = 200;
constexpr int32_t cHelpContents = 1;

} // namespace

// The owner must already have its box layout when this runs, since the menu bar is placed through
// it. No filer is known yet, so the closing Update_Actions settles only the units, help and about
// actions.
TActions_Main::TActions_Main(TForm_Main *aOwner) : QObject(aOwner), FForm_Main(aOwner)
{
    setObjectName(QStringLiteral("Actions_Main"));
    ActionList_Project = new QObject(this);
    ActionList_Project->setObjectName(QStringLiteral("ActionList_Project"));
    const QString project = QStringLiteral("Project");
    const QString help = QStringLiteral("Help");
    Action_Project_New = New_Action("Action_Project_New", project, QStringLiteral("&New"),
                                    QStringLiteral("New project - Resets all entries"), {});
    Action_Project_Open = New_Action("Action_Project_Open", project, QStringLiteral("&Open..."),
                                     QStringLiteral("Open project"), QKeySequence(Qt::CTRL | Qt::Key_O));
    Action_Project_Save = New_Action("Action_Project_Save", project, QStringLiteral("&Save"),
                                     QStringLiteral("Save project"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Action_Project_SaveAs = New_Action("Action_Project_SaveAs", project,
                                       QStringLiteral("Save &as..."),
                                       QStringLiteral("Save project as"), {});
    Action_Project_Units = New_Action("Action_Project_Units", project,
                                      QStringLiteral("&Meter/Feet..."), {}, {});
    Action_Project_Print = New_Action("Action_Project_Print", project, QStringLiteral("&Print..."),
                                      QStringLiteral("Printing"), {});
    Action_Project_Exit = New_Action("Action_Project_Exit", project, QStringLiteral("E&xit"),
                                     QStringLiteral("Terminates the program"),
                                     QKeySequence(Qt::ALT | Qt::Key_F4));
    Action_Help = New_Action("Action_Help", help, QStringLiteral("Help..."), {}, {});
    Action_Help_About = New_Action("Action_Help_About", help, QStringLiteral("&About..."),
                                   QStringLiteral("About"), {});

    Menu_Main = new QMenuBar(aOwner);
    Menu_Main->setObjectName(QStringLiteral("Menu_Main"));
    Menu_Project = Menu_Main->addMenu(QStringLiteral("&File"));
    Menu_Project->setObjectName(QStringLiteral("Menu_Project"));
    Menu_Project->addAction(Action_Project_New);
    Menu_Project->addAction(Action_Project_Open);
    Menu_Project->addAction(Action_Project_Save);
    Menu_Project->addAction(Action_Project_SaveAs);
    Menu_Project->addSeparator();
    Menu_Project->addAction(Action_Project_Units);
    Menu_Project->addSeparator();
    Menu_Project->addAction(Action_Project_Print);
    Menu_Project->addSeparator();
    Menu_Project->addAction(Action_Project_Exit);
    Menu_Project->addSeparator();
    Menu_Help = Menu_Main->addMenu(QStringLiteral("&Help"));
    Menu_Help->setObjectName(QStringLiteral("Menu_Help"));
    Menu_Help->addAction(Action_Help);
    Menu_Help->addSeparator();
    Menu_Help->addAction(Action_Help_About);
    // The cast gives null when the owner has no layout or one of another kind; the bar is then
    // still a child of the form, but no layout reserves space for it.
    if (auto *layout = qobject_cast<QBoxLayout *>(aOwner->layout()))
        layout->setMenuBar(Menu_Main);
    // An opening menu refreshes first, so it doesn't show a state up to 200 ms old.
    for (QMenu *menu : {Menu_Project, Menu_Help})
        connect(menu, &QMenu::aboutToShow, this, &TActions_Main::Update_Actions);

    KFileRecentMenu2 = new TKFileRecentMenu2(this);
    KFileRecentMenu2->setObjectName(QStringLiteral("KFileRecentMenu2"));
    KFileRecentMenu2->Set_NumFiles1(5);
    KFileRecentMenu2->Set_NumFiles2(5);
    KFileRecentMenu2->Set_NumFolders(5);
    KFileRecentMenu2->Set_FileMenu(Menu_Project);
    KFileRecentMenu2->Set_Enabled(true);

    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setInterval(cUpdateInterval);
    connect(FUpdateTimer, &QTimer::timeout, this, &TActions_Main::Update_Actions);
    FUpdateTimer->start();
    Update_Actions();
}

// The parent given here matters: Update_Actions finds its actions as direct children of
// ActionList_Project, so one created elsewhere would miss the periodic refresh.
QAction *TActions_Main::New_Action(const char *aName, const QString &aCategory,
                                   const QString &aCaption, const QString &aHint,
                                   const QKeySequence &aShortcut)
{
    auto *action = new QAction(aCaption, ActionList_Project);
    action->setObjectName(QString::fromLatin1(aName));
    action->setProperty("Category", aCategory);
    action->setStatusTip(aHint);
    // Without a hint the caption serves as tooltip: Action_Help shows "Help..." there while its
    // status tip stays empty.
    action->setToolTip(aHint.isEmpty() ? aCaption : aHint);
    action->setShortcut(aShortcut);
    connect(action, &QAction::triggered, this, [this, action] { Run(action); });
    return action;
}

// The form calls this on each show that the window system did not cause, so it must bear
// repetition. Null drops the filer and leaves the actions' states as they are.
void TActions_Main::LinkActions(TMainFiler *aMainFiler)
{
    FMainFiler = aMainFiler;
    if (!aMainFiler)
        return;
    aMainFiler->Set_FileRecentMenu(KFileRecentMenu2);
    aMainFiler->actNew = Action_Project_New;
    aMainFiler->actOpen = Action_Project_Open;
    aMainFiler->actSave = Action_Project_Save;
    aMainFiler->actSaveAs = Action_Project_SaveAs;
    aMainFiler->actPrint = Action_Project_Print;
    aMainFiler->actExit = Action_Project_Exit;
    Update_Actions();
}

// Handled must come in false; it reports whether somebody decided the action's state, not whether
// the action is enabled.
void TActions_Main::ActionList_Update(QAction *Action, bool &Handled)
{
    if (FMainFiler)
        FMainFiler->Action_Update(Action, Handled);
    if (Handled)
        return;
    // While the program closes, nothing of the list runs any more.
    const bool closing = FForm_Main->IsClosing();
    if (Action == Action_Project_Units) {
        // Enable_Options_Units enables the action regardless of closing, so the closing test has
        // to follow it; the other way round the action would end up enabled.
        Handled = FForm_Main->Enable_Options_Units(Action);
        if (closing)
            Action->setEnabled(false);
    } else if (Action == Action_Help || Action == Action_Help_About) {
        Action->setEnabled(!closing);
        Handled = true;
    }
}

void TActions_Main::ActionList_Execute(QAction *Action, bool &Handled)
{
    if (FMainFiler)
        FMainFiler->Action_Execute(Action, Handled);
    // This test stands after the filer's turn, so a closing form blocks only the commands below,
    // and the filer still receives its own.
    if (Handled || FForm_Main->IsClosing())
        return;
    // The result is true even if the dialog is cancelled or a field can't be read: it means the
    // command was taken, not that units changed.
    if (Action == Action_Project_Units)
        Handled = FForm_Main->Execute_Options_Units();
    else if (Action == Action_Help) {
        Show_HtmlHelp(cHelpContents);
        Handled = true;
    } else if (Action == Action_Help_About) {
        Show_OryxAbout();
        Handled = true;
    }
}

// Besides the timer and the opening menus, the form calls this when the project's modified state
// changes.
void TActions_Main::Update_Actions()
{
    for (QAction *action : ActionList_Project->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        bool handled = false;
        ActionList_Update(action, handled);
    }
}

// If the form begins closing just after a timer tick, Help may still look enabled for up to 200
// ms; the update here disables it and the command stops.
void TActions_Main::Run(QAction *aAction)
{
    // The state may be older than the key that triggered the action.
    bool handled = false;
    ActionList_Update(aAction, handled);
    if (!aAction->isEnabled())
        return;
    // The update has set this to true for units, help and about. Carried over, it would make
    // ActionList_Execute take the command as already done and return.
    handled = false;
    ActionList_Execute(aAction, handled);
}
