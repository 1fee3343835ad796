/*
 * Checks TCurveDataGraph, the curve class that adds names, legends, history, marker texts and a
 * processing window to TCurveDataBase, through its public calls and its stream bytes. Two fakes
 * stand in for the owning graph and its window; they record what the curve reports to them and
 * return whatever the test has set. Curves are filled, closed with Check_Curve and then read back
 * as values, texts or bytes. A fake graph is declared before the curves that point to it, so that
 * it outlives them when the test scope unwinds in reverse order. Stream tests put hand-written
 * blocks next to what the class writes, which makes field order and widths part of the contract.
 */
#include "MVLib/graph/XG_CurveDataGraph.h"

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "support/CurveStreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A processing window with fixed bounds and weights given per abscissa.
class TFakeProcWin : public TCurveProcWinLink
{
public:
    // Phase-only mode: the curve then applies Weight to the angle and leaves the magnitude and the
    // ranges alone.
    bool Phase = false;
    bool HasLower = false, HasUpper = false;
    double Lower = 0, Upper = 0;
    // The default weight of 1.0 leaves values unchanged, so a test that only needs bounds can
    // activate the window without setting this.
    std::function<double(double)> Weight = [](double) { return 1.0; };
    bool ApplyRectWin = false;

    bool OnlyPhase() const override { return Phase; }
    double Calc_Window(double x) const override { return Weight(x); }
    // x is written even when no bound is set, so only the return value tells whether the number
    // counts.
    bool Get_LowerBound(double &x) const override
    {
        x = Lower;
        return HasLower;
    }
    bool Get_UpperBound(double &x) const override
    {
        x = Upper;
        return HasUpper;
    }
    void Set_ApplyRectWin(bool aValue) override { ApplyRectWin = aValue; }
};

// Records the calls a curve makes to its graph and answers from plain fields. A test sets
// CurveGraph, Active or Win and the curve sees the change at its next query, with no notification
// needed.
class TFakeGraph : public TCurveGraphLink
{
public:
    bool CurveGraph = true;
    bool Active = false;
    TFakeProcWin Win;
    // These pointers may refer to curves that are already freed. They are for comparing addresses
    // and must not be dereferenced.
    std::vector<const TCurveDataGraph *> Destroyed, Removed;
    const TCurveDataGraph *SelectedCurve = nullptr;
    int ShowHideEvents = 0;

    void NotifyCurveDestroyed(TCurveDataGraph *aCurve) override { Destroyed.push_back(aCurve); }
    bool IsCurveGraph() const override { return CurveGraph; }
    bool Get_CurveSelected(const TCurveDataGraph *aCurve) const override
    {
        return aCurve == SelectedCurve;
    }
    // Holds a single selection. Deselecting clears it whichever curve is passed, even if another
    // one was selected.
    void Set_CurveSelected(TCurveDataGraph *aCurve, bool aValue) override
    {
        SelectedCurve = aValue ? aCurve : nullptr;
    }
    void Remove_Curve(TCurveDataGraph *aCurve) override { Removed.push_back(aCurve); }
    void AfterShowHideCurves() override { ++ShowHideEvents; }
    // The interface asks for a mutable window from a const method, so the cast is needed. The
    // fakes in the tests are non-const objects, which keeps writes through the pointer, such as
    // Set_ApplyRectWin, well defined.
    TCurveProcWinLink *ProcWin() const override { return const_cast<TFakeProcWin *>(&Win); }
    bool ProcWinActive() const override { return Active; }
};

// Runs f and returns the code of the EMVSystem it throws, or 0 if it returns normally. Any other
// exception type passes through and fails the test.
int32_t CurveSystemCode(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EMVSystem &e) {
        return e.code();
    }
    return 0;
}

// Builds a curve whose capacity is exactly the number of abscissas. v must be at least as long as
// x, since it is indexed without a check. With aIsVector false only the real parts count.
std::unique_ptr<TCurveDataGraph> Curve(TCurveGraphLink *aGraph, const std::vector<double> &x,
                                       const std::vector<Complex> &v, bool aIsVector)
{
    auto c = std::make_unique<TCurveDataGraph>(aGraph, int32_t(x.size()), aIsVector, QString());
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], v[i]);
    // The closing check comes after the last point and before anyone reads the curve.
    c->Check_Curve();
    return c;
}

QByteArray Written(const TCurveDataBase &c)
{
    return streambytes::WrittenCurve(c);
}

void Read(TCurveDataBase &c, const QByteArray &aBytes, bool aWithID)
{
    streambytes::ReadCurve(c, aBytes, aWithID);
}

// Length of the leading base block, and so the offset at which the graph block starts. It takes
// the 64-bit number stored at bytes 4 to 11 and adds 4: a stored 96 gives 100. The input needs at
// least 12 bytes, and the copy assumes that stream and host share the same byte order.
qsizetype BaseBlockSize(const QByteArray &aBytes)
{
    int64_t end = 0;
    std::memcpy(&end, aBytes.constData() + 4, 8);
    return qsizetype(end) + 4;
}

} // namespace

// ---------------------------------------------------------------------------
// Stream

TEST(CurveGraphStream, GraphBlockFollowsTheBaseBlockByteForByte)
{
    TCurveDataGraph c(nullptr);
    c.Set_Curvename(QStringLiteral("C1"));
    c.Set_UserLegendStr(QStringLiteral("Leg"));
    // The history is set before Set_IsCopy below, which appends its own line. That is why the
    // block is expected to hold H, a line break and Copied.
    c.Set_HistoryStr(QStringLiteral("H"));
    c.Set_Filename(QStringLiteral("f.txt"), 2);
    c.Set_OrgInfoStr(QStringLiteral("O"));
    c.Set_ExtStr(QStringLiteral("E"));
    c.Set_OrdiLocation(olt_Right);
    c.Set_CurveSourceType(gst_Imported);
    c.Set_IsCopy();
    c.Set_CurvePaintStyle({3, true, TCurveSymbolTypes(1), false});
    c.RefID = 0x1122334455667788;
    const QByteArray bytes = Written(c);
    const qsizetype base = BaseBlockSize(bytes);

    // The graph block's end position counts from the start of the stream.
    streambytes::TBytes b;
    // Zeros take the place of the base block, so that the end position written by Block comes out
    // at the same absolute value as in the real stream. The comparison at the end skips this
    // stretch on both sides.
    b.Zeros(int(base));
    // Version 4 of the graph block. The field order here is the stored format: changing it, or a
    // width, breaks reading of existing data.
    b.Block(4, [&] {
        b.Bool(true);
        b.I32(olt_Right);
        b.I32(gst_Imported);
        b.Block(1, [&] {
            b.Zeros(4);
            b.I32(3);
            b.Bool(true);
            b.I32(1);
            b.Bool(false);
        });
        // The user legend is stored with a trailing line break although it was set without one;
        // history and name get none.
        b.Str(QStringLiteral("Leg\r\n"));
        b.Str(QStringLiteral("H\r\nCopied"));
        b.Str(QStringLiteral("C1"));
        b.Str(QStringLiteral("f.txt"));
        b.Str(QStringLiteral("O"));
        // Taken from the curve because the test sets no date of its own.
        b.F64(c.OrgDate());
        b.I32(2);
        b.I64(0x1122334455667788);
        b.Str(QStringLiteral("E"));
    });
    EXPECT_EQ(c.HistoryStr(), QStringLiteral("H\r\nCopied"));
    EXPECT_EQ(bytes.mid(base).toHex(), b.B.mid(base).toHex());
}

TEST(CurveGraphStream, RoundTripKeepsEveryGraphFieldAndTheReferenceOnlyWithIdentity)
{
    TFakeGraph g;
    auto src = Curve(&g, {1, 2, 3}, {{1, 1}, {2, 2}, {3, 3}}, true);
    src->Set_Curvename(QStringLiteral("Main"));
    src->Set_LegendStr(QStringLiteral("auto"));
    src->Set_HistoryStr(QStringLiteral("step 1"));
    src->Set_OrgInfoStr(QStringLiteral("from a ß measurement"));
    src->Set_Filename(QStringLiteral("/data/m.frd"), 4);
    src->Set_ExtStr(QStringLiteral("extra"));
    src->Set_CurveSourceType(gst_Created);
    src->Set_OrdiLocation(olt_Both);
    src->Set_CurvePaintStyle({5, false, TCurveSymbolTypes(2), true});
    src->RefID = 99;
    const QByteArray bytes = Written(*src);
    for (bool withID : {false, true}) {
        TCurveDataGraph dst(nullptr);
        // The 7 marks an untouched field: it must survive a read without identity and give way to
        // 99 in a read with it.
        dst.RefID = 7;
        Read(dst, bytes, withID);
        // Compares two booleans: the IDs must match when the identity is read and must differ when
        // it is not.
        EXPECT_EQ(dst.ID() == src->ID(), withID);
        EXPECT_EQ(dst.RefID, withID ? 99 : 7);
        EXPECT_EQ(dst.Curvename(), src->Curvename());
        EXPECT_EQ(dst.LegendStr(), QStringLiteral("auto"));
        EXPECT_EQ(dst.HistoryStr(), src->HistoryStr());
        EXPECT_EQ(dst.OrgInfoStr(), src->OrgInfoStr());
        EXPECT_EQ(dst.OrgDate(), src->OrgDate());
        EXPECT_EQ(dst.Filename(), src->Filename());
        EXPECT_EQ(dst.DataSetIndex(), 4);
        EXPECT_EQ(dst.ExtStr(), QStringLiteral("extra"));
        EXPECT_EQ(dst.CurveSourceType(), gst_Created);
        EXPECT_EQ(dst.OrdiLocation(), olt_Both);
        EXPECT_EQ(dst.CurvePaintStyle(), src->CurvePaintStyle());
        // The last of the three points, complex part included, shows that the base data came
        // through along with the graph fields.
        EXPECT_EQ(dst.Get_Value_Org(2), (Complex{3, 3}));
    }
}

// Puts hand-written graph blocks of versions 1 to 4 behind a genuine base block and reads each
// into a curve that already has values. Strings a version lacks end up empty, while a missing data
// set index or date keeps its former value.
TEST(CurveGraphStream, OlderGraphBlocksLeaveTheLaterFieldsAlone)
{
    TCurveDataGraph src(nullptr);
    // Only the base part is kept, so each round can append its own graph block at the correct
    // offset.
    const QByteArray base = Written(src).left(BaseBlockSize(Written(src)));
    for (int v = 1; v <= 4; ++v) {
        streambytes::TBytes b;
        b.B = base;
        b.Block(v, [&] {
            b.Bool(true);
            b.I32(olt_Right);
            b.I32(gst_System);
            b.Block(1, [&] {
                b.Zeros(4);
                b.I32(1);
                b.Bool(false);
                b.I32(0);
                b.Bool(false);
            });
            b.Str(QStringLiteral("legend"));
            b.Str(QStringLiteral("history"));
            b.Str(QStringLiteral("name"));
            // Fields do not sit in the order in which versions introduced them: the file name of
            // version 3 comes before the origin text and date of version 2. A reader has to test
            // the version at each position and cannot simply stop early.
            if (v >= 3)
                b.Str(QStringLiteral("file"));
            if (v >= 2) {
                b.Str(QStringLiteral("origin"));
                b.F64(1000);
            }
            if (v >= 3)
                b.I32(6);
            // The reference ID is present in all four versions, after the data set index and
            // before the extra text. A wrong version test on an earlier field would shift it, so
            // the check for 5 also guards the layout.
            b.I64(5);
            if (v >= 4)
                b.Str(QStringLiteral("ext"));
        });
        // A fresh target per version, filled with old values, makes it visible whether a field was
        // cleared, kept or read.
        TCurveDataGraph c(nullptr);
        c.Set_Filename(QStringLiteral("old file"), 9);
        c.Set_OrgInfoStr(QStringLiteral("old origin"));
        c.Set_ExtStr(QStringLiteral("old ext"));
        // Remembered before reading, because version 1 carries no date and must leave this one in
        // place.
        const TDateTime date = c.OrgDate();
        Read(c, b.B, true);
        SCOPED_TRACE(v);
        EXPECT_TRUE(c.IsCopy());
        EXPECT_EQ(c.CurveSourceType(), gst_System);
        EXPECT_EQ(c.Curvename(), QStringLiteral("name"));
        EXPECT_EQ(c.RefID, 5);
        EXPECT_EQ(c.Filename(), v >= 3 ? QStringLiteral("file") : QString());
        EXPECT_EQ(c.DataSetIndex(), v >= 3 ? 6 : 9);
        EXPECT_EQ(c.OrgInfoStr(), v >= 2 ? QStringLiteral("origin") : QString());
        EXPECT_EQ(c.OrgDate(), v >= 2 ? 1000 : date);
        EXPECT_EQ(c.ExtStr(), v >= 4 ? QStringLiteral("ext") : QString());
    }
}

TEST(CurveGraphStream, AssignAndCopies)
{
    // A plain curve has no graph block: the graph fields stay as they were.
    TCurveDataBase plain(2, false);
    plain.Point_Add(1, 10, 0);
    plain.Check_Curve();
    TCurveDataGraph c(nullptr);
    c.Set_Curvename(QStringLiteral("keep"));
    c.Assign(plain, false, false);
    EXPECT_EQ(c.NumPoints(), 1);
    EXPECT_EQ(c.Curvename(), QStringLiteral("keep"));

    // KeepAnnots keeps name, legend, history, file and origin; the rest comes along.
    TCurveDataGraph src(nullptr);
    src.Set_Curvename(QStringLiteral("src"));
    src.Set_LegendStr(QStringLiteral("src legend"));
    src.Set_HistoryStr(QStringLiteral("src history"));
    src.Set_ExtStr(QStringLiteral("src ext"));
    src.Set_CurveSourceType(gst_Created);
    for (bool keep : {false, true}) {
        // A new target per pass, since the first Assign would otherwise leave the source's texts
        // in place for the second. With keep false the history is replaced, not extended as
        // Set_HistoryStr would do.
        TCurveDataGraph dst(nullptr);
        dst.Set_Curvename(QStringLiteral("dst"));
        dst.Set_LegendStr(QStringLiteral("dst legend"));
        dst.Set_HistoryStr(QStringLiteral("dst history"));
        dst.Assign(src, false, keep);
        EXPECT_EQ(dst.Curvename(), keep ? QStringLiteral("dst") : QStringLiteral("src"));
        EXPECT_EQ(dst.LegendStr(), keep ? QStringLiteral("dst legend") : QStringLiteral("src legend"));
        EXPECT_EQ(dst.HistoryStr(), keep ? QStringLiteral("dst history") : QStringLiteral("src history"));
        EXPECT_EQ(dst.ExtStr(), QStringLiteral("src ext"));
        EXPECT_EQ(dst.CurveSourceType(), gst_Created);
    }

    // A copy has its own identity and shares the family's abscissa unless forced.
    double x[2] = {1, 2};
    TCurvePointsRec family;
    // The family's count and abscissas are set together, and x is declared before the curves that
    // share it, so it outlives them.
    family.N = 2;
    family.R = x;
    TFakeGraph g;
    TCurveDataGraph shared(&g, family, false);
    // No abscissas are passed in here; they come from the family record given to the constructor.
    shared.Points_Add_Zero();
    shared.Check_Curve();
    // The first argument forces an own abscissa, the second names the graph of the copy. The
    // unforced copy still refers to the family and remembers the source's ID in IDPrev; the forced
    // one reports no sharing but yields the same x values.
    auto same = shared.MakeCopy(false, &g);
    auto own = shared.MakeCopy(true, nullptr);
    EXPECT_NE(same->ID(), shared.ID());
    EXPECT_EQ(same->IDPrev(), shared.ID());
    EXPECT_TRUE(same->IsSameSharedAbsc(family));
    EXPECT_FALSE(own->xAxisShared());
    own->Check_Curve();
    EXPECT_EQ(own->Get_xAxisValue_Org(1), 2);
    EXPECT_EQ(same->Graph(), &g);
}

// The stream of a family curve does not bring back a usable abscissa. The curve stays invalid
// after reading until AfterLoad_SetSharedXAxis supplies one, so a loader has to make that call
// before using the data.
TEST(CurveGraphStream, SharedAbscissaIsAttachedAfterReading)
{
    double x[3] = {1, 2, 3};
    TCurvePointsRec family;
    family.N = 3;
    family.R = x;
    TCurveDataGraph src(nullptr, family, false);
    src.Points_Add_Zero();
    const QByteArray bytes = Written(src);

    TCurveDataGraph c(nullptr);
    Read(c, bytes, false);
    EXPECT_FALSE(c.ValidData());
    c.AfterLoad_SetSharedXAxis(family);
    EXPECT_TRUE(c.ValidData());
    EXPECT_EQ(c.Get_xAxisValue_Org(2), 3);

    // A family abscissa shorter than the curve's count is refused.
    TCurvePointsRec shorter = family;
    // Two abscissas for three stored points. The refusal throws and must leave the curve invalid,
    // not half attached.
    shorter.N = 2;
    TCurveDataGraph d(nullptr);
    Read(d, bytes, false);
    EXPECT_THROW(d.AfterLoad_SetSharedXAxis(shorter), EBrokenStream);
    EXPECT_FALSE(d.ValidData());
}

// ---------------------------------------------------------------------------
// Names, legends and states

TEST(CurveGraph, LegendsUserLegendsAndNames)
{
    TCurveDataGraph c(nullptr);
    c.Set_yAxisOrgValue(45);
    EXPECT_EQ(c.LegendStr(), QStringLiteral("45")); // empty: the y value, 3 decimals
    // Rounded to three decimals, 1.23456 gives 1.235, while 45 above shows no trailing zeros.
    c.Set_yAxisOrgValue(1.23456);
    EXPECT_EQ(c.LegendStr(), QStringLiteral("1.235"));

    // The lines of a user legend are joined with a semicolon and a space when read through
    // LegendStr.
    c.Set_UserLegendStr(QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(c.LegendStr(), QStringLiteral("first; second"));
    c.Set_LegendStr(QStringLiteral("abc")); // a user legend stays
    EXPECT_EQ(c.LegendStr(), QStringLiteral("first; second"));
    // A leading NUL character is the signal to override: it discards the user legend and is itself
    // removed from the text. Without it the automatic legend is ignored, as the call before shows.
    c.Set_LegendStr(QString(QChar(0)) + QStringLiteral("abc"));
    EXPECT_EQ(c.LegendStr(), QStringLiteral("abc"));
    c.Set_LegendStr(QStringLiteral("auto")); // no user legend any more
    // With no user legend set, UserLegendStr falls back to the automatic one.
    EXPECT_EQ(c.UserLegendStr(), QStringLiteral("auto"));

    // Blank, comma, point, colon, semicolon, equals sign and tab each become an underscore, so a
    // name is always a single word for these separators.
    c.Set_Curvename(QStringLiteral("a b,c.d:e;f=g\th"));
    EXPECT_EQ(c.Curvename(), QStringLiteral("a_b_c_d_e_f_g_h"));
    c.Set_DefaultNameStr(12);
    EXPECT_EQ(c.Curvename(), QStringLiteral("C12"));

    // A legend built from the source.
    c.Set_CurveSourceType(gst_Imported);
    // The data set index counts from 0 but is shown from 1, so index 2 appears as 3 in the legend.
    c.Set_Filename(QStringLiteral("m.txt"), 2);
    c.Setup_LegendStr(QString());
    EXPECT_EQ(c.LegendStr(), QStringLiteral("m.txt, 3"));
    c.Set_CurveSourceType(gst_Interfaced);
    // AsYAxis picks which external parameter appears in the legend, here Driving with its value
    // 2.5.
    c.ExtParam.AsYAxis = cpy_Drv;
    c.ExtParam.Driving = 2.5;
    c.Setup_LegendStr(QString());
    EXPECT_EQ(c.LegendStr(), QStringLiteral("Linked to: Drv=2.5"));
    // For a created curve an empty argument builds nothing, so the former legend stays. A text
    // that is given wins, as the last step shows.
    c.Set_CurveSourceType(gst_Created);
    c.Setup_LegendStr(QString());
    EXPECT_EQ(c.LegendStr(), QStringLiteral("Linked to: Drv=2.5"));
    c.Setup_LegendStr(QStringLiteral("given"));
    EXPECT_EQ(c.LegendStr(), QStringLiteral("given"));
}

TEST(CurveGraph, HistoryOriginCopiesAndProcessing)
{
    TCurveDataGraph c(nullptr);
    // An empty text adds no line, so the next entry does not start with a line break.
    c.Set_HistoryStr(QString());
    EXPECT_EQ(c.HistoryStr(), QString());
    c.Set_HistoryStr(QStringLiteral("a"));
    c.Set_HistoryStr(QStringLiteral("b"));
    EXPECT_EQ(c.HistoryStr(), QStringLiteral("a\r\nb"));
    // The same NUL prefix as for legends: here it replaces the whole history where a plain text
    // would be appended.
    c.Set_HistoryStr(QString(QChar(0)) + QStringLiteral("new"));
    EXPECT_EQ(c.HistoryStr(), QStringLiteral("new"));
    c.Set_OrgInfoStr(QStringLiteral("o1"));
    c.Set_OrgInfoStr(QStringLiteral("o2"));
    EXPECT_EQ(c.OrgInfoStr(), QStringLiteral("o1\r\no2"));

    c.Set_CurveSourceType(gst_Interfaced);
    c.LinkIDStr = QStringLiteral("Link-A");
    // Link names are compared without regard to case.
    EXPECT_TRUE(c.CompareInterfaced(QStringLiteral("link-a")));
    c.Set_IsCopy();
    // Marking a copy twice is not idempotent for the history: each call adds another Copied line.
    c.Set_IsCopy();
    EXPECT_EQ(c.HistoryStr(), QStringLiteral("new\r\nCopied\r\nCopied"));
    // Copying cuts the link: the source type falls back to indifferent, so the comparison below
    // fails although LinkIDStr still holds the name.
    EXPECT_EQ(c.CurveSourceType(), gst_InDifferent);
    EXPECT_FALSE(c.CompareInterfaced(QStringLiteral("link-a")));

    TCurveDataGraph s(nullptr);
    s.Set_CurveSourceType(gst_System);
    EXPECT_TRUE(s.IsSystemCurve());
    EXPECT_FALSE(s.CanBeDeleted());
    // A copy of a system curve is no longer treated as one and may be manipulated. Its stored
    // source type stays gst_System, which the parameter record at the end confirms.
    s.Set_IsCopy();
    EXPECT_FALSE(s.IsSystemCurve());
    EXPECT_TRUE(s.CanBeManipulated());
    // Processing is counted and not a mere flag. A reset at 0 stays at 0; two sets and one reset
    // leave 1, so the curve is still in process and cannot be deleted.
    s.Reset_Processing();
    EXPECT_FALSE(s.IsProcessing());
    s.Set_Processing();
    s.Set_Processing();
    s.Reset_Processing();
    EXPECT_TRUE(s.IsProcessing());
    EXPECT_FALSE(s.CanBeDeleted());
    s.Reset_Processing();
    s.Reset_Processing();
    // Had the two resets above driven the count from 1 to -1, this set would only bring it back to
    // 0 and the curve would look idle.
    s.Set_Processing();
    EXPECT_TRUE(s.IsProcessing()); // the count never went below 0

    TCurveParamRec p;
    s.Scaling.Amplification = 3;
    s.Get_CurveParam(p);
    EXPECT_EQ(p.Scaling.Amplification, 3);
    EXPECT_EQ(p.SourceType, gst_System);
}

// Covers the text as prefix, legend and state. The prefix is built from a source letter, a domain
// letter, an ordinate letter and C for a copy: iFRC means imported, frequency, right, copied. Left
// out are the ordinate letter for curves on both axes and the source letter for curves without a
// source.
TEST(CurveGraph, LegendFormatsPrefixTextAndState)
{
    struct Case
    {
        const char *Name;
        std::function<void(TCurveDataGraph &)> Setup;
        bool WithLoc, WithName, OnlyLegend;
        const char *Expected;
    };
    const Case cases[] = {
        {"imported frequency copy on the right",
         [](TCurveDataGraph &c) {
             c.Set_CurveSourceType(gst_Imported);
             c.Set_Domain(dom_Freq);
             c.Set_OrdiLocation(olt_Right);
             c.Set_IsCopy();
         },
         true, true, false, "iFRC, \"Name\": Leg"},
        {"no source, no location, no name", [](TCurveDataGraph &) {}, false, false, false, "O: Leg"},
        {"both ordinates show no letter",
         [](TCurveDataGraph &c) {
             c.Set_CurveSourceType(gst_System);
             c.Set_OrdiLocation(olt_Both);
             c.Set_Domain(dom_Time);
         },
         true, false, false, "sT: Leg"},
        {"state in order",
         [](TCurveDataGraph &c) {
             // The state parts follow a fixed order, not the order in which they are set. Each
             // scaling group needs just one value off its default to be named.
             c.Set_ExtStr(QStringLiteral("ext"));
             c.Scaling.Props.LevelRef = 2;
             c.Scaling.ScaleValue.Ampl = 2;
             c.Scaling.Phase.t = 1;
             c.Scaling.ScaleXAxis.Shift = 1;
             // The scale flags are derived from the values, so they have to be refreshed after
             // writing to Scaling directly.
             Update_CurveScaleFlags(c.Scaling);
             c.Aborted = true;
         },
         false, false, false,
         "O: Leg, ext, level scaled, values scaled, phase scaled, x-axis scaled, aborted"},
        {"hidden hides the scaling",
         [](TCurveDataGraph &c) {
             // This text is set but missing from the expected legend: hiding suppresses it, while
             // the process state still shows.
             c.Set_ExtStr(QStringLiteral("ext"));
             c.Set_HideCurve(true);
             c.Set_Processing();
         },
         false, false, false, "O: Leg, hidden,  (in process)"},
        {"only the legend", [](TCurveDataGraph &c) { c.Set_ExtStr(QStringLiteral("ext")); }, true,
         true, true, "Leg"},
    };
    for (const Case &k : cases) {
        TCurveDataGraph c(nullptr);
        // Name and legend are set first, so a case's Setup can still change them.
        c.Set_Curvename(QStringLiteral("Name"));
        c.Set_LegendStr(QStringLiteral("Leg"));
        k.Setup(c);
        EXPECT_EQ(c.FormatGraphLegend(k.WithLoc, k.WithName, k.OnlyLegend),
                  QString::fromUtf8(k.Expected))
            << k.Name;
    }
    TCurveDataGraph c(nullptr);
    c.Set_Curvename(QStringLiteral("N"));
    QString s1, s2, s3;
    // This overload delivers the pieces separately: s1 is the prefix with its colon, s3 the state,
    // which is empty when nothing is out of the ordinary.
    c.FormatGraphLegend(false, true, false, s1, s2, s3);
    EXPECT_EQ(s1, QStringLiteral("O, \"N\": "));
    c.Set_Domain(TDomainTypes(dom_Other));
    c.Set_CurveSourceType(gst_Created);
    c.FormatGraphLegend(true, false, false, s1, s2, s3);
    // g for created, O for the other domain, L for the left ordinate.
    EXPECT_EQ(s1, QStringLiteral("gOL: "));
    EXPECT_EQ(s3, QString());
}

TEST(CurveGraph, LegendHints)
{
    TCurveDataGraph c(nullptr);
    // A curve without a source or special state yields the ordinate alone.
    EXPECT_EQ(c.FormatGraphLegend_Hint(), QStringLiteral("Left ordinate"));
    c.Set_CurveSourceType(gst_Imported);
    c.Set_IsCopy();
    c.Set_OrdiLocation(olt_Right);
    c.Set_HideCurve(true);
    c.Aborted = true;
    EXPECT_EQ(c.FormatGraphLegend_Hint(),
              QStringLiteral("Imported, Copied, Right ordinate, Hidden, Aborted"));
    // A curve on both ordinates gets no ordinate entry at all, matching the missing letter in the
    // legend prefix.
    c.Set_OrdiLocation(olt_Both);
    c.Aborted = false;
    EXPECT_EQ(c.FormatGraphLegend_Hint(), QStringLiteral("Imported, Copied, Hidden"));
}

TEST(CurveGraph, GraphLinkSelectionHidingDeletionAndRelease)
{
    TCurveDataGraph lone(nullptr);
    // Without a graph, selection and deletion have nobody to act on and throw, each with its own
    // code.
    EXPECT_EQ(CurveSystemCode([&] { (void)lone.Selected(); }), 221);
    EXPECT_EQ(CurveSystemCode([&] { lone.Set_Selected(true); }), 215);
    EXPECT_EQ(CurveSystemCode([&] { lone.Delete(); }), 225);

    TFakeGraph g;
    double x[1] = {1};
    TCurvePointsRec family;
    family.N = 1;
    family.R = x;
    TCurveDataGraph shared(&g, family, false);
    // A curve on a shared abscissa refuses deletion even though it has a graph.
    EXPECT_EQ(CurveSystemCode([&] { shared.Delete(); }), 226);

    // Allocated with new because Delete releases the object itself. A smart pointer or a stack
    // object would free it a second time.
    auto *c = new TCurveDataGraph(&g);
    const TCurveDataGraph *freed = nullptr;
    c->Set_OnFree([&](TCurveDataGraph *aCurve) { freed = aCurve; });
    c->Set_Selected(true);
    EXPECT_TRUE(c->Selected());
    c->Set_HideCurve(true);
    EXPECT_TRUE(c->HideCurve());
    EXPECT_EQ(g.ShowHideEvents, 1);
    g.CurveGraph = false;
    c->Set_HideCurve(false);
    EXPECT_EQ(g.ShowHideEvents, 1); // only curve graphs hear of it
    // The curve asks the graph to remove it, then runs the OnFree callback and reports its
    // destruction. From here on c is only an address to compare.
    c->Delete();
    ASSERT_EQ(g.Removed.size(), 1u);
    EXPECT_EQ(g.Removed[0], c);
    EXPECT_EQ(freed, c);
    ASSERT_EQ(g.Destroyed.size(), 1u);
    EXPECT_EQ(g.Destroyed[0], c);
}

// Marker text and aborted state describe the data as they were, so each way of changing the data
// has to clear both.
TEST(CurveGraph, ChangingTheDataVoidsTheMarkerTextAndTheAbortedState)
{
    const std::vector<std::function<void(TCurveDataGraph &)>> changes = {
        [](TCurveDataGraph &k) { k.Reset_Mod(); },
        [](TCurveDataGraph &k) { k.Reset_Add(-1, -1); },
        [](TCurveDataGraph &k) { k.Adjust_Alloc_Data(); },
    };
    for (const auto &change : changes) {
        auto c = Curve(nullptr, {1, 2}, {{1, 0}, {2, 0}}, false);
        c->Setup_MarkerStrings(true, false, 1, 2, btReal, 2);
        c->Aborted = true;
        // Makes sure there was a text to lose; otherwise the check after the change would pass
        // without proving anything.
        ASSERT_FALSE(c->MarkerStr().isEmpty());
        change(*c);
        EXPECT_TRUE(c->MarkerStr().isEmpty());
        EXPECT_FALSE(c->Aborted);
    }
}

// ---------------------------------------------------------------------------
// Marker read-outs

TEST(CurveGraph, MarkerValueTextsInEveryView)
{
    // Both points hold 3+j4, so the marker at 5, halfway between them, reads the same value. The
    // magnitude is 5, the level 20·log10(5) = 13.98 dB and the phase atan2(4, 3) = 53.13 degrees.
    auto c = Curve(nullptr, {0, 10}, {{3, 4}, {3, 4}}, true);
    c->ValUnits = ut_Voltage;
    struct Case
    {
        TBodeTypes View;
        const char *Expected;
    };
    const Case cases[] = {
        {btReal, "M = 3V"},
        {btImag, "M = 4V"},
        {btAmpl, "M = 5V"},
        {btLevel, "M = 13.98dB"},
        {btPhase, "M = 53.13deg"},
        {btComplex, "M = (3+j4)V"},
        {btMagPhase, "M = 5V, 53.13deg"},
        {btLevelPhase, "M = 13.98dB, 53.13deg"},
    };
    for (const Case &k : cases) {
        c->Setup_MarkerStrings(true, false, 5, 0, k.View, 2);
        EXPECT_EQ(c->MarkerStr(), QString::fromUtf8(k.Expected)) << int(k.View);
    }
    // Switching the marker off clears the text left by the last case.
    c->Setup_MarkerStrings(false, false, 5, 0, btReal, 2);
    EXPECT_EQ(c->MarkerStr(), QString());
    TCurveDataGraph empty(nullptr);
    empty.Setup_MarkerStrings(true, false, 5, 0, btReal, 2);
    EXPECT_EQ(empty.MarkerStr(), QString());
}

// In the difference mode d is the second marker's value minus the first's and r is the second
// divided by the first. With r = j2 the level is 20·log10(2) = 6.02 dB and the phase 90 degrees.
// Differences carry the unit, ratios have none.
TEST(CurveGraph, MarkerDifferenceTexts)
{
    // (1, 0) at x = 0 and (0, 2) at x = 1: d = (-1, 2), r = (0, 2).
    auto c = Curve(nullptr, {0, 1}, {{1, 0}, {0, 2}}, true);
    c->ValUnits = ut_Voltage;
    struct Case
    {
        TBodeTypes View;
        const char *Expected;
    };
    const Case cases[] = {
        {btReal, "M: d= -1V, r= 0"},
        {btImag, "M: d= 2V, r= 2"},
        {btComplex, "M: d= (-1+j2)V, r= +j2"},
        {btLevel, "M: r= 6.02dB"},
        {btLevelPhase, "M: r= 6.02dB, 90deg"},
        {btPhase, "M: d= 90deg"},
        {btAmpl, "M: r= 2"},
        {btAmplPhase, "M: r= 2, 90deg"},
    };
    for (const Case &k : cases) {
        c->Setup_MarkerStrings(true, true, 0, 1, k.View, 2);
        EXPECT_EQ(c->MarkerStr(), QString::fromUtf8(k.Expected)) << int(k.View);
    }
    // The ratio's level leaves the curve's level reference out.
    c->Scaling.Props.LevelRef = 10;
    c->Setup_MarkerStrings(true, true, 0, 1, btLevel, 2);
    EXPECT_EQ(c->MarkerStr(), QStringLiteral("M: r= 6.02dB"));

    // A zero at the first marker gives no ratio.
    auto z = Curve(nullptr, {0, 1}, {{0, 0}, {1, 0}}, false);
    // The real view still has its difference of 1 - 0, so only the r part drops out. The level
    // view shows nothing but a ratio and therefore ends up empty.
    z->Setup_MarkerStrings(true, true, 0, 1, btReal, 2);
    EXPECT_EQ(z->MarkerStr(), QStringLiteral("M: d= 1"));
    z->Setup_MarkerStrings(true, true, 0, 1, btLevel, 2);
    EXPECT_EQ(z->MarkerStr(), QString());
}

// ---------------------------------------------------------------------------
// Property sheets

TEST(CurveGraph, DataPropertySheet)
{
    auto c = Curve(nullptr, {10, 20, 30}, {{1, 0}, {2, 0}, {3, 0}}, false);
    c->xUnits = ut_Frequency;
    c->Set_Domain(dom_Freq);
    c->Scaling.ScaleValue.DCOffset = 1;
    // The DC offset was written directly, so the flags must be refreshed before the sheet is made.
    Update_CurveScaleFlags(c->Scaling);
    c->Set_OrdiLocation(olt_Right);
    c->Set_CurveSourceType(gst_Interfaced);
    c->LinkIDStr = QStringLiteral("L1");
    c->Set_IsCopy();
    QStringList lines;
    // An empty property set selects all sections, whereas a set with entries limits the sheet to
    // those.
    c->Add_DataProperties(lines, TGraphPropertySet{});
    const QStringList expectedStart = {
        QStringLiteral("x-axis"),
        QStringLiteral("  Total number of points = 3"),
        QStringLiteral("  Domain type            = Frequency"),
        QStringLiteral("  Units                  = Hz"),
        QStringLiteral("  Axis type              = linear, dx = 10Hz"),
        QStringLiteral("  Total range            = 10Hz ... 30Hz"),
        QStringLiteral(" "),
        QStringLiteral("Parameters"),
    };
    // Stops the test when the sheet is too short to compare its beginning.
    ASSERT_GE(lines.size(), expectedStart.size());
    EXPECT_EQ(lines.mid(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(lines.contains(QStringLiteral("  Used for y-axis   = 3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Driving is rms    = false")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Coordinate system = Spherical")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Format = Scalar")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Level Type = Peak: 20log[V]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Scaling")));
    EXPECT_TRUE(lines.contains(QStringLiteral("    DC-offset     = 1")));
    const QStringList status = lines.mid(lines.indexOf(QStringLiteral("Status")));
    // The copy is no longer linked, so no link text follows its source name.
    EXPECT_EQ(status, (QStringList{QStringLiteral("Status"), QStringLiteral("  Right axis"),
                                   QStringLiteral("  "), QStringLiteral("  Copied")}));

    // One section only; a complex curve's DC offset is not asked for.
    auto v = Curve(nullptr, {1, 2, 4, 8}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}, true);
    v->Scaling.ScaleValue.DCOffset = 1;
    v->Scaling.ScaleValue.Ampl = 2;
    Update_CurveScaleFlags(v->Scaling);
    QStringList values;
    v->Add_DataProperties(values, TGraphPropertySet{gpy_Values});
    EXPECT_EQ(values.first(), QStringLiteral(" "));
    EXPECT_TRUE(values.contains(QStringLiteral("  Format = Complex")));
    EXPECT_TRUE(values.contains(QStringLiteral("    Amplification = 2")));
    // The lines are joined so that the text is found missing from every line, whatever its
    // indentation or value.
    EXPECT_FALSE(values.join(QString()).contains(QStringLiteral("DC-offset")));
    EXPECT_FALSE(values.contains(QStringLiteral("x-axis")));

    QStringList x;
    v->Add_DataProperties(x, TGraphPropertySet{gpy_xAxis});
    EXPECT_TRUE(x.contains(QStringLiteral(
        "  Axis type              = warped, dx = 1 ... 4, log, pts/oct (tot) = 1")));
    TCurveDataGraph none(nullptr);
    QStringList n;
    none.Add_DataProperties(n, TGraphPropertySet{gpy_xAxis});
    EXPECT_TRUE(n.contains(QStringLiteral("No data available")));
}

TEST(CurveGraph, OriginPropertySheet)
{
    TCurveDataGraph c(nullptr);
    c.LinkIDStr = QStringLiteral("ext-7");
    c.Set_OrgInfoStr(QStringLiteral("line 1"));
    c.Set_OrgInfoStr(QStringLiteral("line 2"));
    QStringList lines;
    c.Add_OrgProperties(lines);
    // Seven fixed lines plus one for each line of origin text; the indexing below depends on this
    // count.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("Info of Origin"));
    // Only the label is compared, since the time itself is not set by the test.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Time stamp           = ")));
    EXPECT_EQ(lines[3], QStringLiteral("External link handle = ext-7"));
    EXPECT_EQ(lines[4], QStringLiteral("Internal Lumen handle = ") + QString::number(c.ID()));
    EXPECT_EQ(lines.mid(7), (QStringList{QStringLiteral("line 1"), QStringLiteral("line 2")}));
}

// ---------------------------------------------------------------------------
// The graph's processing window

TEST(CurveGraph, ProcessingWindowWeightsTheValues)
{
    TFakeGraph g;
    // The step at 1.5 halves the point at x = 1 and leaves the one at x = 2 unchanged, so one
    // curve shows both effects.
    g.Win.Weight = [](double x) { return x < 1.5 ? 0.5 : 1.0; };
    auto c = Curve(&g, {1, 2}, {{2, 2}, {2, 2}}, true);
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{2, 2})); // window inactive
    g.Active = true;
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{1, 1}));
    EXPECT_EQ(c->Get_Value_Org(1), (Complex{2, 2}));
    // The floating-point argument selects the read by abscissa, which must be weighted just like
    // the read by index.
    EXPECT_EQ(c->Get_Value_Org(1.0, false), (Complex{1, 1}));
    EXPECT_EQ(c->Get_Value(0, false), (Complex{1, 1})); // the scaled value sees it too

    // A phase-only window turns the angle and keeps the magnitude.
    g.Win.Phase = true;
    const Complex z = c->Get_Value_Org(0);
    EXPECT_NEAR(std::hypot(z.x, z.y), std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(std::atan2(z.y, z.x), M_PI / 8, 1e-12);

    // Continuous phase: the amplitude part only, and nothing for a phase-only window.
    c->Set_IsContPhase(true);
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{2, 2}));
    g.Win.Phase = false;
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{1, 2}));

    // This switch overrides an active window for this curve alone; the graph's own state is not
    // touched.
    c->FIgnoreProcWindow = true;
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{2, 2}));
    EXPECT_FALSE(c->IsProcWinActive(false));
}

TEST(CurveGraph, EveryViewSeesTheProcessingWindow)
{
    // The window halves the first point; a plain curve holding the halved
    // values shows what every view of the graph's curve must show.
    TFakeGraph g;
    g.Active = true;
    g.Win.Weight = [](double x) { return x < 1.5 ? 0.5 : 1.0; };
    for (const bool isVector : {false, true}) {
        // As a plain curve, -4+j3 keeps only -4. The weight 0.5 then gives -2, or -2+j1.5 for the
        // complex curve.
        auto c = Curve(&g, {1, 2}, {{-4, 3}, {2, 2}}, isVector);
        const Complex first = isVector ? Complex{-2, 1.5} : Complex{-2, 0};
        TCurveDataBase expected(2, isVector);
        expected.Point_Add(1, first);
        expected.Point_Add(2, Complex{2, isVector ? 2.0 : 0.0});
        expected.Check_Curve();
        // Walks the view types by number, so they must stay contiguous from btReal to btLevelPhase
        // and BodeTypeNames must follow the same order. Exact comparison works because halving
        // these numbers loses no bits.
        for (int t = btReal; t <= btLevelPhase; ++t) {
            const TBodeTypes view = TBodeTypes(t);
            for (int32_t i = 0; i < 2; ++i) {
                EXPECT_EQ(c->Get_Value_BodeType(view, i, false),
                          expected.Get_Value_BodeType(view, i, false))
                    << BodeTypeNames[t] << (isVector ? " complex " : " real ") << i;
                EXPECT_EQ(c->Get_Value_Org_BodeType(view, i, false),
                          expected.Get_Value_Org_BodeType(view, i, false))
                    << BodeTypeNames[t] << (isVector ? " complex " : " real ") << i;
            }
        }
        EXPECT_EQ(c->Get_Ampl(0), expected.Get_Ampl(0));
    }
}

TEST(CurveGraph, ProcessingWindowRanges)
{
    TFakeGraph g;
    // Indexes 0 to 5 hold -2, -1, 1, 2, 3 and 4; the gap around zero matters for the logarithmic
    // grid check.
    auto c = Curve(&g, {-2, -1, 1, 2, 3, 4}, std::vector<Complex>(6, Complex{1, 0}), false);
    TMinMaxRec r;
    int32_t i1, i2, imin, imax;
    EXPECT_TRUE(c->Get_Range_ProcWin(r, i1, i2, imin, imax));
    EXPECT_EQ(r, (TMinMaxRec{-2, 4}));
    EXPECT_EQ(i2, 5);
    EXPECT_EQ(c->DistanceToZeroForLogGrids(), 1); // the first point above zero

    g.Active = true;
    g.Win.HasLower = true;
    // The bounds lie between points on purpose: 1.5 to 3.5 covers x = 2 and 3, which are indexes 3
    // and 4.
    g.Win.Lower = 1.5;
    g.Win.HasUpper = true;
    g.Win.Upper = 3.5;
    EXPECT_TRUE(c->Get_Range_ProcWin(r, i1, i2, imin, imax));
    EXPECT_EQ(r, (TMinMaxRec{1.5, 3.5})); // the points it covers, the range as the window has it
    EXPECT_EQ(i1, 3);
    EXPECT_EQ(i2, 4);
    // The window's lower bound is above zero, so it takes the place of the first positive point.
    EXPECT_EQ(c->DistanceToZeroForLogGrids(), 1.5);
    EXPECT_EQ(c->Get_Range_ProcWin(), (TMinMaxRec{1.5, 3.5}));
    // The argument is an abscissa, not an index: 2 lies inside the window, while 1 and 3.6 fall
    // outside.
    EXPECT_TRUE(c->IsInProcWinRange(2));
    EXPECT_FALSE(c->IsInProcWinRange(1));
    EXPECT_FALSE(c->IsInProcWinRange(3.6));
    EXPECT_TRUE(c->HasDataProcWin());
    QStringList lines;
    c->Add_DataProperties(lines, TGraphPropertySet{gpy_xProcWin});
    EXPECT_EQ(lines, QStringList{QStringLiteral("  Process window = N = 2")});

    // A window between two points holds none of them.
    g.Win.Lower = 2.2;
    g.Win.Upper = 2.8;
    EXPECT_FALSE(c->HasDataProcWin());
    // Add_DataProperties appends, so the line from the previous call has to go first.
    lines.clear();
    c->Add_DataProperties(lines, TGraphPropertySet{gpy_xProcWin});
    EXPECT_EQ(lines, QStringList{QStringLiteral(
                         "  Process window = in-between two points, 2.2 ... 2.8")});

    // A phase-only window leaves the ranges alone; the flag goes to the window.
    g.Win.Phase = true;
    EXPECT_EQ(c->Get_Range_ProcWin(), (TMinMaxRec{-2, 4}));
    c->RectWin_Apply();
    EXPECT_TRUE(g.Win.ApplyRectWin);
    c->RectWin_Reset();
    EXPECT_FALSE(g.Win.ApplyRectWin);

    auto d = Curve(&g, {-2, -1, 1, 2, 3, 4}, std::vector<Complex>(6, Complex{1, 0}), false);
    EXPECT_TRUE(c->HasSameAbscissa(*d));
    // Moving the last point by 0.001 is enough to make the two abscissas differ. Check_Curve runs
    // again because the data were changed.
    d->Absc_Mod(5, 4.001);
    d->Check_Curve();
    EXPECT_FALSE(c->HasSameAbscissa(*d));
}
