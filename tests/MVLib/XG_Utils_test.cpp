/*
 * Checks the graph enumerations and the helpers built on them against literal numbers and texts,
 * so a changed declaration fails here rather than in stored data. The first test pins single
 * ordinals; the next ones take the bounds, the fallback for ordinals read from a file, the bit
 * masks of the sets and the name tables indexed by ordinal. These all rest on the same ordinals,
 * so one moved value can fail several tests at once. The last test covers the table of polar angle
 * labels. The tests share no changing state and need no order.
 */
#include "MVLib/XG_Utils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One row of the ordinal table. Plain integers let enumerators of many unrelated types stand in
// one array, and the name tells which row failed, as the two numbers alone would not.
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
    // The expected numbers are literals on purpose: taken from the enumerators they would compare
    // a value with itself. Ordinals start at 0, so gsl_oct24 at 8 means nine values in its type. A
    // row for an inner value, such as dxp_ShowHeader before dxp_Projection, also catches two
    // changes that cancel out at the end.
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
    // EXPECT lets the loop go on after a mismatch, so one run names each row that moved.
    for (const OrdinalCase &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    // Every enumeration takes 4 bytes, also inside records.
    EXPECT_EQ(sizeof(TGraphItemSelTypes), 4u);
    EXPECT_EQ(sizeof(TMarkerTypes), 4u);
}

TEST(GraphVocabulary, HighestValuesBoundStoredOrdinals)
{
    // These bounds must follow when a value is appended to a type, or its ordinal would be treated
    // as one that names no member.
    EXPECT_EQ(EnumHigh<TMarkerTypes>, mt_Projection);
    EXPECT_EQ(EnumHigh<TGraphDoExtPaintTypes>, dxp_Projection);
    EXPECT_EQ(EnumHigh<TSavePicFormatTypes>, spf_BMP);
    EXPECT_EQ(EnumHigh<TCurveSelDrawTypes>, csd_Dimmed);
    EXPECT_EQ(EnumHigh<TAxisTypes>, dat_Date);
    EXPECT_EQ(EnumHigh<TBodeTypes>, btLevelPhase);
    // The count is the highest ordinal plus one: dxp_Projection is 10, which gives 11.
    EXPECT_EQ(EnumCount<TGraphDoExtPaintTypes>, 11u);
    EXPECT_EQ(EnumCount<TGraphPropertyTypes>, 9u);

    // Values from a file that name no member fall back, the rest pass as read.
    EXPECT_EQ(Enum_FromOrdinal<TSavePicFormatTypes>(4, spf_JPG), spf_BMP);
    EXPECT_EQ(Enum_FromOrdinal<TSavePicFormatTypes>(5, spf_JPG), spf_JPG);
    EXPECT_EQ(Enum_FromOrdinal<TSavePicFormatTypes>(-1, spf_PNG), spf_PNG);
    // The range must be tested before the number is narrowed. Cut to 32 bits, 1 << 32 becomes 0, a
    // valid ordinal, and the fallback csd_Dimmed, which is 1, would not come back.
    EXPECT_EQ(Enum_FromOrdinal<TCurveSelDrawTypes>(int64_t(1) << 32, csd_Dimmed), csd_Dimmed);
    EXPECT_TRUE(Enum_InRange<TMarkerTypes>(0));
    // mt_Projection is 5, so 6 is the first ordinal outside the type.
    EXPECT_FALSE(Enum_InRange<TMarkerTypes>(6));
}

TEST(GraphVocabulary, SetsAreBitMasksByOrdinal)
{
    // 0x000E has bits 1 to 3 set, ending at gsl_Dec10, and 0x01F0 has bits 4 to 8, ending at
    // gsl_oct24. The two sets do not overlap, and bit 0 is in neither.
    EXPECT_EQ(cGraphStepLogDecades.mask(), 0x000Eu);
    EXPECT_EQ(cGraphStepLogBands.mask(), 0x01F0u);
    EXPECT_FALSE(cGraphStepLogDecades.contains(gsl_None));
    EXPECT_FALSE(cGraphStepLogBands.contains(gsl_Dec10));
    // The ordinal is the bit number: dxp_ShowHeader is 9, and 1 << 9 is 0x0200.
    EXPECT_EQ(TGraphDoExtPaintSet{dxp_ShowHeader}.mask(), 0x0200u);
    // Two-byte sets: the highest member still fits below bit 16.
    EXPECT_EQ(TGraphDoExtPaintSet{dxp_Projection}.mask(), 0x0400u);
    EXPECT_EQ(TGraphPropertySet{gpy_Status}.mask(), 0x0100u);
    // Bits 0 and 1 together give 3. The outer parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ((TGraphSet{gt_Cartesian, gt_Polar}.mask()), 0x03u);
}

TEST(GraphVocabulary, NameTablesInOrdinalOrder)
{
    // The array index is the ordinal, and the loop runs up to the last enumerator. A value added
    // to the type needs its text here too, or the loop reads past the end of the array.
    const char *const params[] = {"x1", "x2", "x3", "Drv", "Param", "Date"};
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
    // Each ordinal lies just outside its type: 6 after cpy_Date at 5, -1 below the first, 9 after
    // gsl_oct24 at 8. An exception is needed because an empty name already stands for "none".
    EXPECT_THROW(Get_CurveParamShortName(TCurveParamTypes(6)), ERangeError);
    EXPECT_THROW(Get_CurveSourceName(TCurveSourceTypes(-1)), ERangeError);
    EXPECT_THROW(Get_StepLogName(TGraphStepLogTypes(9)), ERangeError);
}

TEST(GraphVocabulary, PolarAngleLabels)
{
    const double angles[] = {-180, -90, 0, 90, 180};
    const char *const labels[] = {" -180° ", " -90° ", " 0° ", " +90° ", " +180° "};
    // Must stop the test on failure, since the loop below uses this size to index the two local
    // arrays of five.
    ASSERT_EQ(cPolarAngleLabels.size(), 5u);
    for (size_t i = 0; i < cPolarAngleLabels.size(); ++i) {
        // Exact comparison holds here because whole numbers of this size have an exact double
        // value.
        EXPECT_EQ(cPolarAngleLabels[i].Angle, angles[i]);
        // Decoded before it is measured, since the degree sign takes two bytes in UTF-8 but counts
        // as one character: " -180° " has 7.
        const QString label = QString::fromUtf8(cPolarAngleLabels[i].Label);
        EXPECT_EQ(label, QString::fromUtf8(labels[i]));
        // Single-byte text of at most 15 characters, a degree sign and a blank either side.
        EXPECT_LE(label.size(), 15);
        EXPECT_TRUE(label.startsWith(' ') && label.endsWith(' ')) << i;
        EXPECT_TRUE(label.contains(QChar(0x00B0))) << i;
    }
}

} // namespace
