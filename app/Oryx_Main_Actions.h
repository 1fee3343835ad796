#pragma once
// The program's main menu, its actions and the recent-files menu. The file
// actions are handed to the project filer, which enables and runs them; the
// module itself runs the units command, help and the about box.

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class TForm_Main;
class TIniFile;
class TKFileRecentMenu2;
class TMainFiler;

class TActions_Main : public QObject
{
    Q_OBJECT

public:
    // Puts its menu bar on the main form, its owner.
    explicit TActions_Main(TForm_Main *aOwner);

    // Gives the filer the recent-files menu and the file actions.
    void LinkActions(TMainFiler *aMainFiler);
    void ActionList_Update(QAction *Action, bool &Handled);
    void ActionList_Execute(QAction *Action, bool &Handled);
    // Brings every action's enabled state up to date.
    void Update_Actions();
    void LoadPrgIniFile(TIniFile &) {}

    QMenuBar *Menu_Main = nullptr;
    QMenu *Menu_Project = nullptr;
    QMenu *Menu_Help = nullptr;
    QObject *ActionList_Project = nullptr;
    QAction *Action_Project_New = nullptr;
    QAction *Action_Project_Open = nullptr;
    QAction *Action_Project_Save = nullptr;
    QAction *Action_Project_SaveAs = nullptr;
    QAction *Action_Project_Units = nullptr;
    QAction *Action_Project_Print = nullptr;
    QAction *Action_Project_Exit = nullptr;
    QAction *Action_Help = nullptr;
    QAction *Action_Help_About = nullptr;
    TKFileRecentMenu2 *KFileRecentMenu2 = nullptr;

private:
    QAction *New_Action(const char *aName, const QString &aCategory, const QString &aCaption,
                        const QString &aHint, const QKeySequence &aShortcut);
    void Run(QAction *aAction);

    TForm_Main *FForm_Main;
    TMainFiler *FMainFiler = nullptr;
    QTimer *FUpdateTimer = nullptr;
};
