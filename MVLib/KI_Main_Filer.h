#pragma once

// The project-file life cycle of a single-document program: the current
// project's name and folder, whether it was modified, is being loaded or the
// program is closing, and whether its file is write-protected; New, Open, Save,
// Save As, Print, Explorer, Exit and About; the file named on the command line;
// the filer's part of the settings file and the recent-files menu. Everything
// about the project's content comes from the main form's hooks.
//
// Nothing on this road may lose the user's work: a save writes a temporary
// file that replaces the old one only when complete, a failed save leaves the
// project modified, and a file that cannot be read leaves the open project as
// it was.

#include "MVLib/K_FileVersion.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_Utils.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TForm_MainBase;
class TIniFile;
class TKFileRecentMenu2;

// Prg_ProtectProjectFiles (K_Utils): the filer guards an open project file by
// setting its read-only attribute itself.

// The answer of the file-protection dialog.
struct TReadOnlyDialogAnswer
{
    TModalResult Result = mrCancel;
    bool WantsOwnership = false; // the user claims the file (only with Prg_ProtectProjectFiles)
    bool RemoveReadOnly = false; // the box was ticked (only without Prg_ProtectProjectFiles)
};
// Tests replace the file-protection dialog and the about box; an empty
// function brings back the real one. Each returns the function in use before.
using TReadOnlyDialogRunner = std::function<TReadOnlyDialogAnswer(const QString &aFilename)>;
TReadOnlyDialogRunner Set_ReadOnlyDialogRunner(TReadOnlyDialogRunner aRunner);
using TAboutBoxRunner = std::function<void(const QString &aModuleName)>;
TAboutBoxRunner Set_AboutBoxRunner(TAboutBoxRunner aRunner);

// The library layers above the foundation keep settings of their own in the
// program's settings file; they hand their reader to the filer when they
// start, which reads it after the recent files and before the main form.
using TLibrarySettingsReader = std::function<void(TIniFile &aIniFile)>;
TLibrarySettingsReader Set_LibrarySettingsReader(TLibrarySettingsReader aReader);

class TMainFiler : public TObject
{
public:
    explicit TMainFiler(TForm_MainBase *aForm_Main);
    ~TMainFiler() override;
    TMainFiler(const TMainFiler &) = delete;
    TMainFiler &operator=(const TMainFiler &) = delete;

    // Settings, the form's first hooks, a new project and the command line;
    // once, when the main form handles its start-up message.
    void Startup();
    // The closing flag, then the settings are written.
    void Shutdown();

    void Set_Modified();
    bool NeedsSaving() const;
    void Clear_Modified(bool aFromForm);

    // A whole project file, the content through the form's hooks.
    void StreamWriter(TKStreamer &S);
    void StreamReader(TKStreamer &S);

    void NewProject();
    void BeforeLoadProject();
    void AfterLoadProject();
    void SetFilename(const QString &aFilename, bool aIsSaveAs);
    // True when the project need not be saved or the user's answer allows to go on.
    bool AskSaveChanges();

    // A file that cannot be read is reported and the project that was open
    // stays as it was. Where the user chooses to open the old contents that
    // a cut save kept of the file, they are read in its place: the project
    // takes the file's name, is marked modified, and the file changes only
    // when it is saved, which removes their copy.
    bool OpenProject(const QString &aFilename);
    // Loads the file as a new, unnamed project; a failure is reported.
    bool LoadAsTemplate(const QString &aFilename);
    // The open dialog; true when the user confirmed a file.
    bool OpenDialog(const QString &aFilename);
    // False unless the file exists; else the answer of the save question, the
    // file opened when it allowed.
    bool OpenDirect(const QString &aFilename);
    // The recent-files menu's events.
    bool OpenDirectProc(TSender aSender, const QString &aOrgFilename, QString &aNewFilename);
    void FolderRecentProc(TSender Sender, const QString &aFoldername);

    bool Save();
    bool SaveAs();
    // Writes the project to its file; on failure the old file, the modified
    // flag, the time stamp and the read-only guard stay as they were.
    bool WriteProject();
    // Writes the project to aFilename without dialog or check; errors are
    // passed on, and the modified flag is cleared only when the file is written.
    void Save_Direct(const QString &aFilename);

    // The program's activation: asks once per change on disk whether to reload.
    void CheckReload();
    void ShowReadOnlyDialog();

    // The file actions; Handled tells that the action was one of the filer's.
    void Action_Update(QAction *Action, bool &Handled);
    void Action_Execute(QAction *Action, bool &Handled);
    bool Execute_New();

    bool ChildsMaximized() const { return FChildsMaximized; }
    void Set_ChildsMaximized(bool aValue) { FChildsMaximized = aValue; }
    TKFileRecentMenu2 *FileRecentMenu() const;
    // Stores the menu and takes its open events.
    void Set_FileRecentMenu(TKFileRecentMenu2 *aValue);
    bool Loading() const { return FLoading; }
    bool Closing() const { return FClosing; }
    bool Modified() const { return FModified; }
    bool UseOtherStreamer() const { return FUseOtherStreamer; }
    void Set_UseOtherStreamer(bool aValue) { FUseOtherStreamer = aValue; }

    const QString &ProjectFilename() const { return FProjectFilename; }
    // The file whose old contents the open project's file holds as a kept
    // copy; empty where it is no such copy.
    const QString &KeptCopyOf() const { return FKeptCopyOf; }
    const QString &ProjectInitialDir() const { return FProjectInitialDir; }
    void Set_ProjectInitialDir(const QString &aValue) { FProjectInitialDir = aValue; }
    TDateTime ProjectFile_TimeStamp() const { return FProjectFile_TimeStamp; }
    // The time stamp := the file's last write time, or 0.
    void Project_TimeStamp_Set();
    void Project_TimeStamp_Reset();
    bool ProjectReadOnly_SetByExternal() const { return FProjectReadOnly_SetByExternal; }
    bool ProjectReadOnly_SetBySelf() const { return FProjectReadOnly_SetBySelf; }

    void Set_OnFileSaveBeforeEvent(TOnFileSaveBeforeEvent aValue) { FOnFileSaveBeforeEvent = std::move(aValue); }
    void Set_OnFileSaveEvent(TOnFileSaveEvent aValue) { FOnFileSaveEvent = std::move(aValue); }

    // The program's arguments without the program itself; Startup reads them.
    const QStringList &CommandLine() const { return FCommandLine; }
    void Set_CommandLine(const QStringList &aArguments) { FCommandLine = aArguments; }

    // The application's file actions, not owned; an unassigned one never matches.
    QPointer<QAction> actNew, actOpen, actSave, actSaveAs, actPrint, actExplorer, actExit, actAbout;

private:
    struct TProjectState;

    void PostToForm(int32_t aMsg, int32_t aWParam);
    void ReadSettings();
    void WriteSettings();
    void Check_ReadOnly();
    void Release_ReadOnlyGuard();
    void Set_ReadOnlyGuard();
    void Take_TimeStamp();
    // Reads aFilename, or the old contents aOld in its place.
    bool Load(QString aFilename, bool aAsTemplate, TOldContents aOld);
    // Tells of the copies that cut saves kept of aFilename's old contents;
    // those the user chose to open in its place.
    TOldContents Tell_KeptCopiesOf(const QString &aFilename);
    // Why aFilename is not opened; nothing where the old contents aOld,
    // whole, are read in its place.
    QString Reason_NotOpened(const QString &aFilename, const TOldContents &aOld);
    // After a load whose project differs from its file, and the form's own
    // notices of the load.
    void Mark_Modified();
    bool Keep_Project(TProjectState &aState);
    bool Restore_Project(TProjectState &aState);
    bool Ask_Replace(const QString &aFilename);
    // Whether a file reads as a whole project file of this program.
    TWholeFileCheck Whole_ProjectCheck();
    // Whether aFilename reads whole as the open reads it, to aReach, the open
    // project untouched.
    bool Reads_Whole(const QString &aFilename, TWholeFileReach aReach);
    // The folder Save As starts in for a project saved as aSavedAs.
    QString SaveAs_Folder(const QString &aSavedAs) const;
    void Run_StartupCommandLine();

    TForm_MainBase *FForm_Main;
    bool FModified = false;
    bool FLoading = false;
    bool FClosing = false;
    bool FProjectReadOnly_SetByExternal = false;
    bool FProjectReadOnly_SetBySelf = false;
    TDateTime FProjectFile_TimeStamp = 0;
    TDateTime FReloadDeclined_TimeStamp = 0; // the change on disk the user chose to keep
    bool FInCheckReload = false;
    QString FProjectFilename;
    QString FKeptCopyOf;
    // The old contents the project holds in place of its file's until a
    // save writes them there.
    TOldContents FOldContents;
    QString FProjectInitialDir;
    bool FChildsMaximized = false;
    QPointer<TKFileRecentMenu2> FFileRecentMenu;
    bool FUseOtherStreamer = false;
    TOnFileSaveBeforeEvent FOnFileSaveBeforeEvent;
    TOnFileSaveEvent FOnFileSaveEvent;
    QStringList FCommandLine;
};
