/*
 * Implements the named graph styles: a common base with identity and names, and the layout,
 * picture, annotation and editor styles that add their own values. Streaming is the centre of it:
 * each style writes a base block and then its class block, and Assign copies a style by writing
 * the source to memory and reading it into the target. Readers gather values aside and store them
 * only after the last read, so a broken stream leaves the style unchanged. A style may also keep a
 * private copy of its ancestor, against which Assign_Compare tells inherited values from own ones
 * when the ancestor changes.
 */
#include "MVLib/graph/XG_Style_Object.h"

#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_Filer.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Each number goes out at the start of its block, and the readers of the base, layout and editor
// blocks branch on the stored one. A new field needs a higher number, a place at the end of its
// block and a version test in the reader, or older streams no longer load.
constexpr int32_t cBaseBlockVersion = 2;
constexpr int32_t cLayoutBlockVersion = 3;
constexpr int32_t cPictureBlockVersion = 1;
constexpr int32_t cAnnotBlockVersion = 1;
constexpr int32_t cEditorBlockVersion = 2;
constexpr int32_t cAssignBlockVersion = 1;

// Sets the flag on both styles for one copy and clears it however the copy ends.
class TPreserveAdminGuard
{
public:
    // Both styles need the flag, because the writer asks the source and the reader asks the target
    // whether the base block carries the admin fields. If the two differed, the reader would look
    // for fields that were not written, or leave written ones unread. The flag can be set through
    // const references because it is no part of a style's value.
    TPreserveAdminGuard(const TGraphStyle_Base &aTarget, const TGraphStyle_Base &aSource,
                        bool aPreserve)
        : FTarget(aTarget), FSource(aSource)
    {
        FTarget.FPreserveAdminOnStreaming = aPreserve;
        FSource.FPreserveAdminOnStreaming = aPreserve;
    }
    ~TPreserveAdminGuard()
    {
        FTarget.FPreserveAdminOnStreaming = false;
        FSource.FPreserveAdminOnStreaming = false;
    }
    TPreserveAdminGuard(const TPreserveAdminGuard &) = delete;
    TPreserveAdminGuard &operator=(const TPreserveAdminGuard &) = delete;

private:
    const TGraphStyle_Base &FTarget;
    const TGraphStyle_Base &FSource;
};

// Makes a deep copy by a round trip through a memory stream, so it carries exactly what the
// contours' own writer and reader handle. The caller owns the result.
std::unique_ptr<TStyleContours> Copy_Contours(const TStyleContours &aSource)
{
    auto S = TKStreamer::Create_Memory();
    aSource.StreamWriter(*S);
    S->Reset();
    auto Copy = std::make_unique<TStyleContours>();
    Copy->StreamReader(*S);
    return Copy;
}

// The stored part of a picture record; the graph type and the painting
// target belong to one export.
bool IsSame_StoredCopyPic(const TGraphCopyPicRec &A, const TGraphCopyPicRec &B)
{
    return A.Units == B.Units && A.GraphWidth == B.GraphWidth && A.GraphHeight == B.GraphHeight &&
           A.SizingMode == B.SizingMode && A.DoItems == B.DoItems &&
           A.UserIconPos == B.UserIconPos && A.Bmp_PixelFormat == B.Bmp_PixelFormat &&
           A.CopyFormat == B.CopyFormat;
}

// Which axis of the source graph type fills which axis of the target type
// when a graph takes over another type's layout.
struct TAxisMove
{
    TGraphAxisTypes Target;
    TGraphAxisTypes Source;
};

// One way to fill a target type from a source type. Legends and default ranges have separate lists
// because an axis can have a legend but no default range, as the polar x axis does.
struct TGraphTypeMove
{
    TGraphTypes Target;
    TGraphTypes Source;
    std::vector<TAxisMove> Legends;
    std::vector<TAxisMove> Ranges;
};

// Holds one entry for each ordered pair of different types among the four, twelve in all.
// Copy_GraphType dereferences the looked-up axes without a test, so an entry may name only axes
// that LegendFormatOf and DefRangeOf know for that type. The table is built on the first call and
// shared afterwards.
const std::vector<TGraphTypeMove> &GraphTypeMoves()
{
    static const std::vector<TGraphTypeMove> Moves = {
        {gt_Cartesian,
         gt_Polar,
         {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}},
         {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}}},
        {gt_Cartesian,
         gt_Contour,
         {{gar_xAxis, gar_xAxis}, {gar_zLAxis, gar_zAxis}},
         {{gar_xAxis, gar_xAxis}, {gar_zLAxis, gar_zAxis}}},
        {gt_Cartesian, gt_Ballon, {{gar_zLAxis, gar_zAxis}}, {{gar_zLAxis, gar_zAxis}}},
        {gt_Polar,
         gt_Cartesian,
         {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}},
         {{gar_zLAxis, gar_zLAxis}, {gar_zRAxis, gar_zRAxis}}},
        // Polar graphs have no default abscissa range.
        {gt_Polar,
         gt_Contour,
         {{gar_xAxis, gar_xAxis}, {gar_zLAxis, gar_zAxis}},
         {{gar_zLAxis, gar_zAxis}}},
        {gt_Polar, gt_Ballon, {{gar_zLAxis, gar_zAxis}}, {{gar_zLAxis, gar_zAxis}}},
        {gt_Contour,
         gt_Cartesian,
         {{gar_xAxis, gar_xAxis}, {gar_zAxis, gar_zLAxis}},
         {{gar_xAxis, gar_xAxis}, {gar_zAxis, gar_zLAxis}}},
        {gt_Contour,
         gt_Polar,
         {{gar_xAxis, gar_xAxis}, {gar_zAxis, gar_zLAxis}},
         {{gar_zAxis, gar_zLAxis}}},
        {gt_Contour, gt_Ballon, {{gar_zAxis, gar_zAxis}}, {{gar_zAxis, gar_zAxis}}},
        {gt_Ballon, gt_Cartesian, {{gar_zAxis, gar_zLAxis}}, {{gar_zAxis, gar_zLAxis}}},
        {gt_Ballon, gt_Polar, {{gar_zAxis, gar_zLAxis}}, {{gar_zAxis, gar_zLAxis}}},
        {gt_Ballon, gt_Contour, {{gar_zAxis, gar_zAxis}}, {{gar_zAxis, gar_zAxis}}},
    };
    return Moves;
}

} // namespace

// ---------------------------------------------------------------------------
// TGraphStyle_Base

TGraphStyle_Base::TGraphStyle_Base(const QString &aName, TGraphStyleTypes aStyleType)
    : TGraphItemBase(gi_Style, nullptr), FStylename(aName), FStyleType(aStyleType)
{
    Update_ID();
}

TGraphStyle_Base::~TGraphStyle_Base() = default;

// Gives the style a fresh identity. A copy made with Assign and PreserveAdmin false takes over the
// source's ID, so such a copy shares it until this is called.
void TGraphStyle_Base::Update_ID()
{
    FID = int64_t(New_UniqueID());
}

// The block is written even when the admin fields are held back, so the stream keeps the same
// sequence of blocks and the reader can always open and close one here. The ancestor goes out by
// name only; its private copy is not streamed.
void TGraphStyle_Base::StreamWriter(TKStreamer &Stream) const
{
    Stream.WriteBegin(cBaseBlockVersion);
    if (!FPreserveAdminOnStreaming) {
        Stream.WriteID(FID);
        Stream.WriteType(FStyleType);
        Stream.WriteDummyBytes(4);
        Stream.WriteString(FStylename);
        Stream.WriteString(FAncestorName);
        Stream.WriteString(FPrevStyleName);
        Stream.WriteString(FNodePath);
        Stream.WriteString(FOldStyleName);
    }
    Stream.WriteEnd();
}

void TGraphStyle_Base::StreamReader(TKStreamer &Stream)
{
    Take_Admin(Read_BaseBlock(Stream));
}

// Returns the admin fields instead of storing them, so that a derived reader can read its own
// block first and call Take_Admin once nothing can fail any more. Present is set only when the
// fields were in the block. A stored type that differs from this style's throws before anything
// has changed.
TGraphStyle_Base::TAdminRec TGraphStyle_Base::Read_BaseBlock(TKStreamer &Stream) const
{
    TAdminRec A;
    const int32_t Version = Stream.ReadBegin(cBaseBlockVersion);
    if (!FPreserveAdminOnStreaming) {
        A.Present = true;
        Stream.ReadID(A.ID, 0, 0);
        int32_t StyleType = FStyleType;
        Stream.ReadInt(StyleType, 0, 0);
        // The class block that follows is of the stored type.
        if (StyleType != FStyleType)
            throw EBrokenStream();
        Stream.ReadDummyBytes(4, 0, 0);
        Stream.ReadString(A.Stylename, 0, 0, 0);
        Stream.ReadString(A.AncestorName, 0, 0, 0);
        Stream.ReadString(A.PrevStyleName, 0, 0, 0);
        Stream.ReadString(A.NodePath, 0, 0, 0);
        // Version 1 blocks have no old name; the stored style name stands in for it, as if the
        // style had not been renamed.
        if (Version >= 2)
            Stream.ReadString(A.OldStyleName, 0, 0, 0);
        else
            A.OldStyleName = A.Stylename;
    }
    Stream.ReadEnd();
    return A;
}

// Does nothing when the base block came without admin fields, which is how a copy with
// PreserveAdmin keeps the target's ID, names and path.
void TGraphStyle_Base::Take_Admin(const TAdminRec &aAdmin)
{
    if (!aAdmin.Present)
        return;
    FID = aAdmin.ID;
    FStylename = aAdmin.Stylename;
    FAncestorName = aAdmin.AncestorName;
    FPrevStyleName = aAdmin.PrevStyleName;
    FNodePath = aAdmin.NodePath;
    FOldStyleName = aAdmin.OldStyleName;
}

std::unique_ptr<TGraphItemBase> TGraphStyle_Base::Duplicate() const
{
    return nullptr;
}

TGraphSet TGraphStyle_Base::SuitableFor() const
{
    if (FStyleType == gst_Layout)
        return {gt_Cartesian, gt_Polar, gt_Contour};
    return {};
}

void TGraphStyle_Base::Init_Base() {}

// The base part merges no values, it only passes on names. Without KeepNames the style takes the
// source's name, path and ancestor name, and the previous and old names are set to the new name,
// so HasStylenameChanged answers false afterwards. The ID stays the style's own in both cases.
void TGraphStyle_Base::Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &,
                                      bool KeepNames)
{
    if (KeepNames)
        return;
    FStylename = Source.FStylename;
    FNodePath = Source.FNodePath;
    FAncestorName = Source.FAncestorName;
    FOldStyleName = FStylename;
    FPrevStyleName = FStylename;
}

// Compares the type alone; names, path and ID do not count as values. The derived versions call
// this and add their own records.
bool TGraphStyle_Base::HasSameValues(const TGraphStyle_Base &aStyle) const
{
    return FStyleType == aStyle.FStyleType;
}

// Drops the present copy; the derived versions then build a new one of their own class through
// Take_OrgAncCopy. The copy is freed before aAncStyle is read, so aAncStyle must not point to this
// style's own FAnchestorStyle.
void TGraphStyle_Base::Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle)
{
    FAnchestorStyle.reset();
    if (aAncStyle == nullptr)
        ResetAncestor();
}

// Empty because the base refers to no other style by name; the editor style does and has its own
// version.
void TGraphStyle_Base::UpdateReferencedStyleNames(const TGraphStyle_Base &) {}

// Asks for the exact dynamic type, so a class derived from the other style's class does not match.
// The copy by streaming depends on this, since the writer and the reader must handle the same
// class block.
bool TGraphStyle_Base::IsSameClass(const TGraphStyle_Base &aStyle) const
{
    return typeid(*this) == typeid(aStyle);
}

// Expects an empty style of this style's class and fills it from the ancestor, admin fields
// included. If the classes differ, Assign returns false and the style ends up without an ancestor.
// The filled copy has no ancestor copy of its own, so the chain is one level deep.
void TGraphStyle_Base::Take_OrgAncCopy(std::unique_ptr<TGraphStyle_Base> aCopy,
                                       const TGraphStyle_Base *aAncStyle)
{
    if (aAncStyle != nullptr && aCopy->Assign(*aAncStyle, false))
        FAnchestorStyle = std::move(aCopy);
    else
        ResetAncestor();
}

// Returns false and changes nothing when the classes differ. With PreserveAdmin the target keeps
// its ID, names and path and takes only the values; without it, it takes the source's ID and names
// too. Should reading throw, the guard still clears both flags.
bool TGraphStyle_Base::Assign(const TGraphStyle_Base &Source, bool PreserveAdmin)
{
    if (!IsSameClass(Source))
        return false;
    const TPreserveAdminGuard Guard(*this, Source, PreserveAdmin);
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(cAssignBlockVersion);
    Source.StreamWriter(*S);
    S->WriteEnd();
    // Separates the two phases: the stream has to be complete before it is read back from its
    // start.
    S->Reset();
    S->ReadBegin(cAssignBlockVersion);
    StreamReader(*S);
    S->ReadEnd();
    return true;
}

// Refreshes the private copy of the ancestor. An existing copy is filled anew, a missing one is
// created, and null or an ancestor of another class removes copy and name. On success
// FAncestorName is left alone, so the caller has to set it.
void TGraphStyle_Base::Assign_OrgAncStyle(const TGraphStyle_Base *aOrgAncStyle)
{
    if (aOrgAncStyle == nullptr) {
        ResetAncestor();
        return;
    }
    if (!FAnchestorStyle)
        Create_OrgAncStyle(aOrgAncStyle);
    else if (!FAnchestorStyle->Assign(*aOrgAncStyle, false))
        ResetAncestor();
}

// Moves the style to another ancestor, or to a changed state of the same one. An ancestor of
// another type or class detaches the style and leaves its values as they are.
void TGraphStyle_Base::Assign_NewAncestor(const TGraphStyle_Base &NewAnchestor)
{
    if (FStyleType != NewAnchestor.FStyleType || !IsSameClass(NewAnchestor)) {
        ResetAncestor();
        return;
    }
    // The comparison needs the copy of the old ancestor, so it must come before Assign_OrgAncStyle
    // overwrites that copy. In the other order old and new would be equal and no change would be
    // passed on. A style without an ancestor has nothing to compare with and takes all the
    // streamed values, keeping its own name and ID.
    if (HasAncestor())
        Assign_Compare(NewAnchestor, *FAnchestorStyle, true);
    else
        Assign(NewAnchestor, true);
    const QString Name = NewAnchestor.FStylename;
    Assign_OrgAncStyle(&NewAnchestor);
    FAncestorName = Name;
}

// Needs both parts, since either can be there alone. A new style read from a stream may know its
// ancestor's name but gets the copy only through Assign_OrgAncStyle or Create_OrgAncStyle.
bool TGraphStyle_Base::HasAncestor() const
{
    return !FAncestorName.isEmpty() && FAnchestorStyle;
}

void TGraphStyle_Base::ResetAncestor()
{
    FAncestorName.clear();
    FAnchestorStyle.reset();
}

// True from a rename until UpdatePrevStylename is called. The comparison is exact, so a change of
// case counts as a rename.
bool TGraphStyle_Base::HasStylenameChanged() const
{
    return FPrevStyleName != FStylename;
}

// Ends the renamed state. Styles that refer to this one by name must have been updated before,
// because UpdateReferencedStyleNames finds them by the previous name.
void TGraphStyle_Base::UpdatePrevStylename()
{
    FPrevStyleName = FStylename;
}

void TGraphStyle_Base::UpdateOldStylename()
{
    FOldStyleName = FStylename;
}

// ---------------------------------------------------------------------------
// TGraphStyle_Layout

namespace {

// Everything a layout block carries, read aside first so that a broken block
// leaves the style as it was.
struct TLayoutValues
{
    // Starts from the style's current values, so whatever an older block lacks stays as it is. The
    // contours are held by pointer and need a real copy, or reading would write straight into the
    // style.
    explicit TLayoutValues(const TGraphStyle_Layout &L)
        : Grid(L.FGrid), Legends(L.FLegends), RangeLevel(L.FRangeLevel), DefRange(L.FDefRange),
          Spacing(L.FSpacing), Font(L.FFont), Curves(L.FCurves),
          Contours(Copy_Contours(*L.FContours)), Ballon(L.FBallon), UserIcons(L.FUserIcons),
          Compatibility(L.FCompatibility)
    {}
    // Can be used once only, because the contours are moved out and leave a null pointer behind.
    // The contours object the style had before is destroyed here, so a pointer to it kept
    // elsewhere dangles after a read or an Assign.
    void Store(TGraphStyle_Layout &L)
    {
        L.FGrid = Grid;
        L.FLegends = Legends;
        L.FRangeLevel = RangeLevel;
        L.FDefRange = DefRange;
        L.FSpacing = Spacing;
        L.FFont = Font;
        L.FCurves = Curves;
        L.FContours = std::move(Contours);
        L.FBallon = Ballon;
        L.FUserIcons = UserIcons;
        L.FCompatibility = Compatibility;
    }

    TStyleGridStyleRec Grid;
    TStyleLegendsRec Legends;
    TStyleRangeLevelRec RangeLevel;
    TStyleDefRangeRec DefRange;
    TStyleSpacingRec Spacing;
    TStyleGraphFontRec Font;
    TStyleCurveRec Curves;
    std::unique_ptr<TStyleContours> Contours;
    TStyleBallonRec Ballon;
    TGraphUserIconsRec UserIcons;
    TStyleOldAxisCompatibilityRec Compatibility;
};

} // namespace

// FContours exists from here on and is replaced only by another object, never by null; the other
// methods use it without a test.
TGraphStyle_Layout::TGraphStyle_Layout(const QString &aName)
    : TGraphStyle_Base(aName, gst_Layout), FContours(std::make_unique<TStyleContours>())
{}

// The order of the records is the format and has to match StreamReader line by line.
// FCompatibility is not written, so a copy by Assign leaves the target's own value in place.
void TGraphStyle_Layout::StreamWriter(TKStreamer &Stream) const
{
    TGraphStyle_Base::StreamWriter(Stream);
    Stream.WriteBegin(cLayoutBlockVersion);
    StreamWriter_StyleGridStyleRec(FGrid, Stream);
    // Repeats the grid, legends and range levels in the shape of the first layout. The current
    // reader steps over this record in newer blocks and takes the values from the separate
    // records.
    TStyleOldLayoutRec Old;
    GridStyle_ToOldLayout(FGrid, Old);
    Legends_ToOldLayout(FLegends, Old);
    RangeLevel_ToOldLayout(FRangeLevel, Old);
    StreamWriter_OldLayoutRec(Old, Stream);
    StreamWriter_StyleSpacingRec(FSpacing, Stream);
    StreamWriter_StyleGraphFontRec(FFont, Stream);
    StreamWriter_ReservedLayout(Stream);
    StreamWriter_StyleCurveRec(FCurves, Stream);
    FContours->StreamWriter(Stream);
    StreamWriter_GraphUserIconsRec(FUserIcons, Stream);
    StreamWriter_StyleLegendsRec(FLegends, Stream);
    StreamWriter_StyleDefRangeRec(FDefRange, Stream);
    StreamWriter_StyleRangeLevelRec(FRangeLevel, Stream);
    StreamWriter_ReservedBallon(FBallon, Stream);
    Stream.WriteEnd();
}

// Reads base block and layout block completely before anything is stored. An exception at any
// point up to ReadEnd leaves names and values untouched.
void TGraphStyle_Layout::StreamReader(TKStreamer &Stream)
{
    const TAdminRec Admin = Read_BaseBlock(Stream);
    TLayoutValues V(*this);
    TStyleOldLayoutRec Old;
    const int32_t Version = Stream.ReadBegin(cLayoutBlockVersion);
    StreamReader_StyleGridStyleRec(Stream, V.Grid);
    StreamReader_OldLayoutRec(Stream, Old);
    StreamReader_StyleSpacingRec(Stream, V.Spacing);
    StreamReader_StyleGraphFontRec(Stream, V.Font);
    StreamReader_ReservedLayout(Stream);
    StreamReader_StyleCurveRec(Stream, V.Curves);
    V.Contours->StreamReader(Stream);
    StreamReader_GraphUserIconsRec(Stream, V.UserIcons);
    // Version 2 added these three records and version 3 the one for ballon graphs. A version 2
    // block thus leaves the style's present ballon values as they were.
    if (Version >= 2) {
        StreamReader_StyleLegendsRec(Stream, V.Legends);
        StreamReader_StyleDefRangeRec(Stream, V.DefRange);
        StreamReader_StyleRangeLevelRec(Stream, V.RangeLevel);
    }
    if (Version >= 3)
        StreamReader_ReservedBallon(Stream, V.Ballon);
    Stream.ReadEnd();
    // Runs after the block is closed, since it only converts what was read. The grid read above is
    // overridden by the old record. Default ranges have no source in version 1 and keep their
    // present values, while FCompatibility is filled in this case only.
    if (Version <= 1) {
        // The first layout kept these in its one record.
        OldLayout_ToGridStyle(Old, V.Grid);
        OldLayout_ToLegends(Old, V.Legends);
        OldLayout_ToRangeLevel(Old, V.RangeLevel);
        OldLayout_ToCompatibility(Old, V.Compatibility);
    }
    Take_Admin(Admin);
    V.Store(*this);
}

void TGraphStyle_Layout::Init_Base()
{
    Init_StyleGridStyleRec(FGrid);
    Init_StyleLegendsRec(FLegends);
    Init_StyleRangeLevelRec(FRangeLevel);
    Init_StyleDefRangeRec(FDefRange);
    Init_StyleSpacingRec(FSpacing);
    Init_StyleGraphFontRec(FFont);
    Init_StyleCurveRec(FCurves);
    Init_StyleBallonRec(FBallon);
    FContours->Init();
}

void TGraphStyle_Layout::Init_Curve_Crt()
{
    Init_Base();
}

// Merges record by record, handing over the new ancestor, the old one and this style's value to be
// updated. If either argument is no layout, only the names handled by the base have been passed
// on.
void TGraphStyle_Layout::Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &Old,
                                        bool KeepNames)
{
    TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
    const auto *New = dynamic_cast<const TGraphStyle_Layout *>(&Source);
    const auto *Prev = dynamic_cast<const TGraphStyle_Layout *>(&Old);
    if (New == nullptr || Prev == nullptr)
        return;
    AssignCompare_StyleGridStyleRec(New->FGrid, Prev->FGrid, KeepNames, FGrid);
    AssignCompare_StyleLegendsRec(New->FLegends, Prev->FLegends, KeepNames, FLegends);
    AssignCompare_StyleRangeLevelRec(New->FRangeLevel, Prev->FRangeLevel, KeepNames, FRangeLevel);
    AssignCompare_StyleDefRangeRec(New->FDefRange, Prev->FDefRange, KeepNames, FDefRange);
    AssignCompare_StyleSpacingRec(New->FSpacing, Prev->FSpacing, KeepNames, FSpacing);
    AssignCompare_StyleGraphFontRec(New->FFont, Prev->FFont, KeepNames, FFont);
    AssignCompare_StyleCurveRec(New->FCurves, Prev->FCurves, KeepNames, FCurves);
    AssignCompare_StyleBallonRec(New->FBallon, Prev->FBallon, KeepNames, FBallon);
    FContours->Assign_Compare(*New->FContours, *Prev->FContours, KeepNames);
    AssignCompare_GraphUserIconsRec(New->FUserIcons, Prev->FUserIcons, KeepNames, FUserIcons);
}

// The null test has to stand before the records, as the chain stops at the first false and would
// otherwise read through a null pointer. A new record in the layout needs a line here, in
// Assign_Compare and in TLayoutValues.
bool TGraphStyle_Layout::HasSameValues(const TGraphStyle_Base &aStyle) const
{
    const auto *L = dynamic_cast<const TGraphStyle_Layout *>(&aStyle);
    return TGraphStyle_Base::HasSameValues(aStyle) && L != nullptr &&
           IsSame_StyleGridStyleRec(FGrid, L->FGrid) &&
           IsSame_StyleLegendsRec(FLegends, L->FLegends) &&
           IsSame_StyleRangeLevelRec(FRangeLevel, L->FRangeLevel) &&
           IsSame_StyleDefRangeRec(FDefRange, L->FDefRange) &&
           IsSame_StyleSpacingRec(FSpacing, L->FSpacing) &&
           IsSame_StyleGraphFontRec(FFont, L->FFont) && IsSame_StyleCurveRec(FCurves, L->FCurves) &&
           IsSame_StyleBallonRec(FBallon, L->FBallon) &&
           IsSame_GraphUserIconsRec(FUserIcons, L->FUserIcons) &&
           FContours->HasSameValues(*L->FContours);
}

void TGraphStyle_Layout::Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle)
{
    TGraphStyle_Base::Create_OrgAncStyle(aAncStyle);
    if (aAncStyle != nullptr)
        Take_OrgAncCopy(std::make_unique<TGraphStyle_Layout>(QString()), aAncStyle);
}

int32_t TGraphStyle_Layout::Get_Spacer() const
{
    return MarginToPixels(FSpacing.Units, FSpacing.Spacer);
}

// Lengths are stored in the unit of FSpacing and pixels exist only at this interface. Changing
// FSpacing.Units alone would therefore give the stored number another size.
void TGraphStyle_Layout::Set_Spacer(int32_t aValue)
{
    FSpacing.Spacer = PixelsToMargin(FSpacing.Units, aValue);
}

// The result holds four margin widths in pixels, not the corners of a rectangle: Right is the
// space at the right side, not an x coordinate.
TRect TGraphStyle_Layout::Get_Space() const
{
    TRect R;
    R.Left = MarginToPixels(FSpacing.Units, FSpacing.NumLegLeft);
    R.Top = MarginToPixels(FSpacing.Units, FSpacing.Top);
    R.Right = MarginToPixels(FSpacing.Units, FSpacing.NumLegRight);
    R.Bottom = MarginToPixels(FSpacing.Units, FSpacing.Bottom);
    return R;
}

int32_t TGraphStyle_Layout::Get_LevelLegendWidth() const
{
    return MarginToPixels(FSpacing.Units, FSpacing.ContourLevelLegendWidth);
}

// The numbers use the base size, other legends add their own difference to it: with Size 10 and a
// SizeDiff of 2 the legend gets 12. The range test comes first because the type is used as an
// index into Fonts.
int32_t TGraphStyle_Layout::Get_FontSize(TGraphLegendTypes aLegendType) const
{
    if (!Enum_InRange<TGraphLegendTypes>(aLegendType))
        throw ERangeError();
    if (aLegendType == glg_Numbers)
        return FFont.Size;
    return FFont.Size + FFont.Fonts[aLegendType].SizeDiff;
}

// Maps a graph type and axis to the record inside FLegends, or to null when the type has no such
// axis, such as gar_yAxis on a Cartesian graph. The pointer refers to a member, so it lives as
// long as the style, though its content changes with each read.
const TGraphLegendFormatRec *TGraphStyle_Layout::LegendFormatOf(TGraphTypes aGraphType,
                                                                TGraphAxisTypes aAxis) const
{
    const TStyleLegendsRec &L = FLegends;
    switch (aGraphType) {
    case gt_Cartesian:
        return aAxis == gar_xAxis    ? &L.Cartesian.xAxis
               : aAxis == gar_zLAxis ? &L.Cartesian.zLAxis
               : aAxis == gar_zRAxis ? &L.Cartesian.zRAxis
                                     : nullptr;
    case gt_Polar:
        return aAxis == gar_xAxis    ? &L.Polar.xAxis
               : aAxis == gar_zLAxis ? &L.Polar.zLAxis
               : aAxis == gar_zRAxis ? &L.Polar.zRAxis
                                     : nullptr;
    case gt_Contour:
        return aAxis == gar_xAxis   ? &L.Contour.xAxis
               : aAxis == gar_yAxis ? &L.Contour.yAxis
               : aAxis == gar_zAxis ? &L.Contour.zAxis
                                    : nullptr;
    case gt_Ballon:
        return aAxis == gar_xAxis   ? &L.Ballon.xAxis
               : aAxis == gar_yAxis ? &L.Ballon.yAxis
               : aAxis == gar_zAxis ? &L.Ballon.zAxis
                                    : nullptr;
    }
    return nullptr;
}

TGraphLegendFormatRec *TGraphStyle_Layout::LegendFormatOf(TGraphTypes aGraphType,
                                                          TGraphAxisTypes aAxis)
{
    // The cast back is allowed because this overload runs on a non-const style. Without as_const
    // the call would pick this same overload and recurse without end.
    return const_cast<TGraphLegendFormatRec *>(
        std::as_const(*this).LegendFormatOf(aGraphType, aAxis));
}

// Works like LegendFormatOf, with one difference: gar_xAxis on a polar graph gives null, because
// no default abscissa range is kept for it.
const TStyleRangeRec *TGraphStyle_Layout::DefRangeOf(TGraphTypes aGraphType,
                                                     TGraphAxisTypes aAxis) const
{
    const TStyleDefRangeRec &D = FDefRange;
    switch (aGraphType) {
    case gt_Cartesian:
        return aAxis == gar_xAxis    ? &D.Cartesian.xAxis
               : aAxis == gar_zLAxis ? &D.Cartesian.zLAxis
               : aAxis == gar_zRAxis ? &D.Cartesian.zRAxis
                                     : nullptr;
    case gt_Polar:
        return aAxis == gar_zLAxis   ? &D.Polar.zLAxis
               : aAxis == gar_zRAxis ? &D.Polar.zRAxis
                                     : nullptr;
    case gt_Contour:
        return aAxis == gar_xAxis   ? &D.Contour.xAxis
               : aAxis == gar_yAxis ? &D.Contour.yAxis
               : aAxis == gar_zAxis ? &D.Contour.zAxis
                                    : nullptr;
    case gt_Ballon:
        return aAxis == gar_xAxis   ? &D.Ballon.xAxis
               : aAxis == gar_yAxis ? &D.Ballon.yAxis
               : aAxis == gar_zAxis ? &D.Ballon.zAxis
                                    : nullptr;
    }
    return nullptr;
}

TStyleRangeRec *TGraphStyle_Layout::DefRangeOf(TGraphTypes aGraphType, TGraphAxisTypes aAxis)
{
    return const_cast<TStyleRangeRec *>(std::as_const(*this).DefRangeOf(aGraphType, aAxis));
}

void TGraphStyle_Layout::Get_DefaultRangeAxis(TGraphTypes aGraphType,
                                              TGraphAxisTypes aGraphAxisType,
                                              TStyleRangeRec &aRange) const
{
    // For an axis without a default range aRange is left as the caller passed it, so the caller
    // has to fill it beforehand.
    if (const TStyleRangeRec *R = DefRangeOf(aGraphType, aGraphAxisType))
        Copy_StyleRangeRec(*R, aRange);
}

TGraphDefRangeSet TGraphStyle_Layout::Get_DefRangeSet(TGraphTypes aGraphType,
                                                      TGraphAxisTypes aGraphAxisType) const
{
    const TStyleRangeRec *R = DefRangeOf(aGraphType, aGraphAxisType);
    return R != nullptr ? R->DefRangeSet : TGraphDefRangeSet{};
}

bool TGraphStyle_Layout::Has_PolarType() const
{
    return FDefRange.Polar.HasPolarType;
}

TGraphPolarTypes TGraphStyle_Layout::Get_PolarType() const
{
    return FDefRange.Polar.PolarType;
}

void TGraphStyle_Layout::Get_DefaultIsoGrid(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                            TIsoGridRec &aIsoGrid) const
{
    const TStyleDefRangeRec &D = FDefRange;
    // Four combinations carry an iso grid: both z axes of a Cartesian graph and the y axis of
    // contour and ballon graphs. For other ones aIsoGrid keeps the caller's content.
    const TIsoGridRec *Iso = nullptr;
    if (aGraphType == gt_Cartesian && aGraphAxisType == gar_zLAxis)
        Iso = &D.Cartesian.Iso_zLAxis;
    else if (aGraphType == gt_Cartesian && aGraphAxisType == gar_zRAxis)
        Iso = &D.Cartesian.Iso_zRAxis;
    else if (aGraphType == gt_Contour && aGraphAxisType == gar_yAxis)
        Iso = &D.Contour.Iso_yAxis;
    else if (aGraphType == gt_Ballon && aGraphAxisType == gar_yAxis)
        Iso = &D.Ballon.Iso_yAxis;
    if (Iso != nullptr)
        Copy_IsoGridRec(*Iso, aIsoGrid);
}

void TGraphStyle_Layout::Set_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                          const TGraphLegendFormatRec &P)
{
    // An axis the graph type does not have is passed over silently.
    if (TGraphLegendFormatRec *F = LegendFormatOf(aGraphType, aGraphAxisType))
        *F = P;
}

void TGraphStyle_Layout::Get_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                          TGraphLegendFormatRec &P) const
{
    // The defaults go in first, so the caller gets a filled record with an empty legend even for
    // an axis the graph type lacks.
    Init_LegendFormatRec(P, ut_SCI);
    P.LegendStr.clear();
    P.DefRangeActive = false;
    if (const TGraphLegendFormatRec *F = LegendFormatOf(aGraphType, aGraphAxisType))
        P = *F;
}

void TGraphStyle_Layout::IsSpecified_Legend(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                            bool &aHasLegend, bool &aHasUnits) const
{
    TGraphLegendFormatRec P;
    Get_LegendFormat(aGraphType, aGraphAxisType, P);
    aHasLegend = !P.LegendStr.isEmpty();
    // ut_SCI is the default that Get_LegendFormat starts from, so it counts as no unit specified.
    aHasUnits = P.DeciUnits.U != ut_SCI;
}

// Takes over the settings of one graph type for another within the same layout. Axes that the
// table does not list for the pair keep their values: from contour to Cartesian, the x axis and
// gar_zLAxis are filled, the latter from gar_zAxis, and gar_zRAxis stays.
void TGraphStyle_Layout::Copy_GraphType(TGraphTypes aSourceGraphType, TGraphTypes aTargetGraphType)
{
    if (aSourceGraphType == aTargetGraphType)
        return;
    // Must come before the next step, which uses both types as indexes. Equal types have already
    // returned, so they are not checked.
    if (!Enum_InRange<TGraphTypes>(aSourceGraphType) ||
        !Enum_InRange<TGraphTypes>(aTargetGraphType))
        throw ERangeError();
    // Grid styles are exchanged only among the other three types; a copy from or to a ballon graph
    // moves legends and ranges alone.
    if (aSourceGraphType != gt_Ballon && aTargetGraphType != gt_Ballon)
        FGrid.GridStyles[aTargetGraphType] = FGrid.GridStyles[aSourceGraphType];
    for (const TGraphTypeMove &M : GraphTypeMoves()) {
        if (M.Target != aTargetGraphType || M.Source != aSourceGraphType)
            continue;
        for (const TAxisMove &A : M.Legends)
            *LegendFormatOf(M.Target, A.Target) = *LegendFormatOf(M.Source, A.Source);
        // Mind the directions: Copy_StyleRangeRec takes the source first, while the table entries
        // name the target first.
        for (const TAxisMove &A : M.Ranges)
            Copy_StyleRangeRec(*DefRangeOf(M.Source, A.Source), *DefRangeOf(M.Target, A.Target));
    }
}

// ---------------------------------------------------------------------------
// TGraphStyle_Picture

TGraphStyle_Picture::TGraphStyle_Picture(const QString &aName)
    : TGraphStyle_Base(aName, gst_Picture)
{}

void TGraphStyle_Picture::StreamWriter(TKStreamer &Stream) const
{
    TGraphStyle_Base::StreamWriter(Stream);
    Stream.WriteBegin(cPictureBlockVersion);
    StreamWriter_GraphCopyPicRec(FPic, Stream);
    Stream.WriteEnd();
}

void TGraphStyle_Picture::StreamReader(TKStreamer &Stream)
{
    const TAdminRec Admin = Read_BaseBlock(Stream);
    // Starts as a copy of the present record, so fields that the record's reader does not set keep
    // their values when the result is stored.
    TGraphCopyPicRec Pic = FPic;
    Stream.ReadBegin(cPictureBlockVersion);
    StreamReader_GraphCopyPicRec(Stream, Pic);
    Stream.ReadEnd();
    Take_Admin(Admin);
    FPic = Pic;
}

void TGraphStyle_Picture::Init_Base()
{
    Init_GraphCopyPicRec(FPic);
}

void TGraphStyle_Picture::Assign_Compare(const TGraphStyle_Base &Source,
                                         const TGraphStyle_Base &Old, bool KeepNames)
{
    TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
    const auto *New = dynamic_cast<const TGraphStyle_Picture *>(&Source);
    const auto *Prev = dynamic_cast<const TGraphStyle_Picture *>(&Old);
    if (New != nullptr && Prev != nullptr)
        AssignCompare_GraphCopyPicRec(New->FPic, Prev->FPic, KeepNames, FPic);
}

// Compares the stored part only, so two picture styles that differ just in graph type or painting
// target count as equal.
bool TGraphStyle_Picture::HasSameValues(const TGraphStyle_Base &aStyle) const
{
    const auto *P = dynamic_cast<const TGraphStyle_Picture *>(&aStyle);
    return TGraphStyle_Base::HasSameValues(aStyle) && P != nullptr &&
           IsSame_StoredCopyPic(FPic, P->FPic);
}

void TGraphStyle_Picture::Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle)
{
    TGraphStyle_Base::Create_OrgAncStyle(aAncStyle);
    if (aAncStyle != nullptr)
        Take_OrgAncCopy(std::make_unique<TGraphStyle_Picture>(QString()), aAncStyle);
}

// ---------------------------------------------------------------------------
// TGraphStyle_Annot

namespace {

// Compares field by field and exactly. The formatted text stream counts as well as the plain text,
// so equal words with different formatting are different values.
bool IsSame_AnnotParams(const TAnnotParamClass &A, const TAnnotParamClass &B)
{
    return A.FText == B.FText && A.FTextRVFStream == B.FTextRVFStream &&
           A.FTextHAlign == B.FTextHAlign && A.FTextVAlign == B.FTextVAlign &&
           A.FTextSize == B.FTextSize && A.FTextIndivFont == B.FTextIndivFont &&
           A.FTextFontName == B.FTextFontName && A.FBkColor == B.FBkColor &&
           A.FBkGroundType == B.FBkGroundType && A.FFrameColorType == B.FFrameColorType &&
           A.FFrameStyleType == B.FFrameStyleType && A.FFrameColor == B.FFrameColor &&
           A.FFrameWidth == B.FFrameWidth && A.FRelSize.W == B.FRelSize.W &&
           A.FRelSize.H == B.FRelSize.H;
}

} // namespace

// FAnnot is never null after this, and the other methods rely on it.
TGraphStyle_Annot::TGraphStyle_Annot(const QString &aName)
    : TGraphStyle_Base(aName, gst_Annot), FAnnot(std::make_unique<TAnnotParamClass>(aName))
{}

void TGraphStyle_Annot::StreamWriter(TKStreamer &Stream) const
{
    TGraphStyle_Base::StreamWriter(Stream);
    Stream.WriteBegin(cAnnotBlockVersion);
    FAnnot->StreamWriter(Stream);
    Stream.WriteEnd();
}

void TGraphStyle_Annot::StreamReader(TKStreamer &Stream)
{
    const TAdminRec Admin = Read_BaseBlock(Stream);
    // Reads into a second object and swaps it in at the end. The former FAnnot is then destroyed,
    // so no pointer to it may be kept across a read or an Assign.
    auto Annot = std::make_unique<TAnnotParamClass>();
    Annot->Assign(*FAnnot);
    Stream.ReadBegin(cAnnotBlockVersion);
    Annot->StreamReader(Stream);
    Stream.ReadEnd();
    Take_Admin(Admin);
    FAnnot = std::move(Annot);
}

void TGraphStyle_Annot::Init_Base()
{
    FAnnot->Init(QString());
}

void TGraphStyle_Annot::Assign_Compare(const TGraphStyle_Base &Source, const TGraphStyle_Base &Old,
                                       bool KeepNames)
{
    TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
    const auto *New = dynamic_cast<const TGraphStyle_Annot *>(&Source);
    const auto *Prev = dynamic_cast<const TGraphStyle_Annot *>(&Old);
    // Names have been passed on by the base even when this test fails; the annotation values need
    // both ancestors to be annotation styles.
    if (New != nullptr && Prev != nullptr)
        FAnnot->Assign_Compare(*New->FAnnot, *Prev->FAnnot, KeepNames);
}

bool TGraphStyle_Annot::HasSameValues(const TGraphStyle_Base &aStyle) const
{
    const auto *A = dynamic_cast<const TGraphStyle_Annot *>(&aStyle);
    return TGraphStyle_Base::HasSameValues(aStyle) && A != nullptr &&
           IsSame_AnnotParams(*FAnnot, *A->FAnnot);
}

void TGraphStyle_Annot::Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle)
{
    TGraphStyle_Base::Create_OrgAncStyle(aAncStyle);
    if (aAncStyle != nullptr)
        Take_OrgAncCopy(std::make_unique<TGraphStyle_Annot>(QString()), aAncStyle);
}

// ---------------------------------------------------------------------------
// TGraphStyle_Editor

namespace {

// Lengths are compared as stored, together with their unit: an indent of 25.4 in millimetres and
// one of 1 in inches count as different although they are equally long.
bool IsSame_ParaParams(const TEditorParaParamClass &A, const TEditorParaParamClass &B)
{
    return A.FParaName == B.FParaName && A.FHorizAlign == B.FHorizAlign && A.FUnits == B.FUnits &&
           A.FIndentLeft == B.FIndentLeft && A.FIndentRight == B.FIndentRight &&
           A.FIndentFirst == B.FIndentFirst && A.FSpaceBefore == B.FSpaceBefore &&
           A.FSpaceAfter == B.FSpaceAfter && A.FLineSpacing == B.FLineSpacing &&
           A.FFont == B.FFont && A.FNextParaName == B.FNextParaName &&
           A.FKeyShortCut == B.FKeyShortCut;
}

// The margins are lengths in the record's unit: a margin still equal to the
// old ancestor's, in its unit, takes the new one's; any other keeps its size
// in the unit the record ends up with, which follows the new ancestor only
// when it still is the old one's.
void Inherit_Margins(const TEditorPrintSetupRec &New, const TEditorPrintSetupRec &Old,
                     TEditorPrintSetupRec &Self)
{
    const TMarginUnitTypes SelfUnits = Self.Units;
    // Say the old ancestor and the style use millimetres and the new ancestor inches. A left
    // margin of 25 that equals the old one takes the new 1.0, while an own top margin of 50 is
    // converted to about 1.97 inches. If the style already had a unit of its own, unit and margins
    // stay, even where the bare numbers happen to match.
    const TMarginUnitTypes Units = SelfUnits == Old.Units ? New.Units : SelfUnits;
    const auto Margin = [&](double aNew, double aOld, double &aSelf) {
        if (SelfUnits == Old.Units && aSelf == aOld)
            aSelf = aNew;
        else if (SelfUnits != Units)
            aSelf = ConvertMarginValue(SelfUnits, Units, aSelf);
    };
    Margin(New.Margin_Left, Old.Margin_Left, Self.Margin_Left);
    Margin(New.Margin_Right, Old.Margin_Right, Self.Margin_Right);
    Margin(New.Margin_Top, Old.Margin_Top, Self.Margin_Top);
    Margin(New.Margin_Bottom, Old.Margin_Bottom, Self.Margin_Bottom);
    Self.Units = Units;
}

// Merges the print setup part by part. Units is missing from the list on purpose of order:
// Inherit_Margins settles it along with the margins, whose numbers mean nothing without it.
void Inherit_PrintSetup(const TEditorPrintSetupRec &New, const TEditorPrintSetupRec &Old,
                        TEditorPrintSetupRec &Self)
{
    Inherit_Margins(New, Old, Self);
    Inherit(New.HeaderOptions, Old.HeaderOptions, Self.HeaderOptions);
    AssignCompare_EditorFontRec(New.FontHeader, Old.FontHeader, Self.FontHeader);
    AssignCompare_EditorFontRec(New.FontFooter, Old.FontFooter, Self.FontFooter);
    InheritText(New.PrinterName, Old.PrinterName, Self.PrinterName);
    Inherit(New.PaperSize, Old.PaperSize, Self.PaperSize);
    Inherit(New.Orientation, Old.Orientation, Self.Orientation);
    InheritText(New.CompanyName, Old.CompanyName, Self.CompanyName);
    InheritText(New.Address1, Old.Address1, Self.Address1);
    InheritText(New.Address2, Old.Address2, Self.Address2);
    AssignCompare_GraphDoItems(New.GraphPrintItems, Old.GraphPrintItems, Self.GraphPrintItems);
}

} // namespace

TGraphStyle_Editor::TGraphStyle_Editor(const QString &aName)
    : TGraphStyle_Base(aName, gst_Editor), FParaParam(std::make_unique<TEditorParaParamClass>())
{
    FBkground.Color = clNone;
}

void TGraphStyle_Editor::StreamWriter(TKStreamer &Stream) const
{
    TGraphStyle_Base::StreamWriter(Stream);
    Stream.WriteBegin(cEditorBlockVersion);
    StreamWriter_EditorGraphSetupRec(FSetupGraph, Stream);
    StreamWriter_EditorPrintSetupRec(FSetupPrint, Stream);
    FParaParam->StreamWriter(Stream);
    StreamWriter_EditorBkgroundRec(FBkground, Stream);
    Stream.WriteEnd();
}

void TGraphStyle_Editor::StreamReader(TKStreamer &Stream)
{
    const TAdminRec Admin = Read_BaseBlock(Stream);
    TEditorGraphSetupRec SetupGraph = FSetupGraph;
    TEditorPrintSetupRec SetupPrint = FSetupPrint;
    // The paragraph settings are held by pointer, so they are copied into a new object first;
    // reading into FParaParam itself would leave it half changed if the stream broke off.
    auto ParaParam = std::make_unique<TEditorParaParamClass>();
    ParaParam->Assign(*FParaParam);
    TEditorBkgroundRec Bkground = FBkground;
    const int32_t Version = Stream.ReadBegin(cEditorBlockVersion);
    StreamReader_EditorGraphSetupRec(Stream, SetupGraph);
    StreamReader_EditorPrintSetupRec(Stream, SetupPrint);
    ParaParam->StreamReader(Stream);
    // Version 1 blocks end before the background, which then keeps its present colour; in a new
    // style that is clNone.
    if (Version >= 2)
        StreamReader_EditorBkgroundRec(Stream, Bkground);
    Stream.ReadEnd();
    Take_Admin(Admin);
    FSetupGraph = SetupGraph;
    FSetupPrint = SetupPrint;
    FParaParam = std::move(ParaParam);
    FBkground = Bkground;
}

void TGraphStyle_Editor::Init_Base()
{
    FSetupGraph.Units = Prg_MarginUnit;
    FSetupGraph.StyleName.clear();
    FBkground.Color = clNone;
    TEditorPrintSetupRec &P = FSetupPrint;
    P.Units = Prg_MarginUnit;
    // Only these two units have default margins, 25 millimetres or 1 inch. With another program
    // unit the margins and the paper size stay as they were.
    if (P.Units == mu_Millimeter || P.Units == mu_Inch) {
        const double Margin = P.Units == mu_Millimeter ? 25.0 : 1.0;
        P.Margin_Left = Margin;
        P.Margin_Right = Margin;
        P.Margin_Top = Margin;
        P.Margin_Bottom = Margin;
        P.PaperSize = P.Units == mu_Millimeter ? 9 : 1;
    }
    P.HeaderOptions = {dho_DocTitle, dho_CompanyName, dho_HeaderLine, dho_Date,
                       dho_Address,  dho_PageNumber,  dho_FooterLine};
    // Header and footer fonts derive from the present paragraph font, which is not reset here. The
    // size is set before the footer takes its copy, so both get 8.
    P.FontHeader = FParaParam->FFont;
    P.FontHeader.Size = 8;
    P.FontFooter = P.FontHeader;
    P.PrinterName.clear();
    P.Orientation = 1;
    P.CompanyName.clear();
    P.Address1.clear();
    P.Address2.clear();
    P.GraphPrintItems = {dxp_Annots,      dxp_Marker,     dxp_ProcWin,
                         dxp_DrawLegends, dxp_CurveNames, dxp_ShowHeader};
}

// Merges the background colour, the paragraph settings, the name of the layout style and the print
// setup, each against the old ancestor's value. An argument of another class ends the work after
// the base part.
void TGraphStyle_Editor::Assign_Compare(const TGraphStyle_Base &Source,
                                        const TGraphStyle_Base &Old, bool KeepNames)
{
    TGraphStyle_Base::Assign_Compare(Source, Old, KeepNames);
    const auto *New = dynamic_cast<const TGraphStyle_Editor *>(&Source);
    const auto *Prev = dynamic_cast<const TGraphStyle_Editor *>(&Old);
    if (New == nullptr || Prev == nullptr)
        return;
    Inherit(New->FBkground.Color, Prev->FBkground.Color, FBkground.Color);
    FParaParam->Assign_Compare(*New->FParaParam, *Prev->FParaParam, KeepNames);
    InheritText(New->FSetupGraph.StyleName, Prev->FSetupGraph.StyleName, FSetupGraph.StyleName);
    Inherit_PrintSetup(New->FSetupPrint, Prev->FSetupPrint, FSetupPrint);
}

bool TGraphStyle_Editor::HasSameValues(const TGraphStyle_Base &aStyle) const
{
    const auto *E = dynamic_cast<const TGraphStyle_Editor *>(&aStyle);
    return TGraphStyle_Base::HasSameValues(aStyle) && E != nullptr &&
           FSetupGraph == E->FSetupGraph && FSetupPrint == E->FSetupPrint &&
           FBkground == E->FBkground && IsSame_ParaParams(*FParaParam, *E->FParaParam);
}

void TGraphStyle_Editor::Create_OrgAncStyle(const TGraphStyle_Base *aAncStyle)
{
    TGraphStyle_Base::Create_OrgAncStyle(aAncStyle);
    if (aAncStyle != nullptr)
        Take_OrgAncCopy(std::make_unique<TGraphStyle_Editor>(QString()), aAncStyle);
}

// Follows the rename of a layout style. If the setup names "Report" and that layout is now "Paper"
// with "Report" as its previous name, the reference becomes "Paper". It has to run before the
// layout's UpdatePrevStylename, after which the two names are equal and the old reference no
// longer matches. An empty reference stays empty.
void TGraphStyle_Editor::UpdateReferencedStyleNames(const TGraphStyle_Base &aGS)
{
    if (!FSetupGraph.StyleName.isEmpty() && aGS.FStyleType == gst_Layout &&
        Str_SameText(aGS.FPrevStyleName, FSetupGraph.StyleName))
        FSetupGraph.StyleName = aGS.FStylename;
}

// ---------------------------------------------------------------------------

std::unique_ptr<TGraphStyle_Base> Create_GraphStyle(TGraphStyleTypes aType, const QString &aName,
                                                    const TGraphStyle_Base *aAncestor)
{
    // Builds a style of the wanted type, either from an ancestor's values or from defaults. The
    // caller owns the result, which is never null: an unknown type throws.
    std::unique_ptr<TGraphStyle_Base> Style;
    switch (aType) {
    case gst_Layout:
        Style = std::make_unique<TGraphStyle_Layout>(aName);
        break;
    case gst_Picture:
        Style = std::make_unique<TGraphStyle_Picture>(aName);
        break;
    case gst_Annot:
        Style = std::make_unique<TGraphStyle_Annot>(aName);
        break;
    case gst_Editor:
        Style = std::make_unique<TGraphStyle_Editor>(aName);
        break;
    default:
        throw EMVSystem(84);
    }
    // PreserveAdmin lets the new style keep its own name and ID. An ancestor of another class
    // makes Assign fail, and the style gets defaults and no ancestor name. Only the name is
    // recorded here, so HasAncestor stays false until Assign_OrgAncStyle or Create_OrgAncStyle
    // supplies the copy.
    if (aAncestor != nullptr && Style->Assign(*aAncestor, true))
        Style->FAncestorName = aAncestor->FStylename;
    else
        Style->Init_Base();
    return Style;
}
