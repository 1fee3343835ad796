#pragma once
// The library's open-file and save-file dialogs. A caller makes one for a
// single question, sets its properties, runs it and reads the answer:
//
//     TMVOpenDialog dialog(owner);
//     dialog.Set_Filter("Graph files (*.grf)|*.grf");
//     if (dialog.Execute()) use(dialog.FileName());
//
// Both run the toolkit's own file dialog (the same on every desktop, so that
// the options below behave alike everywhere); the window lives for one run.

#include "MVLib/K_Utils.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Options of the file dialogs; the program sets ofOverwritePrompt,
// ofHideReadOnly, ofPathMustExist, ofFileMustExist and ofEnableSizing.
enum TOpenOption : int32_t
{
    ofReadOnly,           // answer only: never set, the dialogs have no read-only box
    ofOverwritePrompt,    // the save dialog always asks before replacing a file
    ofHideReadOnly,       // no read-only box (there is none anyway)
    ofNoChangeDir,        // a confirmed run leaves the current folder alone
    ofNoValidate,         // no effect
    ofAllowMultiSelect,   // the open dialog takes several existing files
    ofExtensionDifferent, // answer: the name's extension differs from DefaultExt
    ofPathMustExist,      // a name in a missing folder is refused
    ofFileMustExist,      // the open dialog takes existing files only
    ofCreatePrompt,       // no effect
    ofShareAware,         // no effect
    ofNoReadOnlyReturn,   // no effect
    ofNoTestFileCreate,   // no effect
    ofNoDereferenceLinks, // links are shown and returned as links
    ofEnableSizing,       // the dialog can be resized (it always can)
    ofDontAddToRecent,    // no effect: the toolkit keeps no system list
    ofForceShowHidden     // hidden files are listed
};
using TOpenOptions = TSet<TOpenOption>;

enum TOpenOptionEx : int32_t
{
    ofExNoPlacesBar // no side bar of places
};
using TOpenOptionsEx = TSet<TOpenOptionEx>;

enum TFileEditStyle : int32_t
{
    fsEdit,
    fsComboBox
};

using TCloseQueryEvent = std::function<void(TSender Sender, bool &CanClose)>;
// Asked for each item listed, with the item's full path.
using TIncludeItemEvent = std::function<void(TSender Sender, const QString &aPath, bool &Include)>;

// "Text|*.ext|All files (*.*)|*.*" as the toolkit's name filters, one per
// pair: "Text (*.ext)", "All files (*)". The toolkit matches the masks in the
// last brackets of a filter, so brackets that show the pair's masks give way
// to them, other brackets are kept before them; masks are separated by
// blanks, "*.*" becomes "*", and a last description without a mask lists
// every file.
QStringList Filter_ToNameFilters(const QString &aFilter);

// Tests replace the modal run: the runner gets the dialog window, fully set up
// but not shown, and returns its result (QDialog::Accepted when a name was
// confirmed, as the window's accept() gives after its checks). An empty runner
// shows the window modally.
class TMVFileDialogWindow;
using TFileDialogRunner = std::function<int(TMVFileDialogWindow &aDialog)>;
void Set_FileDialogRunner(TFileDialogRunner aRunner);

class TMVOpenDialog;

// The dialog window of one run: the toolkit's file dialog with the checks it
// lacks (path must exist, the close query, the item filter).
class TMVFileDialogWindow : public QFileDialog
{
    Q_OBJECT

public:
    TMVFileDialogWindow(TMVOpenDialog *aOwner, QWidget *aParent);

    void accept() override;
    void done(int aResult) override;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    TMVOpenDialog *FOwner;
};

class TMVCommonDialog : public QObject
{
    Q_OBJECT

public:
    explicit TMVCommonDialog(QObject *AOwner = nullptr);

    bool Ctl3D() const { return FCtl3D; }
    void Set_Ctl3D(bool aValue) { FCtl3D = aValue; }
    int32_t HelpContext() const { return FHelpContext; }
    void Set_HelpContext(int32_t aValue) { FHelpContext = aValue; }

    // The owner window is the modal window in front, else the main form.
    bool Execute();
    virtual bool Execute(QWidget *ParentWnd) = 0;

    // Raised when the dialog window opens and closes; assigning either makes
    // the run a classic one (Uses_NewStyleDialog).
    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

private:
    bool FCtl3D = true;
    int32_t FHelpContext = 0;
};

class TMVOpenDialog : public TMVCommonDialog
{
    Q_OBJECT

public:
    explicit TMVOpenDialog(QObject *AOwner = nullptr);
    ~TMVOpenDialog() override;

    bool Execute(QWidget *ParentWnd) override;
    using TMVCommonDialog::Execute;

    // While a run is on: the name in the dialog; otherwise the stored one.
    QString FileName() const;
    void Set_FileName(const QString &aValue);
    // While a run is on: the pair chosen in it; otherwise the stored one. From 1.
    int32_t FilterIndex() const;
    void Set_FilterIndex(int32_t aValue) { FFilterIndex = aValue; }
    const QString &Filter() const { return FFilter; }
    void Set_Filter(const QString &aValue) { FFilter = aValue; }
    const QString &InitialDir() const { return FInitialDir; }
    // One trailing delimiter is dropped, except after a drive or at the root
    // ("C:\", "/").
    void Set_InitialDir(const QString &aValue);
    const QString &Title() const { return FTitle; }
    void Set_Title(const QString &aValue) { FTitle = aValue; }
    const QString &DefaultExt() const { return FDefaultExt; }
    void Set_DefaultExt(const QString &aValue) { FDefaultExt = aValue; }
    TOpenOptions Options() const { return FOptions; }
    void Set_Options(TOpenOptions aValue) { FOptions = aValue; }
    TOpenOptionsEx OptionsEx() const { return FOptionsEx; }
    void Set_OptionsEx(TOpenOptionsEx aValue) { FOptionsEx = aValue; }
    TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
    void Set_FileEditStyle(TFileEditStyle aValue) { FFileEditStyle = aValue; }
    const QStringList &HistoryList() const { return FHistoryList; }
    void Set_HistoryList(const QStringList &aValue) { FHistoryList = aValue; }
    // The names chosen by the last confirmed run.
    const QStringList &Files() const;

    // True unless OnIncludeItem, OnClose or OnShow is assigned. Both kinds run
    // the same window; a classic run also raises those three events.
    bool Uses_NewStyleDialog() const;

    TNotifyEvent OnSelectionChange;
    TNotifyEvent OnFolderChange;
    TNotifyEvent OnTypeChange;
    TCloseQueryEvent OnCanClose;
    TIncludeItemEvent OnIncludeItem;

protected:
    virtual bool IsSaveDialog() const { return false; }

private:
    friend class TMVFileDialogWindow;

    void Setup_Window(TMVFileDialogWindow &aWindow) const;
    void Take_Answer(TMVFileDialogWindow &aWindow);
    int32_t FilterIndex_Of(const QFileDialog &aWindow) const;

    QStringList FHistoryList;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    QString FFilter;
    int32_t FFilterIndex = 1;
    QString FInitialDir;
    QString FTitle;
    QString FDefaultExt;
    QString FFileName;
    QStringList FFiles;
    TFileEditStyle FFileEditStyle = fsEdit;
    TOpenOptionsEx FOptionsEx;
    QPointer<TMVFileDialogWindow> FWindow;
};

// Runs the save form: any name is taken, an existing file only after the
// question whether to replace it; ofFileMustExist has no effect here.
class TMVSaveDialog : public TMVOpenDialog
{
    Q_OBJECT

public:
    explicit TMVSaveDialog(QObject *AOwner = nullptr);

protected:
    bool IsSaveDialog() const override { return true; }
};

class QPrinter;

// Asks where a print to a PDF file goes, proposing the project's name with
// ".pdf", and gives the printer that file; false on Cancel.
bool Ask_PdfFile(QWidget *aOwner, const QString &aProjectName, QPrinter &aPrinter);
