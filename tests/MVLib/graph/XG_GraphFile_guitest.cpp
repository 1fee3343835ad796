#include "MVLib/graph/XG_GraphFile.h"

#include "MVLib/K_FileVersion.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/SettingsSandbox.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_IniFiles.h"
#include "platform/P_MessageBox.h"
#include "support/GraphFileFixture.h"
#include "support/HeldSave.h"
#include "support/SpoiltBlocks.h"
#include "support/StreamBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace graphfile;
using namespace streambytes;

namespace {

// The graph's stream as it would be written at aOffset of a file.
QByteArray WrittenAt(int64_t aOffset, const TKGraph_Base &aGraph)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteDummyBytes(int32_t(aOffset));
    aGraph.StreamWriter(*S);
    return BytesOf(*S).mid(aOffset);
}

// A graph with something of its own in every part of its stream.
std::unique_ptr<TKGraph_Base> Sample_Graph(TGraphTypes aType, const QString &aInfo = "Hall A")
{
    auto G = std::make_unique<TKGraph_Base>();
    G->Set_GraphType(aType);
    G->Set_InfoStr(aInfo);
    G->xAxis().Set_Range({20, 20000});
    G->StyleLayout().FGrid.AspectRatio = 0.75;
    return G;
}

// Writes its whole stream like the base graph, then fails as a graph writer
// can, with the file half done.
class TFailingGraph : public TKGraph_Base
{
public:
    void StreamWriter(TKStreamer &S) const override
    {
        TKGraph_Base::StreamWriter(S);
        throw EMVException(QStringLiteral("The curve family is locked"));
    }
};

// Sets the file size limit as the graph starts to write, so that only the
// file's own bytes meet it.
class TLimitedGraph : public TKGraph_Base
{
public:
    void StreamWriter(TKStreamer &S) const override
    {
        TKGraph_Base::StreamWriter(S);
        if (Limit) {
            const rlimit L{rlim_t(*Limit), Kept.rlim_max};
            setrlimit(RLIMIT_FSIZE, &L);
        }
    }
    std::optional<int64_t> Limit;
    rlimit Kept{};
};

// Reads the fresh copy as the base does, but fails in its own reading.
class TFailingReader : public TKGraph_Base
{
public:
    TKGraph_Base *Create_SameKind(QWidget *aParent) const override
    {
        return new TKGraph_Base(aParent);
    }
    void StreamReader(TKStreamer &S, bool WithID) override
    {
        if (FailNext) {
            FailNext = false;
            TKGraph_Base::StreamReader(S, WithID);
            throw EStreamReadError();
        }
        TKGraph_Base::StreamReader(S, WithID);
    }
    bool FailNext = false;
};

// A graph file holding aGraph in each form the open reads, as bytes.
struct TGraphForm
{
    const char *Name;
    QByteArray Bytes;
};

std::vector<TGraphForm> Graph_Forms(const TKGraph_Base &aGraph)
{
    const QByteArray Own = FileBytes(aGraph);
    // The older layout: the file's block has the version itself as its
    // header and no end position; the graph's own blocks, written in place,
    // end where they say.
    auto Older = TKStreamer::Create_Memory();
    Older->WriteFileVersion(QString::fromLatin1(cGraphFileVersionStr));
    Older->WriteInt(cGraphFileBlockVersion);
    Older->WriteType(aGraph.Get_GraphType());
    aGraph.StreamWriter(*Older);
    Older->WriteInt(cGraphFileBlockVersion);
    // A newer version's: its block is of a version this one does not know,
    // with a field after the graph that the reader skips.
    TBytes Newer;
    Newer.Str(cGraphFileVersionStr);
    Newer.Block(2, [&] {
        Newer.Append(Own.mid(38, Own.size() - 38 - 4));
        Newer.I32(77);
    });
    return {{"the program's own save", Own},
            {"the older layout", BytesOf(*Older)},
            {"a newer version's", Newer.B}};
}

class GraphFileTest : public TGraphFileTest
{
protected:
    void TearDown() override
    {
        QFile::setPermissions(FFiles, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TGraphFileTest::TearDown();
    }

    void Note_FileDialog(TMVFileDialogWindow &aWindow) override
    {
        Windows.push_back({aWindow.nameFilters(), aWindow.defaultSuffix(),
                           aWindow.directory().absolutePath(),
                           aWindow.acceptMode() == QFileDialog::AcceptSave});
        // The dialog object of the run belongs to the graph.
        for (const QWidget *W : QApplication::topLevelWidgets())
            if (const auto *D = W->findChild<TMVOpenDialog *>(QString(), Qt::FindDirectChildrenOnly))
                Options.push_back(D->Options());
    }

    QString StoredFolder()
    {
        QString Folder = QStringLiteral("-");
        ReadIniFile_GraphInitialDir(Folder);
        return Folder;
    }

    // The graph file aName, of the bytes aOld, with a second name beside it,
    // whose save of another graph into the file itself was killed after its
    // first chunk; the disk then shows the file emptied, or as zeros.
    QString Killed_Over(const QString &aName, const QByteArray &aOld, bool aZeros)
    {
        const QString Name = Path(aName);
        Write_All(Name, aOld);
        EXPECT_EQ(::link(QFile::encodeName(Name).constData(),
                         QFile::encodeName(Path("stage.grf")).constData()),
                  0);
        auto New = Sample_Graph(gt_Cartesian, QString(200000, u'x'));
        EXPECT_TRUE(Killed_WhileWriting(Name, FileBytes(*New)));
        const qint64 Size = QFileInfo(Name).size();
        Write_All(Name, aZeros ? QByteArray(Size, '\0') : QByteArray());
        FAsked.clear();
        FYesFirst.clear();
        FWarnings.clear();
        FInfos.clear();
        FErrors.clear();
        return Name;
    }

    // Opens the file aName into a fresh curve graph, Yes answering the one
    // question, with Yes its default, about the kept copy, which holds a
    // polar graph titled aInfo: the graph opened is that one.
    std::unique_ptr<TKGraph_Base> Opened_FromCopy(const QString &aName, const QString &aInfo)
    {
        FAnswerYes = true;
        auto G = Sample_Graph(gt_Cartesian, "Open");
        Answer = aName;
        EXPECT_TRUE(OpenGraphFile(*G));
        EXPECT_EQ(FWarnings, QStringList{});
        EXPECT_EQ(FErrors, QStringList{});
        EXPECT_EQ(FAsked.size(), 1);
        EXPECT_EQ(FYesFirst, QList<bool>{true});
        EXPECT_EQ(G->InfoStr(), aInfo);
        EXPECT_EQ(G->Get_GraphType(), gt_Polar);
        return G;
    }

    QString Save(const TKGraph_Base &aGraph, const QString &aName)
    {
        const QString Name = Path(aName);
        Write_All(Name, FileBytes(aGraph));
        return Name;
    }

    // Opens aBytes as a file into a graph of aType: refused for aReason, and
    // the graph is as it was, with no event fired.
    void Expect_OpenRefused(const QByteArray &aBytes, TGraphTypes aType, const QString &aReason)
    {
        const QString File = Path("damaged.grf");
        Write_All(File, aBytes);
        auto G = Sample_Graph(aType, "Own");
        const QByteArray Before = OwnStream(*G);
        TGraphEvents Events(*G);
        FErrors.clear();
        Answer = File;
        EXPECT_FALSE(OpenGraphFile(*G));
        EXPECT_EQ(FErrors, QStringList{OpenError(File, aReason)});
        EXPECT_EQ(OwnStream(*G), Before);
        EXPECT_EQ(Events.Modified + Events.Updated, 0);
    }

    struct TWindow
    {
        QStringList Filters;
        QString Suffix;
        QString Folder;
        bool IsSave = false;
    };
    std::vector<TWindow> Windows;
    std::vector<TOpenOptions> Options;
};

const QString cKindText = "Cannot open this type of graph in this window";

} // namespace

// ---------------------------------------------------------------------------
// The bytes

TEST_F(GraphFileTest, FileIsSignatureThenOneBlockWithTypeAndGraphStream)
{
    auto G = Sample_Graph(gt_Contour);
    const QByteArray Bytes = FileBytes(*G);
    TBytes Want;
    Want.Str("Morvik Graph 000 1.000");
    ASSERT_EQ(Want.B.size(), 26);
    Want.Block(1, [&] {
        Want.I32(gt_Contour);
        Want.Append(WrittenAt(Want.B.size(), *G));
    });
    EXPECT_EQ(Hex(Bytes), Hex(Want.B));
    EXPECT_EQ(Hex(Bytes.left(4 + 22 + 4)), "16000000" + QByteArray("Morvik Graph 000 1.000").toHex().toStdString() + "65000000");
    int64_t End = 0;
    std::memcpy(&End, Bytes.constData() + 30, 8);
    EXPECT_EQ(End, Bytes.size() - 4);
    EXPECT_EQ(Hex(Bytes.mid(38, 4)), "02000000");
    EXPECT_EQ(Hex(Bytes.right(4)), "65000000");
}

// Saved, opened with its identifiers and saved again: the same bytes, and the
// opened graph takes the file's identifier and type.
TEST_F(GraphFileTest, SaveOpenSaveGivesTheSameBytesForEveryType)
{
    for (const TGraphTypes Type : {gt_Cartesian, gt_Polar, gt_Contour, gt_Ballon}) {
        SCOPED_TRACE(Type);
        auto G = Sample_Graph(Type);
        Answer = Path("first.grf");
        ASSERT_TRUE(SaveGraphFile(*G));
        const QByteArray First = Read_All(Path("first.grf"));
        EXPECT_EQ(Hex(First), Hex(FileBytes(*G)));

        // A living graph keeps its identifier: the file's one is free once
        // the graph that saved it is gone.
        const int64_t SavedID = G->ID();
        G.reset();
        auto H = Sample_Graph(Type == gt_Contour ? gt_Contour : gt_Cartesian, "Other");
        TGraphEvents Events(*H);
        ASSERT_TRUE(OpenGraphFile(*H));
        EXPECT_EQ(H->ID(), SavedID);
        EXPECT_EQ(H->Get_GraphType(), Type);
        EXPECT_EQ(H->InfoStr(), "Hall A");
        EXPECT_EQ(Events.Updated, 1);
        Answer = Path("second.grf");
        ASSERT_TRUE(SaveGraphFile(*H));
        EXPECT_EQ(Hex(Read_All(Path("second.grf"))), Hex(First));
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
    EXPECT_TRUE(Infos.isEmpty());
}

// A save into a graph file itself (it has two names) was killed. Where it had
// written the whole file, the next open says so once and removes the copy of
// the old contents. Else it asks once whether to open them from their copy,
// Return answering Yes where the file was left torn and No where another
// program wrote it since, and writes nothing: No opens the file and keeps
// the copy, which opens as the old graph by hand; Yes reads the old graph
// from the copy, and the graph's save into the file writes it there and
// removes the copy. A graph file cut short is not offered.
TEST_F(GraphFileTest, AnOpenAfterAKilledSaveOffersOnceTheKeptCopy)
{
    enum TCopy
    {
        Whole,
        Kept,
        Opened,
        Rewritten,
        Cut
    };
    for (const TCopy c : {Whole, Kept, Opened, Rewritten, Cut}) {
        SCOPED_TRACE(c);
        const QString Name = Save(*Sample_Graph(gt_Cartesian, "Old hall"), "hall.grf");
        const QByteArray Old = Read_All(Name);
        ASSERT_EQ(::link(QFile::encodeName(Name).constData(),
                         QFile::encodeName(Path("stage.grf")).constData()),
                  0);
        ASSERT_TRUE(Killed_WhileWriting(Name, FileBytes(*Sample_Graph(gt_Cartesian, "New hall"))));
        const QString Copy = Get_KeptContentsFolder() + "/hall.grf.old";
        if (c == Rewritten)
            Write_All(Name, FileBytes(*Sample_Graph(gt_Cartesian, "Other hall")));
        else if (c != Whole)
            ASSERT_TRUE(QFile::resize(Name, Read_All(Name).size() / 2));
        if (c == Cut)
            ASSERT_TRUE(QFile::resize(Copy, Old.size() / 2));
        const QByteArray Before = Read_All(Name);
        FAsked.clear();
        FYesFirst.clear();
        FWarnings.clear();
        FInfos.clear();
        FAnswerYes = c == Opened;

        auto G = Sample_Graph(gt_Cartesian, "Open");
        Answer = Name;
        OpenGraphFile(*G);
        EXPECT_TRUE(Read_All(Name) == Before);
        const QStringList Told = c == Whole ? FInfos : c == Cut ? FWarnings : FAsked;
        ASSERT_EQ(Told.size(), 1);
        EXPECT_EQ(FAsked.size() + FWarnings.size() + FInfos.size(), 1);
        EXPECT_TRUE(Told[0].startsWith(c == Whole ? "A save of " + Name + " did not end"
                                                  : "A save of\r\n" + Name + "\r\ndid not end."))
            << Told[0].toStdString();
        EXPECT_EQ(
            Told[0].contains("Open the old contents? The file is changed only when you save."),
            c != Cut && c != Whole);
        if (c == Whole) {
            EXPECT_EQ(G->InfoStr(), "New hall");
            EXPECT_FALSE(QFileInfo::exists(Copy));
        } else if (c == Opened) {
            EXPECT_EQ(FYesFirst, QList<bool>{true});
            EXPECT_EQ(G->InfoStr(), "Old hall");
            EXPECT_TRUE(Read_All(Copy) == Old);
            ASSERT_TRUE(SaveGraphFile(*G));
            EXPECT_TRUE(Read_All(Path("stage.grf")) == Old);
            EXPECT_FALSE(QFileInfo::exists(Copy));
        } else {
            EXPECT_EQ(FYesFirst.size(), c == Cut ? 0 : 1);
            EXPECT_EQ(FYesFirst.value(0), c == Kept);
            OpenGraphFile(*G);
            EXPECT_EQ(FAsked.size() + FWarnings.size(), 1);
            if (c != Cut) {
                Answer = Copy;
                EXPECT_TRUE(OpenGraphFile(*G));
                EXPECT_EQ(G->InfoStr(), "Old hall");
            }
            ASSERT_TRUE(QFile::remove(Copy));
        }
        ASSERT_TRUE(QFile::remove(Name));
        ASSERT_TRUE(QFile::remove(Path("stage.grf")));
    }
}

// Every form of graph file that the open reads is whole as the copy of the
// old contents of a save that was killed, and the disk left the file emptied
// or as zeros: it is offered, Yes first, and Yes opens the old graph, which
// the graph's save writes into the file.
TEST_F(GraphFileTest, EveryFormTheOpenReadsIsOfferedBackOverALostFile)
{
    for (const TGraphForm &Form : Graph_Forms(*Sample_Graph(gt_Polar, "Old hall"))) {
        for (const bool Zeros : {false, true}) {
            SCOPED_TRACE(std::string(Form.Name) + (Zeros ? ", zeros" : ", emptied"));
            const QString Name = Killed_Over("hall.grf", Form.Bytes, Zeros);
            const QString Copy = Get_KeptContentsFolder() + "/hall.grf.old";
            ASSERT_TRUE(Read_All(Copy) == Form.Bytes);
            const QByteArray Lost = Read_All(Name);
            const auto G = Opened_FromCopy(Name, "Old hall");
            EXPECT_TRUE(Read_All(Name) == Lost);
            ASSERT_TRUE(SaveGraphFile(*G));
            EXPECT_TRUE(Read_All(Path("stage.grf")) == FileBytes(*G));
            EXPECT_FALSE(QFileInfo::exists(Copy));
            ASSERT_TRUE(QFile::remove(Name));
            ASSERT_TRUE(QFile::remove(Path("stage.grf")));
        }
    }
}

// A copy cut inside any of its blocks, or whose bytes from some point on are
// zeros, is not offered in any of the forms.
TEST_F(GraphFileTest, ACopyCutInsideABlockIsNotOfferedInAnyForm)
{
    for (const TGraphForm &Form : Graph_Forms(*Sample_Graph(gt_Polar, "Old hall"))) {
        for (const TSpoiltBlock &C : Spoilt_Blocks()) {
            SCOPED_TRACE(std::string(Form.Name) + ", " + C.Name);
            const QString Name = Killed_Over("hall.grf", Form.Bytes, true);
            const QString Copy = Get_KeptContentsFolder() + "/hall.grf.old";
            Write_All(Copy, C.Spoil(Form.Bytes));
            FAnswerYes = true;

            auto G = Sample_Graph(gt_Cartesian, "Open");
            Answer = Name;
            OpenGraphFile(*G);
            EXPECT_EQ(FAsked, QStringList{});
            ASSERT_EQ(FWarnings.size(), 1);
            EXPECT_TRUE(FWarnings[0].endsWith("It does not hold a whole file and cannot be used "
                                              "to get them back; remove it."))
                << FWarnings[0].toStdString();
            EXPECT_EQ(G->InfoStr(), "Open");
            ASSERT_TRUE(QFile::remove(Copy));
            ASSERT_TRUE(QFile::remove(Name));
            ASSERT_TRUE(QFile::remove(Path("stage.grf")));
        }
    }
}

// A copy with old bytes behind its block opens whole, and is offered; the
// file with such bytes behind a whole graph does not read as whole to its
// end, so Return opens the copy's graph there too.
TEST_F(GraphFileTest, ACopyWithOldBytesBehindItsBlockIsOffered)
{
    const QByteArray Other = FileBytes(*Sample_Graph(gt_Polar, "New hall"));
    for (const TGraphForm &Form : Graph_Forms(*Sample_Graph(gt_Polar, "Old hall"))) {
        const QByteArray Kept = Form.Bytes + Form.Bytes.mid(7, 40);
        for (const bool FileHoldsAGraph : {false, true}) {
            SCOPED_TRACE(std::string(Form.Name) + (FileHoldsAGraph ? ", a graph" : ", zeros"));
            const QString Name = Killed_Over("hall.grf", Kept, true);
            if (FileHoldsAGraph)
                Write_All(Name, Other + Kept.right(40));
            const QString Copy = Get_KeptContentsFolder() + "/hall.grf.old";
            ASSERT_TRUE(Read_All(Copy) == Kept);
            Opened_FromCopy(Name, "Old hall");
            ASSERT_TRUE(QFile::remove(Copy));
            ASSERT_TRUE(QFile::remove(Name));
            ASSERT_TRUE(QFile::remove(Path("stage.grf")));
        }
    }
}

// The copy of a contour graph's file is whole, though a curve graph's window
// cannot open it: there it is offered and its Yes names the other kind,
// leaving the copy, which a contour graph's window then opens.
TEST_F(GraphFileTest, ACopyOfTheOtherKindIsLeftForAWindowOfItsKind)
{
    const QString Name =
        Killed_Over("hall.grf", FileBytes(*Sample_Graph(gt_Contour, "Old map")), true);
    const QString Copy = Get_KeptContentsFolder() + "/hall.grf.old";
    const QByteArray Kept = Read_All(Copy);
    FAnswerYes = true;

    auto Curves = Sample_Graph(gt_Cartesian, "Open");
    Answer = Name;
    EXPECT_FALSE(OpenGraphFile(*Curves));
    EXPECT_EQ(FWarnings, QStringList{});
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_EQ(FErrors, QStringList{OpenError(Copy, cKindText)});
    EXPECT_EQ(Curves->InfoStr(), "Open");
    EXPECT_TRUE(Read_All(Copy) == Kept);

    auto Contours = Sample_Graph(gt_Contour, "Open");
    EXPECT_TRUE(OpenGraphFile(*Contours));
    EXPECT_EQ(FAsked.size(), 2);
    EXPECT_EQ(Contours->InfoStr(), "Old map");
}

// ---------------------------------------------------------------------------
// The dialogs and the folder

TEST_F(GraphFileTest, DialogsShowGraphFilesInTheStoredFolderAndStoreTheChosenOne)
{
    const QString Start = FRoot + "/start";
    ASSERT_TRUE(QDir().mkpath(Start));
    WriteIniFile_GraphInitialDir(Start);
    auto G = Sample_Graph(gt_Cartesian);
    Answer = Path("new.grf"); // a name that does not exist yet
    ASSERT_TRUE(SaveGraphFile(*G));
    EXPECT_EQ(StoredFolder(), FFiles);
    ASSERT_TRUE(OpenGraphFile(*G));
    ASSERT_EQ(Windows.size(), 2u);
    EXPECT_EQ(Windows[0].Filters, QStringList{"Graph files (*.grf)"});
    EXPECT_EQ(Windows[0].Suffix, "grf");
    EXPECT_EQ(Windows[0].Folder, Start);
    EXPECT_TRUE(Windows[0].IsSave);
    // Also any file, as a copy of a file's old contents is named.
    EXPECT_EQ(Windows[1].Filters, (QStringList{"Graph files (*.grf)", "All files (*)"}));
    EXPECT_EQ(Windows[1].Suffix, "grf");
    EXPECT_EQ(Windows[1].Folder, FFiles);
    EXPECT_FALSE(Windows[1].IsSave);
    ASSERT_EQ(Options.size(), 2u);
    const TOpenOptions Common{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing};
    EXPECT_EQ(Options[0], Common); // a new name must pass the save dialog
    TOpenOptions Open = Common;
    Open.include(ofFileMustExist);
    EXPECT_EQ(Options[1], Open);
}

TEST_F(GraphFileTest, CancelledDialogsChangeNothingNotEvenTheFolder)
{
    auto G = Sample_Graph(gt_Polar);
    const QString Old = Save(*Sample_Graph(gt_Cartesian, "Old"), "kept.grf");
    const QByteArray OldBytes = Read_All(Old);
    const QByteArray Before = OwnStream(*G);
    TGraphEvents Events(*G);
    Answer.reset();
    EXPECT_FALSE(SaveGraphFile(*G));
    EXPECT_FALSE(OpenGraphFile(*G));
    EXPECT_EQ(Windows.size(), 2u);
    EXPECT_EQ(StoredFolder(), Get_MyDocumentsFolder());
    EXPECT_EQ(Read_All(Old), OldBytes);
    EXPECT_EQ(Folder_Entries(), QStringList{"kept.grf"});
    EXPECT_EQ(OwnStream(*G), Before);
    EXPECT_EQ(Events.Modified + Events.Updated, 0);
    EXPECT_TRUE(FErrors.isEmpty());
}

// ---------------------------------------------------------------------------
// The kind check

TEST_F(GraphFileTest, CurveGraphsOpenEachOthersFilesAndContourOnlyContour)
{
    const TGraphTypes Types[] = {gt_Cartesian, gt_Polar, gt_Contour, gt_Ballon};
    for (const TGraphTypes Stored : Types)
        for (const TGraphTypes Own : Types) {
            SCOPED_TRACE(testing::Message() << Stored << " into " << Own);
            const QString File = Save(*Sample_Graph(Stored, "File"), "kind.grf");
            auto G = Sample_Graph(Own, "Own");
            const QByteArray Before = OwnStream(*G);
            TGraphEvents Events(*G);
            FErrors.clear();
            Answer = File;
            const bool Opens = (Stored == gt_Contour) == (Own == gt_Contour);
            EXPECT_EQ(OpenGraphFile(*G), Opens);
            if (Opens) {
                EXPECT_EQ(G->Get_GraphType(), Stored);
                EXPECT_EQ(G->InfoStr(), "File");
                EXPECT_TRUE(FErrors.isEmpty());
            } else {
                EXPECT_EQ(OwnStream(*G), Before);
                EXPECT_EQ(Events.Modified + Events.Updated, 0);
                EXPECT_EQ(FErrors, QStringList{OpenError(File, cKindText)});
            }
        }
}

// The type in the head says one kind, the graph's own stream the other: the
// file would turn the window's graph into a graph it cannot show.
TEST_F(GraphFileTest, FileWhoseGraphStreamNamesTheOtherKindIsRefused)
{
    for (const bool ContourInside : {true, false}) {
        SCOPED_TRACE(ContourInside);
        QByteArray Bytes = FileBytes(*Sample_Graph(ContourInside ? gt_Contour : gt_Polar));
        const int32_t Head = ContourInside ? gt_Cartesian : gt_Contour;
        std::memcpy(Bytes.data() + 38, &Head, 4);
        auto G = Sample_Graph(ContourInside ? gt_Cartesian : gt_Contour, "Own");
        const QByteArray Before = OwnStream(*G);
        auto S = Reader(Bytes);
        try {
            ReadGraphFile(*G, *S);
            ADD_FAILURE() << "the file was taken";
        } catch (const EGraphTypeOpen &E) {
            EXPECT_EQ(E.message(), cKindText);
        }
        EXPECT_EQ(OwnStream(*G), Before);
    }
}

// ---------------------------------------------------------------------------
// Files that are refused, and files read with a notice

TEST_F(GraphFileTest, ForeignNewerAndDamagedFilesAreRefusedAndChangeNothing)
{
    const QByteArray Good = FileBytes(*Sample_Graph(gt_Polar, "File"));
    auto Patched = [&](int aAt, int32_t aValue) {
        QByteArray B = Good;
        std::memcpy(B.data() + aAt, &aValue, 4);
        return B;
    };
    const QString Foreign = EFileVersion().message();
    const QString Broken = EBrokenStream().message();
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        QString Reason;
    };
    const TCase Cases[] = {
        {"another program", TBytes().Str("Morvik File 000 1.000").B + Good.mid(26), Foreign},
        {"a newer signature", TBytes().Str("Morvik Graph 000 2.000").B + Good.mid(26), Foreign},
        {"empty", QByteArray(), Foreign},
        {"a graph type beyond the four", Patched(38, 4), Broken},
        {"a negative graph type", Patched(38, -1), Broken},
        {"an end beyond the file", Patched(30, Good.size() + 10), Broken},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        Expect_OpenRefused(C.Bytes, gt_Cartesian, C.Reason);
        EXPECT_EQ(StoredFolder(), FFiles); // a confirmed run stores the folder first
    }
    EXPECT_TRUE(Infos.isEmpty());
}

// A style value that no layout can be built from, whether stored so or made
// so by one damaged byte, is a damaged block: the file is refused on reading.
TEST_F(GraphFileTest, StyleValuesBeyondWhatTheLayoutTakesAreRefusedOnReading)
{
    const auto Damaged = [](const std::function<void(TGraphStyle_Layout &)> &aDamage) {
        auto G = Sample_Graph(gt_Cartesian, "File");
        aDamage(G->StyleLayout());
        return FileBytes(*G);
    };
    // An ordinary file whose top space is 3.25 mm; its top byte turned over
    // makes it about 1e307 mm.
    auto Ordinary = Sample_Graph(gt_Cartesian, "File");
    Ordinary->StyleLayout().FSpacing.Units = mu_Millimeter;
    Ordinary->StyleLayout().FSpacing.Top = 3.25;
    QByteArray Flipped = FileBytes(*Ordinary);
    const QByteArray Top = TBytes().F64(3.25).B;
    const qsizetype At = Flipped.indexOf(Top);
    ASSERT_GE(At, 0);
    ASSERT_EQ(Flipped.lastIndexOf(Top), At);
    Flipped[At + 7] = char(Flipped[At + 7] ^ 0x3f);
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } Cases[] = {
        {"top space of 1e10 mm", Damaged([](TGraphStyle_Layout &L) {
             L.FSpacing.Units = mu_Millimeter;
             L.FSpacing.Top = 1e10;
         })},
        {"one byte turned over in the spacing", Flipped},
        {"a font of 100000 points",
         Damaged([](TGraphStyle_Layout &L) { L.FFont.Size = 100000; })},
        {"an infinite aspect ratio", Damaged([](TGraphStyle_Layout &L) {
             L.FGrid.AspectRatio = std::numeric_limits<double>::infinity();
         })},
    };
    const QString Broken = EBrokenStream().message();
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        Expect_OpenRefused(C.Bytes, gt_Polar, Broken);
    }
}

TEST_F(GraphFileTest, EveryTruncationIsRefusedAndLeavesTheGraphAsItWas)
{
    const QByteArray Good = FileBytes(*Sample_Graph(gt_Ballon, "File"));
    auto G = Sample_Graph(gt_Polar, "Own");
    const QByteArray Before = OwnStream(*G);
    TGraphEvents Events(*G);
    for (qsizetype Size = 0; Size < Good.size(); ++Size) {
        SCOPED_TRACE(Size);
        QBuffer Source;
        Source.setData(Good.left(Size));
        Source.open(QIODevice::ReadOnly);
        auto S = TKStreamer::Create_Memory(&Source, true);
        EXPECT_THROW(ReadGraphFile(*G, *S), EMVException);
        ASSERT_EQ(OwnStream(*G), Before);
    }
    EXPECT_EQ(Events.Modified + Events.Updated, 0);
}

TEST_F(GraphFileTest, SignatureIsComparedIgnoringCase)
{
    const QByteArray Good = FileBytes(*Sample_Graph(gt_Polar, "File"));
    const QString File = Path("lower.grf");
    Write_All(File, TBytes().Str("morvik graph 000 1.000").B + Good.mid(26));
    auto G = Sample_Graph(gt_Cartesian);
    Answer = File;
    EXPECT_TRUE(OpenGraphFile(*G));
    EXPECT_EQ(G->InfoStr(), "File");
}

TEST_F(GraphFileTest, NewerAndPartlyReadFilesOpenWithTheirNotice)
{
    const QByteArray Good = FileBytes(*Sample_Graph(gt_Polar, "File"));
    // A newer program's block: version 2 with a field after the graph.
    TBytes Newer;
    Newer.Str("Morvik Graph 000 1.000");
    Newer.Block(2, [&] {
        Newer.Append(Good.mid(38, Good.size() - 38 - 4));
        Newer.I32(77);
    });
    // The outer block claims to end before the graph's stream does.
    QByteArray Partial = Good;
    const int64_t ShortEnd = Good.size() - 8;
    std::memcpy(Partial.data() + 30, &ShortEnd, 8);
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        QString Notice;
    };
    for (const TCase &C : {TCase{"newer", Newer.B, Get_NewerFileText()},
                           TCase{"partial", Partial, Get_PartialReadText()}}) {
        SCOPED_TRACE(C.Name);
        Infos.clear();
        const QString File = Path("notice.grf");
        Write_All(File, C.Bytes);
        auto G = Sample_Graph(gt_Cartesian, "Own");
        Answer = File;
        EXPECT_TRUE(OpenGraphFile(*G));
        EXPECT_EQ(G->InfoStr(), "File");
        EXPECT_EQ(Infos, QStringList{C.Notice});
        EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
    }
}

// Should the graph's second reading fail where the fresh graph's did not, the
// graph gets its own stream back.
TEST_F(GraphFileTest, FailureInTheGraphsOwnReadingPutsItsStreamBack)
{
    const QString File = Save(*Sample_Graph(gt_Polar, "File"), "two.grf");
    TFailingReader G;
    G.Set_InfoStr("Own");
    const QByteArray Before = OwnStream(G);
    G.FailNext = true;
    Answer = File;
    EXPECT_FALSE(OpenGraphFile(G));
    EXPECT_EQ(OwnStream(G), Before);
    EXPECT_EQ(FErrors, QStringList{OpenError(File, EStreamReadError().message())});
}

// ---------------------------------------------------------------------------
// Failed saves

TEST_F(GraphFileTest, FailingWriterLeavesTheOldFileAndSaysWhy)
{
    const QString Old = Save(*Sample_Graph(gt_Cartesian, "Old"), "kept.grf");
    const QByteArray OldBytes = Read_All(Old);
    TFailingGraph G;
    Answer = Old;
    EXPECT_FALSE(SaveGraphFile(G));
    EXPECT_EQ(Read_All(Old), OldBytes);
    EXPECT_EQ(Folder_Entries(), QStringList{"kept.grf"});
    EXPECT_EQ(FErrors, QStringList{"Unable to save file \r\n" + Old + "\r\nThe curve family is locked"});
    EXPECT_EQ(StoredFolder(), FFiles);
}

TEST_F(GraphFileTest, SaveIntoAFolderThatCannotBeWrittenFailsUnlessTheFileIsThere)
{
    auto G = Sample_Graph(gt_Cartesian);
    // Below a plain file no file can be made, whoever runs the test.
    Write_All(FRoot + "/plain", "x");
    Answer = FRoot + "/plain/graph.grf";
    EXPECT_FALSE(SaveGraphFile(*G));
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Unable to save file \r\n" + FRoot + "/plain/graph.grf\r\n"))
        << FErrors[0].toStdString();
    EXPECT_GT(FErrors[0].size(), QString("Unable to save file \r\n" + FRoot + "/plain/graph.grf\r\n").size());

    // A folder without write permission, where the permission holds: it takes
    // no new file, but the writable file in it takes the new contents.
    const QString Old = Save(*Sample_Graph(gt_Cartesian, "Old"), "kept.grf");
    const QByteArray OldBytes = Read_All(Old);
    QFile::setPermissions(FFiles, QFile::ReadOwner | QFile::ExeOwner);
    QFile Probe(Path("probe"));
    if (Probe.open(QIODevice::WriteOnly)) {
        Probe.close();
        Probe.remove();
        GTEST_SKIP() << "folder permissions do not hold for this user";
    }
    FErrors.clear();
    Answer = Path("new.grf");
    EXPECT_FALSE(SaveGraphFile(*G));
    EXPECT_EQ(Read_All(Old), OldBytes);
    EXPECT_EQ(Folder_Entries(), QStringList{"kept.grf"});
    EXPECT_EQ(FErrors.size(), 1);

    FErrors.clear();
    Answer = Old;
    EXPECT_TRUE(SaveGraphFile(*G));
    EXPECT_EQ(Read_All(Old), FileBytes(*G));
    EXPECT_EQ(Folder_Entries(), QStringList{"kept.grf"});
    EXPECT_TRUE(FErrors.isEmpty());
}

// The disk fills at every offset of the new file in turn: each time the old
// file stays byte for byte, no scratch file is left and the save says so.
TEST_F(GraphFileTest, SaveInterruptedAtEveryByteLeavesTheOldFile)
{
    const QString Old = Save(*Sample_Graph(gt_Polar, "Old and longer than the new one"), "kept.grf");
    const QByteArray OldBytes = Read_All(Old);
    TLimitedGraph G;
    const qsizetype NewSize = FileBytes(G).size();
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &G.Kept), 0);
    // A write beyond the limit then fails instead of ending the process; the
    // guard puts both back however the test ends.
    struct TGuard
    {
        TLimitedGraph &G;
        void (*OldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ~TGuard()
        {
            setrlimit(RLIMIT_FSIZE, &G.Kept);
            G.Limit.reset();
            std::signal(SIGXFSZ, OldHandler);
        }
    } Guard{G};
    for (int64_t Offset = 0; Offset < NewSize; ++Offset) {
        SCOPED_TRACE(Offset);
        FErrors.clear();
        G.Limit = Offset;
        const bool Saved = SaveGraphFileTo(G, Old);
        setrlimit(RLIMIT_FSIZE, &G.Kept);
        G.Limit.reset();
        EXPECT_FALSE(Saved);
        ASSERT_EQ(Read_All(Old), OldBytes);
        ASSERT_EQ(Folder_Entries(), QStringList{"kept.grf"});
        EXPECT_EQ(FErrors.size(), 1);
    }
    G.Limit = NewSize;
    const bool Saved = SaveGraphFileTo(G, Old);
    setrlimit(RLIMIT_FSIZE, &G.Kept);
    G.Limit.reset();
    EXPECT_TRUE(Saved);
    EXPECT_EQ(Hex(Read_All(Old)), Hex(FileBytes(G)));
}

// ---------------------------------------------------------------------------
// The graph's commands

TEST_F(GraphFileTest, CommandsAnswerTheRoutinesAndOnlyAnOpenedFileModifies)
{
    auto G = Sample_Graph(gt_Cartesian, "Own");
    TGraphEvents Events(*G);
    Answer = Path("command.grf");
    EXPECT_TRUE(G->Execute_Save());
    EXPECT_EQ(Events.Modified, 0);
    Answer = FRoot + "/missing/command.grf";
    EXPECT_FALSE(G->Execute_Save());

    Answer.reset();
    EXPECT_FALSE(G->Execute_Open());
    EXPECT_EQ(Events.Modified, 0);
    const QString Other = Save(*Sample_Graph(gt_Contour), "contour.grf");
    Answer = Other;
    EXPECT_FALSE(G->Execute_Open());
    EXPECT_EQ(Events.Modified, 0);
    Answer = Path("command.grf");
    EXPECT_TRUE(G->Execute_Open());
    EXPECT_EQ(Events.Modified, 1);
}

TEST_F(GraphFileTest, FreshGraphOfTheSameKindIsEmptyAndOfTheSameType)
{
    auto G = Sample_Graph(gt_Ballon, "Own");
    const std::unique_ptr<TKGraph_Base> Fresh(G->Create_SameKind(nullptr));
    EXPECT_EQ(Fresh->Get_GraphType(), gt_Ballon);
    EXPECT_NE(Fresh->ID(), G->ID());
    EXPECT_TRUE(Fresh->InfoStr().isEmpty());
}
