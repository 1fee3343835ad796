/*
 * Places, moves, draws and streams a rich text box on a graph, or on a plain widget when there is
 * no graph. The box lives as a position and size relative to the graph, from which Place_Annot
 * derives whole pixels in FOuterRect; a mouse move goes the other way, changing FOuterRect first
 * and writing the relative values back. Either way Update_Annot must follow, since it wraps the
 * text document to the new width. Screen drawing replays a recorded picture, FMetafile, and
 * whatever changes the look sets FUpdateMetaFile so that it is recorded again. A drag runs through
 * CheckForClick, SetClickOffset, StartMoving, Move_Annot and ResetMoving, which share FSelHandle,
 * FClickOffset and FMoveType.
 */
#include "MVLib/graph/XG_Annotation_Draw.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_RichView.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Object.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Blocks from version 2 on end with four filler bytes, which StreamReader reads only for those
// versions.
constexpr int32_t cAnnotBlockVersion = 2;
// Handle size and spacer in pixels for a box whose owner is not a TKGraph_Base.
constexpr int32_t cNoGraphHandleSize = 5;
constexpr int32_t cNoGraphSpacer = 10;
// How far a box may be wider or higher than the envelope.
constexpr int32_t cExcessMargin = 10;
// Moves and resizes snap to this step.
constexpr int32_t cMoveSnap = 4;
constexpr int32_t cDuplicateOffset = 4;
// Pen widths beyond this come only from damaged settings.
constexpr int32_t cMaxFrameWidth = 100;

// A pixel value from a computation in doubles; one beyond the pixel range is
// the overflow error.
int32_t Pixels(double aValue)
{
    // Tested before the cast, because converting NaN or a value beyond int32_t is undefined in
    // C++.
    if (!std::isfinite(aValue) || aValue < double(std::numeric_limits<int32_t>::min()) ||
        aValue > double(std::numeric_limits<int32_t>::max()))
        throw EIntOverflow();
    return int32_t(aValue);
}

// With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundPixels(double aValue)
{
    return Pixels(std::nearbyint(aValue));
}

int32_t FloorPixels(double aValue)
{
    return Pixels(std::floor(aValue));
}

// Right and Bottom belong to the rectangle, so 0 to 9 is 10 wide and equal sides are 1 wide. Code
// that sets a side from a width therefore subtracts 1.
int32_t WidthOf(const TRect &R)
{
    return Int_Add(Int_Sub(R.Right, R.Left), 1);
}

int32_t HeightOf(const TRect &R)
{
    return Int_Add(Int_Sub(R.Bottom, R.Top), 1);
}

// Stricter than WidthOf: a rectangle one pixel wide counts as empty here. An all-zero rectangle is
// empty too, which lets Get_ParentRect pass over an unset FParentRectSpec.
bool IsEmptyRect(const TRect &R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

double Limit(double aValue, double aLow, double aHigh)
{
    // Comparisons with NaN are false, so std::clamp would hand it back unchanged; it becomes the
    // lower limit instead.
    if (std::isnan(aValue))
        return aLow;
    return std::clamp(aValue, aLow, aHigh);
}

// The graph control as the rich text sees it.
class TGraphTextLink : public TRichTextGraph
{
public:
    explicit TGraphTextLink(const TKGraph_Base &aGraph) : FGraph(aGraph) {}

    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes aItem) const override
    {
        return FGraph.Get_BkGroundColor(aItem);
    }
    void Get_FontName(QString &Name) const override { Name = FGraph.Get_FontName(); }
    int32_t Get_FontSize(TGraphLegendTypes LegendType) const override
    {
        return FGraph.Get_FontSize(LegendType);
    }
    int32_t Get_LayoutFontSize() const override { return FGraph.StyleLayout().FFont.Size; }
    bool IsCurveGraph() const override { return FGraph.IsCurveGraph(); }
    bool HasLegends(bool CheckOnItems) const override { return FGraph.HasLegends(CheckOnItems); }
    const TCurveDataBase *Get_CurveOnID(int64_t anID) const override
    {
        return FGraph.Get_CurveOnID(anID);
    }

private:
    // Held by reference: the graph must outlive this link.
    const TKGraph_Base &FGraph;
};

// A handle without a point of its own, such as grh_Center, gives the top left corner. Mid points
// drop the fraction: sides 0 and 9 give 4.
TPoint HandlePoint(const TRect &R, TRectHandleTypes aHandle)
{
    const int32_t MidX = (R.Left + R.Right) / 2;
    const int32_t MidY = (R.Top + R.Bottom) / 2;
    switch (aHandle) {
    case grh_TopLeft:
        return {R.Left, R.Top};
    case grh_TopCenter:
        return {MidX, R.Top};
    case grh_TopRight:
        return {R.Right, R.Top};
    case grh_RightCenter:
        return {R.Right, MidY};
    case grh_BottomRight:
        return {R.Right, R.Bottom};
    case grh_BottomCenter:
        return {MidX, R.Bottom};
    case grh_BottomLeft:
        return {R.Left, R.Bottom};
    case grh_LeftCenter:
        return {R.Left, MidY};
    default:
        return {R.Left, R.Top};
    }
}

// A corner passes two of the four side tests, so grh_TopLeft moves both the left and the top side;
// grh_Center and grh_Outside pass none.
bool MovesLeft(TRectHandleTypes H)
{
    return H == grh_TopLeft || H == grh_BottomLeft || H == grh_LeftCenter;
}
bool MovesRight(TRectHandleTypes H)
{
    return H == grh_TopRight || H == grh_RightCenter || H == grh_BottomRight;
}
bool MovesTop(TRectHandleTypes H)
{
    return H == grh_TopLeft || H == grh_TopCenter || H == grh_TopRight;
}
bool MovesBottom(TRectHandleTypes H)
{
    return H == grh_BottomRight || H == grh_BottomCenter || H == grh_BottomLeft;
}
bool IsCorner(TRectHandleTypes H)
{
    return H == grh_TopLeft || H == grh_TopRight || H == grh_BottomRight || H == grh_BottomLeft;
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and the item's operations

TGraphAnnot::TGraphAnnot(QWidget *aGraph, const QString &aDefaultText)
    : TGraphItemBase(gi_Annotation, dynamic_cast<TKGraph_Base *>(aGraph)),
      FAnnotParam(std::make_unique<TAnnotParamClass>(aDefaultText)),
      FRVText(std::make_unique<QTextDocument>()), FOwner(aGraph)
{
    // When the owner is no TKGraph_Base the cast above gives nullptr, there is no link, and
    // RichTextGraph() returns nullptr. The link has to exist before the text is loaded below,
    // which already passes it on.
    if (FGraph != nullptr)
        FTextGraph = std::make_unique<TGraphTextLink>(*FGraph);
    FRVText->setUndoRedoEnabled(false);
    RichView_GetRTF(*FAnnotParam, FRVText.get(), RichTextGraph());
}

TGraphAnnot::~TGraphAnnot() = default;

const TRichTextGraph *TGraphAnnot::RichTextGraph() const
{
    return FTextGraph.get();
}

// The selection marks are part of the recorded picture, so it has to be recorded again.
void TGraphAnnot::SetSelected(bool Value)
{
    TGraphItemBase::SetSelected(Value);
    FUpdateMetaFile = true;
}

// The pixel rectangle is not stored, only the relative position and the parameters; a loaded box
// has to be placed again. The order of the fields must match StreamReader.
void TGraphAnnot::StreamWriter(TKStreamer &S) const
{
    S.WriteBegin(cAnnotBlockVersion);
    S.WriteZahl(FRelPos.x);
    S.WriteZahl(FRelPos.y);
    FAnnotParam->StreamWriter(S);
    S.WriteDummyBytes(4);
    S.WriteEnd();
}

// Reads into local copies and takes them over only after ReadEnd, so a read that throws leaves the
// item as it was. The text document still holds the old text afterwards; AfterLoad brings it up to
// date.
void TGraphAnnot::StreamReader(TKStreamer &S)
{
    T2Vector RelPos = FRelPos;
    auto Param = std::make_unique<TAnnotParamClass>();
    Param->Assign(*FAnnotParam);
    const int32_t Version = S.ReadBegin(cAnnotBlockVersion);
    S.ReadZahl(RelPos.x, 0, 0);
    S.ReadZahl(RelPos.y, 0, 0);
    Param->StreamReader(S);
    if (Version >= 2)
        S.ReadDummyBytes(4, 0, 0);
    S.ReadEnd();
    // A stored position is held within ten parent sizes either way: 25 becomes 10, and NaN becomes
    // -10.
    FRelPos = {Limit(RelPos.x, -10, 10), Limit(RelPos.y, -10, 10)};
    FAnnotParam = std::move(Param);
    FUpdateMetaFile = true;
}

// Call this only once the graph's curves are loaded: a legend reference that finds no curve is
// turned into plain text.
void TGraphAnnot::AfterLoad()
{
    RichView_GetRTF(*FAnnotParam, FRVText.get(), RichTextGraph());
    if (FGraph != nullptr && FGraph->IsCurveGraph()) {
        TObjList Curves;
        // The list only borrows the curves; as their owner it would delete the graph's curves when
        // it goes out of scope.
        Curves.Set_OwnsObjects(false);
        FGraph->Get_AllCurves(Curves, false);
        std::vector<const TCurveDataBase *> List;
        for (int32_t I = 0; I < Curves.Count(); ++I)
            if (const auto *CD = Curves.ItemAs<TCurveDataBase>(I))
                List.push_back(CD);
        Remap_LegendRefs(List, FRVText.get());
    }
    // Writes the document back, so that the parameters, which are what gets streamed, hold the new
    // curve IDs as well.
    RichView_SetRTF(*FAnnotParam, FRVText.get());
    FUpdateMetaFile = true;
}

// Copies by streaming to memory and back, so the copy gets exactly what a saved item keeps; the
// rest is set by hand below. Returns nullptr without a graph.
std::unique_ptr<TGraphItemBase> TGraphAnnot::Duplicate() const
{
    if (FGraph == nullptr)
        return nullptr;
    const TRect P = Get_ParentRect();
    // The copy is shifted by 4 pixels right and down, or back where that would pass the parent's
    // far side: Left 798 with a parent ending at 800 gives 802, so the shift is -4.
    const int32_t DX = Int_Add(FOuterRect.Left, cDuplicateOffset) > P.Right ? -cDuplicateOffset
                                                                           : cDuplicateOffset;
    const int32_t DY = Int_Add(FOuterRect.Top, cDuplicateOffset) > P.Bottom ? -cDuplicateOffset
                                                                           : cDuplicateOffset;
    auto Copy = std::make_unique<TGraphAnnot>(FGraph, QString());
    auto S = TKStreamer::Create_Memory();
    StreamWriter(*S);
    S->Reset();
    Copy->StreamReader(*S);
    Copy->AfterLoad();
    // Not part of the stream. It must be set before Calc_AnnotRelPos, which measures from the
    // parent rectangle.
    Copy->FParentRectSpec = FParentRectSpec;
    Copy->FOuterRect = {Int_Add(FOuterRect.Left, DX), Int_Add(FOuterRect.Top, DY),
                        Int_Add(FOuterRect.Right, DX), Int_Add(FOuterRect.Bottom, DY)};
    Copy->Keep_AnnotInParent();
    Copy->Calc_AnnotRelPos();
    Copy->Calc_AnnotRelSize();
    Copy->Update_Annot();
    // The selection passes to the copy, so this const method does change its own item.
    const_cast<TGraphAnnot *>(this)->Set_Selected(false);
    Copy->Set_Selected(true);
    return Copy;
}

TGraphSet TGraphAnnot::SuitableFor() const
{
    return {gt_Cartesian, gt_Polar, gt_Contour};
}

// The handle rectangle counts from the box's corner and is shifted to the mouse's coordinates
// first. The handle found stays in FSelHandle, where Get_CursorId, SetClickOffset and the
// stretching read it, so this has to run before them.
bool TGraphAnnot::CheckForClick(TPoint aMousePos) const
{
    TRect R = Get_AnnotHandlesRect();
    R = {R.Left + FOuterRect.Left, R.Top + FOuterRect.Top, R.Right + FOuterRect.Left,
         R.Bottom + FOuterRect.Top};
    TRectHandleTypes Handle = grh_Outside;
    const bool Hit = HitTestSelectionHandles(aMousePos, R, Get_HandleSize(), Handle);
    FSelHandle = Hit ? Handle : grh_Outside;
    return Hit;
}

QString TGraphAnnot::GetAsText() const
{
    return FAnnotParam->FText;
}

// ---------------------------------------------------------------------------
// Rectangles and derived values

TRect TGraphAnnot::ClientRect() const
{
    // An owner widget that is already destroyed leaves an empty rectangle.
    if (FOwner.isNull())
        return {};
    return {0, 0, FOwner->width(), FOwner->height()};
}

// The basis of the relative position: a rectangle set for this box comes first, then the graph's
// plot, then the whole widget. The limits the box is kept within come from Get_EnvelopeRect
// instead.
TRect TGraphAnnot::Get_ParentRect() const
{
    if (!IsEmptyRect(FParentRectSpec))
        return FParentRectSpec;
    if (FGraph != nullptr)
        return FGraph->GraphRect();
    return ClientRect();
}

TRect TGraphAnnot::Get_EnvelopeRect() const
{
    if (FGraph != nullptr)
        return FGraph->GraphRects().Env;
    return ClientRect();
}

TWHRec TGraphAnnot::Get_GraphRectSize() const
{
    if (FGraph != nullptr)
        return FGraph->GraphRectSize();
    const TRect R = ClientRect();
    return {WidthOf(R), HeightOf(R)};
}

int32_t TGraphAnnot::Get_HandleSize() const
{
    return FGraph != nullptr ? FGraph->Get_HandleSize() : cNoGraphHandleSize;
}

int32_t TGraphAnnot::Get_Spacer() const
{
    return FGraph != nullptr ? FGraph->Get_Spacer() : cNoGraphSpacer;
}

bool TGraphAnnot::IsFrameVisible() const
{
    return FAnnotParam->FFrameColorType != gab_Transparent;
}

// The set width grows with the graph's number font: width 2 at a layout font of 10 and a number
// font of 15 gives 15 * 2 / 10 = 3. A layout font size of 0 or less leaves the width unscaled, and
// the result is held within 0 to 100.
void TGraphAnnot::Calc_AnnotFrameWidth()
{
    int32_t W = FAnnotParam->FFrameWidth;
    if (FGraph != nullptr) {
        const int32_t Base = FGraph->StyleLayout().FFont.Size;
        if (Base > 0)
            W = RoundPixels(double(FGraph->Get_FontSize(glg_Numbers)) * W / Base);
    }
    FFrameWidth = std::clamp(W, 0, cMaxFrameWidth);
}

// Counts from the box's corner. A pen paints half its width on either side of the line, so the
// line moves in by that half to keep the stroke inside: a box 100 wide with a frame of 4 gives 2
// to 97.
TRect TGraphAnnot::Get_AnnotFrameRect() const
{
    const int32_t D = FFrameWidth / 2;
    return {D, D, WidthOf(FOuterRect) - D - 1, HeightOf(FOuterRect) - D - 1};
}

// Also counts from the box's corner: a width of 100 and handles of 5 give 2 to 96.
TRect TGraphAnnot::Get_AnnotHandlesRect() const
{
    const int32_t H = Get_HandleSize() / 2;
    return {H, H, WidthOf(FOuterRect) - H - 2, HeightOf(FOuterRect) - H - 2};
}

// ---------------------------------------------------------------------------
// Layout

void TGraphAnnot::Update_Annot()
{
    // Has to run after a change of FOuterRect or of the parameters, since the line breaks depend
    // on both.
    FUpdateMetaFile = true;
    if (IsFrameVisible())
        Calc_AnnotFrameWidth();
    const int32_t HS = Get_HandleSize();
    // The margin around the text is the handle size, or the frame width where a visible frame is
    // wider. Render_Annot repeats this formula; if the two differ, the text is wrapped to another
    // width than it is clipped to.
    const int32_t M = IsFrameVisible() && FFrameWidth > HS ? FFrameWidth : HS;
    RichView_FormatText(*FAnnotParam, FRVText.get(), RichTextGraph(), false, true);
    // The margin M is the only one wanted; Qt's own document margin would come on top of it.
    FRVText->setDocumentMargin(0);
    // A box 200 wide with a margin of 5 leaves 189 for the text. The lower bound of 0 matters
    // because Qt takes a text width of -1 as no wrapping at all.
    FRVText->setTextWidth(std::max(0, WidthOf(FOuterRect) - 2 * M - 1));
}

void TGraphAnnot::Limit_AnnotRelSize()
{
    T2DimRec &S = FAnnotParam->FRelSize;
    S.W = Limit(S.W, 0.05, 0.95);
    S.H = Limit(S.H, 0.05, 0.95);
}

// Sides that have crossed collapse to one pixel: Left 10 and Right 5 have width -4, and Right
// becomes 10. A width of exactly 0 stays, and Render_Annot draws nothing for it.
void TGraphAnnot::Fix_AnnotNegativeSize()
{
    if (WidthOf(FOuterRect) < 0)
        FOuterRect.Right = FOuterRect.Left;
    if (HeightOf(FOuterRect) < 0)
        FOuterRect.Bottom = FOuterRect.Top;
}

// The height follows the width and the top stays: width 80 at Top 10 gives Bottom 89. It runs
// after other changes of the sides, which would undo it.
void TGraphAnnot::Keep_AnnotCircle()
{
    if (FAnnotParam->FFrameStyleType == rst_Circle)
        FOuterRect.Bottom = Int_Add(FOuterRect.Top, WidthOf(FOuterRect) - 1);
}

// With a parent from 0 to 799, a position of 0.1 and a size of 0.25 give Left 80 and Right 80 +
// 200 = 280.
void TGraphAnnot::Calc_AnnotOuterRect()
{
    const TRect P = Get_ParentRect();
    const double W = WidthOf(P);
    const double H = HeightOf(P);
    FOuterRect.Left = Int_Add(P.Left, RoundPixels(W * FRelPos.x));
    FOuterRect.Top = Int_Add(P.Top, RoundPixels(H * FRelPos.y));
    FOuterRect.Right = Int_Add(FOuterRect.Left, FloorPixels(W * FAnnotParam->FRelSize.W));
    FOuterRect.Bottom = Int_Add(FOuterRect.Top, FloorPixels(H * FAnnotParam->FRelSize.H));
    Fix_AnnotNegativeSize();
    Keep_AnnotCircle();
}

// Size comes before position, because a box larger than the envelope cannot be moved into it. The
// relative values are left alone; callers that want them to follow call Calc_AnnotRelPos and
// Calc_AnnotRelSize afterwards.
void TGraphAnnot::Keep_AnnotInParent()
{
    const TRect E = Get_EnvelopeRect();
    int32_t Excess = 0;
    if (Get_RectWidthExcess(FOuterRect, E, cExcessMargin, Excess))
        FOuterRect.Right = Int_Sub(FOuterRect.Right, Excess);
    if (Get_RectHeightExcess(FOuterRect, E, cExcessMargin, Excess))
        FOuterRect.Bottom = Int_Sub(FOuterRect.Bottom, Excess);
    int32_t DX = 0, DY = 0;
    if (Get_RectPullInOffset(FOuterRect, E, Get_GridStep(), DX, DY))
        FOuterRect = {Int_Add(FOuterRect.Left, DX), Int_Add(FOuterRect.Top, DY),
                      Int_Add(FOuterRect.Right, DX), Int_Add(FOuterRect.Bottom, DY)};
    Fix_AnnotNegativeSize();
    Keep_AnnotCircle();
}

// The inverse of the position part of Calc_AnnotOuterRect: Left 80 in a parent 800 wide starting
// at 0 gives 0.1. A parent without extent gives 0.1 as well, which avoids a division by zero.
void TGraphAnnot::Calc_AnnotRelPos()
{
    const TRect P = Get_ParentRect();
    const int32_t W = WidthOf(P);
    const int32_t H = HeightOf(P);
    FRelPos.x = W > 0 ? Limit(double(FOuterRect.Left - P.Left) / W, -10, 10) : 0.1;
    FRelPos.y = H > 0 ? Limit(double(FOuterRect.Top - P.Top) / H, -10, 10) : 0.1;
}

// Rounds down to whole hundredths: 333 of 800 pixels is 41.6 percent and gives 0.41. The range
// here is 0 to 10; the narrower 0.05 to 0.95 is applied by Limit_AnnotRelSize at the next placing.
void TGraphAnnot::Calc_AnnotRelSize()
{
    const TWHRec G = Get_GraphRectSize();
    T2DimRec &S = FAnnotParam->FRelSize;
    S.W = G.W > 0 ? Limit(std::floor(double(WidthOf(FOuterRect)) * 100 / G.W) * 0.01, 0, 10)
                  : 0.1;
    S.H = G.H > 0 ? Limit(std::floor(double(HeightOf(FOuterRect)) * 100 / G.H) * 0.01, 0, 10)
                  : 0.1;
}

// A layout only places the box: taken back from whole pixels, the relative
// values would drift with every resize and keep the clamp of a small plot.
// Moving, sizing and placing the box write them.
void TGraphAnnot::Place_Annot()
{
    // Limited first, because Calc_AnnotOuterRect reads the relative size.
    Limit_AnnotRelSize();
    Calc_AnnotOuterRect();
    Keep_AnnotInParent();
}

void TGraphAnnot::ResizeAnnot()
{
    Place_Annot();
    Update_Annot();
}

// With UpdateCalcs the box is placed anew before it is measured, but its text is not wrapped
// again; ResizeAnnot does both.
TWHRec TGraphAnnot::Get_Size(bool UpdateCalcs)
{
    if (UpdateCalcs)
        Place_Annot();
    return {WidthOf(FOuterRect), HeightOf(FOuterRect)};
}

void TGraphAnnot::Set_RelSize(const T2DimRec &Value)
{
    FAnnotParam->FRelSize = Value;
    Limit_AnnotRelSize();
    Calc_AnnotOuterRect();
    Update_Annot();
}

// Tests two opposite corners, which is enough for an upright box. Unlike in WidthOf, the right and
// bottom sides of R lie outside: a box whose Right equals R.Right is not in it.
bool TGraphAnnot::IsInRect(const TRect &R) const
{
    const auto Inside = [&](int32_t X, int32_t Y) {
        return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
    };
    return Inside(FOuterRect.Left, FOuterRect.Top) && Inside(FOuterRect.Right, FOuterRect.Bottom);
}

// ---------------------------------------------------------------------------
// Mouse

Qt::CursorShape TGraphAnnot::Get_CursorId() const
{
    switch (FSelHandle) {
    case grh_Center:
        return Qt::PointingHandCursor;
    case grh_TopLeft:
    case grh_BottomRight:
        return Qt::SizeFDiagCursor;
    case grh_TopCenter:
    case grh_BottomCenter:
        return Qt::SizeVerCursor;
    case grh_TopRight:
    case grh_BottomLeft:
        return Qt::SizeBDiagCursor;
    case grh_RightCenter:
    case grh_LeftCenter:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Keeps the distance from the mouse to the grabbed point, so that the box does not jump when the
// drag starts: a click at 103, 52 on a handle at 100, 50 gives 3, 2, which Move_Annot takes off
// again. With several boxes selected a drag moves them, whichever handle was hit.
void TGraphAnnot::SetClickOffset(TPoint MousePos, bool SingleAnnotSelected)
{
    if (FSelHandle == grh_Center || !SingleAnnotSelected) {
        FClickOffset = {Int_Sub(MousePos.X, FOuterRect.Left), Int_Sub(MousePos.Y, FOuterRect.Top)};
        FMoveType = gmt_Move;
        return;
    }
    if (FSelHandle != grh_Outside) {
        const TPoint Ref = HandlePoint(FOuterRect, FSelHandle);
        FClickOffset = {Int_Sub(MousePos.X, Ref.X), Int_Sub(MousePos.Y, Ref.Y)};
    }
    const bool MovesOrigin = MovesTop(FSelHandle) || MovesLeft(FSelHandle);
    // Tells whether the top left corner moves along with the stretch; Move_Annot stretches for
    // both values.
    FMoveType = MovesOrigin ? gmt_MoveStretch : gmt_Stretch;
}

void TGraphAnnot::StartMoving()
{
    // From here until ResetMoving, Draw_Copy renders the box directly instead of replaying the
    // picture.
    FIsMoving = true;
    Update_Annot();
}

void TGraphAnnot::ResetMoving()
{
    FClickOffset = {0, 0};
    FMoveType = gmt_Move;
    if (FIsMoving) {
        FIsMoving = false;
        FUpdateMetaFile = true;
    }
}

// The grabbed sides follow T; a circle stays square.
void TGraphAnnot::Stretch_Annot(TRect &R, TPoint T) const
{
    const TRectHandleTypes H = FSelHandle;
    // The proportion has to be taken before the sides change. A box without width counts as
    // square.
    const double E = WidthOf(R) > 0 ? double(HeightOf(R)) / WidthOf(R) : 1;
    if (MovesLeft(H))
        R.Left = T.X;
    if (MovesRight(H))
        R.Right = T.X;
    if (MovesTop(H))
        R.Top = T.Y;
    if (MovesBottom(H))
        R.Bottom = T.Y;
    if (FAnnotParam->FFrameStyleType != rst_Circle)
        return;
    // The side that is too short for the old proportion E is lengthened, and the sides not grabbed
    // stay put. With E = 1, dragging the bottom right corner to 100 by 120 gives 1.2 > 1, so the
    // width becomes 120; at 120 by 100 the height becomes 120.
    if (IsCorner(H)) {
        const int32_t W = WidthOf(R);
        const int32_t Ht = HeightOf(R);
        if (W != 0 && double(Ht) / W > E) {
            const int32_t NewW = E != 0 ? RoundPixels(Ht / E) : W;
            if (MovesLeft(H))
                R.Left = Int_Sub(R.Right, NewW - 1);
            else
                R.Right = Int_Add(R.Left, NewW - 1);
        } else {
            const int32_t NewH = RoundPixels(W * E);
            if (MovesTop(H))
                R.Top = Int_Sub(R.Bottom, NewH - 1);
            else
                R.Bottom = Int_Add(R.Top, NewH - 1);
        }
    } else if (H == grh_TopCenter || H == grh_BottomCenter) {
        // Dragging the middle of a side changes one extent; the other follows it, with the left or
        // top side fixed.
        R.Right = Int_Add(R.Left, HeightOf(R) - 1);
    } else if (H == grh_RightCenter || H == grh_LeftCenter) {
        R.Bottom = Int_Add(R.Top, WidthOf(R) - 1);
    }
}

// The least extent is four handles. The side opposite the grabbed one returns to its place in
// Before: with handles of 5 and Left at 100, a right side dragged too far in stops at 120.
// Dragging past the opposite side gives a negative extent and ends here too, so the box never
// flips over.
void TGraphAnnot::Keep_MinimumSize(TRect &R, const TRect &Before) const
{
    const int32_t Min = 4 * Get_HandleSize();
    if (WidthOf(R) < Min) {
        if (MovesRight(FSelHandle))
            R.Right = Int_Add(Before.Left, Min);
        else
            R.Left = Int_Sub(Before.Right, Min);
    }
    if (HeightOf(R) < Min) {
        if (MovesBottom(FSelHandle))
            R.Bottom = Int_Add(Before.Top, Min);
        else
            R.Top = Int_Sub(Before.Bottom, Min);
    }
}

void TGraphAnnot::Move_Annot(TPoint MousePos)
{
    const TRect Before = FOuterRect;
    // T is the new place of the grabbed point: the top left corner in a move, the handle in a
    // stretch.
    TPoint T{Int_Sub(MousePos.X, FClickOffset.X), Int_Sub(MousePos.Y, FClickOffset.Y)};
    SnapToStep(cMoveSnap, T.X);
    SnapToStep(cMoveSnap, T.Y);
    TRect R = Before;
    if (FMoveType == gmt_Move) {
        R = {T.X, T.Y, Int_Add(T.X, WidthOf(Before) - 1), Int_Add(T.Y, HeightOf(Before) - 1)};
    } else {
        Stretch_Annot(R, T);
        Keep_MinimumSize(R, Before);
    }
    FOuterRect = R;
    // The order counts: the box is corrected in pixels first, the relative values are taken from
    // the result, and the text is wrapped to the final width last.
    Keep_AnnotInParent();
    Calc_AnnotRelPos();
    Calc_AnnotRelSize();
    Update_Annot();
}

// Places a new box in a cascade by the number of items. It goes through Move_Annot, so it needs a
// zero FClickOffset and FMoveType at gmt_Move, as ResetMoving leaves them.
void TGraphAnnot::Offset_Annot(int32_t NumItems)
{
    const TRect P = Get_ParentRect();
    const int32_t S = Get_Spacer();
    // A parent no wider (or higher) than two spacers cascades by the spacer.
    const auto Step = [&](int32_t aExtent) {
        const int32_t Room = Int_Sub(aExtent, Int_Mul(2, S));
        const int64_t Divisor = Room > 0 ? Room : std::max(S, 1);
        // An extent of 420 with a spacer of 10 leaves 400: three items give 30, while 40 items
        // wrap round to 0 and are lifted to the spacer, 10. The product is taken in 64 bits so
        // that a large count cannot overflow.
        const int32_t D = int32_t((int64_t(NumItems) * S) % Divisor);
        return D < S ? S : D;
    };
    Move_Annot({Int_Add(P.Left, Step(WidthOf(P))), Int_Add(P.Top, Step(HeightOf(P)))});
}

// ---------------------------------------------------------------------------
// Drawing

void TGraphAnnot::Render_Annot(QPainter &aCanvas, bool External) const
{
    // Expects the painter's origin at the box's top left corner; callers translate or place the
    // picture accordingly.
    const int32_t W = WidthOf(FOuterRect);
    const int32_t H = HeightOf(FOuterRect);
    if (W <= 0 || H <= 0)
        return;
    aCanvas.save();
    if (!FAnnotParam->IsTransparent())
        FillRectStyleShape(aCanvas, FAnnotParam->Get_BkGroundColor(RichTextGraph()),
                           Get_AnnotFrameRect(), FAnnotParam->FFrameStyleType);
    const int32_t HS = Get_HandleSize();
    const int32_t M = IsFrameVisible() && FFrameWidth > HS ? FFrameWidth : HS;
    // The height left for the text. With H = 100 and M = 5 it is 89; a text 49 high then starts at
    // 25 when centred and at 45 at the bottom. A text higher than the room starts at the top
    // margin for every alignment, so its first lines show.
    const double Room = H - 2.0 * M - 1;
    const double TextH = FRVText->documentLayout()->documentSize().height();
    double Y = M;
    if (FAnnotParam->FTextVAlign == gva_Center)
        Y += std::max(0.0, (Room - TextH) / 2);
    else if (FAnnotParam->FTextVAlign == gva_Bottom)
        Y += std::max(0.0, Room - TextH);
    aCanvas.setClipRect(QRect(0, 0, W, H));
    aCanvas.translate(M, Y);
    QAbstractTextDocumentLayout::PaintContext Context;
    Context.clip = QRectF(0, 0, std::max(0, W - 2 * M - 1), std::max(0.0, Room));
    // Given in text coordinates, after the translation, and intersected with the box's clip so
    // that overlong text does not run into the margin.
    aCanvas.setClipRect(Context.clip, Qt::IntersectClip);
    FRVText->documentLayout()->draw(&aCanvas, Context);
    aCanvas.restore();
    // Drawn after restore, free of the text's shift and clip, and on top of background and text.
    Draw_AnnotFrame(aCanvas, External);
}

void TGraphAnnot::Render_AnnotMetafile(bool External)
{
    FMetafile = QPicture();
    QPainter Canvas(&FMetafile);
    Render_Annot(Canvas, External);
    Canvas.end();
    FUpdateMetaFile = false;
}

void TGraphAnnot::Draw_AnnotFrame(QPainter &aCanvas, bool External) const
{
    aCanvas.save();
    aCanvas.setBrush(Qt::NoBrush);
    // The width is tested as well, because a QPen of width 0 still draws a line one pixel wide.
    const bool Frame = IsFrameVisible() && FFrameWidth > 0;
    if (Frame) {
        TColor C = FAnnotParam->FFrameColor;
        if (FAnnotParam->FFrameColorType == gab_AsGraph)
            C = FGraph != nullptr ? FGraph->Get_GridItemColor(ggi_FrameRect) : clBlack;
        QPen Pen(Color_ToQColor(ColorToRGB(C)));
        Pen.setWidth(FFrameWidth);
        // Qt's default join would bevel the corners of a thick frame.
        Pen.setJoinStyle(Qt::MiterJoin);
        aCanvas.setPen(Pen);
        DrawRectStyleFrame(aCanvas, Get_AnnotFrameRect(), FAnnotParam->FFrameStyleType);
    }
    // Selection marks belong to the screen only; external output leaves them out.
    if (FIsSelected && !External) {
        TColor Ref = FAnnotParam->Get_BkGroundColor(RichTextGraph());
        if (Frame && FFrameWidth >= 3 && FAnnotParam->FFrameStyleType == rst_Rectangle)
            Ref = FAnnotParam->FFrameColor;
        const TColor Pen = Get_ContrastColor(ColorToRGB(Ref));
        aCanvas.setPen(QPen(Color_ToQColor(Pen), 1));
        const TRect R = Get_AnnotHandlesRect();
        DrawSelectionHandles(aCanvas, R, Get_HandleSize(), false, true, Pen);
        DrawRectStyleFrame(aCanvas, R, rst_Rectangle);
    }
    aCanvas.restore();
}

void TGraphAnnot::Draw_Copy(QPainter &aCanvas, bool aHide)
{
    if (aHide)
        return;
    aCanvas.save();
    aCanvas.translate(FOuterRect.Left, FOuterRect.Top);
    if (FIsMoving) {
        // Live while it moves: the cache would be stale at once.
        FUpdateMetaFile = true;
        Render_Annot(aCanvas, false);
    } else {
        // The picture is recorded from the box's own corner, so the translation above is all that
        // places it.
        if (FUpdateMetaFile)
            Render_AnnotMetafile(false);
        aCanvas.drawPicture(0, 0, FMetafile);
    }
    aCanvas.restore();
}

void TGraphAnnot::Draw_External(QPainter &aCanvas)
{
    aCanvas.save();
    aCanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Recorded anew whatever the flag says, since the cached picture may contain selection marks.
    Render_AnnotMetafile(true);
    aCanvas.drawPicture(FOuterRect.Left, FOuterRect.Top, FMetafile);
    aCanvas.restore();
    // The picture now lacks the selection marks, so the next screen drawing must not reuse it.
    FUpdateMetaFile = true;
}

// ---------------------------------------------------------------------------
// Parameters

void TGraphAnnot::Set_Param(const TAnnotParamClass &aP)
{
    // Loads the document from the new parameters and wraps it to the present box. A changed
    // relative size takes effect only when the box is next placed, as by ResizeAnnot.
    FAnnotParam->Assign(aP);
    RichView_GetRTF(*FAnnotParam, FRVText.get(), RichTextGraph());
    Update_Annot();
}

void TGraphAnnot::Get_Param(TAnnotParamClass &aP) const
{
    aP.Assign(*FAnnotParam);
}

QByteArray TGraphAnnot::GetAsRTF() const
{
    return Write_RTF(*FRVText, RichTextGraph());
}

// ---------------------------------------------------------------------------
// Lists

TGraphAnnot *Get_SelectedOrLastAnnot(const TObjList &List)
{
    // The first selected annotation wins; without one it is the last in the list, and nullptr when
    // the list has none. Items of other types are passed over.
    TGraphAnnot *Last = nullptr;
    for (int32_t I = 0; I < List.Count(); ++I) {
        auto *A = List.ItemAs<TGraphAnnot>(I);
        if (A == nullptr)
            continue;
        if (A->Selected())
            return A;
        Last = A;
    }
    return Last;
}

// Appends in list order and does not clear Target.
void Get_SelectedAnnots(const TObjList &List, std::vector<TGraphAnnot *> &Target)
{
    for (int32_t I = 0; I < List.Count(); ++I)
        if (auto *A = List.ItemAs<TGraphAnnot>(I); A != nullptr && A->Selected())
            Target.push_back(A);
}

bool Get_SelectedAnnotsRect(const TObjList &List, TRect &R)
{
    bool Any = false;
    R = {};
    for (int32_t I = 0; I < List.Count(); ++I) {
        const auto *A = List.ItemAs<TGraphAnnot>(I);
        if (A == nullptr || !A->Selected())
            continue;
        const TRect &O = A->OuterRect();
        // The first rectangle is taken as it is; merged with the zero rectangle, it would stretch
        // the result to the origin.
        if (!Any)
            R = O;
        else
            R = {std::min(R.Left, O.Left), std::min(R.Top, O.Top), std::max(R.Right, O.Right),
                 std::max(R.Bottom, O.Bottom)};
        Any = true;
    }
    return Any;
}

// Items that are nullptr rank with the unselected ones, and two of the same rank compare as 0.
int32_t Compare_AnnotsSelectedFirst(const TGraphAnnot *A, const TGraphAnnot *B)
{
    const bool SA = A != nullptr && A->Selected();
    const bool SB = B != nullptr && B->Selected();
    return SA && !SB ? -1 : SB && !SA ? 1 : 0;
}

void Sort_AnnotsSelectedFirst(TObjList &List)
{
    TRect Selected;
    if (List.Count() < 2 || !Get_SelectedAnnotsRect(List, Selected))
        return;
    std::vector<TObject *> Items;
    for (int32_t I = 0; I < List.Count(); ++I)
        Items.push_back(List.Items(I));
    // The sort is stable, so the order within each group stays: A, B, C, D with B and D selected
    // becomes B, D, A, C. Items that are no annotations cast to nullptr and count as unselected.
    std::stable_sort(Items.begin(), Items.end(), [](TObject *A, TObject *B) {
        return Compare_AnnotsSelectedFirst(dynamic_cast<TGraphAnnot *>(A),
                                           dynamic_cast<TGraphAnnot *>(B)) < 0;
    });
    for (int32_t I = 0; I < List.Count(); ++I)
        List.Put(I, Items[size_t(I)]);
}
