#include "MVLib/graph/XG_GraphFile.h"

#include "MVLib/K_FileVersion.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_IniFiles.h"

#include <QFileInfo>

#include <memory>

EGraphTypeOpen::EGraphTypeOpen()
    : EMVException(QStringLiteral("Cannot open this type of graph in this window"))
{}

namespace {

bool OtherKind(bool aContourFile, const TKGraph_Base &aGraph)
{
    return aContourFile != aGraph.IsContour();
}

// Signature, block and type, up to the graph's own stream; refuses the file
// before anything of aGraph is touched.
void ReadGraphFileHead(const TKGraph_Base &aGraph, TKStreamer &S)
{
    if (!S.ReadFileVersion(QString::fromLatin1(cGraphFileVersionStr), true))
        throw EFileVersion();
    S.ReadBegin(cGraphFileBlockVersion);
    TGraphTypes stored = gt_Cartesian;
    S.ReadType(stored, 0, 0);
    if (stored < gt_Cartesian || stored > EnumHigh<TGraphTypes>)
        throw EBrokenStream();
    if (OtherKind(stored == gt_Contour, aGraph))
        throw EGraphTypeOpen();
}

void ReadGraphFileBody(TKGraph_Base &aGraph, TKStreamer &S)
{
    aGraph.StreamReader(S, true);
    S.ReadEnd();
    aGraph.AfterLoad();
}

// The graph's own stream, to put it back should the second reading fail.
std::unique_ptr<TKStreamer> Keep_Graph(const TKGraph_Base &aGraph)
{
    std::unique_ptr<TKStreamer> Kept = TKStreamer::Create_Memory();
    aGraph.StreamWriter(*Kept);
    return Kept;
}

// The graph's own stream back, laid out again: clearing dropped its grid. A
// graph that could not be laid out before cannot now either, and that failure
// is not the open's to report.
void Restore_Graph(TKGraph_Base &aGraph, TKStreamer &aKept)
{
    aKept.Reset();
    aGraph.Clear();
    aGraph.StreamReader(aKept, true);
    aGraph.AfterLoad();
    try {
        aGraph.UpdateGraph({});
    } catch (const std::exception &) {
    }
}

// Whether aFile reads whole as a graph file: read in full into a graph of
// aGraph's kind, so that whole or not, aGraph stays. A file written only in
// part reads too, but ends elsewhere or in trailers that do not repeat their
// headers; to the file's end, nothing may follow.
bool Reads_Whole(const TKGraph_Base &aGraph, const QString &aFile, TWholeFileReach aReach)
{
    try {
        const std::unique_ptr<TKStreamer> S = TKStreamer::Create_OpenFile(aFile, false);
        try {
            ReadGraphFileHead(aGraph, *S);
        } catch (const EGraphTypeOpen &) {
            // A file of the other kind opens whole in a window of its kind,
            // and this one refuses it by name: its graph is not read here,
            // so its block is judged by where it ends.
            S->ReadEnd();
            return S->TrailersRepeatHeaders() && (aReach == wfr_AsOpened || S->Eof());
        }
        const std::unique_ptr<TKGraph_Base> Fresh(aGraph.Create_SameKind(nullptr));
        ReadGraphFileBody(*Fresh, *S);
        return !OtherKind(Fresh->IsContour(), aGraph) && S->TrailersRepeatHeaders() &&
               (aReach == wfr_AsOpened || S->Eof());
    } catch (const std::exception &) {
        return false;
    }
}

QString ErrorText(const std::exception &aError, const char *aFallback)
{
    const QString Text = QString::fromUtf8(aError.what());
    return Text.isEmpty() ? QString::fromLatin1(aFallback) : Text;
}

// Runs the dialog in the graph-file folder; a confirmed run stores the folder
// of the chosen file.
bool Ask_GraphFileName(TMVOpenDialog &aDialog, TOpenOptions aOptions, const char *aFilter,
                       QString &aFilename)
{
    QString Folder;
    ReadIniFile_GraphInitialDir(Folder);
    aDialog.Set_Options(aOptions);
    aDialog.Set_Filter(QString::fromLatin1(aFilter));
    aDialog.Set_DefaultExt(QString::fromLatin1(cGraphFileExt));
    aDialog.Set_InitialDir(Folder);
    if (!aDialog.Execute())
        return false;
    aFilename = aDialog.FileName();
    WriteIniFile_GraphInitialDir(QFileInfo(aFilename).absolutePath());
    return true;
}

// A new name must be accepted: the save dialog does not ask for an existing file.
const TOpenOptions cSaveOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist,
                                ofEnableSizing};
const TOpenOptions cOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist,
                                ofFileMustExist, ofEnableSizing};

} // namespace

void WriteGraphFile(const TKGraph_Base &aGraph, TKStreamer &S)
{
    S.WriteFileVersion(QString::fromLatin1(cGraphFileVersionStr));
    S.WriteBegin(cGraphFileBlockVersion);
    S.WriteType(aGraph.Get_GraphType());
    aGraph.StreamWriter(S);
    S.WriteEnd();
}

void ReadGraphFile(TKGraph_Base &aGraph, TKStreamer &S)
{
    ReadGraphFileHead(aGraph, S);
    {
        const std::unique_ptr<TKGraph_Base> Fresh(aGraph.Create_SameKind(nullptr));
        ReadGraphFileBody(*Fresh, S);
        // The graph's own stream names its type too: it must not turn a
        // graph into the other kind either.
        if (OtherKind(Fresh->IsContour(), aGraph))
            throw EGraphTypeOpen();
    }
    // The bytes read in full: the same reading again, now into the graph.
    // The layout belongs to the open: a file whose graph cannot be laid out
    // is refused like one that cannot be read.
    const std::unique_ptr<TKStreamer> Kept = Keep_Graph(aGraph);
    try {
        ReadGraphFileHead(aGraph, S);
        aGraph.Clear();
        ReadGraphFileBody(aGraph, S);
        aGraph.UpdateGraph({});
    } catch (...) {
        Restore_Graph(aGraph, *Kept);
        throw;
    }
}

bool SaveGraphFile(TKGraph_Base &aGraph)
{
    TMVSaveDialog Dialog(&aGraph);
    QString Filename;
    if (!Ask_GraphFileName(Dialog, cSaveOptions, cGraphFileFilter, Filename) ||
        !SaveGraphFileTo(aGraph, Filename))
        return false;
    Drop_OldContentsSavedTo(aGraph.OldContents(), Filename);
    return true;
}

bool SaveGraphFileTo(const TKGraph_Base &aGraph, const QString &aFilename)
{
    QString Error;
    try {
        // Made inside the try: a failure frees it while unwinding, which
        // keeps the old file and removes the scratch file.
        const std::unique_ptr<TKStreamer> S = TKStreamer::Create_SaveFile(aFilename);
        WriteGraphFile(aGraph, *S);
        S->Close();
    } catch (const std::exception &E) {
        Error = ErrorText(E, "Stream write error");
    }
    if (!Error.isEmpty()) {
        ShowSaveFileError(aFilename + QStringLiteral("\r\n") + Error);
        return false;
    }
    return true;
}

bool OpenGraphFile(TKGraph_Base &aGraph)
{
    TMVOpenDialog Dialog(&aGraph);
    QString Filename;
    if (!Ask_GraphFileName(Dialog, cOpenOptions, cGraphOpenFilter, Filename))
        return false;
    // Before the file is read, whatever the read then finds.
    const TOldContents Old = Tell_KeptCopies(
        Filename, [&aGraph](const QString &aFile, TWholeFileReach aReach) {
            return Reads_Whole(aGraph, aFile, aReach);
        });
    // The old contents the user chose stand for the file's, which stays.
    const QString Source = Old.Copy.isEmpty() ? Filename : Old.Copy;
    bool Newer = false;
    bool Partial = false;
    try {
        const std::unique_ptr<TKStreamer> S = TKStreamer::Create_OpenFile(Source, true);
        ReadGraphFile(aGraph, *S);
        Newer = S->IsNewerStream();
        Partial = S->IsErrorPartialRead();
    } catch (const std::exception &E) {
        ShowOpenFileError(Source, ErrorText(E, "Stream read error"));
        return false;
    }
    aGraph.OldContents() = Old;
    if (Newer)
        ShowInfoMsg(Get_NewerFileText());
    if (Partial)
        ShowInfoMsg(Get_PartialReadText());
    return true;
}
