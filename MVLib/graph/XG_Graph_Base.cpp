/*
 * Implements the widget that the graph kinds build on, together with the registry of live graphs
 * and the counted start-up and shut-down around it. A layout pass, SizeAll, turns the style record
 * and the x axis into nested rectangles, grid line lists and legend lists, and renders them into
 * an off-screen bitmap. Paint events copy that bitmap and put handles, data, markers, icons and
 * annotations on top, while metafile, PDF and bitmap output run the static painters again on their
 * own canvas. Rectangles, font tables and line lists are shared state that stays as the last
 * layout left it, so code reading them depends on an earlier layout. Hosts and sibling graphs are
 * reached through optional callbacks, messages to forms and the registry handle.
 */
#include "MVLib/graph/XG_Graph_Base.h"

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Clipboard.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_GraphFile.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_HSL_Utils.h"
#include "MVLib/graph/XG_IniFiles.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "platform/P_Bitmap32.h"
#include "platform/P_Cursors.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Exists from the first GraphUnits_Startup to the matching last GraphUnits_Shutdown and is null
// outside that span, which is why the constructor, the destructor and StreamReader test it before
// use.
TKGraph_Server *GraphServer = nullptr;
// Both clipboard format numbers stay 0 until GraphUnits_Startup registers the names.
uint32_t CF_MVLibCurves = 0;
uint32_t CF_MVLibGraphItems = 0;

// ---------------------------------------------------------------------------
// TKGraph_Server

void TKGraph_Server::Add_Graph(TKGraph_Base *Graph)
{
    FGraphs.append(Graph);
    // The counter goes up and is not taken back in Remove_Graph, so a handle still waiting in a
    // posted message does not come to mean a graph added later.
    ++FGraphServerHandles;
    Graph->Set_GraphServerHandle(FGraphServerHandles);
}

void TKGraph_Server::Remove_Graph(TKGraph_Base *Graph)
{
    // The reset runs while the graph is still in the list, so the picture form can let go of it
    // before the registry forgets it.
    if (FPictureForm && FPictureFormReset)
        FPictureFormReset(Graph);
    FGraphs.removeOne(Graph);
}

void TKGraph_Server::LayoutChanged(TKGraph_Base *ExcludeGraph)
{
    // Each LayoutChanged ends in a host callback that may create or delete graphs. The walk
    // therefore goes over a copy, and the QPointer entries turn null when their graph is deleted
    // on the way.
    QList<QPointer<TKGraph_Base>> snapshot;
    for (TKGraph_Base *G : FGraphs)
        snapshot.append(G);
    // Hidden graphs are passed over as well as the excluded one, which is normally the graph that
    // caused the change.
    for (const QPointer<TKGraph_Base> &G : snapshot)
        if (G && G != ExcludeGraph && G->isVisible())
            G->LayoutChanged();
}

// Returns the first graph with this ID, or null. StreamReader helps to keep the answer unambiguous
// by refusing an ID that another registered graph already holds.
TKGraph_Base *TKGraph_Server::Get_GraphOnID(int64_t anID) const
{
    for (TKGraph_Base *G : FGraphs)
        if (G->ID() == anID)
            return G;
    return nullptr;
}

TKGraph_Base *TKGraph_Server::Get_GraphOnHandle(int32_t aHandle) const
{
    for (TKGraph_Base *G : FGraphs)
        if (G->GraphServerHandle() == aHandle)
            return G;
    return nullptr;
}

// An unknown handle gives 0, so a caller has to treat 0 as no graph.
int64_t TKGraph_Server::Get_GraphIDOnHandle(int32_t aHandle) const
{
    const TKGraph_Base *G = Get_GraphOnHandle(aHandle);
    return G ? G->ID() : 0;
}

// Resolves a link string to the IDs of the data and of the graph that holds it. The walk does not
// stop at a hit, so when several graphs carry the same string the last one in registry order wins.
// When nothing matches, the record keeps its old contents and the answer is false.
bool TKGraph_Server::Get_DataLinkIDClass(TGraphLinkIDClass *aLID) const
{
    if (!aLID || aLID->LinkIDStr.isEmpty())
        return false;
    bool found = false;
    int64_t dataID = 0, graphID = 0;
    TGraphTypes graphType = gt_Cartesian;
    for (TKGraph_Base *G : FGraphs) {
        // A contour is matched by its data list as a whole and reports the list's ID, whereas a
        // curve graph reports the ID of the single matching curve.
        if (G->IsContour()) {
            const TCurveDataListBase *CDs = G->Get_CurveDataList();
            if (!CDs || !CDs->CompareLinkIDStr(aLID->LinkIDStr))
                continue;
            dataID = CDs->ID();
        } else if (G->IsCurveGraph()) {
            const TCurveDataGraph *CD = G->Get_CurveOnLinkIDStr(aLID->LinkIDStr);
            if (!CD)
                continue;
            dataID = CD->ID();
        } else {
            continue;
        }
        graphID = G->ID();
        graphType = G->Get_GraphType();
        found = true;
    }
    if (found) {
        aLID->DataID = dataID;
        aLID->GraphID = graphID;
        aLID->GraphType = graphType;
    }
    return found;
}

void TKGraph_Server::Set_PictureForm(QWidget *aForm, std::function<void(TKGraph_Base *)> aReset)
{
    FPictureForm = aForm;
    // Without a form the callback is dropped too, so that Remove_Graph has nothing left to call.
    FPictureFormReset = aForm ? std::move(aReset) : nullptr;
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

namespace {

// Counts nested start-ups. The work is done on the step from 0 to 1 and undone on the step from 1
// to 0.
int32_t StartupCount = 0;

void Load_GraphCursors()
{
    // The graph's own shapes say what the drag does.
    Cursors_Set(crGraph_CreateMarker, QCursor(Qt::CrossCursor));
    Cursors_Set(crGraph_Move, QCursor(Qt::SizeAllCursor));
    Cursors_Set(crGraph_MoveLR, QCursor(Qt::SizeHorCursor));
    Cursors_Set(crGraph_MoveUD, QCursor(Qt::SizeVerCursor));
    Cursors_Set(crGraph_MoveProcWin1, QCursor(Qt::SplitHCursor));
    Cursors_Set(crGraph_MoveProcWin2, QCursor(Qt::SplitVCursor));
    Cursors_Set(crGraph_DragCurves, QCursor(Qt::DragCopyCursor));
}

} // namespace

namespace {

// Either hook may be null; both loops test before they call.
struct TGraphUnitsHooks
{
    TGraphUnitsHook Startup;
    TGraphUnitsHook Shutdown;
};

// Filled by static initialisers of other libraries: made on first use.
std::vector<TGraphUnitsHooks> &GraphUnitsHooks()
{
    static std::vector<TGraphUnitsHooks> Hooks;
    return Hooks;
}

} // namespace

// A library that registers after start-up has already run gets its start-up hook called at once,
// since the loop in GraphUnits_Startup is over by then. Its shutdown hook waits in the list like
// the others.
void Register_GraphUnitsHooks(TGraphUnitsHook aStartup, TGraphUnitsHook aShutdown)
{
    GraphUnitsHooks().push_back({aStartup, aShutdown});
    if (StartupCount > 0 && aStartup)
        aStartup();
}

// May be called repeatedly, but each call needs its own GraphUnits_Shutdown. The registered hooks
// run last, so they find the defaults, the clipboard formats, the cursors and GraphServer in
// place.
void GraphUnits_Startup()
{
    // The old value is compared: the first call sees 0 and goes on, a second sees 1 and just
    // leaves the count at 2.
    if (StartupCount++ > 0)
        return;
    Init_CurveDefaults();
    Reset_BallonDefaults();
    CF_MVLibCurves = RegisterClipboardFormat(QStringLiteral("MVLib Curves"));
    CF_MVLibGraphItems = RegisterClipboardFormat(QStringLiteral("MVLib Graph Items"));
    Load_GraphCursors();
    Init_LogSubGrid();
    Set_LibrarySettingsReader(ReadIniFile_GraphDefaults);
    GraphServer = new TKGraph_Server;
    for (const TGraphUnitsHooks &H : GraphUnitsHooks())
        if (H.Startup)
            H.Startup();
}

void GraphUnits_Shutdown()
{
    // With two start-ups the first shutdown takes the count from 2 to 1 and returns, the second
    // takes it to 0 and cleans up. A surplus call stops at the first test and leaves the count at
    // 0, so a later start-up still works.
    if (StartupCount <= 0 || --StartupCount > 0)
        return;
    const std::vector<TGraphUnitsHooks> &Hooks = GraphUnitsHooks();
    // Hooks are undone in reverse order of registration, while GraphServer still exists, so a
    // library can still use what was registered before it.
    for (auto It = Hooks.rbegin(); It != Hooks.rend(); ++It)
        if (It->Shutdown)
            It->Shutdown();
    delete GraphServer;
    // Graphs destroyed after this point see the null and skip Remove_Graph.
    GraphServer = nullptr;
}

// ---------------------------------------------------------------------------
// TKGraph_Base: construction

namespace {

// Without a primary screen the size is 0 by 0, and callers must be able to live with that.
TWHRec Screen_Size()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return {0, 0};
    return {s->size().width(), s->size().height()};
}

// Converts points to pixels at 72 points to the inch: 9 points at 96 dpi become 9 * 96 / 72 = 12
// pixels.
int32_t FontHeightOf(int32_t aPoints)
{
    return MulDiv(aPoints, Get_MarginDPI(), 72);
}

// Loaded icons never exceed what a picture of the graph could show.
constexpr int cUserIconAllocLimitMB = 64;

// Returns an empty graphic when there is nothing to decode or the format is not handled here. A
// failed decode is not reported either; Setup_UserIcons recognises it by an empty picture beside
// non-empty bytes.
TUserIconGraphic Decode_UserIcon(TUserIconFormatTypes aFormat, const QByteArray &aBytes)
{
    TUserIconGraphic G;
    if (aBytes.isEmpty() || aFormat == uif_Unknown || aFormat == uif_Wmf)
        return G;
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is a static setting of QImageReader, so it applies to later image reads elsewhere
    // in the process too. A 5000 x 5000 picture at four bytes a pixel needs about 95 MB and is
    // refused.
    reader.setAllocationLimit(cUserIconAllocLimitMB);
    reader.read(&G.Bitmap);
    return G;
}

} // namespace

TKGraph_Base::TKGraph_Base(QWidget *AOwner) : QWidget(AOwner)
{
    // An empty bitmap rather than a null pointer: GridImage, Ensure_Bitmap and paintEvent use
    // FBmp32 without a test. Its size differs from the widget's, which makes the first paint run
    // the layout.
    FBmp32 = std::make_unique<TBitmap32>(0, 0);
    if (GraphServer)
        GraphServer->Add_Graph(this);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background before a paint event, so paintEvent has to cover the
    // whole widget, by the copied bitmap or by a plain fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(250, 120);
    FScreenSize = Screen_Size();
    FID = int64_t(New_UniqueID());
    // The style is in place before the drawing lists and the x axis are made, as those receive a
    // pointer to this graph and the graph's accessors read the style without a test.
    FStyleLayout = std::make_unique<TGraphStyle_Layout>(QString());
    FStyleLayout->Init_Base();
    FDrawGridList_Main = std::make_unique<TDrawGridList>(this);
    FDrawGridList_Sub1 = std::make_unique<TDrawGridList>(this);
    FDrawGridList_Sub2 = std::make_unique<TDrawGridList>(this);
    FDrawGridList_Phase = std::make_unique<TDrawGridList>(this);
    FDrawGridList_Main->Set_GridLineType(ggl_GraphGrid0);
    FDrawGridList_Sub1->Set_GridLineType(ggl_GraphGrid1);
    FDrawGridList_Sub2->Set_GridLineType(ggl_GraphGrid2);
    FDrawGridList_Phase->Set_GridLineType(ggl_GraphGridPhase);
    FDrawAxisLegendList = std::make_unique<TDrawAxisLegendList>(this);
    FXAxis = std::make_unique<TKAxisX>(this);
    // The connection is kept in FFocusLink because the destructor must cut it before the members
    // used by FocusChanged are gone.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        FFocusLink = connect(app, &QApplication::focusChanged, this,
                             [this](QWidget *, QWidget *aNow) { FocusChanged(aNow); });
    Update_AccessibleName();
}

TKGraph_Base::~TKGraph_Base()
{
    // The widget's own destructor moves the focus away, when this part of the
    // graph is gone already.
    disconnect(FFocusLink);
    // Leave the registry first, so that no walk meets a half-destroyed graph.
    if (GraphServer)
        GraphServer->Remove_Graph(this);
}

// ---------------------------------------------------------------------------
// Properties

void TKGraph_Base::Set_Color(TColor Value)
{
    FColor = Value;
    update();
}

void TKGraph_Base::Set_GraphAlignType(TGraphAlignTypes Value)
{
    FGraphAlignType = Value;
    Update_AtDesignTime();
    Set_Modified();
}

void TKGraph_Base::Set_DrawNonBold(bool Value)
{
    FDrawNonBold = Value;
    update();
}

// Changes the type and the name told to assistive tools, but computes no layout: the rectangles
// and line lists are still those of the old type until the next SizeAll.
void TKGraph_Base::Set_GraphType(TGraphTypes Value)
{
    FGraphType = Value;
    Update_AccessibleName();
    Set_Modified();
}

// With a caption, say "Response", a polar graph is named "Response" and described as "Polar
// graph"; without one the kind itself becomes the name and the description stays empty.
void TKGraph_Base::Update_AccessibleName()
{
    // Indexed by FGraphType, so the order must follow the enumerators from gt_Cartesian to
    // gt_Ballon. A new graph type needs an entry here and a wider range check below.
    const char *const kinds[] = {"Graph", "Polar graph", "Contour graph", "Balloon graph"};
    const QString kind = QString::fromLatin1(
        FGraphType >= gt_Cartesian && FGraphType <= gt_Ballon ? kinds[FGraphType] : kinds[0]);
    // The header comes from the host, which may change it at any time.
    const QString header = Get_GraphCaption().simplified();
    const QString name = header.isEmpty() ? kind : header;
    const QString description = header.isEmpty() ? QString() : kind;
    // Set only on a real change, because paintEvent comes through here each time and an unchanged
    // name need not be announced to a screen reader again.
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

// The kind of host is told by which callback it has connected; the callback itself is not called.
bool TKGraph_Base::IsContourForm() const
{
    return IsContour() && bool(OnPointerToHostingContourForm);
}

bool TKGraph_Base::IsContourBallonForm() const
{
    return IsContour() && bool(OnPointerToHostingBallonForm);
}

bool TKGraph_Base::IsGraphCombiForm() const
{
    return bool(OnPointerToHostingContourForm) || bool(OnPointerToHostingBallonForm);
}

bool TKGraph_Base::IsRightOrdiDetached() const
{
    return FStyleLayout->FGrid.RightOrdi != gro_Coupled;
}

// Switches the graph to an outside measure: from now on Get_OuterRect returns FOuterRect instead
// of the widget's own area, until Set_ScreenSizeToCRT switches back.
void TKGraph_Base::Set_ScreenSize(const TWHRec &Value)
{
    FIsExternalScreen = true;
    FScreenSize = Value;
}

void TKGraph_Base::Set_ScreenSizeToCRT()
{
    FScreenSize = Screen_Size();
    FIsExternalScreen = false;
}

TRect TKGraph_Base::Get_OuterRect() const
{
    if (FIsExternalScreen)
        return FOuterRect;
    return {0, 0, width(), height()};
}

int32_t TKGraph_Base::OuterRectWidth() const
{
    return Rect_Width(Get_OuterRect());
}

int32_t TKGraph_Base::OuterRectHeight() const
{
    return Rect_Height(Get_OuterRect());
}

TWHRec TKGraph_Base::OuterRectSize() const
{
    return {OuterRectWidth(), OuterRectHeight()};
}

// Both edges belong to the rectangle, hence the added 1: Left 10 and Right 109 give 100. A
// collapsed or inverted rectangle still gives 1, so the width is not 0 or negative.
int32_t TKGraph_Base::GraphRectWidth() const
{
    return std::max(Int_Sub(FGraphRects.Graph.Right, FGraphRects.Graph.Left), 0) + 1;
}

int32_t TKGraph_Base::GraphRectHeight() const
{
    return std::max(Int_Sub(FGraphRects.Graph.Bottom, FGraphRects.Graph.Top), 0) + 1;
}

TWHRec TKGraph_Base::GraphRectSize() const
{
    return {GraphRectWidth(), GraphRectHeight()};
}

int32_t TKGraph_Base::Get_DefaultSpacer() const
{
    return Get_ScreenSpacer();
}

// A spacer of 0 or less in the style stands for the default of the screen.
int32_t TKGraph_Base::Get_Spacer() const
{
    const int32_t s = FStyleLayout->Get_Spacer();
    return s > 0 ? s : Get_DefaultSpacer();
}

// Derives the smaller gaps used by the layout methods from one spacer: S = 12 gives S2 = 6, S4 = 3
// and S23 = 8.
void TKGraph_Base::Get_Spacers(int32_t &S, int32_t &S2, int32_t &S4, int32_t &S23) const
{
    S = Get_Spacer();
    S2 = S / 2;
    S4 = S2 / 2;
    S23 = MulDiv(2, S, 3);
}

TRect TKGraph_Base::Get_Space() const
{
    return FStyleLayout->Get_Space();
}

int32_t TKGraph_Base::Get_LevelLegendWidth() const
{
    return FStyleLayout->Get_LevelLegendWidth();
}

// A third of the spacer, held down to a thirtieth of the shorter graph side and up to at least 2.
// A 600 x 300 graph with spacer 12 gives min(4, 10) = 4, hence 4 x 8; with a side of 45 the
// thirtieth is 1 and the floor of 2 applies.
TWHRec TKGraph_Base::Get_PoolSize() const
{
    const int32_t side = std::min(GraphRectWidth(), GraphRectHeight());
    const int32_t w = std::max(std::min(MulDiv(1, Get_Spacer(), 3), side / 30), 2);
    return {w, Int_Mul(2, w)};
}

// The value reads as height over width: a full polar plot is square, and a half one is half as
// high as it is wide. Polar and balloon graphs ignore the style's setting, and 0 means that the
// window alone decides.
double TKGraph_Base::Get_AspectRatio() const
{
    if (IsPolar())
        return Get_PolarType() == dpt_Full ? 1.0 : 0.5;
    if (IsBallon())
        return 1.0;
    if (FStyleLayout->FGrid.SizingType == gsz_AspectRatio)
        return FStyleLayout->FGrid.AspectRatio;
    return 0;
}

bool TKGraph_Base::Get_AspectRatioEnabled() const
{
    return IsPolar() || IsBallon() ||
           (FStyleLayout->FGrid.SizingType == gsz_AspectRatio &&
            FStyleLayout->FGrid.AspectRatio > 0);
}

// Gives centre and radius from the last layout. For a graph rectangle from Top 20 to Bottom 220
// with its centre at 120, the full circle has radius 100, while a half circle sits on the bottom
// or top edge and uses the whole height, 200.
T4Point TKGraph_Base::Get_PolarData() const
{
    const TRect &G = FGraphRects.Graph;
    T4Point P;
    const TGraphPolarTypes t = Get_PolarType();
    switch (t) {
    case dpt_Full:
        P.Set_P(FGraphCenter);
        P.R0() = Int_Sub(FGraphCenter.Y, G.Top);
        break;
    case dpt_SemiHi:
        P.Set_P({FGraphCenter.X, G.Bottom});
        P.R0() = Int_Sub(G.Bottom, G.Top);
        break;
    case dpt_SemiLo:
        P.Set_P({FGraphCenter.X, G.Top});
        P.R0() = Int_Sub(G.Bottom, G.Top);
        break;
    }
    P.Set_PolarType(t);
    return P;
}

// The picture behind this reference is replaced by Ensure_Bitmap when the size changes, so a
// caller should not keep the reference beyond the next layout.
const QImage &TKGraph_Base::GridImage() const
{
    return FBmp32->Image();
}

// The caption belongs to the host and is asked for anew each time; without a getter it is empty.
QString TKGraph_Base::Get_GraphCaption() const
{
    QString s;
    if (OnGraphCaptionGet)
        OnGraphCaptionGet(const_cast<TKGraph_Base *>(this), s);
    return s;
}

void TKGraph_Base::Set_GraphCaption(const QString &Value)
{
    if (OnGraphCaptionSet)
        OnGraphCaptionSet(this, Value);
    // The name is read back through the getter instead of being taken from Value, because the host
    // may have refused or altered the text.
    Update_AccessibleName();
}

bool TKGraph_Base::HasGraphCaption() const
{
    return OnGraphCaptionSet && OnGraphCaptionGet;
}

// The flag alone is not enough: without a getter there is no text, and the layout must then
// reserve no room.
bool TKGraph_Base::Get_Has_Header() const
{
    return FHasHeader && bool(OnGraphCaptionGet);
}

// ---------------------------------------------------------------------------
// Style accessors

TGraphLegendLayoutTypes TKGraph_Base::Get_LegendLayout() const
{
    return FStyleLayout->FGrid.LegendLayout;
}

// Returns the item's own colour when it is opaque. Otherwise C still holds a usable colour, the
// one that would show through, while PaintType stays as the style has it, so that callers can tell
// the two cases apart.
TBkGroundColorRec TKGraph_Base::Get_BkGroundColor(TGraphBkGroundTypes aItem) const
{
    const TStyleGridStyleRec &G = FStyleLayout->FGrid;
    const TBkGroundHSLRec &E = G.BkGroundHSLs[aItem];
    TBkGroundColorRec R;
    R.PaintType = E.PaintType;
    if (R.PaintType == bp_Opaque) {
        // The leading colons select the free function that converts the style entry; without them
        // the name would mean this method.
        R.C = ::Get_BkGroundColor(E);
        return R;
    }
    // These items lie on the graph's background, so its colour shows through them if it is opaque.
    // Failing that, the widget's colour is used on the screen theme port and FNonCrtBkColor on the
    // others.
    const bool onBackground =
        aItem == gbk_GraphRect || aItem == gbk_Handles || aItem == gbk_Sliders;
    if (onBackground && G.BkGroundHSLs[gbk_BkGround].PaintType == bp_Opaque)
        R.C = ::Get_BkGroundColor(G.BkGroundHSLs[gbk_BkGround]);
    else
        R.C = FThemePortType != gtp_Crt ? FNonCrtBkColor : FColor;
    return R;
}

// A sub grid is reported transparent when the level directly above it is, since finer lines make
// no sense between missing coarse ones. This looks one level up; IsGridLineVisible checks the
// whole chain.
TGridLineColorRec TKGraph_Base::Get_GridLineColor(TGraphGridLineTypes aItem) const
{
    const TGridLineHSLArr &A = FStyleLayout->FGrid.GridLineHSLs;
    const TGridLineHSLRec &E = A[aItem];
    TGridLineColorRec R;
    R.Style = E.PenStyle;
    R.Penwidth = E.PenWidth;
    R.PaintType = E.PaintType;
    R.C = ::Get_GridLineColor(E);
    auto above = [&](TGraphGridLineTypes t) { return A[t].PaintType == gp_Transparent; };
    if ((aItem == ggl_GraphGrid1 && above(ggl_GraphGrid0)) ||
        (aItem == ggl_GraphGrid2 && above(ggl_GraphGrid1)) ||
        (aItem == ggl_ContourGrid1 && above(ggl_ContourGrid0)) ||
        (aItem == ggl_ContourGrid2 && above(ggl_ContourGrid1)))
        R.PaintType = gp_Transparent;
    return R;
}

TColor TKGraph_Base::Get_GridItemColor(TGraphGridItemTypes aItem) const
{
    return ::Get_GridItemColor(FStyleLayout->FGrid.GridItemHSLs[aItem].HSL);
}

TContourOutlineRec TKGraph_Base::Get_ContourOutlineColor(TContourOutlineTypes aItem) const
{
    const TContourOutlineHSLRec &E = FStyleLayout->FContours->FOutlineHSLs[aItem];
    TContourOutlineRec R;
    // Bounds the pen width taken from the style to 1 to 100.
    R.PenWidth = std::clamp(E.PenWidth, 1, 100);
    R.PaintType = E.PaintType;
    R.C = ::Get_ContourOutlineColor(E);
    return R;
}

TCurveColorRec TKGraph_Base::Get_CurveColor(int32_t Index) const
{
    // Wraps an index of either sign into the colour table. In C++ the remainder of a negative
    // number is negative, so the table size is added before the second remainder: index -1 gives
    // the last colour.
    const int32_t i = ((Index % cNumCurveColors) + cNumCurveColors) % cNumCurveColors;
    const TCurveHSLRec &E = FStyleLayout->FCurves.HSLs[size_t(i)];
    return {E.Symbol, ::Get_CurveColor(E)};
}

bool TKGraph_Base::HaveSymbols() const
{
    return FStyleLayout->FCurves.HaveSymbols;
}

QString TKGraph_Base::Get_FontName() const
{
    const QString &n = FStyleLayout->FFont.Name;
    return n.isEmpty() ? QStringLiteral("Verdana") : n;
}

// Reads the table filled by Calc_FontSizes, so a font changed in the style shows up here only
// after the next layout.
int32_t TKGraph_Base::Get_FontSize(TGraphLegendTypes LegendType) const
{
    return FFontSizes[LegendType];
}

int32_t TKGraph_Base::Get_FontHeight(TGraphLegendTypes LegendType) const
{
    return FFontHeights[LegendType];
}

TStyleGraphFontSubRec TKGraph_Base::Get_FontStyle(TGraphLegendTypes LegendType) const
{
    return FStyleLayout->FFont.Fonts[LegendType];
}

TGridStyleTypes TKGraph_Base::Get_GridStyle() const
{
    return FStyleLayout->FGrid.GridStyles[FGraphType];
}

// A level counts as visible only if it and the coarser levels above it are painted: for glt_Sub2
// three entries are tested. This relies on the three levels following each other in
// TGraphGridLineTypes, for the graph grid and for the contour grid.
bool TKGraph_Base::IsGridLineVisible(TGraphGridLevelTypes GridLevel) const
{
    const TGraphGridLineTypes base = IsContour() ? ggl_ContourGrid0 : ggl_GraphGrid0;
    const TGridLineHSLArr &A = FStyleLayout->FGrid.GridLineHSLs;
    for (int32_t l = 0; l <= GridLevel; ++l)
        if (A[TGraphGridLineTypes(base + l)].PaintType == gp_Transparent)
            return false;
    return true;
}

void TKGraph_Base::Get_ProcWinColors(TColor &HandleColor, TColor &StopColor, TColor &TransColor,
                                     TColor &PassColor) const
{
    HandleColor = Get_BkGroundColor(gbk_Handles).C;
    StopColor = Get_GridItemColor(ggi_ProcWinStop);
    TransColor = Get_GridItemColor(ggi_ProcWinTrans);
    PassColor = Get_GridItemColor(ggi_ProcWinPass);
}

// ---------------------------------------------------------------------------
// User icons

void TKGraph_Base::Setup_UserIcons()
{
    // Icons are taken together or not at all: if one stream has bytes that do not decode, the
    // other icon is dropped as well. An empty stream is not a failure, so a single icon may be set
    // alone.
    const TGraphUserIconsRec &R = FStyleLayout->FUserIcons;
    Clear_UserIcons();
    if (!R.Show)
        return;
    FUserIcons_Pic1 = Decode_UserIcon(R.IconFormat1, R.Stream1);
    FUserIcons_Pic2 = Decode_UserIcon(R.IconFormat2, R.Stream2);
    const bool bad1 = !R.Stream1.isEmpty() && FUserIcons_Pic1.IsEmpty();
    const bool bad2 = !R.Stream2.isEmpty() && FUserIcons_Pic2.IsEmpty();
    if (bad1 || bad2)
        Clear_UserIcons();
}

void TKGraph_Base::Clear_UserIcons()
{
    FUserIcons_Pic1 = {};
    FUserIcons_Pic2 = {};
}

bool TKGraph_Base::Has_UserIcons() const
{
    return !FUserIcons_Pic1.IsEmpty() || !FUserIcons_Pic2.IsEmpty();
}

// ---------------------------------------------------------------------------
// The x axis, range records and legend formats

TAxisTypes TKGraph_Base::Get_xAxisType() const
{
    return FXAxis->Get_AxisType();
}

void TKGraph_Base::Set_xAxisType(TAxisTypes Value)
{
    FXAxis->Set_AxisType(Value);
    Set_Modified();
}

TMinMaxRec TKGraph_Base::Get_xRange() const
{
    return FXAxis->Get_Range();
}

void TKGraph_Base::Set_xRange(const TMinMaxRec &Value)
{
    FXAxis->Set_Range(Value);
    Update_AtDesignTime();
    Set_Modified();
}

// Fills the fields that do not depend on the kind of axis. Rectangles, polar data and font heights
// come from the last layout, so the record is only as fresh as that. The range R and the axis type
// are left to the caller; the x range goes along in xR whatever axis is asked for.
void TKGraph_Base::Fill_RangeEx(TGraphAxisTypes GraphAxisType, TGraphRangeRec &RE)
{
    Init_GraphRangeRec(RE);
    RE.GraphAxisType = GraphAxisType;
    RE.GR = FGraphRects.Graph;
    RE.NLR = FGraphRects.NumLeg;
    RE.Spacer = Get_Spacer();
    RE.GRR = Get_RightOrdiZoneRect(FStyleLayout->FGrid.RightOrdi, RE.GR, RE.NLR, RE.Spacer);
    // Distance by which SizeAxis_VertLeft lifts a number above its grid line, so that the text
    // stands beside the line and does not hang below it.
    RE.YLegOffset = Get_TwoThirds(Get_FontHeight(glg_Numbers));
    RE.Pol = Get_PolarData();
    RE.GraphType = FGraphType;
    RE.xAxisType = FXAxis->Get_AxisType();
    RE.xR = FXAxis->Get_Range();
    RE.FixeddB = FStyleLayout->FRangeLevel.FixeddB;
    RE.FixedDecades = FStyleLayout->FRangeLevel.FixedDecades;
    RE.LogDyn = Get_LogDyn(GraphAxisType);
    RE.IsShifting = Get_RangeShifting(GraphAxisType);
}

TGraphRangeRec TKGraph_Base::Get_xRangeEx()
{
    TGraphRangeRec RE;
    Fill_RangeEx(gar_xAxis, RE);
    RE.AxisType = FXAxis->Get_AxisType();
    RE.LigShift = FXAxis->Get_LigShift();
    RE.Step = FXAxis->Get_Step();
    RE.DeciUnits = Get_DeciUnits(gar_xAxis, btReal);
    RE.IsEng = UnitType_Notation(RE.DeciUnits.U) == ut_Eng;
    // R has to be set before Calc_RoundedRange, which works on the completed record.
    RE.R = RE.xR;
    RE.GridError = FXAxis->GridError();
    Calc_RoundedRange(RE);
    return RE;
}

// This class holds no y or z range of its own, so this method and the three after it deliver just
// the common part, with R as Init_GraphRangeRec left it.
TGraphRangeRec TKGraph_Base::Get_yRangeEx()
{
    TGraphRangeRec RE;
    Fill_RangeEx(gar_yAxis, RE);
    return RE;
}

TGraphRangeRec TKGraph_Base::Get_zRangeEx()
{
    TGraphRangeRec RE;
    Fill_RangeEx(gar_zAxis, RE);
    return RE;
}

TGraphRangeRec TKGraph_Base::Get_zLRangeEx()
{
    TGraphRangeRec RE;
    Fill_RangeEx(gar_zLAxis, RE);
    return RE;
}

TGraphRangeRec TKGraph_Base::Get_zRRangeEx()
{
    TGraphRangeRec RE;
    Fill_RangeEx(gar_zRAxis, RE);
    return RE;
}

// Shifting is kept for the x axis alone; a request for another axis is dropped, and
// Get_RangeShifting answers false for it.
void TKGraph_Base::Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value)
{
    if (GraphAxisType == gar_xAxis)
        FXAxis->Set_RangeShifting(Value);
}

bool TKGraph_Base::Get_RangeShifting(TGraphAxisTypes GraphAxisType) const
{
    return GraphAxisType == gar_xAxis && FXAxis->RangeShifting();
}

// An ordinate also shows without data when its default range is active, so an empty graph can
// still display its scale.
bool TKGraph_Base::ShowOrdiLeft() const
{
    return HasValuesLeft(true) || Get_DefRangeActive(gar_zLAxis);
}

bool TKGraph_Base::ShowOrdiRight() const
{
    return HasValuesRight(true) || Get_DefRangeActive(gar_zRAxis);
}

void TKGraph_Base::Set_LegendFormat(TGraphAxisTypes GraphAxisType,
                                    const TGraphLegendFormatRec &Value)
{
    FStyleLayout->Set_LegendFormat(FGraphType, GraphAxisType, Value);
}

TGraphLegendFormatRec TKGraph_Base::Get_LegendFormat(TGraphAxisTypes GraphAxisType,
                                                     bool CleanLegend) const
{
    TGraphLegendFormatRec P;
    FStyleLayout->Get_LegendFormat(FGraphType, GraphAxisType, P);
    // The trimmed text is meant for display. Code that changes a format asks for the untrimmed
    // one, because a line break at the end carries meaning, as Set_UserLegendStr shows.
    if (CleanLegend)
        P.LegendStr = Trim_CRLF(P.LegendStr);
    return P;
}

// The decimals come straight from the legend format, but the unit is adjusted to the body type
// first, so the same axis can report different units for different body types.
TDeciUnitsRec TKGraph_Base::Get_DeciUnits(TGraphAxisTypes GraphAxisType, TBodeTypes BodeType) const
{
    TDeciUnitsRec D = Get_LegendFormat(GraphAxisType, false).DeciUnits;
    D.U = Get_BodeUnits(BodeType, D.U);
    return D;
}

TUnitTypes TKGraph_Base::Get_Units(TGraphAxisTypes GraphAxisType, TBodeTypes BodeType) const
{
    return Get_DeciUnits(GraphAxisType, BodeType).U;
}

int32_t TKGraph_Base::Get_Decimals(TGraphAxisTypes GraphAxisType) const
{
    return Get_DeciUnits(GraphAxisType, btReal).D;
}

bool TKGraph_Base::Get_DefRangeActive(TGraphAxisTypes GraphAxisType) const
{
    return Get_LegendFormat(GraphAxisType, false).DefRangeActive;
}

// Two flags serve the axes: x and y share LogDynAbsc, the z axes share LogDynOrdi.
bool TKGraph_Base::Get_LogDyn(TGraphAxisTypes GraphAxisType) const
{
    const TStyleGridStyleRec &G = FStyleLayout->FGrid;
    return GraphAxisType == gar_xAxis || GraphAxisType == gar_yAxis ? G.LogDynAbsc : G.LogDynOrdi;
}

void TKGraph_Base::Set_SizingType_Window()
{
    FStyleLayout->FGrid.SizingType = gsz_Window;
}

bool TKGraph_Base::Get_xLinOnly() const
{
    return FXAxis->Get_LinOnlyAxis();
}

void TKGraph_Base::Set_xLinOnly(bool Value)
{
    FXAxis->Set_LinOnlyAxis(Value);
    Set_Modified();
}

double TKGraph_Base::Get_xLigShift() const
{
    return FXAxis->Get_LigShift();
}

void TKGraph_Base::Set_xLigShift(double Value)
{
    FXAxis->Set_LigShift(Value);
    Set_Modified();
}

TGraphStepRec TKGraph_Base::Get_xStep() const
{
    return FXAxis->Get_Step();
}

void TKGraph_Base::Set_xStep(const TGraphStepRec &Value)
{
    FXAxis->Set_Step(Value);
    Set_Modified();
}

void TKGraph_Base::ResetRange_xAxis()
{
    FXAxis->Reset_Range();
    Update_AtDesignTime();
    Set_Modified();
}

// A legend that ends in a line break is locked against the user: the text stays and the answer is
// false. The test needs the untrimmed text, as trimming would remove the mark.
bool TKGraph_Base::Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const QString &Value)
{
    if (EndsWithCRLF(Get_LegendFormat(GraphAxisType, false).LegendStr))
        return false;
    Set_LegendStr(GraphAxisType, Value);
    return true;
}

void TKGraph_Base::Set_LegendStr(TGraphAxisTypes GraphAxisType, const QString &Value)
{
    TGraphLegendFormatRec P = Get_LegendFormat(GraphAxisType, false);
    P.LegendStr = Value;
    Set_LegendFormat(GraphAxisType, P);
    Set_Modified();
}

void TKGraph_Base::Set_LegendStrUnits(TGraphAxisTypes GraphAxisType, const QString &Value,
                                      TUnitTypes Units)
{
    TGraphLegendFormatRec P = Get_LegendFormat(GraphAxisType, false);
    P.LegendStr = Value;
    P.DeciUnits.U = Units;
    Set_LegendFormat(GraphAxisType, P);
    Set_Modified();
}

QString TKGraph_Base::Get_LegendStr(TGraphAxisTypes GraphAxisType) const
{
    return Get_LegendFormat(GraphAxisType, true).LegendStr;
}

void TKGraph_Base::Set_DeciUnits(TGraphAxisTypes GraphAxisType, const TDeciUnitsRec &Value)
{
    // The setters change one field by reading the whole format, altering it and writing it back.
    // They read it untrimmed, or changing the units would silently strip the line break that locks
    // a legend.
    TGraphLegendFormatRec P = Get_LegendFormat(GraphAxisType, false);
    P.DeciUnits = Value;
    Set_LegendFormat(GraphAxisType, P);
    Set_Modified();
}

void TKGraph_Base::Set_Units(TGraphAxisTypes GraphAxisType, TUnitTypes Value)
{
    TGraphLegendFormatRec P = Get_LegendFormat(GraphAxisType, false);
    P.DeciUnits.U = Value;
    Set_LegendFormat(GraphAxisType, P);
    Set_Modified();
}

void TKGraph_Base::Set_Decimals(TGraphAxisTypes GraphAxisType, int32_t Value)
{
    TGraphLegendFormatRec P = Get_LegendFormat(GraphAxisType, false);
    P.DeciUnits.D = Value;
    Set_LegendFormat(GraphAxisType, P);
    Set_Modified();
}

void TKGraph_Base::Set_DefRangeActive(TGraphAxisTypes GraphAxisType, bool Value)
{
    TGraphLegendFormatRec P = Get_LegendFormat(GraphAxisType, false);
    P.DefRangeActive = Value;
    Set_LegendFormat(GraphAxisType, P);
    Set_Modified();
}

void TKGraph_Base::Set_LogDyn(TGraphAxisTypes GraphAxisType, bool Value)
{
    // Because the flag is shared, setting it for x changes y too, and setting it for one z axis
    // changes the others.
    TStyleGridStyleRec &G = FStyleLayout->FGrid;
    (GraphAxisType == gar_xAxis || GraphAxisType == gar_yAxis ? G.LogDynAbsc : G.LogDynOrdi) =
        Value;
    Set_Modified();
}

void TKGraph_Base::Setup_Sizing(TDirSet aSizingSet, TGraphSizingModeTypes aSizingMode,
                                TGraphSizingEvent aOnSizing)
{
    FSizingSet = aSizingSet;
    FSizingMode = aSizingMode;
    OnOuterSizing = std::move(aOnSizing);
}

// Both parts of Setup_Sizing are needed: an empty set of directions or a missing handler turns
// outer sizing off.
bool TKGraph_Base::HasSizing() const
{
    return !FSizingSet.isEmpty() && bool(OnOuterSizing);
}

TGraphAxisTypes TKGraph_Base::ScreenPointToGraphAxisType(const TPoint &aPoint) const
{
    // The hit test uses the rectangles of the last layout, which are in widget coordinates, so the
    // screen point is converted first.
    const QPoint c = mapFromGlobal(QPoint(aPoint.X, aPoint.Y));
    return PointToGraphAxisType({c.x(), c.y()}, FGraphType, FGraphRects.Graph,
                                FGraphRects.LevelLeg);
}

void TKGraph_Base::TransposeSphAngles()
{
    TCurveDataListBase *CDs = Get_CurveDataList();
    if (!CDs)
        return;
    // Held over both steps, so that the curves are not seen transposed while their y range is
    // still the old one.
    TCurveDataLock lock;
    CDs->TransposeSphAngles();
    CDs->Check_YRange();
}

void TKGraph_Base::RoundToGridLines(THorizVertTypes aDirection, int32_t aMousePos,
                                    bool aIsLargeStep, double &aValue)
{
    // The direction picks which axis supplies range and rectangle. The grid lists are those of the
    // last SizeAxis, and aValue is both the start and the result.
    const TGraphRangeRec RE = aDirection == hv_Horiz ? Get_xRangeEx() : Get_yRangeEx();
    RoundToGridLines_HV(RE.GR, RE.R, aMousePos, aValue, aIsLargeStep, *FDrawGridList_Main,
                        *FDrawGridList_Sub1, *FDrawGridList_Sub2, aDirection);
}

// Moves aValue from one grid line to the next in the given direction and tells whether it is still
// inside the range. With a range of 20 to 20000 a start value of 50000 first becomes 20000 and
// then steps from there.
bool TKGraph_Base::RoundToGridLines(TDirTypes aDirType, int32_t aMousePos, bool aIsLargeStep,
                                    double &aValue)
{
    const bool horiz = aDirType == dtLeft || aDirType == dtRight;
    const TGraphRangeRec RE = horiz ? Get_xRangeEx() : Get_yRangeEx();
    // The range may run downwards, and std::clamp needs its bounds in ascending order.
    const double lo = std::min(RE.R.min, RE.R.max), hi = std::max(RE.R.min, RE.R.max);
    // A value beyond the range (a marker left outside by a zoom) comes back
    // to the range's end first, so a key brings it in.
    aValue = std::clamp(aValue, lo, hi);
    RoundToGridLines_Dir(RE.GR, RE.R, aMousePos, aValue, aIsLargeStep, *FDrawGridList_Main,
                         *FDrawGridList_Sub1, *FDrawGridList_Sub2, aDirType);
    return aValue >= lo && aValue <= hi;
}

// ---------------------------------------------------------------------------
// The axis link

void TKGraph_Base::Get_DefaultRangeAxis(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                        TStyleRangeRec &aRange) const
{
    FStyleLayout->Get_DefaultRangeAxis(aGraphType, aGraphAxisType, aRange);
}

void TKGraph_Base::Get_DefaultIsoGrid(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                      TIsoGridRec &aIsoGrid) const
{
    FStyleLayout->Get_DefaultIsoGrid(aGraphType, aGraphAxisType, aIsoGrid);
}

bool TKGraph_Base::Has_PolarType() const
{
    return FStyleLayout->Has_PolarType();
}

// Unlike the overload by axis alone, this one names the graph type, so it can reach the format of
// a type other than the current one, and it returns the text untrimmed.
TGraphLegendFormatRec TKGraph_Base::Get_LegendFormat(TGraphTypes aGraphType,
                                                     TGraphAxisTypes aGraphAxisType) const
{
    TGraphLegendFormatRec P;
    FStyleLayout->Get_LegendFormat(aGraphType, aGraphAxisType, P);
    return P;
}

// Writes to the style without calling Set_Modified; reporting the change is up to the caller.
void TKGraph_Base::Set_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                    const TGraphLegendFormatRec &aFormat)
{
    FStyleLayout->Set_LegendFormat(aGraphType, aGraphAxisType, aFormat);
}

TGridStyleTypes TKGraph_Base::Get_GridStyle(TGraphTypes aGraphType) const
{
    return FStyleLayout->FGrid.GridStyles[aGraphType];
}

void TKGraph_Base::Set_GridStyle(TGraphTypes aGraphType, TGridStyleTypes aValue)
{
    FStyleLayout->FGrid.GridStyles[aGraphType] = aValue;
}

TStyleOldAxisCompatibilityRec TKGraph_Base::Get_OldAxisCompatibility() const
{
    return FStyleLayout->FCompatibility;
}

// ---------------------------------------------------------------------------
// Modification

void TKGraph_Base::Set_Modified()
{
    // A handler of the host takes the place of the notice to the main form; the two are not sent
    // together.
    if (OnSetModified)
        OnSetModified(this);
    else
        Notify_MainFormModified();
}

void TKGraph_Base::Update_AtDesignTime()
{
    // There is no form designer here.
}

// ---------------------------------------------------------------------------
// Streams

namespace {

constexpr int32_t cGraphBlockVersion = 4;
constexpr int32_t cGraphPropertiesVersion = 1;

// Returns -1 when there is no stream, which StreamReader takes as a sign that it cannot go back.
qint64 StreamPos(TKStreamer &S)
{
    return S.Stream() ? S.Stream()->pos() : -1;
}

} // namespace

// The order of the calls is the file format and must match StreamReader. The graph type comes
// last, so on reading the axis and the style are handled before the new type is known.
void TKGraph_Base::StreamWriter(TKStreamer &S) const
{
    S.WriteBegin(cGraphBlockVersion);
    S.WriteID(FID);
    S.WriteType(FStyleLayout->FGrid.SizingType);
    S.WriteZahl(FStyleLayout->FGrid.AspectRatio);
    S.WriteString(FInfoStr);
    FXAxis->StreamWriter(S);
    FStyleLayout->StreamWriter(S);
    S.WriteType(FGraphType);
    S.WriteEnd();
}

// ID, info text and graph type are collected in locals and stored after ReadEnd, so a broken
// stream leaves them as they were. The axis and the style are read straight into their objects,
// though, and may have changed by the time an exception is thrown.
void TKGraph_Base::StreamReader(TKStreamer &S, bool WithID)
{
    int64_t id = FID;
    TGraphSizingTypes sizing = gsz_Window;
    double aspect = 0;
    TGraphTypes graphType = FGraphType;
    QString info;
    const int32_t version = S.ReadBegin(cGraphBlockVersion);
    S.ReadID(id, 1, 0);
    S.ReadDummyBytes(4, 0, 1);
    S.ReadType(sizing, 2, 0);
    // The sizing type of this block is used up to version 2; from version 3 on the style brings
    // its own, so the range check is needed for the old blocks alone.
    if (version <= 2 && (sizing < gsz_Window || sizing > gsz_AspectRatio))
        throw EBrokenStream();
    S.ReadZahl(aspect, 1, 0);
    S.ReadString(info, 1, 0, -1);
    // The x axis converts old log scales by the style's compatibility record;
    // the record of a style read before, from another file, must not count:
    // the axis reads again once this block's own style is known.
    FStyleLayout->FCompatibility.Applicable = false;
    const qint64 axisPos = StreamPos(S);
    if (version >= 1)
        FXAxis->StreamReader(S);
    if (version >= 3) {
        FStyleLayout->StreamReader(S);
        // Second pass over the axis. If the axis began at position 40 and the style ended at 900,
        // the stream goes back to 40, the axis is read again with the style's record now valid,
        // and the stream goes on at 900. Without the last seek the graph type would be read from
        // the wrong place.
        if (FStyleLayout->FCompatibility.Applicable && axisPos >= 0) {
            const qint64 after = StreamPos(S);
            S.Stream()->seek(axisPos);
            FXAxis->StreamReader(S);
            S.Stream()->seek(after);
        }
    }
    S.ReadType(graphType, 4, 0);
    // FGraphType indexes the grid style table of the style, so a value outside the enumeration
    // must not get through.
    if (graphType < gt_Cartesian || graphType > gt_Ballon)
        throw EBrokenStream();
    if (version <= 2 && !Style_AspectRatioFits(aspect))
        throw EBrokenStream();
    S.ReadEnd();
    // An ID from the stream is taken over only if no other registered graph holds it. Loading a
    // second copy of the same graph therefore keeps the ID given by the constructor, and
    // Get_GraphOnID stays unambiguous.
    const TKGraph_Base *holder = GraphServer ? GraphServer->Get_GraphOnID(id) : nullptr;
    if (WithID && (!holder || holder == this))
        FID = id;
    if (version >= 1)
        FInfoStr = info;
    // Old blocks keep the sizing outside the style, so it is moved there. Version 1 gets
    // gsz_Window, whatever the local variable holds.
    if (version >= 1 && version <= 2) {
        FStyleLayout->FGrid.SizingType = version >= 2 ? sizing : gsz_Window;
        FStyleLayout->FGrid.AspectRatio = aspect;
    }
    FGraphType = graphType;
}

// Leaves out the ID and the graph type, so that a graph reading these properties keeps its own
// identity and kind.
void TKGraph_Base::StreamWriter_GraphProperties(TKStreamer &S) const
{
    TCurveDataLock lock;
    S.WriteBegin(cGraphPropertiesVersion);
    S.WriteString(FInfoStr);
    FXAxis->StreamWriter(S);
    FStyleLayout->StreamWriter(S);
    S.WriteEnd();
}

void TKGraph_Base::StreamReader_GraphProperties(TKStreamer &S)
{
    TCurveDataLock lock;
    QString info;
    S.ReadBegin(cGraphPropertiesVersion);
    S.ReadString(info, 0, 0, -1);
    // Cleared so that a record left in the style by an earlier read cannot make the axis convert
    // its scale.
    FStyleLayout->FCompatibility.Applicable = false;
    FXAxis->StreamReader(S);
    FStyleLayout->StreamReader(S);
    S.ReadEnd();
    FInfoStr = info;
}

// Belongs after a read: the stream delivers icon bytes, which are decoded here, and the axis
// finishes its own loading.
void TKGraph_Base::AfterLoad()
{
    Setup_UserIcons();
    FXAxis->AfterLoad();
}

void TKGraph_Base::Initialize()
{
    FXAxis->Initialize(FGraphType);
}

// Copies through a memory stream, so whatever StreamWriter saves is copied and nothing else. The
// ID is not taken over, and the drawing lists are empty afterwards, so the graph needs a SizeAll
// before it shows the copied settings.
void TKGraph_Base::Assign(const TKGraph_Base &Source)
{
    Clear();
    std::unique_ptr<TKStreamer> S = TKStreamer::Create_Memory();
    Source.StreamWriter(*S);
    // Goes back to the start of the memory stream; otherwise the read would begin behind the data
    // just written.
    S->Reset();
    StreamReader(*S, false);
    AfterLoad();
}

// Copies the type and no contents. The new graph belongs to aParent; with a null parent the caller
// has to delete it.
TKGraph_Base *TKGraph_Base::Create_SameKind(QWidget *aParent) const
{
    auto *G = new TKGraph_Base(aParent);
    G->FGraphType = FGraphType;
    return G;
}

// Takes over style, info text and x axis from a graph that may be of another kind, while this
// graph keeps its own type.
void TKGraph_Base::AssignGraphProperties(const TKGraph_Base &Source)
{
    TCurveDataLock lock;
    const TGraphTypes own = FGraphType;
    struct TRestore
    {
        TKGraph_Base &G;
        TGraphTypes T;
        // Runs on an exception as well. Going through Set_GraphType, it also refreshes the
        // accessible name and reports the modification.
        ~TRestore() { G.Set_GraphType(T); }
    } restore{*this, own};
    FStyleLayout->Assign(*Source.FStyleLayout, false);
    // The style stores some settings once per graph type. From a polar source to a cartesian
    // target, the polar entries are copied to the cartesian place, where this graph will look for
    // them.
    FStyleLayout->Copy_GraphType(Source.FGraphType, own);
    FInfoStr = Source.FInfoStr;
    std::unique_ptr<TKStreamer> S = TKStreamer::Create_Memory();
    Source.FXAxis->StreamWriter(*S);
    S->Reset();
    FXAxis->StreamReader(*S);
}

void TKGraph_Base::Assign_Style(const TGraphStyle_Layout &aStyle, bool aWithLegends,
                                bool aWithDefRanges)
{
    // Saved first, because Assign overwrites the legends; they are put back when the caller does
    // not want the new ones.
    const TStyleLegendsRec kept = FStyleLayout->FLegends;
    FStyleLayout->Assign(aStyle, false);
    if (!aWithLegends)
        FStyleLayout->FLegends = kept;
    if (aWithDefRanges)
        FXAxis->Assign_Style_DefRange();
    // The callback type has no const, so the cast is needed, but the handler gets the caller's own
    // style and must not write to it.
    if (OnAssignStyleForSibling)
        OnAssignStyleForSibling(this, const_cast<TGraphStyle_Layout *>(&aStyle), aWithLegends,
                                aWithDefRanges);
}

// Empties the four grid lists and the legend list. There is no curve data at this level to clear.
void TKGraph_Base::Clear_Data()
{
    FDrawGridList_Main->Clear();
    FDrawGridList_Sub1->Clear();
    FDrawGridList_Sub2->Clear();
    FDrawGridList_Phase->Clear();
    FDrawAxisLegendList->Clear();
}

void TKGraph_Base::Clear()
{
    Clear_Data();
    Clear_UserIcons();
}

// A graph without a curve list answers null, just as for an unknown ID.
TCurveDataGraph *TKGraph_Base::Get_CurveOnID(int64_t anID) const
{
    const TCurveDataListBase *CDs = Get_CurveDataList();
    return CDs ? CDs->Get_CurveOnID(anID) : nullptr;
}

TCurveDataGraph *TKGraph_Base::Get_CurveOnLinkIDStr(const QString &aLinkIDStr) const
{
    const TCurveDataListBase *CDs = Get_CurveDataList();
    return CDs ? CDs->Get_CurveOnLinkIDStr(aLinkIDStr) : nullptr;
}

bool TKGraph_Base::Get_SelMarker_Value(TBodeTypes /*aBodeType*/, bool /*aKeepContPhase*/,
                                       T2Vector &aAbsc, Complex &aValue) const
{
    // There is no marker at this level; the outputs are zeroed so that a caller who ignores the
    // result does not read old values.
    aAbsc = {};
    aValue = {};
    return false;
}

TObject *TKGraph_Base::Get_PointerToHostingRichView() const
{
    TObject *Obj = nullptr;
    if (OnPointerToHostingRichView)
        OnPointerToHostingRichView(const_cast<TKGraph_Base *>(this), 0, QString(), Obj);
    return Obj;
}

void TKGraph_Base::PostToHostingForm(int32_t aMsg, int32_t aWParam, int32_t aLParam) const
{
    TObject *Obj = nullptr;
    auto *self = const_cast<TKGraph_Base *>(this);
    // The contour host goes first if both callbacks are connected. The callback fills in the form;
    // if it leaves Obj null, nothing is sent.
    if (OnPointerToHostingContourForm)
        OnPointerToHostingContourForm(self, 0, QString(), Obj);
    else if (OnPointerToHostingBallonForm)
        OnPointerToHostingBallonForm(self, 0, QString(), Obj);
    if (auto *form = dynamic_cast<QObject *>(Obj))
        QCoreApplication::postEvent(form, new TMVMessageEvent(aMsg, aWParam, aLParam));
}

bool TKGraph_Base::GetLegendRect(TRect &aRect) const
{
    // The rectangle is filled in even when the answer is false, so the return value has to be
    // tested.
    aRect = FGraphRects.Graph;
    return HasLegends(false);
}

TGraphViewRec TKGraph_Base::Get_GraphView()
{
    TGraphViewRec V;
    V.HasLegend = HasLegends(false);
    V.GraphType = FGraphType;
    V.xAxisType = FXAxis->Get_AxisType();
    V.xRange = FXAxis->Get_Range();
    V.xLigShift = FXAxis->Get_LigShift();
    V.xUnits = Get_Units(gar_xAxis, btReal);
    V.GraphRect = FGraphRects.Graph;
    return V;
}

void TKGraph_Base::UpdateGraph(TGraphAxisSet /*AutoRangeSet*/)
{
    if (OnUpdateGraph)
        OnUpdateGraph(this);
}

// Ranges the x axis when asked to, and also unasked when its present range is unusable. SizeAll
// passes an empty set to get just this repair.
void TKGraph_Base::AutoRange(TGraphAxisSet AutoRangeSet)
{
    if (AutoRangeSet.contains(gar_xAxis) || !IsValid_GraphRange(Get_xRangeEx()))
        AutoRange_xAxis(max_Full);
}

void TKGraph_Base::Finish_MouseAction(bool /*CtrlDown*/)
{
    // Qt's implicit grab ends with the release.
}

void TKGraph_Base::UpdateGraph()
{
    UpdateGraph({gar_xAxis, gar_yAxis, gar_zLAxis, gar_zRAxis, gar_zAxis});
}

// Names the value axes alone, so a change of the values does not ask for a new range on x or y.
void TKGraph_Base::UpdateGraph_Values()
{
    UpdateGraph({gar_zLAxis, gar_zRAxis, gar_zAxis});
}

// ---------------------------------------------------------------------------
// Sibling notices

namespace {

// Marks a handler as running for as long as the scope lasts, exceptions
// included; false when it already runs.
class TReentryGuard
{
public:
    // FEntered takes the old state of the flag before the body sets it.
    explicit TReentryGuard(bool &aFlag) : FFlag(aFlag), FEntered(!aFlag) { FFlag = true; }
    ~TReentryGuard()
    {
        // Only the guard that set the flag clears it. A nested guard finds the flag set, has
        // FEntered false and leaves it alone; otherwise the outer handler would count as finished
        // while still running.
        if (FEntered)
            FFlag = false;
    }
    // A copy would clear the flag a second time, at the end of another scope.
    TReentryGuard(const TReentryGuard &) = delete;
    TReentryGuard &operator=(const TReentryGuard &) = delete;
    bool Entered() const { return FEntered; }

private:
    bool &FFlag;
    bool FEntered;
};

} // namespace

void TKGraph_Base::NotifyRangeSet(TGraphRangeTypes RangeType)
{
    if (OnRangeSet)
        OnRangeSet(this, RangeType);
}

void TKGraph_Base::NotifyRangeSetForSibling(TGraphRangeTypes RangeType)
{
    // Linked graphs tell each other of changes. When A sets its range, B follows and tells A
    // again; A finds its own flag set and stays quiet, which ends the circle.
    const TReentryGuard guard(FInRangeSetForSibling);
    if (guard.Entered() && OnRangeSetForSibling)
        OnRangeSetForSibling(this, RangeType);
}

void TKGraph_Base::NotifyLegendForSibling(TGraphAxisTypes GraphAxisType)
{
    // The legend notice and the data notice below have flags of their own, so one kind of notice
    // may still be sent while another is running.
    const TReentryGuard guard(FInLegendForSibling);
    if (guard.Entered() && OnLegendForSibling)
        OnLegendForSibling(this, GraphAxisType);
}

void TKGraph_Base::NotifyDataPropForSibling(const TDataPropRec &DataProp)
{
    const TReentryGuard guard(FInDataPropForSibling);
    if (guard.Entered() && OnDataPropForSibling)
        OnDataPropForSibling(this, DataProp);
}

// ---------------------------------------------------------------------------
// Commands

void TKGraph_Base::Post_MainFormRequest(int32_t aMsg, bool aWantsHere, const TPoint &aPopupPoint)
{
    // A graph outside the registry could not be found by the host.
    if (!MainFormHandleExists() || FGraphServerHandle < 0)
        return;
    // The hit test makes sense only when the user pointed at a place; a command from elsewhere
    // sends gar_DontCare.
    const TGraphAxisTypes at = aWantsHere ? ScreenPointToGraphAxisType(aPopupPoint) : gar_DontCare;
    // The handle is posted, not a pointer: if the graph is deleted before the message is handled,
    // the lookup finds nothing instead of reaching a dead object.
    PostToMainForm(aMsg, at, FGraphServerHandle);
}

void TKGraph_Base::Execute_Paste(bool aWantsHere, const TPoint &aPopupPoint)
{
    // Graph items on the clipboard are handled here; the main form is asked only when this fails.
    if (Paste_GraphItems())
        return;
    Post_MainFormRequest(cMsg_MainForm_Paste, aWantsHere, aPopupPoint);
}

void TKGraph_Base::Execute_Import(bool aWantsHere, const TPoint &aPopupPoint)
{
    Post_MainFormRequest(cMsg_MainForm_Import, aWantsHere, aPopupPoint);
}

namespace {

TExportAsPictureProc &ExportAsPictureProc()
{
    static TExportAsPictureProc proc = nullptr;
    return proc;
}

} // namespace

TExportAsPictureProc Register_ExportAsPicture(TExportAsPictureProc aProc)
{
    // Hands back the former procedure, so a caller can put it back later or pass calls on to it.
    return std::exchange(ExportAsPictureProc(), aProc);
}

void TKGraph_Base::Execute_ExportAsPicture()
{
    // Does nothing until a procedure has been registered.
    if (TExportAsPictureProc proc = ExportAsPictureProc())
        proc(this);
}

void TKGraph_Base::Execute_Export()
{
    if (MainFormHandleExists() && FGraphServerHandle >= 0)
        PostToMainForm(cMsg_MainForm_Export, 0, FGraphServerHandle);
}

bool TKGraph_Base::Execute_Save()
{
    return SaveGraphFile(*this);
}

bool TKGraph_Base::Execute_Open()
{
    // A failed or cancelled open returns before Set_Modified, so the document is not marked as
    // changed.
    if (!OpenGraphFile(*this))
        return false;
    Set_Modified();
    return true;
}

// ---------------------------------------------------------------------------
// Layout

int32_t TKGraph_Base::Calc_FontSizes(const TWHRec &aOuterSize)
{
    const TStyleGraphFontRec &F = FStyleLayout->FFont;
    // At least 1, since the scale below divides by it.
    const int32_t styleSize = std::max(F.Size, 1);
    int32_t base = styleSize;
    if (F.SizeGraphDyn) {
        // A painter is needed to measure text. Its image gets the same resolution as the grid
        // bitmap, 96 / 0.0254 or about 3780 dots per metre at 96 dpi, so the fitted size also
        // holds for the real drawing.
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int32_t dpm = Round_Int(Get_MarginDPI() / 0.0254);
        probe.setDotsPerMeterX(dpm);
        probe.setDotsPerMeterY(dpm);
        QPainter p(&probe);
        QFont f(Get_FontName());
        f.setPointSize(styleSize);
        p.setFont(f);
        base = Fit_FontSize(p, aOuterSize);
    }
    // Scales the other legend types in step with the fitted size. A style size of 10 fitted to 15
    // gives 1.5, so a legend with a SizeDiff of 2 becomes 12 * 1.5 = 18 points.
    FFontScaleParameter = double(base) / styleSize;
    for (int32_t t = 0; t < int32_t(EnumCount<TGraphLegendTypes>); ++t) {
        const TGraphLegendTypes lt = TGraphLegendTypes(t);
        // The numbers are the reference size, so their SizeDiff is not applied.
        const int32_t own = lt == glg_Numbers ? F.Size : F.Size + F.Fonts[lt].SizeDiff;
        const int32_t size = std::max(Round_Int(own * FFontScaleParameter), 2);
        FFontSizes[lt] = size;
        FFontHeights[lt] = FontHeightOf(size);
    }
    return base;
}

int32_t TKGraph_Base::Get_HeaderHeight(int32_t aSpacer) const
{
    // Without a header even the gap is left out, so ExLeg starts at the outer edge.
    return Get_Has_Header() ? Int_Add(Get_FontHeight(glg_Header), aSpacer) : 0;
}

namespace {

void Set_AllRects(TGraphRectRec &G, const TRect &R)
{
    // Starts each rectangle as the full area, so the layout methods need to set only the edges
    // that move inwards.
    G = {R, R, R, R, R, R, R};
}

} // namespace

// Works from the outside in: header, axis titles, numbers, graph. With horizontal legends, no
// header, an area 400 high from 0, S = 12, number font 12 and legend font 14, legW is 20; the
// graph starts at 20 + 12 = 32, the numbers end at 380 - 12 - 3 = 365 and the graph ends at 362.
void TKGraph_Base::SizeLayout_Cartesian(const TRect &R, const TWHRec &GSize,
                                        TGraphSizingDirTypes Dir, TGraphRectRec &G) const
{
    int32_t S, S2, S4, S23;
    Get_Spacers(S, S2, S4, S23);
    const TRect Space = Get_Space();
    const int32_t hN = Get_FontHeight(glg_Numbers), hL = Get_FontHeight(glg_Legends);
    const int32_t hM = Get_FontHeight(glg_Marker), Hd = Get_HeaderHeight(S);
    const bool vert = Get_LegendLayout() == gll_Vert;
    const bool outside = Get_GridStyle() == gs_Outside || Get_GridStyle() == gs_OutsideTicks;
    const bool right = ShowOrdiRight(), detached = IsRightOrdiDetached();
    int32_t WL = Space.Left, WR = Space.Right;
    // A margin of 0 in the style means automatic. Numbers outside the frame need room for their
    // digits: font height 12 and 2 decimals give 12 * (2 + 2) = 48. Without outside numbers one
    // spacer is enough.
    if (WL == 0)
        WL = outside && ShowOrdiLeft() ? Int_Mul(hN, Int_Add(Get_Decimals(gar_zLAxis), 2)) : S;
    // A detached right ordinate gets the room for its numbers even when the grid style itself puts
    // none outside.
    if (WR == 0)
        WR = right && (detached || outside) ? Int_Mul(hN, Int_Add(Get_Decimals(gar_zRAxis), 2)) : S;
    const int32_t legW = Int_Add(hL, S2);
    Set_AllRects(G, R);
    G.ExLeg.Top = Int_Add(R.Top, Hd);
    // With vertical legends the titles stand at the sides, so no strip is taken at the top;
    // instead the left and right margins grow by legW, and the marker legend gets a line of its
    // own below.
    G.AxisLeg.Top = vert ? G.ExLeg.Top : Int_Add(G.ExLeg.Top, legW);
    G.NumLeg.Top = G.AxisLeg.Top;
    G.Graph.Top = Int_Add(G.NumLeg.Top, S);
    G.AxisLeg.Bottom = Int_Sub(R.Bottom, legW);
    G.ExLeg.Bottom = vert ? Int_Sub(G.AxisLeg.Bottom, hM) : G.AxisLeg.Bottom;
    G.NumLeg.Bottom = Int_Sub(Int_Sub(G.ExLeg.Bottom, hN), S4);
    G.Graph.Bottom = Int_Sub(G.NumLeg.Bottom, S4);
    G.NumLeg.Left = Int_Add(G.AxisLeg.Left, vert ? Int_Add(WL, legW) : WL);
    G.Graph.Left = Int_Add(G.NumLeg.Left, S23);
    G.NumLeg.Right = Int_Sub(G.AxisLeg.Right, vert ? Int_Add(WR, legW) : WR);
    // A detached right ordinate needs a wider gap to the graph: with S = 12 that is 18 instead of
    // 8.
    G.Graph.Right = Int_Sub(G.NumLeg.Right, right && detached ? Int_Add(S, S2) : S23);
    // Comes last because it adjusts the finished set of rectangles to the wanted size and aspect
    // ratio; a ratio of 0 leaves the shape free.
    Resize_GraphRects(Dir, R, GSize, G, Get_AspectRatio());
}

// Keeps the title strip at the top in both legend layouts, unlike the cartesian case, and uses the
// same side margin left and right so that the circle stays near the middle.
void TKGraph_Base::SizeLayout_Polar(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                                    TGraphRectRec &G) const
{
    int32_t S, S2, S4, S23;
    Get_Spacers(S, S2, S4, S23);
    const int32_t hN = Get_FontHeight(glg_Numbers), hL = Get_FontHeight(glg_Legends);
    const int32_t hM = Get_FontHeight(glg_Marker), Hd = Get_HeaderHeight(S);
    const bool vert = Get_LegendLayout() == gll_Vert;
    int32_t W3 = Get_Space().Left;
    // The automatic margin is three number heights, as the angle numbers around the circle do not
    // depend on the decimals of an axis.
    if (W3 == 0)
        W3 = Int_Mul(3, hN);
    const int32_t legW = Int_Add(hL, S2);
    Set_AllRects(G, R);
    G.ExLeg.Top = Int_Add(R.Top, Hd);
    G.AxisLeg.Top = Int_Add(G.ExLeg.Top, legW);
    G.NumLeg.Top = Int_Sub(G.AxisLeg.Top, S2);
    G.Graph.Top = Int_Add(G.AxisLeg.Top, S);
    G.AxisLeg.Bottom = Int_Sub(R.Bottom, legW);
    G.ExLeg.Bottom = vert ? Int_Sub(G.AxisLeg.Bottom, hM) : G.AxisLeg.Bottom;
    G.NumLeg.Bottom = Int_Sub(Int_Sub(G.ExLeg.Bottom, hN), S4);
    G.Graph.Bottom = Int_Sub(G.NumLeg.Bottom, S4);
    G.NumLeg.Left = Int_Add(G.AxisLeg.Left, vert ? Int_Add(W3, legW) : W3);
    G.Graph.Left = Int_Add(G.NumLeg.Left, S2);
    G.NumLeg.Right = Int_Sub(G.AxisLeg.Right, vert ? Int_Add(W3, legW) : W3);
    G.Graph.Right = Int_Sub(G.NumLeg.Right, S23);
    Resize_GraphRects(Dir, R, GSize, G, Get_AspectRatio());
}

void TKGraph_Base::SizeLayout_Contour(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                                      TGraphRectRec &G) const
{
    int32_t S, S2, S4, S23;
    Get_Spacers(S, S2, S4, S23);
    const int32_t hN = Get_FontHeight(glg_Numbers), hL = Get_FontHeight(glg_Legends);
    const int32_t hM = Get_FontHeight(glg_Marker), Hd = Get_HeaderHeight(S);
    const bool vert = Get_LegendLayout() == gll_Vert;
    int32_t WL = Get_Space().Left;
    if (WL == 0)
        WL = Int_Mul(hN, Int_Add(Get_Decimals(gar_yAxis), 2));
    // Width of the level legend. It stays 0 when there is nothing to explain, and then no strip is
    // reserved on the right.
    int32_t e = 0;
    if (HasLegends(false)) {
        e = Get_LevelLegendWidth();
        if (e == 0)
            e = Int_Mul(hN, Int_Add(Get_Decimals(gar_zAxis), 1));
    }
    const int32_t legW = Int_Add(hL, S2);
    Set_AllRects(G, R);
    G.ExLeg.Top = Int_Add(R.Top, Hd);
    G.AxisLeg.Top = G.NumLeg.Top = Int_Add(G.ExLeg.Top, legW);
    G.Graph.Top = Int_Add(G.AxisLeg.Top, S);
    G.AxisLeg.Bottom = Int_Sub(R.Bottom, legW);
    G.ExLeg.Bottom = vert ? Int_Sub(G.AxisLeg.Bottom, hM) : G.AxisLeg.Bottom;
    G.NumLeg.Bottom = Int_Sub(Int_Sub(G.ExLeg.Bottom, hN), S4);
    G.Graph.Bottom = Int_Sub(G.NumLeg.Bottom, S4);
    G.NumLeg.Left = Int_Add(G.AxisLeg.Left, vert ? Int_Add(WL, legW) : WL);
    G.Graph.Left = Int_Add(G.NumLeg.Left, S23);
    // The right side makes room for the level legend and a spacer instead of numbers, as a contour
    // has no right ordinate.
    G.NumLeg.Right = Int_Sub(Int_Sub(R.Right, e), S);
    G.Graph.Right = Int_Sub(G.NumLeg.Right, S);
    Resize_GraphRects(Dir, R, GSize, G, Get_AspectRatio());
    // Placed after the resizing, since it has to line up with the final top and bottom of the
    // graph.
    if (e > 0)
        G.LevelLeg = {G.NumLeg.Right, G.Graph.Top, Int_Add(G.NumLeg.Right, e), G.Graph.Bottom};
}

void TKGraph_Base::SizeLayout_Ballon(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                                     TGraphRectRec &G) const
{
    // Takes the default spacer of the screen, not the one of the style, and has narrow side
    // margins because no axis numbers stand beside a balloon.
    const int32_t S0 = Get_DefaultSpacer(), S2 = S0 / 2, S4 = S2 / 2;
    const int32_t hN = Get_FontHeight(glg_Numbers), hL = Get_FontHeight(glg_Legends);
    const int32_t Hd = Get_Has_Header() ? Int_Add(Get_FontHeight(glg_Header), S4) : 0;
    int32_t e = 0;
    if (HasLegends(false)) {
        e = Get_LevelLegendWidth();
        if (e == 0)
            e = Int_Mul(hN, Int_Add(Get_Decimals(gar_zAxis), 1));
    }
    Set_AllRects(G, R);
    G.ExLeg.Top = Int_Add(R.Top, Hd);
    G.AxisLeg.Top = Int_Add(Int_Add(G.ExLeg.Top, hL), S2);
    G.NumLeg.Top = Int_Sub(G.AxisLeg.Top, S2);
    G.Graph.Top = Int_Add(G.AxisLeg.Top, S0);
    G.AxisLeg.Bottom = G.ExLeg.Bottom = G.NumLeg.Bottom = Int_Sub(Int_Sub(R.Bottom, hL), S2);
    G.Graph.Bottom = Int_Sub(G.NumLeg.Bottom, S4);
    G.Graph.Left = Int_Add(R.Left, S2);
    G.Graph.Right = Int_Sub(R.Right, S0);
    Resize_GraphRects(Dir, R, GSize, G, Get_AspectRatio());
    if (e > 0)
        G.LevelLeg = {G.NumLeg.Right, G.Graph.Top, Int_Add(G.NumLeg.Right, e), G.Graph.Bottom};
}

void TKGraph_Base::SizeLayout_Type(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                                   TGraphRectRec &G) const
{
    switch (FGraphType) {
    case gt_Cartesian:
        SizeLayout_Cartesian(R, GSize, Dir, G);
        break;
    case gt_Polar:
        SizeLayout_Polar(R, GSize, Dir, G);
        break;
    case gt_Contour:
        SizeLayout_Contour(R, GSize, Dir, G);
        break;
    case gt_Ballon:
        SizeLayout_Ballon(R, GSize, Dir, G);
        break;
    }
}

void TKGraph_Base::SizeLayout()
{
    // Computed aside: an overflow leaves the last good layout in place.
    const TRect R = Get_OuterRect();
    TGraphRectRec rects;
    const int32_t b1 = Calc_FontSizes(Rect_Size(R));
    SizeLayout_Type(R, {0, 0}, gsd_Fixed, rects);
    // The first pass fits the fonts to the outer area, but an aspect ratio may leave a smaller
    // envelope. The fonts are then fitted to that, and the rectangles are computed once more if
    // the base size differs. There is no third pass.
    if (FStyleLayout->FFont.SizeGraphDyn) {
        const int32_t b2 = Calc_FontSizes(Rect_Size(rects.Env));
        if (b2 != b1)
            SizeLayout_Type(R, {0, 0}, gsd_Fixed, rects);
    }
    // Stored only now, when nothing above has thrown.
    FGraphRects = rects;
    const TRect &G = FGraphRects.Graph;
    // Added in 64 bits, because the sum of two large coordinates could leave the 32-bit range.
    FGraphCenter = {int32_t((int64_t(G.Left) + G.Right) / 2),
                    int32_t((int64_t(G.Top) + G.Bottom) / 2)};
}

// Finds the envelope needed for a graph area of GSize, or, when GSize is empty, fits the envelope
// passed in NewEnvSize to the aspect ratio. The rectangles of the graph on screen are not touched,
// as each trial uses its own set.
void TKGraph_Base::SizeLayout_CalcOnly(TGraphSizingDirTypes CalcDir, const TWHRec &GSize,
                                       TWHRec &NewEnvSize)
{
    // The trial sizes must not leave their fonts on the graph shown.
    const auto sizes = FFontSizes;
    const auto heights = FFontHeights;
    const double scale = FFontScaleParameter;
    struct TRestore
    {
        TKGraph_Base &G;
        decltype(sizes) S;
        decltype(heights) H;
        double P;
        ~TRestore()
        {
            G.FFontSizes = S;
            G.FFontHeights = H;
            G.FFontScaleParameter = P;
        }
    } restore{*this, sizes, heights, scale};

    const double ratio = Get_AspectRatio();
    // Decides which of the two questions is asked. The sum is taken in 64 bits to avoid overflow.
    const bool wanted = int64_t(GSize.W) + GSize.H > 0;
    TWHRec fitted = GSize;
    if (wanted) {
        fitted = Get_AspectExtent(GSize, CalcDir, ratio);
        // First guess: the graph plus a tenth for its margins, so 300 x 200 starts with 330 x 220.
        // The floor of 30 keeps tiny requests workable.
        NewEnvSize = {Round_Int(std::max(fitted.W, 30) * 1.1),
                      Round_Int(std::max(fitted.H, 30) * 1.1)};
    } else {
        if (NewEnvSize.W <= 0 && NewEnvSize.H <= 0)
            NewEnvSize = {30, 30};
        // Without a fixed ratio the given envelope is already the answer.
        if (!Get_AspectRatioEnabled())
            return;
    }
    const TRect outer = Get_OuterRect();
    const bool dyn = FStyleLayout->FFont.SizeGraphDyn;
    // The graph lays itself out with the fonts of its outer size: the size
    // found is only right when it was laid out with its own fonts. The passes
    // go on while the fonts change; a base size met twice ends them.
    std::vector<int32_t> tried{Calc_FontSizes(NewEnvSize)};
    // Suppose the base sizes come out as 10, then 12, then 10 again: the second 10 is found in the
    // list and the loop ends, where a plain test for equality with the last size would swing for
    // ever.
    for (;;) {
        // The edges are inclusive, so 330 pixels from 0 end at 329.
        const TRect R{outer.Left, outer.Top, Int_Sub(Int_Add(outer.Left, NewEnvSize.W), 1),
                      Int_Sub(Int_Add(outer.Top, NewEnvSize.H), 1)};
        TGraphRectRec G;
        SizeLayout_Type(R, wanted ? fitted : TWHRec{0, 0}, CalcDir, G);
        NewEnvSize = Rect_Size(G.Env);
        if (!dyn)
            break;
        // Besides returning the base size, this call sets the font tables that the next pass lays
        // out with.
        const int32_t next = Calc_FontSizes(NewEnvSize);
        if (std::find(tried.begin(), tried.end(), next) != tried.end())
            break;
        tried.push_back(next);
    }
}

void TKGraph_Base::Setup_CanvasFont(QPainter &aCanvas, TGraphLegendTypes aLegendType) const
{
    QFont f(Get_FontName());
    // Qt accepts only point sizes above 0. The font stays on the canvas, so a caller that needs
    // the old one has to save the painter first.
    f.setPointSize(std::max(Get_FontSize(aLegendType), 1));
    aCanvas.setFont(f);
}

QString TKGraph_Base::Get_xAxisLegendText() const
{
    // A grid that could not be computed is reported in place of the title, so the user sees the
    // reason where the axis is labelled.
    if (FXAxis->GridError())
        return Get_GridErrorText(true);
    const TGraphLegendFormatRec F = Get_LegendFormat(gar_xAxis, true);
    const QString unit = Get_UnitLabel(F.DeciUnits.U, AxisType_IsDate(FXAxis->Get_AxisType()),
                                       FStyleLayout->FGrid.UnitBracketType, false);
    if (unit.isEmpty())
        return F.LegendStr;
    return F.LegendStr + QStringLiteral("  ") + unit;
}

void TKGraph_Base::SizeAxis()
{
    // The lists are emptied before CalcAxis, or the lines and numbers of the previous layout would
    // be drawn beside the new ones.
    for (TDrawGridList *L : {FDrawGridList_Main.get(), FDrawGridList_Sub1.get(),
                             FDrawGridList_Sub2.get(), FDrawGridList_Phase.get()})
        L->Size_Initialize();
    FDrawAxisLegendList->Clear();
    FXAxis->CalcAxis();
    const TGraphRectRec &G = FGraphRects;
    const int32_t hL = Get_FontHeight(glg_Legends), hH = Get_FontHeight(glg_Header);
    const QString title = Get_xAxisLegendText();
    TDrawAxisLegendList &L = *FDrawAxisLegendList;
    if (Get_LegendLayout() == gll_Horiz) {
        // Title and marker legend share one line: the title ends at the right edge of the graph,
        // the marker legend ends where the title's room begins. With a title 80 wide, a legend
        // font of 14 and the edge at 562, W is 80 + 42 = 122 and the marker legend ends at 440.
        if (IsCartesian() || IsContour()) {
            QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&probe);
            Setup_CanvasFont(p, glg_Legends);
            const int32_t W = Int_Add(p.fontMetrics().horizontalAdvance(title), Int_Mul(3, hL));
            L.AddLegend(G.Graph.Right, G.AxisLeg.Bottom, W, 2, false, title, glt_xAxis, false);
            SetMarkerLegendPosition(Int_Sub(G.Graph.Right, W), G.AxisLeg.Bottom,
                                    Int_Sub(Int_Sub(G.Graph.Right, G.Env.Left), W), 2);
        } else {
            // In the round graphs the line is split at the centre: the title takes the right half,
            // the marker legend the left.
            L.AddLegend(FGraphCenter.X, G.AxisLeg.Bottom, Int_Sub(G.Env.Right, FGraphCenter.X), 0,
                        false, title, glt_xAxis, false);
            SetMarkerLegendPosition(Int_Sub(FGraphCenter.X, hL), G.AxisLeg.Bottom,
                                    Int_Sub(Int_Sub(FGraphCenter.X, G.Env.Left), hL), 2);
        }
    } else {
        const int32_t W = Int_Sub(G.Graph.Right, G.Graph.Left);
        // With vertical legends the two have a line each, both over the full graph width, the
        // marker legend above the title.
        SetMarkerLegendPosition(G.Graph.Left, G.ExLeg.Bottom, W, 6);
        L.AddLegend(G.Graph.Left, G.AxisLeg.Bottom, W, 6, false, title, glt_xAxis, false);
    }
    if (!Get_Has_Header())
        return;
    // The layout put ExLeg one header height and a gap below the outer edge, so going back by the
    // font height leaves the gap above the text.
    const int32_t y = Int_Sub(G.ExLeg.Top, hH);
    const QString caption = Get_GraphCaption();
    if (FStyleLayout->FGrid.HeaderAlign == ghat_LeftAligned) {
        // The graph of a polar or balloon plot may begin far inside the envelope, so a
        // left-aligned header starts near the envelope's edge instead.
        if (IsPolar() || IsBallon()) {
            const int32_t q = Get_DefaultSpacer() / 4;
            L.AddLegend(Int_Add(G.Env.Left, q), y, Int_Sub(Rect_Width(G.Env), q), 0, false, caption,
                        glt_Header, false);
        } else {
            L.AddLegend(G.Graph.Left, y, GraphRectWidth(), 0, false, caption, glt_Header, false);
        }
    } else {
        L.AddLegend(G.Graph.Left, y, GraphRectWidth(), 6, false, caption, glt_Header, false);
    }
}

// Adds one grid line of the x axis: Raster is the value, Rast its pixel column, so the line runs
// upright from the bottom to the top of the graph. A hidden level adds neither line nor number.
void TKGraph_Base::SizeAxis_Horiz(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                                  TGraphGridLevelTypes GridLevel, bool DoLegend)
{
    if (!IsGridLineVisible(GridLevel))
        return;
    const TGridStyleTypes gs = Get_GridStyle();
    // The finest level is drawn as ticks in any style; the coarser levels become ticks only in the
    // two tick styles.
    const bool ticks = GridLevel == glt_Sub2 || gs == gs_OutsideTicks || gs == gs_InsideTicks;
    GridListOfLevel(GridLevel).Add_Line(Raster, Rast, RE.GR.Bottom, Rast, RE.GR.Top,
                                        ticks ? gtt_Tick : gtt_Line, false);
    if (!DoLegend)
        return;
    const QString text = RE.AxisType == dat_Date ? Format_DateTick(GridLevel, Raster)
                                                 : Format_TickNumber(RE, Raster, 1.0).trimmed();
    // The alignment value 6 centres the number on its line, 0 starts it there.
    FDrawAxisLegendList->AddNumLegend(Rast, RE.NLR.Bottom,
                                      FStyleLayout->FGrid.HorizLegendCentered ? 6 : 0,
                                      RE.GraphAxisType, GridLevel, text, false);
}

// The counterpart for the left ordinate: here Rast is a pixel row and the line runs from left to
// right.
void TKGraph_Base::SizeAxis_VertLeft(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                                     TGraphGridLevelTypes GridLevel, bool DoLegend)
{
    if (!IsGridLineVisible(GridLevel))
        return;
    const TGridStyleTypes gs = Get_GridStyle();
    const bool ticks = GridLevel == glt_Sub2 || gs == gs_OutsideTicks || gs == gs_InsideTicks;
    GridListOfLevel(GridLevel).Add_Line(Raster, RE.GR.Left, Rast, RE.GR.Right, Rast,
                                        ticks ? gtt_Tick : gtt_Line, false);
    // Numbers are added to the left margin only for the outside styles, the same ones for which
    // the layout reserved the width.
    if (!DoLegend || (gs != gs_Outside && gs != gs_OutsideTicks))
        return;
    const QString text = RE.AxisType == dat_Date ? Format_DateTick(GridLevel, Raster)
                                                 : Format_TickNumber(RE, Raster, 1.0);
    FDrawAxisLegendList->AddNumLegend(RE.NLR.Left, Int_Sub(Rast, RE.YLegOffset), 2,
                                      RE.GraphAxisType, GridLevel, text, false);
}

TDrawGridList &TKGraph_Base::GridListOfLevel(TGraphGridLevelTypes aLevel) const
{
    switch (aLevel) {
    case glt_Sub1:
        return *FDrawGridList_Sub1;
    case glt_Sub2:
        return *FDrawGridList_Sub2;
    default:
        // Levels other than the two sub levels go to the main list. The phase grid has no level
        // and is not reached this way.
        return *FDrawGridList_Main;
    }
}

// This method and the two below let axis code add lines, radials and numbers without knowing the
// lists behind them.
void TKGraph_Base::Add_GridLine(TGraphGridLevelTypes aLevel, int32_t X0, int32_t Y0, int32_t X1,
                                int32_t Y1, TGridTickTypes aTick, bool aForceSolid)
{
    GridListOfLevel(aLevel).Add_Line(X0, Y0, X1, Y1, aTick, aForceSolid);
}

void TKGraph_Base::Add_GridRadial(TGraphGridLevelTypes aLevel, const T4Point &Pol, double cosphi,
                                  double sinphi, int32_t Xi, int32_t Yi, int32_t Xr, int32_t Yr,
                                  bool IsTick)
{
    GridListOfLevel(aLevel).Add_Radial(Pol, cosphi, sinphi, Xi, Yi, Xr, Yr, IsTick);
}

void TKGraph_Base::AddNumLegend(int32_t X, int32_t Y, int32_t HorizAlign,
                                TGraphAxisTypes GraphAxisType, TGraphGridLevelTypes GridLevel,
                                const QString &LegendStr, bool IsInside)
{
    FDrawAxisLegendList->AddNumLegend(X, Y, HorizAlign, GraphAxisType, GridLevel, LegendStr,
                                      IsInside);
}

// The order matters: the bitmap must have its size, the x range must be valid and the fonts and
// rectangles known before data and axes are placed, and the bitmap is rendered from the finished
// lists. If a step throws, the later ones are skipped and the count is not raised.
void TKGraph_Base::SizeAll()
{
    Ensure_Bitmap();
    // Icons are decoded only when none are held, so a plain resize reuses them.
    if (!Has_UserIcons())
        Setup_UserIcons();
    AutoRange({});
    SizePrepare();
    SizeLayout();
    SizeData();
    SizeAxis();
    SizeItems();
    Paint_GridBitmap();
    ++FSizeAllCount;
}

void TKGraph_Base::SizeAllAndUpdate()
{
    SizeAll();
    update();
}

// Places the axis anew inside the existing rectangles. It is enough after a change of range, but
// not after one of size, fonts or legend layout.
void TKGraph_Base::SizeAxisAndUpdate()
{
    SizeAxis();
    Update_GridBitmap();
}

void TKGraph_Base::Update_GridBitmap()
{
    Paint_GridBitmap();
    update();
}

void TKGraph_Base::LayoutChanged()
{
    // Dropped so that SizeAll decodes the icons again from the style, which may hold others now.
    Clear_UserIcons();
    SizeAllAndUpdate();
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

// ---------------------------------------------------------------------------
// Painting

void TKGraph_Base::Ensure_Bitmap()
{
    const int w = std::max(width(), 0), h = std::max(height(), 0);
    QImage &img = FBmp32->Image();
    // A bitmap that already fits is kept, so repeated layouts at the same size do not allocate.
    if (img.width() == w && img.height() == h &&
        img.format() == QImage::Format_ARGB32_Premultiplied)
        return;
    FBmp32 = std::make_unique<TBitmap32>(w, h, 0xFFFFFFFFu);
    QImage &fresh = FBmp32->Image();
    fresh.convertTo(QImage::Format_ARGB32_Premultiplied);
    // The same resolution as the probe in Calc_FontSizes. With another one, fonts given in points
    // would come out larger or smaller than the room reserved for them.
    const int32_t dpm = Round_Int(Get_MarginDPI() / 0.0254);
    fresh.setDotsPerMeterX(dpm);
    fresh.setDotsPerMeterY(dpm);
}

void TKGraph_Base::Paint_Static(QPainter &aCanvas, TBitmap32 *aBmp)
{
    Paint_Background(aCanvas, aBmp);
    // Painted from the finest to the main grid, so that a main line covers the finer lines it
    // meets.
    for (TDrawGridList *L : {FDrawGridList_Phase.get(), FDrawGridList_Sub2.get(),
                             FDrawGridList_Sub1.get(), FDrawGridList_Main.get()})
        L->Paint(aCanvas, aBmp);
    // The legend list is drawn last, so numbers and titles are not crossed by grid lines. It needs
    // no bitmap, while aBmp may be null for the calls before it.
    FDrawAxisLegendList->Paint(aCanvas);
}

void TKGraph_Base::Paint_GridBitmap()
{
    QImage &img = FBmp32->Image();
    // A widget without area has no picture, and a painter could not be opened on it.
    if (img.isNull())
        return;
    QPainter p(&img);
    QPainter *previous = FCanvas;
    FCanvas = &p;
    struct TRestore
    {
        QPainter *&C;
        QPainter *P;
        // Declared after the painter p, so it is destroyed first: FCanvas no longer points to p
        // when p goes, even if a paint step throws.
        ~TRestore() { C = P; }
    } restore{FCanvas, previous};
    p.fillRect(QRect(0, 0, img.width(), img.height()),
               Color_ToQColor(ColorToRGB(Get_BkGroundColor(gbk_BkGround).C)));
    Paint_Static(p, FBmp32.get());
    Paint_HandleAreas(p);
    Paint_Sketch(p, FBmp32.get());
    // The frame comes after the sketch, so whatever the host draws cannot hide it.
    Paint_GraphFrame(p, FBmp32.get());
}

void TKGraph_Base::Paint_Sketch(QPainter &Canvas, TBitmap32 *Bmp32)
{
    // Both callbacks are called if both are connected. The second also gets the bitmap, which is
    // null when painting into a metafile.
    if (OnDrawSketch)
        OnDrawSketch(this, &Canvas, FGraphRects.Graph, FGraphCenter);
    if (OnDrawSketchG32)
        OnDrawSketchG32(this, &Canvas, Bmp32, FGraphRects.Graph, FGraphCenter);
}

void TKGraph_Base::Paint_GraphFrame(QPainter &Canvas, TBitmap32 *Bmp32)
{
    const TStyleGridStyleRec &G = FStyleLayout->FGrid;
    const TColor c = Get_GridItemColor(ggi_FrameRect);
    Canvas.save();
    QPen pen(Color_ToQColor(ColorToRGB(c)));
    // At least 1, because Qt treats a pen of width 0 as a hairline that ignores scaling.
    pen.setWidth(std::max(G.GraphLineWidth, 1));
    Canvas.setPen(pen);
    if (IsCartesian() || IsContour())
        Draw_GraphFrame(Canvas, FGraphRects.Graph, G.GraphFrameType, c);
    else if (IsPolar())
        Draw_PolarFrameEx(Canvas, Bmp32, Get_PolarData(), G.GraphFrameType, c);
    Canvas.restore();
}

void TKGraph_Base::Paint_UserIcons(QPainter &Canvas, bool /*External*/)
{
    if (!Has_UserIcons())
        return;
    Canvas.save();
    // Replaces the pixels below, including their alpha, instead of blending with them. The mode
    // would affect later drawing too, hence the save and restore around it.
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
    Draw_UserIcon(Canvas, FGraphType, Get_PolarType(), Get_Spacer(), FGraphRects.Graph,
                  FStyleLayout->FUserIcons, FUserIcons_Pic1, FUserIcons_Pic2);
    Canvas.restore();
}

void TKGraph_Base::Paint_All(bool SkipMarkers, bool SkipAnnots)
{
    // Asked outside a paint event, the graph is painted by the next one.
    if (!FCanvas) {
        update();
        return;
    }
    QPainter &p = *FCanvas;
    // The bitmap covers the whole widget and brings the static parts. The layers after it are
    // drawn anew on each paint, so moving a marker needs an update and no layout.
    p.drawImage(0, 0, FBmp32->Image());
    Paint_Handles();
    Paint_Data();
    Paint_Markers(SkipMarkers);
    Paint_UserIcons(p, false);
    Paint_Annots(SkipAnnots);
    Draw_FocusRect(false);
}

void TKGraph_Base::Draw_FocusRect(bool Force)
{
    // Drawn over the copied picture on every paint; no inverting pass.
    if (!FCanvas || !(Force || hasFocus()))
        return;
    const TRect &E = FGraphRects.Env;
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    FCanvas->save();
    FCanvas->setPen(pen);
    FCanvas->setBrush(Qt::NoBrush);
    // drawRect covers one pixel more than the size it is given. For Env from 0 to 600 the
    // rectangle starts at 1 with width 598, so its right line falls on 599, just inside the edge.
    FCanvas->drawRect(QRect(E.Left + 1, E.Top + 1, E.Right - E.Left - 2, E.Bottom - E.Top - 2));
    FCanvas->restore();
}

// Draws the static parts, the sketch and the frame into a foreign canvas, using the last layout.
// Both option sets are ignored at this level, and FCanvas is not set, so painters called from here
// must use the canvas they are given.
void TKGraph_Base::ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp,
                                 TGraphDoExtPaintSet /*DoItems*/, TGraphCtrlExtPaintSet /*Ctrl*/)
{
    aCanvas.save();
    Setup_CanvasFont(aCanvas, glg_Numbers);
    aCanvas.setBrush(Qt::white);
    aCanvas.setPen(Qt::SolidLine);
    Paint_Static(aCanvas, aBmp);
    Paint_Sketch(aCanvas, aBmp);
    Paint_GraphFrame(aCanvas, aBmp);
    aCanvas.restore();
}

TWHRec TKGraph_Base::Get_PictureSize(TGraphDoExtPaintSet DoItems)
{
    // The outer frame, not Env: an aspect ratio narrows or shortens Env, yet
    // the picture must be the frame that was sized and is shown.
    const TWHRec E = OuterRectSize();
    TWHRec size{Int_Add(E.W, FExternalDrawOffset.X), Int_Add(E.H, FExternalDrawOffset.Y)};
    TRect legend;
    int32_t legendHeight = 0, columns = 0;
    // Legends go below the graph: a frame of 600 x 400 with a legend block 60 high gives a picture
    // of 600 x 460.
    if (DoItems.contains(dxp_DrawLegends) && DrawLegendsMeasure(legend, legendHeight, columns))
        size.H = Int_Add(size.H, Rect_Height(legend));
    return size;
}

void TKGraph_Base::Set_PictureOrigin(QPainter &aCanvas) const
{
    // The window origin: the outer frame's corner plus the draw offset lands
    // on the picture's corner.
    const TRect outer = Get_OuterRect();
    // With the outer frame at (100, 50) and an offset of (10, 5) the shift is (-110, -55), so the
    // point (110, 55) lands on the corner (0, 0).
    aCanvas.translate(-(double(FExternalDrawOffset.X) + outer.Left),
                      -(double(FExternalDrawOffset.Y) + outer.Top));
}

void TKGraph_Base::Picture_Metafile(QPicture &MF, TGraphDoExtPaintSet DoItems,
                                    TGraphCtrlExtPaintSet Ctrl)
{
    const TWHRec size = Get_PictureSize(DoItems);
    MF = QPicture();
    MF.setBoundingRect(QRect(0, 0, size.W, size.H));
    QPainter p(&MF);
    Set_PictureOrigin(p);
    // A metafile has no pixels, so null is passed for the bitmap and the painters have to manage
    // with the canvas.
    ExternalPaint(p, nullptr, DoItems, Ctrl);
}

QByteArray TKGraph_Base::Picture_Pdf(TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl)
{
    QPicture pic;
    // The graph is recorded first and then played into the page, so the PDF holds drawing commands
    // and not a raster picture.
    Picture_Metafile(pic, DoItems, Ctrl);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(Prg_CompanyName);
    pdf.setTitle(Prg_Title);
    // Makes one unit of the painter equal to one pixel of the graph. The page size is converted to
    // match: 960 pixels at 96 dpi are 960 * 72 / 96 = 720 points.
    pdf.setResolution(Get_MarginDPI());
    const QRect r = pic.boundingRect();
    pdf.setPageSize(
        QPageSize(QSizeF(std::max(r.width(), 1), std::max(r.height(), 1)) * 72.0 / Get_MarginDPI(),
                  QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    p.drawPicture(0, 0, pic);
    // Ending the painter writes the closing part of the PDF. Without it the bytes would be
    // returned before the document is complete.
    p.end();
    return bytes;
}

void TKGraph_Base::Picture_Bitmap32(TBitmap32 &Bmp32, TGraphDoExtPaintSet DoItems,
                                    TGraphCtrlExtPaintSet Ctrl)
{
    const TWHRec size = Get_PictureSize(DoItems);
    // Starts as opaque white, so places that no painter touches come out white. A negative size is
    // raised to 0 and leaves the picture empty.
    Bmp32 = TBitmap32(std::max(size.W, 0), std::max(size.H, 0), 0xFFFFFFFFu);
    QImage &img = Bmp32.Image();
    if (img.isNull())
        return;
    QPainter p(&img);
    Set_PictureOrigin(p);
    ExternalPaint(p, &Bmp32, DoItems, Ctrl);
}

void TKGraph_Base::Picture_Bitmap(QImage &BM, TPixelFormat PixelFormat, TGraphDoExtPaintSet DoItems,
                                  TGraphCtrlExtPaintSet Ctrl)
{
    TBitmap32 bmp(0, 0);
    Picture_Bitmap32(bmp, DoItems, Ctrl);
    const QImage &src = bmp.Image();
    // The fallback: formats not named below, including pf32bit, give a 32-bit picture. Values
    // above pf32bit are the exception and give a monochrome one.
    QImage::Format f = QImage::Format_RGB32;
    if (PixelFormat > pf32bit)
        f = QImage::Format_Mono;
    else if (PixelFormat == pf24bit)
        f = QImage::Format_RGB888;
    else if (PixelFormat == pf1bit)
        f = QImage::Format_Mono;
    else if (PixelFormat == pf4bit) {
        // Sixteen colours: each pixel takes the nearest of the standard ones.
        BM = src.convertToFormat(QImage::Format_Indexed8, Standard16Colors(), Qt::ThresholdDither);
        return;
    } else if (PixelFormat == pf8bit)
        f = QImage::Format_Indexed8;
    else if (PixelFormat == pf15bit)
        f = QImage::Format_RGB555;
    else if (PixelFormat == pf16bit)
        f = QImage::Format_RGB16;
    if (f == QImage::Format_RGB32 && Has_TransparentPicture()) {
        // Only the 32-bit picture carries transparency; the pixels keep their
        // colour, so that a format without alpha shows the background.
        BM = src.convertToFormat(QImage::Format_ARGB32);
        // The background colour with its alpha bits removed. On a white background the key is
        // 0x00FFFFFF, so a pixel 0xFFFFFFFF becomes 0x00FFFFFF, fully transparent but still white.
        // The comparison is by colour, so other pixels of that very colour turn transparent too.
        const QRgb key = Picture_TransparentColor() & RGB_MASK;
        for (int y = 0; y < BM.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(BM.scanLine(y));
            for (int x = 0; x < BM.width(); ++x)
                if ((line[x] & RGB_MASK) == key)
                    line[x] = key;
        }
        return;
    }
    BM = src.convertToFormat(f, f == QImage::Format_Mono ? Qt::MonoOnly | Qt::ThresholdDither
                                                         : Qt::AutoColor);
}

bool TKGraph_Base::Has_TransparentPicture() const
{
    return Get_BkGroundColor(gbk_BkGround).PaintType == bp_Transparent;
}

QRgb TKGraph_Base::Picture_TransparentColor() const
{
    return Color_ToQColor(ColorToRGB(Get_BkGroundColor(gbk_BkGround).C)).rgb();
}

QList<QRgb> Standard16Colors()
{
    static const QList<QRgb> colors = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return colors;
}

// ---------------------------------------------------------------------------
// Events

bool TKGraph_Base::event(QEvent *e)
{
    // Compared as int, because the graph's own message numbers are not enumerators of
    // QEvent::Type.
    switch (int(e->type())) {
    case cMsg_GraphResize:
        Run_PendingResize();
        return true;
    case cMsg_Dialog:
    case cMsg_EditLegends:
        // An event with the same number but of another class is swallowed without being acted on.
        if (const auto *m = dynamic_cast<const TMVMessageEvent *>(e))
            Handle_Message(*m);
        return true;
    case QEvent::WindowDeactivate:
        // The window lost the mouse as well.
        Finish_MouseAction(IsCtrlDown());
        if (FGraphActive)
            update();
        // Goes on to QWidget::event, since the base class has its own work to do on this event.
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TKGraph_Base::Handle_Message(const TMVMessageEvent &m)
{
    // The numbers come from a posted event: anything out of range is dropped.
    if (m.Msg() == cMsg_Dialog) {
        if (!Enum_InRange<TGraphAxisTypes>(m.WParam()))
            return;
        const auto at = TGraphAxisTypes(m.WParam());
        // 0 opens the range dialog and 1 the layout dialog for the axis; other values do nothing.
        if (m.LParam() == 0)
            Execute_Range(at);
        else if (m.LParam() == 1)
            Execute_Layout(at);
    } else if (Enum_InRange<TGraphLegendItemTypes>(m.WParam())) {
        Execute_EditLegends(TGraphLegendItemTypes(m.WParam()));
    }
}

void TKGraph_Base::Run_PendingResize()
{
    // Each resize posts one event and raises the count. Three quick resizes make it 3; the first
    // two events bring it to 2 and 1 and return, the third reaches 0 and does the layout once.
    if (--FPendingResizes > 0)
        return;
    Resize_Layout();
    update();
}

void TKGraph_Base::Resize_Layout()
{
    FPendingResizes = 0;
    // Tells paintEvent that a layout is running, so that a paint arriving meanwhile does not start
    // another.
    FSizing = true;
    try {
        SizeAll();
    } catch (const std::exception &) {
        // The graph keeps its last good picture.
    }
    FSizing = false;
}

void TKGraph_Base::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    ++FPendingResizes;
    // Posted so that a burst of resizes is collected by Run_PendingResize instead of laying out at
    // each step.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(cMsg_GraphResize)));
}

void TKGraph_Base::paintEvent(QPaintEvent * /*e*/)
{
    // A paint can come before the posted re-layout (an expose, the update of
    // the resize itself): the old picture would show, and a grown strip be
    // left unpainted. The re-layout runs now, and the posted ones are void.
    if (!FSizing && FBmp32->Image().size() != size()) {
        // Goes together with the reset of the counter in Resize_Layout: were the events left in
        // the queue, they would run the layout again for a size already handled.
        QCoreApplication::removePostedEvents(this, cMsg_GraphResize);
        Resize_Layout();
    }
    Update_AccessibleName();
    QPainter p(this);
    // Valid for this one event. Paint_All and Draw_FocusRect look at the pointer to tell whether
    // they may draw.
    FCanvas = &p;
    try {
        if (FBmp32->Image().isNull())
            p.fillRect(rect(), Color_ToQColor(ColorToRGB(FColor)));
        else
            Paint_All(false, false);
    } catch (const std::exception &) {
        // What was painted stays; the next layout tries again.
    }
    // Reached after a caught exception as well, so the pointer does not outlive the local painter.
    FCanvas = nullptr;
}

void TKGraph_Base::focusInEvent(QFocusEvent *e)
{
    // Before the reader is told of the focus.
    Update_AccessibleName();
    QWidget::focusInEvent(e);
    update();
}

void TKGraph_Base::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    // A popup or another window takes the mouse from a drag in progress.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        Finish_MouseAction(IsCtrlDown());
    update();
}

void TKGraph_Base::FocusChanged(QWidget *aNow)
{
    // The legend counts as part of the graph, so moving the focus between the two keeps the graph
    // active. A null aNow means that no widget has the focus any more.
    const bool active = aNow && (aNow == this || aNow == GetLegendObject());
    if (active == FGraphActive)
        return;
    FGraphActive = active;
    update();
}

void TKGraph_Base::MouseDown(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
}

void TKGraph_Base::MouseUp(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
}

void TKGraph_Base::mousePressEvent(QMouseEvent *e)
{
    // Handled before the focus moves, so the handler can still see whether the graph had the focus
    // before the click.
    MouseDown(e);
    setFocus(Qt::MouseFocusReason);
}

void TKGraph_Base::mouseReleaseEvent(QMouseEvent *e)
{
    MouseUp(e);
}

void TKGraph_Base::KeyDown(QKeyEvent *e)
{
    const int key = e->key();
    // Shift and Ctrl on their own keep the present cursor, as they are pressed to modify a mouse
    // action; another key gives up a cursor set by the graph.
    if (key != Qt::Key_Shift && key != Qt::Key_Control)
        unsetCursor();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Kept from the parent while the keyboard is on.
        e->setAccepted(!FNoKeyBoard);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With dialogs or the keyboard switched off, the key goes on to QWidget, which passes it
        // to the parent.
        if (FNoDialogs || FNoKeyBoard)
            break;
        // Ctrl with Return runs Execute_Something; without Ctrl the range dialog opens with no
        // particular axis chosen.
        if (e->modifiers() & Qt::ControlModifier)
            Execute_Something();
        else
            Execute_Range(gar_DontCare);
        e->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

void TKGraph_Base::keyPressEvent(QKeyEvent *e)
{
    KeyDown(e);
}
