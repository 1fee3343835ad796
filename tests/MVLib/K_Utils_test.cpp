/*
 * Pins the numeric, geometric, axis, time and memory helpers to fixed results, mostly at the edges
 * of their ranges. Checked arithmetic and conversions have to throw where plain C++ would wrap or
 * be undefined, and the rectangle helpers build on the same overflow rule. Several tests loop over
 * a whole enumeration to show that its predicates agree with each other. The Prg_ globals are only
 * read here, so the expected defaults hold in whatever order the tests run; the id counter does
 * advance, and its test therefore compares ids relative to each other.
 */
#include "MVLib/K_Utils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Ordinals, StoredValuesKeepTheirPlace)
{
    // Streams store ordinals: a moved enumerator would break every file.
    EXPECT_EQ(grh_Outside, 9);
    EXPECT_EQ(btLevelPhase, 9);
    EXPECT_EQ(dat_Date, 12);
    EXPECT_EQ(dbl_Intensity_1m, 7);
    EXPECT_EQ(ut_Level, 12);
    EXPECT_EQ(ut_Degree, 19);
    EXPECT_EQ(ut_Temperature, 38);
    EXPECT_EQ(ut_Scaling, 43);
    EXPECT_EQ(UnitTypes_Count, 44);
    EXPECT_EQ(if_Info, 8);
    EXPECT_EQ(sizeof(TUnitTypes), 4u);
}

TEST(Exceptions, MessagesAsUsersSeeThem)
{
    EXPECT_STREQ(EMVSystem(1560).what(), "System error at \"1560\"");
    EXPECT_EQ(EMVSystem(1317).code(), 1317);
    EXPECT_STREQ(ERangeError().what(), "Range check error");
    EXPECT_STREQ(EIntOverflow().what(), "Integer overflow");
}

TEST(CheckedIntegers, OverflowRaisesInsteadOfWrapping)
{
    constexpr int32_t maxInt = std::numeric_limits<int32_t>::max();
    constexpr int32_t minInt = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(Int_Add(maxInt - 1, 1), maxInt);
    EXPECT_THROW(Int_Add(maxInt, 1), EIntOverflow);
    EXPECT_THROW(Int_Sub(minInt, 1), EIntOverflow);
    // The product is 2^32, whose low 32 bits are all zero, so a wrapped result would look like a
    // valid 0.
    EXPECT_THROW(Int_Mul(65536, 65536), EIntOverflow);
    // The lowest value has no positive counterpart: 2147483648 is one more than maxInt.
    EXPECT_THROW(Int_Abs(minInt), EIntOverflow);
    EXPECT_EQ(Int_Abs(-5), 5);
}

TEST(GuardedConversions, NonFiniteAndOutOfRangeAreRangeErrors)
{
    EXPECT_EQ(Trunc_Int(-2.9), -2);
    // The fraction is dropped before the range counts, so this value above maxInt still fits;
    // 2147483648.0 below is rejected.
    EXPECT_EQ(Trunc_Int(2147483647.9), 2147483647);
    // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
    EXPECT_EQ(Round_Int(2.5), 2);
    EXPECT_EQ(Round_Int(3.5), 4);
    EXPECT_EQ(Round_Int(-2.5), -2);
    // A double still holds the .5 exactly at this size, so this is a true tie and goes down to the
    // even 1e15.
    EXPECT_EQ(Round_Int64(1e15 + 0.5), int64_t(1e15));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 2147483648.0, -2147483649.0}) {
        EXPECT_THROW(Trunc_Int(bad), ERangeError) << bad;
        EXPECT_THROW(Round_Int(bad), ERangeError) << bad;
    }
    // Just above 2^63, which is about 9.22e18.
    EXPECT_THROW(Trunc_Int64(9.3e18), ERangeError);
    EXPECT_THROW(Trunc_Int64(std::numeric_limits<double>::quiet_NaN()), ERangeError);
    EXPECT_THROW(Int64_ToInt(int64_t(1) << 31), ERangeError);
}

TEST(MinMaxIsValid, TableOfAxisTypes)
{
    // Equal or reversed ends are invalid, and 0 to 1e-31 is too narrow even for dat_lin.
    // Logarithmic types also need both ends clear of zero on the side of their sign: 1e-31 is too
    // close for dat_log though dat_lin takes it, and dat_lon accepts -10 to -1. dat_lig may cross
    // zero.
    struct Case
    {
        TMinMaxRec r;
        TAxisTypes t;
        bool valid;
    } cases[] = {
        {{0, 1e-31}, dat_lin, false},   {{1e-31, 1}, dat_lin, true}, {{1e-31, 1}, dat_log, false},
        {{-1, -1e-31}, dat_lon, false}, {{-10, -1}, dat_lon, true},  {{1, 10}, dat_oct, true},
        {{2, 1}, dat_lin, false},       {{1, 1}, dat_lin, false},    {{1, 2}, dat_Date, true},
        {{2, 2}, dat_Date, false},      {{-1, 1}, dat_rat, false},   {{-1, 1}, dat_lig, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MinMax_IsValid(c.r, c.t), c.valid) << c.r.min << " " << c.r.max << " " << c.t;
}

TEST(MinMax, OrderContainsAndScale)
{
    TMinMaxRec r{3, 1};
    // The result tells whether the ends were already in order, so false means they were swapped.
    // Equal ends count as ordered.
    EXPECT_FALSE(MinMax_Order(r));
    EXPECT_EQ(r, (TMinMaxRec{1, 3}));
    TMinMaxRec same{2, 2};
    EXPECT_TRUE(MinMax_Order(same));
    TMinMaxIntRec ri{5, -5};
    EXPECT_FALSE(MinMaxInt_Order(ri));
    EXPECT_EQ(ri, (TMinMaxIntRec{-5, 5}));
    EXPECT_TRUE(MinMax_Contains({1, 3}, 1));
    EXPECT_TRUE(MinMax_Contains({1, 3}, 3));
    EXPECT_FALSE(MinMax_Contains({1, 3}, 3.0000001));
    // Scaling comes before the offset: 1 * 10 + 1 = 11, where the other order would give 20.
    EXPECT_EQ(MinMax_ScaleOffset({1, 2}, 10, 1), (TMinMaxRec{11, 21}));
}

TEST(Rectangles, InclusiveEdges)
{
    // Right and bottom belong to the rectangle, so a width is right - left + 1 and equal edges
    // still span one pixel.
    EXPECT_EQ(Rect_Width(Rect_Make(5, 0, 5, 0)), 1);
    EXPECT_EQ(Rect_Size(Rect_Make(0, 0, 9, 4)), (TWHRec{10, 5}));
    // The middle of -3 and 0 is -1.5, which is cut toward zero; rounding down would give -2.
    EXPECT_EQ(Rect_Center(Rect_Make(-3, 0, 0, 0)), (TPoint{-1, 0}));
    EXPECT_EQ(Rect_ToRectRec(Rect_Make(2, 3, 11, 7)), (TRectRec{2, 3, 10, 5}));
    EXPECT_EQ(RectRec_ToRect({2, 3, 10, 5}), Rect_Make(2, 3, 11, 7));
    EXPECT_EQ(WHRec_ToRect({4, 3}), Rect_Make(0, 0, 3, 2));
    EXPECT_EQ(Rect_ToExclusive(Rect_Make(0, 0, 3, 2)), Rect_Make(0, 0, 4, 3));
    EXPECT_TRUE(Rect_ContainsPoint(Rect_Make(0, 0, 3, 2), {3, 2}));
    EXPECT_FALSE(Rect_ContainsPoint(Rect_Make(0, 0, 3, 2), {4, 2}));
    EXPECT_TRUE(Rect_ContainsVec2(Rect_Make(0, 0, 3, 2), {2.5, 0.5}));
    EXPECT_EQ(Point_Minus({1, 2}, {3, 5}), (TPoint{-2, -3}));
    // The full integer range is 2^32 wide, too much for the 32-bit result.
    EXPECT_THROW(Rect_Width(Rect_Make(std::numeric_limits<int32_t>::min(), 0,
                                      std::numeric_limits<int32_t>::max(), 0)),
                 EIntOverflow);
    EXPECT_THROW(Point_Plus({std::numeric_limits<int32_t>::max(), 0}, {1, 0}), EIntOverflow);
}

TEST(AlternativeViews, NameTheSameFields)
{
    T3Vector v{1, 2, 3};
    // The accessor has to return a reference to y; with a copy the assignment would be lost.
    v.theta() = 5;
    EXPECT_EQ(v.y, 5);
    EXPECT_EQ(v.Angular(), 3);
    v[2] = 7;
    EXPECT_EQ(v.z, 7);
    T2Vector p{1, 2};
    p.phi() = 4;
    EXPECT_EQ(p[1], 4);
    TAnglesRec a{1, 2, 3};
    EXPECT_EQ(a.Axial(), 3);
    TRectRec rr{1, 2, 3, 4};
    EXPECT_EQ(rr.WidthHeight(), (TPoint{3, 4}));
}

TEST(Conversions, SmallHelpers)
{
    EXPECT_DOUBLE_EQ(MMToInch(25.4), 1.0);
    EXPECT_DOUBLE_EQ(InchToMM(1), 25.4);
    EXPECT_DOUBLE_EQ(Get_Omega(1), c2Pi);
    // An incomplete megabyte is dropped, even one that lacks a single byte.
    EXPECT_EQ(BytesToMBytes(8191LL * 1048576 + 1048575), 8191);
    // 2^52 bytes are 2^32 megabytes, beyond a 32-bit integer.
    EXPECT_THROW(BytesToMBytes(int64_t(1) << 52), ERangeError);
    TFontStyleSet all{gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut};
    EXPECT_EQ(Get_FontStyles(all), (TFontStyleSet{gfsBold, gfsItalic, gfsUnderline}));
    TDataPropRec d{dom_Freq, dbl_Rms, 3};
    Init_DataPropRec(d);
    EXPECT_EQ(d, (TDataPropRec{dom_Other, dbl_Peak, 1.0}));
    EXPECT_NEAR(cdBPerOctave, 6.0206, 1e-4);
}

TEST(LevelTypes, PredicatesAndLegacyFlags)
{
    for (int i = dbl_Peak; i <= dbl_Intensity_1m; ++i) {
        const auto t = TdBLevelTypes(i);
        EXPECT_NE(Is10LogLevelType(t), Is20LogLevelType(t)) << i;
        const TLevelTypeFlags f = LevelType_ToFlags(t);
        // The flags of the power-acoustic pair read back as the same type.
        if (t != dbl_Intensity_1m && t != dbl_Impedance20) {
            // dbl_Peak comes back as dbl_Rms, the fallback in the fourth argument, which also
            // decides when no flag is set.
            EXPECT_EQ(LevelType_FromFlags(f.Power, f.Impedance, f.Acoustic, dbl_Rms),
                      t == dbl_Peak ? dbl_Rms : t)
                << i;
        }
    }
    EXPECT_EQ(LevelType_FromFlags(true, true, true, dbl_Peak), dbl_Impedance10);
    EXPECT_EQ(LevelType_FromFlags(false, false, false, dbl_Rms), dbl_Rms);
}

TEST(AxisTypes, PredicatesAndSwitching)
{
    EXPECT_EQ(AxisType_LogSign(dat_oct), 1);
    EXPECT_EQ(AxisType_LogSign(dat_one), -1);
    EXPECT_EQ(AxisType_LogSign(dat_lig), 0);
    EXPECT_EQ(AxisType_Basic(dat_rne), dat_lon);
    EXPECT_EQ(AxisType_Basic(dat_oct), dat_log);
    EXPECT_EQ(AxisType_Basic(dat_lig), dat_lig);
    EXPECT_EQ(AxisType_Basic(dat_Po4), dat_lin);
    for (int i = dat_lin; i <= dat_Date; ++i) {
        const auto t = TAxisTypes(i);
        // A negative logarithmic type ends up as its positive partner; any other type has to
        // survive the round trip unchanged.
        EXPECT_EQ(AxisType_ToPosLog(AxisType_ToNegLog(t)),
                  AxisType_IsNegLog(t) ? AxisType_ToPosLog(t) : t);
        EXPECT_EQ(AxisType_IsLog(t),
                  AxisType_HasLogStep(t) || AxisType_HasBandStep(t) || AxisType_HasRatioStep(t));
    }
    TAxisTypes t = dat_lon;
    // True reports that the type was changed to suit the sign of the range. A reversed range, or
    // one the type already fits, gives false and leaves it alone.
    EXPECT_TRUE(Adapt_AxisTypeToRange({1, 10}, t));
    EXPECT_EQ(t, dat_log);
    t = dat_rat;
    EXPECT_TRUE(Adapt_AxisTypeToRange({-10, -1}, t));
    EXPECT_EQ(t, dat_rne);
    t = dat_log;
    EXPECT_FALSE(Adapt_AxisTypeToRange({5, 1}, t));
    EXPECT_FALSE(Adapt_AxisTypeToRange({1, 5}, t));
    EXPECT_EQ(t, dat_log);
}

TEST(BodeTypes, Components)
{
    // Components count from 1, and a single type is its own first component.
    EXPECT_EQ(BodeType_Component(btMagPhase, 2), btPhase);
    EXPECT_EQ(BodeType_Component(btLevel, 1), btLevel);
    EXPECT_EQ(BodeType_Component(btComplex, 1), btReal);
    EXPECT_EQ(BodeType_Component(btComplex, 2), btImag);
    EXPECT_EQ(BodeType_MagToAmpl(btMagPhase), btAmplPhase);
    EXPECT_EQ(BodeType_AmplToMag(btAmpl), btMag);
    TBodeTypes t = btMag;
    EXPECT_TRUE(BodeType_AddPhase(t));
    EXPECT_EQ(t, btMagPhase);
    EXPECT_FALSE(BodeType_AddPhase(t));
    // The loop shows that each type is either single or dual; the total catches one that slips
    // from one group to the other.
    int single = 0;
    for (int i = btReal; i <= btLevelPhase; ++i) {
        EXPECT_NE(BodeType_IsSingle(TBodeTypes(i)), BodeType_IsDual(TBodeTypes(i)));
        single += BodeType_IsSingle(TBodeTypes(i));
    }
    EXPECT_EQ(single, 6);
}

TEST(UniqueIds, ConsecutiveAndSeededFromStartTime)
{
    const uint64_t seed = UniqueID_Seed();
    const uint64_t a = New_UniqueID();
    const uint64_t b = New_UniqueID();
    // Holds only while no other thread draws an id between the two calls.
    EXPECT_EQ(b, a + 1);
    EXPECT_GT(a, seed);
    // The high half is the day number of a time stamp (days since 0001-01-01, plus one).
    const uint64_t today = QDate(1, 1, 1).daysTo(QDate::currentDate()) + 1;
    EXPECT_LE((seed >> 32), today);
    // Yesterday is allowed because midnight may pass between taking the seed and this check.
    EXPECT_GE((seed >> 32), today - 1);
    // The low half holds milliseconds within the day, and a day has 86400000.
    EXPECT_LT((seed & 0xFFFFFFFFu), 86400000u);
}

TEST(UniqueIds, TimeStampOfKnownDates)
{
    // 1899-12-30 noon: day 693594 of the time stamp, half a day of milliseconds.
    EXPECT_EQ(UniqueID_FromDateTime(0.5), (uint64_t(693594) << 32) | 43200000u);
    // Whole days count from 1899-12-30, so 1.0 is the next midnight and raises the day number by
    // one.
    EXPECT_EQ(UniqueID_FromDateTime(1.0) >> 32, 693595u);
}

TEST(DateTimes, RoundTripThroughQt)
{
    const QDateTime dt(QDate(2026, 12, 15), QTime(18, 30, 15, 250));
    const TDateTime t = DateTime_FromQt(dt);
    EXPECT_EQ(std::floor(t), QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15)));
    // The time of day is a binary fraction that is rarely exact, so the way back has to round to
    // the millisecond to recover the 250.
    EXPECT_EQ(DateTime_ToQt(t), dt);
}

TEST(MemoryStatus, ReadFromMeminfoText)
{
    const QByteArray text = "MemTotal:       16318412 kB\n"
                            "MemFree:         1000000 kB\n"
                            "MemAvailable:    8000000 kB\n"
                            "garbage line without colon\n"
                            "SwapFree:        1000 kB\n"
                            "Broken: notanumber kB\n";
    const TMemoryStatusRec m = MemoryStatus_FromMeminfo(text);
    EXPECT_EQ(m.TotalPhys, 16318412ull * 1024);
    // MemAvailable and SwapFree add up here, while MemFree plays no part. The malformed lines have
    // to be skipped without spoiling the values around them.
    EXPECT_EQ(m.AvailVirtual, (8000000ull + 1000) * 1024);
    // The explicit length keeps the leading zero byte from ending the text at once. A missing
    // entry reads as 0.
    EXPECT_EQ(MemoryStatus_FromMeminfo(QByteArray("\0\xff:::", 6)).TotalPhys, 0u);
    EXPECT_GT(Prg_MemoryStatus.TotalPhys, 0u);
}

TEST(StartUp, ProgramWideDefaults)
{
    EXPECT_EQ(Prg_CompanyFolder, "Morvik");
    EXPECT_EQ(Prg_DefaultEditorFont.Name, "Courier New");
    EXPECT_EQ(Prg_DefaultEditorFont.Size, 10);
    EXPECT_EQ(Prg_DefaultEditorFont.Color, clWindowText);
    EXPECT_EQ(Prg_DefaultEditorFont.BkColor, clNone);
    EXPECT_EQ(Prg_NumberFormat.DecimalSeparator, QLatin1Char('.'));
    EXPECT_TRUE(Prg_ForceCurrentDirectory);
    EXPECT_EQ(Prg_MarginUnit, mu_Millimeter);
    EXPECT_EQ(EngPrefixChars[EngPrefixNone], ' ');
    // Subtracting one leaves out the terminating zero; the blank for "no prefix" is among the
    // nine.
    EXPECT_EQ(sizeof(EngPrefixChars) - 1, 9u);
}

TEST(CurveDataLock, ReentrantForItsThread)
{
    Enter_CurveDataLock();
    // A lock that isn't recursive would hang here. Each Enter needs its own Leave, and reaching
    // the end is the whole check.
    Enter_CurveDataLock();
    Leave_CurveDataLock();
    Leave_CurveDataLock();
    SUCCEED();
}

TEST(GlobalMemory, FailureIsSystemErrorUnlessAllowed)
{
    auto block = Alloc_GlobalMem(16, false);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->size(), 16);
    // The second argument chooses how failure shows: true gives an empty result, false throws
    // EMVSystem.
    EXPECT_FALSE(Alloc_GlobalMem(-1, true).has_value());
    try {
        Alloc_GlobalMem(-1, false);
        FAIL();
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 1560);
    }
}

TEST(Sets, BitMaskOfMembers)
{
    TDirSet s{dtLeft, dtBottom};
    // Each member sets the bit of its ordinal: dtLeft is bit 0 and dtBottom bit 3, so removing
    // dtLeft leaves 0b1000.
    EXPECT_EQ(s.mask(), 0b1001u);
    EXPECT_TRUE(s.contains(dtBottom));
    s.exclude(dtLeft);
    EXPECT_FALSE(s.contains(dtLeft));
    EXPECT_EQ(TDirSet::fromMask(0b1000u), s);
}

} // namespace
