/*
 * Checks the graph styles for layout, picture, annotation and editor: their names and identifiers,
 * copying, comparison, ancestors, streams and the factory that makes them. The Sample functions
 * build styles with known values, Streamed() and ReadInto() take them through a stream, and
 * LayoutBytes() puts a layout stream together item by item, so that older, newer and damaged forms
 * can be read too. Many tests compare a style with a second, untouched sample, which works because
 * each call gives the same values. Where a reading fails, the target is checked to be as it was
 * before.
 */
#include "MVLib/graph/XG_Style_Object.h"

#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

using streambytes::BytesOf;
using streambytes::Reader;
using streambytes::TBytes;
using streambytes::Written;

namespace {

// The constructor and Init_Base are separate steps. Tests that compare against initial values need
// both, so they get their layouts here.
std::unique_ptr<TGraphStyle_Layout> NewLayout(const QString &aName)
{
    auto L = std::make_unique<TGraphStyle_Layout>(aName);
    L->Init_Base();
    return L;
}

std::unique_ptr<TGraphStyle_Picture> NewPicture(const QString &aName)
{
    auto P = std::make_unique<TGraphStyle_Picture>(aName);
    P->Init_Base();
    return P;
}

// The five names all differ, so a name that lands in the wrong field shows up in the comparison.
void SetAdmin(TGraphStyle_Base &S, int64_t aID, const QString &aStem)
{
    S.FID = aID;
    S.FStylename = aStem;
    S.FAncestorName = aStem + " ancestor";
    S.FPrevStyleName = aStem + " before";
    S.FNodePath = aStem + " node";
    S.FOldStyleName = aStem + " old";
}

// The names come in the order in which the base block stores them.
QStringList Names(const TGraphStyle_Base &S)
{
    return {S.FStylename, S.FAncestorName, S.FPrevStyleName, S.FNodePath, S.FOldStyleName};
}

// A layout whose every record differs from the initial one.
std::unique_ptr<TGraphStyle_Layout> SampleLayout()
{
    auto L = NewLayout("Sample");
    // The identifier is fixed here, unlike the one the constructor gives, so two samples agree in
    // it as well.
    SetAdmin(*L, 0x1122334455667788, "Sample");
    L->FGrid.GridStyles[gt_Polar] = gs_InsideTicks;
    L->FGrid.AspectRatio = 0.75;
    L->FGrid.LogDynAbsc = false;
    L->FGrid.GridStyleBallon = gsb_Labels;
    L->FLegends.Cartesian.xAxis = {{4, ut_Frequency}, "Frequency", true};
    L->FLegends.Ballon.xAxis = {{1, ut_Time}, "Time", false};
    L->FLegends.Contour.yAxis.DeciUnits.D = 6;
    L->FLegends.Cartesian.zLAxis.DeciUnits.D = 2;
    L->FRangeLevel = {42, 3.5};
    L->FDefRange.Cartesian.zRAxis.Range = {-10, 30};
    L->FDefRange.Cartesian.zRAxis.DefRangeSet = {gdr_Min, gdr_Max};
    L->FDefRange.Polar.PolarType = dpt_SemiLo;
    L->FDefRange.Polar.HasPolarType = true;
    L->FDefRange.Ballon.Iso_yAxis.Mode = ism_center;
    L->FSpacing.Units = mu_Pixel;
    L->FSpacing.Spacer = 7;
    L->FSpacing.NumLegLeft = 30;
    L->FSpacing.BallonGridSpacing = 4;
    L->FFont.Name = "Sample Sans";
    L->FFont.Size = 11;
    L->FFont.Fonts[glg_Marker].StyleSet = {gfsBold, gfsItalic};
    L->FFont.Fonts[glg_CurveLegends].SizeDiff = -1;
    L->FCurves.LineWidth = 3;
    L->FCurves.NumColumns = 2;
    L->FCurves.BarType = cbt_Outlined;
    L->FContours->FContourType = con_OutlinesOnly;
    L->FContours->FShowLevelNumbers = true;
    L->FUserIcons.Show = true;
    L->FUserIcons.IconPos = qct_BottomLeft;
    L->FUserIcons.Name1 = "logo.png";
    L->FUserIcons.IconFormat1 = uif_Png;
    // The length is given because the bytes are only stored and compared. They need not form a
    // picture for that.
    L->FUserIcons.Stream1 = QByteArray("\x89PNG not really", 15);
    return L;
}

// Compares the settings only. Identifier, names and the compatibility record are left out, so
// tests that care for these check them on their own.
void ExpectSameLayoutRecords(const TGraphStyle_Layout &A, const TGraphStyle_Layout &B)
{
    EXPECT_EQ(A.FGrid, B.FGrid);
    EXPECT_EQ(A.FLegends, B.FLegends);
    EXPECT_EQ(A.FRangeLevel, B.FRangeLevel);
    EXPECT_EQ(A.FDefRange, B.FDefRange);
    EXPECT_EQ(A.FSpacing, B.FSpacing);
    EXPECT_EQ(A.FFont, B.FFont);
    EXPECT_EQ(A.FCurves, B.FCurves);
    EXPECT_EQ(A.FUserIcons, B.FUserIcons);
    EXPECT_TRUE(A.FContours->HasSameValues(*B.FContours));
    EXPECT_EQ(A.FContours->FContourType, B.FContours->FContourType);
}

// StreamWriter is virtual, so this writes the base block and the block of the style's own class. A
// call qualified with TGraphStyle_Base gives the base block alone.
QByteArray Streamed(const TGraphStyle_Base &S)
{
    return Written([&](TKStreamer &W) { S.StreamWriter(W); });
}

void ReadInto(TGraphStyle_Base &S, const QByteArray &aBytes)
{
    auto R = Reader(aBytes);
    S.StreamReader(*R);
}

// Raw bytes made for the place the stream has reached.
void Put(TKStreamer &S, const std::function<QByteArray(int64_t aStart)> &aBytes)
{
    // The current size is the place where the next byte goes. The callback needs it because a
    // block stores the absolute position of its end.
    const QByteArray B = aBytes(S.Size());
    S.WriteBytes(B.constData(), int32_t(B.size()));
}

QByteArray BaseBlockBytes(const TGraphStyle_Base &S, TGraphStyleTypes aType)
{
    // Built by hand as version 2, apart from the program's own writer. No start position is
    // passed, so the bytes fit only at the very beginning of a stream.
    return TBytes::Block(2, TBytes()
                                .I64(S.FID)
                                .I32(aType)
                                .Zeros(4)
                                .Str(S.FStylename)
                                .Str(S.FAncestorName)
                                .Str(S.FPrevStyleName)
                                .Str(S.FNodePath)
                                .Str(S.FOldStyleName)
                                .B);
}

// The items of a layout block in their stored order.
enum TLayoutItem
{
    // The values double as item counts: passing li_Legends to LayoutBytes writes the 8 items
    // before it, li_Ballon writes 11 and li_Count all 12. A changed order here would change the
    // streams that the tests build.
    li_Grid,
    li_Legacy,
    li_Spacing,
    li_Font,
    li_Reserved,
    li_Curves,
    li_Contours,
    li_UserIcons,
    li_Legends,
    li_DefRange,
    li_RangeLevel,
    li_Ballon,
    li_Count
};
using TItemWriter = std::function<void(TKStreamer &)>;
using TItemWriters = std::map<TLayoutItem, TItemWriter>;

// The old record held values that now live in three records, so each of the three adds its part to
// the same Old.
TStyleOldLayoutRec LegacyOf(const TGraphStyle_Layout &L)
{
    TStyleOldLayoutRec Old;
    GridStyle_ToOldLayout(L.FGrid, Old);
    Legends_ToOldLayout(L.FLegends, Old);
    RangeLevel_ToOldLayout(L.FRangeLevel, Old);
    return Old;
}

// A layout stream of L's values as a block of aVersion holding aNumItems
// items; aWriters replaces the writers of single items, and aTail adds
// what a newer program would append.
QByteArray LayoutBytes(const TGraphStyle_Layout &L, int32_t aVersion, int aNumItems,
                       const TItemWriters &aWriters = {}, const QByteArray &aTail = {})
{
    // The writers refer to L and the locals of this call, which is enough because they run before
    // the function returns.
    const std::map<TLayoutItem, TItemWriter> Own = {
        {li_Grid, [&](TKStreamer &S) { StreamWriter_StyleGridStyleRec(L.FGrid, S); }},
        {li_Legacy, [&](TKStreamer &S) { StreamWriter_OldLayoutRec(LegacyOf(L), S); }},
        {li_Spacing, [&](TKStreamer &S) { StreamWriter_StyleSpacingRec(L.FSpacing, S); }},
        {li_Font, [&](TKStreamer &S) { StreamWriter_StyleGraphFontRec(L.FFont, S); }},
        {li_Reserved, [&](TKStreamer &S) { StreamWriter_ReservedLayout(S); }},
        {li_Curves, [&](TKStreamer &S) { StreamWriter_StyleCurveRec(L.FCurves, S); }},
        {li_Contours, [&](TKStreamer &S) { L.FContours->StreamWriter(S); }},
        {li_UserIcons, [&](TKStreamer &S) { StreamWriter_GraphUserIconsRec(L.FUserIcons, S); }},
        {li_Legends, [&](TKStreamer &S) { StreamWriter_StyleLegendsRec(L.FLegends, S); }},
        {li_DefRange, [&](TKStreamer &S) { StreamWriter_StyleDefRangeRec(L.FDefRange, S); }},
        {li_RangeLevel, [&](TKStreamer &S) { StreamWriter_StyleRangeLevelRec(L.FRangeLevel, S); }},
        {li_Ballon, [&](TKStreamer &S) { StreamWriter_ReservedBallon(L.FBallon, S); }},
    };
    auto S = TKStreamer::Create_Memory();
    // The qualified call writes only the base block. The class block follows by hand, so its
    // version and number of items can be chosen freely.
    L.TGraphStyle_Base::StreamWriter(*S);
    S->WriteBegin(aVersion);
    for (int I = 0; I < aNumItems; ++I) {
        const auto Item = TLayoutItem(I);
        // A writer passed by the caller goes before the usual one, which lets a test replace one
        // item and keep the others in step around it.
        const auto W = aWriters.find(Item);
        (W != aWriters.end() ? W->second : Own.at(Item))(*S);
    }
    // The tail goes in before WriteEnd, so it lies inside the block and is covered by its stored
    // end.
    if (!aTail.isEmpty())
        S->WriteBytes(aTail.constData(), int32_t(aTail.size()));
    S->WriteEnd();
    return BytesOf(*S);
}

// The block of the first layout version's record, by hand.
QByteArray LegacyBlockBytes(int64_t aStart, double aFixeddB, double aDecadesdB, int32_t aAbscLog,
                            int32_t aOrdiLog, bool aDynAbsc, bool aDynOrdi, int32_t aXDeci,
                            int32_t aYDeci, int32_t aZDeci)
{
    // The inner block starts behind the 12 bytes of the outer header. It is 12 + 3 * 4 + 2 * 8 + 4
    // = 44 bytes long with its own header and closing mark.
    const QByteArray Inner = TBytes::Block(
        1, TBytes().I32(0).I32(0).I32(0).F64(aFixeddB).F64(aDecadesdB).B, aStart + 12);
    return TBytes::Block(1,
                         TBytes()
                             .Append(Inner)
                             .I32(aAbscLog)
                             .I32(aOrdiLog)
                             .Bool(aDynAbsc)
                             .Bool(aDynOrdi)
                             .Bool(false)
                             .Bool(false)
                             .I32(aXDeci)
                             .I32(aYDeci)
                             .I32(aZDeci)
                             .B,
                         aStart);
}

} // namespace

// ---------------------------------------------------------------------------
// The style base

TEST(GraphStyleBase, IsAnItemOfNoGraphWithANewIdentifier)
{
    TGraphStyle_Layout A("First");
    TGraphStyle_Picture B("Second");
    EXPECT_EQ(A.GraphItemType(), gi_Style);
    EXPECT_EQ(A.Graph(), nullptr);
    EXPECT_EQ(A.FStylename, "First");
    EXPECT_EQ(A.FStyleType, gst_Layout);
    EXPECT_EQ(B.FStyleType, gst_Picture);
    EXPECT_NE(A.FID, B.FID);
    // Update_ID must give a different identifier to the same style, so the old one is kept for the
    // comparison.
    const int64_t Before = A.FID;
    A.Update_ID();
    EXPECT_NE(A.FID, Before);
    EXPECT_FALSE(A.HasAncestor());
    EXPECT_FALSE(A.Selected());

    EXPECT_EQ(A.SuitableFor(), (TGraphSet{gt_Cartesian, gt_Polar, gt_Contour}));
    // A picture style suits no graph type, while a layout names three of them.
    EXPECT_TRUE(B.SuitableFor().isEmpty());
    // The members that make sense for items placed in a graph give empty answers for a style: no
    // duplicate, no text, no hit and group 0.
    EXPECT_EQ(A.Duplicate(), nullptr);
    EXPECT_TRUE(A.GetAsText().isEmpty());
    EXPECT_FALSE(A.CheckForClick({0, 0}));
    EXPECT_EQ(A.GetGroup(), 0);
}

TEST(GraphStyleBase, TracksRenames)
{
    TGraphStyle_Picture S("Report");
    // The previous name is the mark against which a rename is measured. Until it is set to the
    // current name again, the style counts as renamed.
    S.UpdatePrevStylename();
    EXPECT_FALSE(S.HasStylenameChanged());
    S.FStylename = "report";
    EXPECT_TRUE(S.HasStylenameChanged()) << "case counts";
    S.UpdatePrevStylename();
    EXPECT_FALSE(S.HasStylenameChanged());
    // The old name is kept apart from the previous one: UpdatePrevStylename leaves it empty, and
    // only UpdateOldStylename fills it.
    EXPECT_TRUE(S.FOldStyleName.isEmpty());
    S.UpdateOldStylename();
    EXPECT_EQ(S.FOldStyleName, "report");
}

TEST(GraphStyleBase, BaseBlockGoldenBytes)
{
    TGraphStyle_Picture S("Pic");
    SetAdmin(S, 0x0102030405060708, "Pic");
    const QByteArray Base = Written([&](TKStreamer &W) { S.TGraphStyle_Base::StreamWriter(W); });
    // The first number, 0x66 = 102, is 100 plus version 2. The end position 0x58 = 88 is 12 bytes
    // of header, 8 + 4 + 4 for the numbers, and 7 + 16 + 14 + 12 + 11 for the strings with their
    // lengths. The closing mark repeats the first number, which makes 92 bytes in all.
    EXPECT_EQ(Base.toHex(), QByteArray("66000000"
                                       "5800000000000000"
                                       "0807060504030201"
                                       "01000000"
                                       "00000000"
                                       "03000000"
                                       "506963"
                                       "0c000000"
                                       "50696320616e636573746f72"
                                       "0a000000"
                                       "506963206265666f7265"
                                       "08000000"
                                       "506963206e6f6465"
                                       "07000000"
                                       "506963206f6c64"
                                       "66000000"));
    EXPECT_EQ(Base, BaseBlockBytes(S, gst_Picture));

    // While the names are preserved the block is empty.
    S.FPreserveAdminOnStreaming = true;
    // The end position is 12, directly behind the header, so the whole block takes 16 bytes.
    EXPECT_EQ(Written([&](TKStreamer &W) { S.TGraphStyle_Base::StreamWriter(W); }).toHex(),
              QByteArray("66000000"
                         "0c00000000000000"
                         "66000000"));
}

TEST(GraphStyleBase, AnEmptyBaseBlockLeavesTheNames)
{
    auto Source = NewPicture("Source");
    // Writer and reader must agree on this flag, because the stream itself does not tell whether
    // the names were left out on purpose.
    Source->FPreserveAdminOnStreaming = true;
    const QByteArray Bytes = Streamed(*Source);

    auto Target = NewPicture("Target");
    SetAdmin(*Target, 77, "Target");
    const QStringList TargetNames = Names(*Target);
    Target->FPreserveAdminOnStreaming = true;
    ReadInto(*Target, Bytes);
    EXPECT_EQ(Target->FID, 77);
    EXPECT_EQ(Names(*Target), TargetNames);

    // Read as a block that should hold the names, it is a broken stream and
    // changes nothing.
    Target->FPreserveAdminOnStreaming = false;
    // The width is set to a value of its own, so the check below can tell an untouched record from
    // one that was filled with initial values.
    Target->FPic.GraphWidth = 1234;
    EXPECT_THROW(ReadInto(*Target, Bytes), EBrokenStream);
    EXPECT_EQ(Target->FID, 77);
    EXPECT_EQ(Target->FStylename, "Target");
    EXPECT_EQ(Target->FPic.GraphWidth, 1234);
}

TEST(GraphStyleBase, AFirstVersionBaseBlockTakesTheNameAsTheOldName)
{
    auto S = NewPicture("Now");
    TGraphCopyPicRec Pic;
    Init_GraphCopyPicRec(Pic);
    auto W = TKStreamer::Create_Memory();
    // Version 1 ends after the node path. There is no old name in it, so the reader takes the
    // stored style name "Stored" for that field, the last one in the expected list.
    Put(*W, [](int64_t) {
        return TBytes::Block(1, TBytes()
                                    .I64(9)
                                    .I32(gst_Picture)
                                    .Zeros(4)
                                    .Str("Stored")
                                    .Str("Parent")
                                    .Str("Earlier")
                                    .Str("Tree/Branch")
                                    .B);
    });
    // The base block is followed by a complete picture block, since a picture style reads both in
    // one go.
    W->WriteBegin(1);
    StreamWriter_GraphCopyPicRec(Pic, *W);
    W->WriteEnd();
    ReadInto(*S, BytesOf(*W));
    EXPECT_EQ(S->FID, 9);
    EXPECT_EQ(Names(*S), (QStringList{"Stored", "Parent", "Earlier", "Tree/Branch", "Stored"}));
}

TEST(GraphStyleBase, ABlockOfAnotherStyleTypeIsBroken)
{
    auto Picture = NewPicture("Picture");
    const QByteArray Bytes = Streamed(*Picture);
    auto Layout = SampleLayout();
    // The stored type says picture. The layout must notice this before it takes over any name or
    // setting.
    EXPECT_THROW(ReadInto(*Layout, Bytes), EBrokenStream);
    EXPECT_EQ(Layout->FStylename, "Sample");
    ExpectSameLayoutRecords(*Layout, *SampleLayout());
}

// ---------------------------------------------------------------------------
// Copies

TEST(GraphStyleCopy, PreservingTheAdministrationCopiesOnlySettings)
{
    auto Source = SampleLayout();
    auto Target = NewLayout("Target");
    SetAdmin(*Target, 5, "Target");
    const QStringList TargetNames = Names(*Target);
    // With true the settings come over, while the target keeps its own identifier and names.
    EXPECT_TRUE(Target->Assign(*Source, true));
    ExpectSameLayoutRecords(*Target, *Source);
    EXPECT_EQ(Target->FID, 5);
    EXPECT_EQ(Names(*Target), TargetNames);
    EXPECT_EQ(Target->FStyleType, gst_Layout);
    // The copy raises the flag on both styles while it runs. If it stayed up, a later saving would
    // leave out the names.
    EXPECT_FALSE(Target->FPreserveAdminOnStreaming);
    EXPECT_FALSE(Source->FPreserveAdminOnStreaming);
    EXPECT_TRUE(Target->HasSameValues(*Source));
}

TEST(GraphStyleCopy, AFullCopyTakesTheIdentifierAndNames)
{
    auto Source = SampleLayout();
    auto Target = NewLayout("Target");
    EXPECT_TRUE(Target->Assign(*Source, false));
    ExpectSameLayoutRecords(*Target, *Source);
    // Here the identifier is copied too, so source and copy can no longer be told apart by it.
    EXPECT_EQ(Target->FID, Source->FID);
    EXPECT_EQ(Names(*Target), Names(*Source));

    auto Pic = NewPicture("P");
    SetAdmin(*Pic, 3, "P");
    Pic->FPic.GraphWidth = 55;
    // The set is changed from its initial value, since a copy that skipped it would otherwise pass
    // unnoticed.
    Pic->FPic.DoItems = {dxp_Marker, dxp_UserIcon};
    auto PicCopy = NewPicture("Q");
    EXPECT_TRUE(PicCopy->Assign(*Pic, false));
    EXPECT_EQ(PicCopy->FPic.GraphWidth, 55);
    EXPECT_EQ(PicCopy->FPic.DoItems, Pic->FPic.DoItems);
    EXPECT_EQ(Names(*PicCopy), Names(*Pic));
}

TEST(GraphStyleCopy, AStyleCopiesItself)
{
    auto S = SampleLayout();
    // Source and target are the same object, so the copy must not clear the target before it has
    // taken the values.
    EXPECT_TRUE(S->Assign(*S, false));
    ExpectSameLayoutRecords(*S, *SampleLayout());
    EXPECT_EQ(Names(*S), Names(*SampleLayout()));
}

TEST(GraphStyleCopy, AStyleOfAnotherClassIsRefusedAndChangesNothing)
{
    auto Picture = NewPicture("Picture");
    Picture->FPic.GraphWidth = 99;
    // The refusal must not depend on whether the names are to be kept.
    for (const bool Preserve : {true, false}) {
        auto Layout = SampleLayout();
        EXPECT_FALSE(Layout->Assign(*Picture, Preserve));
        ExpectSameLayoutRecords(*Layout, *SampleLayout());
        EXPECT_EQ(Layout->FID, SampleLayout()->FID);
        EXPECT_EQ(Names(*Layout), Names(*SampleLayout()));
        EXPECT_FALSE(Picture->FPreserveAdminOnStreaming);

        auto Pic = NewPicture("Other");
        EXPECT_FALSE(Pic->Assign(*Layout, Preserve));
        EXPECT_EQ(Pic->FStylename, "Other");
    }
}

namespace {

// A layout whose reading fails after the names.
class TFailingLayout : public TGraphStyle_Layout
{
public:
    TFailingLayout() : TGraphStyle_Layout("Failing") {}
    void StreamReader(TKStreamer &Stream) override
    {
        // The base block is read as usual first, so the error comes in the middle of the copy,
        // when the flags are already set.
        Read_BaseBlock(Stream);
        throw EBrokenStream();
    }
};

} // namespace

TEST(GraphStyleCopy, TheFlagsClearWhenACopyFails)
{
    TFailingLayout Source, Target;
    EXPECT_THROW(Target.Assign(Source, true), EBrokenStream);
    // Assign lets the exception through to the caller but has to lower both flags on the way out.
    // Otherwise the styles would be saved without their names from then on.
    EXPECT_FALSE(Source.FPreserveAdminOnStreaming);
    EXPECT_FALSE(Target.FPreserveAdminOnStreaming);
}

// ---------------------------------------------------------------------------
// Equality

TEST(GraphStyleEquality, LayoutsCompareTheirSettings)
{
    auto A = SampleLayout();
    auto B = SampleLayout();
    // Another identifier and five other names, while all settings stay equal.
    SetAdmin(*B, 1, "Other name");
    EXPECT_TRUE(A->HasSameValues(*B)) << "names do not count";
    B->FCompatibility.Applicable = true;
    EXPECT_TRUE(A->HasSameValues(*B)) << "nor does the compatibility record";

    // Each change touches one of the nine compared records, so a comparison that forgets a record
    // fails with its number in this list.
    const std::vector<std::function<void(TGraphStyle_Layout &)>> Changes = {
        [](TGraphStyle_Layout &L) { L.FGrid.AspectRatio = 2; },
        [](TGraphStyle_Layout &L) { L.FLegends.Polar.zRAxis.LegendStr = "dB"; },
        [](TGraphStyle_Layout &L) { L.FRangeLevel.FixeddB = 1; },
        [](TGraphStyle_Layout &L) { L.FDefRange.Contour.zAxis.LigShift = 1; },
        [](TGraphStyle_Layout &L) { L.FSpacing.Top = 3; },
        [](TGraphStyle_Layout &L) { L.FFont.Size = 30; },
        [](TGraphStyle_Layout &L) { L.FCurves.HaveSymbols = true; },
        [](TGraphStyle_Layout &L) { L.FUserIcons.Stream1 = "other"; },
        [](TGraphStyle_Layout &L) { L.FContours->FContourType = con_None; },
    };
    for (size_t I = 0; I < Changes.size(); ++I) {
        auto C = SampleLayout();
        Changes[I](*C);
        EXPECT_FALSE(A->HasSameValues(*C)) << "change " << I;
        // The comparison has to give the same answer from both sides.
        EXPECT_FALSE(C->HasSameValues(*A)) << "change " << I;
    }
    EXPECT_FALSE(A->HasSameValues(*NewPicture("P")));
    EXPECT_FALSE(NewPicture("P")->HasSameValues(*A));
}

TEST(GraphStyleEquality, PicturesCompareTheirStoredRecord)
{
    auto A = NewPicture("A");
    auto B = NewPicture("B");
    EXPECT_TRUE(A->HasSameValues(*B));
    // Graph type and target are not part of the stored record, so differences in them must not
    // make two styles unequal.
    B->FPic.GraphType = gt_Contour;
    B->FPic.Ctrl = {cxp_Printer};
    EXPECT_TRUE(A->HasSameValues(*B)) << "the export's own target does not count";

    // These are the fields the comparison must look at. Each change is made to a fresh copy, so no
    // change can hide behind an earlier one.
    const std::vector<std::function<void(TGraphCopyPicRec &)>> Changes = {
        [](TGraphCopyPicRec &P) { P.Units = mu_Pixel; },
        [](TGraphCopyPicRec &P) { P.GraphWidth += 1; },
        [](TGraphCopyPicRec &P) { P.GraphHeight += 1; },
        [](TGraphCopyPicRec &P) { P.SizingMode = gsm_OuterFrame; },
        [](TGraphCopyPicRec &P) { P.DoItems = {dxp_Annots}; },
        [](TGraphCopyPicRec &P) { P.UserIconPos = qct_BottomRight; },
        [](TGraphCopyPicRec &P) { P.Bmp_PixelFormat = pf24bit; },
        [](TGraphCopyPicRec &P) { P.CopyFormat = cpf_PNG; },
    };
    for (size_t I = 0; I < Changes.size(); ++I) {
        auto C = NewPicture("C");
        Changes[I](C->FPic);
        EXPECT_FALSE(A->HasSameValues(*C)) << "change " << I;
    }
}

// ---------------------------------------------------------------------------
// Ancestors and inheritance

TEST(GraphStyleAncestors, APrivateCopyIsMadeAndRemoved)
{
    auto Parent = SampleLayout();
    auto Child = NewLayout("Child");
    // The child keeps a copy of the parent, not a pointer to it. The copy records the settings the
    // child started from, against which a later ancestor is compared.
    Child->Create_OrgAncStyle(Parent.get());
    ASSERT_TRUE(Child->FAnchestorStyle);
    EXPECT_TRUE(Child->FAnchestorStyle->HasSameValues(*Parent));
    EXPECT_EQ(Child->FAnchestorStyle->FStyleType, gst_Layout);
    // HasAncestor asks for both the private copy and the ancestor's name.
    EXPECT_FALSE(Child->HasAncestor()) << "no ancestor name yet";
    Child->FAncestorName = "Sample";
    EXPECT_TRUE(Child->HasAncestor());

    // A later change to the parent does not reach the private copy by itself. Assign_OrgAncStyle
    // has to be called again to renew it.
    Parent->FFont.Size = 20;
    Child->Assign_OrgAncStyle(Parent.get());
    EXPECT_EQ(dynamic_cast<TGraphStyle_Layout &>(*Child->FAnchestorStyle).FFont.Size, 20);
    EXPECT_EQ(Child->FFont.Size, cGraphDefFontSize) << "the style itself is not touched";

    // Passing null removes the copy and the name together, so that a name without a copy cannot
    // remain.
    Child->Assign_OrgAncStyle(nullptr);
    EXPECT_FALSE(Child->FAnchestorStyle);
    EXPECT_TRUE(Child->FAncestorName.isEmpty());

    Child->Assign_OrgAncStyle(Parent.get());
    Child->FAncestorName = "Sample";
    // Create_OrgAncStyle handles null in the same way and clears the name too.
    Child->Create_OrgAncStyle(nullptr);
    EXPECT_FALSE(Child->HasAncestor());
    EXPECT_TRUE(Child->FAncestorName.isEmpty());

    // A private copy of another class cannot be made.
    Child->Create_OrgAncStyle(NewPicture("P").get());
    EXPECT_FALSE(Child->FAnchestorStyle);

    auto Pic = NewPicture("Pic");
    Pic->Assign_OrgAncStyle(NewPicture("Parent").get());
    ASSERT_TRUE(Pic->FAnchestorStyle);
    EXPECT_EQ(Pic->FAnchestorStyle->FStyleType, gst_Picture);
    // The private copy takes the parent's names as well, not only its settings.
    EXPECT_EQ(Pic->FAnchestorStyle->FStylename, "Parent");
}

TEST(GraphStyleAncestors, AFirstAncestorGivesAllItsSettings)
{
    auto Parent = SampleLayout();
    auto Child = NewLayout("Child");
    SetAdmin(*Child, 8, "Child");
    // The child has no private copy yet, so there is nothing to compare its settings with and all
    // of them are taken over.
    Child->Assign_NewAncestor(*Parent);
    ExpectSameLayoutRecords(*Child, *Parent);
    EXPECT_EQ(Child->FID, 8);
    EXPECT_EQ(Child->FStylename, "Child");
    EXPECT_EQ(Child->FAncestorName, "Sample");
    ASSERT_TRUE(Child->HasAncestor());
    // After the call the private copy holds the parent's values, ready for the next change of
    // ancestor.
    EXPECT_TRUE(Child->FAnchestorStyle->HasSameValues(*Parent));
}

TEST(GraphStyleAncestors, ANewAncestorChangesWhatTheStyleStillShares)
{
    auto Parent = SampleLayout();
    auto Child = NewLayout("Child");
    // This first call sets the starting point: child and private copy both have the sample's
    // values, such as ratio 0.75 and font size 11.
    Child->Assign_NewAncestor(*Parent);
    Child->FGrid.AspectRatio = 1.5; // the style's own choice

    auto NewParent = SampleLayout();
    NewParent->FStylename = "Successor";
    NewParent->FGrid.AspectRatio = 0.25;
    NewParent->FFont.Size = 14;
    NewParent->FLegends.Cartesian.xAxis.LegendStr = "f";
    // The child's ratio 1.5 differs from the 0.75 in the private copy and counts as its own
    // choice, so 0.25 is not taken. The font size still equals the old 11 and becomes 14.
    Child->Assign_NewAncestor(*NewParent);
    EXPECT_EQ(Child->FGrid.AspectRatio, 1.5);
    EXPECT_EQ(Child->FFont.Size, 14);
    EXPECT_EQ(Child->FLegends.Cartesian.xAxis.LegendStr, "f");
    EXPECT_EQ(Child->FStylename, "Child");
    EXPECT_EQ(Child->FAncestorName, "Successor");
    ASSERT_TRUE(Child->HasAncestor());
    // The private copy takes all of the new parent's values, also the ratio that the child itself
    // refused. The next comparison is made against these.
    EXPECT_TRUE(Child->FAnchestorStyle->HasSameValues(*NewParent));
}

TEST(GraphStyleAncestors, AnAncestorOfAnotherTypeOnlyRemovesTheAncestor)
{
    auto Child = NewLayout("Child");
    Child->Assign_NewAncestor(*SampleLayout());
    ASSERT_TRUE(Child->HasAncestor());
    auto Picture = NewPicture("Picture");
    // A picture cannot be the ancestor of a layout. The tie to the former ancestor is cut, but the
    // settings once taken from it stay.
    Child->Assign_NewAncestor(*Picture);
    EXPECT_FALSE(Child->HasAncestor());
    EXPECT_FALSE(Child->FAnchestorStyle);
    EXPECT_TRUE(Child->FAncestorName.isEmpty());
    ExpectSameLayoutRecords(*Child, *SampleLayout());
    EXPECT_EQ(Child->FStylename, "Child");
}

TEST(GraphStyleAncestors, NamesFollowUnlessKept)
{
    auto Source = SampleLayout();
    auto Self = NewLayout("Self");
    SetAdmin(*Self, 2, "Self");
    const QStringList SelfNames = Names(*Self);
    // The last argument tells whether the names are kept. The settings are compared in either
    // case, so the font size already becomes 11 in this call.
    Self->Assign_Compare(*Source, *NewLayout("Old"), true);
    EXPECT_EQ(Names(*Self), SelfNames);

    Self->Assign_Compare(*Source, *NewLayout("Old"), false);
    EXPECT_EQ(Self->FStylename, "Sample");
    EXPECT_EQ(Self->FNodePath, "Sample node");
    EXPECT_EQ(Self->FAncestorName, "Sample ancestor");
    // Old and previous name both become the new style name. They are not copied from the source,
    // whose fields hold "Sample old" and "Sample before".
    EXPECT_EQ(Self->FOldStyleName, "Sample");
    EXPECT_EQ(Self->FPrevStyleName, "Sample");
    // The identifier stays even when the names follow, unlike in a full copy with Assign.
    EXPECT_EQ(Self->FID, 2);
    EXPECT_EQ(Self->FFont.Size, 11) << "an untouched setting follows";

    // Between classes only the names follow.
    auto Pic = NewPicture("Pic");
    // A picture shares no settings with a layout, so it must still equal a freshly initialised
    // picture afterwards.
    Pic->Assign_Compare(*Source, *NewLayout("Old"), false);
    EXPECT_EQ(Pic->FStylename, "Sample");
    EXPECT_TRUE(Pic->HasSameValues(*NewPicture("Fresh")));
}

TEST(GraphStyleAncestors, TheCompatibilityRecordIsNeitherInheritedNorInitialised)
{
    auto Parent = SampleLayout();
    // The record is filled with values that differ from the empty one, so both an inheritance and
    // a reset would show.
    Parent->FCompatibility = {true, 7, gla_oct_3, glo_LinBinary};
    auto Child = NewLayout("Child");
    Child->Assign_Compare(*Parent, *NewLayout("Old"), false);
    EXPECT_EQ(Child->FCompatibility, TStyleOldAxisCompatibilityRec{});

    // Init_Base resets the layout's other records but passes over this one and the user icons.
    // Code that needs these two empty has to clear them itself.
    Parent->Init_Base();
    EXPECT_TRUE(Parent->FCompatibility.Applicable);
    EXPECT_EQ(Parent->FUserIcons, SampleLayout()->FUserIcons) << "nor are the user icons";
    const auto Fresh = NewLayout("Fresh");
    EXPECT_EQ(Parent->FGrid, Fresh->FGrid);
    EXPECT_EQ(Parent->FLegends, Fresh->FLegends);
    EXPECT_EQ(Parent->FDefRange, Fresh->FDefRange);
    EXPECT_EQ(Parent->FFont, Fresh->FFont);
    EXPECT_EQ(Parent->FCurves, Fresh->FCurves);
    EXPECT_EQ(Parent->FSpacing, Fresh->FSpacing);
    EXPECT_EQ(Parent->FRangeLevel, Fresh->FRangeLevel);
    EXPECT_EQ(Parent->FContours->FContourType, con_ColorsOnly);
}

TEST(GraphStyleAncestors, PicturesInherit)
{
    auto Old = NewPicture("Old");
    auto New = NewPicture("New");
    New->FPic.CopyFormat = cpf_BMP;
    New->FPic.SizingMode = gsm_OuterFrame;
    auto Self = NewPicture("Self");
    Self->FPic.SizingMode = gsm_GraphArea;
    // A pixel format of its own, which differs from Old's and therefore has to survive.
    Self->FPic.Bmp_PixelFormat = pf32bit;
    Self->Assign_Compare(*New, *Old, true);
    EXPECT_EQ(Self->FPic.CopyFormat, cpf_BMP);
    EXPECT_EQ(Self->FPic.SizingMode, gsm_OuterFrame);
    EXPECT_EQ(Self->FPic.Bmp_PixelFormat, pf32bit);
}

// ---------------------------------------------------------------------------
// Streams

TEST(GraphStyleStream, LayoutRoundTrip)
{
    auto Source = SampleLayout();
    // The compatibility record is set in the source to show that the stream does not carry it: the
    // target's own stays unset.
    Source->FCompatibility = {true, 6, gla_oct_1, glo_LinBinary};
    auto Target = NewLayout("Target");
    ReadInto(*Target, Streamed(*Source));
    ExpectSameLayoutRecords(*Target, *Source);
    EXPECT_EQ(Target->FID, Source->FID);
    EXPECT_EQ(Names(*Target), Names(*Source));
    EXPECT_FALSE(Target->FCompatibility.Applicable) << "only a first-version layout sets it";
}

TEST(GraphStyleStream, LayoutBlockGoldenBytes)
{
    auto L = SampleLayout();
    // These items are written out by hand, so the test does not merely compare the program's
    // writers with themselves. The other items come from the normal writers.
    const TItemWriters Hand = {
        {li_Legacy,
         [](TKStreamer &S) {
             // Fixed level as it is, the decades as dB; the old log types 0.
             Put(S, [](int64_t Start) {
                 // The range of 3.5 decades is stored as 3.5 * 20 = 70 dB. The decimals 4, 6 and 2
                 // come from the Cartesian x axis, the contour y axis and the Cartesian left z
                 // axis of the sample.
                 return LegacyBlockBytes(Start, 42, 70, 0, 0, false, true, 4, 6, 2);
             });
         }},
        {li_Reserved,
         [](TKStreamer &S) {
             Put(S, [](int64_t Start) {
                 // The first inner block starts after 12 bytes of header and 4 zeros, at 16. It is
                 // 12 + 32 + 4 = 48 bytes long and ends at 64, and with 4 more zeros the second
                 // one starts at 68.
                 const QByteArray Inner1 = TBytes::Block(1, TBytes().Zeros(32).B, Start + 16);
                 const QByteArray Inner2 = TBytes::Block(1, TBytes().Zeros(32).B, Start + 68);
                 return TBytes::Block(1, TBytes().Zeros(4).Append(Inner1).Zeros(4).Append(Inner2).B,
                                      Start);
             });
         }},
        {li_RangeLevel,
         [](TKStreamer &S) {
             Put(S, [](int64_t Start) {
                 return TBytes::Block(1, TBytes().F64(42).F64(3.5).B, Start);
             });
         }},
        {li_Ballon,
         [](TKStreamer &S) {
             Put(S, [](int64_t Start) { return TBytes::Block(1, TBytes().Zeros(8).B, Start); });
         }},
    };
    const QByteArray Expected = LayoutBytes(*L, 3, li_Count, Hand);
    EXPECT_EQ(Streamed(*L).toHex(), Expected.toHex());
    // The class block follows directly behind the base block. It opens with 0x67 = 103, which is
    // 100 plus version 3.
    EXPECT_EQ(Expected.mid(BaseBlockBytes(*L, gst_Layout).size(), 4).toHex(),
              QByteArray("67000000"));
}

TEST(GraphStyleStream, PictureGoldenBytesAndRoundTrip)
{
    auto P = NewPicture("Pic");
    SetAdmin(*P, 0x0102030405060708, "Pic");
    P->FPic.Units = mu_Inch;
    P->FPic.GraphWidth = 4;
    P->FPic.GraphHeight = 2.5;
    P->FPic.DoItems = {dxp_Annots, dxp_ShowHeader, dxp_Projection};
    P->FPic.UserIconPos = qct_BottomRight;
    P->FPic.Bmp_PixelFormat = pf24bit;
    P->FPic.CopyFormat = cpf_PNG;
    P->FPic.SizingMode = gsm_OuterFrame;
    P->FPic.GraphType = gt_Contour; // not stored

    TBytes T;
    T.Append(BaseBlockBytes(*P, gst_Picture));
    // This form of Block takes a function that fills the block, so the nested blocks get their
    // positions from the bytes already in T.
    T.Block(1, [&] {
        T.Block(2, [&] {
            T.I32(mu_Inch).F64(4).F64(2.5);
            T.Block(1, [&] {
                T.I32(11);
                // The set is stored as its number of items, 11, and then one flag for each item in
                // order, not as a bit mask.
                for (int I = 0; I < 11; ++I)
                    T.Bool(I == dxp_Annots || I == dxp_ShowHeader || I == dxp_Projection);
            });
            T.I32(qct_BottomRight).I32(pf24bit).Zeros(4).I32(cpf_PNG).I32(gsm_OuterFrame);
        });
    });
    EXPECT_EQ(Streamed(*P).toHex(), T.B.toHex());

    auto Q = NewPicture("Q");
    ReadInto(*Q, T.B);
    EXPECT_TRUE(Q->HasSameValues(*P));
    // The graph type is not in the stream, so Q shows its own initial type and not the contour
    // type of P.
    EXPECT_EQ(Q->FPic.GraphType, gt_Cartesian);
    EXPECT_EQ(Names(*Q), Names(*P));
    EXPECT_EQ(Q->FID, P->FID);
}

TEST(GraphStyleStream, AFirstVersionLayoutTakesTheLegacyValues)
{
    auto Source = SampleLayout(); // its legends and levels are not in the stream
    // A first-version block ends before li_Legends. Legends, range levels and default ranges are
    // not in it, and what is known of them must come from the legacy record.
    const QByteArray Bytes =
        LayoutBytes(*Source, 1, li_Legends,
                    {{li_Legacy, [](TKStreamer &S) {
                          Put(S, [](int64_t Start) {
                              // These values differ from those of the sample, so the checks below
                              // can tell whether a value came from the legacy record or from
                              // another block.
                              return LegacyBlockBytes(Start, 60, 10, gla_oct_3, glo_LinBinary, true,
                                                      false, 5, 7, 1);
                          });
                      }}});
    auto L = NewLayout("Target");
    // The legacy record knows nothing of the balloon axes or of legend texts, so these two marks
    // must remain after the reading.
    L->FLegends.Ballon.zAxis.DeciUnits.D = 9;
    L->FLegends.Cartesian.xAxis.LegendStr = "kept";
    const TStyleDefRangeRec DefRange = L->FDefRange;
    ReadInto(*L, Bytes);

    // The legacy record also holds the two dynamic switches. They win over the grid block, where
    // the sample has LogDynAbsc off.
    EXPECT_TRUE(L->FGrid.LogDynAbsc);
    EXPECT_FALSE(L->FGrid.LogDynOrdi);
    EXPECT_EQ(L->FGrid.AspectRatio, 0.75) << "the rest of the grid is the grid block's";
    const TStyleLegendsRec &G = L->FLegends;
    // The old record has one number of decimals for each direction: 5 goes to the x axes, 7 to the
    // contour y axis and 1 to the z axes of the Cartesian, polar and contour graphs.
    for (const TGraphLegendFormatRec *F : {&G.Cartesian.xAxis, &G.Polar.xAxis, &G.Contour.xAxis})
        EXPECT_EQ(F->DeciUnits.D, 5);
    EXPECT_EQ(G.Contour.yAxis.DeciUnits.D, 7);
    for (const TGraphLegendFormatRec *F : {&G.Cartesian.zLAxis, &G.Cartesian.zRAxis,
                                           &G.Polar.zLAxis, &G.Polar.zRAxis, &G.Contour.zAxis})
        EXPECT_EQ(F->DeciUnits.D, 1);
    EXPECT_EQ(G.Ballon.zAxis.DeciUnits.D, 9);
    EXPECT_EQ(G.Cartesian.xAxis.LegendStr, "kept");
    // The 10 dB of the stream become 10 / 20 = 0.5 decades.
    EXPECT_EQ(L->FRangeLevel, (TStyleRangeLevelRec{60, 0.5}));
    // The compatibility record keeps the 10 dB unconverted, together with the two old log types.
    EXPECT_EQ(L->FCompatibility,
              (TStyleOldAxisCompatibilityRec{true, 10, gla_oct_3, glo_LinBinary}));
    EXPECT_EQ(L->FDefRange, DefRange);
    EXPECT_EQ(L->FFont, Source->FFont);
    EXPECT_EQ(L->FUserIcons, Source->FUserIcons);
}

TEST(GraphStyleStream, ASecondVersionLayoutHasNoBalloonBlockAndNoLegacyUse)
{
    auto Source = SampleLayout();
    auto L = NewLayout("Target");
    // Version 2 stores the 11 items before li_Ballon. It has the legends and levels in blocks of
    // their own, so the legacy record in it must be read past but not used.
    ReadInto(*L, LayoutBytes(*Source, 2, li_Ballon));
    ExpectSameLayoutRecords(*L, *Source);
    EXPECT_FALSE(L->FCompatibility.Applicable);
}

TEST(GraphStyleStream, ANewerLayoutReadsWhatItKnows)
{
    auto Source = SampleLayout();
    // Version 4 with six unknown bytes at its end plays a stream from a later program.
    auto R = Reader(LayoutBytes(*Source, 4, li_Count, {}, QByteArray("future", 6)));
    auto L = NewLayout("Target");
    L->StreamReader(*R);
    ExpectSameLayoutRecords(*L, *Source);
    EXPECT_TRUE(R->IsNewerStream());
    // The reader must go on to the stored end of the block and not stop behind the last item it
    // knows, or whatever follows would be read from the wrong place.
    EXPECT_TRUE(R->Eof());
}

namespace {

// A grid block of version 6, whose balloon grid styles were numbered otherwise.
void WriteGridVersion6(const TStyleGridStyleRec &G, int32_t aStoredBallon, TKStreamer &S)
{
    // The fields have to be written in exactly this order, as the block carries no names for them.
    S.WriteBegin(6);
    S.WriteType(G.GridStyles[gt_Cartesian]);
    S.WriteType(G.GridStyles[gt_Polar]);
    S.WriteType(G.GridStyles[gt_Contour]);
    S.WriteType(G.SizingType);
    S.WriteZahl(G.AspectRatio);
    S.WriteType(G.GraphFrameType);
    S.WriteInt(G.GraphLineWidth);
    S.WriteType(G.LegendLayout);
    S.WriteType(G.HeaderAlign);
    Write_BkGroundHSLs(S, G.BkGroundHSLs);
    Write_GridLineHSLs(S, G.GridLineHSLs);
    Write_GridItemHSLs(S, G.GridItemHSLs);
    S.WriteType(G.UnitBracketType);
    S.WriteBoolean(G.ShowBodeType);
    S.WriteBoolean(G.LogDynAbsc);
    S.WriteBoolean(G.LogDynOrdi);
    S.WriteType(G.RightOrdi);
    S.WriteBoolean(G.HorizLegendCentered);
    // Written as a plain number, because the old numbering does not match the values of the
    // present type.
    S.WriteInt(aStoredBallon);
    S.WriteBoolean(G.ShowCoordAxisBallon);
    S.WriteEnd();
}

} // namespace

TEST(GraphStyleStream, TheSixthGridVersionRenumbersTheBalloonGrid)
{
    // Pairs of stored number and the type it must become.
    const std::vector<std::pair<int32_t, TGridStyleBallonTypes>> Map = {
        {0, gsb_None}, {1, gsb_GridLabels}, {2, gsb_Grid}, {3, gsb_Labels}};
    auto Source = SampleLayout();
    for (const auto &[Stored, Expected] : Map) {
        auto L = NewLayout("Target");
        // The initialised capture of Stored is needed because C++17 does not let a lambda capture
        // a name from a structured binding directly.
        ReadInto(
            *L, LayoutBytes(*Source, 3, li_Count, {{li_Grid, [&, Stored = Stored](TKStreamer &S) {
                                                        WriteGridVersion6(Source->FGrid, Stored, S);
                                                    }}}));
        EXPECT_EQ(L->FGrid.GridStyleBallon, Expected) << "stored " << Stored;
        EXPECT_EQ(L->FGrid.GridStyles, Source->FGrid.GridStyles);
        // A grid block read too short or too long would shift all items behind it, so the font
        // serves as a check of the position.
        EXPECT_EQ(L->FFont, Source->FFont) << "the blocks after it are read in step";
    }
}

TEST(GraphStyleStream, OlderFontAndCurveBlocks)
{
    auto Source = SampleLayout();
    // Version 4 of the curve block stores 1 here, and the reader must turn it into 0. The sample's
    // usual value would not test this.
    Source->FCurves.NumColumns = 1;
    const TItemWriters Older = {
        {li_Font,
         [&](TKStreamer &S) {
             const TStyleGraphFontRec &F = Source->FFont;
             S.WriteBegin(1);
             S.WriteString(F.Name);
             S.WriteInt(F.Size);
             S.WriteBoolean(F.SizeGraphDyn);
             S.WriteBoolean(F.SizeLegendDyn);
             // Version 1 holds four sub-records and none for the curve legends.
             for (TGraphLegendTypes T : {glg_Numbers, glg_Header, glg_Legends, glg_Marker})
                 StreamWriter_StyleGraphFontSubRec(F.Fonts[T], S);
             S.WriteEnd();
         }},
        {li_Curves,
         [&](TKStreamer &S) {
             const TStyleCurveRec &C = Source->FCurves;
             // Version 4 uses the fields listed below. The number is fixed here, so the test does
             // not move along when the current version goes up.
             S.WriteBegin(4);
             S.WriteType(C.StyleMain);
             S.WriteType(C.StyleSub);
             S.WriteInt(C.LineWidth);
             S.WriteBoolean(C.HaveSymbols);
             S.WriteType(C.Outline);
             Write_CurveHSLs(S, C.HSLs);
             S.WriteType(C.SymbolDensity);
             S.WriteBoolean(C.DrawDimmed);
             S.WriteType(C.BarType);
             S.WriteType(C.SpikeType);
             S.WriteBoolean(C.BarFromBottom);
             S.WriteInt(C.NumColumns);
             S.WriteEnd();
         }},
    };
    auto L = NewLayout("Target");
    ReadInto(*L, LayoutBytes(*Source, 3, li_Count, Older));
    // The curve legends are not in the old block and take the font of the legends. The sample
    // gives the two different size differences, so reading the wrong one would show.
    EXPECT_EQ(L->FFont.Fonts[glg_CurveLegends], Source->FFont.Fonts[glg_Legends]);
    EXPECT_EQ(L->FFont.Fonts[glg_Marker], Source->FFont.Fonts[glg_Marker]);
    EXPECT_EQ(L->FCurves.NumColumns, 0);
    EXPECT_EQ(L->FCurves.BarType, cbt_Outlined);
    EXPECT_EQ(L->FLegends, Source->FLegends);
}

namespace {

// An icon block with lengths that may be wrong. The first picture and the first name really have 4
// bytes, the second picture has none, so the values 4, 0 and 4 would be right.
struct HostileIcons
{
    const char *Name;
    int32_t Count1;
    int32_t Count2;
    int32_t NameLength1;
};

// GoogleTest finds this function through the namespace of the type and prints the name in place of
// the raw bytes.
void PrintTo(const HostileIcons &H, std::ostream *os)
{
    *os << H.Name;
}

class HostileUserIcons : public ::testing::TestWithParam<HostileIcons>
{};

} // namespace

TEST_P(HostileUserIcons, AreABrokenStreamAndChangeNothing)
{
    const HostileIcons &H = GetParam();
    auto Source = SampleLayout();
    // Only the icon item is replaced. The name is written as a length and its bytes, not with
    // WriteString, so that the length can be set apart from the text.
    const QByteArray Bytes = LayoutBytes(*Source, 3, li_Count, {{li_UserIcons, [&](TKStreamer &S) {
                                                                     S.WriteBegin(1);
                                                                     S.WriteBoolean(true);
                                                                     S.WriteBoolean(false);
                                                                     S.WriteType(qct_TopRight);
                                                                     S.WriteInt(H.NameLength1);
                                                                     S.WriteBytes("icon", 4);
                                                                     S.WriteType(uif_Png);
                                                                     // A count that is one too high takes the first byte
                                                                     // of the next length, 06 00 00 00. The following
                                                                     // length is then read from 00 00 00 and the 's' of
                                                                     // "second", which makes 0x73000000, far beyond the
                                                                     // stream.
                                                                     S.WriteInt(H.Count1);
                                                                     S.WriteBytes("abcd", 4);
                                                                     S.WriteString("second");
                                                                     S.WriteType(uif_Bmp);
                                                                     S.WriteInt(H.Count2);
                                                                     S.WriteEnd();
                                                                 }}});
    auto L = NewLayout("Target");
    SetAdmin(*L, 12, "Target");
    const QStringList Before = Names(*L);
    // The grid, font and other items before the icons are sound and have been read by then. The
    // style must still keep its former values, so they may be handed over only after the whole
    // block has been read.
    EXPECT_THROW(ReadInto(*L, Bytes), EBrokenStream);
    EXPECT_EQ(Names(*L), Before);
    EXPECT_EQ(L->FID, 12);
    // The target was freshly initialised, so a second fresh layout serves as the picture of its
    // former state.
    ExpectSameLayoutRecords(*L, *NewLayout("Fresh"));
}

INSTANTIATE_TEST_SUITE_P(
    GraphStyleStream, HostileUserIcons,
    ::testing::Values(HostileIcons{"FirstCountNegative", -1, 0, 4},
                      HostileIcons{"FirstCountHuge", 0x7fffffff, 0, 4},
                      HostileIcons{"FirstCountOneTooMany", 5, 0, 4},
                      HostileIcons{"SecondCountBeyondTheStream", 4, 1 << 20, 4},
                      HostileIcons{"SecondCountNegative", 4, -100, 4},
                      HostileIcons{"NameLengthHuge", 4, 0, 0x7ffffff0}),
    [](const ::testing::TestParamInfo<HostileIcons> &I) { return std::string(I.param.Name); });

// The counterpart to the broken blocks: the same writer with right lengths reads well. This shows
// that the failures above come from the lengths and not from the way the block is built.
TEST(GraphStyleStream, AGoodIconBlockBuiltLikeTheHostileOnesReads)
{
    auto Source = SampleLayout();
    const QByteArray Bytes = LayoutBytes(*Source, 3, li_Count, {{li_UserIcons, [&](TKStreamer &S) {
                                                                     S.WriteBegin(1);
                                                                     S.WriteBoolean(true);
                                                                     S.WriteBoolean(false);
                                                                     S.WriteType(qct_TopRight);
                                                                     S.WriteInt(4);
                                                                     S.WriteBytes("icon", 4);
                                                                     S.WriteType(uif_Png);
                                                                     S.WriteInt(4);
                                                                     S.WriteBytes("abcd", 4);
                                                                     S.WriteString("second");
                                                                     S.WriteType(uif_Bmp);
                                                                     // A count of 0 is allowed and gives an empty
                                                                     // picture, even though its format is set.
                                                                     S.WriteInt(0);
                                                                     S.WriteEnd();
                                                                 }}});
    auto L = NewLayout("Target");
    ReadInto(*L, Bytes);
    EXPECT_EQ(L->FUserIcons.Name1, "icon");
    EXPECT_EQ(L->FUserIcons.Stream1, QByteArray("abcd"));
    EXPECT_EQ(L->FUserIcons.IconFormat2, uif_Bmp);
    EXPECT_TRUE(L->FUserIcons.Stream2.isEmpty());
    EXPECT_EQ(L->FUserIcons.IconPos, qct_TopRight);
}

TEST(GraphStyleStream, ATruncatedLayoutChangesNothing)
{
    const QByteArray Bytes = Streamed(*SampleLayout());
    // The three places are just behind the identifier in the base block, at 12 + 8 = 20 bytes, the
    // middle, and the last data byte together with the closing mark of 4 bytes.
    for (const qsizetype Keep : {qsizetype(20), Bytes.size() / 2, Bytes.size() - 5}) {
        auto L = NewLayout("Target");
        SetAdmin(*L, 4, "Target");
        const QStringList Before = Names(*L);
        // The kind of exception is left open, since it may depend on what is being read at the
        // cut.
        EXPECT_ANY_THROW(ReadInto(*L, Bytes.left(Keep))) << Keep;
        EXPECT_EQ(Names(*L), Before);
        ExpectSameLayoutRecords(*L, *NewLayout("Fresh"));
    }
}

// ---------------------------------------------------------------------------
// Layout accessors

struct SpacerCase
{
    TMarginUnitTypes Units;
    int32_t Set;
    double Stored;
    int32_t Get;
};

TEST(GraphStyleLayout, TheSpacerIsSetInPixelsAndKeptInItsUnit)
{
    // At 96 dots per inch a millimetre is 3.78 pixels.
    Set_MarginDPI(96);
    // Millimetres are rounded to whole numbers: 5 pixels are 1.32 mm and are kept as 1, which
    // reads back as 3.78 or 4 pixels. 19 pixels are 5.03 mm, kept as 5, and come back as 19.
    // Inches keep their fraction, 5 / 96, so nothing is lost there.
    const std::vector<SpacerCase> Cases = {
        {mu_Millimeter, 5, 1, 4},  {mu_Millimeter, 19, 5, 19}, {mu_Millimeter, 0, 0, 0},
        {mu_Inch, 48, 0.5, 48},    {mu_Inch, 5, 5.0 / 96, 5},  {mu_Pixel, 5, 5, 5},
        {mu_Pixel, 123, 123, 123},
    };
    for (const SpacerCase &C : Cases) {
        TGraphStyle_Layout L("L");
        L.FSpacing.Units = C.Units;
        L.Set_Spacer(C.Set);
        EXPECT_DOUBLE_EQ(L.FSpacing.Spacer, C.Stored) << C.Units << " " << C.Set;
        EXPECT_EQ(L.Get_Spacer(), C.Get) << C.Units << " " << C.Set;
    }
}

TEST(GraphStyleLayout, SpacesAndFontSizes)
{
    // The resolution is set for the whole program, so the test sets it itself and does not rely on
    // another test having run before.
    Set_MarginDPI(96);
    TGraphStyle_Layout L("L");
    L.FSpacing.Units = mu_Millimeter;
    L.FSpacing.NumLegLeft = 10;
    L.FSpacing.Top = 2;
    L.FSpacing.NumLegRight = 5;
    L.FSpacing.Bottom = 0;
    L.FSpacing.ContourLevelLegendWidth = 20;
    // The sides come as left, top, right and bottom, rounded to whole pixels: 10 mm give 37.8 or
    // 38, 2 mm give 7.56 or 8, and 5 mm give 18.9 or 19.
    EXPECT_EQ(L.Get_Space(), (TRect{38, 8, 19, 0}));
    EXPECT_EQ(L.Get_LevelLegendWidth(), 76);

    L.Init_Base();
    EXPECT_EQ(L.FFont.Size, 8);
    EXPECT_EQ(L.Get_FontSize(glg_Header), 10);
    // The size of the numbers is the base size itself, so this difference must have no effect. For
    // the markers the difference counts: 8 - 2 = 6.
    L.FFont.Fonts[glg_Numbers].SizeDiff = 5;
    L.FFont.Fonts[glg_Marker].SizeDiff = -2;
    EXPECT_EQ(L.Get_FontSize(glg_Numbers), 8);
    EXPECT_EQ(L.Get_FontSize(glg_Marker), 6);
    EXPECT_EQ(L.Get_FontSize(glg_Legends), 8);
    // A legend type outside the known ones has to raise an error and must not read beyond the font
    // table.
    EXPECT_THROW(L.Get_FontSize(TGraphLegendTypes(9)), ERangeError);
}

namespace {

// Gives each pair of graph type and axis a number of its own, as long as there are fewer than 10
// axis types. The 1 added keeps the codes above 0, and -1 stays free as the sign for nothing
// found.
int32_t CodeOf(TGraphTypes aType, TGraphAxisTypes aAxis)
{
    return 10 * aType + aAxis + 1;
}

// The pairs that have a default range. Other pairs are asked too, and must be answered without
// touching the result.
const std::vector<std::pair<TGraphTypes, TGraphAxisTypes>> RangePairs = {
    {gt_Cartesian, gar_xAxis}, {gt_Cartesian, gar_zLAxis}, {gt_Cartesian, gar_zRAxis},
    {gt_Polar, gar_zLAxis},    {gt_Polar, gar_zRAxis},     {gt_Contour, gar_xAxis},
    {gt_Contour, gar_yAxis},   {gt_Contour, gar_zAxis},    {gt_Ballon, gar_xAxis},
    {gt_Ballon, gar_yAxis},    {gt_Ballon, gar_zAxis}};

bool IsRangePair(TGraphTypes aType, TGraphAxisTypes aAxis)
{
    return std::find(RangePairs.begin(), RangePairs.end(), std::pair{aType, aAxis}) !=
           RangePairs.end();
}

// The polar x axis is the one pair that has a legend but no default range.
bool IsLegendPair(TGraphTypes aType, TGraphAxisTypes aAxis)
{
    return IsRangePair(aType, aAxis) || (aType == gt_Polar && aAxis == gar_xAxis);
}

// Every legend format's decimals and every default range's shift tell
// their place.
std::unique_ptr<TGraphStyle_Layout> MarkedLayout()
{
    auto L = NewLayout("Marked");
    for (int T = 0; T < 4; ++T) {
        for (int A = 0; A < int(EnumCount<TGraphAxisTypes>); ++A) {
            const auto Type = TGraphTypes(T);
            const auto Axis = TGraphAxisTypes(A);
            if (IsLegendPair(Type, Axis))
                L->Set_LegendFormat(Type, Axis, {{CodeOf(Type, Axis), ut_Time}, "L", true});
        }
        L->FGrid.GridStyles[T] = TGridStyleTypes(T);
    }
    TStyleDefRangeRec &D = L->FDefRange;
    // The code follows from which record the pointer refers to. The default ranges are filled
    // directly, without a setter, so a getter that picks the wrong record cannot be hidden by a
    // setter with the same mistake.
    for (TStyleRangeRec *R : {&D.Cartesian.xAxis, &D.Cartesian.zLAxis, &D.Cartesian.zRAxis})
        R->LigShift = CodeOf(gt_Cartesian, R == &D.Cartesian.xAxis    ? gar_xAxis
                                           : R == &D.Cartesian.zLAxis ? gar_zLAxis
                                                                      : gar_zRAxis);
    D.Polar.zLAxis.LigShift = CodeOf(gt_Polar, gar_zLAxis);
    D.Polar.zRAxis.LigShift = CodeOf(gt_Polar, gar_zRAxis);
    D.Contour.xAxis.LigShift = CodeOf(gt_Contour, gar_xAxis);
    D.Contour.yAxis.LigShift = CodeOf(gt_Contour, gar_yAxis);
    D.Contour.zAxis.LigShift = CodeOf(gt_Contour, gar_zAxis);
    D.Ballon.xAxis.LigShift = CodeOf(gt_Ballon, gar_xAxis);
    D.Ballon.yAxis.LigShift = CodeOf(gt_Ballon, gar_yAxis);
    D.Ballon.zAxis.LigShift = CodeOf(gt_Ballon, gar_zAxis);
    return L;
}

int32_t LegendCode(const TGraphStyle_Layout &L, TGraphTypes aType, TGraphAxisTypes aAxis)
{
    TGraphLegendFormatRec P;
    L.Get_LegendFormat(aType, aAxis, P);
    return P.DeciUnits.D;
}

double RangeCode(const TGraphStyle_Layout &L, TGraphTypes aType, TGraphAxisTypes aAxis)
{
    TStyleRangeRec R;
    // The getter leaves its argument alone where the pair has no range, so the -1 set here comes
    // back in that case.
    R.LigShift = -1;
    L.Get_DefaultRangeAxis(aType, aAxis, R);
    return R.LigShift;
}

} // namespace

TEST(GraphStyleLayout, EveryGraphTypeAndAxisFindsItsRecords)
{
    auto L = MarkedLayout();
    L->FDefRange.Cartesian.zRAxis.DefRangeSet = {gdr_Min};
    L->FDefRange.Ballon.yAxis.DefRangeSet = {gdr_BodeType, gdr_Max};
    // Four different numbers, one for each record, so a mix-up between them can be seen.
    L->FDefRange.Cartesian.Iso_zLAxis.yLin_xLin = 1;
    L->FDefRange.Cartesian.Iso_zRAxis.yLin_xLin = 2;
    L->FDefRange.Contour.Iso_yAxis.yLin_xLin = 3;
    L->FDefRange.Ballon.Iso_yAxis.yLin_xLin = 4;
    const std::map<std::pair<TGraphTypes, TGraphAxisTypes>, double> IsoPairs = {
        {{gt_Cartesian, gar_zLAxis}, 1},
        {{gt_Cartesian, gar_zRAxis}, 2},
        {{gt_Contour, gar_yAxis}, 3},
        {{gt_Ballon, gar_yAxis}, 4}};

    for (int T = 0; T < 4; ++T) {
        for (int A = 0; A < int(EnumCount<TGraphAxisTypes>); ++A) {
            const auto Type = TGraphTypes(T);
            const auto Axis = TGraphAxisTypes(A);
            const std::string Pair = std::to_string(T) + "/" + std::to_string(A);

            // The format starts with leftover values. For a pair without a legend the getter must
            // overwrite them with its default of 3 decimals and no text, unlike the range getters
            // below, which leave their argument as it is.
            TGraphLegendFormatRec P{{9, ut_Power}, "stale", true};
            L->Get_LegendFormat(Type, Axis, P);
            // Both flags start as true, so that the answer false has to be written by the call.
            bool HasLegend = true, HasUnits = true;
            L->IsSpecified_Legend(Type, Axis, HasLegend, HasUnits);
            if (IsLegendPair(Type, Axis)) {
                EXPECT_EQ(P, (TGraphLegendFormatRec{{CodeOf(Type, Axis), ut_Time}, "L", true}))
                    << Pair;
                EXPECT_TRUE(HasLegend && HasUnits) << Pair;
            } else {
                EXPECT_EQ(P, (TGraphLegendFormatRec{{3, ut_SCI}, "", false})) << Pair;
                EXPECT_FALSE(HasLegend || HasUnits) << Pair;
            }

            EXPECT_EQ(RangeCode(*L, Type, Axis), IsRangePair(Type, Axis) ? CodeOf(Type, Axis) : -1)
                << Pair;

            TIsoGridRec Iso;
            // A pair without an iso grid must leave this -1 untouched.
            Iso.yLin_xLin = -1;
            L->Get_DefaultIsoGrid(Type, Axis, Iso);
            const auto I = IsoPairs.find({Type, Axis});
            EXPECT_EQ(Iso.yLin_xLin, I == IsoPairs.end() ? -1 : I->second) << Pair;
        }
    }
    EXPECT_EQ(L->Get_DefRangeSet(gt_Cartesian, gar_zRAxis), TGraphDefRangeSet{gdr_Min});
    EXPECT_EQ(L->Get_DefRangeSet(gt_Ballon, gar_yAxis), (TGraphDefRangeSet{gdr_BodeType, gdr_Max}));
    // For a pair without a range the set comes back empty.
    EXPECT_TRUE(L->Get_DefRangeSet(gt_Polar, gar_xAxis).isEmpty());

    // A legend text alone, or a unit alone.
    L->Set_LegendFormat(gt_Polar, gar_zRAxis, {{2, ut_SCI}, "Level", false});
    // Each flag starts with the opposite of the expected answer, so both must really be set.
    bool HasLegend = false, HasUnits = true;
    L->IsSpecified_Legend(gt_Polar, gar_zRAxis, HasLegend, HasUnits);
    EXPECT_TRUE(HasLegend);
    EXPECT_FALSE(HasUnits);

    L->FDefRange.Polar.HasPolarType = true;
    L->FDefRange.Polar.PolarType = dpt_SemiHi;
    EXPECT_TRUE(L->Has_PolarType());
    EXPECT_EQ(L->Get_PolarType(), dpt_SemiHi);
}

namespace {

// The place Target of the target type receives what stood at Source in the source type.
struct AxisMove
{
    TGraphAxisTypes Target;
    TGraphAxisTypes Source;
};

// One copy between two graph types with the moves it must make. Legends and ranges have lists of
// their own, because some axes have a legend but no range.
struct GraphTypeCopyCase
{
    TGraphTypes Source;
    TGraphTypes Target;
    std::vector<AxisMove> Legends;
    std::vector<AxisMove> Ranges;
};

void PrintTo(const GraphTypeCopyCase &C, std::ostream *os)
{
    *os << C.Target << " <- " << C.Source;
}

class CopyGraphType : public ::testing::TestWithParam<GraphTypeCopyCase>
{};

int32_t ExpectedCode(TGraphTypes aType, TGraphAxisTypes aAxis, const GraphTypeCopyCase &C,
                     const std::vector<AxisMove> &aMoves)
{
    // Only places of the target type can change, and of these only the listed ones. For Contour to
    // Cartesian, the left z axis is expected to show the code of the contour z axis, while the
    // right z axis keeps its own.
    if (aType == C.Target)
        for (const AxisMove &M : aMoves)
            if (M.Target == aAxis)
                return CodeOf(C.Source, M.Source);
    return CodeOf(aType, aAxis);
}

} // namespace

TEST_P(CopyGraphType, MovesTheSourceTypesSettingsIntoTheTargetsPlaces)
{
    const GraphTypeCopyCase &C = GetParam();
    auto L = MarkedLayout();
    L->Copy_GraphType(C.Source, C.Target);
    // All pairs are looked at, not only the target's, so a copy that also alters its source or a
    // third type fails here.
    for (int T = 0; T < 4; ++T) {
        for (int A = 0; A < int(EnumCount<TGraphAxisTypes>); ++A) {
            const auto Type = TGraphTypes(T);
            const auto Axis = TGraphAxisTypes(A);
            const std::string Pair = std::to_string(T) + "/" + std::to_string(A);
            if (IsLegendPair(Type, Axis)) {
                EXPECT_EQ(LegendCode(*L, Type, Axis), ExpectedCode(Type, Axis, C, C.Legends))
                    << Pair;
            }
            if (IsRangePair(Type, Axis)) {
                EXPECT_EQ(RangeCode(*L, Type, Axis), ExpectedCode(Type, Axis, C, C.Ranges)) << Pair;
            }
        }
    }
    // The balloon graph has its own kind of grid style, so nothing is moved when it is the source
    // or the target.
    const bool MovesGrid = C.Source != gt_Ballon && C.Target != gt_Ballon;
    for (int T = 0; T < 4; ++T)
        EXPECT_EQ(L->FGrid.GridStyles[T],
                  MovesGrid && T == C.Target ? TGridStyleTypes(C.Source) : TGridStyleTypes(T));
}

// All twelve pairs of two different graph types. In each move the target axis stands first and the
// source axis second. Contour to polar moves the x legend but no x range, since the polar graph
// has none. A balloon graph exchanges only its z axis, which meets the left z axis of the
// Cartesian and polar graphs.
INSTANTIATE_TEST_SUITE_P(
    GraphStyleLayout, CopyGraphType,
    ::testing::Values(
        GraphTypeCopyCase{gt_Polar,
                          gt_Cartesian,
                          {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}},
                          {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}}},
        GraphTypeCopyCase{gt_Contour,
                          gt_Cartesian,
                          {{gar_xAxis, gar_xAxis}, {gar_zLAxis, gar_zAxis}},
                          {{gar_xAxis, gar_xAxis}, {gar_zLAxis, gar_zAxis}}},
        GraphTypeCopyCase{
            gt_Ballon, gt_Cartesian, {{gar_zLAxis, gar_zAxis}}, {{gar_zLAxis, gar_zAxis}}},
        GraphTypeCopyCase{gt_Cartesian,
                          gt_Polar,
                          {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}},
                          {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}}},
        GraphTypeCopyCase{gt_Contour,
                          gt_Polar,
                          {{gar_xAxis, gar_xAxis}, {gar_zLAxis, gar_zAxis}},
                          {{gar_zLAxis, gar_zAxis}}},
        GraphTypeCopyCase{
            gt_Ballon, gt_Polar, {{gar_zLAxis, gar_zAxis}}, {{gar_zLAxis, gar_zAxis}}},
        GraphTypeCopyCase{gt_Cartesian,
                          gt_Contour,
                          {{gar_xAxis, gar_xAxis}, {gar_zAxis, gar_zLAxis}},
                          {{gar_xAxis, gar_xAxis}, {gar_zAxis, gar_zLAxis}}},
        GraphTypeCopyCase{gt_Polar,
                          gt_Contour,
                          {{gar_xAxis, gar_xAxis}, {gar_zAxis, gar_zLAxis}},
                          {{gar_zAxis, gar_zLAxis}}},
        GraphTypeCopyCase{
            gt_Ballon, gt_Contour, {{gar_zAxis, gar_zAxis}}, {{gar_zAxis, gar_zAxis}}},
        GraphTypeCopyCase{
            gt_Cartesian, gt_Ballon, {{gar_zAxis, gar_zLAxis}}, {{gar_zAxis, gar_zLAxis}}},
        GraphTypeCopyCase{
            gt_Polar, gt_Ballon, {{gar_zAxis, gar_zLAxis}}, {{gar_zAxis, gar_zLAxis}}},
        GraphTypeCopyCase{
            gt_Contour, gt_Ballon, {{gar_zAxis, gar_zAxis}}, {{gar_zAxis, gar_zAxis}}}));

TEST(GraphStyleLayout, CopyingAGraphTypeOntoItselfChangesNothing)
{
    auto L = MarkedLayout();
    for (int T = 0; T < 4; ++T)
        L->Copy_GraphType(TGraphTypes(T), TGraphTypes(T));
    EXPECT_TRUE(L->HasSameValues(*MarkedLayout()));
    // A graph type outside the four raises an error.
    EXPECT_THROW(L->Copy_GraphType(gt_Cartesian, TGraphTypes(7)), ERangeError);
}

TEST(GraphStyleLayout, InitialValues)
{
    TGraphStyle_Layout L("L");
    // The layout is made without Init_Base, so the values below must come from the constructor and
    // this call.
    L.Init_Curve_Crt();
    TStyleGridStyleRec Grid;
    Init_StyleGridStyleRec(Grid);
    TStyleCurveRec Curves;
    Init_StyleCurveRec(Curves);
    TStyleSpacingRec Spacing;
    Init_StyleSpacingRec(Spacing);
    EXPECT_EQ(L.FGrid, Grid);
    EXPECT_EQ(L.FCurves, Curves);
    EXPECT_EQ(L.FSpacing, Spacing);
    EXPECT_EQ(L.FContours->FColors_Extra_Name, "CCC.ccc");

    TGraphStyle_Picture P("P");
    P.Init_Base();
    TGraphCopyPicRec Pic;
    Init_GraphCopyPicRec(Pic);
    EXPECT_EQ(P.FPic, Pic);
}

// ---------------------------------------------------------------------------
// Annotation and editor styles, the factory

namespace {

// What aWrite writes when the stream already holds aAt bytes: the blocks carry
// their end positions.
QByteArray WrittenAt(qsizetype aAt, const std::function<void(TKStreamer &)> &aWrite)
{
    // The filler bytes move the writing to the wanted position and are cut off again, which leaves
    // bytes with the right end positions for that place.
    auto S = TKStreamer::Create_Memory();
    S->WriteDummyBytes(int32_t(aAt));
    aWrite(*S);
    return BytesOf(*S).mid(aAt);
}

std::unique_ptr<TGraphStyle_Annot> SampleAnnot(const QString &aName)
{
    auto A = std::make_unique<TGraphStyle_Annot>(aName);
    A->Init_Base();
    // The annotation has a fixed identifier but takes its names from the argument, so two samples
    // can differ in name and still have equal settings.
    SetAdmin(*A, 0x0a0b0c0d, aName);
    A->FAnnot->FText = "Peak";
    A->FAnnot->FTextSize = 140;
    A->FAnnot->FFrameStyleType = rst_Rounded;
    A->FAnnot->FFrameWidth = 3;
    A->FAnnot->FRelSize = {0.3, 0.2};
    return A;
}

std::unique_ptr<TGraphStyle_Editor> SampleEditor(const QString &aName)
{
    auto E = std::make_unique<TGraphStyle_Editor>(aName);
    // Init_Base takes the units from the program's margin unit. The print set-up gets a fixed unit
    // below, while the graph set-up keeps the one taken here.
    E->Init_Base();
    SetAdmin(*E, 0x01020304, aName);
    E->FSetupGraph.StyleName = "Wide";
    E->FSetupPrint.Units = mu_Millimeter;
    E->FSetupPrint.Margin_Left = 20;
    E->FSetupPrint.PrinterName = "Office";
    E->FSetupPrint.HeaderOptions = {dho_Date, dho_PageNumber};
    E->FSetupPrint.GraphPrintItems = {dxp_Marker, dxp_UserIcon};
    E->FParaParam->FHorizAlign = rvaJustify;
    E->FParaParam->FSpaceAfter = 6;
    E->FBkground.Color = 0x00c0ffee;
    return E;
}

// Sets the program's margin unit for the life of the object. The destructor puts the former one
// back even when a failed assertion leaves the test early, so other tests are not affected.
class TMarginUnitScope
{
public:
    explicit TMarginUnitScope(TMarginUnitTypes aUnit) : FSaved(Prg_MarginUnit)
    {
        Prg_MarginUnit = aUnit;
    }
    ~TMarginUnitScope() { Prg_MarginUnit = FSaved; }

private:
    TMarginUnitTypes FSaved;
};

} // namespace

TEST(GraphStyleFactory, MakesEveryKindAndRefusesTheSettings)
{
    struct TCase
    {
        TGraphStyleTypes Type;
        const std::type_info &Class;
    };
    const TCase Cases[] = {{gst_Layout, typeid(TGraphStyle_Layout)},
                           {gst_Picture, typeid(TGraphStyle_Picture)},
                           {gst_Annot, typeid(TGraphStyle_Annot)},
                           {gst_Editor, typeid(TGraphStyle_Editor)}};
    for (const TCase &C : Cases) {
        const std::unique_ptr<TGraphStyle_Base> S = Create_GraphStyle(C.Type, "Made", nullptr);
        // The reference has the base type, but typeid gives the class of the object behind it, as
        // the class is polymorphic.
        const TGraphStyle_Base &Ref = *S;
        EXPECT_EQ(typeid(Ref), C.Class) << C.Type;
        EXPECT_EQ(S->FStyleType, C.Type);
        EXPECT_EQ(S->FStylename, "Made");
        EXPECT_TRUE(S->FAncestorName.isEmpty());
        EXPECT_EQ(S->GraphItemType(), gi_Style);
    }
    // gst_Settings is a known type for which no style can be made, so it raises an error and does
    // not return null.
    try {
        Create_GraphStyle(gst_Settings, "Settings", nullptr);
        FAIL() << "gst_Settings made a style";
    } catch (const EMVSystem &E) {
        EXPECT_STREQ(E.what(), "System error at \"84\"");
    }
    // A number outside the known types is refused with the same kind of exception.
    EXPECT_THROW(Create_GraphStyle(TGraphStyleTypes(17), "Odd", nullptr), EMVSystem);
}

TEST(GraphStyleFactory, WithoutAnAncestorTheStyleIsInitialised)
{
    // The unit is set before any style is made, because the editor style reads it during its
    // initialisation.
    const TMarginUnitScope Inch(mu_Inch);
    auto A = Create_GraphStyle(gst_Annot, "Note", nullptr);
    // The text "1" comes from the initialisation. Had it been skipped, the name "Note" would be
    // found here.
    EXPECT_EQ(static_cast<TGraphStyle_Annot &>(*A).FAnnot->FText, "1");
    auto E = Create_GraphStyle(gst_Editor, "Letter", nullptr);
    const auto &P = static_cast<TGraphStyle_Editor &>(*E).FSetupPrint;
    EXPECT_EQ(P.Units, mu_Inch);
    EXPECT_EQ(P.Margin_Top, 1.0);
    EXPECT_EQ(P.PaperSize, 1);
    auto L = Create_GraphStyle(gst_Layout, "Plot", nullptr);
    EXPECT_TRUE(L->HasSameValues(*NewLayout("Initialised")));
}

TEST(GraphStyleFactory, AnAncestorGivesItsSettingsAndItsName)
{
    const auto Ancestor = SampleEditor("Base");
    auto S = Create_GraphStyle(gst_Editor, "Child", Ancestor.get());
    EXPECT_TRUE(S->HasSameValues(*Ancestor));
    EXPECT_EQ(S->FStylename, "Child");
    // The child has an identifier of its own, although its settings are copied from the ancestor.
    EXPECT_NE(S->FID, Ancestor->FID);
    EXPECT_EQ(S->FAncestorName, "Base");
    // The ancestor takes part in the copy only for a moment and must not be left in the state that
    // drops its names.
    EXPECT_FALSE(Ancestor->FPreserveAdminOnStreaming);

    // An ancestor of another class gives nothing: the style starts initialised.
    auto Other = Create_GraphStyle(gst_Annot, "Note", Ancestor.get());
    // The refused copy leaves no ancestor name behind, which would otherwise point to a style that
    // gave nothing.
    EXPECT_TRUE(Other->FAncestorName.isEmpty());
    EXPECT_EQ(static_cast<TGraphStyle_Annot &>(*Other).FAnnot->FText, "1");
}

TEST(GraphStyleAnnot, CreationInitialValuesAndClassBlock)
{
    TGraphStyle_Annot Fresh("Callout");
    EXPECT_EQ(Fresh.FAnnot->FText, "Callout"); // the name is the default text
    Fresh.Init_Base();
    EXPECT_EQ(Fresh.FAnnot->FText, "1");
    EXPECT_EQ(Fresh.SuitableFor(), TGraphSet{});

    const auto A = SampleAnnot("Callout");
    TBytes T;
    T.Append(BaseBlockBytes(*A, gst_Annot));
    T.Block(1, [&] {
        // The annotation block is nested in the class block and stores absolute positions. It is
        // therefore written as if T's present bytes, including the class block's header, stood
        // before it.
        T.Append(WrittenAt(T.B.size(), [&](TKStreamer &W) { A->FAnnot->StreamWriter(W); }));
    });
    EXPECT_EQ(Streamed(*A).toHex(), T.B.toHex());

    // The target is not initialised first, so what it holds afterwards has come from the stream or
    // the constructor.
    auto B = std::make_unique<TGraphStyle_Annot>("Other");
    ReadInto(*B, T.B);
    EXPECT_TRUE(B->HasSameValues(*A));
    EXPECT_EQ(Names(*B), Names(*A));
    EXPECT_EQ(B->FID, A->FID);
}

TEST(GraphStyleEditor, InitialValues)
{
    for (const TMarginUnitTypes Unit : {mu_Millimeter, mu_Inch, mu_Pixel}) {
        const TMarginUnitScope Scope(Unit);
        TGraphStyle_Editor E("Page");
        EXPECT_EQ(E.FBkground.Color, clNone);
        // Margin and paper get values that differ from the defaults, to see which units set them.
        // With pixels both must stay at 7 and 5.
        E.FSetupPrint.Margin_Left = 7;
        E.FSetupPrint.PaperSize = 5;
        E.Init_Base();
        const TEditorPrintSetupRec &P = E.FSetupPrint;
        EXPECT_EQ(E.FSetupGraph.Units, Unit);
        EXPECT_EQ(P.Units, Unit);
        // Millimetres give a margin of 25 and inches one of 1. For pixels there is no default, so
        // the value set before remains.
        const double Margin = Unit == mu_Millimeter ? 25 : Unit == mu_Inch ? 1 : 7;
        EXPECT_EQ(P.Margin_Left, Margin) << Unit;
        EXPECT_EQ(P.PaperSize, Unit == mu_Millimeter ? 9 : Unit == mu_Inch ? 1 : 5);
        EXPECT_EQ(P.Orientation, 1);
        // The lowest seven bits are set, which means that seven header options are switched on.
        EXPECT_EQ(P.HeaderOptions.mask(), 0x7fu);
        EXPECT_EQ(P.FontHeader.Size, 8);
        EXPECT_EQ(P.FontHeader.Name, E.FParaParam->FFont.Name);
        EXPECT_EQ(P.FontFooter, P.FontHeader);
        EXPECT_EQ(P.GraphPrintItems,
                  (TGraphDoExtPaintSet{dxp_Annots, dxp_Marker, dxp_ProcWin, dxp_DrawLegends,
                                       dxp_CurveNames, dxp_ShowHeader}));
    }
}

TEST(GraphStyleEditor, ClassBlockBytesRoundTripAndItsFirstVersion)
{
    const auto E = SampleEditor("Report");
    const QByteArray Base = BaseBlockBytes(*E, gst_Editor);
    // Writes the records shared by both versions. The background comes last and was added with
    // version 2, so leaving it out gives the first version.
    const auto Records = [&](TKStreamer &W, bool aWithBackground) {
        StreamWriter_EditorGraphSetupRec(E->FSetupGraph, W);
        StreamWriter_EditorPrintSetupRec(E->FSetupPrint, W);
        E->FParaParam->StreamWriter(W);
        if (aWithBackground)
            StreamWriter_EditorBkgroundRec(E->FBkground, W);
    };
    TBytes T;
    T.Append(Base);
    // The records are written with the stream position they will have inside T, since they hold
    // end positions too.
    T.Block(2, [&] { T.Append(WrittenAt(T.B.size(), [&](TKStreamer &W) { Records(W, true); })); });
    EXPECT_EQ(Streamed(*E).toHex(), T.B.toHex());
    // The records of an initial style have their known sizes: the graph set-up
    // 76 bytes, the paragraph parameters 141 and the background 20.
    TGraphStyle_Editor Plain("");
    Plain.Init_Base();
    // With this flag the base block shrinks to 16 bytes, so the sum below does not depend on the
    // names.
    Plain.FPreserveAdminOnStreaming = true;
    const qsizetype Print =
        Written([&](TKStreamer &W) { StreamWriter_EditorPrintSetupRec(Plain.FSetupPrint, W); })
            .size();
    // The first 16 bytes are the empty base block, the second 16 the header and closing mark of
    // the class block, 12 + 4. The size of the print set-up is measured, as it contains strings.
    EXPECT_EQ(Streamed(Plain).size(), 16 + 16 + 76 + Print + 141 + 20);

    auto R = std::make_unique<TGraphStyle_Editor>("R");
    ReadInto(*R, T.B);
    EXPECT_TRUE(R->HasSameValues(*E));
    EXPECT_EQ(Names(*R), Names(*E));

    // A first-version class block has no background: it keeps the current one.
    TBytes V1;
    V1.Append(Base);
    V1.Block(1,
             [&] { V1.Append(WrittenAt(V1.B.size(), [&](TKStreamer &W) { Records(W, false); })); });
    auto Old = std::make_unique<TGraphStyle_Editor>("Old");
    Old->Init_Base();
    // The colour is changed from its initial value, so the test can tell a kept background from
    // one that was reset.
    Old->FBkground.Color = 0x00123456;
    ReadInto(*Old, V1.B);
    EXPECT_EQ(Old->FBkground.Color, 0x00123456u);
    EXPECT_EQ(Old->FParaParam->FHorizAlign, rvaJustify);
    EXPECT_EQ(Old->FSetupPrint.PrinterName, "Office");
}

TEST(GraphStyleEditor, ATruncatedStreamChangesNothing)
{
    const QByteArray Bytes = Streamed(*SampleEditor("Full"));
    for (const qsizetype Cut : {qsizetype(20), Bytes.size() / 2, Bytes.size() - 5}) {
        auto E = std::make_unique<TGraphStyle_Editor>("Kept");
        E->Init_Base();
        // The bytes hold names, identifier and settings at once, so one comparison covers the
        // whole style.
        const QByteArray Before = Streamed(*E);
        EXPECT_ANY_THROW(ReadInto(*E, Bytes.left(Cut))) << Cut;
        EXPECT_EQ(Streamed(*E), Before) << Cut;
    }
}

TEST(GraphStyleEquality, AnnotationAndEditorStylesCompareTheirRecords)
{
    // Any two such styles used to be "the same" as long as their types were.
    using TChange = std::function<void(TGraphStyle_Base &)>;
    const std::vector<std::pair<const char *, TChange>> AnnotChanges = {
        {"frame width", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Annot &>(S).FAnnot->FFrameWidth = 9; }},
        {"text", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Annot &>(S).FAnnot->FText = "Other"; }},
        {"size", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Annot &>(S).FAnnot->FRelSize.H = 0.5; }},
        {"background", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Annot &>(S).FAnnot->FBkGroundType = gab_Transparent; }},
    };
    for (const auto &[What, Change] : AnnotChanges) {
        // New samples are made for each change, so an earlier change cannot be the reason for a
        // difference.
        auto A = SampleAnnot("A");
        auto B = SampleAnnot("B");
        // The annotation inside the style carries a style name of its own, which must not count in
        // the comparison.
        B->FAnnot->FStylename = "B"; // the style's name, not a setting
        EXPECT_TRUE(A->HasSameValues(*B));
        Change(*B);
        EXPECT_FALSE(A->HasSameValues(*B)) << What;
    }
    // The changes cover the graph set-up, the print set-up, the paragraph parameters with their
    // font, and the background.
    const std::vector<std::pair<const char *, TChange>> EditorChanges = {
        {"paper", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Editor &>(S).FSetupPrint.PaperSize = 3; }},
        {"layout", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Editor &>(S).FSetupGraph.StyleName = "Tall"; }},
        {"paragraph", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Editor &>(S).FParaParam->FLineSpacing = 150; }},
        {"paragraph font", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Editor &>(S).FParaParam->FFont.Size = 31; }},
        {"background", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Editor &>(S).FBkground.Color = clBlack; }},
        {"print items", [](TGraphStyle_Base &S) { static_cast<TGraphStyle_Editor &>(S).FSetupPrint.GraphPrintItems = {}; }},
    };
    for (const auto &[What, Change] : EditorChanges) {
        auto A = SampleEditor("A");
        auto B = SampleEditor("B");
        EXPECT_TRUE(A->HasSameValues(*B));
        Change(*B);
        EXPECT_FALSE(A->HasSameValues(*B)) << What;
    }
    // Styles of two classes are unequal whatever they hold.
    EXPECT_FALSE(SampleAnnot("A")->HasSameValues(*SampleEditor("E")));
}

TEST(GraphStyleCopy, EveryClassRefusesTheOthers)
{
    std::vector<std::unique_ptr<TGraphStyle_Base>> Styles;
    for (const TGraphStyleTypes T : {gst_Layout, gst_Picture, gst_Annot, gst_Editor})
        Styles.push_back(Create_GraphStyle(T, "S", nullptr));
    // Each style is assigned to each, itself included. Only the diagonal is accepted, and even
    // there the bytes must stay the same.
    for (size_t I = 0; I < Styles.size(); ++I)
        for (size_t J = 0; J < Styles.size(); ++J) {
            const QByteArray Before = Streamed(*Styles[I]);
            EXPECT_EQ(Styles[I]->Assign(*Styles[J], false), I == J) << I << " " << J;
            EXPECT_EQ(Streamed(*Styles[I]), Before);
        }
}

TEST(GraphStyleAncestors, AnnotationsInheritTheirLookButNotTheirText)
{
    auto Old = SampleAnnot("Old");
    auto New = SampleAnnot("New");
    New->FAnnot->FFrameWidth = 5;
    // Self still has the old text "Peak", so the usual comparison would take the new one. The text
    // is left out of the inheritance and has to stay.
    New->FAnnot->FText = "Ancestor text";
    auto Self = SampleAnnot("Self");
    // Differs from the 140 of Old and is therefore kept, while the frame width still equals Old's
    // 3 and becomes 5.
    Self->FAnnot->FTextSize = 80; // its own
    Self->Assign_Compare(*New, *Old, true);
    EXPECT_EQ(Self->FAnnot->FFrameWidth, 5);
    EXPECT_EQ(Self->FAnnot->FTextSize, 80);
    EXPECT_EQ(Self->FAnnot->FText, "Peak");
    EXPECT_EQ(Self->FStylename, "Self");
}

TEST(GraphStyleAncestors, EditorMarginsFollowTogetherWithTheirUnit)
{
    // 25 mm inheriting a one-inch margin used to become 1 mm.
    auto Old = SampleEditor("Old");
    Old->FSetupPrint.Units = mu_Millimeter;
    Old->FSetupPrint.Margin_Left = 25;
    Old->FSetupPrint.Margin_Right = 25;
    auto New = SampleEditor("New");
    New->FSetupPrint.Units = mu_Inch;
    New->FSetupPrint.Margin_Left = 1;
    New->FSetupPrint.Margin_Right = 1;
    New->FSetupGraph.Units = mu_Inch;
    auto Self = SampleEditor("Self");
    Self->FSetupPrint.Units = mu_Millimeter;
    Self->FSetupPrint.Margin_Left = 25;   // still the ancestor's
    Self->FSetupPrint.Margin_Right = 50.8; // its own: two inches
    // Self's unit still equals Old's, so it changes to inches. The left margin equals Old's and
    // takes the new 1. The right margin is its own and is converted: 50.8 / 25.4 = 2.
    Self->Assign_Compare(*New, *Old, true);
    EXPECT_EQ(Self->FSetupPrint.Units, mu_Inch);
    EXPECT_DOUBLE_EQ(Self->FSetupPrint.Margin_Left, 1);
    EXPECT_DOUBLE_EQ(Self->FSetupPrint.Margin_Right, 2);
    EXPECT_EQ(Self->FSetupGraph.Units, mu_Millimeter); // the graph set-up's unit is its own

    // A style with a unit of its own keeps it, and its margins in it.
    auto Own = SampleEditor("Own");
    Own->FSetupPrint.Units = mu_Pixel;
    Own->FSetupPrint.Margin_Left = 25;
    Own->Assign_Compare(*New, *Old, true);
    EXPECT_EQ(Own->FSetupPrint.Units, mu_Pixel);
    // The left margin has the same number as Old's, 25, but in another unit. It must not be
    // replaced by the ancestor's 1, which would then mean one pixel.
    EXPECT_EQ(Own->FSetupPrint.Margin_Left, 25);
}

TEST(GraphStyleAncestors, EditorSettingsFollowWhereTheyStillShareTheOldOnes)
{
    auto Old = SampleEditor("Old");
    // New changes one or more values in each group of settings, so each group is tested for
    // following its ancestor.
    auto New = SampleEditor("New");
    New->FBkground.Color = clWhite;
    New->FSetupGraph.StyleName = "Narrow";
    New->FSetupPrint.PrinterName = "Lab";
    New->FSetupPrint.HeaderOptions = {dho_DocTitle};
    New->FSetupPrint.FontFooter.Size = 12;
    New->FSetupPrint.PaperSize = 11;
    New->FParaParam->FSpaceAfter = 12;
    New->FSetupPrint.GraphPrintItems = {dxp_Marker, dxp_UserIcon, dxp_ProcWin};
    auto Self = SampleEditor("Self");
    Self->FSetupGraph.StyleName = "WIDE";      // the same, ignoring case
    Self->FSetupPrint.PrinterName = "Own one"; // its own
    Self->FSetupPrint.PaperSize = 4;           // its own
    Self->Assign_Compare(*New, *Old, true);
    EXPECT_EQ(Self->FBkground.Color, clWhite);
    EXPECT_EQ(Self->FSetupGraph.StyleName, "Narrow");
    EXPECT_EQ(Self->FSetupPrint.PrinterName, "Own one");
    // The header options are taken as a whole, so Old's date and page number do not remain beside
    // the new title.
    EXPECT_EQ(Self->FSetupPrint.HeaderOptions, TEditorHeaderOptionSet{dho_DocTitle});
    EXPECT_EQ(Self->FSetupPrint.FontFooter.Size, 12);
    EXPECT_EQ(Self->FSetupPrint.PaperSize, 4);
    EXPECT_EQ(Self->FParaParam->FSpaceAfter, 12);
    EXPECT_TRUE(Self->FSetupPrint.GraphPrintItems.contains(dxp_ProcWin));

    // Through the ancestor machinery, with a private copy.
    auto Child = Create_GraphStyle(gst_Editor, "Child", Old.get());
    Child->Assign_OrgAncStyle(Old.get());
    ASSERT_TRUE(Child->HasAncestor());
    Child->Assign_NewAncestor(*New);
    // The comparison is made against the private copy of Old, without Old being passed to the
    // call.
    EXPECT_TRUE(Child->HasSameValues(*New));
    EXPECT_EQ(Child->FStylename, "Child");
    EXPECT_TRUE(Child->FAnchestorStyle->HasSameValues(*New));
}

TEST(GraphStyleEditor, FollowsTheRenameOfTheLayoutItRefersTo)
{
    auto Layout = NewLayout("Wide");
    // The previous name is fixed first and the name changed afterwards. This order makes the
    // layout a renamed one, from "Wide" to "Broad".
    Layout->UpdatePrevStylename();
    Layout->FStylename = "Broad";
    struct TCase
    {
        const char *Referred;
        bool LayoutStyle;
        const char *Expected;
    };
    // The reference is found without regard to case, so "wide" follows. Another name and an empty
    // one stay as they are. The last case uses a picture style with the same rename.
    const TCase Cases[] = {{"wide", true, "Broad"},
                           {"Narrow", true, "Narrow"},
                           {"", true, ""},
                           {"Wide", false, "Wide"}};
    for (const TCase &C : Cases) {
        auto E = SampleEditor("E");
        E->FSetupGraph.StyleName = C.Referred;
        if (C.LayoutStyle) {
            E->UpdateReferencedStyleNames(*Layout);
        } else {
            // The picture has the same old and new name as the layout, so only its type can be the
            // reason that the reference stays.
            auto Pic = NewPicture("Broad");
            Pic->FPrevStyleName = "Wide";
            E->UpdateReferencedStyleNames(*Pic);
        }
        EXPECT_EQ(E->FSetupGraph.StyleName, C.Expected) << C.Referred;
    }
}
