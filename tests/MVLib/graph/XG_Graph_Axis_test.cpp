/*
 * Checks the x, y and value axes of a graph: how they are stored in a stream and how they show,
 * zoom, undo and automatically choose their ranges. The byte helpers spell out each expected block
 * field by field for a given block version, so a test can compare a written axis with them or feed
 * an axis a block as an earlier version laid it out. The fixtures join axes to a plain link that
 * stands for the graph and holds the graph type, size, style defaults, legends and compatibility
 * record, and the axes read these while they work. Most tests set an axis up through its setters,
 * then look at both the range it shows and the range, gap and history it stores. A shown range
 * depends on the scale type, so the order of type and range calls matters throughout.
 */
#include "MVLib/graph/XG_Graph_Axis.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "support/AxisGraphLink.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using axislink::TPlainAxisLink;
using streambytes::TBytes;

namespace {

// Streams the axis into memory and returns the raw bytes. StreamWriter is called on the reference,
// so a derived axis passed here also writes the blocks that follow its base block.
QByteArray Written(const TKAxisBase &A)
{
    return streambytes::Written([&](TKStreamer &S) { A.StreamWriter(S); });
}

// Loads the axis in place from raw bytes. Settings that the bytes lack stay as the caller left
// them, which is why many tests prepare the axis with distinct values before calling this.
void Read(TKAxisBase &A, const QByteArray &aBytes)
{
    auto S = streambytes::Reader(aBytes);
    A.StreamReader(*S);
}

TMinMaxRec MM(double a, double b)
{
    return {a, b};
}

// The record bytes the axis blocks embed.
void HistoryBytes(TBytes &T, const TAxisPrevRangeArr &A)
{
    // A block frame costs 16 bytes, 12 before the payload and 4 after it. With the count and ten
    // pairs of doubles a history therefore takes 16 + 4 + 160 = 180 bytes.
    T.Block(1, [&] {
        T.I32(10);
        for (const TMinMaxRec &r : A)
            T.F64(r.min).F64(r.max);
    });
}

void StepBytes(TBytes &T, const TGraphStepRec &s)
{
    // The order in the block is not the order of the record's fields: four zero bytes stand
    // between Oct and RoundingMode, and Ratio comes last. The payload is 32 bytes, so the framed
    // block is 48.
    T.Block(2, [&] {
        T.F64(s.Lin).I32(s.Log).I32(s.Oct).Zeros(4).I32(s.RoundingMode).F64(s.Ratio);
    });
}

void IsoBytes(TBytes &T, const TIsoGridRec &i)
{
    // One zero byte precedes the mode, so the payload is 1 + 4 + 32 = 37 bytes and the framed
    // block 53. The four ratios are stored in the order of the record's initialiser lists used in
    // the tests.
    T.Block(1, [&] {
        T.Zeros(1).I32(i.Mode).F64(i.yLin_xLin).F64(i.yLin_xLog).F64(i.yLog_xLin).F64(
            i.yLog_xLog);
    });
}

// The fields of a base block of any version, each where its version has it.
struct TBaseFields
{
    // The defaults describe a fresh Cartesian axis, so a test sets just the fields it changes.
    // LogFlag and AxisType are separate: the flag is in every version, the type from version 5 on,
    // and a test that wants a consistent log block sets both.
    int32_t GraphType = gt_Cartesian;
    int32_t PolarType = dpt_Full;
    int32_t LogFlag = 0;
    int32_t Decimals = 3;
    bool RangeShifting = false;
    int32_t Unit = ut_SCI;
    int32_t GridStyle = gs_Outside;
    QString Legend;
    double LigShift = 0;
    int32_t AxisType = dat_lin;
};

void BaseBytes(TBytes &T, int32_t aVersion, const TBaseFields &F)
{
    // Every condition here is part of the layout. A byte written in the wrong version shifts all
    // later fields. Version 6 with an empty legend has 43 payload bytes, the legend taking 4 of
    // them, and so 59 bytes with its frame.
    T.Block(aVersion, [&] {
        T.I32(F.GraphType).I32(F.PolarType).I32(F.LogFlag).I32(F.Decimals).Bool(F.RangeShifting);
        T.I32(F.Unit);
        if (aVersion >= 2)
            T.Zeros(1);
        T.I32(F.GridStyle).Str(F.Legend);
        if (aVersion >= 4)
            T.F64(F.LigShift);
        if (aVersion >= 5)
            T.I32(F.AxisType);
        if (aVersion >= 6)
            T.Zeros(1);
    });
}

// The x and y block fields of any version.
struct TRangeFields
{
    // These values differ from the zeros of a new axis on purpose, so a field that a reader skips
    // shows up in a comparison. A test that expects an unset gap or step has to clear it
    // explicitly.
    TGraphStepRec Step{2.5, 3, gsl_Dec0125, gsl_oct6, rmt_Manual};
    TMinMaxRec Range{-4, 40};
    TAxisPrevRangeArr Prev{};
    TMinMaxRec Gap{-0.5, 0.25};
    TAxisPrevRangeArr PrevGaps{};
};

void RangeBytes(TBytes &T, int32_t aVersion, const TRangeFields &F)
{
    // Step width and rounding mode are written first in every version, and from version 5 the
    // complete step record follows again at the end. Older blocks thus carry just these two parts
    // of the step.
    T.F64(F.Step.Lin).I32(F.Step.RoundingMode).F64(F.Range.min).F64(F.Range.max);
    HistoryBytes(T, F.Prev);
    // The four zero bytes belong to version 2 alone. Version 3 drops them again, so this test must
    // stay an equality and not become a lower bound like the ones below.
    if (aVersion == 2)
        T.Zeros(4);
    if (aVersion >= 4) {
        T.F64(F.Gap.min).F64(F.Gap.max);
        HistoryBytes(T, F.PrevGaps);
    }
    if (aVersion >= 5)
        StepBytes(T, F.Step);
}

TAxisPrevRangeArr Ring(double aBase)
{
    // Gives ten entries that all differ, so a reader that shifts, reverses or drops an entry is
    // noticed. With base 1 the first entry is {1, 101} and the last {10, 110}.
    TAxisPrevRangeArr A{};
    for (int i = 0; i < 10; ++i)
        A[std::size_t(i)] = {aBase + i, aBase + i + 100};
    return A;
}

// A graph with its x axis registered on the link.
struct XFixture
{
    // The link is declared before the axis because members are built in that order and the axis
    // takes the link's address. It is also destroyed after the axis.
    TPlainAxisLink Link;
    TKAxisX X{&Link};
    XFixture() { Link.XAxis = &X; }
};

} // namespace

// ---------------------------------------------------------------------------
// Base block and x axis stream

TEST(AxisXStream, FreshCartesianAxisWritesItsTwoBlocksByteForByte)
{
    XFixture f;
    const QByteArray bytes = Written(f.X);
    // 59 bytes are the base block. The x block is 16 of frame plus 28 for step, mode and range,
    // 180 for the range history, 16 for the gap, 180 for the gap history and 48 for the step: 468.
    ASSERT_EQ(bytes.size(), 59 + 468);

    TBytes T;
    BaseBytes(T, 6, TBaseFields{});
    // All five members are given as empty because the defaults of TRangeFields are not those of a
    // fresh axis.
    T.Block(5, [&] { RangeBytes(T, 5, {TGraphStepRec{}, {}, {}, {}, {}}); });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(T.B));
}

TEST(AxisXStream, EveryFieldGoesWhereTheBlocksSay)
{
    // Each setting gets a value that differs from its default, so two fields swapped in the stream
    // would change the bytes. The legend and grid style come from the link's style, not from the
    // axis itself, yet they are written into the base block.
    XFixture f;
    f.Link.Legends.Cartesian.xAxis = {{4, ut_Frequency}, QStringLiteral("Freq"), true};
    f.Link.Grid.GridStyles[gt_Cartesian] = gs_InsideTicks;
    f.X.Set_PolarType(dpt_SemiLo);
    f.X.Set_RangeShifting(true);
    f.X.Set_LigShift(1.5);
    f.X.Set_AxisType(dat_rne);
    TRangeFields F;
    f.X.Set_Step(F.Step);
    // Three zooms on a linear scale, then the scale switch.
    f.X.Set_AxisType(dat_lin);
    f.X.Set_Range(MM(1, 10));
    f.X.Set_Range(MM(-4, 40));
    f.X.Set_AxisType(dat_rne);
    // On this negative log scale the call replaces just the lower end of the stored range and the
    // lower end of the gap. Range {-4, 40} becomes {-20, 40}, and the gap {0, 1} becomes {-0.125,
    // 1}.
    f.X.Set_Range(MM(-20, -0.125));

    TBytes T;
    TBaseFields B;
    B.PolarType = dpt_SemiLo;
    B.LogFlag = 1;
    B.Decimals = 4;
    B.RangeShifting = true;
    B.Unit = ut_Frequency;
    B.GridStyle = gs_InsideTicks;
    B.Legend = QStringLiteral("Freq");
    B.LigShift = 1.5;
    B.AxisType = dat_rne;
    BaseBytes(T, 6, B);
    TRangeFields R;
    R.Step = F.Step;
    R.Range = MM(-20, 40);
    R.Gap = MM(-0.125, 1);
    // Entry 0 is the most recently replaced range. The zoom to {-20, -0.125} pushed {-4, 40}, and
    // the zoom before it had pushed {1, 10}. Gaps are pushed together with their ranges, so both
    // arrays have the same order.
    R.Prev[0] = MM(-4, 40);
    R.Prev[1] = MM(1, 10);
    R.PrevGaps[0] = MM(0, 1);
    // The gap seeded from the first linear range when it was pushed.
    R.PrevGaps[1] = MM(0, 1);
    T.Block(5, [&] { RangeBytes(T, 5, R); });
    EXPECT_EQ(streambytes::Hex(Written(f.X)), streambytes::Hex(T.B));
}

TEST(AxisXStream, RoundTripKeepsEverySetting)
{
    XFixture a;
    a.X.Set_PolarType(dpt_SemiHi);
    a.X.Set_RangeShifting(true);
    a.X.Set_LigShift(-2);
    a.X.Set_Step({5, 4, gsl_Dec10, gsl_oct12, rmt_Exact});
    // A range is set on the linear scale first and another on the log scale, so the stored range
    // and the gap both hold real values. The shown range {0.01, 70} is rebuilt from the two after
    // reading.
    a.X.Set_Range(MM(-3, 7));
    a.X.Set_AxisType(dat_log);
    a.X.Set_Range(MM(0.01, 70));

    XFixture b;
    Read(b.X, Written(a.X));
    EXPECT_EQ(b.X.Get_AxisType(), dat_log);
    EXPECT_EQ(b.X.Get_PolarType(), dpt_SemiHi);
    EXPECT_TRUE(b.X.RangeShifting());
    EXPECT_EQ(b.X.Get_LigShift(), -2);
    EXPECT_EQ(b.X.Get_Step(), a.X.Get_Step());
    EXPECT_EQ(b.X.StoredRange(), a.X.StoredRange());
    EXPECT_EQ(b.X.StoredLogGap(), a.X.StoredLogGap());
    EXPECT_EQ(b.X.PrevRanges(), a.X.PrevRanges());
    EXPECT_EQ(b.X.PrevLogGaps(), a.X.PrevLogGaps());
    EXPECT_EQ(b.X.Get_Range(), MM(0.01, 70));
}

TEST(AxisXStream, OlderBaseBlocksFillTheGraphAndTheStyle)
{
    struct Case
    {
        // The flags say which stored fields the reader still uses for each version. Blocks up to
        // version 4 hand graph type, unit and legend to the link, those up to version 2 also
        // decimals and grid style, and later versions leave the style alone although the fields
        // are still present.
        int32_t Version;
        bool TakesGraphAndLegend; // graph type, log flag, unit, legend text
        bool TakesDecimalsAndGrid;
        bool TakesLigShift;
        bool TakesAxisType;
    };
    const Case cases[] = {{1, true, true, false, false}, {2, true, true, false, false},
                          {3, true, false, false, false}, {4, true, false, true, false},
                          {5, false, false, true, true},  {6, false, false, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Version);
        XFixture f;
        f.X.Set_AxisType(dat_lig);
        TBaseFields B;
        B.GraphType = gt_Contour;
        B.PolarType = dpt_SemiHi;
        B.LogFlag = 1;
        B.Decimals = 7;
        B.RangeShifting = true;
        B.Unit = ut_Frequency;
        B.GridStyle = gs_Inside;
        B.Legend = QStringLiteral("Old");
        B.LigShift = 2.5;
        B.AxisType = dat_oct;
        TBytes T;
        BaseBytes(T, c.Version, B);
        T.Block(5, [&] { RangeBytes(T, 5, {}); });
        // Copies are taken before reading because the reader may write into the shared style. The
        // comparison then proves that nothing else in it changed.
        const TStyleLegendsRec legendsBefore = f.Link.Legends;
        const TStyleGridStyleRec gridBefore = f.Link.Grid;
        Read(f.X, T.B);

        EXPECT_EQ(f.X.Get_PolarType(), dpt_SemiHi);
        EXPECT_TRUE(f.X.RangeShifting());
        EXPECT_EQ(f.X.Get_LigShift(), c.TakesLigShift ? 2.5 : 0);
        const TGraphLegendFormatRec &contour = f.Link.Legends.Contour.xAxis;
        if (c.TakesGraphAndLegend) {
            EXPECT_EQ(f.Link.GraphType, gt_Contour);
            // Versions before 5 have no axis type, so the log flag of 1 decides and gives dat_log.
            // The dat_oct placed in the fields is not even written for them.
            EXPECT_EQ(f.X.Get_AxisType(), dat_log);
            EXPECT_EQ(contour.DeciUnits.U, ut_Frequency);
            EXPECT_EQ(contour.LegendStr, QStringLiteral("Old"));
            EXPECT_EQ(contour.DeciUnits.D, c.TakesDecimalsAndGrid ? 7 : 3);
        } else {
            EXPECT_EQ(f.Link.GraphType, gt_Cartesian);
            EXPECT_EQ(f.X.Get_AxisType(), c.TakesAxisType ? dat_oct : dat_lig);
            EXPECT_EQ(f.Link.Legends, legendsBefore);
        }
        // The stored grid style belongs to the graph type stored with it, here gt_Contour, not to
        // the type the link had before reading.
        EXPECT_EQ(f.Link.Grid.GridStyles[gt_Contour],
                  c.TakesDecimalsAndGrid ? gs_Inside : gridBefore.GridStyles[gt_Contour]);
    }
}

// The decimals an older base block gives the style's legend format are
// bounded as the format's own; later blocks leave the field unread.
TEST(AxisXStream, OlderBaseBlocksDecimalsBeyondTheLayoutAreABrokenStream)
{
    // The accepted decimals end at 1000: 1001 and -1001 are refused in versions 1 and 2. Version 3
    // takes 1001 without an error because its reader does not use the field.
    const struct
    {
        int32_t Version, Decimals;
        bool Taken;
    } cases[] = {{1, 1001, false}, {2, -1001, false}, {2, INT32_MAX, false},
                 {2, 1000, true},  {3, 1001, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Version << ' ' << c.Decimals);
        XFixture f;
        TBaseFields B;
        B.Decimals = c.Decimals;
        TBytes T;
        BaseBytes(T, c.Version, B);
        T.Block(5, [&] { RangeBytes(T, 5, {}); });
        const TStyleLegendsRec legendsBefore = f.Link.Legends;
        if (c.Taken) {
            EXPECT_NO_THROW(Read(f.X, T.B));
        } else {
            EXPECT_THROW(Read(f.X, T.B), EBrokenStream);
            // A refused block must leave the legends untouched, so the check on the decimals has
            // to come before anything of the legend is stored.
            EXPECT_EQ(f.Link.Legends, legendsBefore);
        }
    }
}

TEST(AxisXStream, OlderAxisBlocksKeepWhatTheyLack)
{
    for (int32_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE(version);
        XFixture f;
        f.Link.DefRanges.Cartesian.xAxis.Range = MM(-1, 1);
        f.X.Initialize(gt_Cartesian);
        // Values that no block in this test contains. Whatever a block version lacks must still
        // show them after the read.
        f.X.Set_Step({7, 8, gsl_Dec10, gsl_oct24, rmt_Auto});
        // The log gap that Initialize leaves.
        const TMinMaxRec gap = f.X.StoredLogGap();
        TRangeFields F;
        F.Prev = Ring(1);
        F.PrevGaps = Ring(-50);
        TBytes T;
        BaseBytes(T, 6, {});
        T.Block(version, [&] { RangeBytes(T, version, F); });
        Read(f.X, T.B);

        EXPECT_EQ(f.X.StoredRange(), F.Range);
        EXPECT_EQ(f.X.PrevRanges(), F.Prev);
        EXPECT_EQ(f.X.Get_Step().Lin, 2.5);
        EXPECT_EQ(f.X.Get_Step().RoundingMode, rmt_Manual);
        // Gaps and their history exist from version 4. For older blocks the gap must equal the one
        // taken before reading, so a missing field does not become zero.
        if (version >= 4) {
            EXPECT_EQ(f.X.StoredLogGap(), F.Gap);
            EXPECT_EQ(f.X.PrevLogGaps(), F.PrevGaps);
        } else {
            EXPECT_EQ(f.X.StoredLogGap(), gap);
        }
        // A block before version 5 changes two parts of the step. {7, 8, gsl_Dec10, gsl_oct24,
        // rmt_Auto} turns into {2.5, 8, gsl_Dec10, gsl_oct24, rmt_Manual}, while a version 5 block
        // replaces the whole record.
        const TGraphStepRec expectStep =
            version >= 5 ? F.Step : TGraphStepRec{2.5, 8, gsl_Dec10, gsl_oct24, rmt_Manual};
        EXPECT_EQ(f.X.Get_Step(), expectStep);
    }
}

TEST(AxisXStream, OldLogAbscissaBecomesABandAxisByTheCompatibilityRecord)
{
    struct Case
    {
        int32_t Version;
        bool Applicable;
        TGraphOldLogAbscTypes Old;
        TAxisTypes Axis;
        TGraphStepLogTypes Oct;
    };
    // The conversion needs three things: an applicable compatibility record, an x block older than
    // version 5 and an old type that names a band width. If one is missing the axis stays dat_log
    // and the step's Oct stays gsl_None, as the last three cases show.
    const Case cases[] = {
        {4, true, gla_oct_1, dat_oct, gsl_oct1},     {4, true, gla_oct_3, dat_oct, gsl_oct3},
        {3, true, gla_oct_6, dat_oct, gsl_oct6},     {2, true, gla_oct_12, dat_oct, gsl_oct12},
        {1, true, gla_oct_24, dat_oct, gsl_oct24},   {4, true, gla_Continuous, dat_log, gsl_None},
        {4, false, gla_oct_3, dat_log, gsl_None},    {5, true, gla_oct_3, dat_log, gsl_None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Version << " " << c.Old);
        XFixture f;
        f.Link.Compat = {c.Applicable, 3, c.Old, glo_LogDecades};
        TBaseFields B;
        B.LogFlag = 1;
        B.AxisType = dat_log;
        TRangeFields F;
        F.Step = {};
        TBytes T;
        BaseBytes(T, 4, B);
        T.Block(c.Version, [&] { RangeBytes(T, c.Version, F); });
        Read(f.X, T.B);
        EXPECT_EQ(f.X.Get_AxisType(), c.Axis);
        EXPECT_EQ(f.X.Get_Step().Oct, c.Oct);
    }
}

TEST(AxisXStream, OrdinalsThatNameNoValueLeaveTheSettingAsItWas)
{
    // Version 2 uses the graph type, log flag, unit and grid style, version 6 the axis type.
    // Running both covers the range check of each ordinal where it is actually used.
    for (const int32_t baseVersion : {2, 6}) {
        SCOPED_TRACE(baseVersion);
        XFixture f;
        f.X.Set_PolarType(dpt_SemiHi);
        f.X.Set_AxisType(dat_rat);
        f.X.Set_Step({1, 0, gsl_None, gsl_None, rmt_Exact});
        f.Link.GraphType = gt_Polar;
        TBaseFields B;
        B.GraphType = 77;
        B.PolarType = 3;
        B.LogFlag = 5;
        B.Unit = -4;
        B.GridStyle = 9;
        B.AxisType = 13;
        TBytes T;
        BaseBytes(T, baseVersion, B);
        T.Block(5, [&] {
            // Both places that hold a rounding mode get a bad one, 99 in the leading field and -1
            // in the step block. Neither may replace rmt_Exact.
            T.F64(1).I32(99).F64(0).F64(1);
            HistoryBytes(T, {});
            T.F64(0).F64(0);
            HistoryBytes(T, {});
            StepBytes(T, {1, 0, gsl_None, gsl_None, TRoundingModeTypes(-1)});
        });
        const TStyleGridStyleRec grid = f.Link.Grid;
        Read(f.X, T.B);
        EXPECT_EQ(f.Link.GraphType, gt_Polar);
        EXPECT_EQ(f.X.Get_PolarType(), dpt_SemiHi);
        EXPECT_EQ(f.X.Get_AxisType(), dat_rat);
        EXPECT_EQ(f.Link.Legends.Polar.xAxis.DeciUnits.U, ut_Degree);
        EXPECT_EQ(f.Link.Grid, grid);
        EXPECT_EQ(f.X.Get_Step().RoundingMode, rmt_Exact);
    }
}

TEST(AxisXStream, ALinearOnlyAxisStoresItsTypeUnchangedAndReadsLinear)
{
    XFixture f;
    f.X.Set_AxisType(dat_log);
    // The flag changes what Get_AxisType answers, not what is stored. The stream must keep dat_log
    // and its log flag, otherwise saving a linear-only axis would lose the type.
    f.X.Set_LinOnlyAxis(true);
    EXPECT_EQ(f.X.Get_AxisType(), dat_lin);
    const QByteArray bytes = Written(f.X);
    TBaseFields B;
    B.LogFlag = 1;
    B.AxisType = dat_log;
    TBytes T;
    BaseBytes(T, 6, B);
    EXPECT_EQ(streambytes::Hex(bytes.left(59)), streambytes::Hex(T.B));

    XFixture g;
    g.X.Set_LinOnlyAxis(true);
    Read(g.X, bytes);
    EXPECT_EQ(g.X.Get_AxisType(), dat_lin);
    // Clearing the flag afterwards shows that the reading axis did not keep the log type hidden:
    // it took dat_lin, although the bytes say dat_log.
    g.X.Set_LinOnlyAxis(false);
    EXPECT_EQ(g.X.Get_AxisType(), dat_lin);
}

TEST(AxisXStream, AssignPropertiesCopiesThroughTheStream)
{
    XFixture a, b;
    a.X.Set_AxisType(dat_lon);
    a.X.Set_Range(MM(-100, -1));
    a.X.Set_Step({0, 0, gsl_Dec01, gsl_None, rmt_Manual});
    // The two axes sit on separate links, so what arrives must have passed through the stream. The
    // range {-100, -1} on dat_lon is a good probe because it needs both the stored range and the
    // gap.
    b.X.AssignProperties(a.X);
    EXPECT_EQ(b.X.Get_AxisType(), dat_lon);
    EXPECT_EQ(b.X.Get_Range(), MM(-100, -1));
    EXPECT_EQ(b.X.PrevRanges(), a.X.PrevRanges());
    EXPECT_EQ(b.X.Get_Step(), a.X.Get_Step());
}

TEST(AxisXStream, ABrokenBlockIsTheBrokenStreamError)
{
    XFixture f;
    QByteArray bytes = Written(f.X);
    // The base block ends at byte 59, so a cut at 100 falls inside the x block. The read has to
    // fail there even though a complete block came first.
    bytes.truncate(100);
    EXPECT_THROW(Read(f.X, bytes), EMVException);
}

// ---------------------------------------------------------------------------
// x axis ranges

TEST(AxisXRange, ScaleSwitchKeepsTheLinearAndTheLogRange)
{
    // The axis keeps one range and one gap around zero. A positive log scale shows from the gap's
    // upper end to the range's upper end, a negative one from the range's lower end to the gap's
    // lower end, and a linear scale shows the range. Setting a range on one scale writes just the
    // ends that scale uses.
    XFixture f;
    f.X.Set_Range(MM(-5, 50));
    f.X.Set_AxisType(dat_log);
    // The gap was never set and the range crosses zero: nothing to show.
    EXPECT_EQ(f.X.Get_Range(), cZeroMinMax);
    f.X.Set_Range(MM(0.5, 500));
    EXPECT_EQ(f.X.StoredRange().min, -5);
    EXPECT_EQ(f.X.Get_Range(), MM(0.5, 500));
    f.X.Set_AxisType(dat_lin);
    // The log zoom to {0.5, 500} replaced the upper end of the linear range but not the lower one,
    // so -5 from the first call meets 500 here.
    EXPECT_EQ(f.X.Get_Range(), MM(-5, 500));
    f.X.Set_AxisType(dat_lon);
    f.X.Set_Range(MM(-70, -0.7));
    f.X.Set_AxisType(dat_log);
    EXPECT_EQ(f.X.Get_Range(), MM(0.5, 500));
    f.X.Set_AxisType(dat_lon);
    EXPECT_EQ(f.X.Get_Range(), MM(-70, -0.7));
}

TEST(AxisXRange, GetRangeOrgSeedsAnUnsetGapFromTheRange)
{
    struct Case
    {
        TMinMaxRec Range;
        TAxisTypes Type;
        TMinMaxRec Gap;
        TMinMaxRec Shown;
    };
    // An unset gap can be taken from the range if the range lies wholly on one side of zero. {2,
    // 20} yields the gap {0, 2} and is shown unchanged. A range that starts or ends at zero offers
    // no usable end, so the gap stays zero and the scale shows nothing.
    const Case cases[] = {
        {{2, 20}, dat_log, {0, 2}, {2, 20}},
        {{-20, -2}, dat_lon, {-2, 0}, {-20, -2}},
        {{0, 20}, dat_log, {0, 0}, {0, 0}},
        {{-20, 0}, dat_lon, {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        XFixture f;
        f.X.Set_Range(c.Range);
        f.X.Set_AxisType(c.Type);
        TMinMaxRec r, g;
        f.X.Get_RangeOrg(r, g);
        EXPECT_EQ(r, c.Range);
        EXPECT_EQ(g, c.Gap);
        EXPECT_EQ(f.X.StoredLogGap(), c.Gap);
        EXPECT_EQ(f.X.Get_Range(), c.Shown);
    }
}

TEST(AxisXRange, InvalidAndUnchangedRangesLeaveTheHistory)
{
    XFixture f;
    f.X.Set_Range(MM(1, 2));
    f.X.Set_Range(MM(1, 2));
    EXPECT_EQ(f.X.PrevRanges()[1], cZeroMinMax);
    EXPECT_EQ(f.X.PrevRanges()[0], cZeroMinMax);
    // Four refusals follow: an empty range, a reversed one, one across zero on a positive log
    // scale and one touching zero on a negative log scale. Each must leave range and history as
    // they were, since a pushed entry would cost the user an undo step.
    f.X.Set_Range(MM(3, 3));
    f.X.Set_Range(MM(5, 4));
    f.X.Set_AxisType(dat_log);
    f.X.Set_Range(MM(-1, 4));
    f.X.Set_AxisType(dat_lon);
    f.X.Set_Range(MM(-1, 0));
    f.X.Set_AxisType(dat_lin);
    EXPECT_EQ(f.X.Get_Range(), MM(1, 2));
    EXPECT_EQ(f.X.PrevRanges()[1], cZeroMinMax);
}

TEST(AxisXRange, HistoryIsARingOfTenInUndoOrder)
{
    XFixture f;
    f.X.Set_Range(MM(0, 1));
    // Puts the current range {0, 1} into entry 0 as the starting point. Eleven zooms then follow,
    // one more than the ring can hold.
    f.X.Reset_PrevRange();
    for (int i = 1; i <= 11; ++i)
        f.X.Set_Range(MM(0, 1 + i));
    EXPECT_EQ(f.X.Get_Range(), MM(0, 12));
    // Entry 0 the last range replaced, the first zoom's range pushed out.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.X.PrevRanges()[std::size_t(i)], MM(0, 11 - i)) << i;

    std::vector<double> undone;
    for (int i = 0; i < 11; ++i) {
        f.X.Reset_Range();
        undone.push_back(f.X.Get_Range().max);
    }
    // An undo takes entry 0 and moves it to the end of the ring. Ten undos run from 11 down to 2,
    // and the eleventh meets the first entry again and returns 11.
    EXPECT_EQ(undone, (std::vector<double>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 11}));
}

TEST(AxisXRange, UndoOnAFreshAxisRestoresTheInitialRangeThenKeepsIt)
{
    XFixture f;
    f.Link.DefRanges.Cartesian.xAxis.Range = MM(10, 20);
    f.X.Initialize(gt_Cartesian);
    f.X.Set_Range(MM(12, 15));
    f.X.Reset_Range();
    EXPECT_EQ(f.X.Get_Range(), MM(10, 20));
    f.X.Set_Range(MM(13, 14));
    // Reset_PrevRange makes the current range the new starting point. One undo and the nine in the
    // loop pass through all ten entries, and {10, 20} does not come back, so the older history
    // must be gone.
    f.X.Reset_PrevRange();
    EXPECT_EQ(f.X.PrevRanges()[0], MM(13, 14));
    f.X.Set_Range(MM(1, 2));
    f.X.Reset_Range();
    EXPECT_EQ(f.X.Get_Range(), MM(13, 14));
    for (int i = 0; i < 9; ++i) {
        f.X.Reset_Range();
        EXPECT_EQ(f.X.Get_Range(), MM(13, 14)) << i;
    }
}

TEST(AxisXRange, UndoWithAnEntryTheLogScaleCannotShowKeepsTheRange)
{
    // The oldest useful entry is {-2, 2} with no gap, pushed when the log range {1, 2} was set.
    // The first undo finds an entry with a gap of 1 and shows {1, 2}. The second finds the one
    // without a gap, which a log scale cannot show, and keeps the range.
    XFixture f;
    f.X.Set_Range(MM(-3, 3));
    f.X.Set_Range(MM(-2, 2));
    f.X.Set_AxisType(dat_log);
    f.X.Set_Range(MM(1, 2));
    f.X.Set_Range(MM(1, 4));
    f.X.Reset_Range();
    EXPECT_EQ(f.X.Get_Range(), MM(1, 2));
    f.X.Reset_Range();
    EXPECT_EQ(f.X.Get_Range(), MM(1, 2));
}

TEST(AxisXRange, PolarGraphShowsTheAnglesOfItsPolarType)
{
    // On a polar graph the shown x range follows from the polar type and not from the stored
    // range. The stored {3, 4} must survive both the display and IncreaseRange, so it is there
    // again when the graph type changes back.
    const std::pair<TGraphPolarTypes, TMinMaxRec> cases[] = {
        {dpt_Full, {-180, 180}}, {dpt_SemiHi, {-90, 90}}, {dpt_SemiLo, {-90, 90}}};
    for (const auto &[type, range] : cases) {
        XFixture f;
        f.X.Set_Range(MM(3, 4));
        f.Link.GraphType = gt_Polar;
        f.X.Set_PolarType(type);
        EXPECT_EQ(f.X.Get_Range(), range);
        f.X.IncreaseRange();
        EXPECT_EQ(f.X.StoredRange(), MM(3, 4));
    }
}

TEST(AxisXRange, IncreaseRangeWidensWithoutHistory)
{
    struct Case
    {
        TAxisTypes Type;
        TMinMaxRec Range;
        TMinMaxRec Widened;
    };
    // A linear range grows by 5 % of its width at each end. A log range is divided and multiplied
    // by 1 + ln(max/min) / ln(20), here about 2.54, so {1, 100} becomes roughly {0.39, 254}.
    const double f20 = 1 + std::log(100.0) / std::log(20.0);
    const Case cases[] = {
        {dat_lin, {0, 100}, {-5, 105}},
        {dat_log, {1, 100}, {1 / f20, 100 * f20}},
        {dat_lon, {-100, -1}, {-100 * f20, -1 / f20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Type);
        XFixture f;
        f.X.Set_AxisType(c.Type);
        f.X.Set_Range(c.Range);
        const TAxisPrevRangeArr history = f.X.PrevRanges();
        f.X.IncreaseRange();
        const TMinMaxRec r = f.X.Get_Range();
        EXPECT_DOUBLE_EQ(r.min, c.Widened.min);
        EXPECT_DOUBLE_EQ(r.max, c.Widened.max);
        EXPECT_EQ(f.X.PrevRanges(), history);
    }
    // A range across zero has no logarithm to widen, so the call must do nothing here.
    XFixture bad;
    bad.X.Set_Range(MM(-1, 1));
    bad.X.Set_AxisType(dat_log);
    bad.X.IncreaseRange();
    EXPECT_EQ(bad.X.StoredRange(), MM(-1, 1));
}

TEST(AxisXRange, InitializeAndStyleDefaultsComeFromTheStyle)
{
    XFixture f;
    TStyleRangeRec &def = f.Link.DefRanges.Cartesian.xAxis;
    def.AxisType = dat_log;
    def.Range = MM(20, 20000);
    def.Step = {0, 0, gsl_Dec0125, gsl_None, rmt_Manual};
    def.LigShift = 4;
    f.Link.DefRanges.Polar.PolarType = dpt_SemiHi;
    f.X.Set_Range(MM(-1, 7));
    // The argument does not pick the defaults for an x axis: the link still says Cartesian, and
    // the Cartesian defaults are what arrive.
    f.X.Initialize(gt_Ballon);
    EXPECT_EQ(f.X.Get_AxisType(), dat_log);
    EXPECT_EQ(f.X.Get_Range(), MM(20, 20000));
    // On a log scale the default range sets the upper end and the gap. The lower end -1 is left
    // from the earlier linear range {-1, 7}, which is why the stored and shown ranges differ.
    EXPECT_EQ(f.X.StoredRange(), MM(-1, 20000));
    EXPECT_EQ(f.X.PrevRanges()[0], f.X.StoredRange());
    EXPECT_EQ(f.X.PrevLogGaps()[0], f.X.StoredLogGap());
    EXPECT_EQ(f.X.Get_Step(), def.Step);
    EXPECT_EQ(f.X.Get_LigShift(), 4);
    // Initialize takes the polar type without looking at HasPolarType, which is not set at this
    // point. Assign_Style_DefRange further down does depend on it.
    EXPECT_EQ(f.X.Get_PolarType(), dpt_SemiHi);

    // The style's polar type applies only when the style sets one, and the
    // history stays.
    f.X.Set_Range(MM(30, 300));
    f.Link.DefRanges.Polar.PolarType = dpt_SemiLo;
    def.Range = MM(1, 10);
    f.X.Assign_Style_DefRange();
    EXPECT_EQ(f.X.Get_PolarType(), dpt_SemiHi);
    EXPECT_EQ(f.X.Get_Range(), MM(1, 10));
    EXPECT_EQ(f.X.PrevRanges()[0], MM(-1, 20000));
    EXPECT_EQ(f.X.PrevLogGaps()[0], MM(0, 20));
    f.Link.DefRanges.Polar.HasPolarType = true;
    f.X.Assign_Style_DefRange();
    EXPECT_EQ(f.X.Get_PolarType(), dpt_SemiLo);

    // With the linear-only flag the default {1, 10} goes into the stored range as a whole,
    // although the style asks for a log axis.
    XFixture linOnly;
    linOnly.Link.DefRanges.Cartesian.xAxis = def;
    linOnly.X.Set_LinOnlyAxis(true);
    linOnly.X.Initialize(gt_Cartesian);
    EXPECT_EQ(linOnly.X.Get_Range(), MM(1, 10));
}

TEST(AxisXRange, AutoRangeRoundsTheDataAndKeepsTheOldEndsByMode)
{
    struct Case
    {
        TMaximizingTypes Mode;
        TMinMaxRec Expect;
    };
    // The data {0.3, 9.6} are rounded outwards to {0, 10} with a step of 1. max_Min replaces the
    // lower end, max_Max the upper end, and max_Shift keeps the old width of 70 around the new
    // centre 5, giving {-30, 40}.
    const Case cases[] = {
        {max_Full, {0, 10}}, {max_Min, {0, 50}}, {max_Max, {-20, 10}}, {max_Shift, {-30, 40}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        XFixture f;
        f.X.Set_Range(MM(-20, 50));
        f.X.Set_AutoRange(c.Mode, MM(0.3, 9.6));
        EXPECT_EQ(f.X.Get_Range(), c.Expect);
        EXPECT_EQ(f.X.Get_Step().Lin, 1);
        EXPECT_EQ(f.X.PrevRanges()[0], MM(-20, 50));
    }
}

TEST(AxisXRange, AutoRangeSwitchesTheLogSignAndWithoutDataOnlyTheStep)
{
    XFixture f;
    f.X.Set_AxisType(dat_log);
    f.X.Set_Range(MM(1, 1000));
    // Data below zero cannot be shown on dat_log, so the type switches to its negative counterpart
    // before the range is set. The data {-850, -2.5} are rounded outwards to {-900, -2}.
    f.X.Set_AutoRange(max_Full, MM(-850, -2.5));
    EXPECT_EQ(f.X.Get_AxisType(), dat_lon);
    EXPECT_EQ(f.X.Get_Range(), MM(-900, -2));

    XFixture g;
    g.X.Set_Range(MM(0, 7));
    // A zero range stands for no data. The step is then computed from the range already shown, and
    // neither range nor history changes. An axis that has no range either keeps its step too, as
    // the last part shows.
    g.X.Set_AutoRange(max_Full, cZeroMinMax);
    EXPECT_EQ(g.X.Get_Range(), MM(0, 7));
    EXPECT_EQ(g.X.Get_Step().Lin, 1);
    EXPECT_EQ(g.X.PrevRanges()[0], cZeroMinMax);

    XFixture none;
    none.X.Set_AutoRange(max_Full, cZeroMinMax);
    EXPECT_EQ(none.X.Get_Step(), TGraphStepRec{});
    EXPECT_EQ(none.X.Get_Range(), cZeroMinMax);
}

TEST(AxisBase, RangeRecordsByRoleAndTheGridErrorFlag)
{
    XFixture f;
    f.X.Set_Range(MM(1, 9));
    TGraphRangeRec RE;
    EXPECT_TRUE(f.X.Get_RangeEx(RE));
    EXPECT_EQ(RE.R, MM(1, 9));
    EXPECT_EQ(RE.GraphAxisType, gar_xAxis);

    // A base axis with a role the call does not serve must return false and clear the record. It
    // is filled beforehand so that leftovers of an earlier call would be seen.
    TKAxisBase other(&f.Link, gar_zAxis);
    RE.R = MM(1, 2);
    EXPECT_FALSE(other.Get_RangeEx(RE));
    EXPECT_EQ(RE, TGraphRangeRec{});

    f.X.Set_GridError();
    EXPECT_TRUE(f.X.GridError());
    // The grid error lasts until the next calculation of the axis, which clears it.
    f.X.CalcAxis();
    EXPECT_FALSE(f.X.GridError());
}

// ---------------------------------------------------------------------------
// y axis

namespace {

struct YFixture
{
    // The y axis takes the address of the x axis and the x axis that of the link, so the
    // declaration order is link, x, y. Constructing the y axis registers it with the x axis, and
    // the link is filled in afterwards.
    TPlainAxisLink Link;
    TKAxisX X{&Link};
    TKAxisY Y{&X, &Link};
    YFixture()
    {
        Link.GraphType = gt_Contour;
        Link.XAxis = &X;
        Link.YAxis = &Y;
    }
};

} // namespace

TEST(AxisYStream, BlockCarriesItsPayloadByteForByteAndReadsBack)
{
    YFixture f;
    EXPECT_EQ(f.X.YAxis(), &f.Y);
    f.Y.Set_Step({0.5, 0, gsl_None, gsl_None, rmt_Manual});
    f.Y.Set_Range(MM(0, 4));
    f.Y.Set_IsoGrid({ism_center, 1, 2, 3, 4});
    const QByteArray bytes = Written(f.Y);
    TBytes T;
    TBaseFields B;
    B.GraphType = gt_Contour;
    B.GridStyle = gs_OutsideTicks;
    BaseBytes(T, 6, B);
    const qsizetype base = T.B.size();
    TRangeFields R;
    R.Step = f.Y.Get_Step();
    R.Range = MM(0, 4);
    R.Gap = {};
    T.Block(5, [&] {
        RangeBytes(T, 5, R);
        IsoBytes(T, f.Y.Get_IsoGrid());
    });
    // The y payload is the 452 bytes of an x payload plus the 53 of a framed iso-grid record, 505
    // in all, and its own frame adds 16.
    EXPECT_EQ(T.B.size() - base, 16 + 505);
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(T.B));

    YFixture g;
    Read(g.Y, bytes);
    EXPECT_EQ(g.Y.Get_IsoGrid(), f.Y.Get_IsoGrid());
    EXPECT_EQ(g.Y.StoredRange(), MM(0, 4));
    EXPECT_EQ(g.Y.Get_Step(), f.Y.Get_Step());
}

TEST(AxisYStream, OlderBlocksKeepWhatTheyLackAndKeepTheirLogType)
{
    for (int32_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE(version);
        YFixture f;
        // The same compatibility record turns an old x axis into a band axis. Here it must have no
        // effect: the y axis keeps dat_log in each version.
        f.Link.Compat = {true, 3, gla_oct_3, glo_LogDecades};
        const TIsoGridRec iso{ism_min, 9, 8, 7, 6};
        f.Y.Set_IsoGrid(iso);
        TRangeFields F;
        F.Prev = Ring(3);
        TBaseFields B;
        B.LogFlag = 1;
        TBytes T;
        BaseBytes(T, 4, B);
        const TIsoGridRec stored{ism_max, 1, 2, 3, 4};
        T.Block(version, [&] {
            RangeBytes(T, version, F);
            if (version >= 5)
                IsoBytes(T, stored);
        });
        Read(f.Y, T.B);
        EXPECT_EQ(f.Y.Get_AxisType(), dat_log);
        EXPECT_EQ(f.Y.PrevRanges(), F.Prev);
        EXPECT_EQ(f.Y.StoredLogGap(), version >= 4 ? F.Gap : cZeroMinMax);
        EXPECT_EQ(f.Y.Get_IsoGrid(), version >= 5 ? stored : iso);
    }
}

TEST(AxisYIsoGrid, UnknownRatioIsMeasuredThenTheYRangeFollowsTheX)
{
    struct Case
    {
        TGraphIsoModeTypes Mode;
        TMinMaxRec Halved;
    };
    // Halving the x range halves the y span from 8 to 4. The mode names what stays in place: the
    // upper end 10, the lower end 2 or the centre 6.
    const Case cases[] = {{ism_max, {6, 10}}, {ism_min, {2, 6}}, {ism_center, {4, 8}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        YFixture f;
        f.X.Set_Range(MM(0, 100));
        f.Y.Set_Range(MM(2, 10));
        f.Y.Set_IsoGrid({c.Mode, 0, 0, 0, 0});
        // This first query has to show the range unchanged, because the ratio is 0 and is measured
        // from the current ranges and the plot size during the call. Later queries use the stored
        // ratio to derive y from x.
        EXPECT_EQ(f.Y.Get_Range(), MM(2, 10));
        // 8 / 200 px high over 100 / 400 px wide.
        EXPECT_DOUBLE_EQ(f.Y.Get_IsoGrid().yLin_xLin, 0.16);
        EXPECT_EQ(f.Y.Get_Range(), MM(2, 10));
        f.X.Set_Range(MM(0, 50));
        const TMinMaxRec r = f.Y.Get_Range();
        EXPECT_DOUBLE_EQ(r.min, c.Halved.min);
        EXPECT_DOUBLE_EQ(r.max, c.Halved.max);
        // The range derived from the x axis is for display. The stored range stays {2, 10}, so
        // switching the iso-grid off would bring it back.
        EXPECT_EQ(f.Y.StoredRange(), MM(2, 10));
    }
}

TEST(AxisYIsoGrid, KnownRatiosOnLogAxesAndTheirOwnFields)
{
    YFixture f;
    f.X.Set_Range(MM(0, 100));
    f.Y.Set_AxisType(dat_lon);
    f.Y.Set_Range(MM(-1000, -10));
    // One decade of y per 100 of x at a plot twice as wide as high.
    f.Y.Set_IsoGrid({ism_center, 0, 0, 0.02, 0});
    // The x axis covers 100 / 400 = 0.25 per pixel, times 0.02 gives 0.005 decades per pixel, and
    // 200 pixels make one decade. It is centred on -100, the geometric middle of -1000 and -10,
    // which gives about {-316, -31.6}.
    const TMinMaxRec r = f.Y.Get_Range();
    EXPECT_DOUBLE_EQ(r.min, -100 * std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(r.max, -100 / std::sqrt(10.0));

    // A log x axis uses the ratio of another pair, which starts unknown.
    f.X.Set_AxisType(dat_log);
    f.X.Set_Range(MM(1, 100));
    EXPECT_EQ(f.Y.Get_Range(), MM(-1000, -10));
    // Two decades over 200 pixels against two over 400 give 0.01 / 0.005 = 2. Each pair of linear
    // and log axes has its own field, so the ratio 0.02 entered for the other pair is still there.
    EXPECT_DOUBLE_EQ(f.Y.Get_IsoGrid().yLog_xLog, 2.0);
    EXPECT_DOUBLE_EQ(f.Y.Get_IsoGrid().yLog_xLin, 0.02);

    // A graph without size has no range to show.
    f.Link.Size = {0, 0};
    EXPECT_EQ(f.Y.Get_Range(), cZeroMinMax);
}

TEST(AxisYIsoGrid, IncreaseRangeWidensOnlyTheXRangeWhileTheIsoGridIsOn)
{
    YFixture f;
    f.X.Set_Range(MM(0, 100));
    f.Y.Set_Range(MM(0, 10));
    // With the iso-grid on, y follows x, so widening both would count twice. The x range grows to
    // {-5, 105}, and y becomes 0.2 * 110 / 400 * 200 = 11 high from its fixed lower end.
    f.Y.Set_IsoGrid({ism_min, 0.2, 0, 0, 0});
    f.Y.IncreaseRange();
    EXPECT_EQ(f.X.Get_Range(), MM(-5, 105));
    EXPECT_EQ(f.Y.StoredRange(), MM(0, 10));
    EXPECT_DOUBLE_EQ(f.Y.Get_Range().max, 11);

    f.Y.Set_IsoGrid({});
    f.Y.IncreaseRange();
    EXPECT_EQ(f.Y.StoredRange(), MM(-0.5, 10.5));
    // The y axis of a polar graph widens too.
    f.Link.GraphType = gt_Polar;
    f.Y.IncreaseRange();
    EXPECT_EQ(f.Y.StoredRange(), MM(-1.05, 11.05));
}

TEST(AxisYRange, InitializeTakesTheContourDefaultsAndTheIsoGrid)
{
    YFixture f;
    f.Link.DefRanges.Contour.yAxis.Range = MM(-90, 90);
    f.Link.DefRanges.Contour.yAxis.Step.Lin = 30;
    f.Link.DefRanges.Contour.Iso_yAxis = {ism_max, 1, 0, 0, 0};
    // The argument says Cartesian, yet the Contour defaults are taken because the link's graph
    // type decides for the y axis as well.
    f.Y.Initialize(gt_Cartesian);
    EXPECT_EQ(f.Y.StoredRange(), MM(-90, 90));
    EXPECT_EQ(f.Y.PrevRanges()[0], MM(-90, 90));
    EXPECT_EQ(f.Y.Get_Step().Lin, 30);
    EXPECT_EQ(f.Y.Get_IsoGrid(), f.Link.DefRanges.Contour.Iso_yAxis);

    // A Cartesian graph keeps no y iso-grid: the record stays.
    f.Link.GraphType = gt_Cartesian;
    // These ratios must not influence the automatic range below, which is {0, 4} as it would be
    // without an iso-grid.
    f.Y.Set_IsoGrid({ism_center, 5, 5, 5, 5});
    f.Y.Assign_Style_DefRange();
    EXPECT_EQ(f.Y.Get_IsoGrid(), (TIsoGridRec{ism_center, 5, 5, 5, 5}));

    f.Y.Set_AutoRange(max_Full, MM(0.2, 3.7));
    EXPECT_EQ(f.Y.Get_Range(), MM(0, 4));
}

// ---------------------------------------------------------------------------
// Value axis per view

namespace {

// The stored sequence of the per-view arrays other than the range array.
constexpr TBodeTypes cStoredOrder[] = {btReal,  btImag,    btAmpl,      btMag,      btPhase,
                                       btLevel, btComplex, btAmplPhase, btMagPhase, btLevelPhase};

void RangeArrBytes(TBytes &T, const TAxisRangeArr &A)
{
    // The array is walked in its own index order, not in cStoredOrder like the other per-view
    // arrays. Ten pairs and the frame make 176 bytes.
    T.Block(2, [&] {
        for (const TMinMaxRec &r : A)
            T.F64(r.min).F64(r.max);
    });
}

void MatBytes(TBytes &T, const TAxisPrevRangeMat &M)
{
    // Each history level is a complete range array in a block of its own, so the matrix takes 16 +
    // 4 + 10 * 176 = 1780 bytes.
    T.Block(1, [&] {
        T.I32(10);
        for (const TAxisRangeArr &A : M)
            RangeArrBytes(T, A);
    });
}

void StepArrBytes(TBytes &T, const TAxisStepArr &A)
{
    // Step widths form a first block and everything else a second one with another version. Inside
    // the second, each property is written for all views before the next property starts.
    T.Block(1, [&] {
        for (TBodeTypes b : cStoredOrder)
            T.F64(A[b].Lin);
    });
    T.Block(3, [&] {
        for (TBodeTypes b : cStoredOrder)
            if (b != btMag && b != btMagPhase)
                T.I32(A[b].RoundingMode);
        for (TBodeTypes b : cStoredOrder)
            T.I32(A[b].Log);
        for (TBodeTypes b : cStoredOrder)
            T.I32(A[b].Oct);
        T.Zeros(40);
        for (TBodeTypes b : cStoredOrder)
            T.F64(A[b].Ratio);
    });
}

void TypeArrBytes(TBytes &T, const TAxisTypeArr &A)
{
    T.Block(1, [&] {
        for (TBodeTypes b : cStoredOrder)
            T.I32(A[b]);
    });
}

void IsoArrBytes(TBytes &T, const TIsoGridArr &A)
{
    T.Block(1, [&] {
        for (TBodeTypes b : cStoredOrder)
            IsoBytes(T, A[b]);
    });
}

// The value-axis block of any version, each field where its version has it.
struct TZFields
{
    // OldView and View can differ: the first is in every version, the second from version 7.
    // OldSetting is also in every version and is used by the conversion of older iso settings.
    int32_t OldView = btReal;
    int32_t OldSetting = 0;
    TAxisStepArr Steps{};
    TAxisRangeArr Ranges{};
    TAxisPrevRangeMat Prev{};
    bool Polar4 = false;
    TAxisTypeArr Types{};
    TAxisRangeArr Gaps{};
    TAxisPrevRangeMat PrevGaps{};
    int32_t View = btReal;
    TIsoGridArr Isos{};
};

// Version 3 alone has 48 zero bytes here, and versions 4 and 5 add nothing. Types, gaps and gap
// history came with 6, the view with 7 and the iso-grids with 8. A version 8 payload adds up to
// 4871 bytes.
void ZBytes(TBytes &T, int32_t aVersion, const TZFields &F)
{
    T.Block(aVersion, [&] {
        T.I32(F.OldView).I32(F.OldSetting);
        StepArrBytes(T, F.Steps);
        RangeArrBytes(T, F.Ranges);
        MatBytes(T, F.Prev);
        if (aVersion >= 2)
            T.Bool(F.Polar4);
        if (aVersion == 3)
            T.Zeros(48);
        if (aVersion >= 6) {
            TypeArrBytes(T, F.Types);
            RangeArrBytes(T, F.Gaps);
            MatBytes(T, F.PrevGaps);
        }
        if (aVersion >= 7)
            T.I32(F.View);
        if (aVersion >= 8)
            IsoArrBytes(T, F.Isos);
    });
}

// Takes curves out of the graph without freeing them, as a curve graph does.
class TFakeCurveGraph : public TCurveGraphLink
{
public:
    void NotifyCurveDestroyed(TCurveDataGraph *) override {}
    bool IsCurveGraph() const override { return true; }
};

struct ZFixture
{
    // The curve graph comes first so that it is destroyed last, after the axis and its curve list.
    TFakeCurveGraph Curves;
    TPlainAxisLink Link;
    TKAxisX X{&Link};
    std::unique_ptr<TKAxisZ> Z;
    // The axis is held by pointer because a plain member would be built before this body runs.
    // This way the link already knows its curves and x axis when the axis is constructed. The x
    // range {0, 10} covers the abscissas used by the curves in the value-axis tests.
    explicit ZFixture(TGraphAxisTypes aRole = gar_zLAxis)
    {
        Link.Curves = &Curves;
        Link.XAxis = &X;
        Z = std::make_unique<TKAxisZ>(&X, &Link, aRole);
        Link.ZLAxis = Z.get();
        X.Set_Range(MM(0, 10));
    }
};

// Adds one curve with the values as real parts and zero imaginary parts. Both vectors must have
// the same length, since v is indexed by the positions of x.
TCurveDataGraph *AddCurve(TCurveDataListGraph &aList, const std::vector<double> &x,
                          const std::vector<double> &v)
{
    TCurveDataGraph *c = aList.Add_Curve(int32_t(x.size()), false, QString());
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], Complex{v[i], 0});
    c->Check_Curve();
    return c;
}

// The base block's bytes up to the axis type it stores (field 11).
constexpr int cBaseAxisTypeAt = 50;

// The offset 50 is the 12 byte block head, 22 bytes up to the grid style, 4 for the grid style, 4
// for an empty legend and 8 for LigShift. It is valid just for an axis whose legend is empty, as a
// longer text would move the field.
int32_t StoredBaseAxisType(const QByteArray &aBytes)
{
    int32_t t = 0;
    std::memcpy(&t, aBytes.constData() + cBaseAxisTypeAt, 4);
    return t;
}

} // namespace

TEST(AxisZStream, BlockGoldenBytesAndRoundTrip)
{
    ZFixture f;
    TZFields F;
    for (std::size_t i = 0; i < EnumCount<TBodeTypes>; ++i) {
        const TBodeTypes v = TBodeTypes(i);
        F.Steps[v] = {double(i + 1), double(i) + 0.5, TGraphStepLogTypes(i % 4),
                      TGraphStepLogTypes(4 + i % 5), TRoundingModeTypes(i % 3)};
        F.Types[v] = TAxisTypes(i % 3 == 1 ? dat_log : dat_lin);
        F.Isos[v] = {TGraphIsoModeTypes(i % 4), double(i), 0, 0, 0};
    }
    f.Z->Set_LigShift(0.25);
    for (std::size_t i = 0; i < EnumCount<TBodeTypes>; ++i) {
        const TBodeTypes v = TBodeTypes(i);
        // The view has to be selected first because the setters below work on the current one. The
        // type must also precede the range, since it decides which ends of range and gap are
        // written.
        f.Z->Set_BodeType(v);
        f.Z->Set_AxisType(F.Types[v]);
        f.Z->Set_Step(F.Steps[v]);
        f.Z->Set_IsoGrid(F.Isos[v]);
        f.Z->Set_Range(F.Types[v] == dat_log ? MM(0.5, 50 + double(i)) : MM(-1, double(i) + 1));
    }
    f.Z->Set_BodeType(btAmpl);
    const QByteArray bytes = Written(*f.Z);

    for (std::size_t i = 0; i < EnumCount<TBodeTypes>; ++i) {
        const TBodeTypes v = TBodeTypes(i);
        // The expected ranges, gaps and histories are read from the axis instead of being worked
        // out here. This test checks where they stand in the stream, and the range tests check
        // their values.
        F.Ranges[v] = f.Z->StoredRanges()[v];
        F.Gaps[v] = f.Z->StoredLogGaps()[v];
    }
    F.Prev = f.Z->PrevRanges();
    F.PrevGaps = f.Z->PrevLogGaps();
    // Files of older programs see an amplitude on a log axis as a magnitude.
    F.OldView = btMag;
    F.View = btAmpl;
    TBytes T;
    TBaseFields B;
    B.LogFlag = 1;
    B.LigShift = 0.25;
    B.AxisType = dat_log;
    BaseBytes(T, 6, B);
    const qsizetype base = T.B.size();
    ZBytes(T, 8, F);
    EXPECT_EQ(T.B.size() - base, 16 + 4871);
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(T.B));

    ZFixture g;
    Read(*g.Z, bytes);
    EXPECT_EQ(g.Z->Get_BodeType(), btAmpl);
    EXPECT_EQ(g.Z->Get_AxisType(), dat_log);
    EXPECT_EQ(g.Z->AxisTypes(), f.Z->AxisTypes());
    // The magnitude views' rounding modes are not stored: the reader's stay.
    TAxisStepArr steps = f.Z->Steps();
    steps[btMag].RoundingMode = rmt_Auto;
    steps[btMagPhase].RoundingMode = rmt_Auto;
    // Guards the comparison that follows. If the two magnitude views already had rmt_Auto,
    // equality would say nothing about rounding modes that are missing from the stream.
    ASSERT_NE(steps, f.Z->Steps());
    EXPECT_EQ(g.Z->Steps(), steps);
    EXPECT_EQ(g.Z->IsoGrids(), f.Z->IsoGrids());
    EXPECT_EQ(g.Z->StoredRanges(), f.Z->StoredRanges());
    EXPECT_EQ(g.Z->StoredLogGaps(), f.Z->StoredLogGaps());
    EXPECT_EQ(g.Z->PrevRanges(), f.Z->PrevRanges());
    EXPECT_EQ(g.Z->PrevLogGaps(), f.Z->PrevLogGaps());
    EXPECT_EQ(g.Z->Get_LigShift(), 0.25);
}

TEST(AxisZStream, OlderBlocksKeepWhatTheyLack)
{
    for (int32_t version = 1; version <= 8; ++version) {
        SCOPED_TRACE(version);
        ZFixture f;
        const TIsoGridRec iso{ism_min, 1, 1, 1, 1};
        // Sets a type and an iso-grid on a view that the block also describes, then leaves that
        // view. After reading, the values tell whether the block had the field or the axis kept
        // its own.
        f.Z->Set_BodeType(btPhase);
        f.Z->Set_AxisType(dat_lig);
        f.Z->Set_IsoGrid(iso);
        f.Z->Set_BodeType(btReal);
        TZFields F;
        F.OldView = btPhase;
        F.View = btImag;
        F.Ranges[btPhase] = MM(-180, 180);
        F.Ranges[btReal] = MM(-1, 1);
        F.Prev[3][btPhase] = MM(-90, 90);
        F.Types[btPhase] = dat_lin;
        F.Types[btImag] = dat_Ro4;
        F.Gaps[btImag] = MM(-0.5, 0.5);
        F.Isos[btImag] = {ism_max, 2, 2, 2, 2};
        TBytes T;
        BaseBytes(T, 6, {});
        ZBytes(T, version, F);
        Read(*f.Z, T.B);

        // From version 7 the newer field decides the view, before that the older one. They hold
        // different views here, so a reader that uses the wrong field fails.
        const TBodeTypes view = version >= 7 ? btImag : btPhase;
        EXPECT_EQ(f.Z->Get_BodeType(), view);
        EXPECT_EQ(f.Z->StoredRanges()[btPhase], MM(-180, 180));
        EXPECT_EQ(f.Z->PrevRanges()[3][btPhase], MM(-90, 90));
        EXPECT_EQ(f.Z->AxisTypes()[btPhase], version >= 6 ? dat_lin : dat_lig);
        EXPECT_EQ(f.Z->StoredLogGaps()[btImag], version >= 6 ? MM(-0.5, 0.5) : cZeroMinMax);
        // A version 8 block overwrites the iso-grid even with an empty record. Missing and empty
        // are therefore two different cases, and older blocks must keep the axis' own.
        EXPECT_EQ(f.Z->IsoGrids()[btPhase], version >= 8 ? TIsoGridRec{} : iso);
        EXPECT_EQ(f.Z->Get_AxisType(), f.Z->AxisTypes()[view]);
    }
}

TEST(AxisZStream, MagnitudeViewOpensAsAmplitudeOnALogAxis)
{
    struct Case
    {
        int32_t Version;
        TBodeTypes Stored;
        TStyleOldAxisCompatibilityRec Compat;
        TBodeTypes View;
        TAxisTypes Type;
    };
    const TStyleOldAxisCompatibilityRec none{};
    const TStyleOldAxisCompatibilityRec binary{true, 6, gla_Continuous, glo_LinBinary};
    const TStyleOldAxisCompatibilityRec decades{true, 6, gla_Continuous, glo_LogDecades};
    // A stored magnitude view becomes the matching amplitude view. Its scale is dat_log unless the
    // compatibility record says glo_LinBinary, which gives dat_rat.
    const Case cases[] = {
        {6, btMag, none, btAmpl, dat_log},          {6, btMagPhase, none, btAmplPhase, dat_log},
        {8, btMag, binary, btAmpl, dat_rat},        {8, btMagPhase, decades, btAmplPhase, dat_log},
        {2, btMag, binary, btAmpl, dat_rat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Version << " " << c.Stored);
        ZFixture f;
        f.Link.Compat = c.Compat;
        TZFields F;
        F.OldView = c.Stored;
        F.View = c.Stored;
        F.Ranges[btMag] = MM(0.001, 10);
        F.Ranges[btMagPhase] = MM(0.002, 20);
        F.Ranges[btAmpl] = MM(-5, 5);
        TBytes T;
        BaseBytes(T, 6, {});
        ZBytes(T, c.Version, F);
        Read(*f.Z, T.B);
        EXPECT_EQ(f.Z->Get_BodeType(), c.View);
        EXPECT_EQ(f.Z->Get_AxisType(), c.Type);
        EXPECT_EQ(f.Z->AxisTypes()[btAmpl], c.Type);
        EXPECT_EQ(f.Z->AxisTypes()[btAmplPhase], c.Type);
        // The lower end of the magnitude range moves into the gap of the matching amplitude view.
        // The upper end stays the amplitude's own, so view btAmpl shows {0.001, 5} from 0.001 and
        // {-5, 5}.
        EXPECT_EQ(f.Z->StoredLogGaps()[btAmpl].max, 0.001);
        EXPECT_EQ(f.Z->StoredLogGaps()[btAmplPhase].max, 0.002);
        EXPECT_EQ(f.Z->Get_Range_Bode(btAmpl), MM(0.001, 5));
        // The base class answers with the view's type, and so does the stream.
        EXPECT_EQ(static_cast<const TKAxisBase &>(*f.Z).Get_AxisType(), c.Type);
        // The base block read before said linear. The type found later in the value-axis block
        // must also reach the base class, or the next save would write the outdated one.
        EXPECT_EQ(StoredBaseAxisType(Written(*f.Z)), c.Type);
    }
}

TEST(AxisZStream, OldSlopeSettingBecomesTheIsoGrid)
{
    struct Case
    {
        TBodeTypes Stored;
        bool Applicable;
        int32_t Setting;
        TIsoGridRec Iso;
    };
    // A decade has about 3.32 octaves. With the record's 6 the ratio for the level views is about
    // 19.9, and for the magnitude view on two log axes 10 to the power 0.997, about 9.92.
    const double octaves = DecadesToOctaves(1);
    const Case cases[] = {
        {btLevel, true, 2, {ism_max, 0, octaves * 6, 0, 0}},
        {btLevelPhase, true, 2, {ism_max, 0, octaves * 6, 0, 0}},
        {btMag, true, 2, {ism_max, 0, 0, 0, std::pow(10.0, octaves * 0.05 * 6)}},
        {btReal, true, 2, {ism_max, 0, 0, 0, 0}},
        {btLevel, true, 1, {}},
        {btLevel, false, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Stored << " " << c.Setting);
        ZFixture f;
        f.Link.Compat = {c.Applicable, 6, gla_Continuous, glo_LogDecades};
        TZFields F;
        F.OldView = c.Stored;
        F.OldSetting = c.Setting;
        TBytes T;
        BaseBytes(T, 6, {});
        ZBytes(T, 6, F);
        Read(*f.Z, T.B);
        const TIsoGridRec &iso = f.Z->Get_IsoGrid();
        EXPECT_EQ(iso.Mode, c.Iso.Mode);
        EXPECT_DOUBLE_EQ(iso.yLin_xLog, c.Iso.yLin_xLog);
        EXPECT_DOUBLE_EQ(iso.yLog_xLog, c.Iso.yLog_xLog);
    }
}

TEST(AxisZStream, OldPolarFlagMakesThePolarAxisTypeOnPolarGraphs)
{
    struct Case
    {
        int32_t Version;
        TGraphTypes Graph;
        bool Flag;
        TAxisTypes Type;
    };
    // The flag counts in versions 2 to 5 and on polar graphs. From version 6 the types are stored
    // per view and win over the flag, so the same flag leaves dat_lig there.
    const Case cases[] = {{5, gt_Polar, true, dat_Po4},    {2, gt_Polar, true, dat_Po4},
                          {6, gt_Polar, true, dat_lig},    {5, gt_Cartesian, true, dat_lig},
                          {5, gt_Polar, false, dat_lig}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Version);
        ZFixture f;
        f.Link.GraphType = c.Graph;
        TZFields F;
        F.OldView = btLevel;
        F.Polar4 = c.Flag;
        F.Types[btLevel] = dat_lig;
        f.Z->Set_BodeType(btLevel);
        f.Z->Set_AxisType(dat_lig);
        TBaseFields B;
        B.GraphType = c.Graph;
        B.AxisType = dat_lig;
        TBytes T;
        BaseBytes(T, 6, B);
        ZBytes(T, c.Version, F);
        Read(*f.Z, T.B);
        EXPECT_EQ(f.Z->Get_AxisType(), c.Type);
        EXPECT_EQ(StoredBaseAxisType(Written(*f.Z)), c.Type);
    }
}

TEST(AxisZStream, DamagedViewOrdinalsLeaveTheViewAsItWas)
{
    for (const int32_t version : {6, 8}) {
        // Below the first view, one past the last of the ten, and far outside. The view is used to
        // select array entries, so an unchecked ordinal would reach beyond the arrays.
        for (const int32_t ordinal : {-1, 10, 1000000}) {
            SCOPED_TRACE(testing::Message() << version << " " << ordinal);
            ZFixture f;
            f.Z->Set_BodeType(btPhase);
            TZFields F;
            F.OldView = ordinal;
            F.View = ordinal;
            F.Types[btPhase] = dat_lin;
            for (TAxisTypes &t : F.Types)
                t = TAxisTypes(ordinal);
            TBytes T;
            BaseBytes(T, 6, {});
            ZBytes(T, version, F);
            Read(*f.Z, T.B);
            EXPECT_EQ(f.Z->Get_BodeType(), btPhase);
            for (TAxisTypes t : f.Z->AxisTypes())
                EXPECT_TRUE(Enum_InRange<TAxisTypes>(t));
            // Setting and showing a range after the damaged read proves that the kept view still
            // leads to usable entries.
            f.Z->Set_Range(MM(-1, 1));
            EXPECT_EQ(f.Z->Get_Range(), MM(-1, 1));
        }
    }
}

TEST(AxisZRange, EachViewKeepsItsRangeTypeStepAndHistory)
{
    ZFixture f;
    f.Z->Set_BodeType(btLevel);
    f.Z->Set_AxisType(dat_lin);
    f.Z->Set_Range(MM(-60, 0));
    f.Z->Set_Range(MM(-40, 0));
    f.Z->Set_Step({10, 0, gsl_None, gsl_None, rmt_Manual});
    f.Z->Set_BodeType(btPhase);
    f.Z->Set_AxisType(dat_lin);
    f.Z->Set_Range(MM(-180, 180));
    f.Z->Set_Step({45, 0, gsl_None, gsl_None, rmt_Manual});
    f.Z->Set_BodeType(btAmpl);
    f.Z->Set_AxisType(dat_log);
    f.Z->Set_Range(MM(0.01, 1));
    EXPECT_EQ(static_cast<const TKAxisBase &>(*f.Z).Get_AxisType(), dat_log);

    f.Z->Set_BodeType(btLevel);
    EXPECT_EQ(f.Z->Get_Range(), MM(-40, 0));
    EXPECT_EQ(f.Z->Get_AxisType(), dat_lin);
    EXPECT_EQ(f.Z->Get_Step().Lin, 10);
    // Undo brings back the earlier range of the current view. The phase view had a single range
    // and no zoom, so its entry 0 is still zero afterwards.
    f.Z->Reset_Range();
    EXPECT_EQ(f.Z->Get_Range(), MM(-60, 0));
    f.Z->Set_BodeType(btPhase);
    EXPECT_EQ(f.Z->Get_Range(), MM(-180, 180));
    EXPECT_EQ(f.Z->Get_Step().Lin, 45);
    EXPECT_EQ(f.Z->PrevRanges()[0][btPhase], cZeroMinMax);
    f.Z->Set_BodeType(btAmpl);
    EXPECT_EQ(f.Z->Get_Range(), MM(0.01, 1));

    // Unlike a zoom, this records every view at once. The amplitude range {0.01, 1} on its log
    // axis appears as range {0, 1} and gap {0, 0.01}, the way it is stored.
    f.Z->Reset_PrevRange();
    EXPECT_EQ(f.Z->PrevRanges()[0][btLevel], MM(-60, 0));
    EXPECT_EQ(f.Z->PrevRanges()[0][btAmpl], MM(0, 1));
    EXPECT_EQ(f.Z->PrevLogGaps()[0][btAmpl], MM(0, 0.01));
    EXPECT_EQ(f.Z->PrevRanges()[1][btLevel], cZeroMinMax);
    EXPECT_TRUE(f.Z->IsAmplPhase() == false);
    for (TBodeTypes v : {btAmplPhase, btMagPhase, btLevelPhase}) {
        f.Z->Set_BodeType(v);
        EXPECT_TRUE(f.Z->IsAmplPhase());
    }
    f.Z->Set_BodeType(btComplex);
    EXPECT_FALSE(f.Z->IsAmplPhase());
}

TEST(AxisZRange, ALinearOnlyAxisRangesEveryViewLinearlyAndKeepsTheStoredTypes)
{
    ZFixture a;
    a.Z->Set_BodeType(btAmpl);
    a.Z->Set_AxisType(dat_log);
    a.Z->Set_Range(MM(0.1, 10));
    a.Z->Set_BodeType(btLevel);
    a.Z->Set_AxisType(dat_lon);
    a.Z->Set_Range(MM(-100, -1));
    a.Z->Set_BodeType(btAmpl);

    ZFixture f;
    f.Z->Set_BodeType(btAmpl);
    f.Z->Assign_Views(*a.Z);
    EXPECT_EQ(StoredBaseAxisType(Written(*f.Z)), dat_log);
    f.Z->Set_LinOnlyAxis(true);
    f.Z->Set_BodeType(btAmpl);
    EXPECT_EQ(f.Z->Get_AxisType(), dat_lin);
    EXPECT_EQ(f.Z->Get_AxisType_Bode(btLevel), dat_lin);
    // Shown, zoomed and undone on the linear grid, whatever is stored.
    EXPECT_EQ(f.Z->Get_Range(), MM(0, 10));
    EXPECT_EQ(f.Z->Get_Range_Bode(btLevel), MM(-100, 0));
    f.Z->Set_Range(MM(-1, 1));
    EXPECT_EQ(f.Z->Get_Range(), MM(-1, 1));
    f.Z->Set_Range_Bode(btLevel, MM(-3, 3));
    EXPECT_EQ(f.Z->Get_Range_Bode(btLevel), MM(-3, 3));
    f.Z->Reset_Range();
    EXPECT_EQ(f.Z->Get_Range(), MM(0, 10));
    EXPECT_EQ(f.Z->AxisTypes()[btAmpl], dat_log);
    EXPECT_EQ(f.Z->AxisTypes()[btLevel], dat_lon);

    f.Z->Set_LinOnlyAxis(false);
    f.Z->Set_BodeType(btAmpl);
    EXPECT_EQ(f.Z->Get_AxisType(), dat_log);
    // The log view returns exactly because linear zoom and undo left its gap of 0.1 alone and the
    // undo restored the upper end 10.
    EXPECT_EQ(f.Z->Get_Range(), MM(0.1, 10));
}

TEST(AxisZRange, IsoGridOfAViewFollowsTheXAxis)
{
    ZFixture f;
    f.Z->Set_BodeType(btLevel);
    f.Z->Set_Range(MM(-50, 0));
    f.Z->Set_IsoGrid({ism_max, 0, 0, 0, 0});
    // The first query measures the ratio with x at {0, 10}. Doubling the x range then doubles the
    // span from 50 to 100, and ism_max keeps the upper end 0 in place.
    EXPECT_EQ(f.Z->Get_Range(), MM(-50, 0));
    f.X.Set_Range(MM(0, 20));
    EXPECT_EQ(f.Z->Get_Range(), MM(-100, 0));
    EXPECT_EQ(f.Z->Get_Range_Bode(btReal), cZeroMinMax);
}

TEST(AxisZRange, InitializeSetsTheStyleViewOnly)
{
    ZFixture f;
    TStyleRangeRec &def = f.Link.DefRanges.Cartesian.zLAxis;
    def.BodeType = btLevel;
    def.AxisType = dat_lin;
    def.Range = MM(-80, 20);
    def.Step = {10, 0, gsl_None, gsl_None, rmt_Manual};
    def.LigShift = 3;
    f.Link.DefRanges.Cartesian.Iso_zLAxis = {ism_center, 0, 1, 0, 0};
    f.Z->Set_BodeType(btPhase);
    f.Z->Set_Range(MM(-180, 180));
    f.Z->Initialize(gt_Cartesian);
    EXPECT_EQ(f.Z->Get_BodeType(), btLevel);
    EXPECT_EQ(f.Z->StoredRanges()[btLevel], MM(-80, 20));
    EXPECT_EQ(f.Z->PrevRanges()[0][btLevel], MM(-80, 20));
    EXPECT_EQ(f.Z->Get_Step(), def.Step);
    EXPECT_EQ(f.Z->Get_IsoGrid(), f.Link.DefRanges.Cartesian.Iso_zLAxis);
    // A value axis does not take LigShift from the style's default record, so the 3 must not
    // arrive. The x axis does take its own.
    EXPECT_EQ(f.Z->Get_LigShift(), 0);
    EXPECT_EQ(f.Z->StoredRanges()[btPhase], MM(-180, 180));

    // The graph type given is used: a polar default has no iso-grid.
    f.Link.DefRanges.Polar.zLAxis = def;
    f.Link.DefRanges.Polar.zLAxis.BodeType = btAmpl;
    f.Link.DefRanges.Polar.zLAxis.AxisType = dat_log;
    f.Link.DefRanges.Polar.zLAxis.Range = MM(0.01, 1);
    // The link is still Cartesian, so just the argument can select the polar defaults. The x and y
    // axes go by the link's type instead.
    f.Z->Initialize(gt_Polar);
    EXPECT_EQ(f.Z->Get_BodeType(), btAmpl);
    EXPECT_EQ(f.Z->Get_Range(), MM(0.01, 1));
    EXPECT_EQ(f.Z->Get_IsoGrid(), TIsoGridRec{});

    // A damaged view or type in the style keeps the axis' own.
    f.Link.DefRanges.Cartesian.zLAxis.BodeType = TBodeTypes(12);
    f.Link.DefRanges.Cartesian.zLAxis.AxisType = TAxisTypes(-3);
    f.Z->Assign_Style_DefRange();
    EXPECT_EQ(f.Z->Get_BodeType(), btAmpl);
    EXPECT_EQ(f.Z->Get_AxisType(), dat_log);
}

// ---------------------------------------------------------------------------
// Automatic range of a value axis

namespace {

// Selects the view and returns the axis' range record for it. The call changes the axis, so the
// view passed here is also the one that later queries show.
TGraphRangeRec zRecord(ZFixture &f, TBodeTypes aView)
{
    f.Z->Set_BodeType(aView);
    TGraphRangeRec RE;
    f.Z->Get_RangeEx(RE);
    return RE;
}

} // namespace

TEST(AxisZAutoRange, MaximizingModesShapeTheRoundedRange)
{
    struct Case
    {
        TMaximizingTypes Mode;
        TBodeTypes View;
        TAxisTypes Type;
        std::vector<double> Values;
        TMinMaxRec Expect;
    };
    // Full rounds {1.5, 8.5} to {1, 9}. Values 1 and 1000 are levels 0 and 60, and the fixed level
    // keeps 50 below the top: {10, 60}. The fixed decades keep 2.5 below 300, so the lower end is
    // about 0.95.
    const Case cases[] = {
        {max_Full, btReal, dat_lin, {1.5, 8.5}, {1, 9}},
        {max_Full_SymRange, btReal, dat_lin, {1.5, 8.5}, {-10, 10}},
        {max_Full_ZeroBased, btAmpl, dat_lin, {1.5, 8.5}, {0, 9}},
        {max_Full_FixedLevel, btLevel, dat_lin, {1, 1000}, {10, 60}},
        {max_Full, btAmpl, dat_log, {2, 300}, {2, 300}},
        {max_Full_FixedDecades, btAmpl, dat_log, {2, 300}, {300 / std::pow(10, 2.5), 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode);
        ZFixture f;
        AddCurve(*f.Z->CurveDataList(), {1, 2}, c.Values);
        f.Z->Set_BodeType(c.View);
        f.Z->Set_AxisType(c.Type);
        f.Z->AutoRange_Values(c.Mode, zRecord(f, c.View));
        const TMinMaxRec r = f.Z->Get_Range();
        EXPECT_NEAR(r.min, c.Expect.min, 1e-9);
        EXPECT_NEAR(r.max, c.Expect.max, 1e-9);
    }
}

TEST(AxisZAutoRange, TheRangeShownBeforeKeepsItsEndByMode)
{
    struct Case
    {
        TMaximizingTypes Mode;
        TMinMaxRec Expect;
    };
    // max_Min takes the new lower end and keeps the old upper end 20, while max_Max does the
    // reverse and keeps -20. The replaced range goes into the history in each mode.
    const Case cases[] = {{max_Full, {1, 9}}, {max_Min, {1, 20}}, {max_Max, {-20, 9}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        ZFixture f;
        AddCurve(*f.Z->CurveDataList(), {1, 2}, {1.5, 8.5});
        f.Z->Set_Range(MM(-20, 20));
        f.Z->AutoRange_Values(c.Mode, zRecord(f, btReal));
        EXPECT_EQ(f.Z->Get_Range(), c.Expect);
        EXPECT_EQ(f.Z->PrevRanges()[0][btReal], MM(-20, 20));
        EXPECT_EQ(f.Z->Get_Step().Lin, 1);
    }
}

TEST(AxisZAutoRange, FixedLevelOrDecadesOfZeroFallBackToFull)
{
    for (const TMaximizingTypes mode : {max_Full_FixedLevel, max_Full_FixedDecades}) {
        SCOPED_TRACE(mode);
        const TAxisTypes type = mode == max_Full_FixedLevel ? dat_lin : dat_log;
        const TBodeTypes view = mode == max_Full_FixedLevel ? btLevel : btAmpl;
        ZFixture full, fixed;
        for (ZFixture *f : {&full, &fixed}) {
            AddCurve(*f->Z->CurveDataList(), {1, 2}, {3, 700});
            f->Z->Set_BodeType(view);
            f->Z->Set_AxisType(type);
        }
        full.Z->AutoRange_Values(max_Full, zRecord(full, view));
        TGraphRangeRec RE = zRecord(fixed, view);
        // Zero width would produce an empty range, so either fixed mode has to give the same range
        // and step as max_Full. Two fixtures with equal curves make the comparison independent of
        // particular numbers.
        RE.FixeddB = 0;
        RE.FixedDecades = 0;
        fixed.Z->AutoRange_Values(mode, RE);
        EXPECT_EQ(fixed.Z->Get_Range(), full.Z->Get_Range());
        EXPECT_EQ(fixed.Z->Get_Step(), full.Z->Get_Step());
    }
}

TEST(AxisZAutoRange, SignOfTheDataSwitchesTheLogType)
{
    ZFixture f;
    AddCurve(*f.Z->CurveDataList(), {1, 2, 3}, {-2, -30, -400});
    f.Z->Set_BodeType(btReal);
    f.Z->Set_AxisType(dat_log);
    f.Z->AutoRange_Values(max_Full, zRecord(f, btReal));
    EXPECT_EQ(f.Z->Get_AxisType(), dat_lon);
    EXPECT_EQ(f.Z->Get_Range(), MM(-400, -2));
}

TEST(AxisZAutoRange, ConstantCurvesAreWidenedFirst)
{
    ZFixture f;
    AddCurve(*f.Z->CurveDataList(), {1, 2, 3}, {3, 3, 3});
    f.Z->Set_BodeType(btReal);
    // Equal values would give a range without width, which an axis does not accept. The constant 3
    // is therefore extended to zero and shown as {0, 3}.
    f.Z->AutoRange_Values(max_Full, zRecord(f, btReal));
    EXPECT_EQ(f.Z->Get_Range(), MM(0, 3));
}

TEST(AxisZAutoRange, AmplitudeLevelAndTheirPhaseTwinGetOneRange)
{
    struct Case
    {
        TBodeTypes View;
        TBodeTypes Ranged;
        TBodeTypes Twin; // btReal: none
    };
    // Asking for btLevelPhase ranges btLevel as well, so switching between the two keeps the
    // scale. btReal can mark the absence of a twin because no case here ranges that view.
    const Case cases[] = {{btLevel, btLevel, btLevelPhase},
                          {btLevelPhase, btLevel, btLevelPhase},
                          {btAmpl, btAmpl, btAmplPhase},
                          {btComplex, btComplex, btReal},
                          {btImag, btImag, btReal},
                          {btPhase, btPhase, btReal}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.View);
        ZFixture f;
        AddCurve(*f.Z->CurveDataList(), {1, 2}, {1.5, 8.5});
        f.Z->AutoRange_Values(max_Full, zRecord(f, c.View));
        for (std::size_t i = 0; i < EnumCount<TBodeTypes>; ++i) {
            const TBodeTypes v = TBodeTypes(i);
            const bool ranged = v == c.Ranged || (c.Twin != btReal && v == c.Twin);
            // Views start with a zero range, so a stored range other than zero shows that the call
            // touched the view. This also catches views that were ranged by mistake.
            EXPECT_EQ(f.Z->StoredRanges()[v] != cZeroMinMax, ranged) << v;
        }
    }
}

TEST(AxisZAutoRange, OnlyTheVisiblePartOfTheAbscissaCounts)
{
    ZFixture f;
    AddCurve(*f.Z->CurveDataList(), {1, 2, 3, 4}, {100, 2, 8, 100});
    // Points at 1 and 4 lie outside the visible {2, 3}, so their value 100 must not count. Without
    // that rule the upper end would be 100 and not 8.
    f.X.Set_Range(MM(2, 3));
    f.Z->AutoRange_Values(max_Full, zRecord(f, btReal));
    EXPECT_EQ(f.Z->Get_Range(), MM(2, 8));

    ZFixture empty;
    empty.Z->Set_Range(MM(-1, 1));
    empty.Z->AutoRange_Values(max_Full, zRecord(empty, btReal));
    EXPECT_EQ(empty.Z->Get_Range(), MM(-1, 1));
}

// ---------------------------------------------------------------------------
// Left and right value axes

namespace {

struct LRFixture
{
    TFakeCurveGraph Curves;
    TPlainAxisLink Link;
    TKAxisX X{&Link};
    // The left axis owns the right one, and the link receives plain pointers to both. The right
    // axis therefore exists as soon as the left one is built and goes away with it.
    std::unique_ptr<TKAxisZLR> L;
    LRFixture()
    {
        Link.Curves = &Curves;
        Link.XAxis = &X;
        L = std::make_unique<TKAxisZLR>(&X, &Link);
        Link.ZLAxis = L.get();
        Link.ZRAxis = L->ZAxisR.get();
        X.Set_Range(MM(0, 10));
    }
    TKAxisZ &R() { return *L->ZAxisR; }
};

} // namespace

TEST(AxisZLR, CreatesTheRightAxisAndRegistersWithTheXAxis)
{
    LRFixture f;
    EXPECT_EQ(f.X.YAxis(), f.L.get());
    EXPECT_EQ(f.L->GraphAxisType(), gar_zLAxis);
    EXPECT_EQ(f.R().GraphAxisType(), gar_zRAxis);
    EXPECT_EQ(f.R().XAxis(), &f.X);
    EXPECT_NE(f.L->Get_CurveDataList_Left(), f.L->Get_CurveDataList_Right());
}

TEST(AxisZLR, SwappingMovesACurveToTheEndOfTheOtherList)
{
    LRFixture f;
    TCurveDataGraph *a = AddCurve(*f.L->Get_CurveDataList_Left(), {1, 2}, {1, 2});
    TCurveDataGraph *b = AddCurve(*f.L->Get_CurveDataList_Left(), {1, 2}, {3, 4});
    TCurveDataGraph *r = AddCurve(*f.L->Get_CurveDataList_Right(), {1, 2}, {5, 6});
    // Being in the right list does not mark the curve as right by itself here, so the location is
    // set explicitly. SwapAxis on the other hand changes list and location together.
    r->Set_OrdiLocation(olt_Right);
    f.L->SwapAxis(a);
    EXPECT_EQ(a->OrdiLocation(), olt_Right);
    EXPECT_EQ(f.L->Get_CurveDataList_Right()->Get_LastCurve(), a);
    EXPECT_EQ(f.L->Get_CurveDataList_Left()->Get_NumCurves(), 1);
    EXPECT_EQ(f.L->Get_CurveDataList(a), f.L->Get_CurveDataList_Right());
    f.L->SwapAxis(a);
    EXPECT_EQ(a->OrdiLocation(), olt_Left);
    // A swapped curve is appended, so after going there and back it stands behind b and not in its
    // old first place.
    EXPECT_EQ(f.L->Get_CurveDataList_Left()->Get_LastCurve(), a);
    EXPECT_EQ(f.L->Get_CurveDataList_Left()->Get_FirstCurve(), b);
    EXPECT_EQ(f.L->Get_CurveDataList_Right()->Get_NumCurves(), 1);

    // A system curve and a curve of neither list stay where they are.
    b->Set_CurveSourceType(gst_System);
    f.L->SwapAxis(b);
    EXPECT_TRUE(f.L->Get_CurveDataList_Left()->Has_Curve(b));
    TCurveDataListGraph other(&f.Curves);
    TCurveDataGraph *stray = AddCurve(other, {1}, {1});
    f.L->SwapAxis(stray);
    EXPECT_TRUE(other.Has_Curve(stray));
}

TEST(AxisZLR, ACurveTheOtherListCannotTakeStaysInItsOwn)
{
    // Both directions are tested. A list filled with shared curves cannot accept an ordinary one,
    // so the move must fail with code 359, and the curve must still be in its own list.
    for (const bool sharedRight : {true, false}) {
        SCOPED_TRACE(sharedRight);
        LRFixture f;
        TCreateSharedCurveRec P;
        Init_CreateSharedCurveRec(4, 2, dom_Freq, dbl_Peak, false, ut_SCI, ut_SCI, P);
        TCurveDataListGraph *shared =
            sharedRight ? f.L->Get_CurveDataList_Right() : f.L->Get_CurveDataList_Left();
        TCurveDataListGraph *plain =
            sharedRight ? f.L->Get_CurveDataList_Left() : f.L->Get_CurveDataList_Right();
        shared->Create_SharedCurves(P);
        TCurveDataGraph *own = AddCurve(*plain, {1, 2}, {1, 2});
        own->Set_OrdiLocation(sharedRight ? olt_Left : olt_Right);
        const int32_t code = [&] {
            try {
                f.L->SwapAxis(own);
            } catch (const EMVSystem &e) {
                return e.code();
            }
            // Reached when nothing was thrown. The 0 then differs from the expected code and fails
            // the check below.
            return 0;
        }();
        EXPECT_EQ(code, 359);
        EXPECT_TRUE(plain->Has_Curve(own));
        EXPECT_EQ(shared->Get_NumCurves(), 2);
        // A shared curve cannot leave its list either, and the failed attempt must not change the
        // number of curves.
        EXPECT_THROW(f.L->SwapAxis(shared->Get_FirstCurve()), EMVSystem);
        EXPECT_EQ(shared->Get_NumCurves(), 2);
    }
}

TEST(AxisZLR, RunningIndexFindsTheListWithAValidCurve)
{
    LRFixture f;
    AddCurve(*f.L->Get_CurveDataList_Left(), {1, 2}, {1, 2});
    // An empty curve still takes a place in the running index. Left has indexes 0 and 1, right has
    // 2. Index 1 gives null because its curve has no points, and the same goes for indexes outside
    // 0 to 2.
    f.L->Get_CurveDataList_Left()->Add_Curve(0, false, QString());
    AddCurve(*f.L->Get_CurveDataList_Right(), {1, 2}, {1, 2});
    EXPECT_EQ(f.L->Get_CurveDataList(0), f.L->Get_CurveDataList_Left());
    EXPECT_EQ(f.L->Get_CurveDataList(1), nullptr);
    EXPECT_EQ(f.L->Get_CurveDataList(2), f.L->Get_CurveDataList_Right());
    EXPECT_EQ(f.L->Get_CurveDataList(3), nullptr);
    EXPECT_EQ(f.L->Get_CurveDataList(-1), nullptr);
}

TEST(AxisZLR, OneValidCurveOnEitherSideIsValidData)
{
    struct Case
    {
        bool Left, Right;
        bool Any, All;
    };
    // Without the argument set, a curve on either side is enough. With it set, the result in these
    // four cases follows the left side: a curve on the right alone gives false.
    const Case cases[] = {{false, false, false, false},
                          {true, false, true, true},
                          {false, true, true, false},
                          {true, true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Left << c.Right);
        LRFixture f;
        if (c.Left)
            AddCurve(*f.L->Get_CurveDataList_Left(), {1, 2}, {1, 2});
        if (c.Right)
            AddCurve(*f.L->Get_CurveDataList_Right(), {1, 2}, {1, 2});
        EXPECT_EQ(f.L->ValidData(false), c.Any);
        EXPECT_EQ(f.L->ValidData(true), c.All);
        EXPECT_EQ(f.L->HasValuesL(false), c.Left);
        EXPECT_EQ(f.L->HasValuesR(false), c.Right);
    }
}

TEST(AxisZLR, PropertiesCopyAcrossInBothDirections)
{
    LRFixture f;
    f.L->Set_BodeType(btAmpl);
    f.L->Set_AxisType(dat_log);
    f.L->Set_Range(MM(0.1, 10));
    f.L->Set_Step({0, 0, gsl_Dec0125, gsl_None, rmt_Manual});
    f.L->Set_LigShift(7);
    f.L->Set_BodeType(btLevel);
    f.L->Set_AxisType(dat_lig);
    f.L->Set_IsoGrid({ism_max, 1, 2, 3, 4});
    f.R().Set_LinOnlyAxis(true);
    f.L->PropertiesToRightYAxis();
    EXPECT_EQ(f.R().Get_BodeType(), btLevel);
    // The copy includes the stored types but leaves the right axis' linear-only flag in force. It
    // answers dat_lin while btAmpl is stored as dat_log.
    EXPECT_EQ(f.R().Get_AxisType(), dat_lin);
    EXPECT_EQ(f.R().AxisTypes()[btAmpl], dat_log);
    EXPECT_EQ(f.R().StoredRanges(), f.L->StoredRanges());
    EXPECT_EQ(f.R().PrevRanges(), f.L->PrevRanges());
    EXPECT_EQ(f.R().StoredLogGaps(), f.L->StoredLogGaps());
    EXPECT_EQ(f.R().Steps(), f.L->Steps());
    EXPECT_EQ(f.R().IsoGrids(), f.L->IsoGrids());
    EXPECT_EQ(f.R().Get_LigShift(), 7);
    // The right axis shows the copied log view on its linear grid.
    EXPECT_EQ(f.R().Get_Range_Bode(btAmpl), MM(0, 10));

    f.R().Set_LinOnlyAxis(false);
    f.R().Set_BodeType(btPhase);
    f.R().Set_AxisType(dat_lin);
    f.R().Set_Range(MM(-90, 90));
    f.L->PropertiesToLeftYAxis();
    EXPECT_EQ(f.L->Get_BodeType(), btPhase);
    EXPECT_EQ(f.L->Get_Range(), MM(-90, 90));
    // The copy back carries all views, so the log type that first went from left to right is still
    // there, although the right axis was changed in another view.
    EXPECT_EQ(f.L->AxisTypes()[btAmpl], dat_log);
}

TEST(AxisZLR, XAxisRangesToTheCurvesOfBothSides)
{
    struct Case
    {
        bool Left, Right;
        TMinMaxRec Expect;
    };
    // The x range is the union of both lists: {1, 3} and {2, 8} give {1, 8}. If neither side has a
    // curve the range {0, 10} from the fixture stays.
    const Case cases[] = {{true, false, {1, 3}},
                          {false, true, {2, 8}},
                          {true, true, {1, 8}},
                          {false, false, {0, 10}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Left << c.Right);
        LRFixture f;
        if (c.Left)
            AddCurve(*f.L->Get_CurveDataList_Left(), {1, 3}, {1, 2});
        if (c.Right)
            AddCurve(*f.L->Get_CurveDataList_Right(), {2, 8}, {1, 2});
        f.L->AutoRange_xAxis(max_Full);
        EXPECT_EQ(f.X.Get_Range(), c.Expect);
    }
}

TEST(AxisZLR, StyleDefaultsApplyToTheLeftOrdinateAndInitializeToBoth)
{
    LRFixture f;
    f.Link.DefRanges.Cartesian.zLAxis.Range = MM(-1, 1);
    f.Link.DefRanges.Cartesian.zRAxis.BodeType = btPhase;
    f.Link.DefRanges.Cartesian.zRAxis.Range = MM(-180, 180);
    f.L->Initialize(gt_Cartesian);
    EXPECT_EQ(f.L->Get_Range(), MM(-1, 1));
    EXPECT_EQ(f.R().Get_BodeType(), btPhase);
    EXPECT_EQ(f.R().Get_Range(), MM(-180, 180));

    f.Link.DefRanges.Cartesian.zLAxis.Range = MM(-2, 2);
    f.Link.DefRanges.Cartesian.zRAxis.Range = MM(-90, 90);
    // The new default of the right axis is ignored by this call, so it still shows {-180, 180}.
    // Initialize on the left axis, by contrast, had set both.
    f.L->Assign_Style_DefRange();
    EXPECT_EQ(f.L->Get_Range(), MM(-2, 2));
    EXPECT_EQ(f.R().Get_Range(), MM(-180, 180));
}

TEST(AxisZLR, StreamHoldsTheRightAxisInABlockOfItsOwn)
{
    LRFixture f;
    f.L->Set_BodeType(btLevel);
    f.L->Set_Range(MM(-60, 0));
    f.R().Set_BodeType(btPhase);
    f.R().Set_Range(MM(-180, 180));
    f.R().Set_RangeShifting(true);
    const QByteArray bytes = Written(*f.L);

    // A value axis without a right partner writes just the first part of the stream. Copying the
    // left axis into it yields the bytes expected before the block of the right axis.
    TKAxisZ plain(&f.X, &f.Link, gar_zLAxis);
    plain.AssignProperties(*f.L);
    const QByteArray left = Written(plain);
    TKAxisZ right(&f.X, &f.Link, gar_zRAxis);
    right.AssignProperties(f.R());
    const QByteArray rightBytes = Written(right);
    TBytes T;
    T.Append(left);
    T.Block(1, [&] {
        // The right axis' blocks as they stand at this place of the stream.
        auto S = TKStreamer::Create_Memory();
        // Blocks depend on their position in the stream, so the right axis is written behind as
        // many filler bytes as T already holds. The filler is cut off again before appending.
        // Bytes written at position 0 would not match.
        S->WriteDummyBytes(int32_t(T.B.size()));
        f.R().StreamWriter(*S);
        T.Append(streambytes::BytesOf(*S).mid(T.B.size()));
    });
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(T.B));
    // Position changes content but not length, so the size is the sum of both axes and one block
    // frame of 16 bytes.
    EXPECT_EQ(bytes.size(), left.size() + 16 + rightBytes.size());

    LRFixture g;
    Read(*g.L, bytes);
    EXPECT_EQ(g.L->Get_BodeType(), btLevel);
    EXPECT_EQ(g.L->Get_Range(), MM(-60, 0));
    EXPECT_EQ(g.R().Get_BodeType(), btPhase);
    EXPECT_EQ(g.R().Get_Range(), MM(-180, 180));
    EXPECT_TRUE(g.R().RangeShifting());
}

TEST(AxisZLR, CurveDataBlockHoldsBothListsAndOlderOnesAGap)
{
    LRFixture f;
    AddCurve(*f.L->Get_CurveDataList_Left(), {1, 2}, {1, 2});
    // The sides get different numbers of curves, one and two, so that lists read in the wrong
    // order would be noticed.
    AddCurve(*f.L->Get_CurveDataList_Right(), {1, 2, 3}, {1, 2, 3});
    AddCurve(*f.L->Get_CurveDataList_Right(), {1}, {1});
    const QByteArray bytes =
        streambytes::Written([&](TKStreamer &S) { f.L->StreamWriter_CurveData(S); });

    LRFixture g;
    {
        auto S = streambytes::Reader(bytes);
        g.L->StreamReader_CurveData(*S, false);
    }
    g.L->AfterLoad();
    EXPECT_EQ(g.L->Get_CurveDataList_Left()->Get_NumCurves(), 1);
    EXPECT_EQ(g.L->Get_CurveDataList_Right()->Get_NumCurves(), 2);

    // A first-version block: the two lists with 4 reserved bytes between.
    QByteArray lists[2];
    for (int side = 0; side < 2; ++side) {
        TCurveDataListGraph *list =
            side == 0 ? f.L->Get_CurveDataList_Left() : f.L->Get_CurveDataList_Right();
        lists[side] = streambytes::Written([&](TKStreamer &S) { list->StreamWriter(S); });
    }
    // 12 bytes of block head and the left list come before the gap. The complete size adds the 4
    // reserved bytes, the right list and the 4 bytes that end the block.
    const qsizetype leftEnd = 12 + lists[0].size();
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(1);
    f.L->Get_CurveDataList_Left()->StreamWriter(*S);
    S->WriteDummyBytes(4);
    f.L->Get_CurveDataList_Right()->StreamWriter(*S);
    S->WriteEnd();
    EXPECT_EQ(S->Size(), leftEnd + 4 + lists[1].size() + 4);
    LRFixture h;
    {
        auto R = streambytes::Reader(streambytes::BytesOf(*S));
        h.L->StreamReader_CurveData(*R, false);
    }
    // Two curves on the right prove that the reader skipped the 4 reserved bytes, as the second
    // list would otherwise start at the wrong place.
    EXPECT_EQ(h.L->Get_CurveDataList_Right()->Get_NumCurves(), 2);
    // Clearing through the left axis has to empty the lists of both sides.
    h.L->Clear_Data();
    EXPECT_EQ(h.L->Get_CurveDataList_Left()->Get_NumCurves(), 0);
    EXPECT_EQ(h.L->Get_CurveDataList_Right()->Get_NumCurves(), 0);
}
