/*
 * Checks a contour graph widget through its public calls: z settings held per view, stream writing
 * and reading across block versions, drawing, marker read-outs, zooming and ranging. Tests that
 * need known values fill the graph with the plane z = x + y through Fill_Plane and then fix ranges
 * and step through Show, so expected colours, levels and read-outs follow by arithmetic. Stream
 * tests write one graph to bytes and read them into a second, fresh graph, so that whatever
 * matches must have come through the bytes. Reactions that leave no value to query are seen
 * through callbacks, which the test graph counts or lists.
 */
#include "MVLib/graphviews/XG_Graph_Contour.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Marker_Items.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "support/AnnotResizes.h"
#include "support/ContourGraphBytes.h"
#include "support/StreamBytes.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace streambytes;
using contourbytes::TOldFields;

namespace {

// Brings four inherited members within reach of the tests and records the callbacks. It changes no
// behaviour of the graph beyond the layout settings and the size given in the constructor.
class TContourTestGraph : public TKGraph_Contour
{
public:
    TContourTestGraph()
    {
        StyleLayout().FGrid.SizingType = gsz_Window;
        StyleLayout().FFont.SizeGraphDyn = false;
        resize(600, 400);
        // The handlers are attached after the resize, so whatever that reports is not counted and
        // each test starts from zero.
        OnSetModified = [this](TSender) { ++Modified; };
        OnContourMarkerOutlineChange = [this](TSender) { ++OutlineChanges; };
        OnRangeSet = [this](TSender, TGraphRangeTypes t) { Ranges.push_back(t); };
    }
    using TKGraph_Contour::Get_ClickRectMarkerPoolLevel;
    using TKGraph_Contour::Get_zZoomRect;
    using TKGraph_Contour::Paint_Background;
    using TKGraph_Contour::SizeData;

    // Running totals since construction that no test sets back. A check of a single step therefore
    // takes the value just before it and compares.
    int Modified = 0;
    int OutlineChanges = 0;
    std::vector<TGraphRangeTypes> Ranges;
};

// z = x + y over x 0 .. 100 (aNx points) and y 0 .. 90 (aNy curves).
void Fill_Plane(TKGraph_Contour &G, int32_t aNx = 51, int32_t aNy = 31)
{
    TCurveDataListGraph &L = G.CreateCurves(aNx, aNy, TDataPropRec{dom_Freq, dbl_Rms, 1.0}, false);
    for (int32_t k = 0; k < aNy; ++k) {
        // Divides by aNy - 1, as the inner loop does by aNx - 1, so both counts must be at least
        // 2. The defaults put the curves 3 apart in y and the points 2 apart in x, and the largest
        // z is 100 + 90 = 190.
        const double y = 90.0 * k / (aNy - 1);
        TCurveDataGraph *C = L.Get_Curve(k);
        for (int32_t i = 0; i < aNx; ++i) {
            const double x = 100.0 * i / (aNx - 1);
            C->Point_Add(x, x + y, 0);
        }
        // The points carry only x and z; the y position belongs to the curve as a whole and has to
        // be set for each one.
        C->Set_yAxisOrgValue(y);
    }
    // Comes after the loop, when each curve has its points and its y value.
    L.Check_Curves();
}

// Sets all three ranges and the z step by hand and then updates with an empty axis set, so no axis
// is ranged from the data. z from 0 to 200 in steps of 20 gives ten bands.
void Show(TKGraph_Contour &G)
{
    G.Set_ShowContourLevelLegend(true);
    G.Set_xRange({0, 100});
    G.Set_yRange({0, 90});
    G.Set_zAxisType(dat_lin);
    G.Set_zRange({0, 200});
    G.Set_zStep({20, 0, gsl_None, gsl_None, rmt_Auto});
    G.UpdateGraph(TGraphAxisSet{});
}

QByteArray ContourWritten(const TKGraph_Base &G)
{
    return streambytes::Written([&](TKStreamer &S) { G.StreamWriter(S); });
}

// Runs both halves of a load. If StreamReader throws, AfterLoad is not reached and the exception
// goes on to the caller, which is what IsBrokenStream relies on.
void Read(TKGraph_Base &G, const QByteArray &aBytes, bool aWithID = true)
{
    auto S = Reader(aBytes);
    G.StreamReader(*S, aWithID);
    G.AfterLoad();
}

// Answers true only for EBrokenStream. Any other exception passes through and fails the calling
// test instead of being taken for a proper refusal.
bool IsBrokenStream(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EBrokenStream &) {
        return true;
    }
    return false;
}

// The mask drops the alpha byte, which QColor::rgb() sets to 0xFF, so the result can be compared
// with image pixels masked in the same way.
uint32_t ContourRgb(TColor c)
{
    return Color_ToQColor(ColorToRGB(c)).rgb() & 0xFFFFFF;
}

// grab() paints the widget into a pixmap even though the tests never show it on screen.
QImage Picture(TKGraph_Contour &G)
{
    return G.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Does nothing unless the environment variable names a directory, so ordinary runs write no files.
// The result of the save is not checked, and no test depends on it.
void Save_Shot(const QImage &aImage, const QString &aName)
{
    const QByteArray dir = qgetenv("ORYX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    aImage.save(QString::fromLocal8Bit(dir) + "/" + aName + ".png");
}

class ContourGraph : public ::testing::Test
{
protected:
    // Startup and shutdown bracket every test. The graphs are locals of the test bodies, so they
    // are destroyed before TearDown runs.
    void SetUp() override { GraphUnits_Startup(); }
    void TearDown() override { GraphUnits_Shutdown(); }
};

// ---------------------------------------------------------------------------
// z settings

TEST_F(ContourGraph, EveryViewKeepsItsOwnZSettingsAndHistory)
{
    TContourTestGraph G;
    G.Set_zBodeType(btLevel);
    G.Set_zAxisType(dat_log); // not allowed: linear
    EXPECT_EQ(G.Get_zAxisType(), dat_lin);
    G.Set_zAxisType(dat_liz);
    EXPECT_EQ(G.Get_zAxisType(), dat_liz);
    G.Set_zAxisType(dat_lin);
    // Eleven ranges against a history of ten: the last one, 10 .. 110, is current, and the ten
    // before it, with minima 9 down to 0, fill slots 0 to 9.
    for (int k = 0; k < 11; ++k)
        G.Set_zRange({double(k), 100.0 + k});
    G.Set_zStep({5, 0, gsl_None, gsl_None, rmt_Auto});
    G.Set_zContourRenderLevel({crl_BelowValue, 50});

    // Switching the view switches the whole set of z settings. Phase has not been given a step or
    // a render level, so it reads 0 and crl_All although level holds 5 and crl_BelowValue.
    G.Set_zBodeType(btPhase);
    G.Set_zRange({-180, 180});
    EXPECT_EQ(G.Get_zStep().Lin, 0);
    EXPECT_EQ(G.Get_zContourRenderLevel().RenderLevelType, crl_All);

    G.Set_zBodeType(btLevel);
    EXPECT_EQ(G.Get_zRange().min, 10);
    EXPECT_EQ(G.Get_zStep().Lin, 5);
    EXPECT_EQ(G.Get_zContourRenderLevel().Value, 50);
    // The ten earlier ranges, newest first.
    EXPECT_EQ(G.PrevRanges_zAxis()[0][btLevel].min, 9);
    EXPECT_EQ(G.PrevRanges_zAxis()[9][btLevel].min, 0);
    // Undo steps in one view never touch another's history.
    G.ResetRange_zAxis();
    // Each reset makes the newest history entry current and uses it up: the minimum goes from 10
    // to 9 and then to 8.
    EXPECT_EQ(G.Get_zRange().min, 9);
    G.ResetRange_zAxis();
    EXPECT_EQ(G.Get_zRange().min, 8);
    EXPECT_EQ(G.PrevRanges_zAxis()[0][btPhase], (TMinMaxRec{0, 0}));
    // An invalid range is refused silently.
    G.Set_zRange({5, 5});
    EXPECT_EQ(G.Get_zRange().min, 8);

    // Only the type goes back to crl_All. The value 50 stays stored, so it is still there if the
    // type is chosen again.
    G.Reset_ContourRenderLevel();
    EXPECT_EQ(G.Get_zContourRenderLevel().RenderLevelType, crl_All);
    EXPECT_EQ(G.Get_zContourRenderLevel().Value, 50);
}

TEST_F(ContourGraph, ResetPrevRangeKeepsViewsWithoutARange)
{
    TContourTestGraph G;
    G.Set_zBodeType(btReal);
    G.Set_zRange({0, 10});
    G.Set_zRange({0, 20});
    G.Set_zBodeType(btImag);
    G.Set_zRange({1, 2});
    G.Set_zRange({1, 3});
    G.Set_zBodeType(btAmpl); // its range stays empty; its history is seeded by hand
    const TAxisPrevRangeMat before = G.PrevRanges_zAxis();
    // A view with a range gets that range in slot 0 and loses its older entries: real goes from 0
    // .. 10 in its history to 0 .. 20, with slot 1 empty. A view without a range is passed over,
    // hence the copy taken beforehand for comparison.
    G.Reset_PrevRange();
    EXPECT_EQ(G.PrevRanges_zAxis()[0][btReal], (TMinMaxRec{0, 20}));
    EXPECT_EQ(G.PrevRanges_zAxis()[1][btReal], (TMinMaxRec{0, 0}));
    EXPECT_EQ(G.PrevRanges_zAxis()[0][btImag], (TMinMaxRec{1, 3}));
    for (std::size_t e = 0; e < 10; ++e)
        EXPECT_EQ(G.PrevRanges_zAxis()[e][btAmpl], before[e][btAmpl]);
}

TEST_F(ContourGraph, PolarTypeIsTheYRangeAndPeriodicNeedsALinearY)
{
    TContourTestGraph G;
    // The polar type and the y range are two sides of one setting: the semi type yields -90 .. 90,
    // and setting -180 .. 180 reads back as the full type.
    G.Set_PolarType(dpt_SemiHi);
    EXPECT_EQ(G.Get_yRange(), (TMinMaxRec{-90, 90}));
    G.Set_yRange({-180, 180});
    EXPECT_EQ(G.Get_PolarType(), dpt_Full);

    Fill_Plane(G);
    G.CurveDataList().Set_yUnit(ut_Degree);
    G.Set_IsPeriodic(true);
    // Whether this family can be periodic is left to the curve list, so the answer is recorded
    // here and compared at the end, once y is linear again.
    const bool could = G.CurveDataList().IsPeriodic();
    G.Set_yAxisType(dat_log);
    EXPECT_FALSE(G.CurveDataList().IsPeriodic());
    // With a y axis that is not linear the flag stays off.
    G.Set_IsPeriodic(true);
    EXPECT_FALSE(G.Get_IsPeriodic());
    G.Set_yAxisType(dat_lin);
    G.Set_IsPeriodic(true);
    EXPECT_EQ(G.Get_IsPeriodic(), could);
}

// ---------------------------------------------------------------------------
// Stream

TEST_F(ContourGraph, TheBlockHasItsFixedPartAtFixedOffsets)
{
    TContourTestGraph G;
    G.Set_zBodeType(btLevel);
    const QByteArray all = ContourWritten(G);
    const QByteArray layer = contourbytes::LayerPart(G);
    ASSERT_GT(all.size(), layer.size());
    // The layer part is a prefix of the whole output. Cutting it off makes the offsets below count
    // from the start of the contour block.
    const QByteArray block = all.mid(layer.size());
    // Copies the bytes rather than casting the pointer, because an offset in a byte array need not
    // be aligned for an int32_t.
    const auto I32 = [&](int at) {
        int32_t v = 0;
        std::memcpy(&v, block.constData() + at, 4);
        return v;
    };
    EXPECT_EQ(I32(0), 114);
    EXPECT_EQ(I32(12), int32_t(btLevel));
    EXPECT_EQ(I32(16), int32_t(G.Get_DeciUnits(gar_zAxis, btReal).U));
    EXPECT_EQ(I32(20), 0);
    // The range array, the history and the two step blocks open at their places.
    for (const int at : {24, 200, 1980, 2076, 2324})
        EXPECT_GE(I32(at), 100) << at;
    // The dummy bytes make the axis start at the same stream position as it has inside the graph,
    // so that bytes depending on the position agree too. They are cut off again before the
    // comparison.
    const QByteArray yAxis = streambytes::Written([&](TKStreamer &S) {
        S.WriteDummyBytes(int32_t(layer.size()) + 2324);
        G.yAxis().StreamWriter(S);
    }).mid(layer.size() + 2324);
    EXPECT_EQ(block.mid(2324, yAxis.size()), yAxis);
}

TEST_F(ContourGraph, AllTenViewsAndTheUserBlockComeBack)
{
    TContourTestGraph G;
    Fill_Plane(G, 5, 4);
    const std::array<TBodeTypes, 10> views{btReal,  btImag,    btAmpl,      btMag,      btPhase,
                                           btLevel, btComplex, btAmplPhase, btMagPhase, btLevelPhase};
    for (std::size_t v = 0; v < views.size(); ++v) {
        G.Set_zBodeType(views[v]);
        // Cycles through the three axis types that z accepts. A log type would be turned into
        // linear and could not be told apart after reading.
        G.Set_zAxisType(v % 3 == 0 ? dat_lin : (v % 3 == 1 ? dat_lib : dat_liz));
        G.Set_zRange({double(v), 10.0 + v});
        // A second range for each view puts the first into its history. The values depend on v, so
        // settings stored under the wrong view would show up as differences.
        G.Set_zRange({double(v), 20.0 + v});
        G.Set_zStep({1.0 + v, 2, gsl_None, gsl_None, rmt_Auto});
        G.Set_zContourRenderLevel({crl_BelowRelValue, 3.0 + v});
    }
    G.Set_zLigShift(7.5);
    G.Set_RangeShifting(gar_zAxis, true);
    // Fills one element in the middle, so that the read-back shows the content arriving and not
    // just a block of the right size.
    G.Alloc_UserParam("Host", 3)[1] = 42;
    const QByteArray first = ContourWritten(G);

    TContourTestGraph H;
    Read(H, first, true);
    EXPECT_EQ(H.Ranges_zAxis(), G.Ranges_zAxis());
    EXPECT_EQ(H.LogGaps_zAxis(), G.LogGaps_zAxis());
    EXPECT_EQ(H.PrevRanges_zAxis(), G.PrevRanges_zAxis());
    EXPECT_EQ(H.PrevLogGaps_zAxis(), G.PrevLogGaps_zAxis());
    EXPECT_EQ(H.Steps_zAxis(), G.Steps_zAxis());
    EXPECT_EQ(H.AxisTypes_zAxis(), G.AxisTypes_zAxis());
    EXPECT_EQ(H.ContourRenderLevels(), G.ContourRenderLevels());
    EXPECT_EQ(H.Get_zBodeType(), btLevelPhase);
    EXPECT_EQ(H.Get_zLigShift(), 7.5);
    EXPECT_TRUE(H.Get_RangeShifting(gar_zAxis));
    EXPECT_EQ(H.UserParam().IDStr, "Host");
    ASSERT_EQ(H.UserParam().Size, 3);
    EXPECT_EQ(H.UserParam().Data[1], 42);
    EXPECT_EQ(H.CurveDataList().Get_NumCurves(), 4);
    // Read with identifiers and written again: the same bytes.
    EXPECT_EQ(Hex(ContourWritten(H).mid(20)), Hex(first.mid(20)));
}

TEST_F(ContourGraph, AnEmptyUserBlockWritesItsSizeAndNameOnly)
{
    TContourTestGraph G;
    G.Alloc_UserParam("Empty", 0);
    const QByteArray bytes = ContourWritten(G);
    TContourTestGraph H;
    // The reader starts with a named block of four elements, so the test shows that reading an
    // empty block replaces the name and drops the old data.
    H.Alloc_UserParam("Old", 4);
    Read(H, bytes);
    EXPECT_EQ(H.UserParam().IDStr, "Empty");
    EXPECT_EQ(H.UserParam().Size, 0);
    EXPECT_TRUE(H.UserParam().Data.empty());
}

TEST_F(ContourGraph, EveryOlderVersionReadsWithItsConversions)
{
    TContourTestGraph G;
    Fill_Plane(G, 4, 3);
    G.Set_zBodeType(btLevel);
    G.Set_zRange({-40, 20});
    G.CurveDataList().Set_LegendStr("Sound level");
    // The stored style is set to no contours, a kind that the old flags do not give in this test.
    // con_None after a read therefore means the style was kept, and any other kind means the flags
    // were converted.
    G.StyleLayout().FContours->FContourType = con_None;
    for (int32_t v = 1; v <= 14; ++v)
        for (const bool user : {false, true}) {
            TOldFields F;
            F.View = btLevel;
            F.Unit = ut_Level;
            F.Outlines = 1;
            F.OutlinesOnly = -1;
            F.Decimals = 1;
            F.WithUser = user;
            TContourTestGraph H;
            // Lets the reader hold a block of its own. Versions before 8 must leave it alone,
            // while later ones replace it even when they store an empty one.
            H.Alloc_UserParam("Kept", 2);
            const QByteArray bytes = contourbytes::OldGraph(G, v, F);
            ASSERT_NO_THROW(Read(H, bytes)) << v;
            EXPECT_EQ(H.Get_zBodeType(), btLevel) << v;
            EXPECT_EQ(H.Get_zRange(), (TMinMaxRec{-40, 20})) << v;
            EXPECT_EQ(H.CurveDataList().Get_NumCurves(), 3) << v;
            // The user block from version 8 on; older ones keep the one held.
            EXPECT_EQ(H.UserParam().IDStr, v >= 8 ? (user ? "Host block" : "") : "Kept") << v;
            EXPECT_EQ(H.UserParam().Size, v >= 8 ? (user ? 5 : 0) : 2) << v;
            // The contour kind of old blocks: none stored up to 2, the outline
            // flag alone up to 5, both flags up to 9; newer keep the stored style's.
            const TContourTypes kind = H.StyleLayout().FContours->FContourType;
            if (v <= 2)
                EXPECT_EQ(kind, con_ColorsOnly) << v;
            else if (v <= 9)
                EXPECT_EQ(kind, con_ColorsOutlines) << v;
            else
                EXPECT_EQ(kind, con_None) << v;
            // The z legend of blocks up to 11: unit and family text, and the
            // stored decimals up to 9.
            const TGraphLegendFormatRec L = H.Get_LegendFormat(gar_zAxis, false);
            if (v <= 11) {
                EXPECT_EQ(L.DeciUnits.U, ut_Level) << v;
                EXPECT_EQ(L.LegendStr, "Sound level") << v;
            }
            // Up to version 3 the result is 3 decimals although the field holds 1. From version 4
            // to 9 the field itself is taken.
            if (v <= 3) {
                EXPECT_EQ(L.DeciUnits.D, 3) << v;
            } else if (v <= 9) {
                EXPECT_EQ(L.DeciUnits.D, 1) << v;
            }
        }
}

TEST_F(ContourGraph, OutlineFlagsOfOldBlocksGiveTheContourKind)
{
    TContourTestGraph G;
    struct TCase
    {
        int32_t Version, Outlines, OutlinesOnly;
        TContourTypes Kind;
    };
    // The flags use 1 for yes and -1 for no. At version 9 the outlines-only flag counts only when
    // outlines are on, so -1 with 1 still gives colours only. A 0 as the second flag in version 6
    // gives colours only as well, and version 5 ignores the second flag, so 1 with 1 gives colours
    // and outlines.
    for (const TCase c : {TCase{9, 1, 1, con_OutlinesOnly}, TCase{9, 1, -1, con_ColorsOutlines},
                          TCase{9, -1, 1, con_ColorsOnly}, TCase{6, 1, 0, con_ColorsOnly},
                          TCase{5, 1, 1, con_ColorsOutlines}, TCase{3, -1, -1, con_ColorsOnly}}) {
        TOldFields F;
        F.Outlines = c.Outlines;
        F.OutlinesOnly = c.OutlinesOnly;
        TContourTestGraph H;
        Read(H, contourbytes::OldGraph(G, c.Version, F));
        EXPECT_EQ(H.StyleLayout().FContours->FContourType, c.Kind) << c.Version;
    }
}

TEST_F(ContourGraph, DamagedSizesCountsAndOrdinalsAreRefused)
{
    TContourTestGraph G;
    Fill_Plane(G, 3, 2);
    // Each attempt reads into a new graph, so a load broken off halfway cannot affect the next
    // case.
    const auto ReadsBroken = [&](const TOldFields &F) {
        TContourTestGraph H;
        return IsBrokenStream([&] { Read(H, contourbytes::OldGraph(G, 14, F)); });
    };
    TOldFields F;
    F.WithUser = true;
    F.UserSize = -1;
    EXPECT_TRUE(ReadsBroken(F));
    F.UserSize = 1 << 30;
    EXPECT_TRUE(ReadsBroken(F));
    F.UserSize = 500; // beyond the block, though not beyond the stream's memory
    EXPECT_TRUE(ReadsBroken(F));
    // Back to the defaults, which also removes the user block, so the colour map count is the only
    // thing out of order in the next cases.
    F = {};
    F.ColorMapCount = 100000;
    EXPECT_TRUE(ReadsBroken(F));
    F.ColorMapCount = 0; // still the one map
    EXPECT_FALSE(ReadsBroken(F));
    F.ColorMapCount = 3;
    EXPECT_FALSE(ReadsBroken(F));
    // The z decimals of blocks up to version 9 go into the style's legend.
    const auto ReadsBrokenAt = [&](int32_t aVersion, const TOldFields &aF) {
        TContourTestGraph H;
        return IsBrokenStream([&] { Read(H, contourbytes::OldGraph(G, aVersion, aF)); });
    };
    F = {};
    // The same 1001 is refused at version 9, where it reaches the legend, and accepted at version
    // 10, where it does not. The value -1000 still passes.
    F.Decimals = 1001;
    EXPECT_TRUE(ReadsBrokenAt(9, F));
    EXPECT_FALSE(ReadsBrokenAt(10, F));
    F.Decimals = -1000;
    EXPECT_FALSE(ReadsBrokenAt(4, F));

    // A view that names nothing leaves the view; a stored log type is linear.
    TContourTestGraph H;
    H.Set_zBodeType(btPhase);
    F = {};
    F.View = 77;
    // The writer's view differs from the reader's, so the btPhase found afterwards can only be the
    // one the reader already had.
    G.Set_zBodeType(btReal);
    Read(H, contourbytes::OldGraph(G, 11, F));
    EXPECT_EQ(H.Get_zBodeType(), btPhase);
    TAxisTypeArr types{};
    types.fill(dat_log);
    streambytes::TBytes T;
    const QByteArray good = contourbytes::OldGraph(G, 14, {});
    const QByteArray typeBlock = streambytes::Written([&](TKStreamer &S) { StreamWriter_AxisTypeArr(types, S); });
    // The block as the graph itself would write it, with the types it holds now. It serves as the
    // search pattern for the place to patch.
    const QByteArray linBlock =
        streambytes::Written([&](TKStreamer &S) { StreamWriter_AxisTypeArr(G.AxisTypes_zAxis(), S); });
    // Both blocks are written at offset 0: find the stored one by its payload.
    const QByteArray linPayload = linBlock.mid(12, linBlock.size() - 16);
    // The search starts halfway through, so that an equal run of bytes earlier in the stream is
    // not hit. indexOf gives -1 when nothing is found, which the assertion below catches before
    // the replacement.
    const qsizetype at = good.indexOf(linPayload, good.size() / 2);
    ASSERT_GT(at, 0);
    QByteArray bad = good;
    // Old and new payload have the same length, so all sizes and offsets around them remain valid
    // and only the axis types change.
    bad.replace(at, linPayload.size(), typeBlock.mid(12, typeBlock.size() - 16));
    TContourTestGraph K;
    Read(K, bad);
    for (const TAxisTypes t : K.AxisTypes_zAxis())
        EXPECT_EQ(t, dat_lin);
}

// ---------------------------------------------------------------------------
// Rendering, legend and markers

TEST_F(ContourGraph, AFamilyIsRenderedWithItsLegendAndLevelIsoLines)
{
    TContourTestGraph G;
    Fill_Plane(G);
    Show(G);
    ASSERT_TRUE(G.Grid().IsValid());
    ASSERT_TRUE(G.HasLegends(true));
    EXPECT_EQ(G.Grid().Width(), G.GraphRectWidth());
    const TContourLevelsRec &L = G.LevelLegend().ContourLevels();
    // 200 / 20 = 10 bands, so the colours used below are Cs[0] to Cs[9].
    ASSERT_EQ(L.N, 10);
    // z = x + y rises to the top right: the bottom-left corner of the plot
    // shows the first band, the top-right the last.
    const QImage &img = G.Grid().Image();
    // Image rows count downwards, so the bottom of the plot is near height() - 1. z is close to 0
    // there, inside the band 0 .. 20, and close to 190 at the top right, inside 180 .. 200.
    EXPECT_EQ(img.pixel(3, img.height() - 4) & 0xFFFFFF, ContourRgb(L.Cs[0]));
    EXPECT_EQ(img.pixel(img.width() - 4, 3) & 0xFFFFFF, ContourRgb(L.Cs[9]));

    const QImage shot = Picture(G);
    Save_Shot(shot, "contour_graph_plane");
    const TRect &GR = G.GraphRect();
    // The same corner again, now in widget coordinates, which shows that the grid's picture lands
    // in the graph rectangle.
    EXPECT_EQ(shot.pixel(GR.Left + 3, GR.Bottom - 3) & 0xFFFFFF, ContourRgb(L.Cs[0]));

    // A level marker gets its iso-line once the read-out line is rebuilt.
    const int before = G.OutlineChanges;
    TGraphMarkerLine *M = G.New_Marker(mt_LevelLegend, {100, 0});
    ASSERT_NE(M, nullptr);
    G.Set_MarkerLegend(M, nullptr);
    EXPECT_EQ(G.Grid().MarkerOutLines_Count(), 1);
    EXPECT_GT(G.OutlineChanges, before);
    EXPECT_EQ(G.MarkerLegend().MarkerStr.left(15), "Level Marker:  ");
    Save_Shot(Picture(G), "contour_graph_level_marker");
    // Hidden legend: no outlines, no zoom strip, no pool.
    G.Set_ShowContourLevelLegend(false);
    // The iso-lines are brought up to date when the read-out is rebuilt, so this call is needed
    // between hiding the legend and counting them, even with no marker to read out.
    G.Set_MarkerLegend(nullptr, nullptr);
    EXPECT_EQ(G.Grid().MarkerOutLines_Count(), 0);
    TRect R;
    EXPECT_FALSE(G.Get_zZoomRect(TPoint{G.LevelLegend().RectOuter().Left, G.LevelLegend().RectOuter().Top}, R));
    EXPECT_EQ(G.Get_ClickRectMarkerPoolLevel(false), TRect{});
}

TEST_F(ContourGraph, WithoutValuesTheLegendStillShowsItsTicks)
{
    TContourTestGraph G;
    Show(G);
    // With no curves there is no valid grid, yet the legend takes its ticks from the z range and
    // step alone.
    EXPECT_FALSE(G.Grid().IsValid());
    EXPECT_FALSE(G.LevelLegend().LevelLegends().empty());
    EXPECT_EQ(G.Grid().MarkerOutLines_Count(), 0);
    // The outline callback comes even when there are no iso-lines, so a host must be ready to find
    // the list empty.
    EXPECT_GT(G.OutlineChanges, 0);
}

TEST_F(ContourGraph, EmptyLevelListsAndLevelErrorsOnTheGraphsGrid)
{
    TContourTestGraph G;
    Fill_Plane(G);
    Show(G);
    ASSERT_TRUE(G.Grid().HasValues());
    // A copy: the steps put into it reach only the direct DrawContour calls below, and the graph
    // keeps its own step of 20.
    TGraphRangeRec RE = G.Get_zRangeEx();
    // A zero step puts no levels: the picture is white and shows no band.
    RE.Step.Lin = 0;
    TContourLevelsRec L;
    G.Grid().DrawContour(RE, G.Grid().Map(), {}, L);
    EXPECT_EQ(L.N, 0);
    const QImage &img = G.Grid().Image();
    EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    // Too many levels: the error line in red at (10, 10).
    RE.Step.Lin = 0.1;
    G.Grid().DrawContour(RE, G.Grid().Map(), {}, L);
    EXPECT_TRUE(G.Grid().ContourError());
    EXPECT_EQ(G.Grid().Image().pixel(11, 11) & 0xFFFFFF, 0xFF0000u);
    // The graph reports the error of its grid's last drawing here, although its own step is still
    // the valid 20.
    EXPECT_TRUE(G.Get_zRangeEx().GridError);
}

TEST_F(ContourGraph, ReadOutsGiveTheSecondMarkerRelativeToTheFirst)
{
    TContourTestGraph G;
    Fill_Plane(G);
    Show(G);
    G.Set_zBodeType(btLevel);
    G.Set_zRange({0, 200});
    G.UpdateGraph(TGraphAxisSet{});
    TGraphMarkerLine *A = G.New_Marker(mt_LevelLegend, {40, 0});
    TGraphMarkerLine *B = G.New_Marker(mt_LevelLegend, {100, 0});
    // The read-out is the second argument minus the first: 100 - 40 = 60, and -60 with the two
    // exchanged.
    G.Set_MarkerLegend(A, B);
    EXPECT_TRUE(G.MarkerLegend().MarkerStr.startsWith("Level Marker:  rz=60")) << qPrintable(G.MarkerLegend().MarkerStr);
    G.Set_MarkerLegend(B, A);
    EXPECT_TRUE(G.MarkerLegend().MarkerStr.startsWith("Level Marker:  rz=-60")) << qPrintable(G.MarkerLegend().MarkerStr);

    // In this real view rz of the two cross markers is a quotient, where the level markers above
    // gave a difference.
    G.Set_zBodeType(btReal);
    G.Set_zRange({0, 200});
    G.UpdateGraph(TGraphAxisSet{});
    TGraphMarkerLine *C1 = G.New_Marker(mt_Cross, {20, 30});
    TGraphMarkerLine *C2 = G.New_Marker(mt_Cross, {50, 50});
    G.Set_MarkerLegend(C1, C2);
    // z 50 and 100: the ratio of the second to the first is 2.
    const QString line = G.MarkerLegend().MarkerStr;
    EXPECT_TRUE(line.startsWith("M:  ")) << qPrintable(line);
    EXPECT_TRUE(line.contains("rz=2")) << qPrintable(line);

    // Without curves a cross marker has no z to read, and the line says so instead of showing a
    // number.
    TContourTestGraph Empty;
    Show(Empty);
    TGraphMarkerLine *E = Empty.New_Marker(mt_Cross, {20, 30});
    Empty.Set_MarkerLegend(E, nullptr);
    EXPECT_TRUE(Empty.MarkerLegend().MarkerStr.endsWith("z= (not valid)"))
        << qPrintable(Empty.MarkerLegend().MarkerStr);
}

TEST_F(ContourGraph, ZoomsFromTheColourBarTakeValuesNeverRows)
{
    TContourTestGraph G;
    Fill_Plane(G);
    Show(G);
    G.Set_zRange({0, 90});
    G.Set_zStep({10, 0, gsl_None, gsl_None, rmt_Auto});
    G.UpdateGraph(TGraphAxisSet{});
    // For z, Apply_ZoomRange is given pixel rows of the colour bar and not values. Rows grow
    // downwards while values grow upwards, so the smaller row becomes the upper end of the range.
    const TRect inner = G.LevelLegend().RectInner();
    // A band from the middle of the bar to past its bottom: the lower end is
    // the value of its row rounded down, the upper end snaps to a tick.
    const int32_t mid = (inner.Top + inner.Bottom) / 2;
    // The bar runs from 90 at the top to 0 at the bottom, so the middle row stands for about 45
    // and snaps to a tick near it. The other end lies 20 rows below the bar and therefore gives a
    // value below 0.
    G.Apply_ZoomRange({double(mid), double(inner.Bottom + 20)}, false, gar_zAxis);
    TMinMaxRec R = G.Get_zRange();
    EXPECT_LT(R.min, 0);
    EXPECT_GE(R.min, -20);
    EXPECT_GE(R.max, 40);
    EXPECT_LE(R.max, 60);
    EXPECT_EQ(G.Ranges.back(), grt_zAxisRange);

    // Past the top: the upper end rounded up beyond 90.
    G.Set_zRange({0, 90});
    G.UpdateGraph(TGraphAxisSet{});
    G.Apply_ZoomRange({double(inner.Top - 20), double(mid)}, false, gar_zAxis);
    R = G.Get_zRange();
    EXPECT_GT(R.max, 90);
    EXPECT_LE(R.max, 200);
    EXPECT_GE(R.min, 30);
    EXPECT_LE(R.min, 50);

    // x and y zooms set their ranges; without the legend z is only modified.
    G.Apply_ZoomRange({10, 20}, false, gar_xAxis);
    EXPECT_EQ(G.Get_xRange(), (TMinMaxRec{10, 20}));
    G.Apply_ZoomRange({5, 15}, true, gar_yAxis);
    EXPECT_EQ(G.Get_yRange(), (TMinMaxRec{5, 15}));
    // With the legend hidden there is no bar to turn rows into values, so the z range has to stay.
    G.Set_ShowContourLevelLegend(false);
    const TMinMaxRec kept = G.Get_zRange();
    G.Apply_ZoomRange({double(mid), double(inner.Bottom)}, false, gar_zAxis);
    EXPECT_EQ(G.Get_zRange(), kept);
}

TEST_F(ContourGraph, ResetAxisRangeMessageUndoesOneStep)
{
    TContourTestGraph G;
    G.Set_zRange({0, 10});
    G.Set_zRange({0, 20});
    // Emptied so that the count of one below covers the message alone.
    G.Ranges.clear();
    // The second argument selects the axis: 4 steps z back and 1 steps y back, while 2 changes no
    // range here. sendEvent delivers at once, so the result can be checked on the next line.
    TMVMessageEvent z(cMsg_ResetAxisRange, 4, 0);
    QApplication::sendEvent(&G, &z);
    EXPECT_EQ(G.Get_zRange(), (TMinMaxRec{0, 10}));
    ASSERT_EQ(G.Ranges.size(), 1u);
    EXPECT_EQ(G.Ranges[0], grt_zAxisRange);
    G.Set_yRange({0, 5});
    G.Set_yRange({0, 6});
    TMVMessageEvent y(cMsg_ResetAxisRange, 1, 1);
    QApplication::sendEvent(&G, &y);
    EXPECT_EQ(G.Get_yRange(), (TMinMaxRec{0, 5}));
    // The curve graph's value axes only mark the contour graph modified.
    const int modified = G.Modified;
    const TMinMaxRec zKept = G.Get_zRange();
    TMVMessageEvent other(cMsg_ResetAxisRange, 2, 0);
    QApplication::sendEvent(&G, &other);
    EXPECT_GT(G.Modified, modified);
    EXPECT_EQ(G.Get_zRange(), zKept);
    EXPECT_EQ(G.Ranges.size(), 2u);
}

TEST_F(ContourGraph, AutoRangingFindsTheDataRange)
{
    TContourTestGraph G;
    Fill_Plane(G);
    G.Set_ShowContourLevelLegend(true);
    // The set names the axes whose ranges are to be found from the data; the calls with an empty
    // set elsewhere range nothing.
    TGraphAxisSet all;
    all.include(gar_xAxis);
    all.include(gar_yAxis);
    all.include(gar_zAxis);
    G.UpdateGraph(all);
    // Bounds rather than exact values, since a found range may extend past the data. What matters
    // is that it covers x 0 .. 100, y 0 .. 90 and z 0 .. 190.
    EXPECT_LE(G.Get_xRange().min, 0);
    EXPECT_GE(G.Get_xRange().max, 100);
    EXPECT_LE(G.Get_yRange().min, 0);
    EXPECT_GE(G.Get_yRange().max, 90);
    EXPECT_LE(G.Get_zRange().min, 0);
    EXPECT_GE(G.Get_zRange().max, 190);
    EXPECT_TRUE(G.Grid().IsValid());
}

TEST_F(ContourGraph, CopiedPropertiesTakeTheViewsButNotTheData)
{
    TContourTestGraph G;
    Fill_Plane(G, 3, 2);
    G.Set_zBodeType(btPhase);
    G.Set_zRange({-90, 90});
    G.Set_yRange({-45, 45});
    G.Alloc_UserParam("Mine", 2);
    TContourTestGraph H;
    H.AssignGraphProperties(G);
    EXPECT_EQ(H.Get_zBodeType(), btPhase);
    EXPECT_EQ(H.Get_zRange(), (TMinMaxRec{-90, 90}));
    EXPECT_EQ(H.Get_yRange(), (TMinMaxRec{-45, 45}));
    // Curves and the user block belong to the data and stay behind: the target has none of the two
    // curves and no block, although the source has both.
    EXPECT_EQ(H.CurveDataList().Get_NumCurves(), 0);
    EXPECT_EQ(H.UserParam().Size, 0);
    // The test owns the new graph through the base pointer, and the cast then shows that its real
    // type is the contour graph.
    std::unique_ptr<TKGraph_Base> same(G.Create_SameKind(nullptr));
    EXPECT_NE(dynamic_cast<TKGraph_Contour *>(same.get()), nullptr);
}

} // namespace

TEST_F(ContourGraph, RangingZTakesTheProcessingWindowsXPartOnly)
{
    TContourTestGraph G;
    Fill_Plane(G);
    Show(G);
    G.Set_ProcWinEnabled(true);
    G.Set_ProcWinActive(true);
    // The window spans 0 .. 50 in both x and y, which tells three outcomes apart: using both parts
    // would give a maximum of 100, x alone gives 50 + 90 = 140, and no window gives 190.
    G.ProcWin().SetAbsc1(0, 0);
    G.ProcWin().SetAbsc2(50, 50);
    // Only z is ranged, so the x and y ranges set by Show stay.
    TGraphAxisSet z;
    z.include(gar_zAxis);
    G.UpdateGraph(z);
    // z = x + y: over x 0 .. 50 the values reach 140, not 190.
    EXPECT_GE(G.Get_zRange().max, 140);
    EXPECT_LT(G.Get_zRange().max, 190);
}

TEST_F(ContourGraph, CommandsMarkTheGraphModifiedUntilTheirDialogsCome)
{
    TContourTestGraph G;
    const std::vector<std::function<void()>> commands{
        [&] { G.Execute_Range(gar_zAxis); }, [&] { G.Execute_Layout(gar_yAxis); },
        [&] { G.Execute_EditLegends(glt_zAxis); }, [&] { G.Execute_CurvesScaling(); }};
    for (std::size_t k = 0; k < commands.size(); ++k) {
        const int before = G.Modified;
        commands[k]();
        EXPECT_GT(G.Modified, before) << k;
    }
    // Looking at the properties changes nothing.
    int before = G.Modified;
    G.Execute_GraphProperty(-1, -1);
    EXPECT_EQ(G.Modified, before);
    // With dialogs switched off, the same legend command that counted as a change above leaves the
    // graph unmodified.
    G.Set_NoDialogs(true);
    before = G.Modified;
    G.Execute_EditLegends(glt_zAxis);
    EXPECT_EQ(G.Modified, before);
}

TEST_F(ContourGraph, LevelIsoLinesFollowMovedAndSelectedMarkers)
{
    TContourTestGraph G;
    Fill_Plane(G);
    Show(G);
    TGraphMarkerLine *M = G.New_Marker(mt_LevelLegend, {100, 0});
    G.Set_MarkerLegend(M, nullptr);
    ASSERT_EQ(G.Grid().MarkerOutLines_Count(), 1);
    // The generation tells one built outline from another in the same slot: an equal number means
    // it was kept, a different one that it was built anew.
    const uint64_t made = G.Grid().MarkerOutLines_Generation(0);
    // The same marker again: the outline is kept.
    const int changes = G.OutlineChanges;
    G.Set_MarkerLegend(M, nullptr);
    EXPECT_EQ(G.Grid().MarkerOutLines_Generation(0), made);
    EXPECT_EQ(G.OutlineChanges, changes);
    // Selected: the same outline, drawn thicker; moved: a new one.
    M->Set_Selected(true);
    G.Set_MarkerLegend(M, nullptr);
    EXPECT_EQ(G.Grid().MarkerOutLines_Generation(0), made);
    EXPECT_TRUE(G.Grid().MarkerOutLines_Get(0)->IsSelected());
    // The level is part of what an outline is built from, so moving the marker from 100 to 60
    // needs a new one, while selecting it only set a flag on the old.
    M->Set_Absc({60, 0});
    G.Set_MarkerLegend(M, nullptr);
    ASSERT_EQ(G.Grid().MarkerOutLines_Count(), 1);
    EXPECT_NE(G.Grid().MarkerOutLines_Generation(0), made);
    EXPECT_EQ(G.Grid().MarkerOutLines_Level(0), 60);
    // The host's curves of the newest iso-line: z = x + y = 60 lies above y 45
    // at x 0 and below it at x 30.
    auto CD1 = std::make_unique<TCurveDataGraph>(nullptr), CD2 = std::make_unique<TCurveDataGraph>(nullptr);
    // The iso-line y = 60 - x crosses y 45 at x 15. The two curves belong to the test and are
    // filled by the call; only the first is required to have points.
    G.MarkerOutLines_Get_CDs({cmz_First, 45, true}, *CD1, *CD2);
    EXPECT_GT(CD1->NumPoints(), 0);
}

TEST_F(ContourGraph, AnAnnotationKeepsItsPlaceThroughAShrinkAndRestore)
{
    TContourTestGraph G;
    Fill_Plane(G);
    Show(G);
    // The resizing and the comparison are done by this shared helper. The graph is handed over
    // filled and updated, so its ranges are already fixed.
    annotresizes::Expect_AnnotKeptThroughResizes(G);
}
