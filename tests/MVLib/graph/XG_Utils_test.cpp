/*
 * Pins down the ordinals, set masks, name tables and record defaults of the graph vocabulary, so
 * that a change in a declaration shows as a failed test. The vocabulary tests compare enumerators
 * with literal numbers and run the lookups up to and past their last member. The record tests
 * mostly fill a record with values off its defaults, call its init, reset, alloc or free function,
 * and compare the result with a literal or a fresh record. Copies are altered to show whether the
 * original shares their buffers. Tests that change process-wide settings put them back before they
 * end, because later tests in the same run read the same variables.
 */
#include "MVLib/graph/XG_Utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row of the ordinal table. The enumerators convert to int32_t, so a failure would print bare
// numbers; name tells which enumerator moved.
struct OrdinalCase
{
    const char *name;
    int32_t actual;
    int32_t expected;
};

// Graph files, the clipboard and the settings file store these ordinals; the last
// value of each type also fixes its count, so a value added or dropped anywhere
// in a declaration shows here.
TEST(GraphVocabulary, StoredOrdinalsKeepTheirPlace)
{
    // Similar names in different groups have different ordinals, so rows can't be copied from one
    // to another: cpf_JPG is 2 but spf_JPG is 3, and gsl_oct24 is 8 but gla_oct_24 is 5.
    const OrdinalCase cases[] = {
        {"gt_Ballon", gt_Ballon, 3},
        {"gi_Style", gi_Style, 4},
        {"gi_User3", gi_User3, 7},
        {"gar_zAxis", gar_zAxis, 4},
        {"gar_Mesh", gar_Mesh, 7},
        {"gal_ZAxis", gal_ZAxis, 5},
        {"dpt_SemiLo", dpt_SemiLo, 2},
        {"olt_Both", olt_Both, 2},
        {"gro_Detached_Top", gro_Detached_Top, 3},
        {"grt_zRAxisAuto", grt_zRAxisAuto, 12},
        {"gdr_PolarRange", gdr_PolarRange, 5},
        {"gpy_Status", gpy_Status, 8},
        {"gsl_Dec10", gsl_Dec10, 3},
        {"gsl_oct24", gsl_oct24, 8},
        {"gla_oct_24", gla_oct_24, 5},
        {"glo_LinBinary", glo_LinBinary, 1},
        {"rmt_Exact", rmt_Exact, 2},
        {"max_Full_SymRange", max_Full_SymRange, 9},
        {"max_Full_FixedDecades", max_Full_FixedDecades, 12},
        {"ism_center", ism_center, 3},
        {"crl_BelowRelValue", crl_BelowRelValue, 2},
        {"glt_Sub2", glt_Sub2, 2},
        {"gtt_Tick", gtt_Tick, 1},
        {"gs_InsideTicks", gs_InsideTicks, 3},
        {"gsb_None", gsb_None, 3},
        {"ggl_ContourGrid0", ggl_ContourGrid0, 4},
        {"ggl_BallonLatArc", ggl_BallonLatArc, 10},
        {"ggi_BallonDot", ggi_BallonDot, 6},
        {"gbk_Contour", gbk_Contour, 5},
        {"bp_Transparent", bp_Transparent, 1},
        {"gp_Transparent", gp_Transparent, 2},
        {"gps_DashDotDot", gps_DashDotDot, 4},
        {"gft_Bump", gft_Bump, 5},
        {"gtp_Editor", gtp_Editor, 2},
        {"glt_Curve", glt_Curve, 7},
        {"glt_Header", glt_Header, 8},
        {"glg_CurveLegends", glg_CurveLegends, 4},
        {"gll_Vert", gll_Vert, 1},
        {"ghat_Center", ghat_Center, 1},
        {"gal_Right", gal_Right, 2},
        {"gsz_AspectRatio", gsz_AspectRatio, 1},
        {"gsd_Vert", gsd_Vert, 2},
        {"gsm_OuterFrame", gsm_OuterFrame, 1},
        {"gst_Interfaced", gst_Interfaced, 4},
        {"go_LineManu", go_LineManu, 3},
        {"cbt_Outlined", cbt_Outlined, 1},
        {"cst_Arrow", cst_Arrow, 2},
        {"cst_square", cst_square, 4},
        {"cst_bardn", cst_bardn, 11},
        {"gsd_Right", gsd_Right, 6},
        {"csd_Dimmed", csd_Dimmed, 1},
        {"cpy_Date", cpy_Date, 5},
        {"gmt_OnLine", gmt_OnLine, 2},
        {"con_None", con_None, 3},
        {"cou_LevelMarker", cou_LevelMarker, 1},
        {"coup_Merge", coup_Merge, 1},
        {"cmz_Mean", cmz_Mean, 1},
        {"mt_Line", mt_Line, 0},
        {"mt_Cross", mt_Cross, 1},
        {"mt_LevelLegend", mt_LevelLegend, 3},
        {"mt_Projection", mt_Projection, 5},
        {"gis_CurveManu", gis_CurveManu, 10},
        {"gis_Shifting", gis_Shifting, 15},
        {"gpwc_Pool2", gpwc_Pool2, 5},
        {"pwst_Both", pwst_Both, 2},
        {"pwt_Cos", pwt_Cos, 1},
        {"at_TextBox", at_TextBox, 0},
        {"gab_Transparent", gab_Transparent, 2},
        {"gmt_Stretch", gmt_Stretch, 2},
        {"dxp_ShowHeader", dxp_ShowHeader, 9},
        {"dxp_Projection", dxp_Projection, 10},
        {"cxp_RTF", cxp_RTF, 5},
        {"uif_Png", uif_Png, 5},
        {"cpf_JPG", cpf_JPG, 2},
        {"cpf_BMP", cpf_BMP, 3},
        {"spf_JPG", spf_JPG, 3},
        {"spf_BMP", spf_BMP, 4},
    };
    // EXPECT rather than ASSERT, so one run lists every row that moved instead of stopping at the
    // first.
    for (const OrdinalCase &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    // Every enumeration takes 4 bytes, also inside records.
    EXPECT_EQ(sizeof(TGraphItemSelTypes), 4u);
    EXPECT_EQ(sizeof(TMarkerTypes), 4u);
}

TEST(GraphVocabulary, HighestValuesBoundStoredOrdinals)
{
    // EnumHigh is the last member itself and EnumCount is one more: dxp_Projection is 10, so its
    // type counts 11, and gpy_Status is 8, so its type counts 9.
    EXPECT_EQ(EnumHigh<TMarkerTypes>, mt_Projection);
    EXPECT_EQ(EnumHigh<TGraphDoExtPaintTypes>, dxp_Projection);
    EXPECT_EQ(EnumHigh<TSavePicFormatTypes>, spf_BMP);
    EXPECT_EQ(EnumHigh<TCurveSelDrawTypes>, csd_Dimmed);
    EXPECT_EQ(EnumHigh<TAxisTypes>, dat_Date);
    EXPECT_EQ(EnumHigh<TBodeTypes>, btLevelPhase);
    EXPECT_EQ(EnumCount<TGraphDoExtPaintTypes>, 11u);
    EXPECT_EQ(EnumCount<TGraphPropertyTypes>, 9u);

    // Values from a file that name no member fall back, the rest pass as read.
    EXPECT_EQ(Enum_FromOrdinal<TSavePicFormatTypes>(4, spf_JPG), spf_BMP);
    // spf_BMP, ordinal 4, is the last member, so 5 is the first value that yields the fallback.
    EXPECT_EQ(Enum_FromOrdinal<TSavePicFormatTypes>(5, spf_JPG), spf_JPG);
    EXPECT_EQ(Enum_FromOrdinal<TSavePicFormatTypes>(-1, spf_PNG), spf_PNG);
    // The range check has to be made on the 64-bit value: cut to 32 bits, 1 << 32 would become 0
    // and pass as a valid ordinal. The fallback csd_Dimmed is 1, so the two outcomes can be told
    // apart.
    EXPECT_EQ(Enum_FromOrdinal<TCurveSelDrawTypes>(int64_t(1) << 32, csd_Dimmed), csd_Dimmed);
    EXPECT_TRUE(Enum_InRange<TMarkerTypes>(0));
    EXPECT_FALSE(Enum_InRange<TMarkerTypes>(6));
}

TEST(GraphVocabulary, SetsAreBitMasksByOrdinal)
{
    // Bit n stands for ordinal n. 0x000E is bits 1 to 3, ending at gsl_Dec10, and 0x01F0 is bits 4
    // to 8, ending at gsl_oct24. The two sets don't overlap, and bit 0, gsl_None, is in neither.
    EXPECT_EQ(cGraphStepLogDecades.mask(), 0x000Eu);
    EXPECT_EQ(cGraphStepLogBands.mask(), 0x01F0u);
    EXPECT_FALSE(cGraphStepLogDecades.contains(gsl_None));
    EXPECT_FALSE(cGraphStepLogBands.contains(gsl_Dec10));
    EXPECT_EQ(TGraphDoExtPaintSet{dxp_ShowHeader}.mask(), 0x0200u);
    // Two-byte sets: the highest member still fits below bit 16.
    EXPECT_EQ(TGraphDoExtPaintSet{dxp_Projection}.mask(), 0x0400u);
    // Ordinal 8 gives 1 << 8, the first bit that no longer fits in one byte.
    EXPECT_EQ(TGraphPropertySet{gpy_Status}.mask(), 0x0100u);
    EXPECT_EQ((TGraphSet{gt_Cartesian, gt_Polar}.mask()), 0x03u);
}

TEST(GraphVocabulary, NameTablesInOrdinalOrder)
{
    const char *const params[] = {"x1", "x2", "x3", "Drv", "Param", "Date"};
    // The index is both the ordinal and the position in the table. The bound is the last member,
    // so a member added at the end needs a new bound here and a new string in the table.
    for (int32_t i = 0; i <= cpy_Date; ++i)
        EXPECT_EQ(Get_CurveParamShortName(TCurveParamTypes(i)), QString(params[i])) << i;

    const char *const sources[] = {"", "System", "Imported", "Created", "Interfaced"};
    for (int32_t i = 0; i <= gst_Interfaced; ++i)
        EXPECT_EQ(Get_CurveSourceName(TCurveSourceTypes(i)), QString(sources[i])) << i;

    const char *const steps[] = {"",           "1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ...",
                                 "Octave",     "Octave 1/3",   "Octave 1/6",   "Octave 1/12",
                                 "Octave 1/24"};
    for (int32_t i = 0; i <= gsl_oct24; ++i)
        EXPECT_EQ(Get_StepLogName(TGraphStepLogTypes(i)), QString(steps[i])) << i;

    // No placeholder for "none": the lists show nothing there.
    EXPECT_TRUE(Get_StepLogName(gsl_None).isEmpty());
    EXPECT_TRUE(Get_CurveSourceName(gst_InDifferent).isEmpty());
}

TEST(GraphVocabulary, LookupsRejectOrdinalsOutsideTheType)
{
    // Each argument is the nearest ordinal outside its type: cpy_Date is 5, so 6 is too high, -1
    // lies just below the first source, and gsl_oct24 is 8, so 9 is too high.
    EXPECT_THROW(Get_CurveParamShortName(TCurveParamTypes(6)), ERangeError);
    EXPECT_THROW(Get_CurveSourceName(TCurveSourceTypes(-1)), ERangeError);
    EXPECT_THROW(Get_StepLogName(TGraphStepLogTypes(9)), ERangeError);
}

TEST(GraphVocabulary, PolarAngleLabels)
{
    const double angles[] = {-180, -90, 0, 90, 180};
    const char *const labels[] = {" -180° ", " -90° ", " 0° ", " +90° ", " +180° "};
    // ASSERT, because the loop indexes the two local arrays of five by the size of the tested
    // table.
    ASSERT_EQ(cPolarAngleLabels.size(), 5u);
    for (size_t i = 0; i < cPolarAngleLabels.size(); ++i) {
        EXPECT_EQ(cPolarAngleLabels[i].Angle, angles[i]);
        // The degree sign takes two bytes in UTF-8 but is one QChar after decoding, so the length
        // below counts characters: " +180° " has 7.
        const QString label = QString::fromUtf8(cPolarAngleLabels[i].Label);
        EXPECT_EQ(label, QString::fromUtf8(labels[i]));
        // Single-byte text of at most 15 characters, a degree sign and a blank either side.
        EXPECT_LE(label.size(), 15);
        EXPECT_TRUE(label.startsWith(' ') && label.endsWith(' ')) << i;
        EXPECT_TRUE(label.contains(QChar(0x00B0))) << i;
    }
}

// ---------------------------------------------------------------------------
// Records

TEST(GraphRecords, FourPointViewsShareTheFourIntegers)
{
    // P0 reads the first two integers, P1 the last two, and R all four in the same order.
    T4Point p{10, 20, 30, 40};
    EXPECT_EQ(p.P0(), (TPoint{10, 20}));
    EXPECT_EQ(p.P1(), (TPoint{30, 40}));
    EXPECT_EQ(p.R(), (TRect{10, 20, 30, 40}));

    // As a polar circle: centre, radius in X1, polar type in the fourth integer.
    p.Set_P({5, 6});
    // R0 returns a reference to the third integer. Set_P before it replaced just the first two, so
    // 30 and 40 stay until R0 and Set_PolarType overwrite them, giving 5, 6, 99, 2.
    p.R0() = 99;
    p.Set_PolarType(dpt_SemiLo);
    EXPECT_EQ(p, (T4Point{5, 6, 99, 2}));
    EXPECT_EQ(p.PolarType(), dpt_SemiLo);
    // Set_R writes all four integers, so the radius set above is lost and R0 now reads the third
    // value, 3.
    p.Set_R({1, 2, 3, 4});
    EXPECT_EQ(p.R0(), 3);
}

TEST(GraphRecords, RangeRecordInitialisesEveryField)
{
    // The fields are filled before the init call so that one the init skips keeps its value and
    // breaks the comparison. A field added to the record needs an assignment here too.
    TGraphRangeRec r;
    r.AxisType = dat_oct;
    r.R = {1, 2};
    r.RR = {0, 3};
    r.Step = {5, 2, gsl_Dec10, gsl_oct3, rmt_Exact};
    r.LigShift = 7;
    r.LogDyn = true;
    r.GR = {1, 2, 3, 4};
    r.Pol = {1, 1, 1, 1};
    r.GraphAxisType = gar_Mesh;
    r.DeciUnits = {4, ut_Level};
    r.IsoGrid = {ism_center, 1, 2, 3, 4};
    r.GridError = true;
    Init_GraphRangeRec(r);
    EXPECT_EQ(r, TGraphRangeRec{});
    // Equality with a fresh record doesn't say what the defaults are, so three of them are named.
    EXPECT_EQ(r.Step.RoundingMode, rmt_Auto);
    EXPECT_EQ(r.Step.Log, gsl_None);
    EXPECT_EQ(r.IsoGrid.Mode, ism_off);

    TGraphLegendFormatRec f{{0, ut_SCI}, "Level", true};
    // The unit comes from the argument, while the leading number becomes 3, the text is emptied
    // and the flag is cleared, whatever the record held before.
    Init_LegendFormatRec(f, ut_Frequency);
    EXPECT_EQ(f, (TGraphLegendFormatRec{{3, ut_Frequency}, "", false}));
}

TEST(GraphRecords, ScalingInitAndResetDifferOnlyInTheDataProperties)
{
    const TDataPropRec props{dom_Freq, dbl_Sound_Pressure, 2e-5};
    TCurveScaleRec dirty;
    dirty.Props = props;
    dirty.Amplification = 3;
    dirty.Phase = {true, true, 1, 2, 3};
    dirty.ScaleValue = {true, 2, 6, 1};
    dirty.ScaleXAxis = {true, 2, 5};

    // Both functions start from the same altered record, so any difference between the results
    // comes from the functions.
    TCurveScaleRec reset = dirty;
    Reset_CurveScaleRec(reset);
    EXPECT_EQ(reset.Props, props);
    EXPECT_EQ(reset.Amplification, 1.0);
    EXPECT_EQ(reset.Phase, TCurveScalePhaseRec{});
    EXPECT_EQ(reset.ScaleValue, (TCurveScaleValueRec{false, 1.0, 0, 0}));
    EXPECT_EQ(reset.ScaleXAxis, (TCurveScaleAxisRec{false, 1.0, 0}));

    TCurveScaleRec init = dirty;
    Init_CurveScaleRec(init);
    EXPECT_EQ(init.Props, (TDataPropRec{dom_Other, dbl_Peak, 1.0}));
    // With Props made equal, the two results must match in every other field.
    reset.Props = init.Props;
    EXPECT_EQ(init, reset);
    // A fresh record is already neutral: stretch and amplitude 1, not 0.
    EXPECT_EQ(TCurveScaleRec{}, init);
}

TEST(GraphRecords, SharedCurveRequestInBothForms)
{
    TCreateSharedCurveRec r;
    Init_CreateSharedCurveRec(100, 4, TDataPropRec{dom_Time, dbl_Rms, 0.5}, true, ut_Time,
                              ut_Voltage, r);
    EXPECT_EQ(r,
              (TCreateSharedCurveRec{100, 4, {dom_Time, dbl_Rms, 0.5}, true, ut_Time, ut_Voltage}));

    // This form takes the domain and the value type separately and fills in 1.0 as the third
    // property. The record is reused, so the 0.5 of the first call must not survive.
    Init_CreateSharedCurveRec(8, 1, dom_Freq, dbl_Power, false, ut_Frequency, ut_Level, r);
    EXPECT_EQ(r, (TCreateSharedCurveRec{
                     8, 1, {dom_Freq, dbl_Power, 1.0}, false, ut_Frequency, ut_Level}));
}

TEST(GraphRecords, ExtParamsStartOnTheFrontAxisAndIndexTheirValues)
{
    TCurveExtParamRec r;
    r.Driving = 5;
    r.DrvIsRms = true;
    // The init stamps Date with the current time, which can't be compared exactly, so it is
    // bracketed by two clock readings.
    const TDateTime before = DateTime_Now();
    Init_CurveExtParamRec(r);
    const TDateTime after = DateTime_Now();

    EXPECT_EQ(r.CoordType, gcs_Spherical);
    EXPECT_EQ(r.Params()[cpy_x1], 1.0);
    EXPECT_EQ(r.Params()[cpy_x2], 90.0);
    EXPECT_EQ(r.Params()[cpy_x3], 0.0);
    EXPECT_EQ(r.CoordFront, (T3Vector{1.0, 90.0, 0}));
    // The top axis differs from the front axis in the second coordinate, 0 instead of 90.
    EXPECT_EQ(r.CoordTop, (T3Vector{1.0, 0, 0}));
    EXPECT_EQ(r.AsYAxis, cpy_x3);
    EXPECT_FALSE(r.DrvIsRms);
    EXPECT_EQ(r.Driving, 0.0);
    EXPECT_GE(r.Date, before);
    EXPECT_LE(r.Date, after);

    // The indexed view writes the named fields, and back.
    r.Params()[cpy_x3] = 45;
    r.Params()[cpy_Drv] = 2.83;
    r.Params()[cpy_Param] = -1;
    r.Params()[cpy_Date] = 44000.5;
    EXPECT_EQ(r.Coord.z, 45.0);
    EXPECT_EQ(r.Driving, 2.83);
    EXPECT_EQ(r.Param, -1.0);
    EXPECT_EQ(r.Date, 44000.5);
    // Get_Params returns the values in ordinal order. 1.0 and 90.0 still come from the init; the
    // other four were written through the indexed view.
    const TCurveParamValueArr all = r.Get_Params();
    EXPECT_EQ(all, (TCurveParamValueArr{1.0, 90.0, 45, 2.83, -1, 44000.5}));
    TCurveExtParamRec other;
    other.Set_Params(all);
    // The const reference selects the const overload of Params, so reading is tested apart from
    // writing.
    const TCurveExtParamRec &constOther = other;
    for (int32_t i = 0; i <= cpy_Date; ++i)
        EXPECT_EQ(constOther.Params()[TCurveParamTypes(i)], all[size_t(i)]) << i;
    EXPECT_THROW(r.Params()[TCurveParamTypes(6)], ERangeError);
}

TEST(GraphRecords, CopyPictureSettingsStartAt100MillimetresInTheProgramUnit)
{
    // The unit is process-wide and is restored on the last line. The checks between are EXPECT,
    // because a failing ASSERT would leave the function before that line.
    const TMarginUnitTypes oldUnit = Prg_MarginUnit;
    TGraphCopyPicRec r;
    r.DoItems = {dxp_Annots, dxp_Marker};
    r.Ctrl = {cxp_Printer};
    r.GraphType = gt_Contour;

    Prg_MarginUnit = mu_Millimeter;
    Init_GraphCopyPicRec(r);
    EXPECT_EQ(r.Units, mu_Millimeter);
    EXPECT_DOUBLE_EQ(r.GraphWidth, 100.0);
    EXPECT_DOUBLE_EQ(r.GraphHeight, 100.0);
    EXPECT_EQ(r.DoItems, TGraphDoExtPaintSet{dxp_ShowHeader});
    EXPECT_EQ(r.DoItems.mask(), 0x0200u);
    EXPECT_EQ(r.SizingMode, gsm_GraphArea);
    EXPECT_EQ(r.UserIconPos, qct_TopLeft);
    EXPECT_EQ(r.Bmp_PixelFormat, pfDevice);
    EXPECT_EQ(r.CopyFormat, cpf_JPG);
    EXPECT_EQ(r.GraphType, gt_Cartesian);
    EXPECT_TRUE(r.Ctrl.isEmpty());

    Prg_MarginUnit = mu_Inch;
    Init_GraphCopyPicRec(r);
    EXPECT_EQ(r.Units, mu_Inch);
    // 100 mm divided by 25.4 is about 3.937 inches. The quotient is rounded, hence the tolerance.
    EXPECT_NEAR(r.GraphWidth, 100.0 / 25.4, 1e-12);
    EXPECT_EQ(r.GraphHeight, r.GraphWidth);
    Prg_MarginUnit = oldUnit;
}

TEST(GraphRecords, ContourLevelsFreedKeepNoStaleCount)
{
    TContourLevelsRec r{3, {1, 2, 3}, {clRed, clLime, clBlue}, clWhite};
    // Free empties both vectors and the count but keeps the background colour; Init below returns
    // that to its default as well.
    Free_ContourLevelsRec(r);
    EXPECT_TRUE(r.Ls.empty());
    EXPECT_TRUE(r.Cs.empty());
    EXPECT_EQ(r.N, 0);
    EXPECT_EQ(r.BkColor, clWhite);
    Init_ContourLevelsRec(r);
    EXPECT_EQ(r, TContourLevelsRec{});
}

// The test framework builds a new fixture object for each test, so FMap starts fresh every time.
class ContourMap : public testing::Test
{
protected:
    // Checks a map of n rows by m columns: z holds n rows of m values, x and Xp have one entry per
    // column, y and Yp one per row. RowsMem is the allocated row count, separate from the used
    // count in Rows.
    static void ExpectShape(const TContourMapRec &aMap, int32_t n, int32_t m)
    {
        EXPECT_EQ(aMap.RowsMem, n);
        // A failing ASSERT leaves this helper but not the calling test, which goes on with its
        // next check.
        ASSERT_EQ(aMap.z.size(), size_t(n));
        for (const TZahlVector &row : aMap.z)
            EXPECT_EQ(row.size(), size_t(m));
        EXPECT_EQ(aMap.x.size(), size_t(m));
        EXPECT_EQ(aMap.Xp.size(), size_t(m));
        EXPECT_EQ(aMap.y.size(), size_t(n));
        EXPECT_EQ(aMap.Yp.size(), size_t(n));
    }
    TContourMapRec FMap;
};

TEST_F(ContourMap, AllocatesZeroedBuffersAndLeavesTheUsedSizeToTheCaller)
{
    Alloc_ContourMapRec(3, 4, FMap);
    ExpectShape(FMap, 3, 4);
    EXPECT_EQ(FMap.Rows, 0);
    EXPECT_EQ(FMap.Cols, 0);
    for (const TZahlVector &row : FMap.z)
        for (double v : row)
            EXPECT_EQ(v, 0.0);
    for (int32_t p : FMap.Xp)
        EXPECT_EQ(p, 0);

    // A second allocation replaces the first, zeroed again.
    FMap.Rows = 3;
    FMap.Cols = 4;
    // These are the last row's entries of the 3 by 4 map, marked so that the next allocation has
    // old contents to replace.
    FMap.z[2][3] = 7;
    FMap.Yp[2] = 9;
    Alloc_ContourMapRec(2, 5, FMap);
    ExpectShape(FMap, 2, 5);
    EXPECT_EQ(FMap.Rows, 0);
    EXPECT_EQ(FMap.z[1][4], 0.0);
    EXPECT_EQ(FMap.Yp[1], 0);
}

TEST_F(ContourMap, NoRowsEmptiesTheRecord)
{
    Alloc_ContourMapRec(3, 4, FMap);
    FMap.Rows = 3;
    // Zero and negative row counts act alike: the column buffers are emptied too, although 4
    // columns are asked for, and Rows returns to 0.
    for (int32_t n : {0, -2}) {
        Alloc_ContourMapRec(n, 4, FMap);
        EXPECT_EQ(FMap, TContourMapRec{}) << n;
    }
    // Rows without columns: row buffers of no values.
    Alloc_ContourMapRec(2, -1, FMap);
    ExpectShape(FMap, 2, 0);
}

TEST_F(ContourMap, CopiesOwnTheirBuffers)
{
    Alloc_ContourMapRec(2, 2, FMap);
    TContourMapRec copy = FMap;
    copy.z[0][0] = 1;
    copy.x[1] = 2;
    copy.Yp[0] = 3;
    EXPECT_EQ(FMap.z[0][0], 0.0);
    EXPECT_EQ(FMap.x[1], 0.0);
    EXPECT_EQ(FMap.Yp[0], 0);
    // Clearing the copy must leave the original's buffers at their full size, which the last check
    // confirms.
    Init_ContourMapRec(copy);
    EXPECT_EQ(copy, TContourMapRec{});
    ExpectShape(FMap, 2, 2);
}

TEST(GraphRecords, UserParamBlockIsReplacedByZeroBytes)
{
    TCurveUserParamRec r;
    void *data = Alloc_UserParamRec("Old", 4, r);
    // ASSERT, because the test writes through this pointer further down. It points into r.Data, so
    // it is good only until the block is allocated again.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, static_cast<void *>(r.Data.data()));
    EXPECT_EQ(r.Size, 4);
    EXPECT_EQ(r.Data, std::vector<uint8_t>(4, 0));
    static_cast<char *>(data)[0] = 'x';

    // A copy keeps its own bytes.
    const TCurveUserParamRec copy = r;
    // Written through the old pointer after the copy was made: r changes, while the copy still
    // holds 'x' and three zeros.
    static_cast<char *>(data)[1] = 'y';
    EXPECT_EQ(copy.Data, (std::vector<uint8_t>{'x', 0, 0, 0}));

    // Without a positive size there is no block and the result is null, but the call still takes
    // effect: the name is replaced, the old bytes are dropped and Size becomes 0, even for -5.
    for (int32_t size : {0, -5}) {
        EXPECT_EQ(Alloc_UserParamRec("New", size, r), nullptr) << size;
        EXPECT_EQ(r.IDStr, "New");
        EXPECT_EQ(r.Size, 0);
        EXPECT_TRUE(r.Data.empty());
    }
    EXPECT_EQ(copy.Size, 4);
    EXPECT_EQ(copy.IDStr, "Old");
}

TEST(GraphRecords, UserIconCopiesOwnTheirPictureBytes)
{
    TGraphUserIconsRec icons;
    // The length is given because these are raw picture bytes, not text. The hex escape ends
    // before P, which is no hex digit, so the literal has four bytes.
    icons.Stream1 = QByteArray("\x89PNG", 4);
    icons.Name1 = "logo.png";
    TGraphUserIconsRec copy = icons;
    // QByteArray shares its data between copies until one is written. The non-const index detaches
    // the copy first, so the original keeps its first byte.
    copy.Stream1[0] = 'X';
    copy.Stream2 = "BM";
    EXPECT_EQ(icons.Stream1, QByteArray("\x89PNG", 4));
    EXPECT_TRUE(icons.Stream2.isEmpty());
    EXPECT_NE(copy, icons);
}

TEST(GraphRecords, ComplexViewOfCurvePoints)
{
    TCurveComplex values[2] = {{1, 2}, {3, 4}};
    TCurvePointsRec p{2, false, false, true, nullptr};
    // Set_C stores the address and copies no points, so C returns the same pointer and the array
    // has to outlive the record.
    p.Set_C(values);
    EXPECT_EQ(p.C(), values);
    EXPECT_EQ(p.C()[1].y, 4.0);
    // A copy describes the same array: the abscissa of a family is shared so.
    const TCurvePointsRec shared = p;
    EXPECT_EQ(shared.C(), values);
}

// ---------------------------------------------------------------------------
// Process-wide defaults

TEST(GraphDefaults, StartValuesAndTheirRestore)
{
    EXPECT_EQ(GraphDefFontName, "Verdana");
    const TCurveDefaultsRec start{"G", csd_Bold, 0, 32};
    // Called before the first comparison so that the result doesn't depend on what earlier tests
    // left in the global.
    Init_CurveDefaults();
    EXPECT_EQ(CurveDefaults, start);
    CurveDefaults = {"Curve", csd_Dimmed, 5, 8};
    Init_CurveDefaults();
    EXPECT_EQ(CurveDefaults, start);

    // Overwritten first, so that the values checked below can come only from the reset, which also
    // leaves the global at its defaults.
    BallonDefaults = {{1, 2, 3}, 9};
    Reset_BallonDefaults();
    EXPECT_EQ(BallonDefaults.InitViewRot, (TTriZahl{-60, 0, 0}));
    EXPECT_EQ(BallonDefaults.MergeAngle, 2.0);
}

} // namespace
