#include "MVLib/graph/XG_CurveDataList.h"

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "support/CurveFamilyBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using streambytes::FamilyBlock;
using streambytes::TFamilyBlockRec;

namespace {

class TFakeGraph : public TCurveGraphLink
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

int32_t SystemCode(const std::function<void()> &f)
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
    auto S = streambytes::Reader(aBytes);
    L.StreamReader(*S, aWithID);
    L.AfterLoad();
}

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
    TMinMaxRec r{1, 2};
    EXPECT_FALSE(L.Get_xRange_Show(dat_lin, r));
    EXPECT_EQ(r, TMinMaxRec{});
    r = {1, 2};
    EXPECT_FALSE(L.Get_Extrema(btReal, false, r));
    EXPECT_EQ(r, TMinMaxRec{});
    EXPECT_EQ(L.Get_CenterCurve(), nullptr);
    EXPECT_EQ(L.Get_FirstCurve(), nullptr);
    EXPECT_EQ(L.Get_LastCurve(), nullptr);
    EXPECT_TRUE(L.AreAllScalar());
    EXPECT_TRUE(L.AreAllVector());
    EXPECT_FALSE(L.IsXAxisLinear());
    EXPECT_EQ(L.Get_NumAbscPoints(), 0);
    EXPECT_EQ(L.Get_CreateSharedCurveRec(), TCreateSharedCurveRec{});
    TCurveParamRec p;
    L.Get_CurveParam(p);
    EXPECT_EQ(p.Scaling.Amplification, 0);
    EXPECT_EQ(p.Scaling.ScaleXAxis.Stretch, 0);
    EXPECT_FALSE(L.Check_Curves());
}

TEST(CurveFamily, EmptyFamilyRaisesItsErrors)
{
    TCurveDataListGraph L(nullptr);
    EXPECT_EQ(SystemCode([&] { L.CurveScaling(); }), 1766);
    EXPECT_EQ(SystemCode([&] { L.ResetCurveScaling(); }), 1779);
    EXPECT_EQ(SystemCode([&] { L.Add_SharedCurve(); }), 393);
    EXPECT_EQ(SystemCode([&] { L.Get_yAxisIndex(1.0); }), 1255);
    double y = 0;
    int32_t i = 0, j = 0;
    TMinMaxRec r{0, 1};
    EXPECT_EQ(SystemCode([&] { L.Get_yAxisIndex(i, y); }), 1255);
    EXPECT_EQ(SystemCode([&] { L.Get_yAxisIndex(i, j, r); }), 1255);
    EXPECT_THROW(L.Get_Curve(0), ERangeError);
    // A periodic family without curves has no period to wrap into.
    L.Set_yAxisParams(ut_Degree, TCurveScaleAxisRec{}, true);
    ASSERT_TRUE(L.IsPeriodic());
    EXPECT_THROW(L.Get_Curve(5), ERangeError);
    EXPECT_THROW(L.Get_yAxisValue(-1, false), ERangeError);
    EXPECT_FALSE(L.RangeToIndex({0, 90}, i, j));
    EXPECT_FALSE(L.Get_Extrema(btReal, {0, 1}, {0, 90}, false, r));
    int32_t ax = 0, ay = 0;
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
         [&] { L.Add_Curve(std::make_unique<TCurveDataGraph>(nullptr, 3, false, QString())); }, 359},
    };
    for (const TCase &t : cases)
        EXPECT_EQ(SystemCode(t.f), t.code) << t.what;
    EXPECT_EQ(L.Get_NumCurves(), 2);
    EXPECT_EQ(other.Get_NumCurves(), 1);

    // A curve on this array joins; one on another family's array does not.
    TCurvePointsRec foreign = L.SharedxAxis();
    std::vector<double> elsewhere(3, 0.0);
    foreign.R = elsewhere.data();
    EXPECT_EQ(SystemCode([&] {
                  other.Add_Curve(std::make_unique<TCurveDataGraph>(nullptr, foreign, false));
              }),
              359);
    EXPECT_NE(L.Add_Curve(std::make_unique<TCurveDataGraph>(nullptr, L.SharedxAxis(), false)),
              nullptr);
    EXPECT_EQ(L.Get_NumCurves(), 3);
}

// ---------------------------------------------------------------------------
// Membership

TEST(CurveFamily, CenterCurveIsAtHalfTheCount)
{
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
    TFakeGraph g;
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
    L.Delete_Curve(other.Get_Curve(0));
    EXPECT_EQ(L.Get_NumCurves(), 4);
    EXPECT_EQ(other.Get_NumCurves(), 1);
    EXPECT_THROW(L.Remove_Curve(other.Get_Curve(0)), ERangeError);

    L.Delete_FlaggedCurves();
    EXPECT_EQ(g.Destroyed, (std::vector<const TCurveDataGraph *>{c}));
    // Curves the user may not delete go, last first.
    L.Delete_OrgCurves();
    EXPECT_EQ(g.Destroyed, (std::vector<const TCurveDataGraph *>{c, d, a}));
    ASSERT_EQ(L.Get_NumCurves(), 1);
    EXPECT_EQ(L.yRange(), (TMinMaxRec{1, 1}));
    L.Delete_NonCopiedCurves();
    ASSERT_EQ(L.Get_NumCurves(), 1);
    EXPECT_EQ(L.Get_Curve(0), b);
    AddCurves(L, {4}, 1, false);
    L.Delete_NonCopiedCurves();
    EXPECT_EQ(L.Get_NumCurves(), 1);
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
    for (const TCase &t : {TCase{0, -1, 0, c[0]}, TCase{1, -1, 0, c[0]}, TCase{2, -1, 0, c[2]},
                           TCase{3, -1, 0, c[3]}, TCase{4, -1, 0, nullptr},
                           TCase{0, 1, 5, c[2]}, TCase{2, 1, 5, c[3]}, TCase{0, 2, 1, c[3]},
                           TCase{0, 2, 9, nullptr}})
        EXPECT_EQ(L.Get_CurveOnRefID(77, t.occurrence, t.tagIndex, t.tagValue), t.found)
            << t.occurrence << " " << t.tagIndex;
    EXPECT_EQ(L.Get_CurveOnTag(1, 5), c[2]);
    EXPECT_EQ(L.Get_CurveOnTag(2, 1), c[3]);
    EXPECT_THROW(L.Get_CurveOnTag(3, 0), ERangeError);
    EXPECT_THROW(L.Get_CurveOnTag(-1, 0), ERangeError);
    EXPECT_THROW(L.Get_CurveOnRefID(77, 0, 3, 0), ERangeError);
    TCurveDataListGraph empty(nullptr);
    EXPECT_EQ(empty.Get_CurveOnTag(3, 0), nullptr);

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
    L.Set_UserLegendStr(QStringLiteral("A\r\nB\r\n"));
    L.Set_LegendStr(QStringLiteral("auto again"));
    EXPECT_EQ(L.LegendStr(), QStringLiteral("A; B"));
    EXPECT_EQ(L.UserLegendStr(), QStringLiteral("A; B"));
    L.Set_NameStr(QStringLiteral("a b,c.d:e;f=g"));
    EXPECT_EQ(L.NameStr(), QStringLiteral("a_b_c_d_e_f_g"));
}

TEST(CurveFamily, ClearedFamilyStartsItsHistoryAfresh)
{
    TCurveDataListGraph L(nullptr);
    L.Set_HistoryStr(QStringLiteral("one"));
    L.Set_HistoryStr(QStringLiteral("two"));
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("one\r\ntwo"));
    L.Set_HistoryStr(QString());
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("one\r\ntwo"));
    L.Clear();
    EXPECT_EQ(L.HistoryStr(), QString());
    L.Set_HistoryStr(QStringLiteral("abc"));
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("abc"));
    L.Set_HistoryStr(QChar(0) + QStringLiteral("new"));
    EXPECT_EQ(L.HistoryStr(), QStringLiteral("new"));
}

TEST(CurveFamily, OriginLinesNameTheGraphAndItsInformation)
{
    TFakeGraph g;
    g.Info = QStringLiteral("first \\n second \\N third");
    TCurveDataListGraph L(&g);
    L.Set_OrgInfoStr(QStringLiteral("o1\r\no2"));
    L.Set_MergeAngle(7.25);
    QStringList lines;
    L.Add_OrgProperties(lines);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("Info of origin"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Data stamp = ")));
    EXPECT_EQ(lines[4], QStringLiteral("ID = 4711"));
    EXPECT_EQ(lines[5], QStringLiteral(" "));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Balloon merge-angle = 7.25")));
    EXPECT_EQ(lines.mid(7, 4), (QStringList{" ", " ", "o1", "o2"}));
    EXPECT_EQ(lines.mid(11), (QStringList{" ", " ", "first", "second", "third"}));
    EXPECT_EQ(L.Add_OrgProperties(), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    TCurveDataListGraph alone(nullptr);
    QStringList own;
    alone.Add_OrgProperties(own);
    EXPECT_EQ(own.size(), 5);
    EXPECT_EQ(own[4], QStringLiteral("ID = ") + QString::number(alone.ID()));
}

// ---------------------------------------------------------------------------
// Shared abscissa

namespace {

// Every curve sits on the family's array as it is now, and reads it.
void ExpectAllOnTheArray(const TCurveDataListGraph &L)
{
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
    EXPECT_EQ(L.Get_CreateSharedCurveRec(),
              (TCreateSharedCurveRec{3, 3, {dom_Freq, dbl_Rms, 2.0}, false, ut_Frequency,
                                     ut_Pressure}));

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
    Init_CreateSharedCurveRec(0, 2, TDataPropRec{}, true, ut_SCI, ut_SCI, p);
    plain.Create_SharedCurves(p);
    EXPECT_FALSE(plain.HasSharedxAxis());
    EXPECT_FALSE(plain.Get_Curve(1)->xAxisShared());
    EXPECT_EQ(SystemCode([&] { plain.Add_SharedCurve(); }), 393);
}

TEST(CurveFamilyShared, ResizingPointsEveryCurveAtTheNewArray)
{
    TCurveDataListGraph L(nullptr);
    MakeShared(L, {1, 2, 3}, 3);
    // Large enough for the array to move.
    L.Extend_SharedxAxis(100000);
    EXPECT_EQ(L.SharedxAxis().N, 100003);
    ExpectAllOnTheArray(L);
    EXPECT_EQ(L.Get_Curve(2)->Get_Value_Org(1), (Complex{201, 0}));
    EXPECT_EQ(L.Get_Curve(2)->Values().N, 100003);

    L.Adjust_Curves();
    EXPECT_EQ(L.SharedxAxis().N, 3);
    ExpectAllOnTheArray(L);
    EXPECT_EQ(L.Get_Curve(1)->Get_Value_Org(2), (Complex{102, 0}));

    L.Reset_Add(200000, true);
    EXPECT_EQ(L.SharedxAxis().N, 200000);
    ExpectAllOnTheArray(L);
    EXPECT_TRUE(L.AreAllVector());
    EXPECT_EQ(L.Get_NumAbscPoints(), 0);
    L.Points_Add_Zero();
    EXPECT_EQ(L.Get_NumAbscPoints(), 200000);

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
    if (void *p = std::malloc(huge)) {
        std::free(p);
        GTEST_SKIP() << "the allocator grants 16 GB";
    }
    TCurveDataListGraph L(nullptr);
    MakeShared(L, {1, 2, 3}, 2);
    const double *before = L.SharedxAxis().R;
    const auto expectIntact = [&](const char *what) {
        EXPECT_EQ(L.SharedxAxis().N, 3) << what;
        EXPECT_EQ(L.SharedxAxis().R, before) << what;
        ExpectAllOnTheArray(L);
        EXPECT_EQ(L.Get_Curve(1)->Get_Value_Org(2), (Complex{102, 0})) << what;
    };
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
    EXPECT_TRUE(L.IsXAxisLinear());
    TMinMaxRec r;
    EXPECT_TRUE(L.Get_xRange_Show(dat_lin, r));
    EXPECT_EQ(r, (TMinMaxRec{1, 3}));
}

TEST(CurveFamilyShared, CopyPointsAtItsOwnArray)
{
    TFakeGraph g;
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
    AddCurves(copy, {0}, 2, false);
    copy.Assign(source);

    EXPECT_EQ(copy.ID(), id);
    EXPECT_EQ(copy.FRefID, 9);
    EXPECT_EQ(copy.FLinkIDStr, QStringLiteral("mine"));
    EXPECT_EQ(copy.HistoryStr(), QStringLiteral("made"));
    ASSERT_EQ(copy.Get_NumCurves(), 3);
    ASSERT_TRUE(copy.HasSharedxAxis());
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
    L.FRefID = 0x2122232425262728;
    const QByteArray bytes = Written(L);
    streambytes::TBytes b;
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
    L.Set_UserLegendStr(QStringLiteral("Leg"));
    L.Set_HistoryStr(QStringLiteral("H"));
    L.Set_NameStr(QStringLiteral("Fam"));
    L.Set_OrgInfoStr(QStringLiteral("Org"));
    L.Set_MergeAngle(12.5);
    L.FLinkIDStr = QStringLiteral("Link");
    TFamilyBlockRec r;
    r.ID = L.ID();
    r.RefID = 0;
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
            if (v >= 2)
                EXPECT_EQ(L.OrgDate(), r.OrgDate);
            else
                EXPECT_EQ(L.OrgDate(), std::floor(DateTime_Now()));
            EXPECT_EQ(L.yUnit(), v >= 3 ? ut_Degree : ut_SCI);
            EXPECT_EQ(L.FLinkIDStr, v >= 4 ? QStringLiteral("Link") : QString());
            EXPECT_EQ(L.MergeAngle(), v >= 7 ? 12.5 : 1.0);
            EXPECT_EQ(L.yScaling(), (TCurveScaleAxisRec{true, 0.5, 3}));
            EXPECT_TRUE(L.IsPeriodic());
            EXPECT_TRUE(L.Needs180Shift());
            EXPECT_EQ(L.Get_yRangeInternal(), (TMinMaxRec{0, 270}));
            ASSERT_EQ(L.Get_NumCurves(), 2);
            EXPECT_EQ(L.HasSharedxAxis(), shared);
            if (shared)
                ExpectAllOnTheArray(L);
            EXPECT_EQ(L.Get_Curve(1)->Get_Value_Org(2), from.Get_Curve(1)->Get_Value_Org(2));
            EXPECT_EQ(L.Get_Curve(1)->Get_xAxisValue_Org(2), from.Get_Curve(1)->Get_xAxisValue_Org(2));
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
    EXPECT_EQ(without.Get_Curve(1)->IDPrev(), src.Get_Curve(1)->ID());
    EXPECT_EQ(without.Get_CurveOnIDPrev(src.Get_Curve(0)->ID()), without.Get_Curve(0));
    // Written again, the copy gives back the same bytes but for the identities.
    EXPECT_EQ(Written(with), bytes);

    EXPECT_EQ(SystemCode([&] { Read(with, bytes, true); }), 224);
    EXPECT_EQ(with.Get_NumCurves(), 2);
}

TEST(CurveFamilyStream, DamagedCountsAreABrokenStream)
{
    TCurveDataListGraph shared(nullptr);
    MakeShared(shared, {1, 2, 3}, 2);
    TCurveDataListGraph own(nullptr);
    AddCurves(own, {0, 1}, 3, false);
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
             r.N = 1000;
             r.Curves.clear();
         }},
        {"own abscissa marked shared",
         [](TFamilyBlockRec &r) {
             r.IsShared = true;
             r.x.clear();
         }},
        {"shared curve counting beyond the abscissa",
         [&](TFamilyBlockRec &r) { r.Curves = {shared.Get_Curve(0), &longer}; }},
        {"own curve in a shared family",
         [&](TFamilyBlockRec &r) { r.Curves = {shared.Get_Curve(0), own.Get_Curve(0)}; }},
        {"shared curve in an own family",
         [&](TFamilyBlockRec &r) {
             r.N = 0;
             r.x.clear();
         }},
    };
    for (const TCase &t : cases) {
        TFamilyBlockRec r;
        r.N = 3;
        r.x = {1, 2, 3};
        r.Curves = {shared.Get_Curve(0), shared.Get_Curve(1)};
        t.damage(r);
        TFakeGraph g;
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
    Read(L, FamilyBlock(r), true);
    EXPECT_EQ(L.Get_NumCurves(), 1);
}
