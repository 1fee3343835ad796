/*
 * Moves a project between its file and the main form, which supplies and takes the content through
 * streams. Project files are opened through Load, which first keeps the current project in a
 * memory stream and puts it back when the read fails; Save and SaveAs write through WriteProject.
 * The filename, its time stamps and the two read-only flags all speak of the same file, so they
 * are changed together, and a guard must be lifted before the name it belongs to is emptied.
 * Startup comes first and Shutdown last. Notices to the form are posted, so that it acts on them
 * after the running step.
 */
#include "MVLib/KI_Main_Filer.h"

#include "MVLib/KI_About.h"
#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"
#include "MVLib/KI_Main_Form_Base.h"
#include "MVLib/KI_RecentMenu2.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Parse.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Strings.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "platform/P_FileSystem.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>
#include <limits>

namespace {

// The open dialog's filter pair, kept for the whole run.
int32_t g_OpenFilterIndex = 1;

// Made at the first call, so that its use does not hang on the order in which globals are built.
// Returned by reference for Set_ReadOnlyDialogRunner to swap; while it is empty, the real form is
// shown.
TReadOnlyDialogRunner &ReadOnlyDialogRunner()
{
    static TReadOnlyDialogRunner runner;
    return runner;
}

TAboutBoxRunner &AboutBoxRunner()
{
    static TAboutBoxRunner runner;
    return runner;
}

// One set for the open and the save dialog. As the overwrite prompt is part of it, SaveAs asks
// Ask_Replace only about a name it has changed after the dialog.
const TOpenOptions cDialogOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist,
                                  ofFileMustExist, ofEnableSizing};

const QString cSectionProgram = QStringLiteral("Program");
const QString cSectionHintForms = QStringLiteral("Hint Forms");
const QString cKeyInitialDir = QStringLiteral("InitialDir");
const QString cKeyChildsMaximized = QStringLiteral("ChildsMaximized");
const QString cKeyPrgVersion = QStringLiteral("PrgVersion");

// Counts only as the second argument, after the file name, and is compared exactly, upper and
// lower case included.
const QString cDeleteAfterOpen = QStringLiteral("-DeleteAfterOpen");

// The text is taken as UTF-8 and may be empty; WriteProject then puts its own words in its place.
QString ErrorText(const std::exception &aError)
{
    return QString::fromUtf8(aError.what());
}

// A relative name is resolved against the current directory. The result has forward slashes and,
// but for a root, none at its end: "C:/Jobs/Hall.x" gives "C:/Jobs".
QString Folder_Of(const QString &aFilename)
{
    return QFileInfo(aFilename).absolutePath();
}

// The running program's version without build, as the settings keep it.
QString Get_PrgVersionNoBuild()
{
    TFileVersionNumbers v;
    Get_FileVersionNumbers(v, QString());
    return FileVersionToStr(v, false);
}

TReadOnlyDialogAnswer Run_ReadOnlyDialog(const QString &aFilename)
{
    // A runner that is set answers in place of the form, which is then not even built.
    if (ReadOnlyDialogRunner())
        return ReadOnlyDialogRunner()(aFilename);
    TForm_ReadOnly_Form form(Get_MainForm());
    // The user sees which file it is and the texts of the filer's mode.
    form.Set_Param(aFilename);
    // Both choices are read after a cancel too, so a caller must look at Result before it acts on
    // them.
    TReadOnlyDialogAnswer answer;
    answer.Result = form.exec() == QDialog::Accepted ? mrOk : mrCancel;
    answer.WantsOwnership = form.Wants_Ownership();
    answer.RemoveReadOnly = form.Remove_ReadOnly();
    return answer;
}

void Run_AboutBox(const QString &aModuleName)
{
    if (AboutBoxRunner()) {
        AboutBoxRunner()(aModuleName);
        return;
    }
    ShowLibraryAbout(aModuleName);
}

// Runs a plain step of reading or writing the settings, whose errors the
// program swallows: settings are never worth a failed start or close.
template <typename F>
void Swallowing(F &&aStep)
{
    // Each setting gets a call of its own, so that one that fails does not keep the next ones from
    // being read or written. What a step did before it threw stays done, and an exception not
    // derived from std::exception passes through.
    try {
        aStep();
    } catch (const std::exception &) {
    }
}

// Empty until Set_LibrarySettingsReader is called; ReadSettings then leaves this step out.
TLibrarySettingsReader &LibrarySettingsReader()
{
    static TLibrarySettingsReader reader;
    return reader;
}

} // namespace

// Hands back the runner that was set before, so that a caller can put it back when done. The two
// setters below work the same way.
TReadOnlyDialogRunner Set_ReadOnlyDialogRunner(TReadOnlyDialogRunner aRunner)
{
    return std::exchange(ReadOnlyDialogRunner(), std::move(aRunner));
}

TAboutBoxRunner Set_AboutBoxRunner(TAboutBoxRunner aRunner)
{
    return std::exchange(AboutBoxRunner(), std::move(aRunner));
}

TLibrarySettingsReader Set_LibrarySettingsReader(TLibrarySettingsReader aReader)
{
    return std::exchange(LibrarySettingsReader(), std::move(aReader));
}

// What a failed open puts back: the content in a memory stream and the
// filer's own state.
struct TMainFiler::TProjectState
{
    // Null when the content could not be written or the form uses its own streamer.
    // Restore_Project then refuses, and Load falls back to an empty project.
    std::unique_ptr<TKStreamer> Content;
    QString Filename;
    TOldContents OldContents;
    QString InitialDir;
    // Zero stands for no stamp, as in the filer's own fields.
    TDateTime TimeStamp = 0;
    TDateTime ReloadDeclined = 0;
    bool Modified = false;
    bool ReadOnlyByExternal = false;
    // Restoring this takes more than copying the flag: the attribute was taken off the file when
    // the load began and must be set on the disk again.
    bool ReadOnlyBySelf = false;
};

TMainFiler::TMainFiler(TForm_MainBase *aForm_Main) : FForm_Main(aForm_Main)
{
    // The arguments can only be asked of an existing application object; without one the command
    // line stays empty. The program's own name, the first argument, is cut off.
    if (QCoreApplication::instance())
        FCommandLine = QCoreApplication::arguments().mid(1);
}

// The guard is an attribute on the disk and would outlive the program, leaving the user's file
// read-only. It is lifted while FProjectFilename still names the file.
TMainFiler::~TMainFiler()
{
    Project_TimeStamp_Reset();
    Release_ReadOnlyGuard();
}

void TMainFiler::PostToForm(int32_t aMsg, int32_t aWParam)
{
    // The event must come from new, as Qt's queue takes ownership and deletes it after delivery.
    // It is delivered when events are next processed, not inside this call.
    QCoreApplication::postEvent(FForm_Main, new TMVMessageEvent(aMsg, aWParam, 0));
}

// ---------------------------------------------------------------------------
// Start and end

void TMainFiler::ReadSettings()
{
    // Without an ini file every setting keeps the value it has, and the start goes on without a
    // message.
    std::unique_ptr<TIniFile> ini;
    Swallowing([&] { ini = Get_ProgramIniFile(); });
    if (!ini)
        return;
    // The section is emptied when the stored version differs from the running one. WriteSettings
    // stores the running version at the close, so the next start of the same version keeps the
    // section.
    Swallowing([&] {
        const QString stored = ini->ReadString(cSectionProgram, cKeyPrgVersion, QString());
        if (stored != Get_PrgVersionNoBuild())
            ini->EraseSection(cSectionHintForms);
    });
    Swallowing([&] {
        FProjectInitialDir =
            ini->ReadString(cSectionProgram, cKeyInitialDir, Get_MyDocumentsFolder());
    });
    if (FFileRecentMenu)
        Swallowing([&] { FFileRecentMenu->ReadFromIniFile(ini.get()); });
    // The present value is the default, so a missing key changes nothing.
    Swallowing([&] {
        FChildsMaximized = ini->ReadBool(cSectionProgram, cKeyChildsMaximized, FChildsMaximized);
    });
    if (LibrarySettingsReader())
        Swallowing([&] { LibrarySettingsReader()(*ini); });
    Swallowing([&] { FForm_Main->ReadIniFile(*ini); });
}

void TMainFiler::WriteSettings()
{
    std::unique_ptr<TIniFile> ini;
    Swallowing([&] { ini = Get_ProgramIniFile(); });
    if (!ini)
        return;
    // Every step is tried; the first one the file refuses is told of, as the
    // user's choices would otherwise be gone at the next start without a word.
    std::unique_ptr<EIniFileException> failure;
    // The inner catch takes only the ini file's own exception and keeps a copy, as the caught one
    // is gone when its handler ends. Any other std::exception falls through to Swallowing and is
    // not reported.
    const auto writing = [&](auto &&aStep) {
        Swallowing([&] {
            try {
                aStep();
            } catch (const EIniFileException &E) {
                if (!failure)
                    failure = std::make_unique<EIniFileException>(E);
            }
        });
    };
    writing([&] { ini->WriteString(cSectionProgram, cKeyInitialDir, FProjectInitialDir); });
    writing([&] { ini->WriteBool(cSectionProgram, cKeyChildsMaximized, FChildsMaximized); });
    writing([&] { ini->WriteString(cSectionProgram, cKeyPrgVersion, Get_PrgVersionNoBuild()); });
    if (FFileRecentMenu)
        writing([&] { FFileRecentMenu->WriteToIniFile(ini.get()); });
    writing([&] { FForm_Main->WriteIniFile(*ini); });
    // Told only after the last step, so that the message does not hold up settings that can still
    // be written.
    if (failure)
        Tell_SettingsNotWritten(failure->FileName(), failure->Cause());
}

// The order matters: NewProject gives the form a valid empty project before the command line is
// looked at, so that a refused file leaves something to work with and a failed load has something
// to put back.
void TMainFiler::Startup()
{
    ReadSettings();
    FForm_Main->AfterReadIniFile();
    FForm_Main->BeforeFirstProject();
    NewProject();
    Run_StartupCommandLine();
}

void TMainFiler::Run_StartupCommandLine()
{
    // Without arguments the form's default project is tried; a missing one leaves the empty
    // project from Startup.
    if (FCommandLine.isEmpty()) {
        const QString project = FForm_Main->Get_DefaultProjectFile();
        if (project.isEmpty() || !QFileInfo(project).isFile())
            return;
        // The default project is a template for a new project: no name, no
        // time stamp, no guard and no read-only question.
        const QString folder = FProjectInitialDir;
        if (OpenProject(project)) {
            Clear_Modified(false);
            Project_TimeStamp_Reset();
            // Must come before the name is emptied below, since the guard is lifted from the file
            // that FProjectFilename names.
            Release_ReadOnlyGuard();
            // Check_ReadOnly may have posted this during the load. With the name gone there is no
            // file left to ask about.
            QCoreApplication::removePostedEvents(FForm_Main, MVM_ReadOnly);
            SetFilename(QString(), false);
            // SetFilename posts no caption notice for an empty name, so it is posted here;
            // otherwise the caption could keep the template's name.
            PostToForm(MVM_Caption, 1);
        }
        FProjectInitialDir = folder;
        return;
    }
    // The empty first entry stands where the program's name was before the constructor cut it off.
    // With any mode but 0 the arguments are not taken as a file to open.
    if (Get_ComServerMode(QStringList{QString()} + FCommandLine) != 0)
        return;
    const QString file = FCommandLine.front();
    // Before anything may refuse the file: a killed save may be why.
    const TOldContents old = Tell_KeptCopiesOf(file);
    // False when old contents are to be opened in place of the file. The file itself is then
    // neither checked nor deleted, and the project stays modified, because those contents are not
    // in the file yet.
    const bool fromFile = old.Copy.isEmpty();
    QString reason;
    if (fromFile &&
        FileMatchesApplication(file, FForm_Main->Get_PrgVersionStr(),
                               FForm_Main->Get_OldFileVersionStr(), reason) != fmt_Matches) {
        PostToForm(MVM_ForeignFile, 0);
        ShowOpenFileError(file, reason);
        return;
    }
    const QString folder = FProjectInitialDir;
    // The file stays while the window holds old contents in its place.
    if (fromFile && FCommandLine.size() > 1 && FCommandLine[1] == cDeleteAfterOpen) {
        // The file is a hand-over from another program: it goes only once it is ours.
        if (LoadAsTemplate(file))
            QFile::remove(file);
    } else {
        Load(file, false, old);
    }
    if (fromFile)
        Clear_Modified(false);
    // A file from the command line does not move the folder where the dialogs start, which
    // WriteSettings also stores for the next run.
    FProjectInitialDir = folder;
}

// From here on the actions are disabled and CheckReload does nothing. Unsaved changes are not
// asked about here.
void TMainFiler::Shutdown()
{
    FClosing = true;
    WriteSettings();
}

// ---------------------------------------------------------------------------
// Modified state

void TMainFiler::Set_Modified()
{
    // While a load runs, the form's changes are the file's content coming in, not edits by the
    // user.
    if (!FLoading)
        FModified = true;
}

// The filer and the form each keep a flag of their own; either one is enough.
bool TMainFiler::NeedsSaving() const
{
    return FModified || FForm_Main->IsFormModified();
}

// With aFromForm the form is the caller: only the filer's flag is cleared and the form is not
// called back.
void TMainFiler::Clear_Modified(bool aFromForm)
{
    if (!aFromForm)
        FForm_Main->ClearModified();
    FModified = false;
}

// ---------------------------------------------------------------------------
// Streams

void TMainFiler::StreamWriter(TKStreamer &S)
{
    // WriteProjectFile is given the program version and calls back for the content, which the form
    // writes. Errors leave as exceptions, so each caller decides what a failed write means.
    WriteProjectFile(S, FForm_Main->Get_PrgVersionStr(),
                     [this](TKStreamer &W) { FForm_Main->ProjectStreamWriter(W); });
}

// The counterpart of StreamWriter. The form also gets the version record, so that it can read
// older content by its own layout.
void TMainFiler::StreamReader(TKStreamer &S)
{
    ReadProjectFile(S, FForm_Main->Get_PrgVersionStr(), FForm_Main->Get_OldFileVersionStr(),
                    [this](TKStreamer &R, const TFileVersionRec &aVersion) {
                        FForm_Main->ProjectStreamReader(R, aVersion);
                    });
}

// ---------------------------------------------------------------------------
// Project life cycle

void TMainFiler::NewProject()
{
    // Also the way out of a load that failed and could not be put back, when FLoading may still be
    // set.
    FLoading = false;
    FOldContents = {};
    Project_TimeStamp_Reset();
    Release_ReadOnlyGuard();
    SetFilename(QString(), false);
    FForm_Main->NewProject();
    // Comes last, since FLoading is off and what the form does in its NewProject may count as a
    // change.
    Clear_Modified(false);
}

// Lets go of the old project: its stamps, guard and name. FLoading stays set until
// AfterLoadProject, so a caller whose read throws must clear it itself.
void TMainFiler::BeforeLoadProject()
{
    FLoading = true;
    FOldContents = {};
    Project_TimeStamp_Reset();
    // Needs the old name, so it comes before SetFilename empties it.
    Release_ReadOnlyGuard();
    SetFilename(QString(), false);
    FForm_Main->BeforeLoadProject();
    Clear_Modified(false);
}

void TMainFiler::AfterLoadProject()
{
    FForm_Main->AfterLoadProject();
    // Cleared while FLoading is still set, after the form's last work on the content, so that a
    // fresh load does not count as modified.
    Clear_Modified(false);
    FLoading = false;
    PostToForm(MVM_AfterLoad, 0);
}

void TMainFiler::SetFilename(const QString &aFilename, bool aIsSaveAs)
{
    // Worked out before the new name is stored, as it compares with the old one. Saving "Hall.x"
    // as "Hall2.x" sends 2; saving it as "HALL.x", or any call that is not a save under a new
    // name, sends 1.
    const int32_t wParam =
        aIsSaveAs && aFilename.compare(FProjectFilename, Qt::CaseInsensitive) != 0 ? 2 : 1;
    FProjectFilename = aFilename;
    FKeptCopyOf = aFilename.isEmpty() ? QString() : KeptCopy_Origin(aFilename);
    // An empty name leaves the folder and the recent files as they are and sends no caption
    // notice; a caller that needs one posts it.
    if (aFilename.isEmpty())
        return;
    FProjectInitialDir = Folder_Of(aFilename);
    PostToForm(MVM_Caption, wParam);
    if (FFileRecentMenu)
        FFileRecentMenu->FileChanged1(aFilename, aFilename);
}

// True means the caller may replace the project; on false it must leave it alone.
bool TMainFiler::AskSaveChanges()
{
    if (!NeedsSaving())
        return true;
    return FForm_Main->QuerySaveProject();
}

void TMainFiler::Project_TimeStamp_Set()
{
    Take_TimeStamp();
}

void TMainFiler::Project_TimeStamp_Reset()
{
    // Zero switches CheckReload off, as there is no file to watch.
    FProjectFile_TimeStamp = 0;
    FReloadDeclined_TimeStamp = 0;
}

// Reads FProjectFilename, so the name must be set first. A file whose age cannot be read gives 0,
// and the declined change is forgotten because the new stamp takes over.
void TMainFiler::Take_TimeStamp()
{
    TDateTime age = 0;
    FProjectFile_TimeStamp = FileAge(FProjectFilename, age) ? age : 0;
    FReloadDeclined_TimeStamp = 0;
}

// ---------------------------------------------------------------------------
// Read-only guard

void TMainFiler::Check_ReadOnly()
{
    // Must run while no guard of the filer's own is on the file, or that guard would be taken for
    // another's protection. In Load, BeforeLoadProject has lifted it.
    if (FProjectFilename.isEmpty())
        return;
    if (IsFileReadOnly(FProjectFilename)) {
        FProjectReadOnly_SetByExternal = true;
        PostToForm(MVM_ReadOnly, 0);
    } else if (Prg_ProtectProjectFiles && IsLocalOrNetworkFile(FProjectFilename)) {
        Set_ReadOnlyGuard();
    }
}

void TMainFiler::Set_ReadOnlyGuard()
{
    // The flag takes the result of the call, so that a guard that could not be set is not lifted
    // later.
    FProjectReadOnly_SetBySelf = Set_ReadOnly(FProjectFilename);
}

// Takes the attribute off only where the filer set it itself; both flags are down afterwards.
void TMainFiler::Release_ReadOnlyGuard()
{
    if (FProjectReadOnly_SetBySelf)
        Remove_ReadOnly(FProjectFilename);
    FProjectReadOnly_SetBySelf = false;
    FProjectReadOnly_SetByExternal = false;
}

void TMainFiler::ShowReadOnlyDialog()
{
    const TReadOnlyDialogAnswer answer = Run_ReadOnlyDialog(FProjectFilename);
    if (answer.Result != mrOk)
        return;
    if (answer.WantsOwnership && Prg_ProtectProjectFiles) {
        // Another's protection becomes the filer's own guard. Save then no longer turns to SaveAs,
        // and WriteProject lifts the guard and sets it again around each write.
        FProjectReadOnly_SetByExternal = false;
        Set_ReadOnlyGuard();
    } else if (answer.RemoveReadOnly) {
        Release_ReadOnlyGuard();
    }
}

// ---------------------------------------------------------------------------
// Opening

bool TMainFiler::Keep_Project(TProjectState &aState)
{
    // Must run before BeforeLoadProject, which empties these fields. The state is filled in even
    // when false is returned; only the content is then missing.
    aState.Filename = FProjectFilename;
    aState.OldContents = FOldContents;
    aState.InitialDir = FProjectInitialDir;
    aState.TimeStamp = FProjectFile_TimeStamp;
    aState.ReloadDeclined = FReloadDeclined_TimeStamp;
    // Joins the filer's flag and the form's, as both are cleared by the load.
    aState.Modified = NeedsSaving();
    aState.ReadOnlyByExternal = FProjectReadOnly_SetByExternal;
    aState.ReadOnlyBySelf = FProjectReadOnly_SetBySelf;
    if (FUseOtherStreamer)
        return false;
    try {
        aState.Content = TKStreamer::Create_Memory();
        StreamWriter(*aState.Content);
        return true;
    } catch (const std::exception &) {
        // A half-written stream must not be read back, so it is dropped; the load itself still
        // goes on.
        aState.Content.reset();
        return false;
    }
}

bool TMainFiler::Restore_Project(TProjectState &aState)
{
    if (!aState.Content)
        return false;
    try {
        // Clears away what the failed read has left in the form, before the kept content is read.
        BeforeLoadProject();
        aState.Content->Reset();
        StreamReader(*aState.Content);
        AfterLoadProject();
    } catch (const std::exception &) {
        // AfterLoadProject was not reached to the end, so the flag is cleared here. Load then
        // calls NewProject.
        FLoading = false;
        return false;
    }
    // The name, stamps, flags and folder follow the read because BeforeLoadProject and SetFilename
    // change them. The folder in particular is set after SetFilename, which moves it to the file's
    // own.
    SetFilename(aState.Filename, false);
    FOldContents = aState.OldContents;
    if (aState.Filename.isEmpty())
        PostToForm(MVM_Caption, 1);
    FProjectInitialDir = aState.InitialDir;
    FProjectFile_TimeStamp = aState.TimeStamp;
    FReloadDeclined_TimeStamp = aState.ReloadDeclined;
    FProjectReadOnly_SetByExternal = aState.ReadOnlyByExternal;
    if (aState.ReadOnlyBySelf)
        Set_ReadOnlyGuard();
    if (aState.Modified)
        Mark_Modified();
    return true;
}

void TMainFiler::Mark_Modified()
{
    // Posted after the form's own not-modified notices, which are posted too.
    FModified = true;
    PostToForm(MVM_Modified, MVM_ModifiedSet);
}

TOldContents TMainFiler::Tell_KeptCopiesOf(const QString &aFilename)
{
    return Tell_KeptCopies(aFilename, Whole_ProjectCheck());
}

// By value: callers pass the project's own name, which the load empties.
bool TMainFiler::Load(const QString aFilename, bool aAsTemplate, const TOldContents aOld)
{
    // Old contents are read from their copy, but the project takes the name and stamp of
    // aFilename, so that a save goes to the real file.
    const QString source = aOld.Copy.isEmpty() ? aFilename : aOld.Copy;
    TProjectState kept;
    // For a template nothing is kept, so a failed read ends in an empty project.
    if (!aAsTemplate)
        Keep_Project(kept);
    Cursor_HourGlass();
    bool newer = false;
    bool partial = false;
    try {
        // Thrown inside the try, so that this name takes the same way as a file that cannot be
        // read: a message, then the old project back.
        if (aFilename.toUpper() == QStringLiteral("\\\\TSCLIENT"))
            throw EMVException(QStringLiteral("This filename should not be used (\"%1\")").arg(aFilename));
        BeforeLoadProject();
        if (FUseOtherStreamer) {
            FForm_Main->LoadWithOtherStreamer(source);
        } else {
            auto S = TKStreamer::Create_OpenFile(source, true);
            StreamReader(*S);
            newer = S->IsNewerStream();
            partial = S->IsErrorPartialRead();
        }
        // The name comes first, as the stamp and the read-only check both go by it. A template
        // skips all three and stays without name, stamp and guard.
        if (!aAsTemplate) {
            SetFilename(aFilename, false);
            Take_TimeStamp();
            Check_ReadOnly();
        }
        AfterLoadProject();
    } catch (const std::exception &E) {
        const QString reason = ErrorText(E);
        // Before the message, which would otherwise be shown under the hourglass.
        Cursor_Default();
        FLoading = false;
        ShowOpenFileError(source, reason);
        if (!Restore_Project(kept))
            NewProject();
        // After the restore, which put the old folder back: the next open dialog starts where the
        // failed file is.
        if (!aAsTemplate)
            FProjectInitialDir = Folder_Of(aFilename);
        return false;
    }
    // The two notices are independent, so a file can bring both. They wait in the queue behind
    // those posted during the load.
    if (!aAsTemplate) {
        if (newer)
            PostToForm(MVM_LoadNotice, 1);
        if (partial)
            PostToForm(MVM_LoadNotice, 2);
    }
    // The file does not hold them until they are saved.
    FOldContents = aOld;
    if (!aOld.Copy.isEmpty())
        Mark_Modified();
    Cursor_Default();
    return true;
}

bool TMainFiler::OpenProject(const QString &aFilename)
{
    // Before the file is read, whatever the read then finds.
    return Load(aFilename, false, Tell_KeptCopiesOf(aFilename));
}

bool TMainFiler::LoadAsTemplate(const QString &aFilename)
{
    return Load(aFilename, true, {});
}

// The check holds a pointer to this filer and must not be used after it is gone. With the form's
// own streamer every file counts as whole.
TWholeFileCheck TMainFiler::Whole_ProjectCheck()
{
    // The form's own format is the form's to judge.
    return [this](const QString &aFilename, TWholeFileReach aReach) {
        return FUseOtherStreamer || Reads_Whole(aFilename, aReach);
    };
}

bool TMainFiler::Reads_Whole(const QString &aFilename, TWholeFileReach aReach)
{
    // The form reads into itself: its content is kept aside and read back, so
    // that the open project is as it was whatever the file holds. Where it
    // cannot be kept, the content is not read, and a block of the older
    // layout, which does not say where it ends, does not read whole.
    std::unique_ptr<TKStreamer> kept = TKStreamer::Create_Memory();
    try {
        StreamWriter(*kept);
    } catch (const std::exception &) {
        kept.reset();
    }
    bool whole = false;
    try {
        // Read in full as the open reads, so that blocks of the older layout,
        // which do not say where they end, end where the content does; then
        // every trailer must repeat its header, and to the file's end nothing
        // but whole sections may follow: a copy cut short, or a file written
        // in part over its old bytes or the zeros reserved for the rest,
        // fails.
        auto S = TKStreamer::Create_OpenFile(aFilename, false);
        // With its content kept aside, the form may read the file into itself. Otherwise an empty
        // reader is passed, so that the form is left untouched.
        if (kept)
            StreamReader(*S);
        else
            ReadProjectFile(*S, FForm_Main->Get_PrgVersionStr(),
                            FForm_Main->Get_OldFileVersionStr(), {});
        // For wfr_AsOpened the trailers are enough; any other reach also looks at what follows
        // them, up to the end of the file.
        whole = S->TrailersRepeatHeaders() &&
                (aReach == wfr_AsOpened || Rest_IsWholeSections(*S));
    } catch (const std::exception &) {
        whole = false;
    }
    // Runs after success and failure alike, since both have changed the form's content.
    if (kept) {
        try {
            kept->Reset();
            StreamReader(*kept);
        } catch (const std::exception &) {
            // What the form itself wrote a moment ago reads back; where it
            // did not, the form's own reader has put its state back.
        }
    }
    return whole;
}

// An empty text means the file may be opened. Where old contents take its place the file is not
// read, so its version does not matter.
QString TMainFiler::Reason_NotOpened(const QString &aFilename, const TOldContents &aOld)
{
    if (FUseOtherStreamer || !aOld.Copy.isEmpty())
        return {};
    QString reason;
    if (FileMatchesApplication(aFilename, FForm_Main->Get_PrgVersionStr(),
                               FForm_Main->Get_OldFileVersionStr(), reason) == fmt_Matches)
        return {};
    // A mismatch without a reason still needs a text, as the callers only look at whether it is
    // empty.
    return reason.isEmpty() ? EFileVersion().message() : reason;
}

// True tells that the user confirmed a file, not that it was opened: a refused file, a cancelled
// save question and a failed load return true as well.
bool TMainFiler::OpenDialog(const QString &aFilename)
{
    TMVOpenDialog dialog(FForm_Main);
    dialog.Set_Title(QStringLiteral("Open File"));
    dialog.Set_Filter(FForm_Main->Get_FileFilter(3));
    dialog.Set_InitialDir(FProjectInitialDir);
    dialog.Set_Options(cDialogOptions);
    dialog.Set_FilterIndex(g_OpenFilterIndex);
    dialog.Set_FileName(aFilename);
    if (!dialog.Execute())
        return false;
    g_OpenFilterIndex = dialog.FilterIndex();
    const QString file = dialog.FileName();
    const TOldContents old = Tell_KeptCopiesOf(file);
    if (old.Copy.isEmpty() && FForm_Main->IsForeignFile(file)) {
        FForm_Main->OpenForeignFile(file);
        return true;
    }
    // Before the save question, so that the user need not decide about his changes for a file that
    // is then refused.
    const QString reason = Reason_NotOpened(file, old);
    if (!reason.isEmpty()) {
        ShowOpenFileError(file, reason);
        return true;
    }
    if (AskSaveChanges())
        Load(file, false, old);
    return true;
}

// False when there is no such file or the user keeps the current project. A failed load still
// returns true; Load has told the user by then.
bool TMainFiler::OpenDirect(const QString &aFilename)
{
    if (aFilename.isEmpty() || !QFileInfo(aFilename).isFile())
        return false;
    // Before the save question, as every other road: the answer may open
    // the file's old contents in its place.
    const TOldContents old = Tell_KeptCopiesOf(aFilename);
    if (!AskSaveChanges())
        return false;
    Load(aFilename, false, old);
    return true;
}

bool TMainFiler::OpenDirectProc(TSender aSender, const QString &aOrgFilename, QString &aNewFilename)
{
    Q_UNUSED(aSender);
    if (aOrgFilename.isEmpty() || !QFileInfo(aOrgFilename).isFile()) {
        // The file of the menu entry is gone, so the dialog opens with its bare name for the user
        // to find it.
        const bool confirmed = OpenDialog(QFileInfo(aOrgFilename).fileName());
        aNewFilename = confirmed ? FProjectFilename : QString();
        return confirmed;
    }
    aNewFilename = aOrgFilename;
    const TOldContents old = Tell_KeptCopiesOf(aOrgFilename);
    const QString reason = Reason_NotOpened(aOrgFilename, old);
    if (!reason.isEmpty()) {
        ShowOpenFileError(aOrgFilename, reason);
        return true;
    }
    if (!AskSaveChanges())
        return false;
    // Load has shown the error; the emptied name tells the caller that this file did not open.
    if (!Load(aOrgFilename, false, old))
        aNewFilename.clear();
    return true;
}

void TMainFiler::FolderRecentProc(TSender Sender, const QString &aFoldername)
{
    Q_UNUSED(Sender);
    // OpenDialog starts in FProjectInitialDir, so the chosen folder is lent to it and taken back
    // if the user cancels.
    const QString kept = FProjectInitialDir;
    FProjectInitialDir = aFoldername;
    if (!OpenDialog(QString()))
        FProjectInitialDir = kept;
}

TKFileRecentMenu2 *TMainFiler::FileRecentMenu() const
{
    return FFileRecentMenu;
}

void TMainFiler::Set_FileRecentMenu(TKFileRecentMenu2 *aValue)
{
    FFileRecentMenu = aValue;
    if (!aValue)
        return;
    // The menu calls into this filer through the captured pointer, so it must not fire after the
    // filer is gone.
    aValue->OnFileOpen1 = [this](TSender aSender, const QString &aOrg, QString &aNew) {
        return OpenDirectProc(aSender, aOrg, aNew);
    };
    aValue->OnFolderOpen = [this](TSender aSender, const QString &aFolder) {
        FolderRecentProc(aSender, aFolder);
    };
}

// ---------------------------------------------------------------------------
// Saving

bool TMainFiler::Save()
{
    // A project with no name, with another extension or protected by others cannot be written in
    // place and needs a new name.
    if (FProjectFilename.isEmpty() || !HasFileExt(FProjectFilename, FForm_Main->Get_DefaultExt()) ||
        FProjectReadOnly_SetByExternal)
        return SaveAs();
    const QString folder = Folder_Of(FProjectFilename);
    if (!QFileInfo(folder).isDir()) {
        ShowErrorMsgFmt(QStringLiteral("Problems saving file because path is invalid: \r\n\"%s\"\r\n"
                                       "most likely because a folder-name has been modified."),
                        {QDir::toNativeSeparators(folder)});
        return SaveAs();
    }
    // -1 gives up the save, 1 asks for another name, and 0 writes over the file.
    switch (Check_FileChanged_BeforeSave(FProjectFilename, FProjectFile_TimeStamp)) {
    case -1:
        return false;
    case 1:
        return SaveAs();
    default:
        break;
    }
    // Asked only after the detours to SaveAs, which asks the event itself with true; so one save
    // does not ask twice.
    if (FOnFileSaveBeforeEvent && !FOnFileSaveBeforeEvent(FForm_Main, false))
        return false;
    const bool result = WriteProject();
    if (FOnFileSaveEvent)
        FOnFileSaveEvent(FForm_Main, FProjectFilename, false);
    return result;
}

bool TMainFiler::Ask_Replace(const QString &aFilename)
{
    if (!QFileInfo::exists(aFilename))
        return true;
    return Show_MessageDlg(QStringLiteral("The file \"%1\" already exists.\r\nDo you want to replace it?")
                               .arg(QDir::toNativeSeparators(aFilename)),
                           mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes;
}

bool TMainFiler::SaveAs()
{
    if (FOnFileSaveBeforeEvent && !FOnFileSaveBeforeEvent(FForm_Main, true))
        return false;
    // A kept copy is saved as the file it was kept for.
    const QString savedAs = FKeptCopyOf.isEmpty() ? FProjectFilename : FKeptCopyOf;
    QString proposed = savedAs.isEmpty() ? QString() : Get_FileNameNoExt(savedAs);
    // The filer's own guard is lifted first, so that the read-only test below sees only protection
    // set by others. The ways out that write nothing must call putGuardBack, which also restores
    // the external flag that the release clears.
    const bool guardReleased = FProjectReadOnly_SetBySelf;
    const bool externalKept = FProjectReadOnly_SetByExternal;
    if (guardReleased)
        Release_ReadOnlyGuard();
    const auto putGuardBack = [&] {
        if (guardReleased)
            Set_ReadOnlyGuard();
        FProjectReadOnly_SetByExternal = externalKept;
    };
    if (IsFileReadOnly(FProjectFilename)) {
        if (!ConfirmOkCancel(QStringLiteral(
                "The file associated to the current project-filename is marked \"Read Only\".\r\n"
                "Please save this project into a file with a different filename."))) {
            putGuardBack();
            return false;
        }
        QString before;
        int32_t number = 0;
        // A name that splits into "Hall" and 7 is proposed as "Hall8"; one without a number,
        // "Hall", becomes "Hall1". The limit keeps the sum from overflowing: a name ending in
        // 2147483647 gets a 1 appended instead.
        if (Split_LastInteger(proposed, before, number) && number < std::numeric_limits<int32_t>::max())
            proposed = before + QString::number(number + 1);
        else
            proposed += u'1';
    }

    const QString ext = FForm_Main->Get_DefaultExt();
    QString chosen;
    bool askedAgain = false;
    // Runs at most twice. Choosing the project's own file again brings the check for changes on
    // disk; if the user then wants another name, the dialog returns with an empty one, and that
    // second choice is taken without a further check.
    for (;;) {
        TMVSaveDialog dialog(FForm_Main);
        dialog.Set_Filter(FForm_Main->Get_FileFilter(4));
        dialog.Set_DefaultExt(ext);
        dialog.Set_InitialDir(SaveAs_Folder(savedAs));
        dialog.Set_FileName(proposed);
        dialog.Set_Options(cDialogOptions);
        if (!dialog.Execute()) {
            putGuardBack();
            return false;
        }
        chosen = dialog.FileName();
        if (askedAgain || FProjectFilename.isEmpty() ||
            chosen.compare(FProjectFilename, Qt::CaseInsensitive) != 0)
            break;
        const int32_t changed = Check_FileChanged_BeforeSave(FProjectFilename, FProjectFile_TimeStamp);
        if (changed == -1) {
            putGuardBack();
            return false;
        }
        if (changed == 0)
            break;
        proposed.clear();
        askedAgain = true;
    }

    bool result = false;
    bool saved = false;
    if (!HasFileExt(chosen, ext) && FForm_Main->IsForeignFile(chosen)) {
        FForm_Main->SaveForeignFile(chosen);
        // Only the event at the end goes by this. The result stays false, as the project itself
        // was not saved and its changes still stand.
        saved = true;
    } else {
        // A name such as "Hall 2.5m" or "Hall.bak" is a project all the same.
        const QString target = HasFileExt(chosen, ext) ? chosen : chosen + u'.' + ext;
        // The dialog asked about the name as typed. With the extension added it is another file,
        // which may exist too.
        if (target == chosen || Ask_Replace(target)) {
            // Written under the new name, which the project (caption, recent
            // files) takes only once the file is there: a failed write leaves
            // the project as it was.
            const QString oldName = FProjectFilename;
            const TDateTime oldStamp = FProjectFile_TimeStamp;
            const TDateTime oldDeclined = FReloadDeclined_TimeStamp;
            FProjectFilename = target;
            result = WriteProject();
            // Back before SetFilename, which compares the old name with the new to choose its
            // notice, and before putGuardBack, which must guard the old file.
            FProjectFilename = oldName;
            if (result) {
                SetFilename(target, true);
            } else {
                putGuardBack();
                // The stamp of the project's own file, which was not written.
                if (target != oldName) {
                    // WriteProject may have taken the stamp of the target. If the target is the
                    // project's own file, the stamp it took is the right one and stays.
                    FProjectFile_TimeStamp = oldStamp;
                    FReloadDeclined_TimeStamp = oldDeclined;
                }
            }
            saved = result;
        } else {
            putGuardBack();
        }
    }
    if (saved && FOnFileSaveEvent)
        FOnFileSaveEvent(FForm_Main, FProjectFilename, true);
    return result;
}

// Falls back to the dialogs' folder for a project without a name or one whose folder is gone.
QString TMainFiler::SaveAs_Folder(const QString &aSavedAs) const
{
    // Where the project is, whatever folder the open dialog showed last.
    if (!aSavedAs.isEmpty() && QFileInfo(Folder_Of(aSavedAs)).isDir())
        return Folder_Of(aSavedAs);
    return FProjectInitialDir;
}

bool TMainFiler::WriteProject()
{
    Cursor_HourGlass();
    // The attribute would refuse the write, so it is lifted for it. The flag stays set until the
    // write is done, and a failure puts the guard back.
    const bool guarded = FProjectReadOnly_SetBySelf;
    if (guarded)
        Remove_ReadOnly(FProjectFilename);
    // Whether the file is still as the stamp saw it: then whatever this save
    // does to it is its own doing, not another program's.
    TDateTime age = 0;
    const bool stampHolds = FProjectFile_TimeStamp > 0 && FileAge(FProjectFilename, age) &&
                            age == FProjectFile_TimeStamp;
    QString error;
    try {
        if (FUseOtherStreamer) {
            FForm_Main->SaveWithOtherStreamer(FProjectFilename);
        } else {
            auto S = TKStreamer::Create_SaveFile(FProjectFilename);
            StreamWriter(*S);
            // Closed inside the try, so that an error while closing counts as a failed save rather
            // than being left to the destructor.
            S->Close();
        }
    } catch (const std::exception &E) {
        error = ErrorText(E);
        // The text doubles as the sign of failure: left empty, the failed write would pass for a
        // good one.
        if (error.isEmpty())
            error = QStringLiteral("Stream write error");
    }
    Cursor_Default();
    if (!error.isEmpty()) {
        // A failed write into the file itself may have moved its times: the
        // stamp follows, so that only another program's write is asked about.
        if (stampHolds)
            Take_TimeStamp();
        if (guarded)
            Set_ReadOnlyGuard();
        ShowSaveFileError(FProjectFilename + QStringLiteral("\r\n") + error);
        return false;
    }
    // Only from here on is the file known to be written, so the changes, the stamp and the old
    // contents are settled now and not before.
    Clear_Modified(false);
    Take_TimeStamp();
    Drop_OldContentsSavedTo(FOldContents, FProjectFilename);
    // Set down first, so that with protection off, or a file that is not local or on the network,
    // no guard is remembered.
    FProjectReadOnly_SetBySelf = false;
    if (Prg_ProtectProjectFiles && IsLocalOrNetworkFile(FProjectFilename))
        Set_ReadOnlyGuard();
    FProjectReadOnly_SetByExternal = false;
    return true;
}

// Writes a file without touching the project's name, stamps or guard. Errors go to the caller as
// exceptions, and the changes then still count as unsaved.
void TMainFiler::Save_Direct(const QString &aFilename)
{
    if (FUseOtherStreamer) {
        FForm_Main->SaveWithOtherStreamer(aFilename);
    } else {
        auto S = TKStreamer::Create_SaveFile(aFilename);
        StreamWriter(*S);
        S->Close();
    }
    Clear_Modified(false);
    Drop_OldContentsSavedTo(FOldContents, aFilename);
}

// ---------------------------------------------------------------------------
// Changed on disk

void TMainFiler::CheckReload()
{
    // The first flag keeps a second check from starting while the question or the reload of the
    // first is still open.
    if (FInCheckReload || FLoading || FClosing || FProjectFilename.isEmpty() ||
        !(FProjectFile_TimeStamp > 0))
        return;
    FInCheckReload = true;
    // A change already declined counts as seen. With a stamp of 10 and a declined change of 12,
    // the next question compares with 12, and only a file of 13 is new.
    const TDateTime asked = std::max(FProjectFile_TimeStamp, FReloadDeclined_TimeStamp);
    // The change the question is about; a newer one asks again.
    const QString file = FProjectFilename;
    // A file that is gone gets 0, which is never later than the stamp, so nothing is noted as
    // declined.
    TDateTime age = 0;
    if (!FileAge(file, age))
        age = 0;
    // Kept, by the answer or by a reload that failed and put the project
    // back: the same change is not asked about again, but Save still warns
    // before it overwrites the changed file.
    const bool kept = !Check_FileChanged_Reload(file, asked) || !OpenProject(file);
    // Where the failed reload ended in an empty project the name no longer matches, and the stamp
    // of the old file is not noted.
    if (kept && FProjectFilename == file && age > asked)
        FReloadDeclined_TimeStamp = age;
    FInCheckReload = false;
}

// ---------------------------------------------------------------------------
// Actions

void TMainFiler::Action_Update(QAction *Action, bool &Handled)
{
    if (!Action)
        return;
    // Handled is set only for the filer's own actions; others are left for the caller to deal
    // with.
    const auto set = [&](bool aEnabled) {
        Action->setEnabled(!FClosing && aEnabled);
        Handled = true;
    };
    if (Action == actAbout || Action == actExplorer)
        set(true);
    else if (Action == actExit)
        set(FForm_Main->CanExit());
    else if (Action == actNew || Action == actOpen)
        set(FForm_Main->CanNewOpen());
    else if (Action == actSave)
        set(NeedsSaving());
    else if (Action == actSaveAs)
        set(true);
    else if (Action == actPrint)
        set(FForm_Main->CanPrint());
}

void TMainFiler::Action_Execute(QAction *Action, bool &Handled)
{
    if (!Action)
        return;
    const bool ours = Action == actAbout || Action == actExit || Action == actExplorer ||
                      Action == actNew || Action == actOpen || Action == actSave ||
                      Action == actSaveAs || Action == actPrint;
    if (!ours)
        return;
    // Set even while closing, so that the action counts as dealt with although nothing is done.
    Handled = true;
    if (FClosing)
        return;
    if (Action == actAbout)
        Run_AboutBox(Prg_Title);
    else if (Action == actExit)
        FForm_Main->close();
    else if (Action == actExplorer)
        Explore_Folder(FProjectInitialDir.endsWith(u'/') ? FProjectInitialDir
                                                          : FProjectInitialDir + u'/');
    else if (Action == actNew)
        Execute_New();
    else if (Action == actOpen) {
        // Asked again here, as the form's state may have changed since the action was last
        // enabled. Execute_New asks for itself.
        if (FForm_Main->CanNewOpen())
            OpenDialog(QString());
    } else if (Action == actSave)
        Save();
    else if (Action == actSaveAs)
        SaveAs();
    else if (Action == actPrint)
        FForm_Main->Execute_Print();
}

// False leaves the project as it was: the form does not allow a new one now, or the user took back
// the save question.
bool TMainFiler::Execute_New()
{
    if (!FForm_Main->CanNewOpen() || !AskSaveChanges())
        return false;
    NewProject();
    return true;
}
