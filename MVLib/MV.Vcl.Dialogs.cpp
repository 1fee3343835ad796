/*
 * Runs a file dialog for one question and keeps the answer. Execute builds a TMVFileDialogWindow
 * on the stack, lets Setup_Window copy the stored properties into it, connects the events and
 * points FWindow at it for the length of the run. The window calls back through its owner pointer
 * for the path check, the close query and the show and close events. While FWindow is set,
 * FileName and FilterIndex read the live window. Only a confirmed run reaches Take_Answer, which
 * writes the fields; a cancelled one leaves the previous answer in place.
 */
#include "MVLib/MV.Vcl.Dialogs.h"

#include "MVLib/K_Procs_Deferred.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QWidget>

namespace {

// The one runner of the process, built on first use and handed out by reference so that
// Set_FileDialogRunner can replace it. It starts empty, which Execute takes as the order to show
// the window modally.
TFileDialogRunner &Runner()
{
    static TFileDialogRunner runner;
    return runner;
}

// The masks of one filter pair, blank-separated: "*.a;*.b" gives "*.a *.b".
QString Joined_Masks(const QString &aMask)
{
    return aMask.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts)
        .join(u' ');
}

// The same as the toolkit matches them: on Windows "*.*" matches every name,
// also one without a dot, and a pair without a mask lists every file.
QString Toolkit_Masks(const QString &aMask)
{
    // "*.grf;*.*" becomes "*.grf *", and an empty mask or one of separators alone becomes "*".
    QStringList masks = Joined_Masks(aMask).split(u' ', Qt::SkipEmptyParts);
    for (QString &mask : masks) {
        if (mask == QStringLiteral("*.*"))
            mask = QStringLiteral("*");
    }
    return masks.isEmpty() ? QStringLiteral("*") : masks.join(u' ');
}

// A description that ends in brackets, split into the text before them and
// what they hold; false when it does not end so.
bool Split_Bracketed(const QString &aText, QString &aBefore, QString &aInside)
{
    // The first group is greedy, so the last pair of brackets is the one split off: "Graph (old)
    // (*.grf)" gives "Graph (old)" and "*.grf".
    static const QRegularExpression bracketed(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = bracketed.match(aText);
    if (!match.hasMatch())
        return false;
    aBefore = match.captured(1).trimmed();
    aInside = match.captured(2);
    return true;
}

// Lists only the items that OnIncludeItem lets through.
class TIncludeItemFilter : public QSortFilterProxyModel
{
public:
    TIncludeItemFilter(TMVOpenDialog *aDialog, QObject *aParent)
        : QSortFilterProxyModel(aParent), FDialog(aDialog)
    {}

protected:
    // Folders are rows as well, so the handler is asked about them too, and a refused folder takes
    // its contents out of view.
    bool filterAcceptsRow(int aRow, const QModelIndex &aParent) const override
    {
        auto *model = qobject_cast<QFileSystemModel *>(sourceModel());
        if (!model || !FDialog->OnIncludeItem)
            return true;
        // Starts as true, so a handler that leaves it alone keeps the item.
        bool include = true;
        FDialog->OnIncludeItem(FDialog, model->filePath(model->index(aRow, 0, aParent)), include);
        return include;
    }

private:
    TMVOpenDialog *FDialog;
};

bool Is_Delim(QChar c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

QStringList Filter_ToNameFilters(const QString &aFilter)
{
    QStringList result;
    if (aFilter.isEmpty())
        return result;
    const QStringList parts = aFilter.split(u'|');
    // Steps by pairs of description and mask. Each pair yields one entry, even when its
    // description is empty, because FFilterIndex counts these entries.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const bool hasMask = i + 1 < parts.size();
        QString text = parts.at(i).trimmed();
        if (text.isEmpty() && !hasMask)
            break; // a trailing "|"
        const QString mask = hasMask ? parts.at(i + 1) : QString();
        const QString masks = Toolkit_Masks(mask);
        // The toolkit reads the masks from the last brackets of the text, so
        // brackets that show the masks are replaced by the masks it matches,
        // and any other brackets get the masks behind them.
        QString before, inside;
        // "All files (*.*)|*.*" has masks "*"; the brackets hold the pair's own mask, so the
        // result is "All files (*)". "Text (old)|*.txt" keeps its brackets and becomes "Text (old)
        // (*.txt)".
        if (Split_Bracketed(text, before, inside)) {
            const QString shown = Joined_Masks(inside);
            if (shown == Joined_Masks(mask) || shown == masks)
                text = before;
        }
        result.append(text.isEmpty() ? QStringLiteral("(%1)").arg(masks)
                                     : QStringLiteral("%1 (%2)").arg(text, masks));
    }
    return result;
}

void Set_FileDialogRunner(TFileDialogRunner aRunner)
{
    Runner() = std::move(aRunner);
}

// ---------------------------------------------------------------------------
// TMVFileDialogWindow

TMVFileDialogWindow::TMVFileDialogWindow(TMVOpenDialog *aOwner, QWidget *aParent)
    : QFileDialog(aParent), FOwner(aOwner)
{
    setObjectName(QStringLiteral("MVFileDialog"));
    // The same window on every desktop, so that the checks below always run.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

void TMVFileDialogWindow::accept()
{
    // With several names selected, the first one in a missing folder stops the confirmation, and
    // the dialog stays open because the base accept is not reached.
    const QStringList files = selectedFiles();
    if (FOwner->Options().contains(ofPathMustExist)) {
        for (const QString &file : files) {
            const QFileInfo info(file);
            // An existing folder passes by itself; any other name needs only its parent folder, so
            // a new file name is accepted here.
            if (info.isDir() || QFileInfo(info.absolutePath()).isDir())
                continue;
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("%1\nPath does not exist.\n"
                                                "Check the path and try again.")
                                     .arg(QDir::toNativeSeparators(info.absolutePath())));
            return;
        }
    }
    QFileDialog::accept();
}

void TMVFileDialogWindow::done(int aResult)
{
    // Asked last, once the window's own checks and questions have passed.
    if (aResult == QDialog::Accepted && FOwner->OnCanClose) {
        // Cancel skips this query. Returning without the base call keeps the window open, and the
        // handler can read the pending name from FileName because FWindow is still set.
        bool canClose = true;
        FOwner->OnCanClose(FOwner, canClose);
        if (!canClose)
            return;
    }
    // The base call comes first, so OnClose runs when the result is already set, yet still inside
    // the run, with FileName reading the window.
    QFileDialog::done(aResult);
    if (FOwner->OnClose)
        FOwner->OnClose(FOwner);
}

void TMVFileDialogWindow::showEvent(QShowEvent *aEvent)
{
    QFileDialog::showEvent(aEvent);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; leaving them out keeps OnShow to shows made by the program.
    if (!aEvent->spontaneous() && FOwner->OnShow)
        FOwner->OnShow(FOwner);
}

// ---------------------------------------------------------------------------
// TMVCommonDialog

TMVCommonDialog::TMVCommonDialog(QObject *AOwner) : QObject(AOwner) {}

bool TMVCommonDialog::Execute()
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = Get_MainForm();
    return Execute(owner);
}

// ---------------------------------------------------------------------------
// TMVOpenDialog

TMVOpenDialog::TMVOpenDialog(QObject *AOwner) : TMVCommonDialog(AOwner) {}

TMVOpenDialog::~TMVOpenDialog() = default;

QString TMVOpenDialog::FileName() const
{
    // With several files selected this is the first of them, and an empty string when nothing is
    // selected.
    if (FWindow) {
        const QStringList files = FWindow->selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }
    return FFileName;
}

void TMVOpenDialog::Set_FileName(const QString &aValue)
{
    // Changes the stored name only. During a run the window keeps its own name, and a confirmed
    // run then overwrites this one.
    if (aValue != FFileName)
        FFileName = aValue;
}

int32_t TMVOpenDialog::FilterIndex() const
{
    return FWindow ? FilterIndex_Of(*FWindow) : FFilterIndex;
}

void TMVOpenDialog::Set_InitialDir(const QString &aValue)
{
    QString dir = aValue;
    // The size is tested before the characters are read, so an empty path and a single delimiter
    // pass unchanged. "C:\Data\" becomes "C:\Data".
    const qsizetype n = dir.size();
    // "C:\" and "/" keep their delimiter.
    if (n > 1 && Is_Delim(dir.at(n - 1)) && dir.at(n - 2) != u':')
        dir.chop(1);
    FInitialDir = dir;
}

const QStringList &TMVOpenDialog::Files() const
{
    return FFiles;
}

bool TMVOpenDialog::Uses_NewStyleDialog() const
{
    return !OnIncludeItem && !OnClose && !OnShow;
}

int32_t TMVOpenDialog::FilterIndex_Of(const QFileDialog &aWindow) const
{
    // The filter is found by its text, so of two identical entries the lower index is reported.
    // The first entry gives 1; a text not in the list keeps the stored index.
    const qsizetype index = aWindow.nameFilters().indexOf(aWindow.selectedNameFilter());
    return index < 0 ? FFilterIndex : int32_t(index) + 1;
}

void TMVOpenDialog::Setup_Window(TMVFileDialogWindow &aWindow) const
{
    const bool save = IsSaveDialog();
    aWindow.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving comes first in the choice, so neither ofAllowMultiSelect nor ofFileMustExist touches
    // the save dialog. When opening, ofAllowMultiSelect outranks ofFileMustExist.
    if (save)
        aWindow.setFileMode(QFileDialog::AnyFile);
    else if (FOptions.contains(ofAllowMultiSelect))
        aWindow.setFileMode(QFileDialog::ExistingFiles);
    else
        aWindow.setFileMode(FOptions.contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    // Replacing a file always needs the user's yes.
    aWindow.setOption(QFileDialog::DontConfirmOverwrite, false);
    aWindow.setOption(QFileDialog::DontResolveSymlinks, FOptions.contains(ofNoDereferenceLinks));
    if (FOptions.contains(ofForceShowHidden))
        aWindow.setFilter(aWindow.filter() | QDir::Hidden);
    if (!FTitle.isEmpty())
        aWindow.setWindowTitle(FTitle);

    // InitialDir wins; the current folder is forced only when it is empty and
    // Prg_ForceCurrentDirectory is set. Otherwise the toolkit chooses.
    QString folder = FInitialDir;
    if (folder.isEmpty() && Prg_ForceCurrentDirectory)
        folder = QDir::currentPath();
    if (!folder.isEmpty())
        aWindow.setDirectory(folder);

    const QStringList filters = Filter_ToNameFilters(FFilter);
    if (!filters.isEmpty()) {
        aWindow.setNameFilters(filters);
        // The index counts from 1, so 2 selects filters.at(1). An index outside the list leaves
        // the toolkit's own selection.
        if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
            aWindow.selectNameFilter(filters.at(FFilterIndex - 1));
    }
    aWindow.setDefaultSuffix(FDefaultExt);
    // Set after the folder, because a name with a full path can move the dialog to that path's
    // folder.
    if (!FFileName.isEmpty())
        aWindow.selectFile(FFileName);
    if (FOptionsEx.contains(ofExNoPlacesBar)) {
        // The side bar is found by the object name the toolkit gives it, which works only with the
        // non-native dialog; if it is not found, nothing happens.
        if (auto *sidebar = aWindow.findChild<QWidget *>(QStringLiteral("sidebar")))
            sidebar->hide();
    }
}

void TMVOpenDialog::Take_Answer(TMVFileDialogWindow &aWindow)
{
    FFiles = aWindow.selectedFiles();
    FFileName = FFiles.isEmpty() ? QString() : FFiles.first();
    FFilterIndex = FilterIndex_Of(aWindow);
    // The suffix is what follows the last dot, compared without regard to case: "Plot.PDF" matches
    // the default "pdf", "plot.txt" does not. An empty default clears the flag.
    const QString ext = QFileInfo(FFileName).suffix();
    if (!FDefaultExt.isEmpty() && ext.compare(FDefaultExt, Qt::CaseInsensitive) != 0)
        FOptions.include(ofExtensionDifferent);
    else
        FOptions.exclude(ofExtensionDifferent);
    FOptions.exclude(ofReadOnly);
    // This moves the current folder of the whole process, which a later run may start from through
    // Prg_ForceCurrentDirectory.
    if (!FOptions.contains(ofNoChangeDir) && !FFileName.isEmpty())
        QDir::setCurrent(QFileInfo(FFileName).absolutePath());
}

bool TMVOpenDialog::Execute(QWidget *ParentWnd)
{
    // The events are connected only after the setup, so signals sent during it do not reach the
    // program's handlers. The proxy model has the window as parent and goes with it.
    TMVFileDialogWindow window(this, ParentWnd);
    Setup_Window(window);

    if (!Uses_NewStyleDialog() && OnIncludeItem)
        window.setProxyModel(new TIncludeItemFilter(this, &window));
    if (OnFolderChange)
        connect(&window, &QFileDialog::directoryEntered, this,
                [this](const QString &) { OnFolderChange(this); });
    if (OnSelectionChange)
        connect(&window, &QFileDialog::currentChanged, this,
                [this](const QString &) { OnSelectionChange(this); });
    if (OnTypeChange)
        connect(&window, &QFileDialog::filterSelected, this,
                [this](const QString &) { OnTypeChange(this); });

    // FWindow is a QPointer, so it also turns null if an exception leaves the run and destroys the
    // window.
    FWindow = &window;
    const int result = Runner() ? Runner()(window) : window.exec();
    FWindow = nullptr;
    if (result != QDialog::Accepted || window.selectedFiles().isEmpty())
        return false;
    Take_Answer(window);
    return true;
}

// ---------------------------------------------------------------------------
// TMVSaveDialog

TMVSaveDialog::TMVSaveDialog(QObject *AOwner) : TMVOpenDialog(AOwner) {}

bool Ask_PdfFile(QWidget *aOwner, const QString &aProjectName, QPrinter &aPrinter)
{
    TMVSaveDialog dialog;
    dialog.Set_Filter(QStringLiteral("PDF files|*.pdf"));
    dialog.Set_DefaultExt(QStringLiteral("pdf"));
    dialog.Set_Options({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing});
    // Only the last extension is dropped: "Room.v2.prj" proposes "Room.v2.pdf". An empty project
    // name proposes nothing.
    const QString base = QFileInfo(aProjectName).completeBaseName();
    if (!base.isEmpty())
        dialog.Set_FileName(base + QStringLiteral(".pdf"));
    if (!dialog.Execute(aOwner) || dialog.FileName().isEmpty())
        return false;
    // The printer is touched only after a confirmed name; a ".pdf" ending also makes QPrinter
    // write PDF.
    aPrinter.setOutputFileName(dialog.FileName());
    return true;
}
