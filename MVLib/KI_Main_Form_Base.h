#pragma once

// Base of a program's main form: owns the project filer and turns what the
// filer needs into virtual hooks that the program's main form overrides (the
// project content, the file signatures, the dialogs' extension and filter, the
// default project, printing, whether New, Open, Print and Exit are allowed). It
// handles the library's private messages that drive start-up, the modified
// state, the caption and the load notices, and it guards closing with the save
// question.

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"

#include <QList>
#include <QString>

#include <memory>

class QCloseEvent;
class QKeyEvent;
class QShowEvent;

class TForm_MainBase : public TForm_HelpBase
{
    Q_OBJECT

public:
    // Creates the form and its filer, and lets the program's activation run
    // the filer's changed-on-disk check. The first form made becomes the
    // library's main form when there is none yet.
    explicit TForm_MainBase(QWidget *AOwner = nullptr);
    ~TForm_MainBase() override;

    TMainFiler &MainFiler() const { return *FMainFiler; }

    // --- hooks, overridden by the program's main form ---
    virtual void ProjectStreamWriter(TKStreamer &S);
    virtual void ProjectStreamReader(TKStreamer &S, const TFileVersionRec &aVersion);
    virtual void SaveWithOtherStreamer(const QString &aFilename);
    virtual void LoadWithOtherStreamer(const QString &aFilename);
    // The filer has written or read its own section before.
    virtual void WriteIniFile(TIniFile &aIniFile);
    virtual void ReadIniFile(TIniFile &aIniFile);
    virtual void AfterReadIniFile();
    virtual void BeforeFirstProject();
    // Called before the modified flag is cleared.
    virtual void AfterLoadProject();
    // Called after the filer set Loading and emptied the file name.
    virtual void BeforeLoadProject();
    virtual bool IsForeignFile(const QString &aFilename);
    virtual void OpenForeignFile(const QString &aFilename);
    virtual void SaveForeignFile(const QString &aFilename);
    virtual void ClearModified();
    virtual bool IsFormModified();
    // Posts the caption message.
    virtual void NewProject();
    virtual bool IsReady();
    // The save question: Cancel gives False, Yes the result of Save, No True.
    virtual bool QuerySaveProject();
    // The identification string of the program's files; EMVSystem 763 unless overridden.
    virtual QString Get_PrgVersionStr();
    // The signature of the program's older files; empty.
    virtual QString Get_OldFileVersionStr();
    // Without the dot; EMVSystem 773 unless overridden.
    virtual QString Get_DefaultExt();
    // aKind 3 for the open dialog, 4 for the save dialog; EMVSystem 778 unless overridden.
    virtual QString Get_FileFilter(int32_t aKind);
    virtual QString Get_DefaultProjectFile();
    virtual bool CanNewOpen();
    virtual bool CanPrint();
    virtual bool CanExit();
    virtual void Execute_Print();
    virtual void ShowNewerVersionError(const QString &aFileVersion, const QString &aFilename);

    // --- the filer seen from the form ---
    QString Get_ProjectFilename() const;
    void Set_ProjectFilename(const QString &aFilename, bool aIsSaveAs);
    // Ends with "/"; empty without a file name.
    QString Get_ProjectFolder() const;
    // "(new)" without a file name, else the name without folder and extension;
    // a kept copy is named with its extension (Hall.oryn.old).
    QString Get_JustFilename() const;
    bool IsClosing() const;
    void Save_Direct(const QString &aFilename);
    bool OpenDirect(const QString &aFilename);
    bool Execute_New();
    void Set_OnFileSaveBeforeEvent(TOnFileSaveBeforeEvent aValue);
    void Set_OnFileSaveEvent(TOnFileSaveEvent aValue);
    void Project_TimeStamp_Set();
    void Project_TimeStamp_Reset();
    // A single-document form has no child forms: the list stays as it is.
    void Get_MDIChilds(QList<QWidget *> &aList, bool aSkipMinimized) const;

protected:
    bool event(QEvent *aEvent) override;
    void showEvent(QShowEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;
    // A main window has no Cancel: Escape, which a dialog turns into reject(),
    // does nothing here (the controls that give it a meaning take it first).
    void keyPressEvent(QKeyEvent *aEvent) override;
    // Closing by code still goes through the save question.
    void reject() override;

    // A private message of the library; true when handled. Overrides call
    // the base for the messages they leave alone.
    virtual bool MessageHandler(const TMVMessageEvent &aMsg);

private:
    std::unique_ptr<TMainFiler> FMainFiler;
    bool FStartupPosted = false;
};
