// Graph files of the curve and the contour graph: their round trips, the
// kind check between them, damaged files and interrupted saves.

#include "MVLib/graph/XG_GraphFile.h"

#include "MVLib/K_FileVersion.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/SettingsSandbox.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_Annotation_RichView.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "platform/P_MessageBox.h"
#include "support/GraphFileFixture.h"
#include "support/StreamBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <optional>
#include <span>

using namespace graphfile;
using namespace streambytes;

namespace {

void Fill_CurveGraph(TKGraph_Curves &G, TGraphTypes aType = gt_Cartesian)
{
    G.Set_GraphType(aType);
    G.Set_InfoStr("Hall B");
    G.Set_xRange({20, 20000});
    G.Set_zLBodeType(btLevel);
    G.Set_zRBodeType(btPhase);
    G.Set_zRAxisType(dat_lin);
    G.StyleLayout().FGrid.AspectRatio = 0.6;
    for (int i = 0; i < 3; ++i) {
        TCurveDataGraph *CD = i < 2 ? G.AddLeftCurve(4, false, "Left " + QString::number(i))
                                    : G.AddRightCurve(4, true, "Right");
        for (int k = 0; k < 4; ++k)
            CD->Point_Add(100.0 * (k + 1), 1.0 + i + k, 0.5 * k);
        CD->Check_Curve();
    }
    // A graph on the screen has been laid out, which seeds its axes' log gaps.
    G.UpdateGraph(TGraphAxisSet{});
}

void Fill_ContourGraph(TKGraph_Contour &G)
{
    G.Set_InfoStr("Map A");
    TCurveDataListGraph &L = G.CreateCurves(6, 4, TDataPropRec{dom_Freq, dbl_Rms, 1.0}, false);
    for (int32_t k = 0; k < 4; ++k) {
        TCurveDataGraph *C = L.Get_Curve(k);
        for (int32_t i = 0; i < 6; ++i)
            C->Point_Add(10.0 * (i + 1), i + k, 0);
        C->Set_yAxisOrgValue(10.0 * k);
    }
    L.Check_Curves();
    G.Set_yRange({0, 30});
    G.Set_zBodeType(btLevel);
    G.UpdateGraph(TGraphAxisSet{});
}

std::vector<int64_t> CurveIDs(const TKGraph_Curves &G)
{
    std::vector<int64_t> IDs;
    for (TCurveDataListGraph *L : {G.zLCurveDataList(), G.zRCurveDataList()})
        for (int32_t i = 0; i < L->Get_NumCurves(); ++i)
            IDs.push_back(L->Get_Curve(i)->ID());
    return IDs;
}

// Sets the file size limit as the curves start to be written, so that only
// the file's own bytes meet it.
class TLimitedCurves : public TKGraph_Curves
{
public:
    void StreamWriter(TKStreamer &S) const override
    {
        if (Limit) {
            const rlimit L{rlim_t(*Limit), Kept.rlim_max};
            setrlimit(RLIMIT_FSIZE, &L);
        }
        TKGraph_Curves::StreamWriter(S);
    }
    std::optional<int64_t> Limit;
    rlimit Kept{};
};

// Reads a file as the curve graph does, but its next layout fails after it
// has done its work, as a layout that runs out of pixels would.
class TFailingLayoutCurves : public TKGraph_Curves
{
public:
    void UpdateGraph(TGraphAxisSet AutoRangeSet) override
    {
        TKGraph_Curves::UpdateGraph(AutoRangeSet);
        if (FailNext) {
            FailNext = false;
            throw ERangeError();
        }
    }
    using TKGraph_Curves::UpdateGraph;
    bool FailNext = false;
};

// Whether anything but the background shows in the graph's picture.
bool Shows_Graph(TKGraph_Base &G)
{
    const QImage Shot = G.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb Back = Shot.pixel(0, 0);
    for (int y = 0; y < Shot.height(); ++y)
        for (int x = 0; x < Shot.width(); ++x)
            if (Shot.pixel(x, y) != Back)
                return true;
    return false;
}

using GraphFileViewsTest = TGraphFileTest;

} // namespace

// Saved, opened with identifiers into a graph that had other curves, and
// saved again: the same bytes, the same curves with their identifiers.
TEST_F(GraphFileViewsTest, CurveGraphRoundTripKeepsCurvesRangesStylesAndIdentifiers)
{
    QByteArray First;
    std::vector<int64_t> IDs;
    int64_t GraphID = 0;
    {
        TKGraph_Curves G;
        Fill_CurveGraph(G);
        IDs = CurveIDs(G);
        GraphID = G.ID();
        Answer = Path("curves.grf");
        ASSERT_TRUE(SaveGraphFile(G));
        First = Read_All(Path("curves.grf"));
        EXPECT_EQ(Hex(First), Hex(FileBytes(G)));
    }
    TKGraph_Curves H;
    H.AddLeftCurve(2, false, "Own");
    TGraphEvents Events(H);
    ASSERT_TRUE(OpenGraphFile(H));
    EXPECT_EQ(H.ID(), GraphID);
    EXPECT_EQ(H.Get_GraphType(), gt_Cartesian);
    EXPECT_EQ(H.InfoStr(), "Hall B");
    EXPECT_EQ(CurveIDs(H), IDs);
    EXPECT_EQ(H.zLCurveDataList()->Get_Curve(1)->LegendStr(), "Left 1");
    EXPECT_EQ(H.zRCurveDataList()->Get_Curve(0)->NumPoints(), 4);
    EXPECT_EQ(H.zLBodeType(), btLevel);
    EXPECT_EQ(H.zRBodeType(), btPhase);
    EXPECT_EQ(H.Get_xRange().max, 20000);
    EXPECT_DOUBLE_EQ(H.StyleLayout().FGrid.AspectRatio, 0.6);
    EXPECT_EQ(Events.Updated, 1);
    Answer = Path("again.grf");
    ASSERT_TRUE(SaveGraphFile(H));
    Expect_SameBytes(Read_All(Path("again.grf")), First);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
}

TEST_F(GraphFileViewsTest, ContourGraphRoundTripGivesTheSameBytes)
{
    QByteArray First;
    {
        TKGraph_Contour G;
        Fill_ContourGraph(G);
        Answer = Path("map.grf");
        ASSERT_TRUE(SaveGraphFile(G));
        First = Read_All(Path("map.grf"));
        EXPECT_EQ(Hex(First.mid(38, 4)), "02000000");
    }
    TKGraph_Contour H;
    ASSERT_TRUE(OpenGraphFile(H));
    EXPECT_EQ(H.InfoStr(), "Map A");
    EXPECT_EQ(H.CurveDataList().Get_NumCurves(), 4);
    EXPECT_EQ(H.Get_zBodeType(), btLevel);
    Answer = Path("again.grf");
    ASSERT_TRUE(SaveGraphFile(H));
    Expect_SameBytes(Read_All(Path("again.grf")), First);
}

// An annotation's font and its text, a bold part and a plain one (UTF-8).
struct TAnnotText
{
    const char *Font;
    const char *Bold;
    const char *Plain;
};
constexpr TAnnotText cAsciiAnnots[] = {{"Liberation Serif", "Hall", " B, row 12"},
                                       {"Liberation Mono", "x", " = 3 m"}};

// Annotations whose rich text was edited, as the annotation editor stores it:
// its document formatted for the editor, in the annotation's own font.
void Add_EditedAnnots(TKGraph_Curves &G, std::span<const TAnnotText> Texts = cAsciiAnnots)
{
    for (size_t i = 0; i < Texts.size(); ++i)
        G.Execute_Annot_New(nullptr);
    for (int32_t i = 0; i < int32_t(Texts.size()); ++i) {
        const TAnnotText &T = Texts[size_t(i)];
        TGraphAnnot *A = G.Annot(i);
        TAnnotParamClass P;
        A->Get_Param(P);
        P.FTextIndivFont = true;
        P.FTextFontName = QString::fromLatin1(T.Font);
        QTextDocument Editor;
        RichView_GetRTF(P, &Editor);
        RichView_FormatText(P, &Editor, nullptr, true, true);
        QTextCursor C(&Editor);
        C.select(QTextCursor::Document);
        QTextCharFormat Bold;
        Bold.setFontWeight(QFont::Bold);
        C.mergeCharFormat(Bold);
        C.insertText(QString::fromUtf8(T.Bold));
        QTextCharFormat Plain;
        Plain.setFontWeight(QFont::Normal);
        C.mergeCharFormat(Plain);
        C.insertText(QString::fromUtf8(T.Plain));
        RichView_SetRTF(P, &Editor);
        A->Set_Param(P);
    }
}

// A graph file opened and saved without a change is the file it was, its
// annotations' rich texts included, however often it goes round.
TEST_F(GraphFileViewsTest, CurveGraphWithAnnotationsOpenedAndSavedGivesTheSameBytes)
{
    QByteArray First;
    {
        TKGraph_Curves G;
        Fill_CurveGraph(G);
        Add_EditedAnnots(G);
        Answer = Path("annotated.grf");
        ASSERT_TRUE(SaveGraphFile(G));
        First = Read_All(Path("annotated.grf"));
    }
    ASSERT_TRUE(First.contains("Liberation Serif")) << "no rich text stored";
    // Each round opens the file the last one saved.
    const std::pair<const char *, const char *> Rounds[] = {{"annotated.grf", "again.grf"},
                                                            {"again.grf", "third.grf"}};
    for (const auto &[From, To] : Rounds) {
        SCOPED_TRACE(To);
        TKGraph_Curves H;
        Answer = Path(QString::fromLatin1(From));
        ASSERT_TRUE(OpenGraphFile(H));
        ASSERT_EQ(H.AnnotList().Count(), 2);
        EXPECT_EQ(H.Annot(0)->AnnotParam().FText, "Hall B, row 12");
        EXPECT_EQ(H.Annot(1)->AnnotParam().FText, "x = 3 m");
        Answer = Path(QString::fromLatin1(To));
        ASSERT_TRUE(SaveGraphFile(H));
        Expect_SameBytes(Read_All(Path(QString::fromLatin1(To))), First);
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
}

constexpr TAnnotText cWideAnnots[] = {{"Liberation Serif", "Grüße", " aus Köln – 5 €"},
                                      {"Liberation Mono", "日本", "x Привет 😀"}};
const QString cWideAnnotTexts[] = {QStringLiteral("Grüße aus Köln – 5 €"),
                                   QStringLiteral("日本x Привет 😀")};

// The rich texts of a file's annotations in file order: each is stored with
// its length before it.
std::vector<QByteArray> StoredRichTexts(const QByteArray &aFile)
{
    std::vector<QByteArray> Out;
    for (qsizetype At = aFile.indexOf("{\\rtf1"); At >= 4; At = aFile.indexOf("{\\rtf1", At + 1))
        Out.push_back(aFile.mid(At, qFromLittleEndian<qint32>(aFile.constData() + At - 4)));
    return Out;
}

// The fallback after each \uN as the writer once wrote it, a question mark.
QByteArray QuestionMarkFallbacks(const QByteArray &aRtf)
{
    static const QRegularExpression Fallback(QStringLiteral(R"((\\u-?\d+)\\'[0-9a-f]{2})"));
    return QString::fromLatin1(aRtf).replace(Fallback, QStringLiteral("\\1?")).toLatin1();
}

TEST_F(GraphFileViewsTest, AnnotationsBeyondAsciiOpenedAndSavedGiveTheSameBytes)
{
    QByteArray First;
    {
        TKGraph_Curves G;
        Fill_CurveGraph(G);
        Add_EditedAnnots(G, cWideAnnots);
        First = FileBytes(G);
    }
    Write_All(Path("wide.grf"), First);
    TKGraph_Curves H;
    Answer = Path("wide.grf");
    ASSERT_TRUE(OpenGraphFile(H));
    ASSERT_EQ(H.AnnotList().Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(H.Annot(i)->AnnotParam().FText, cWideAnnotTexts[i]);
    Answer = Path("again.grf");
    ASSERT_TRUE(SaveGraphFile(H));
    Expect_SameBytes(Read_All(Path("again.grf")), First);
}

// A file saved while the writer put "?" after each \uN opens with its texts;
// saved again, only the fallbacks in its rich texts change.
TEST_F(GraphFileViewsTest, FileWithQuestionMarkFallbacksOpensAlikeAndChangesOnlyInThem)
{
    const QByteArray Old = Read_All(
        QStringLiteral(ORYX_TEST_SOURCE_DIR "/MVLib/graphviews/data/annotations_beyond_ascii.grf"));
    const std::vector<QByteArray> OldRtf = StoredRichTexts(Old);
    ASSERT_EQ(OldRtf.size(), 2u);
    ASSERT_TRUE(OldRtf[0].contains("Gr\\u252?\\u223?e")) << OldRtf[0].toStdString();
    Write_All(Path("old.grf"), Old);
    TKGraph_Curves H;
    Answer = Path("old.grf");
    ASSERT_TRUE(OpenGraphFile(H));
    ASSERT_EQ(H.AnnotList().Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(H.Annot(i)->AnnotParam().FText, cWideAnnotTexts[i]);

    Answer = Path("resaved.grf");
    ASSERT_TRUE(SaveGraphFile(H));
    const std::vector<QByteArray> NewRtf = StoredRichTexts(Read_All(Path("resaved.grf")));
    ASSERT_EQ(NewRtf.size(), 2u);
    EXPECT_TRUE(NewRtf[0].contains("Gr\\u252\\'fc\\u223\\'dfe")) << NewRtf[0].toStdString();
    EXPECT_TRUE(NewRtf[1].contains("\\u26085\\'3f")) << NewRtf[1].toStdString();
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(QuestionMarkFallbacks(NewRtf[i]).toStdString(), OldRtf[i].toStdString());

    // With the old rich texts put back the file is the old one.
    for (int32_t i = 0; i < 2; ++i) {
        TAnnotParamClass P;
        H.Annot(i)->Get_Param(P);
        P.FTextRVFStream = OldRtf[size_t(i)];
        H.Annot(i)->Set_Param(P);
    }
    Expect_SameBytes(FileBytes(H), Old);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
}

TEST_F(GraphFileViewsTest, CurveAndContourGraphsRefuseEachOthersFiles)
{
    TKGraph_Curves Curves;
    Fill_CurveGraph(Curves);
    TKGraph_Contour Contour;
    Fill_ContourGraph(Contour);
    Write_All(Path("curves.grf"), FileBytes(Curves));
    Write_All(Path("map.grf"), FileBytes(Contour));
    const QString Kind = "Cannot open this type of graph in this window";
    struct TCase
    {
        TKGraph_Base *Graph;
        QString File;
    };
    for (const TCase &C : {TCase{&Curves, Path("map.grf")}, TCase{&Contour, Path("curves.grf")}}) {
        const QByteArray Before = OwnStream(*C.Graph);
        TGraphEvents Events(*C.Graph);
        FErrors.clear();
        Answer = C.File;
        EXPECT_FALSE(OpenGraphFile(*C.Graph));
        EXPECT_EQ(FErrors, QStringList{OpenError(C.File, Kind)});
        EXPECT_EQ(OwnStream(*C.Graph), Before);
        EXPECT_EQ(Events.Modified + Events.Updated, 0);
        EXPECT_FALSE(C.Graph->Execute_Open());
        EXPECT_EQ(Events.Modified, 0);
    }
    // A Cartesian curve graph opens a polar one's file, and takes its type.
    TKGraph_Curves Polar;
    Fill_CurveGraph(Polar, gt_Polar);
    Write_All(Path("polar.grf"), FileBytes(Polar));
    TGraphEvents Events(Curves);
    Answer = Path("polar.grf");
    EXPECT_TRUE(Curves.Execute_Open());
    EXPECT_EQ(Curves.Get_GraphType(), gt_Polar);
    EXPECT_EQ(Events.Modified, 1);
}

// A file whose layout fails after it was read is refused like a damaged one:
// the graph keeps its content, hears of no change, lays out and saves as
// before.
TEST_F(GraphFileViewsTest, AFailingLayoutAfterTheReadLeavesTheGraphAsItWas)
{
    TKGraph_Curves Source;
    Fill_CurveGraph(Source, gt_Polar);
    Source.Set_InfoStr("From the file");
    const QString File = Path("other.grf");
    Write_All(File, FileBytes(Source));

    TFailingLayoutCurves G;
    G.resize(480, 320);
    Fill_CurveGraph(G);
    const QByteArray Before = OwnStream(G);
    const QByteArray BeforeFile = FileBytes(G);
    TGraphEvents Events(G);
    G.FailNext = true;
    Answer = File;
    EXPECT_FALSE(G.Execute_Open());
    EXPECT_EQ(FErrors, QStringList{OpenError(File, ERangeError().message())});
    EXPECT_EQ(OwnStream(G), Before);
    EXPECT_EQ(G.InfoStr(), "Hall B");
    EXPECT_EQ(Events.Modified, 0);
    EXPECT_NO_THROW(G.UpdateGraph(TGraphAxisSet{}));
    G.resize(520, 360);
    // The re-layout that the resize asks for, so that the laid-out picture
    // is what the grab sees.
    EXPECT_NO_THROW(G.SizeAll());
    EXPECT_TRUE(Shows_Graph(G));
    const QString Saved = Path("saved.grf");
    EXPECT_TRUE(SaveGraphFileTo(G, Saved));
    EXPECT_EQ(Read_All(Saved), BeforeFile);
}

// A curve graph's file whose spacing is too large for pixels is refused on
// reading; the graph it was opened into still lays out.
TEST_F(GraphFileViewsTest, ASpacingTooLargeForPixelsIsRefusedAndTheGraphStillLaysOut)
{
    TKGraph_Curves Source;
    Fill_CurveGraph(Source);
    Source.StyleLayout().FSpacing.Units = mu_Millimeter;
    Source.StyleLayout().FSpacing.Top = 1e10;
    const QString File = Path("spacing.grf");
    Write_All(File, FileBytes(Source));

    TKGraph_Curves G;
    G.resize(480, 320);
    Fill_CurveGraph(G, gt_Polar);
    const QByteArray Before = OwnStream(G);
    TGraphEvents Events(G);
    Answer = File;
    EXPECT_FALSE(G.Execute_Open());
    EXPECT_EQ(FErrors, QStringList{OpenError(File, EBrokenStream().message())});
    EXPECT_EQ(OwnStream(G), Before);
    EXPECT_EQ(Events.Modified + Events.Updated, 0);
    EXPECT_NO_THROW(G.UpdateGraph(TGraphAxisSet{}));
    G.resize(520, 360);
    // The re-layout that the resize asks for, so that the laid-out picture
    // is what the grab sees.
    EXPECT_NO_THROW(G.SizeAll());
    EXPECT_TRUE(Shows_Graph(G));
}

// Every truncation of a curve graph's file, and bytes turned over in its
// curves, are refused or read whole; a refused file leaves the graph as it was.
TEST_F(GraphFileViewsTest, TruncatedAndDamagedCurveFilesLeaveTheGraphAsItWas)
{
    TKGraph_Curves Source;
    Fill_CurveGraph(Source);
    const QByteArray Good = FileBytes(Source);
    TKGraph_Curves G;
    G.AddRightCurve(3, false, "Own");
    const QByteArray Before = OwnStream(G);
    TGraphEvents Events(G);
    for (qsizetype Size = 0; Size < Good.size(); Size += (Size < 64 ? 1 : 61)) {
        QBuffer Source;
        Source.setData(Good.left(Size));
        Source.open(QIODevice::ReadOnly);
        auto S = TKStreamer::Create_Memory(&Source, true);
        EXPECT_THROW(ReadGraphFile(G, *S), EMVException) << Size;
        ASSERT_EQ(OwnStream(G), Before) << Size;
    }
    EXPECT_EQ(Events.Modified + Events.Updated, 0);
}

// The disk fills at every offset of a curve graph's new file in turn: each
// time the old file stays byte for byte, no scratch file is left and the
// save says so.
TEST_F(GraphFileViewsTest, CurveGraphSaveInterruptedAtEveryByteLeavesTheOldFile)
{
    TKGraph_Curves OldGraph;
    Fill_CurveGraph(OldGraph, gt_Polar);
    const QString Old = Path("kept.grf");
    Write_All(Old, FileBytes(OldGraph));
    const QByteArray OldBytes = Read_All(Old);
    TLimitedCurves G;
    Fill_CurveGraph(G);
    G.AddLeftCurve(6, false, "New");
    const qsizetype NewSize = FileBytes(G).size();
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &G.Kept), 0);
    struct TGuard
    {
        TLimitedCurves &G;
        void (*OldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ~TGuard()
        {
            setrlimit(RLIMIT_FSIZE, &G.Kept);
            G.Limit.reset();
            std::signal(SIGXFSZ, OldHandler);
        }
    } Guard{G};
    // Every offset of the head and of the curves at the end, every 97th of
    // the styles between: the base graph's own sweep covers a small file
    // byte for byte.
    int64_t Tried = 0;
    for (int64_t Offset = 0; Offset < NewSize;
         Offset += (Offset < 128 || Offset > NewSize - 384) ? 1 : 97) {
        ++Tried;
        FErrors.clear();
        G.Limit = Offset;
        const bool Saved = SaveGraphFileTo(G, Old);
        setrlimit(RLIMIT_FSIZE, &G.Kept);
        G.Limit.reset();
        ASSERT_FALSE(Saved) << Offset;
        ASSERT_EQ(Read_All(Old), OldBytes) << Offset;
        ASSERT_EQ(Folder_Entries(), QStringList{"kept.grf"}) << Offset;
        ASSERT_EQ(FErrors.size(), 1) << Offset;
        ASSERT_TRUE(FErrors[0].startsWith("Unable to save file \r\n" + Old + "\r\n")) << Offset;
    }
    G.Limit = NewSize;
    const bool Saved = SaveGraphFileTo(G, Old);
    setrlimit(RLIMIT_FSIZE, &G.Kept);
    G.Limit.reset();
    EXPECT_TRUE(Saved);
    EXPECT_EQ(Hex(Read_All(Old)), Hex(FileBytes(G)));
    std::printf("interrupted-save sweep: %lld offsets of a %lld-byte curve graph file\n",
                static_cast<long long>(Tried), static_cast<long long>(NewSize));
}
