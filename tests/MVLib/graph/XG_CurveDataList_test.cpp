/*
 * Exercises a family of curves, each placed at a y value: membership, lookups, the shared
 * abscissa, the stream format, the y axis with its scaling and period, interpolation between
 * curves, extrema, and the running y range. AddCurves builds curves with their own abscissas and
 * MakeShared builds curves on one array owned by the family. Point values encode the curve and the
 * point, so an expected number tells where it came from. Check_Curves puts the curves in order of
 * y, and the index lookups rely on this order. Stream tests write a family or a hand-built block
 * to bytes and load it with StreamReader followed by AfterLoad.
 */
#include "MVLib/graph/XG_CurveDataList.h"

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "support/CurveFamilyBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using streambytes::FamilyBlock;
using streambytes::TFamilyBlockRec;

namespace {

// A graph that records which curves report their destruction, and in which order. Destroyed holds
// addresses of curves that are gone, so the tests may compare these pointers but must not follow
// them.
class TListFakeGraph : public TCurveGraphLink
{
public:
    int64_t GraphID = 4711;
    QString Info;
    std::vector<const TCurveDataGraph *> Destroyed;
    const TCurveDataGraph *SelectedCurve = nullptr;

    void NotifyCurveDestroyed(TCurveDataGraph *aCurve) override { Destroyed.push_back(aCurve); }
    bool IsCurveGraph() const override { return true; }
    bool Get_CurveSelected(const TCurveDataGraph *aCurve) const override
    {
        return aCurve == SelectedCurve;
    }
    int64_t ID() const override { return GraphID; }
    QString InfoStr() const override { return Info; }
};

// Runs f and gives the code of the EMVSystem it raises, or 0 when it raises nothing. Other
// exception types pass through and fail the test, so a plain ERangeError is not mistaken for a
// system code.
int32_t ListSystemCode(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EMVSystem &e) {
        return e.code();
    }
    return 0;
}

// Curve k at y value ys[k]: n points at x = 0, 1, ..., values 10 k + i.
void AddCurves(TCurveDataListGraph &L, const std::vector<double> &ys, int32_t n, bool aIsVector)
{
    // k starts at 0 on each call, whatever L already holds, so a second call repeats the same
    // values. Check_Curves sorts on y at the end, so curve k of the input is curve k of the family
    // only if ys ascends.
    for (std::size_t k = 0; k < ys.size(); ++k) {
        TCurveDataGraph *c = L.Add_Curve(n, aIsVector, QString());
        for (int32_t i = 0; i < n; ++i)
            c->Point_Add(i, 10.0 * double(k) + i, aIsVector ? -double(i) : 0.0);
        c->Set_yAxisOrgValue(ys[k]);
    }
    L.Check_Curves();
}

// An angle family: y is the spherical azimuth.
void MakeAngular(TCurveDataListGraph &L)
{
    for (int32_t k = 0; k < L.Get_NumCurves(); ++k) {
        L.Get_Curve(k)->ExtParam.CoordType = gcs_Spherical;
        L.Get_Curve(k)->ExtParam.AsYAxis = cpy_x3;
    }
}

std::vector<double> Steps(double a, double step, int32_t n)
{
    std::vector<double> v;
    for (int32_t i = 0; i < n; ++i)
        v.push_back(a + step * i);
    return v;
}

// nCurves curves on one abscissa xs, curve k holding 100 k + i at point i.
void MakeShared(TCurveDataListGraph &L, const std::vector<double> &xs, int32_t nCurves)
{
    // The abscissas are left in the order given: Check_Curves is not called here, and a test that
    // needs a sorted family calls it itself. All curves write the same xs, since they sit on one
    // array.
    TCreateSharedCurveRec p;
    Init_CreateSharedCurveRec(int32_t(xs.size()), nCurves, TDataPropRec{dom_Freq, dbl_Rms, 2.0},
                              false, ut_Frequency, ut_Pressure, p);
    L.Create_SharedCurves(p);
    for (int32_t k = 0; k < nCurves; ++k)
        for (std::size_t i = 0; i < xs.size(); ++i)
            L.Get_Curve(k)->Point_Add(xs[i], 100.0 * k + double(i), 0);
}

QByteArray Written(const TCurveDataListBase &L)
{
    auto S = TKStreamer::Create_Memory();
    L.StreamWriter(*S);
    return streambytes::BytesOf(*S);
}

void Read(TCurveDataListBase &L, const QByteArray &aBytes, bool aWithID)
{
    // AfterLoad completes the load and must come after StreamReader. When the reader throws,
    // AfterLoad is not reached, so the damaged-stream tests see the family as the reader left it.
    auto S = streambytes::Reader(aBytes);
    L.StreamReader(*S, aWithID);
    L.AfterLoad();
}

// True only for EBrokenStream. Another exception escapes to the test, so a damaged block that
// fails in some other way is not counted as recognised.
bool IsBrokenStream(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EBrokenStream &) {
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Empty families and error codes

TEST(CurveFamily, EmptyFamilyAnswersWithoutCurves)
{
    TCurveDataListGraph L(nullptr);
    EXPECT_FALSE(L.ValidData(false));
    EXPECT_FALSE(L.ValidData(true));
    EXPECT_FALSE(L.ValidData(0, false));
    EXPECT_FALSE(L.HasValues(false));
    EXPECT_EQ(L.xUnit(), ut_SCI);
    EXPECT_EQ(L.ValUnit(), ut_SCI);
    EXPECT_EQ(L.Domain(), dom_Other);
    EXPECT_EQ(L.DataProps(), (TDataPropRec{dom_Other, dbl_Peak, 0}));
    // r is filled with {1, 2} before each query, because a failing query has to clear its result
    // and not merely return false.
    TMinMaxRec r{1, 2};
    EXPECT_FALSE(L.Get_xRange_Show(dat_lin, r));
    EXPECT_EQ(r, TMinMaxRec{});
    r = {1, 2};
    EXPECT_FALSE(L.Get_Extrema(btReal, false, r));
    EXPECT_EQ(r, TMinMaxRec{});
    EXPECT_EQ(L.Get_CenterCurve(), nullptr);
    EXPECT_EQ(L.Get_FirstCurve(), nullptr);
    EXPECT_EQ(L.Get_LastCurve(), nullptr);
    // Without curves both statements hold, as no curve contradicts them. Code that tells scalar
    // from vector families by these two has to deal with the empty family first.
    EXPECT_TRUE(L.AreAllScalar());
    EXPECT_TRUE(L.AreAllVector());
    EXPECT_FALSE(L.IsXAxisLinear());
    EXPECT_EQ(L.Get_NumAbscPoints(), 0);
    EXPECT_EQ(L.Get_CreateSharedCurveRec(), TCreateSharedCurveRec{});
    TCurveParamRec p;
    L.Get_CurveParam(p);
    // The empty family hands out a zeroed scaling, amplification and stretch both 0, not the
    // neutral 1 that ResetCurveScaling puts on a curve.
    EXPECT_EQ(p.Scaling.Amplification, 0);
    EXPECT_EQ(p.Scaling.ScaleXAxis.Stretch, 0);
    EXPECT_FALSE(L.Check_Curves());
}

TEST(CurveFamily, EmptyFamilyRaisesItsErrors)
{
    TCurveDataListGraph L(nullptr);
    EXPECT_EQ(ListSystemCode([&] { L.CurveScaling(); }), 1766);
    EXPECT_EQ(ListSystemCode([&] { L.ResetCurveScaling(); }), 1779);
    EXPECT_EQ(ListSystemCode([&] { L.Add_SharedCurve(); }), 393);
    // The three overloads for y raise the same code 1255 on an empty family, whereas Get_Curve
    // raises a range error. The index and y variables only serve as arguments here.
    EXPECT_EQ(ListSystemCode([&] { L.Get_yAxisIndex(1.0); }), 1255);
    double y = 0;
    int32_t i = 0, j = 0;
    TMinMaxRec r{0, 1};
    EXPECT_EQ(ListSystemCode([&] { L.Get_yAxisIndex(i, y); }), 1255);
    EXPECT_EQ(ListSystemCode([&] { L.Get_yAxisIndex(i, j, r); }), 1255);
    EXPECT_THROW(L.Get_Curve(0), ERangeError);
    // A periodic family without curves has no period to wrap into.
    L.Set_yAxisParams(ut_Degree, TCurveScaleAxisRec{}, true);
    ASSERT_TRUE(L.IsPeriodic());
    EXPECT_THROW(L.Get_Curve(5), ERangeError);
    EXPECT_THROW(L.Get_yAxisValue(-1, false), ERangeError);
    EXPECT_FALSE(L.RangeToIndex({0, 90}, i, j));
    EXPECT_FALSE(L.Get_Extrema(btReal, {0, 1}, {0, 90}, false, r));
    int32_t ax = 0, ay = 0;
    // The y window {350, 10} runs backwards, and there is no curve at all; both index results have
    // to become -1 and not keep the 0 they came with.
    EXPECT_FALSE(L.Get_xyAxisIndex_MinMax(btReal, mm_Max, {0, 1}, {350, 10}, ax, ay));
    EXPECT_EQ(ax, -1);
    EXPECT_EQ(ay, -1);
}

TEST(CurveFamily, SharedFamilyRefusesWhatWouldPartItsCurves)
{
    TCurveDataListGraph L(nullptr);
    MakeShared(L, {1, 2, 3}, 2);
    TCurveDataListGraph other(nullptr);
    AddCurves(other, {0}, 2, false);
    TCurveDataGraph *c0 = L.Get_Curve(0);
    struct TCase
    {
        const char *what;
        std::function<void()> f;
        int32_t code;
    };
    // Each operation has its own code, so a case also shows which guard refused. Two ways of
    // adding are refused as well: a curve created with its own points (370) and a finished curve
    // that is not on the family's array (359).
    const std::vector<TCase> cases = {
        {"Move_Curves", [&] { L.Move_Curves(other); }, 240},
        {"Remove_Curve", [&] { L.Remove_Curve(c0); }, 559},
        {"Delete_Curve", [&] { L.Delete_Curve(c0); }, 470},
        {"Delete_OrgCurves", [&] { L.Delete_OrgCurves(); }, 491},
        {"Delete_NonCopiedCurves", [&] { L.Delete_NonCopiedCurves(); }, 514},
        {"Delete_FlaggedCurves", [&] { L.Delete_FlaggedCurves(); }, 538},
        {"Setup_MarkerStrings", [&] { L.Setup_MarkerStrings(true, false, 1, 2, btReal, 3); }, 865},
        {"Add_Curve(points)", [&] { L.Add_Curve(3, false, QString()); }, 370},
        {"Add_Curve(own curve)",
         [&] { L.Add_Curve(std::make_unique<TCurveDataGraph>(nullptr, 3, false, QString())); },
         359},
    };
    for (const TCase &t : cases)
        EXPECT_EQ(ListSystemCode(t.f), t.code) << t.what;
    // The refusals must come before anything changes: both families still hold the curves they
    // started with.
    EXPECT_EQ(L.Get_NumCurves(), 2);
    EXPECT_EQ(other.Get_NumCurves(), 1);

    // A curve on this array joins; one on another family's array does not.
    TCurvePointsRec foreign = L.SharedxAxis();
    std::vector<double> elsewhere(3, 0.0);
    // The record now equals the family's abscissa in everything but the address. Sharing goes by
    // the array itself, so a copy with the same count does not make a curve a member.
    foreign.R = elsewhere.data();
    EXPECT_EQ(ListSystemCode([&] {
                  other.Add_Curve(std::make_unique<TCurveDataGraph>(nullptr, foreign, false));
              }),
              359);
    // The curve is built on the record of L, array address included, and is therefore accepted
    // into the shared family as a third curve.
    EXPECT_NE(L.Add_Curve(std::make_unique<TCurveDataGraph>(nullptr, L.SharedxAxis(), false)),
              nullptr);
    EXPECT_EQ(L.Get_NumCurves(), 3);
}

// ---------------------------------------------------------------------------
// Membership

TEST(CurveFamily, CenterCurveIsAtHalfTheCount)
{
    // With n / 2 in whole numbers the centre is index 0, 1, 1, 2, 2 for 1 to 5 curves; with an
    // even count it is the upper of the two middle curves.
    for (int32_t n : {1, 2, 3, 4, 5}) {
        TCurveDataListGraph L(nullptr);
        AddCurves(L, Steps(0, 1, n), 1, false);
        EXPECT_EQ(L.Get_CenterCurve(), L.Get_Curve(n / 2)) << n;
    }
}

TEST(CurveFamily, MoveCurvesAppendsEveryCurveInItsOrder)
{
    TCurveDataListGraph source(nullptr), target(nullptr);
    AddCurves(source, {5, 6, 7, 8}, 2, false);
    AddCurves(target, {1}, 2, false);
    // The addresses are collected before the move. Finding the same addresses in the target shows
    // that the curves themselves change owner and are not copied.
    std::vector<TCurveDataGraph *> moved;
    source.Get_AllCurves(moved, false);
    target.Move_Curves(source);
    EXPECT_EQ(source.Get_NumCurves(), 0);
    EXPECT_EQ(source.yRange(), TMinMaxRec{});
    ASSERT_EQ(target.Get_NumCurves(), 5);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(target.Get_Curve(k + 1), moved[std::size_t(k)]);
    EXPECT_EQ(target.yRange(), (TMinMaxRec{1, 8}));
}

TEST(CurveFamily, DeletingFreesOnlyTheCurvesAsked)
{
    TListFakeGraph g;
    TCurveDataListGraph L(&g);
    AddCurves(L, {0, 1, 2, 3}, 2, false);
    TCurveDataGraph *a = L.Get_Curve(0), *b = L.Get_Curve(1), *c = L.Get_Curve(2),
                    *d = L.Get_Curve(3);
    a->Set_CurveSourceType(gst_System); // may not be deleted by the user
    b->Set_IsCopy();
    c->TmpFlag = true;
    d->TmpFlag = true;
    d->Set_Processing(); // flagged, but in process

    TCurveDataListGraph other(nullptr);
    AddCurves(other, {9}, 1, false);
    // The two calls treat a curve of another family differently: Delete_Curve does nothing, while
    // Remove_Curve raises a range error, since it has no curve to hand back.
    L.Delete_Curve(other.Get_Curve(0));
    EXPECT_EQ(L.Get_NumCurves(), 4);
    EXPECT_EQ(other.Get_NumCurves(), 1);
    EXPECT_THROW(L.Remove_Curve(other.Get_Curve(0)), ERangeError);

    // c and d are both flagged, but d is in process and stays. Only c is destroyed at this point.
    L.Delete_FlaggedCurves();
    EXPECT_EQ(g.Destroyed, (std::vector<const TCurveDataGraph *>{c}));
    // Curves the user may not delete go, last first.
    L.Delete_OrgCurves();
    EXPECT_EQ(g.Destroyed, (std::vector<const TCurveDataGraph *>{c, d, a}));
    ASSERT_EQ(L.Get_NumCurves(), 1);
    // Only b is left, so the y range has shrunk from 0 .. 3 to its single value 1.
    EXPECT_EQ(L.yRange(), (TMinMaxRec{1, 1}));
    L.Delete_NonCopiedCurves();
    ASSERT_EQ(L.Get_NumCurves(), 1);
    EXPECT_EQ(L.Get_Curve(0), b);
    // The new curve is no copy and goes again, while b is a copy and survives this call as it did
    // the one before.
    AddCurves(L, {4}, 1, false);
    L.Delete_NonCopiedCurves();
    EXPECT_EQ(L.Get_NumCurves(), 1);
    // Remove_Curve takes the curve out without destroying it and passes ownership to the caller,
    // so kept frees it at the end of the test.
    std::unique_ptr<TCurveDataGraph> kept = L.Remove_Curve(b);
    EXPECT_EQ(kept.get(), b);
    EXPECT_EQ(L.Get_NumCurves(), 0);
}

TEST(CurveFamily, FlaggedCurvesGoWhateverTheyAre)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {0, 1, 2}, 1, false);
    L.Get_Curve(0)->Set_CurveSourceType(gst_System);
    L.Get_Curve(0)->TmpFlag = true;
    L.Get_Curve(2)->TmpFlag = true;
    TCurveDataGraph *b = L.Get_Curve(1);
    // Unlike Delete_FlaggedCurves, this call asks nothing but the flag: the system curve 0, which
    // the user may not delete, goes with curve 2.
    L.Delete_FlaggedCurves_Basic();
    ASSERT_EQ(L.Get_NumCurves(), 1);
    EXPECT_EQ(L.Get_Curve(0), b);
    EXPECT_EQ(L.yRange(), (TMinMaxRec{1, 1}));
}

// ---------------------------------------------------------------------------
// Lookups

TEST(CurveFamily, LookupsFindTheFirstMatchingCurve)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {0, 1, 2, 3}, 1, false);
    TCurveDataGraph *c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = L.Get_Curve(k);
    c[1]->Set_CurveSourceType(gst_Interfaced);
    // The two link strings differ only in case. Lookups ignore case, so both curves match and the
    // first one is found until it drops out.
    c[1]->LinkIDStr = QStringLiteral("Link-A");
    c[2]->Set_CurveSourceType(gst_Interfaced);
    c[2]->LinkIDStr = QStringLiteral("link-a");
    c[0]->RefID = c[2]->RefID = c[3]->RefID = 77;
    c[2]->Tags = {0, 5, 0};
    c[3]->Tags = {0, 5, 1};

    EXPECT_EQ(L.Get_CurveOnID(c[2]->ID()), c[2]);
    EXPECT_EQ(L.Get_CurveOnID(-1), nullptr);
    EXPECT_EQ(L.Get_CurveOnLinkIDStr(QStringLiteral("LINK-a")), c[1]);
    c[1]->Set_IsCopy(); // a copy is no longer the linked curve
    EXPECT_EQ(L.Get_CurveOnLinkIDStr(QStringLiteral("LINK-a")), c[2]);

    struct TCase
    {
        int32_t occurrence, tagIndex, tagValue;
        TCurveDataGraph *found;
    };
    // Occurrence counts matches from 1, and 0 counts as 1. Tag index -1 switches the tag test off.
    // With tag 1 equal to 5 only c[2] and c[3] remain, so occurrence 2 is c[3]; with three matches
    // in all, occurrence 4 finds nothing.
    for (const TCase &t : {TCase{0, -1, 0, c[0]}, TCase{1, -1, 0, c[0]}, TCase{2, -1, 0, c[2]},
                           TCase{3, -1, 0, c[3]}, TCase{4, -1, 0, nullptr}, TCase{0, 1, 5, c[2]},
                           TCase{2, 1, 5, c[3]}, TCase{0, 2, 1, c[3]}, TCase{0, 2, 9, nullptr}})
        EXPECT_EQ(L.Get_CurveOnRefID(77, t.occurrence, t.tagIndex, t.tagValue), t.found)
            << t.occurrence << " " << t.tagIndex;
    EXPECT_EQ(L.Get_CurveOnTag(1, 5), c[2]);
    EXPECT_EQ(L.Get_CurveOnTag(2, 1), c[3]);
    // Each curve here has three tags, so the index must lie in 0 .. 2; anything else is an error
    // and not merely a miss. The empty family below gives a null pointer for the same index 3,
    // having no tags to check it against.
    EXPECT_THROW(L.Get_CurveOnTag(3, 0), ERangeError);
    EXPECT_THROW(L.Get_CurveOnTag(-1, 0), ERangeError);
    EXPECT_THROW(L.Get_CurveOnRefID(77, 0, 3, 0), ERangeError);
    TCurveDataListGraph empty(nullptr);
    EXPECT_EQ(empty.Get_CurveOnTag(3, 0), nullptr);

    // The flag true leaves hidden curves out, which drops c[3] from the second list. The third
    // list goes by source kind and holds only c[2], because c[1] became a copy above.
    c[3]->Set_HideCurve(true);
    std::vector<TCurveDataGraph *> all, visible, linked;
    L.Get_AllCurves(all, false);
    L.Get_AllCurves(visible, true);
    L.Get_AllCurves(linked, gst_Interfaced, false);
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(visible, (std::vector<TCurveDataGraph *>{c[0], c[1], c[2]}));
    EXPECT_EQ(linked, (std::vector<TCurveDataGraph *>{c[2]}));
}

TEST(CurveFamily, ClassificationFollowsSharingAndKinds)
{
    TCurveDataListGraph mixed(nullptr);
    AddCurves(mixed, {0}, 2, false);
    AddCurves(mixed, {1}, 2, true);
    EXPECT_EQ(mixed.NumVectorCurves(), 1);
    EXPECT_FALSE(mixed.AreAllScalar());
    EXPECT_FALSE(mixed.AreAllVector());
    EXPECT_FALSE(mixed.IsThereAnOriginal());
    mixed.Get_Curve(1)->Set_CurveSourceType(gst_System);
    EXPECT_TRUE(mixed.IsThereAnOriginal());

    TCurveDataListGraph shared(nullptr);
    MakeShared(shared, {1, 2, 4}, 3);
    EXPECT_EQ(shared.NumVectorCurves(), 0);
    EXPECT_TRUE(shared.AreAllScalar());
    EXPECT_FALSE(shared.AreAllVector());
    // The abscissas 1, 2, 4 have steps of 1 and 2, so the axis is not linear.
    EXPECT_FALSE(shared.IsXAxisLinear());
    EXPECT_EQ(shared.DataProps(), (TDataPropRec{dom_Freq, dbl_Rms, 2.0}));
    EXPECT_EQ(shared.xUnit(), ut_Frequency);
    EXPECT_EQ(shared.ValUnit(), ut_Pressure);

    shared.FLinkIDStr = QStringLiteral("Abc");
    EXPECT_TRUE(shared.CompareLinkIDStr(QStringLiteral("aBC")));
    EXPECT_FALSE(shared.CompareLinkIDStr(QStringLiteral("Abd")));
    shared.Get_Curve(0)->Set_CurveSourceType(gst_Interfaced);
    shared.Get_Curve(0)->LinkIDStr = QStringLiteral("x");
    shared.Reset_SourceType();
    EXPECT_EQ(shared.Get_Curve(0)->CurveSourceType(), gst_InDifferent);
    EXPECT_TRUE(shared.Get_Curve(0)->LinkIDStr.isEmpty());
    EXPECT_FALSE(shared.CompareLinkIDStr(QString()));
}

TEST(CurveFamily, ScalingIsSetOnEveryCurveAndResetFromTheFirst)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {0, 1}, 2, false);
    TCurveScaleRec s = L.CurveScaling();
    s.Amplification = 3;
    L.Set_CurveScaling(s);
    EXPECT_EQ(L.Get_Curve(1)->Scaling.Amplification, 3);
    // The call returns the scaling that the first curve had, amplification 3, and then puts every
    // curve back to 1. A caller that wants to restore the old scaling must keep the returned
    // record.
    EXPECT_EQ(L.ResetCurveScaling().Amplification, 3);
    EXPECT_EQ(L.Get_Curve(0)->Scaling.Amplification, 1);
    EXPECT_EQ(L.Get_Curve(1)->Scaling.Amplification, 1);
    L.Set_DataProps(TDataPropRec{dom_Time, dbl_Power, 5});
    EXPECT_EQ(L.Get_Curve(1)->Get_DataProps(), (TDataPropRec{dom_Time, dbl_Power, 5}));
    EXPECT_TRUE(L.Is10LogLevel());
}

// ---------------------------------------------------------------------------
// Texts

TEST(CurveFamily, UserLegendStaysAndShowsItsLinesJoined)
{
    TCurveDataListGraph L(nullptr);
    EXPECT_EQ(L.LegendStr(), QString());
    L.Set_LegendStr(QStringLiteral("auto"));
    EXPECT_EQ(L.LegendStr(), QStringLiteral("auto"));
    // Once a user legend is set, Set_LegendStr no longer changes what is shown. The stored lines
    // are joined with "; " for display, and the line break at the end adds no empty part.
    L.Set_UserLegendStr(QStringLiteral("A\r\nB\r\n"));
    L.Set_LegendStr(QStringLiteral("auto again"));
    EXPECT_EQ(L.LegendStr(), QStringLiteral("A; B"));
    EXPECT_EQ(L.UserLegendStr(), QStringLiteral("A; B"));
    // Space, comma, point, colon, semicolon and equals sign each become an underscore in the name.
    L.Set_NameStr(QStringLiteral("a b,c.d:e;f=g"));
    EXPECT_EQ(L.NameStr(), QStringLiteral("a_b_c_d_e_f_g"));
}

TEST(CurveFamily, ClearedFamilyStartsItsHistoryAfresh)
{
    TCurveDataListGraph L(nullptr);
    L.Set_HistoryStr(QStringLiteral("one"));
    L.Set_HistoryStr(QStringLiteral("two"));
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("one\r\ntwo"));
    // An empty string adds no line to the history, so it cannot be used to erase it; Clear does
    // that.
    L.Set_HistoryStr(QString());
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("one\r\ntwo"));
    L.Clear();
    EXPECT_EQ(L.HistoryStr(), QString());
    L.Set_HistoryStr(QStringLiteral("abc"));
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("abc"));
    // A leading zero character is a command and not text: the rest replaces the whole history
    // instead of being appended on a line of its own.
    L.Set_HistoryStr(QChar(0) + QStringLiteral("new"));
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("new"));
}

TEST(CurveFamily, OriginLinesNameTheGraphAndItsInformation)
{
    TListFakeGraph g;
    // The information holds a backslash followed by n or N as two ordinary characters, not a real
    // line break. Both forms split the text, and the spaces around them are dropped.
    g.Info = QStringLiteral("first \\n second \\N third");
    TCurveDataListGraph L(&g);
    L.Set_OrgInfoStr(QStringLiteral("o1\r\no2"));
    L.Set_MergeAngle(7.25);
    QStringList lines;
    L.Add_OrgProperties(lines);
    // The 16 lines are 5 of heading and identity, a blank, the merge angle, two blanks, 2 lines of
    // origin text, two blanks and 3 lines from the graph.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("Info of origin"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Data stamp = ")));
    EXPECT_EQ(lines[4], QStringLiteral("ID = 4711"));
    EXPECT_EQ(lines[5], QStringLiteral(" "));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Balloon merge-angle = 7.25")));
    EXPECT_EQ(lines.mid(7, 4), (QStringList{" ", " ", "o1", "o2"}));
    EXPECT_EQ(lines.mid(11), (QStringList{" ", " ", "first", "second", "third"}));
    // The string form ends every line with a line break, the last one too, so joining the list
    // needs one more at the end.
    EXPECT_EQ(L.Add_OrgProperties(), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    TCurveDataListGraph alone(nullptr);
    QStringList own;
    alone.Add_OrgProperties(own);
    EXPECT_EQ(own.size(), 5);
    // Without a graph the family's own ID stands on this line; with one it is the ID of the graph,
    // 4711 above.
    EXPECT_EQ(own[4], QStringLiteral("ID = ") + QString::number(alone.ID()));
}

// ---------------------------------------------------------------------------
// Shared abscissa

namespace {

// Every curve sits on the family's array as it is now, and reads it.
void ExpectAllOnTheArray(const TCurveDataListGraph &L)
{
    // Call this after anything that may move or resize the shared array. A curve that still
    // pointed at the old array would fail the identity test, and the allocated count and each x
    // value have to agree with the family's array too.
    const TCurvePointsRec &x = L.SharedxAxis();
    for (int32_t k = 0; k < L.Get_NumCurves(); ++k) {
        const TCurveDataGraph &c = *L.Get_Curve(k);
        EXPECT_TRUE(c.IsSameSharedAbsc(x)) << k;
        EXPECT_EQ(c.NumPoints_Allocated(), x.N) << k;
        for (int32_t i = 0; i < c.NumPoints(); ++i)
            EXPECT_EQ(c.Get_xAxisValue_Org(i), x.R[i]) << k << " " << i;
    }
}

} // namespace

TEST(CurveFamilyShared, CreatedCurvesAreNumberedByIndexAndAddedOnesFollow)
{
    TCurveDataListGraph L(nullptr);
    MakeShared(L, {1, 2, 3}, 3);
    ASSERT_TRUE(L.HasSharedxAxis());
    EXPECT_EQ(L.Get_NumAbscPoints_Allocated(), 3);
    EXPECT_EQ(L.Get_NumAbscPoints(), 3);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(L.Get_Curve(k)->yAxisOrgValue(), k);
    ExpectAllOnTheArray(L);
    EXPECT_EQ(
        L.Get_CreateSharedCurveRec(),
        (TCreateSharedCurveRec{3, 3, {dom_Freq, dbl_Rms, 2.0}, false, ut_Frequency, ut_Pressure}));

    // The curve added later gets the next index, 3, as its y value and takes its data properties
    // and unit from the family, so the y values stay distinct and in order.
    TCurveDataGraph *added = L.Add_SharedCurve();
    EXPECT_EQ(added, L.Get_Curve(3));
    EXPECT_EQ(added->yAxisOrgValue(), 3);
    EXPECT_EQ(added->Get_DataProps(), (TDataPropRec{dom_Freq, dbl_Rms, 2.0}));
    EXPECT_EQ(added->ValUnits, ut_Pressure);
    EXPECT_TRUE(L.Check_YAxisValues());
    EXPECT_EQ(L.yRange(), (TMinMaxRec{0, 3}));
    ExpectAllOnTheArray(L);

    // No abscissa points: ordinary empty curves.
    TCurveDataListGraph plain(nullptr);
    TCreateSharedCurveRec p;
    // Zero abscissa points ask for no shared array, and the curves come out as ordinary ones.
    // Adding a shared curve then fails with 393, the same code as for an empty family.
    Init_CreateSharedCurveRec(0, 2, TDataPropRec{}, true, ut_SCI, ut_SCI, p);
    plain.Create_SharedCurves(p);
    EXPECT_FALSE(plain.HasSharedxAxis());
    EXPECT_FALSE(plain.Get_Curve(1)->xAxisShared());
    EXPECT_EQ(ListSystemCode([&] { plain.Add_SharedCurve(); }), 393);
}

TEST(CurveFamilyShared, ResizingPointsEveryCurveAtTheNewArray)
{
    TCurveDataListGraph L(nullptr);
    MakeShared(L, {1, 2, 3}, 3);
    // Large enough for the array to move.
    L.Extend_SharedxAxis(100000);
    // The argument counts the points added and not the new size: 3 + 100000.
    EXPECT_EQ(L.SharedxAxis().N, 100003);
    ExpectAllOnTheArray(L);
    EXPECT_EQ(L.Get_Curve(2)->Get_Value_Org(1), (Complex{201, 0}));
    // The value array of a curve grows along with the abscissa, so each point has both an x and a
    // value to write to.
    EXPECT_EQ(L.Get_Curve(2)->Values().N, 100003);

    // Adjust_Curves gives back the unused room: only 3 points are in use, so the array shrinks
    // from 100003 to 3 and the values stay.
    L.Adjust_Curves();
    EXPECT_EQ(L.SharedxAxis().N, 3);
    ExpectAllOnTheArray(L);
    EXPECT_EQ(L.Get_Curve(1)->Get_Value_Org(2), (Complex{102, 0}));

    // Reset_Add makes room without points and turns the curves into vector curves: 200000 places
    // allocated, none in use. Points_Add_Zero then brings every place into use.
    L.Reset_Add(200000, true);
    EXPECT_EQ(L.SharedxAxis().N, 200000);
    ExpectAllOnTheArray(L);
    EXPECT_TRUE(L.AreAllVector());
    EXPECT_EQ(L.Get_NumAbscPoints(), 0);
    L.Points_Add_Zero();
    EXPECT_EQ(L.Get_NumAbscPoints(), 200000);

    // Shrinking to 2 also cuts the number of points in use, which must never exceed the array; the
    // x values left are the zeros written just before.
    L.Alloc_SharedxAxis(2);
    ExpectAllOnTheArray(L);
    EXPECT_EQ(L.Get_Curve(0)->NumPoints(), 2);
    EXPECT_EQ(L.Get_Curve(0)->Get_xAxisValue_Org(1), 0);
}

TEST(CurveFamilyShared, FailedAllocationKeepsTheArrayAndItsCurves)
{
    // 16 GB of abscissas; where the allocator would grant them, the test
    // cannot make the allocation fail.
    const std::size_t huge = std::size_t(std::numeric_limits<int32_t>::max()) * sizeof(double);
    // The block is freed at once. It only tells whether the allocator would refuse this size;
    // where it does not, the test is skipped, since no failure could be provoked.
    if (void *p = std::malloc(huge)) {
        std::free(p);
        GTEST_SKIP() << "the allocator grants 16 GB";
    }
    TCurveDataListGraph L(nullptr);
    MakeShared(L, {1, 2, 3}, 2);
    const double *before = L.SharedxAxis().R;
    // A failed resize has to leave everything as it was: the count, the very same array address,
    // the curves on it and their values.
    const auto expectIntact = [&](const char *what) {
        EXPECT_EQ(L.SharedxAxis().N, 3) << what;
        EXPECT_EQ(L.SharedxAxis().R, before) << what;
        ExpectAllOnTheArray(L);
        EXPECT_EQ(L.Get_Curve(1)->Get_Value_Org(2), (Complex{102, 0})) << what;
    };
    // 3 points plus the maximum less 3 is exactly the largest 32-bit count, so the sum is valid
    // and the failure comes from the allocation. The last call below asks for 3 points more than
    // the count can hold, and that is an overflow error.
    EXPECT_THROW(L.Extend_SharedxAxis(std::numeric_limits<int32_t>::max() - 3), EOutOfMemory);
    expectIntact("extend");
    EXPECT_THROW(L.Alloc_SharedxAxis(std::numeric_limits<int32_t>::max()), EOutOfMemory);
    expectIntact("alloc");
    EXPECT_THROW(L.Extend_SharedxAxis(std::numeric_limits<int32_t>::max()), EIntOverflow);
    expectIntact("overflow");
}

TEST(CurveFamilyShared, CheckSortsTheAbscissaWithEveryCurve)
{
    TCurveDataListGraph L(nullptr);
    // Stored as x = 3, 1, 2 with values 100 k + 0, 1, 2. Sorting x once has to move the values of
    // every curve in the same way.
    MakeShared(L, {3, 1, 2}, 3);
    EXPECT_TRUE(L.Check_Curves());
    const TCurvePointsRec &x = L.SharedxAxis();
    EXPECT_EQ((std::vector<double>(x.R, x.R + 3)), (std::vector<double>{1, 2, 3}));
    for (int32_t k = 0; k < 3; ++k) {
        const TCurveDataGraph &c = *L.Get_Curve(k);
        // Point 1 (x = 1) was written second, point 2 (x = 2) third.
        EXPECT_EQ(c.Get_Value_Org(0).x, 100.0 * k + 1) << k;
        EXPECT_EQ(c.Get_Value_Org(1).x, 100.0 * k + 2) << k;
        EXPECT_EQ(c.Get_Value_Org(2).x, 100.0 * k) << k;
        EXPECT_EQ(c.xRange(), (TMinMaxRec{1, 3}));
    }
    // After the sort the steps are equal. The linearity of the axis therefore depends on the order
    // of the points, here 1, 2, 3 instead of 3, 1, 2.
    EXPECT_TRUE(L.IsXAxisLinear());
    TMinMaxRec r;
    EXPECT_TRUE(L.Get_xRange_Show(dat_lin, r));
    EXPECT_EQ(r, (TMinMaxRec{1, 3}));
}

TEST(CurveFamilyShared, CopyPointsAtItsOwnArray)
{
    TListFakeGraph g;
    TCurveDataListGraph source(&g);
    MakeShared(source, {1, 2, 3}, 3);
    source.Check_Curves();
    source.Set_HistoryStr(QStringLiteral("made"));
    source.FRefID = 5;
    source.FLinkIDStr = QStringLiteral("src");
    TCurveDataListGraph copy(nullptr);
    copy.FRefID = 9;
    copy.FLinkIDStr = QStringLiteral("mine");
    const int64_t id = copy.ID();
    // The target starts with an ordinary curve of its own, which Assign has to replace by the
    // three shared ones.
    AddCurves(copy, {0}, 2, false);
    copy.Assign(source);

    // Assign carries over the content, history included, but not the identity: ID, reference ID
    // and link string of the target stay its own.
    EXPECT_EQ(copy.ID(), id);
    EXPECT_EQ(copy.FRefID, 9);
    EXPECT_EQ(copy.FLinkIDStr, QStringLiteral("mine"));
    EXPECT_EQ(copy.HistoryStr(), QStringLiteral("made"));
    ASSERT_EQ(copy.Get_NumCurves(), 3);
    ASSERT_TRUE(copy.HasSharedxAxis());
    // The copy needs an array of its own. On a common one, clearing or resizing the source would
    // take the abscissas away from the copy's curves.
    EXPECT_NE(copy.SharedxAxis().R, source.SharedxAxis().R);
    ExpectAllOnTheArray(copy);
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_NE(copy.Get_Curve(k)->ID(), source.Get_Curve(k)->ID());
        EXPECT_EQ(copy.Get_Curve(k)->Get_Value_Org(2), source.Get_Curve(k)->Get_Value_Org(2));
        EXPECT_EQ(copy.Get_Curve(k)->Graph(), nullptr);
    }
    // The source's array goes; the copy's curves never read it.
    source.Clear();
    ExpectAllOnTheArray(copy);
    EXPECT_EQ(copy.Get_Curve(1)->Get_xAxisValue_Org(2), 3);
}

// ---------------------------------------------------------------------------
// Stream

TEST(CurveFamilyStream, EmptyFamilyGoldenBytes)
{
    TCurveDataListGraph L(nullptr);
    // All eight bytes of this number differ, so a swapped byte order would show in the comparison.
    L.FRefID = 0x2122232425262728;
    const QByteArray bytes = Written(L);
    streambytes::TBytes b;
    // The bytes expected are built by hand in stream order, with the abscissa in an inner block of
    // its own. Any change in the order, width or number of the fields breaks this test, and blocks
    // written earlier would no longer fit the reader.
    b.Block(7, [&] {
        b.I64(L.ID()).I64(0x2122232425262728).Str({}).Str({}).Str({}).Str({}).F64(L.OrgDate());
        b.I32(ut_SCI);
        b.Block(2, [&] { b.I32(0).Bool(false).Bool(false).Bool(false); });
        b.F64(0).F64(1).Bool(false).I32(0).Str({}).F64(0);
    });
    EXPECT_EQ(bytes.size(), 116);
    EXPECT_EQ(streambytes::Hex(bytes), streambytes::Hex(b.B));
}

TEST(CurveFamilyStream, FamilyWithSharedCurvesGoldenBytes)
{
    TCurveDataListGraph L(nullptr);
    MakeShared(L, {1, 2}, 2);
    L.Set_yAxisParams(ut_Degree, TCurveScaleAxisRec{true, 2, -5}, true);
    // The texts and the merge angle set here are the ones FamilyBlock writes when the record
    // leaves them alone, which is why r below does not name them all.
    L.Set_UserLegendStr(QStringLiteral("Leg"));
    L.Set_HistoryStr(QStringLiteral("H"));
    L.Set_NameStr(QStringLiteral("Fam"));
    L.Set_OrgInfoStr(QStringLiteral("Org"));
    L.Set_MergeAngle(12.5);
    L.FLinkIDStr = QStringLiteral("Link");
    TFamilyBlockRec r;
    r.ID = L.ID();
    r.RefID = 0;
    // The legend is stored with a line break after each line, although it was set without one and
    // is shown without one.
    r.Legend = QStringLiteral("Leg\r\n");
    r.OrgDate = L.OrgDate();
    r.N = 2;
    r.x = {1, 2};
    // Shift before stretch.
    r.Shift = -5;
    r.Stretch = 2;
    r.Periodic = true;
    r.Curves = {L.Get_Curve(0), L.Get_Curve(1)};
    EXPECT_EQ(streambytes::Hex(Written(L)), streambytes::Hex(FamilyBlock(r)));
}

TEST(CurveFamilyStream, EveryVersionReadsItsFields)
{
    TCurveDataListGraph src(nullptr);
    MakeShared(src, {10, 20, 30}, 2);
    src.Get_Curve(0)->Set_yAxisOrgValue(-180);
    src.Get_Curve(1)->Set_yAxisOrgValue(90);
    // Seven versions are read with both kinds of curve, and the block record adapts the fields to
    // the version. The expectations below show from which version on a field comes from the
    // stream.
    for (bool shared : {false, true}) {
        TCurveDataListGraph own(nullptr);
        AddCurves(own, {-180, 90}, 3, true);
        const TCurveDataListGraph &from = shared ? src : own;
        for (int32_t v = 1; v <= 7; ++v) {
            TFamilyBlockRec r;
            r.Version = v;
            r.Shift = 3;
            r.Stretch = 0.5;
            r.Periodic = true;
            r.Curves = {from.Get_Curve(0), from.Get_Curve(1)};
            if (shared) {
                r.N = 3;
                r.x = {10, 20, 30};
            }
            TCurveDataListGraph L(nullptr);
            // These two values are there before the load to show what an old block does to fields
            // it lacks: the origin text is emptied when reading version 1, while the merge angle
            // keeps its 1 below version 7.
            L.Set_OrgInfoStr(QStringLiteral("before"));
            L.Set_MergeAngle(1);
            Read(L, FamilyBlock(r), true);
            SCOPED_TRACE(testing::Message() << "version " << v << (shared ? " shared" : " own"));
            EXPECT_EQ(L.ID(), r.ID);
            EXPECT_EQ(L.FRefID, r.RefID);
            EXPECT_EQ(L.LegendStr(), QStringLiteral("Leg"));
            EXPECT_EQ(L.HistoryStr(), QStringLiteral("H"));
            EXPECT_EQ(L.NameStr(), QStringLiteral("Fam"));
            EXPECT_EQ(L.OrgInfoStr(), v >= 2 ? QStringLiteral("Org") : QString());
            // A version 1 block has no date, so the family takes the current day; floor removes
            // the time of day.
            EXPECT_EQ(L.OrgDate(), v >= 2 ? r.OrgDate : std::floor(DateTime_Now()));
            EXPECT_EQ(L.yUnit(), v >= 3 ? ut_Degree : ut_SCI);
            EXPECT_EQ(L.FLinkIDStr, v >= 4 ? QStringLiteral("Link") : QString());
            EXPECT_EQ(L.MergeAngle(), v >= 7 ? 12.5 : 1.0);
            EXPECT_EQ(L.yScaling(), (TCurveScaleAxisRec{true, 0.5, 3}));
            EXPECT_TRUE(L.IsPeriodic());
            EXPECT_TRUE(L.Needs180Shift());
            // The first curve lies at -180, so the periodic family is shifted by 180 inside: -180
            // .. 90 becomes 0 .. 270. The stretch and shift of the scaling play no part in this
            // range.
            EXPECT_EQ(L.Get_yRangeInternal(), (TMinMaxRec{0, 270}));
            ASSERT_EQ(L.Get_NumCurves(), 2);
            EXPECT_EQ(L.HasSharedxAxis(), shared);
            if (shared)
                ExpectAllOnTheArray(L);
            EXPECT_EQ(L.Get_Curve(1)->Get_Value_Org(2), from.Get_Curve(1)->Get_Value_Org(2));
            EXPECT_EQ(L.Get_Curve(1)->Get_xAxisValue_Org(2),
                      from.Get_Curve(1)->Get_xAxisValue_Org(2));
        }
    }
}

TEST(CurveFamilyStream, IdentityIsTakenOnlyWithTheID)
{
    TCurveDataListGraph src(nullptr);
    AddCurves(src, {1, 2}, 2, false);
    src.FRefID = 31;
    src.FLinkIDStr = QStringLiteral("L1");
    const QByteArray bytes = Written(src);

    TCurveDataListGraph with(nullptr), without(nullptr);
    const int64_t ownID = without.ID();
    without.FRefID = 8;
    without.FLinkIDStr = QStringLiteral("keep");
    Read(with, bytes, true);
    Read(without, bytes, false);
    EXPECT_EQ(with.ID(), src.ID());
    EXPECT_EQ(with.FRefID, 31);
    EXPECT_EQ(with.FLinkIDStr, QStringLiteral("L1"));
    EXPECT_EQ(with.Get_Curve(1)->ID(), src.Get_Curve(1)->ID());
    EXPECT_EQ(without.ID(), ownID);
    EXPECT_EQ(without.FRefID, 8);
    EXPECT_EQ(without.FLinkIDStr, QStringLiteral("keep"));
    EXPECT_NE(without.Get_Curve(1)->ID(), src.Get_Curve(1)->ID());
    // When the identity is not taken, each curve gets a new ID and remembers the one in the stream
    // as its previous ID. Get_CurveOnIDPrev can thus still match a loaded curve with its source.
    EXPECT_EQ(without.Get_Curve(1)->IDPrev(), src.Get_Curve(1)->ID());
    EXPECT_EQ(without.Get_CurveOnIDPrev(src.Get_Curve(0)->ID()), without.Get_Curve(0));
    // Written again, the copy gives back the same bytes but for the identities.
    EXPECT_EQ(Written(with), bytes);

    // Reading into a family that already holds curves is refused with 224, and its 2 curves stay.
    // Call Clear first to load again.
    EXPECT_EQ(ListSystemCode([&] { Read(with, bytes, true); }), 224);
    EXPECT_EQ(with.Get_NumCurves(), 2);
}

// The link string came with version 4: an older block leaves the family's own
// in place, whether or not the identity is taken.
TEST(CurveFamilyStream, BlocksOlderThanTheLinkStringKeepTheFamilysOwn)
{
    for (int32_t v = 1; v <= 7; ++v) {
        for (bool withID : {true, false}) {
            TFamilyBlockRec r;
            r.Version = v;
            r.LinkID = QStringLiteral("Link");
            TCurveDataListGraph L(nullptr);
            L.FLinkIDStr = QStringLiteral("keep");
            Read(L, FamilyBlock(r), withID);
            EXPECT_EQ(L.FLinkIDStr,
                      withID && v >= 4 ? QStringLiteral("Link") : QStringLiteral("keep"))
                << "version " << v << (withID ? " with ID" : " without ID");
            // The name is taken in every case. It shows that the block was really read, so a kept
            // link string is not the result of a load that did nothing.
            EXPECT_EQ(L.NameStr(), QStringLiteral("Fam")) << "version " << v;
        }
    }
}

TEST(CurveFamilyStream, DamagedCountsAreABrokenStream)
{
    TCurveDataListGraph shared(nullptr);
    MakeShared(shared, {1, 2, 3}, 2);
    TCurveDataListGraph own(nullptr);
    AddCurves(own, {0, 1}, 3, false);
    // A curve that counts 5 points on a shared abscissa, where the family in the block has only 3.
    // Reading x for its last two points would run past the array.
    TCurveDataGraph longer(nullptr, TCurvePointsRec{5, true, false, false, nullptr}, false);
    longer.Points_Add_Zero();

    struct TCase
    {
        const char *what;
        std::function<void(TFamilyBlockRec &)> damage;
    };
    const std::vector<TCase> cases = {
        {"negative curve count", [](TFamilyBlockRec &r) { r.Count = -1; }},
        {"more curves than bytes", [](TFamilyBlockRec &r) { r.Count = 0x7fffffff; }},
        {"abscissas beyond the bytes",
         [](TFamilyBlockRec &r) {
             // The block claims 1000 abscissas but carries three, and the curves are taken away so
             // that their bytes cannot make up the number.
             r.N = 1000;
             r.Curves.clear();
         }},
        {"own abscissa marked shared",
         [](TFamilyBlockRec &r) {
             // The flag promises a shared abscissa while its values are gone from the block.
             r.IsShared = true;
             r.x.clear();
         }},
        {"shared curve counting beyond the abscissa",
         [&](TFamilyBlockRec &r) {
             r.Curves = {shared.Get_Curve(0), &longer};
         }},
        {"own curve in a shared family",
         [&](TFamilyBlockRec &r) {
             r.Curves = {shared.Get_Curve(0), own.Get_Curve(0)};
         }},
        {"shared curve in an own family",
         [&](TFamilyBlockRec &r) {
             // The curves in the block remain marked as shared, but the family no longer brings an
             // abscissa for them to sit on.
             r.N = 0;
             r.x.clear();
         }},
    };
    for (const TCase &t : cases) {
        // Each case starts from the same sound block and changes it in one respect, so a failure
        // can be put down to that change.
        TFamilyBlockRec r;
        r.N = 3;
        r.x = {1, 2, 3};
        r.Curves = {shared.Get_Curve(0), shared.Get_Curve(1)};
        t.damage(r);
        TListFakeGraph g;
        TCurveDataListGraph L(&g);
        EXPECT_TRUE(IsBrokenStream([&] { Read(L, FamilyBlock(r), true); })) << t.what;
        // Nothing half read stays behind.
        EXPECT_EQ(L.Get_NumCurves(), 0) << t.what;
        EXPECT_FALSE(L.HasSharedxAxis()) << t.what;
        EXPECT_EQ(L.yRange(), TMinMaxRec{}) << t.what;
    }
    TFamilyBlockRec r;
    r.N = 3;
    r.x = {1, 2, 3};
    r.Curves = {shared.Get_Curve(0)};
    // A count the bytes could hold, but one curve too many: the stream runs
    // out, and nothing stays either.
    r.Count = 2;
    TCurveDataListGraph L(nullptr);
    EXPECT_THROW(Read(L, FamilyBlock(r), true), EMVException);
    EXPECT_EQ(L.Get_NumCurves(), 0);
    // The undamaged block reads.
    r.Count.reset();
    // With the count override removed, the block states the number of curves it really holds.
    // Reading into the same L also shows that the failed load left it usable.
    Read(L, FamilyBlock(r), true);
    EXPECT_EQ(L.Get_NumCurves(), 1);
}

// ---------------------------------------------------------------------------
// The y parameter

TEST(CurveFamilyY, ScalingMapsBothWaysAndCountsAStretchOfZeroAsNone)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {0, 10, 20}, 2, false);
    struct TCase
    {
        TCurveScaleAxisRec scaling;
        bool periodic;
        double stored, shown;
    };
    // Shown y is stored y times stretch plus shift: 10 · 2 + 5 = 25. A stretch of 0 counts as 1,
    // which gives 15, so unscaling never divides by zero. In a periodic family the stretch is left
    // out, as it would change the length of the circle, and only the shift remains.
    for (const TCase &t :
         {TCase{{false, 1, 0}, false, 10, 10}, TCase{{false, 2, 5}, false, 10, 25},
          TCase{{false, 0, 5}, false, 10, 15}, TCase{{false, 0, 0}, false, 10, 10},
          TCase{{false, 2, 5}, true, 10, 15}, TCase{{false, -1, 0}, false, 10, -10}}) {
        L.Set_yAxisParams(ut_Degree, t.scaling, t.periodic);
        EXPECT_EQ(L.Scale_yValue(t.stored), t.shown) << t.scaling.Stretch << " " << t.scaling.Shift;
        EXPECT_EQ(L.Unscale_yValue(t.shown), t.stored)
            << t.scaling.Stretch << " " << t.scaling.Shift;
    }
    // HasScale is worked out and not taken from the caller: a shift of 5 makes it true although
    // false was passed, and the neutral stretch 1 with shift 0 makes it false again.
    L.Set_yScaling({false, 0, 5});
    EXPECT_TRUE(L.yScaling().HasScale);
    L.Set_yAxisParams(ut_Degree, {false, 1, 0}, false);
    EXPECT_FALSE(L.yScaling().HasScale);
    L.Set_yAxisParams(ut_Degree, {false, 0, 5}, false);
    EXPECT_EQ(L.yRange(), (TMinMaxRec{5, 25}));
    // The lookup takes shown values. The curves at 0, 10, 20 are shown at 5, 15, 25, so 15 is
    // curve 1.
    EXPECT_EQ(L.Get_yAxisIndex(15.0), 1);
}

TEST(CurveFamilyY, PeriodicIndexesWrapAndUnrollByPeriods)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, Steps(0, 10, 36), 2, false);
    L.Set_yAxisParams(ut_Degree, {}, true);
    struct TCase
    {
        int32_t index;
        double y;
        int32_t curve;
    };
    // With 36 curves, an index is split into whole periods and a curve: -37 is two periods back
    // plus 35, so the curve is 35 and y is 350 - 720 = -370. Indexes outside 0 .. 35 are thus
    // valid here, but an error in a family without a period.
    for (const TCase &t :
         {TCase{0, 0, 0}, TCase{35, 350, 35}, TCase{36, 360, 0}, TCase{-1, -10, 35},
          TCase{-36, -360, 0}, TCase{-37, -370, 35}, TCase{73, 730, 1}}) {
        EXPECT_EQ(L.Get_yAxisValue(t.index, false), t.y) << t.index;
        EXPECT_EQ(L.Get_Curve(t.index), L.Get_Curve(t.curve)) << t.index;
    }
    TCurveDataListGraph plain(nullptr);
    AddCurves(plain, {0, 10}, 1, false);
    EXPECT_THROW(plain.Get_Curve(2), ERangeError);
    EXPECT_THROW(plain.Get_yAxisValue(-1, false), ERangeError);
    // Whole periods are counted for each circle the range touches: 0 .. 720 reaches into a third
    // one, giving 3 · 36 = 108, while 0 .. 359 stays in the first. A family without a period
    // ignores the range, and a count beyond 32 bits is an error.
    EXPECT_EQ(L.Get_NumCurves({0, 720}), 108);
    EXPECT_EQ(L.Get_NumCurves({0, 359}), 36);
    EXPECT_EQ(plain.Get_NumCurves({0, 720}), 2);
    EXPECT_THROW(L.Get_NumCurves({0, 1e12}), ERangeError);
}

TEST(CurveFamilyY, IndexIsTheCurveAtOrBelow)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {30, 0, 20, 10}, 2, false); // sorted on y by Check_Curves
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(L.Get_yAxisValue(k, false), 10.0 * k);
    struct TCase
    {
        double y;
        int32_t index;
        bool inside;
    };
    // The index is that of the last curve not above y, so 9.99 still belongs to curve 0. Outside
    // the range it is held at the nearest end while the result turns false, so a caller that
    // ignores the result still has a valid index.
    for (const TCase &t :
         {TCase{-5, 0, false}, TCase{0, 0, true}, TCase{9.99, 0, true}, TCase{10, 1, true},
          TCase{25, 2, true}, TCase{30, 3, true}, TCase{31, 3, false}}) {
        int32_t i = -1;
        double y = t.y;
        EXPECT_EQ(L.Get_yAxisIndex(i, y), t.inside) << t.y;
        EXPECT_EQ(i, t.index) << t.y;
    }
    int32_t i1 = 0, i2 = 0;
    TMinMaxRec r{5, 25};
    // Both ends go down to the curve at or below: 5 gives curve 0 and 25 gives curve 2. Curve 0 is
    // therefore included although its y lies outside 5 .. 25.
    EXPECT_TRUE(L.Get_yAxisIndex(i1, i2, r));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 2);
    EXPECT_TRUE(L.IsValueInyAxisRange(30, dat_lin));
    EXPECT_FALSE(L.IsValueInyAxisRange(31, dat_lin));
    EXPECT_FALSE(L.IsValueInyAxisRange(5, dat_log)); // 0 .. 30 is no log range
    EXPECT_TRUE(L.ValidData({0, 1}, {5, 25}, true));
    EXPECT_FALSE(L.ValidData({0, 1}, {5, 35}, true));
}

TEST(CurveFamilyY, CorrectRangeFindsTheCurvesInsideAndAround)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {0, 10, 20, 30}, 2, false);
    struct TCase
    {
        TMinMaxRec in;
        bool result;
        int32_t i1, i2, imin, imax;
        TMinMaxRec out;
    };
    // i1 and i2 are the curves inside the range, and the range is pulled onto them: 12 .. 25 holds
    // only the curve at 20. A tiny excess such as 10.0000001 still counts as 10. With no curve
    // inside, both are -1 and the range stays as it came. imin and imax are 0 and 3 in all these
    // cases.
    for (const TCase &t :
         {TCase{{12, 25}, true, 2, 2, 0, 3, {20, 20}}, TCase{{-5, 40}, true, 0, 3, 0, 3, {0, 30}},
          TCase{{10, 20}, true, 1, 2, 0, 3, {10, 20}},
          TCase{{10.0000001, 20}, true, 1, 2, 0, 3, {10, 20}},
          TCase{{40, 50}, false, -1, -1, 0, 3, {40, 50}},
          TCase{{15, 15}, false, -1, -1, 0, 3, {15, 15}}}) {
        TMinMaxRec r = t.in;
        int32_t i1 = 9, i2 = 9, imin = 9, imax = 9;
        EXPECT_EQ(L.CorrectRange(r, i1, i2, imin, imax), t.result) << t.in.min << " " << t.in.max;
        EXPECT_EQ((std::vector<int32_t>{i1, i2, imin, imax}),
                  (std::vector<int32_t>{t.i1, t.i2, t.imin, t.imax}))
            << t.in.min << " " << t.in.max;
        EXPECT_EQ(r, t.out) << t.in.min << " " << t.in.max;
        int32_t j1 = 0, j2 = 0;
        EXPECT_EQ(L.RangeToIndex(t.in, j1, j2), t.result);
        EXPECT_EQ(j1, t.i1);
    }
}

TEST(CurveFamilyY, PeriodicCorrectRangeUnrollsThePeriods)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, Steps(0, 10, 36), 2, false);
    L.Set_yAxisParams(ut_Degree, {}, true);
    struct TCase
    {
        TMinMaxRec in;
        int32_t i1, i2, imin, imax;
        TMinMaxRec out;
    };
    // Indexes go on across the seam: 345 .. 372 holds the curves at 350, 360 and 370, numbered 35
    // to 37. imin and imax are the curves at or just outside the ends, 340 and 380 here; for -360
    // .. 0 they fall on the ends themselves.
    for (const TCase &t :
         {TCase{{-360, 0}, -36, 0, -36, 0, {-360, 0}}, TCase{{-355, 0}, -35, 0, -36, 0, {-350, 0}},
          TCase{{345, 372}, 35, 37, 34, 38, {350, 370}}, TCase{{5, 25}, 1, 2, 0, 3, {10, 20}}}) {
        TMinMaxRec r = t.in;
        int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
        EXPECT_TRUE(L.CorrectRange(r, i1, i2, imin, imax));
        EXPECT_EQ((std::vector<int32_t>{i1, i2, imin, imax}),
                  (std::vector<int32_t>{t.i1, t.i2, t.imin, t.imax}))
            << t.in.min << " " << t.in.max;
        EXPECT_EQ(r, t.out) << t.in.min << " " << t.in.max;
    }
}

TEST(CurveFamilyY, ShownRangesSuitEachAxisType)
{
    struct TCase
    {
        const char *what;
        std::vector<double> ys;
        TAxisTypes axis;
        bool valid;
        TMinMaxRec range;
    };
    // A logarithmic axis can show only one side of zero, so the range shrinks to the curves on
    // that side: 0, 25, 50, 100 starts at 25. The negative logarithmic axis takes the curves below
    // zero. If no curve is left, or only one at 0, the query fails.
    const std::vector<TCase> cases = {
        {"linear", {-20, -10, 10, 20}, dat_lin, true, {-20, 20}},
        {"log from 0 starts at the second curve", {0, 25, 50, 100}, dat_log, true, {25, 100}},
        {"log across 0 starts above it", {-20, -10, 10, 20}, dat_log, true, {10, 20}},
        {"log of positives", {5, 10}, dat_log, true, {5, 10}},
        {"log of negatives has no range", {-5, -1}, dat_log, false, {-5, -1}},
        {"one curve at 0 on a log axis", {0}, dat_log, false, {0, 0}},
        {"negative log across 0 ends below it", {-20, -10, 10, 20}, dat_lon, true, {-20, -10}},
        {"negative log ending at 0", {-30, -20, 0}, dat_lon, true, {-30, -20}},
        {"negative log from 0 has no range", {0, 10, 20}, dat_lon, false, {0, 0}},
        {"one curve at 0 on a negative log axis", {0}, dat_lon, false, {0, 0}},
    };
    for (const TCase &t : cases) {
        TCurveDataListGraph L(nullptr);
        AddCurves(L, t.ys, 2, false);
        TMinMaxRec r;
        EXPECT_EQ(L.Get_yRange_Show(t.axis, r), t.valid) << t.what;
        // On failure only the result is checked; the range listed for such a case is not compared.
        if (t.valid) {
            EXPECT_EQ(r, t.range) << t.what;
        }
    }
}

TEST(CurveFamilyY, CanPeriodicWantsAnAngleCoveringTheCircle)
{
    struct TCase
    {
        const char *what;
        std::vector<double> ys;
        TCoordSystemTypes system;
        TCurveParamTypes asY;
        bool can;
    };
    // Two things are needed: the y parameter has to be an angle, and the curves plus one more step
    // have to close the circle, as 350 + 10 = 360 does. 90 .. 350 leaves a gap, and 0 .. 360 holds
    // the same direction twice.
    for (const TCase &t :
         {TCase{"0 .. 350 azimuth", Steps(0, 10, 36), gcs_Spherical, cpy_x3, true},
          TCase{"-180 .. 170", Steps(-180, 10, 36), gcs_Spherical, cpy_x3, true},
          TCase{"polar angle", Steps(0, 10, 36), gcs_Spherical, cpy_x2, true},
          TCase{"cylinder angle", Steps(0, 10, 36), gcs_Cylindrical, cpy_x3, true},
          TCase{"cylinder height", Steps(0, 10, 36), gcs_Cylindrical, cpy_x2, false},
          TCase{"Cartesian", Steps(0, 10, 36), gcs_Cartesian, cpy_x3, false},
          TCase{"90 .. 350", Steps(90, 10, 27), gcs_Spherical, cpy_x3, false},
          TCase{"0 .. 360", Steps(0, 10, 37), gcs_Spherical, cpy_x3, false}}) {
        TCurveDataListGraph L(nullptr);
        AddCurves(L, t.ys, 2, false);
        for (int32_t k = 0; k < L.Get_NumCurves(); ++k) {
            L.Get_Curve(k)->ExtParam.CoordType = t.system;
            L.Get_Curve(k)->ExtParam.AsYAxis = t.asY;
        }
        EXPECT_EQ(L.CanPeriodic(), t.can) << t.what;
        // Set_IsPeriodic takes effect only where CanPeriodic holds. Set_yAxisParams does not ask:
        // other tests make a family periodic with it without marking the y parameter as an angle.
        L.Set_IsPeriodic(true);
        EXPECT_EQ(L.IsPeriodic(), t.can) << t.what;
        L.Set_IsPeriodic(false);
        EXPECT_FALSE(L.IsPeriodic());
    }
}

TEST(CurveFamilyY, FamilyStoredFromMinus180IsShiftedInside)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, Steps(-180, 10, 36), 2, false);
    // The angle marking has to come first, because Set_IsPeriodic(true) would otherwise have no
    // effect on this family.
    MakeAngular(L);
    EXPECT_TRUE(L.Needs180Shift());
    // The centre is 0 and not -5, the middle between the outer curves at -180 and 170: the circle
    // counts, not the span of the curves.
    EXPECT_DOUBLE_EQ(L.yCenter(), 0);
    L.Set_IsPeriodic(true);
    ASSERT_TRUE(L.IsPeriodic());
    // Inside, 180 is added so that the curves run from 0 to 350. Outside, the range closes the
    // circle, -180 .. 180, and index 36 is the first curve again, shown at 180.
    EXPECT_EQ(L.Get_yOffset180(), 180);
    EXPECT_EQ(L.Get_yRangeInternal(), (TMinMaxRec{0, 350}));
    EXPECT_EQ(L.yRange(), (TMinMaxRec{-180, 180}));
    EXPECT_EQ(L.Get_yRange_180(), (TMinMaxRec{-180, 180}));
    EXPECT_EQ(L.Get_yAxisValue(0, true), -180);
    EXPECT_EQ(L.Get_yAxisValue(36, true), 180);
    // Lookups take the outer angle: -175 belongs to the curve at -180, 175 to the one at 170. 185
    // is the same direction as -175 and wraps to curve 0.
    EXPECT_EQ(L.Get_yAxisIndex(-175.0), 0);
    EXPECT_EQ(L.Get_yAxisIndex(175.0), 35);
    EXPECT_EQ(L.Get_yAxisIndex(185.0), 0);
    TMinMaxRec r;
    EXPECT_TRUE(L.Get_yRange_Show(dat_lin, r));
    EXPECT_EQ(r, (TMinMaxRec{-180, 180}));
    // The range -180 .. 180 runs through zero on a circle, and no logarithmic range is offered for
    // it.
    EXPECT_FALSE(L.Get_yRange_Show(dat_log, r));
}

TEST(CurveFamilyY, DefaultValuesSpreadOverTheParametersRange)
{
    struct TCase
    {
        int32_t n;
        TCoordSystemTypes system;
        TCurveParamTypes asY;
        double first, step;
    };
    // The step depends on the parameter and the count: 36 azimuths make a full circle in steps of
    // 360 / 36 = 10, while 12 run from -90 to 90, both ends included, in steps of 180 / 11. The
    // polar angle covers 0 .. 90 and the Cartesian coordinate 0 .. 1.
    for (const TCase &t :
         {TCase{36, gcs_Spherical, cpy_x3, 0, 10},
          TCase{12, gcs_Spherical, cpy_x3, -90, 180.0 / 11},
          TCase{24, gcs_Cylindrical, cpy_x3, 0, 15}, TCase{10, gcs_Spherical, cpy_x2, 0, 10},
          TCase{5, gcs_Cartesian, cpy_x1, 0, 0.25}}) {
        TCurveDataListGraph L(nullptr);
        // All curves start at the same y = 7, which Check_YAxisValues rejects; the defaults have
        // to give them distinct values.
        AddCurves(L, std::vector<double>(std::size_t(t.n), 7.0), 1, false);
        EXPECT_FALSE(L.Check_YAxisValues());
        for (int32_t k = 0; k < t.n; ++k) {
            L.Get_Curve(k)->ExtParam.CoordType = t.system;
            L.Get_Curve(k)->ExtParam.AsYAxis = t.asY;
        }
        L.Default_YAxisValues();
        for (int32_t k = 0; k < t.n; ++k) {
            const TCurveDataGraph &c = *L.Get_Curve(k);
            EXPECT_NEAR(c.yAxisOrgValue(), t.first + k * t.step, 1e-9) << t.n << " " << k;
            // The new value is also written to the parameter that serves as the y axis, so the two
            // do not drift apart when y is taken from the parameter again.
            EXPECT_EQ(c.ExtParam.Params()[t.asY], c.yAxisOrgValue());
        }
        EXPECT_TRUE(L.Check_YAxisValues());
        EXPECT_NEAR(L.yMax(), t.first + (t.n - 1) * t.step, 1e-9);
    }
    TCurveDataListGraph one(nullptr);
    AddCurves(one, {7}, 1, false);
    one.Default_YAxisValues();
    // A single curve keeps the y it has, since there is nothing to spread, and both step sizes are
    // 0.
    EXPECT_EQ(one.Get_Curve(0)->yAxisOrgValue(), 7);
    EXPECT_EQ(one.LinearGrid_dy(), 0);
    EXPECT_EQ(one.Min_dy(), 0);
    TCurveDataListGraph three(nullptr);
    AddCurves(three, {0, 4, 5}, 1, false);
    // The gaps are 4 and 1: the grid step is 4, while Min_dy looks for the smallest gap. On an
    // uneven family the two differ.
    EXPECT_EQ(three.LinearGrid_dy(), 4);
    EXPECT_EQ(three.Min_dy(), 1);
}

// ---------------------------------------------------------------------------
// Values between curves

TEST(CurveFamilyInterpolation, BetweenCurvesAtAPoint)
{
    TCurveDataListGraph L(nullptr), R(nullptr);
    AddCurves(L, {0, 10, 20}, 3, true);
    AddCurves(R, {0, 10, 20}, 3, false);
    struct TCase
    {
        double y;
        double re; // at point 1 curve k holds 10 k + 1 (and -1 as imaginary part)
    };
    // At point 1 the curves hold 1, 11 and 21, so 17.5 gives 11 + 0.75 · 10 = 18.5. The two sides
    // are not treated alike: below the first curve the line goes on, 1 - 5 = -4, but above the
    // last one its value stays.
    for (const TCase &t : {TCase{0, 1}, TCase{5, 6}, TCase{10, 11}, TCase{17.5, 18.5},
                           TCase{20, 21}, TCase{-5, -4}, // extrapolated along the first two curves
                           TCase{25, 21}})               // the last curve beyond it
    {
        // Real and imaginary parts each on their own line.
        EXPECT_EQ(L.Get_InterValue_BodeType(btComplex, 1, t.y, false), (Complex{t.re, -1})) << t.y;
        EXPECT_EQ(R.Get_InterValue_BodeType(btReal, 1, t.y, true).x, t.re) << t.y;
        // For a scalar family Get_Ampl returns the value with its sign, as the case y = -5 with -4
        // shows.
        EXPECT_EQ(R.Get_Ampl(1, t.y), t.re) << t.y;
    }
    // The curve values come in the view asked for.
    EXPECT_DOUBLE_EQ(R.Get_InterValue_BodeType(btLevel, 1, 10, false).x, 20 * std::log10(11.0));
    // The point comes before the curve in the arguments: point 2 of curve 1 has the imaginary part
    // -2.
    EXPECT_EQ(L.Get_CurveValue_BodeType(btImag, 2, 1, false).x, -2);
}

TEST(CurveFamilyInterpolation, PeriodicFamilyJoinsItsLastCurveToItsFirst)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, Steps(0, 10, 36), 2, false);
    L.Set_yAxisParams(ut_Degree, {}, true);
    // At point 1, curve k holds 10 k + 1: 351 at 350 degrees, 1 at 0 = 360.
    for (double y : {355.0, -5.0, 715.0, -365.0})
        EXPECT_EQ(L.Get_InterValue_BodeType(btReal, 1, y, false).x, 176) << y;
    EXPECT_EQ(L.Get_InterValue_BodeType(btReal, 1, 5, false).x, 6);
    EXPECT_EQ(L.Get_InterValue_BodeType(btReal, 1, 350, false).x, 351);
    EXPECT_EQ(L.Get_InterValue_BodeType(btReal, 1, 360, false).x, 1);
    // 357.5 is three quarters of the way from 350 to 360: 351 - 0.75 · 350 = 88.5.
    EXPECT_EQ(L.Get_Ampl(1, 357.5), 88.5);
    // Between points as well: at x = 0.5 curve 35 holds 350.5, curve 0 0.5.
    EXPECT_EQ(L.Get_InterValue_BodeType(btReal, 0.5, 355, false).x, 175.5);
    EXPECT_EQ(L.Get_Ampl(0.5, 355), 175.5);

    // A circle whose first curve lies above 0: below it lies the seam from
    // the last curve, not an extrapolation of the first two.
    TCurveDataListGraph M(nullptr);
    AddCurves(M, Steps(10, 10, 35), 2, false); // 10 .. 350
    // The seam between the last and the first curve is 20 degrees wide here, twice the step
    // elsewhere, so the weights must come from the real distance. y = 5 is 365 on it, three
    // quarters of the way from 350 to 370: 341 - 0.75 · 340 = 86.
    M.Set_yAxisParams(ut_Degree, {}, true);
    // Curve 34 (350) holds 341 at point 1, curve 0 (10, taken as 370) holds 1.
    EXPECT_EQ(M.Get_InterValue_BodeType(btReal, 1, 5, false).x, 86);
    EXPECT_EQ(M.Get_InterValue_BodeType(btReal, 1, 360, false).x, 171);
}

TEST(CurveFamilyInterpolation, BetweenPointsAndCurves)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {0, 10}, 3, false); // curve 0: 0, 1, 2; curve 1: 10, 11, 12 at x = 0, 1, 2
    struct TCase
    {
        double x, y, z;
    };
    // The value is linear in both directions: at x = 1.25, y = 2.5 curve 0 gives 1.25 and curve 1
    // gives 11.25, a quarter of the way up is 3.75. Outside the points and above the last curve
    // the nearest edge is held.
    for (const TCase &t :
         {TCase{0.5, 5, 5.5}, TCase{0, 0, 0}, TCase{1, 10, 11}, TCase{1.25, 2.5, 3.75},
          TCase{2.5, 5, 7},     // beyond the last point: that point's values
          TCase{-1, 5, 5},      // below the first point: the first point's
          TCase{0.5, 15, 10.5}, // beyond the last curve: along it in x
          TCase{2, 15, 12}}) {
        EXPECT_DOUBLE_EQ(L.Get_InterValue_BodeType(btReal, t.x, t.y, false).x, t.z)
            << t.x << " " << t.y;
        EXPECT_DOUBLE_EQ(L.Get_Ampl(t.x, t.y), t.z) << t.x << " " << t.y;
    }
    // Rear amplitude: the centre curve, or the mean of the outer ones.
    EXPECT_EQ(L.Get_Ampl_Rear(1), 11);
    TCurveDataListGraph M(nullptr);
    AddCurves(M, {-10, 0, 10}, 3, false);
    EXPECT_EQ(M.Get_Ampl_Rear(1), (1 + 21) / 2.0);
    // A whole number selects the point by index, a floating-point argument by x. Here point 1 lies
    // at x = 1, so both calls give the same.
    EXPECT_EQ(M.Get_Ampl_Rear(1.0), (1 + 21) / 2.0);
}

// ---------------------------------------------------------------------------
// Extrema over windows

TEST(CurveFamilyExtrema, WindowsInXAndYSkipHiddenCurves)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, {0, 10, 20, 30}, 3, false); // curve k: 10 k .. 10 k + 2
    TMinMaxRec z{-99, 99};
    EXPECT_TRUE(L.Get_Extrema(btReal, false, z));
    EXPECT_EQ(z, (TMinMaxRec{0, 32}));
    // The y window 5 .. 25 starts at the curve at or below 5, so curve 0 takes part and the
    // minimum is 0. The last curve is the one at 20, with its maximum of 22.
    EXPECT_TRUE(L.Get_Extrema(btReal, {0, 2}, {5, 25}, false, z));
    EXPECT_EQ(z, (TMinMaxRec{0, 22}));
    // With curve 2 hidden the window is left with curves 0 and 1, and x from 1 drops their first
    // point: 1 .. 12.
    L.Get_Curve(2)->Set_HideCurve(true);
    EXPECT_TRUE(L.Get_Extrema(btReal, {1, 2}, {5, 25}, false, z));
    EXPECT_EQ(z, (TMinMaxRec{1, 12}));
    EXPECT_TRUE(L.Get_Extrema(btReal, false, z));
    EXPECT_EQ(z, (TMinMaxRec{0, 32}));
    // Not a range in y: every curve.
    EXPECT_TRUE(L.Get_Extrema(btReal, {0, 2}, {7, 7}, false, z));
    EXPECT_EQ(z, (TMinMaxRec{0, 32}));
    // A window in x beyond the data: all points.
    EXPECT_TRUE(L.Get_Extrema(btReal, {50, 60}, {5, 25}, false, z));
    EXPECT_EQ(z, (TMinMaxRec{0, 12}));

    // A hidden curve after the best one leaves the visible best.
    int32_t ax = -5, ay = -5;
    // The largest visible value is 12, at point 2 of curve 1. The results start at -5, so values
    // left untouched would show.
    EXPECT_TRUE(L.Get_xyAxisIndex_MinMax(btReal, mm_Max, {0, 2}, {5, 25}, ax, ay));
    EXPECT_EQ(ax, 2);
    EXPECT_EQ(ay, 1);
    EXPECT_TRUE(L.Get_xyAxisIndex_MinMax(btReal, mm_Min, {1, 2}, {0, 30}, ax, ay));
    EXPECT_EQ(ax, 1);
    EXPECT_EQ(ay, 0);
    for (int32_t k = 0; k < 4; ++k)
        L.Get_Curve(k)->Set_HideCurve(true);
    // With every curve hidden the queries fail and reset what they return: an empty range, and -1
    // for both indexes.
    EXPECT_FALSE(L.Get_Extrema(btReal, false, z));
    EXPECT_EQ(z, TMinMaxRec{});
    EXPECT_FALSE(L.Get_xyAxisIndex_MinMax(btReal, mm_Max, {0, 2}, {5, 25}, ax, ay));
    EXPECT_EQ(ax, -1);
    EXPECT_EQ(ay, -1);
}

TEST(CurveFamilyExtrema, WindowThroughZeroDegreesTakesTheCurvesOnBothSides)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, Steps(0, 10, 36), 3, false); // curve k: 10 k .. 10 k + 2
    L.Set_yAxisParams(ut_Degree, {}, true);
    const TMinMaxRec window{350, 370}; // curves 35, 0 and 1
    TMinMaxRec z{-1000, 1000};
    EXPECT_TRUE(L.Get_Extrema(btReal, {0, 2}, window, false, z));
    // The window holds curve 35 with 350 .. 352, curve 0 with 0 .. 2 and curve 1 with 10 .. 12.
    // The lowest and the highest value lie on different sides of the seam, so both parts have to
    // be joined.
    EXPECT_EQ(z, (TMinMaxRec{0, 352}));
    int32_t ax = 0, ay = 0;
    EXPECT_TRUE(L.Get_xyAxisIndex_MinMax(btReal, mm_Min, {0, 2}, window, ax, ay));
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(ay, 0);

    // Curve 0 hidden: the window still holds curves 1 and 35, and the range
    // the caller came with plays no part.
    L.Get_Curve(0)->Set_HideCurve(true);
    z = {-1000, 1000};
    EXPECT_TRUE(L.Get_Extrema(btReal, {0, 2}, window, false, z));
    EXPECT_EQ(z, (TMinMaxRec{10, 352}));
    EXPECT_TRUE(L.Get_xyAxisIndex_MinMax(btReal, mm_Min, {0, 2}, window, ax, ay));
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(ay, 1);
    EXPECT_TRUE(L.Get_xyAxisIndex_MinMax(btReal, mm_Max, {0, 2}, window, ax, ay));
    EXPECT_EQ(ax, 2);
    // The index is that of the stored curve, 0 .. 35, also when the window was given beyond 360,
    // so it can be used directly with Get_Curve.
    EXPECT_EQ(ay, 35);

    // Nothing in the window qualifies: no range, and failure.
    L.Get_Curve(1)->Set_HideCurve(true);
    L.Get_Curve(35)->Set_HideCurve(true);
    z = {-1000, 1000};
    EXPECT_FALSE(L.Get_Extrema(btReal, {0, 2}, window, false, z));
    EXPECT_EQ(z, TMinMaxRec{});
    EXPECT_FALSE(L.Get_xyAxisIndex_MinMax(btReal, mm_Max, {0, 2}, window, ax, ay));
}

TEST(CurveFamily, PropertySheetAddsTheYAxis)
{
    TCurveDataListGraph L(nullptr);
    AddCurves(L, Steps(0, 10, 36), 2, false);
    // Needed before Set_IsPeriodic below, which only takes effect on a family whose y is an angle.
    MakeAngular(L);
    L.Set_yUnit(ut_Degree);
    L.Set_IsPeriodic(true);
    QStringList lines;
    // The set selects the sections to write; with gpy_yAxis alone only the y axis is listed. The
    // empty set further down stands for all sections, and there the same lines come last.
    L.Add_DataProperties(lines, TGraphPropertySet{gpy_yAxis});
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{" ", "y-axis", "  Number of data sets = 36",
                                            "  Periodic modulo 360 deg", "  Linear"}));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("  dy = 10"))) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("  Range = 0"))) << lines[6].toStdString();
    EXPECT_EQ(lines[8], QStringLiteral("  Scaling"));
    QStringList all;
    L.Add_DataProperties(all, TGraphPropertySet{});
    EXPECT_GT(all.size(), lines.size());
    EXPECT_EQ(all.mid(all.size() - lines.size()), lines);
}

TEST(CurveFamilyStream, SortLeavesAnAbscissaWhoseCurvesCannotFollow)
{
    // The second curve stores fewer values than the first counts points: the
    // sort would run beyond its array, so the abscissa stays as it was.
    TCurveDataListGraph shared(nullptr);
    MakeShared(shared, {3, 1, 2}, 1);
    // This curve has room for 2 values only, against the 3 abscissas of the family. The reader
    // accepts such a curve, unlike one that counts more points than the abscissa has.
    TCurveDataGraph shorter(nullptr, TCurvePointsRec{2, true, false, false, nullptr}, false);
    shorter.Points_Add_Zero();
    TFamilyBlockRec r;
    r.N = 3;
    r.x = {3, 1, 2};
    r.Curves = {shared.Get_Curve(0), &shorter};
    TCurveDataListGraph L(nullptr);
    Read(L, FamilyBlock(r), true);
    ASSERT_EQ(L.Get_NumCurves(), 2);
    EXPECT_TRUE(L.Check_Curves());
    // x is a reference to the family's own record, so the check after the second sort reads the
    // current array and not an old copy.
    const TCurvePointsRec &x = L.SharedxAxis();
    EXPECT_EQ((std::vector<double>(x.R, x.R + 3)), (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(L.Get_Curve(0)->Get_Value_Org(0).x, 0);
    // Once every curve holds the points, the sort goes ahead.
    L.Get_Curve(1)->Extend_SharedxAxis(L.SharedxAxis());
    EXPECT_TRUE(L.Check_Curves());
    EXPECT_EQ((std::vector<double>(x.R, x.R + 3)), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(L.Get_Curve(0)->Get_Value_Org(0).x, 1);
}

// The family's y range must at any time equal the smallest and largest y over all curves it holds.
// Each case is a list of steps, and after every step the range is compared with a fresh walk over
// the curves. The steps aim at what upsets a remembered range: an end curve leaving, a held curve
// changing y unnoticed, sorting, loading and moving between families.
TEST(CurveFamilyYRange, CurvesAddedAndTakenOutOneByOneGiveTheRangeAWalkOverAllOfThemGives)
{
    using TStep = std::function<void(TCurveDataListGraph &)>;
    const auto add = [](double y) {
        return TStep([y](TCurveDataListGraph &L) {
            // The curve gets its y before it is added and has no points. It counts for the y range
            // all the same, though a check of the family does not take it as a valid curve.
            auto CD = std::make_unique<TCurveDataGraph>(nullptr, 2, false, QString());
            CD->Set_yAxisOrgValue(y);
            L.Add_Curve(std::move(CD));
        });
    };
    const auto addAll = [&](std::vector<double> ys) {
        return TStep([=](TCurveDataListGraph &L) {
            for (double y : ys)
                add(y)(L);
        });
    };
    const auto del = [](int32_t aCurve) {
        // The index is looked up when the step runs, so it refers to the family after all earlier
        // steps and not to the list in the case.
        return TStep([aCurve](TCurveDataListGraph &L) { L.Delete_Curve(L.Get_Curve(aCurve)); });
    };
    const auto take = [](int32_t aCurve) {
        // The curve handed back is not kept, so it is destroyed at once; the difference from del
        // is the path through Remove_Curve.
        return TStep([aCurve](TCurveDataListGraph &L) { L.Remove_Curve(L.Get_Curve(aCurve)); });
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto moveThenAdd = [&](int32_t aCurve, double y, double yAdded) {
        return TStep([=](TCurveDataListGraph &L) {
            // The y of a held curve changes without a call to the family. The add that follows
            // must not simply widen the old range: when the curve at 40 goes back to 2, the upper
            // end has to come down as well.
            L.Get_Curve(aCurve)->Set_yAxisOrgValue(y);
            add(yAdded)(L);
        });
    };
    // Valid curves, falling in y.
    const auto fill = [](TCurveDataListGraph &L) {
        // The values are 30, 20, 10, so Check_Curves has to reverse the curves, and indexes in
        // later steps mean the sorted order. These curves have points and remain valid in a check.
        for (int32_t i = 0; i < 3; ++i) {
            auto CD = std::make_unique<TCurveDataGraph>(nullptr, 2, false, QString());
            CD->Point_Add(1, 1, 0);
            CD->Point_Add(2, 2, 0);
            CD->Set_yAxisOrgValue(10.0 * (3 - i));
            L.Add_Curve(std::move(CD));
        }
    };
    struct TCase
    {
        const char *Name;
        std::vector<TStep> Steps;
    };
    // Several lists hold an end value twice, such as -2 and 9: deleting one of the two must leave
    // the end, deleting the second must move it. Others empty the family and fill it again, so
    // that nothing of the old range returns.
    const TCase cases[] = {
        {"growing both ways", {add(5), add(7), add(-2), add(6), add(-3)}},
        {"a held curve moved past the ends before the next add",
         {add(1), add(2), moveThenAdd(0, 40, 3), moveThenAdd(2, -8, 0), moveThenAdd(0, 2, 1)}},
        {"the ends removed",
         {add(1), add(9), add(-4), add(3),
          [](TCurveDataListGraph &L) { L.Delete_Curve(L.Get_Curve(1)); },
          [](TCurveDataListGraph &L) { L.Remove_Curve(L.Get_Curve(1)); }, add(2)}},
        {"sorted and checked, then added to",
         {fill, [](TCurveDataListGraph &L) { L.Check_Curves(); }, add(15),
          moveThenAdd(0, 100, 16)}},
        {"a check without valid curves, then an add",
         {add(4), add(8),
          [&](TCurveDataListGraph &L) {
              // None of the curves has points, so the check leaves an empty range although the
              // curves are still there. The next add has to count them again: 4, 8 and 6 give 4 ..
              // 8, not just the new 6.
              L.Check_Curves();
              EXPECT_EQ(L.yRange(), TMinMaxRec{});
              add(6)(L);
          }}},
        {"y taken from a parameter before the next add",
         {add(1), add(2),
          [&](TCurveDataListGraph &L) {
              // This changes y by way of the parameter and CopyParamToYAxis instead of
              // Set_yAxisOrgValue; the range has to follow this route too.
              L.Get_Curve(0)->ExtParam.Params()[L.Get_Curve(0)->ExtParam.AsYAxis] = 77;
              L.Get_Curve(0)->CopyParamToYAxis();
              add(3)(L);
          }}},
        {"loaded, cleared and added to",
         {add(3), add(-1),
          [](TCurveDataListGraph &L) {
              // The range after a load has to be built from the curves read, and the adds that
              // follow continue from there. The bytes are taken before Clear, since reading needs
              // a family without curves.
              const QByteArray bytes = Written(L);
              L.Clear();
              Read(L, bytes, false);
          },
          add(0), [](TCurveDataListGraph &L) { L.Clear(); }, add(12), add(11)}},
        {"deleted one by one from the first, the last and the middle",
         {addAll({4, -2, 9, -2, 9, 0, 6}), del(0), del(5), del(2), del(1), del(0), del(1), del(0)}},
        {"deletes and adds in turns, the ends going",
         {addAll({3, 1, 5}), del(2), add(7), del(1), add(-6), del(2), take(0), add(2), del(0)}},
        {"a first curve without a y value, then deleted",
         {addAll({nan, 4, -1}), del(1), add(8), del(0), del(0), add(nan), del(0)}},
        {"zeros of both signs",
         {addAll({3, -0.0, 0.0, -0.0}), del(1), del(2), add(0.0), add(-0.0), del(0), del(0), del(0),
          del(0)}},
        {"a y value changed before a delete",
         {addAll({1, 5, 9, 2}), del(0),
          [&](TCurveDataListGraph &L) {
              // Curve 1 becomes the new lowest just before another curve is deleted. Looking only
              // at whether the deleted curve was an end would miss -30.
              L.Get_Curve(1)->Set_yAxisOrgValue(-30);
              del(0)(L);
          },
          del(1), add(40), del(0)}},
        {"sorted between deletes",
         {fill, add(25), del(3), [](TCurveDataListGraph &L) { L.Check_Curves(); }, del(0), add(1),
          del(2)}},
        {"flagged curves deleted at once, then one more",
         {addAll({5, -5, 10, 0}),
          [](TCurveDataListGraph &L) {
              L.Get_Curve(0)->TmpFlag = true;
              L.Get_Curve(2)->TmpFlag = true;
              L.Delete_FlaggedCurves();
          },
          del(0), add(3)}},
        {"moved to another family and back",
         {addAll({7, -7, 1}),
          [&](TCurveDataListGraph &L) {
              // other already holds a curve at 100, so the move has to join the two ranges. Moving
              // everything back brings that curve along, as curve 0 of L.
              TCurveDataListGraph other(nullptr);
              add(100)(other);
              other.Move_Curves(L);
              EXPECT_EQ(other.yRange(), (TMinMaxRec{-7, 100}));
              L.Move_Curves(other);
          },
          del(0), del(2)}},
    };
    // Bit for bit: the sign of a zero end and an end without a value show.
    const auto same = [](const TMinMaxRec &a, const TMinMaxRec &b) {
        // An ordinary comparison would not do: it takes -0.0 and 0.0 as equal, and an end that is
        // not a number as different from itself.
        return std::memcmp(&a.min, &b.min, sizeof(double)) == 0 &&
               std::memcmp(&a.max, &b.max, sizeof(double)) == 0;
    };
    for (const TCase &c : cases) {
        TCurveDataListGraph L(nullptr);
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            c.Steps[i](L);
            // An empty family has no curve to start the walk from; its range must be the cleared
            // record, whatever was in it before.
            if (L.Get_NumCurves() == 0) {
                EXPECT_EQ(L.yRange(), TMinMaxRec{}) << c.Name << ", step " << i;
                continue;
            }
            // The walk starts with the first curve's own y at both ends. Starting from 0 would
            // pull zero into a range such as 4 .. 8, and a first curve without a y value has to
            // enter in the same way as in the family.
            TMinMaxRec whole{L.Get_Curve(0)->yAxisOrgValue(), L.Get_Curve(0)->yAxisOrgValue()};
            for (int32_t k = 1; k < L.Get_NumCurves(); ++k)
                MinMax_IncludeValue(whole, L.Get_Curve(k)->yAxisOrgValue());
            EXPECT_TRUE(same(L.yRange(), whole))
                << c.Name << ", step " << i << ": " << L.yRange().min << " .. " << L.yRange().max
                << ", walked " << whole.min << " .. " << whole.max;
        }
    }
}
