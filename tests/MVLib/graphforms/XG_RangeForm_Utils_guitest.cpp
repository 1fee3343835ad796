/*
 * Checks the helpers that fill, select and read the combos, number edits, date edits and captions
 * used for axis ranges, without opening a dialog. Widgets live on the stack, are handed to a
 * helper and are then read back through their own getters or the matching Get_ function. Texts and
 * Objects flatten a combo into lists, so contents and order are compared in one step. Range builds
 * the axis record for the edit tests, and TRangePair a pair of edits set up from such a record.
 * The range readers take a TMinMaxRec that goes in as the old range and comes out as the new one,
 * so it must be filled before the call.
 */
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Item texts in list order. A unit item holds its name and symbol split by a tab, and the tab is
// kept here, so expected texts must contain it.
QStringList Texts(const QComboBox &aList)
{
    QStringList texts;
    for (int i = 0; i < aList.count(); ++i)
        texts << aList.itemText(i);
    return texts;
}

// Item data as integers in list order, ready to compare with enum values. An item without data
// would read as 0, the same as an enum value of 0.
QList<int> Objects(const QComboBox &aList)
{
    QList<int> objects;
    for (int i = 0; i < aList.count(); ++i)
        objects << aList.itemData(i).toInt();
    return objects;
}

// Builds an axis record with R and RR both set to the same limits. Tests that depend on the Bode
// type, units, step or x axis set those fields on the result afterwards.
TGraphRangeRec Range(TAxisTypes aType, double aMin, double aMax)
{
    TGraphRangeRec r;
    r.AxisType = aType;
    r.R = {aMin, aMax};
    r.RR = r.R;
    return r;
}

// A pair of range edits as the range dialogs hold them.
struct TRangePair
{
    // Sets both edits up from one record, so limits, spin mode and shown numbers match the axis
    // type. Err is wired to Min here; a test that wants messages from Max on the same label has to
    // wire it too.
    TRangePair(TAxisTypes aType, double aMin, double aMax)
    {
        Setup_RangeEdits(Range(aType, aMin, aMax), &Min, &Max);
        Min.Set_AA_ErrMsgPanel(&Err);
    }
    TMVNEdit Min;
    TMVNEdit Max;
    QLabel Err;
};

} // namespace

TEST(RangeFormUnitCombos, EmptySetListsNotationsThenSortedQuantities)
{
    QComboBox list;
    // The null entry stands for a dialog without that combo and must be skipped. The empty set
    // means no restriction, not an empty list.
    Fill_UnitCombos({nullptr, &list}, {});
    // Two notations come first, followed by one item for each enum value from ut_Distance through
    // ut_Scaling. A unit kind added between those two is therefore expected in the list without a
    // change here.
    ASSERT_EQ(list.count(), 2 + (ut_Scaling - ut_Distance + 1));
    EXPECT_EQ(list.itemText(0), cUnitComboSCIText);
    EXPECT_EQ(list.itemData(0).toInt(), ut_SCI);
    EXPECT_EQ(list.itemText(1), cUnitComboENGText);
    EXPECT_EQ(list.itemData(1).toInt(), ut_Eng);
    // Starts at 3 so that the first pair compared is items 2 and 3: the two notations at the top
    // stand outside the sort. A tab sorts before a space, which puts "Power", tab, "W" ahead of
    // "Power VA" even when whole item texts are compared.
    for (int i = 3; i < list.count(); ++i)
        EXPECT_LE(QString::compare(list.itemText(i - 1), list.itemText(i), Qt::CaseInsensitive), 0)
            << list.itemText(i - 1).toStdString() << " / " << list.itemText(i).toStdString();
    const QStringList texts = Texts(list);
    // Both distance kinds stay selectable and distinct.
    const int distance = list.findData(int(ut_Distance));
    const int scaling = list.findData(int(ut_Scaling));
    EXPECT_EQ(list.itemText(distance), QStringLiteral("Distance\tm"));
    EXPECT_EQ(list.itemText(scaling), QStringLiteral("Distance (scaling)\tm"));
    EXPECT_EQ(texts.count(QStringLiteral("Distance\tm")), 1);
    // Ordinal, case-insensitive: the shorter name first.
    EXPECT_LT(texts.indexOf(QStringLiteral("Power\tW")), texts.indexOf(QStringLiteral("Power VA\tW")));
    // The drop-down count is not touched by the unit lists.
    EXPECT_EQ(list.maxVisibleItems(), QComboBox().maxVisibleItems());
}

TEST(RangeFormUnitCombos, AllowedSetKeepsOnlyItsMembersAndFillsEveryList)
{
    QComboBox a, b;
    // The set names Time first, but the lists must come out sorted by text, Frequency before Time.
    // Both combos get the same items from a single call.
    Fill_UnitCombos({&a, &b}, {ut_Time, ut_Frequency});
    for (QComboBox *list : {&a, &b}) {
        EXPECT_EQ(Texts(*list), (QStringList{QStringLiteral("Frequency\tHz"), QStringLiteral("Time\ts")}));
        EXPECT_EQ(Objects(*list), (QList<int>{ut_Frequency, ut_Time}));
    }
    // Unit kinds beyond 32 fit the set.
    Fill_UnitCombos({&a}, {ut_Scaling, ut_SCI});
    // The two items are the whole list, so the refill has removed Frequency and Time from the
    // earlier call. The notation again leads, although the set names ut_Scaling first.
    EXPECT_EQ(Objects(a), (QList<int>{ut_SCI, ut_Scaling}));
}

TEST(RangeFormUnitCombos, SelectAndReadBack)
{
    QComboBox list;
    // A combo without a selection has no item data to read, and ut_SCI is the fallback the reader
    // returns for it.
    EXPECT_EQ(Get_UnitComboSel(&list), ut_SCI);
    Select_UnitCombo(ut_Time, &list); // empty list: nothing happens
    EXPECT_EQ(list.currentIndex(), -1);
    Fill_UnitCombos({&list}, {ut_Time, ut_Frequency, ut_Eng});
    Select_UnitCombo(ut_Time, &list);
    EXPECT_EQ(Get_UnitComboSel(&list), ut_Time);
    Select_UnitCombo(ut_Voltage, &list); // not listed: selection stays
    EXPECT_EQ(Get_UnitComboSel(&list), ut_Time);
    QLineEdit edit;
    UnitComboToEdit(&list, &edit);
    // The edit is compared with UnitTypeToName and not with the combo's item text, which also
    // carries the tab and the unit symbol.
    EXPECT_EQ(edit.text(), UnitTypeToName(ut_Time));
}

TEST(RangeFormBodeCombo, FillOrdersAndSelection)
{
    QComboBox list;
    // With both flags false the list holds all ten Bode types in enum order, so item index and
    // enum value agree. The drawing test at the end relies on this when it passes btPhase as an
    // index.
    Fill_BodeCombo(false, &list, false);
    EXPECT_EQ(list.count(), 10);
    // The drop-down height follows the item count up to a cap of 8: ten items show 8 rows, while
    // the four-item list below shows 4.
    EXPECT_EQ(list.maxVisibleItems(), 8);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list.itemData(i).toInt(), i);
        EXPECT_EQ(list.itemText(i), Get_BodeTypeName(TBodeTypes(i)));
    }
    Fill_BodeCombo(true, &list, false);
    EXPECT_EQ(Objects(list), (QList<int>{btReal, btAmpl, btMag, btLevel}));
    EXPECT_EQ(list.maxVisibleItems(), 4);
    // The last flag drops the two magnitude types, btMag and btMagPhase, which leaves 8 of the 10.
    // The remaining items keep their order, but index and enum value no longer agree, so selection
    // has to go through the item data.
    Fill_BodeCombo(false, &list, true);
    EXPECT_EQ(Objects(list), (QList<int>{btReal, btAmpl, btLevel, btImag, btPhase, btComplex,
                                         btAmplPhase, btLevelPhase}));
    // The single variant also leaves out the types that pair two parts: btComplex, btAmplPhase and
    // btLevelPhase. That takes the 8 items down to 5.
    Fill_BodeComboSingle(&list, true);
    EXPECT_EQ(Objects(list), (QList<int>{btReal, btAmpl, btLevel, btImag, btPhase}));

    Fill_BodeCombo(false, &list, true);
    // A magnitude type has no item in this list, so its amplitude counterpart is selected:
    // btMagPhase becomes btAmplPhase, not the first item.
    Select_BodeCombo(false, btMagPhase, &list, true);
    EXPECT_EQ(Get_BodeComboSel(&list), btAmplPhase);
    // The list was filled with the first flag false and still contains btLevelPhase. Getting
    // btLevel shows that the flag passed to the select call does the reduction, not a missing
    // item.
    Select_BodeCombo(true, btLevelPhase, &list, true);
    EXPECT_EQ(Get_BodeComboSel(&list), btLevel);
    Fill_BodeComboSingle(&list, false);
    Select_BodeComboSingle(btComplex, &list, false); // not listed: the first item
    EXPECT_EQ(Get_BodeComboSel(&list), btReal);
    QComboBox empty;
    Select_BodeCombo(false, btPhase, &empty, false);
    EXPECT_EQ(Get_BodeComboSel(&empty), btReal);
}

TEST(RangeFormAxisTypeCombo, FixedOrderAndDefaults)
{
    QComboBox list;
    // As with the units, an empty set means the default choice. Here that is eleven types, with
    // dat_liz and dat_Date left out; those two appear when a caller names them.
    Fill_AxisTypeCombo({}, &list);
    EXPECT_EQ(Objects(list), (QList<int>{dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_oct,
                                         dat_lon, dat_rne, dat_one, dat_Po4, dat_Ro4}));
    EXPECT_FALSE(Texts(list).contains(Get_AxisTypeName(dat_liz)));
    EXPECT_FALSE(Texts(list).contains(Get_AxisTypeName(dat_Date)));
    // The set's order does not matter: dat_liz is named last but lands between dat_lin and
    // dat_lib, its place in the fixed order.
    Fill_AxisTypeCombo({dat_lin, dat_lib, dat_liz}, &list);
    EXPECT_EQ(Texts(list), (QStringList{Get_AxisTypeName(dat_lin), Get_AxisTypeName(dat_liz),
                                        Get_AxisTypeName(dat_lib)}));
    EXPECT_EQ(list.maxVisibleItems(), 3);
    Select_AxisTypeCombo(dat_liz, &list);
    EXPECT_EQ(Get_AxisTypeComboSel(&list), dat_liz);
    // dat_Date is not in the list, so the selection moves to the first item. This differs from
    // Select_UnitCombo, which leaves the selection where it was.
    Select_AxisTypeCombo(dat_Date, &list);
    EXPECT_EQ(Get_AxisTypeComboSel(&list), dat_lin);
    QComboBox empty;
    EXPECT_EQ(Get_AxisTypeComboSel(&empty), dat_lin);
}

TEST(RangeFormLogStepCombo, StepControlsByAxisType)
{
    QComboBox list;
    QLabel label;
    struct TCase
    {
        TAxisTypes Type;
        const char *Caption;
        QList<int> Steps;
    };
    // Expected caption and step list by axis type. Decade and octave axes choose from a list, and
    // their negative forms dat_lon and dat_one share it. Ratio and linear axes have an empty list
    // because their step is a typed number.
    const TCase cases[] = {
        {dat_log, "Log step", {gsl_Dec01, gsl_Dec0125, gsl_Dec10}},
        {dat_lon, "Log step", {gsl_Dec01, gsl_Dec0125, gsl_Dec10}},
        {dat_oct, "Iso band", {gsl_oct1, gsl_oct3, gsl_oct6, gsl_oct12, gsl_oct24}},
        {dat_one, "Iso band", {gsl_oct1, gsl_oct3, gsl_oct6, gsl_oct12, gsl_oct24}},
        {dat_rat, "Step ratio", {}},
        {dat_rne, "Step ratio", {}},
        {dat_lin, "Lin step", {}},
        {dat_Date, "Lin step", {}},
    };
    // One combo serves all cases, so every call must clear what the previous one left. The dat_rat
    // row, which follows an octave row, would otherwise still show five iso bands.
    for (const TCase &c : cases) {
        Setup_StepControls(c.Type, &label, &list);
        EXPECT_EQ(label.text(), QString::fromLatin1(c.Caption)) << c.Type;
        EXPECT_EQ(Objects(list), c.Steps) << c.Type;
    }
    // Either control may be null, also both at once. The call after it fills the list without a
    // label.
    Setup_StepControls(dat_oct, nullptr, nullptr);
    Setup_StepControls(dat_oct, nullptr, &list);
    EXPECT_EQ(list.itemText(0), Get_StepLogName(gsl_oct1));
    Select_LogStepCombo(gsl_oct6, &list);
    EXPECT_EQ(Get_LogStepComboSel(&list), gsl_oct6);
    // gsl_Dec10 is a decade step and the list holds octave steps, so the first item, gsl_oct1, is
    // selected instead.
    Select_LogStepCombo(gsl_Dec10, &list);
    EXPECT_EQ(Get_LogStepComboSel(&list), gsl_oct1);
    QComboBox empty;
    // The fallback for an empty list is gsl_Dec01, a decade step, whatever axis type the caller
    // has in mind. The list therefore has to be filled before its selection means anything on an
    // octave axis.
    EXPECT_EQ(Get_LogStepComboSel(&empty), gsl_Dec01);
    // gsl_None is accepted in the set but gets no item, so one item remains.
    Fill_LogStepCombo({gsl_None, gsl_Dec10}, &empty);
    EXPECT_EQ(Objects(empty), QList<int>{gsl_Dec10});
}

TEST(RangeFormLevelTypeCombo, IntensityFifthAndReferenceTag)
{
    QComboBox list;
    Fill_LevelTypeCombo(&list, false);
    EXPECT_EQ(Objects(list), (QList<int>{dbl_Peak, dbl_Rms, dbl_Power, dbl_Sound_Pressure,
                                         dbl_Intensity_1m, dbl_Sound_Power, dbl_Impedance10,
                                         dbl_Impedance20}));
    EXPECT_EQ(list.itemText(4), QStringLiteral("7"));
    // A property that was not set also reads as 0, so it is the 1 after the second fill that
    // proves the flag is stored. The flag changes the Tag and leaves the count at 8.
    EXPECT_EQ(list.property("Tag").toInt(), 0);
    Fill_LevelTypeCombo(&list, true);
    EXPECT_EQ(list.property("Tag").toInt(), 1);
    EXPECT_EQ(list.count(), 8);
    Select_LevelTypeCombo(dbl_Sound_Power, &list);
    EXPECT_EQ(list.currentIndex(), 5);
    EXPECT_EQ(Get_LevelTypeComboSel(&list), dbl_Sound_Power);
    QComboBox empty;
    EXPECT_EQ(Get_LevelTypeComboSel(&empty), dbl_Peak);
}

TEST(RangeFormIsoModeCombo, AnchorsSwapOnNegativeLogAxes)
{
    QComboBox list;
    const int defaultCount = list.maxVisibleItems();
    Fill_IsoModeCombo(dat_log, &list);
    EXPECT_EQ(Texts(list), (QStringList{"Off", "Max anchored", "Min anchored", "Centered"}));
    Fill_IsoModeCombo(dat_lon, &list);
    // The enum values serve as item indexes, and they keep their positions on a dat_lon axis; what
    // swaps is the caption. Code that stores the index as the mode thus works for both axis signs.
    EXPECT_EQ(list.itemText(ism_max), QStringLiteral("Min anchored"));
    EXPECT_EQ(list.itemText(ism_min), QStringLiteral("Max anchored"));
    EXPECT_EQ(list.maxVisibleItems(), defaultCount);
}

TEST(RangeFormEdits, LimitsBySignAndView)
{
    TMVNEdit edit;
    struct TCase
    {
        TAxisTypes Type;
        TBodeTypes Bode;
        double Min, Max;
    };
    // Limits follow the axis sign first: dat_lon allows negative numbers alone, dat_log positive
    // ones alone, and both stop at 1e-15 short of zero. On a linear axis the level types are held
    // to 800 either side, other values to 1e15.
    const TCase cases[] = {
        {dat_lon, btReal, -1e15, -1e-15},
        {dat_log, btReal, 1e-15, 1e15},
        {dat_lin, btLevel, -800, 800},
        {dat_lin, btLevelPhase, -800, 800},
        {dat_lin, btReal, -1e15, 1e15},
    };
    // The same edit goes through all rows, so both limits have to be overwritten on each call. The
    // range 1 to 2 lies outside the dat_lon limits, which shows that the limits come from the
    // types and not from the current range.
    for (const TCase &c : cases) {
        TGraphRangeRec r = Range(c.Type, 1, 2);
        r.BodeType = c.Bode;
        Set_RangeEditLimits(r, &edit);
        EXPECT_EQ(edit.AA_MinLimit(), c.Min) << c.Type << "/" << c.Bode;
        EXPECT_EQ(edit.AA_MaxLimit(), c.Max) << c.Type << "/" << c.Bode;
    }
    TGraphRangeRec r = Range(dat_lin, -3, 7);
    r.BodeType = btLevel;
    TContourRenderLevelRec level{crl_BelowValue, -40};
    // The edit takes its limits from the range record but its number from the level record: it
    // shows -40, although the range itself runs from -3 to 7.
    Setup_RenderLevelEdit(r, level, &edit);
    EXPECT_EQ(edit.AA_MaxLimit(), 800);
    EXPECT_EQ(edit.GetZahl(), -40);
    TMVNEdit a, b, c;
    Set_EditsUnits(ut_Frequency, {&a, nullptr, &b});
    EXPECT_EQ(a.AA_Units(), ut_Frequency);
    EXPECT_EQ(b.AA_Units(), ut_Frequency);
}

TEST(RangeFormEdits, SpinModesAndThirdEdit)
{
    TMVNEdit min, max, third;
    // A linear axis spins by a fixed step derived from the span, here 0 to 10. The third edit must
    // move by the same step as the pair. Expected values come from the Get_ helpers, so this
    // checks the wiring and not the formula.
    Setup_RangeEditsSpin(Range(dat_lin, 0, 10), &min, &max, &third);
    EXPECT_EQ(max.AA_Spin(), sed_lin);
    EXPECT_EQ(max.AA_SpinLinStep(), Get_RangeLinSpinStep({0, 10}));
    EXPECT_EQ(third.AA_Spin(), sed_lin);
    EXPECT_EQ(third.AA_SpinLinStep(), max.AA_SpinLinStep());
    Setup_RangeEditsSpin(Range(dat_rat, 2, 200), &min, &max, &third);
    EXPECT_EQ(min.AA_Spin(), sed_log);
    EXPECT_EQ(min.AA_SpinLogMin(), Get_RangeLogSpinFactor({2, 200}));
    EXPECT_EQ(third.AA_SpinLogMin(), max.AA_SpinLogMin());
    // The axis is linear, yet an amplitude range spins logarithmically. Its smallest step comes
    // from Get_RangeLogSpinMin, while the ratio axis above uses Get_RangeLogSpinFactor.
    TGraphRangeRec ampl = Range(dat_lin, 1, 100);
    ampl.BodeType = btAmpl;
    Setup_RangeEditSpin(ampl, &min);
    EXPECT_EQ(min.AA_Spin(), sed_log);
    EXPECT_EQ(min.AA_SpinLogMin(), Get_RangeLogSpinMin({1, 100}));
}

TEST(RangeFormEdits, StepEditByAxisType)
{
    TMVNEdit edit;
    QComboBox steps;
    TGraphRangeRec r = Range(dat_lin, 0, 10);
    r.Step.Lin = 2.5;
    // A linear step still spins logarithmically, since useful steps differ by orders of magnitude.
    // The lower limit of 1e-15 keeps zero and negative steps out.
    Setup_StepEdit(r, &edit, &steps);
    EXPECT_EQ(edit.AA_Spin(), sed_log);
    EXPECT_EQ(edit.GetZahl(), 2.5);
    EXPECT_EQ(edit.AA_MinLimit(), 1e-15);

    r = Range(dat_rat, 1, 100);
    r.Step.Ratio = 2;
    Setup_StepEdit(r, &edit, &steps);
    EXPECT_EQ(edit.AA_Units(), ut_SCI);
    double x = 0;
    // The string overload puts in text as if typed, so the limit check happens in GetNumber. A
    // ratio of 1 would not advance from one grid line to the next and must be reported as below
    // the minimum.
    edit.SetNumber(QStringLiteral("1"));
    EXPECT_FALSE(edit.GetNumber(x, true)); // the ratio must exceed 1
    EXPECT_EQ(edit.Error(), if_OverflowMin);
    edit.SetNumber(QStringLiteral("1.5"));
    EXPECT_TRUE(edit.GetNumber(x, true));

    r = Range(dat_oct, 20, 20000);
    r.Step.Oct = gsl_oct3;
    // The list has to hold the octave steps before Setup_StepEdit selects in it. On an empty combo
    // the reader would return gsl_Dec01 whatever step the record holds.
    Setup_StepControls(dat_oct, nullptr, &steps);
    Setup_StepEdit(r, &edit, &steps);
    EXPECT_EQ(Get_LogStepComboSel(&steps), Get_StepLogOct(dat_oct, r.Step));
}

TEST(RangeFormEdits, IsoFieldCaptionAndSpin)
{
    struct TCase
    {
        TAxisTypes y, x;
        // Pointer to the TIsoGridRec member that belongs to this pair of axis types. The loop
        // writes and reads through it, so one body checks all four fields.
        double TIsoGridRec::*Field;
        const char *Caption;
    };
    // Linear or not is what picks the field, for each axis separately. The dat_oct row uses
    // yLog_xLog and the word Decades, just as a dat_log axis would.
    const TCase cases[] = {
        {dat_lin, dat_lin, &TIsoGridRec::yLin_xLin, "y-Range/x-Range"},
        {dat_lin, dat_log, &TIsoGridRec::yLin_xLog, "y-Range/x-Decades"},
        {dat_log, dat_lin, &TIsoGridRec::yLog_xLin, "y-Decades/x-Range"},
        {dat_oct, dat_log, &TIsoGridRec::yLog_xLog, "y-Decades/x-Decades"},
    };
    QLabel label;
    TMVNEdit edit;
    for (const TCase &c : cases) {
        TGraphRangeRec r = Range(c.y, 1, 100);
        r.xAxisType = c.x;
        r.DeciUnits.U = ut_Pressure;
        r.IsoGrid.*c.Field = 3;
        Setup_IsoEdit(r, &edit);
        EXPECT_EQ(edit.GetZahl(), 3) << c.Caption;
        // With a linear y axis and a logarithmic x axis the value is y units per decade, so it
        // keeps the y unit. The other three rows expect plain ut_SCI.
        EXPECT_EQ(edit.AA_Units(), c.y == dat_lin && c.x != dat_lin ? ut_Pressure : ut_SCI);
        edit.SetNumber(7.0);
        // The number read goes into a separate record, not back into r, which still holds 3 when 7
        // is read. The caller decides when to store it.
        TIsoGridRec iso;
        ASSERT_TRUE(Read_IsoEdit(r, &edit, true, iso));
        EXPECT_EQ(iso.*c.Field, 7) << c.Caption;
        // The caption helper takes the x type before the y type, the reverse of the order in
        // TCase.
        Set_IsoCaption(gar_yAxis, c.x, c.y, &label);
        EXPECT_EQ(label.text(), QString::fromLatin1(c.Caption));
    }
    Set_IsoCaption(gar_zLAxis, dat_lin, dat_lin, &label);
    EXPECT_EQ(label.text(), QStringLiteral("z-Range/x-Range"));

    TGraphRangeRec r = Range(dat_lin, 0, 50);
    r.xAxisType = dat_log;
    r.xR = {10, 1000};
    Setup_IsoEditSpin(r, &edit);
    EXPECT_EQ(edit.AA_Spin(), sed_log);
    // The y span is 50 and the x range 10 to 1000 covers 2 decades, which gives 25 per decade. The
    // smallest spin step is 1e-9 of that, 2.5e-8.
    EXPECT_DOUBLE_EQ(edit.AA_SpinLogMin(), 1e-9 * 50 / 2);
    r.xR = {-1, 10}; // not valid on the log x axis
    Setup_IsoEditSpin(r, &edit);
    // With -1 as the lower x limit no decade count exists, so the step falls back to a fixed
    // 1e-12.
    EXPECT_EQ(edit.AA_SpinLogMin(), 1e-12);
}

TEST(RangeFormReadRange, WithoutShiftingAnInvertedRangeFailsOnTheSender)
{
    for (bool minSends : {false, true}) {
        TRangePair p(dat_lin, 0, 10);
        p.Max.Set_AA_ErrMsgPanel(&p.Err);
        // Equal limits already count as inverted: 5 to 5 has no span. Both edits hold the same
        // number, so the sender alone decides which of them carries the error.
        p.Min.SetNumber(5.0);
        p.Max.SetNumber(5.0);
        TMinMaxRec r{0, 10};
        const QObject *sender = minSends ? static_cast<QObject *>(&p.Min) : &p.Max;
        // Max is passed before Min, the reverse of Setup_RangeEdits. Both are TMVNEdit pointers,
        // so the compiler does not catch a swap.
        EXPECT_FALSE(Read_RangeEdits(dat_lin, false, true, r, &p.Max, &p.Min, sender));
        EXPECT_EQ((minSends ? p.Min : p.Max).Error(), if_RangeErr);
        EXPECT_NE((minSends ? p.Max : p.Min).Error(), if_RangeErr);
    }
    TRangePair p(dat_lin, 0, 10);
    p.Max.SetNumber(12.0);
    TMinMaxRec r{0, 10};
    EXPECT_TRUE(Read_RangeEdits(dat_lin, false, true, r, &p.Max, &p.Min, &p.Max));
    EXPECT_EQ(r.max, 12);
    // Text that is no number fails while being read, before the limits are compared.
    p.Max.SetNumber(QStringLiteral("abc"));
    EXPECT_FALSE(Read_RangeEdits(dat_lin, false, true, r, &p.Max, &p.Min, &p.Max));
}

TEST(RangeFormReadRange, ShiftingKeepsSpanOrRatio)
{
    {
        // The old span of 10 is taken from r, so a new maximum of 30 pulls the minimum to 20, in r
        // and in the other edit.
        TRangePair p(dat_lin, 0, 10);
        p.Max.SetNumber(30.0);
        TMinMaxRec r{0, 10};
        ASSERT_TRUE(Read_RangeEdits(dat_lin, true, true, r, &p.Max, &p.Min, &p.Max));
        EXPECT_EQ(r.min, 20);
        EXPECT_EQ(p.Min.GetZahl(), 20);
    }
    {
        // On a logarithmic axis the ratio is kept instead of the span: 1000 / 10 is 100, so a new
        // minimum of 100 moves the maximum to 10000. Keeping the span would have given 1090.
        TRangePair p(dat_log, 10, 1000);
        p.Min.SetNumber(100.0);
        TMinMaxRec r{10, 1000};
        ASSERT_TRUE(Read_RangeEdits(dat_log, true, true, r, &p.Max, &p.Min, &p.Min));
        EXPECT_EQ(r.max, 10000);
        EXPECT_EQ(p.Max.GetZahl(), 10000);
    }
    {
        // No sender: what was read comes back unchecked.
        TRangePair p(dat_lin, 0, 10);
        p.Min.SetNumber(11.0);
        TMinMaxRec r{0, 10};
        EXPECT_TRUE(Read_RangeEdits(dat_lin, true, true, r, &p.Max, &p.Min, nullptr));
        EXPECT_EQ(r.min, 11);
        EXPECT_EQ(r.max, 10);
    }
}

TEST(RangeFormReadRange, ShiftingARatioFromARangeTouchingZeroFails)
{
    struct TCase
    {
        TMinMaxRec Old;
        bool MinSends;
    };
    // A limit of zero leaves no usable ratio: 100 / 0 is infinite, and 0 / -5 is zero, which
    // cannot be divided by. Both are tried with either edit as the sender.
    const TCase cases[] = {{{0, 100}, false}, {{0, 100}, true}, {{-5, 0}, true}, {{-5, 0}, false}};
    for (const TCase &c : cases) {
        TRangePair p(dat_lin, c.Old.min, c.Old.max); // the edits accept 0
        TMVNEdit &sender = c.MinSends ? p.Min : p.Max;
        TMVNEdit &other = c.MinSends ? p.Max : p.Min;
        sender.SetNumber(c.MinSends ? 1.0 : 50.0);
        // Kept to prove that a refused shift leaves the other edit's text as it was. The finite
        // check at the end likewise shows that no infinity or NaN gets into r.
        const QString otherText = other.Text();
        TMinMaxRec r = c.Old;
        EXPECT_FALSE(Read_RangeEdits(dat_rat, true, true, r, &p.Max, &p.Min, &sender));
        EXPECT_EQ(sender.Error(), if_RangeErr);
        EXPECT_EQ(other.Text(), otherText);
        EXPECT_TRUE(std::isfinite(r.min) && std::isfinite(r.max));
    }
}

TEST(RangeFormReadRange, DateAndTimeParts)
{
    // The two ends have different times of day, so the checks can tell whether a date edit
    // replaces just the date part. The new minimum must still be at 06:30.
    const QDateTime t0(QDate(2024, 3, 1), QTime(6, 30));
    const QDateTime t1(QDate(2024, 3, 11), QTime(18, 0));
    QDateEdit minDate, maxDate;
    QLabel err;
    minDate.setDate(QDate(2024, 3, 5));
    maxDate.setDate(QDate(2024, 3, 11));
    TMinMaxRec r{DateTime_FromQt(t0), DateTime_FromQt(t1)};
    ASSERT_TRUE(Read_DateRange(false, &minDate, &minDate, r, &err, &maxDate));
    EXPECT_EQ(DateTime_ToQt(r.min), QDateTime(QDate(2024, 3, 5), QTime(6, 30)));

    // Shifting moves the other end by the old span and shows it.
    const TMinMaxRec before = r;
    // The span is 6 days and 11.5 hours, from 5 March 06:30 to 11 March 18:00. Moving the maximum
    // to 20 March 18:00 therefore puts the minimum at 14 March 06:30.
    maxDate.setDate(QDate(2024, 3, 20));
    ASSERT_TRUE(Read_DateRange(true, &maxDate, &minDate, r, &err, &maxDate));
    EXPECT_DOUBLE_EQ(r.max - r.min, before.max - before.min);
    EXPECT_EQ(minDate.date(), DateTime_ToQt(r.min).date());

    // An inverted range is refused and the old range comes back.
    const TMinMaxRec kept = r;
    minDate.setDate(QDate(2024, 4, 1));
    EXPECT_FALSE(Read_DateRange(false, &minDate, &minDate, r, &err, &maxDate));
    EXPECT_EQ(err.text(), QStringLiteral("Please check range"));
    EXPECT_EQ(r, kept);

    QTimeEdit minTime, maxTime;
    minTime.setTime(QTime(8, 0));
    maxTime.setTime(QTime(7, 0));
    TMinMaxRec day{DateTime_FromQt(QDateTime(QDate(2024, 1, 1), QTime(1, 0))),
                   DateTime_FromQt(QDateTime(QDate(2024, 1, 1), QTime(2, 0)))};
    const TMinMaxRec oldDay = day;
    // The label still holds the message of the refused date range. Without clearing it, the text
    // check below would pass even if the time reader reported nothing.
    err.clear();
    // Both time edits take part: 07:00 would be fine after the old minimum of 01:00, but it lies
    // before the 08:00 in minTime, so the range is refused and day stays as it was.
    EXPECT_FALSE(Read_TimeRange(false, &maxTime, &minTime, day, &err, &maxTime));
    EXPECT_EQ(day, oldDay);
    EXPECT_EQ(err.text(), QStringLiteral("Please check range"));
    maxTime.setTime(QTime(9, 15));
    ASSERT_TRUE(Read_TimeRange(false, &maxTime, &minTime, day, &err, &maxTime));
    EXPECT_EQ(DateTime_ToQt(day.max).time(), QTime(9, 15));
}

TEST(RangeFormTexts, InfoTextsCaptionsAndMaximizing)
{
    TGraphRangeRec r = Range(dat_lin, 2, 12);
    r.DeciUnits = {3, ut_Frequency};
    QString text;
    Get_RangeInfoText(r, text);
    // The number is the span, 12 - 2 = 10, written with the decimals and unit taken from
    // DeciUnits.
    EXPECT_EQ(text, QStringLiteral("Range = ") + Zahl_ToUnitStr(10, 3, ut_Frequency));
    r = Range(dat_log, 10, 1000);
    r.DeciUnits = {2, ut_Frequency};
    Get_RangeInfoText(r, text);
    // 1000 / 10 is 100, which is 2 decades or about 6.64 octaves. Just the start is compared, so
    // the octave figure is not pinned down.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Decades = 2\r\nOctaves = "))) << text.toStdString();
    Get_RangeInfoTextX(r, false, text);
    EXPECT_EQ(text, QStringLiteral("Decades = 2"));
    r = Range(dat_Date, 0, 1.5);
    Get_RangeInfoText(r, text);
    EXPECT_EQ(text, Get_TimeSpanStr(0, 1.5));

    struct TCaption
    {
        TAxisTypes Type;
        TBodeTypes Bode;
    };
    for (const TCaption &c : {TCaption{dat_lin, btReal}, TCaption{dat_lin, btAmpl},
                              TCaption{dat_lin, btLevel}, TCaption{dat_log, btReal},
                              TCaption{dat_lin, btMag}}) {
        Get_FullButtonCaption(c.Type, c.Bode, text);
        // The caption is checked against the mode Get_FullMaximizing reports for the same types,
        // so the two functions must agree. A mode without a case here has to give an empty
        // caption.
        switch (Get_FullMaximizing(c.Type, c.Bode)) {
        case max_Full_SymRange:
            EXPECT_EQ(text, QStringLiteral("&Sym"));
            break;
        case max_Full_ZeroBased:
            EXPECT_EQ(text, QStringLiteral("0..M&ax"));
            break;
        case max_Full_FixedLevel:
        case max_Full_FixedDecades:
            EXPECT_EQ(text, QStringLiteral("F&ixed"));
            break;
        default:
            EXPECT_TRUE(text.isEmpty());
        }
    }

    // Button 1 stands for the minimum and 2 for the maximum; the flag picks the shifting form.
    // Button 0 ignores the flag and gives max_Full.
    EXPECT_EQ(Get_ButtonMaximizing(false, 1), max_Min);
    EXPECT_EQ(Get_ButtonMaximizing(true, 1), max_MinShift);
    EXPECT_EQ(Get_ButtonMaximizing(false, 2), max_Max);
    EXPECT_EQ(Get_ButtonMaximizing(true, 2), max_MaxShift);
    EXPECT_EQ(Get_ButtonMaximizing(true, 0), max_Full);
    EXPECT_EQ(Get_ButtonMaximizingZ(dat_lin, btLevel, true, 1, false), max_MinShift);
    EXPECT_EQ(Get_ButtonMaximizingZ(dat_lin, btLevel, false, 2, false), max_Max);
    // Button -1 takes whatever full mode suits the axis and Bode type, so it follows
    // Get_FullMaximizing instead of a fixed value.
    EXPECT_EQ(Get_ButtonMaximizingZ(dat_lin, btLevel, false, -1, false),
              Get_FullMaximizing(dat_lin, btLevel));
    EXPECT_EQ(Get_ButtonMaximizingZ(dat_lin, btLevel, true, 3, true), max_Full);
}

TEST(RangeFormTexts, ShiftRenderLevelOnlyBelowAValue)
{
    TMVNEdit edit;
    // The limits are set first so that the shifted level fits into the edit: -20 - 3 gives -23,
    // expected in both the record and the edit.
    edit.Set_Range(-800, 800);
    TContourRenderLevelRec level{crl_BelowValue, -20};
    EXPECT_TRUE(Shift_RenderLevel(level, &edit, -3));
    EXPECT_EQ(level.Value, -23);
    EXPECT_EQ(edit.GetZahl(), -23);
    // The result tells whether the level changed, so a shift by 0 returns false even for a kind
    // that can be shifted.
    EXPECT_FALSE(Shift_RenderLevel(level, &edit, 0));
    TContourRenderLevelRec relative{crl_BelowRelValue, -20};
    EXPECT_FALSE(Shift_RenderLevel(relative, &edit, 5));
    EXPECT_EQ(relative.Value, -20);
    TContourRenderLevelRec all{crl_All, 1};
    EXPECT_FALSE(Shift_RenderLevel(all, &edit, 5));
}

namespace {
// Counts exact colour matches. Blended pixels at the edges of antialiased text differ from the pen
// colour and are not counted.
int CountPixels(const QImage &aImage, const QColor &aColor)
{
    int n = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            n += aImage.pixelColor(x, y) == aColor;
    return n;
}
} // namespace

TEST(RangeFormDrawing, ItemColoursOnTheCanvas)
{
    EXPECT_EQ(Get_BodeItemColor(btLevel), clMaroon);
    EXPECT_EQ(Get_BodeItemColor(btPhase), clNavy);
    EXPECT_EQ(Get_BodeItemColor(btLevelPhase), clGreen);
    EXPECT_EQ(Get_AxisTypeItemColor(dat_lon), clGreen);
    EXPECT_EQ(Get_AxisTypeItemColor(dat_log), clMaroon);
    EXPECT_EQ(Get_AxisTypeItemColor(dat_Date), clOlive);
    EXPECT_EQ(Get_AxisTypeItemColor(dat_lin), clNavy);
    EXPECT_EQ(Get_LogStepItemColor(gsl_Dec0125), clNavy);
    EXPECT_EQ(Get_LogStepItemColor(gsl_oct3), clMaroon);
    // The level type colour is a faded one, so it is compared with the same FadeColor call and not
    // with a plain constant.
    EXPECT_EQ(Get_LevelTypeItemColor(dbl_Impedance20), FadeColor(clGreen, 230, 0.3));
    EXPECT_TRUE(UnitType_IsCommon(ut_Temperature));
    EXPECT_FALSE(UnitType_IsCommon(ut_Scaling));

    QComboBox list;
    Fill_BodeCombo(false, &list, false);
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QTransform before = painter.transform();
    DrawItem_BodeCombo(&list, btPhase, painter, QRect(0, 0, 200, 20), QStyle::State_None);
    // How many pixels a text covers depends on the font, so a low threshold is enough to show that
    // something was drawn in the item's colour.
    EXPECT_GT(CountPixels(image, Color_ToQColor(clNavy)), 5);
    // An index outside the list draws nothing and leaves the painter as it was.
    DrawItem_BodeCombo(&list, 99, painter, QRect(0, 0, 200, 20), QStyle::State_None);
    EXPECT_EQ(painter.transform(), before);
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
}
