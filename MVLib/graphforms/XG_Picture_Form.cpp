/*
 * Holds a single window that keeps its own copy of a graph and copies, saves or prints it as a
 * picture. A source graph, shown through the entry points or dropped, is streamed through memory
 * into the window's curve or contour graph, which becomes FActiveGraph. FStylePic keeps the wanted
 * size, formats and extras: the controls write into it, then Apply_PictureSize or a drag sizes the
 * widget and stores measured values back. FIsInternal is set while code fills the controls, so
 * their handlers ignore it. Actions and graphs must exist before the style is shown in the
 * controls.
 */
#include "MVLib/graphforms/XG_Picture_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_FlagScope.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_IniFiles.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphforms/KI_Print_Picture_Form.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"
#include "MVLib/graphviews/XG_DragObjs.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_Picture_Utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPicture>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The colour of the area around the graph.
constexpr TColor cScrollBoxColor = 12630949;
constexpr int cControlPanelWidth = 292;
constexpr TColor cGraphColor = 0xFFFFFF;
// The library's snap step: the smallest side a drag leaves.
constexpr int32_t cSizingSnap = 10;

// The guarded pointer turns null by itself when the window is destroyed, so callers test it at
// each use. It is returned by reference so that Create_PictureForm can store the new window in it.
QPointer<TForm_Picture> &PictureForm()
{
    static QPointer<TForm_Picture> form;
    return form;
}

TWHRec Screen_Extent()
{
    // Without a screen the fallback still gives Graph_OuterSizing usable limits for a drag.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return {screen->size().width(), screen->size().height()};
    return {1024, 768};
}

// A size that the graph widget and a bitmap of it can have: each side
// at least 1 and at most the picture limit, the pixel count within the
// limit (shrunk with its proportions kept).
TWHRec Bounded_Size(TWHRec aSize)
{
    aSize.W = std::clamp(aSize.W, 1, cMaxPictureSide);
    aSize.H = std::clamp(aSize.H, 1, cMaxPictureSide);
    // Multiplied as double, since the product of two large int sides may not fit in 32 bits.
    const double pixels = double(aSize.W) * double(aSize.H);
    if (pixels > double(cMaxPicturePixels)) {
        // Both sides take the square root of the excess: four times too many pixels gives f = 0.5,
        // so each side is halved. Rounding down keeps the product from passing the limit again,
        // and the max keeps a very thin side from becoming 0.
        const double f = std::sqrt(double(cMaxPicturePixels) / pixels);
        aSize.W = std::max(1, int32_t(std::floor(aSize.W * f)));
        aSize.H = std::max(1, int32_t(std::floor(aSize.H * f)));
    }
    return aSize;
}

// A margin value in pixels, at least 1; a value the integers cannot hold
// gives a side beyond the picture limit.
int32_t Margin_Pixels(TMarginUnitTypes aUnits, double aValue)
{
    // NaN needs its own test, because it compares false with <= 0 and would slip through to the
    // conversion.
    if (std::isnan(aValue) || aValue <= 0)
        return 1;
    try {
        return std::max(1, MarginToPixels(aUnits, aValue));
    } catch (const std::exception &) {
        // The failure becomes an ordinary number here, so Requested_Size can pass it to the same
        // size check as any other value and the user gets a message instead of an exception.
        return cMaxPictureSide + 1;
    }
}

void Set_Checked(QCheckBox *aBox, TGraphDoExtPaintSet aItems, TGraphDoExtPaintTypes aItem)
{
    aBox->setChecked(aItems.contains(aItem));
}

// Both states are written: an unticked box removes its item. Items of the set that have no box
// stay as they are.
void Take_Checked(const QCheckBox *aBox, TGraphDoExtPaintSet &aItems, TGraphDoExtPaintTypes aItem)
{
    if (aBox->isChecked())
        aItems.include(aItem);
    else
        aItems.exclude(aItem);
}

// The box belongs to aParent, which deletes it; the caller still has to put it into a layout.
QCheckBox *Create_Check(QWidget *aParent, const char *aName, const QString &aCaption,
                        const QString &aHint)
{
    auto *box = new QCheckBox(aCaption, aParent);
    box->setObjectName(QString::fromLatin1(aName));
    box->setToolTip(aHint);
    return box;
}

// The graph's outer rectangle counts both its edges (its width is the
// widget's plus one): the widget is one less than the outer size.
void Set_OuterSize(QWidget &aGraph, const TWHRec &aOuter)
{
    // An outer size of 401 x 301 gives a widget of 400 x 300. An outer side of 1 would give 0,
    // which the max prevents.
    aGraph.resize(std::max(1, aOuter.W - 1), std::max(1, aOuter.H - 1));
}

// Delivers the resize messages queued for this graph at once, so that none of them arrives later,
// when the size has already been measured or the contents replaced.
void Forget_PendingResizes(QWidget *aGraph)
{
    QCoreApplication::sendPostedEvents(aGraph, cMsg_GraphResize);
}

// A plain function, as GraphServer takes it for its callback. It looks the window up at the time
// of the call, so a call after the window has gone does nothing.
void Reset_PictureFormOnGraph(TKGraph_Base *aGraph)
{
    if (TForm_Picture *form = PictureForm().data())
        form->Reset(aGraph);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TForm_Picture::TForm_Picture(QWidget *AOwner) : TForm_HelpBase(AOwner, Qt::Window)
{
    setObjectName("Form_Picture");
    setWindowTitle("Export as picture");
    Set_HelpContext(cHelp_PictureForm);
    // The order of the steps below counts: the buttons must exist before they take their texts
    // from the actions, and Create_Graphs needs both Panel_Legends and the curves menu of
    // FActions.
    Build_Form();

    FActions = new TActions_Picture(this);
    FActions->Setup_Actions();
    FActions->Setup_Tags();
    // Actions added to the window have working shortcuts while it is active, even when no menu is
    // open.
    for (QAction *a : FActions->ActionList())
        addAction(a);
    Button_CopyPic->setText(FActions->Action_CopyPic->text());
    Button_SavePic->setText(FActions->Action_SavePic->text());
    Button_PrintPic->setText(FActions->Action_PrintPic->text());
    // The buttons go through QAction::trigger, so button, menu and shortcut share one path, and a
    // disabled action also stops its button.
    connect(Button_CopyPic, &QPushButton::clicked, FActions->Action_CopyPic, &QAction::trigger);
    connect(Button_SavePic, &QPushButton::clicked, FActions->Action_SavePic, &QAction::trigger);
    connect(Button_PrintPic, &QPushButton::clicked, FActions->Action_PrintPic, &QAction::trigger);
    Check_ProcWin->setVisible(true);
    // Starting values, set before they are handed to ReadIniFile_PictureExport below.
    FRecentFolder = Get_MyDocumentsFolder();
    FSavePicFormatType = spf_JPG;

    Create_Graphs();

    FStylePic = std::make_unique<TGraphStyle_Picture>(QStringLiteral("Default"));
    FStylePic->Init_Base();
    QString styleName = FStylePic->FStylename;
    ReadIniFile_PictureExport(FControlsRightSide, FSavePicFormatType, styleName, FRecentFolder);
    // The value read from the settings is checked before use, since Execute_SavePicture derives
    // the filter index of the save dialog from it.
    FSavePicFormatType = Valid_SavePicFormat(FSavePicFormatType);
    Select_PicStyle(styleName);
    Place_ControlPanel();
    StyleToControls();
    // Registered last, because a reset from the server uses the graphs, the style and the
    // controls. There may be no server at all.
    if (GraphServer)
        GraphServer->Set_PictureForm(this, Reset_PictureFormOnGraph);
}

TForm_Picture::~TForm_Picture()
{
    // The own graphs leave the registry when they go: the window must not
    // answer for them any more.
    if (GraphServer && GraphServer->PictureForm() == this)
        GraphServer->Set_PictureForm(nullptr, nullptr);
    // Has to run before FStylePic is released below. An exception that left a destructor would end
    // the program, so it stops here.
    try {
        WriteIniFile_PictureExport(FControlsRightSide, FSavePicFormatType, FStylePic->FStylename,
                                   FRecentFolder);
    } catch (const std::exception &) {
        // A settings file that cannot be written keeps its old values.
    }
    // Cuts the link before either side goes: the graph is deleted a few lines below, the list box
    // later, together with the child widgets of the window.
    if (FListBox_Legends && FGraph_Curves)
        FGraph_Curves->Set_LegendListbox(nullptr);
    // The strip was built on the curve graph, so it goes first. Deleting these three here, and not
    // leaving them to Qt's deletion of children, also means that they go while the members their
    // callbacks reach through this still exist.
    delete FDrawLegends;
    delete FGraph_Curves;
    delete FGraph_Contour;
    FStylePic.reset();
}

// Creates the widgets that need neither actions nor graphs; Create_Graphs later fills
// Panel_Legends and the scroll box.
void TForm_Picture::Build_Form()
{
    FMainLayout = new QHBoxLayout(this);
    FMainLayout->setContentsMargins(0, 0, 0, 0);
    FMainLayout->setSpacing(0);

    Panel_Controls = new QWidget(this);
    Panel_Controls->setObjectName("Panel_Controls");
    Panel_Controls->setFixedWidth(cControlPanelWidth);
    auto *column = new QVBoxLayout(Panel_Controls);
    column->setContentsMargins(4, 4, 4, 4);
    Build_SizeGroup();
    Build_IncludeGroup();
    Build_CopyFormatGroup();
    Build_ButtonsGroup();
    Panel_Legends = new QWidget(Panel_Controls);
    Panel_Legends->setObjectName("Panel_Legends");
    auto *legends = new QVBoxLayout(Panel_Legends);
    legends->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Group_Size);
    column->addWidget(Group_Include);
    column->addWidget(Group_CopyFormat);
    column->addWidget(Group_Buttons);
    // The stretch gives the legend list all the height that the groups above leave over.
    column->addWidget(Panel_Legends, 1);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    // The scroll area must not size its client: Fit_ScrollClient does that from the graph and the
    // legend strip.
    ScrollBox->setWidgetResizable(false);
    ScrollBox_Client = new QWidget;
    ScrollBox_Client->setObjectName("ScrollBox_Client");
    // Drops beside the graph count too. They reach eventFilter from here, and drops on a graph
    // reach it through the filter set in Wire_Graph.
    ScrollBox_Client->setAcceptDrops(true);
    ScrollBox_Client->installEventFilter(this);
    ScrollBox->setWidget(ScrollBox_Client);
    QPalette pal = ScrollBox->palette();
    pal.setColor(QPalette::Window, Color_ToQColor(cScrollBoxColor));
    ScrollBox->setPalette(pal);
    ScrollBox->setBackgroundRole(QPalette::Window);
    // The client paints its background in the same colour as the scroll box, so its edge does not
    // show where it is smaller than the view.
    ScrollBox_Client->setPalette(pal);
    ScrollBox_Client->setAutoFillBackground(true);

    FMainLayout->addWidget(Panel_Controls);
    FMainLayout->addWidget(ScrollBox, 1);
    resize(1000, 640);
}

void TForm_Picture::Build_SizeGroup()
{
    Group_Size = new QGroupBox(Panel_Controls);
    Group_Size->setObjectName("Group_Size");
    auto *grid = new QGridLayout(Group_Size);
    Label_GraphWidth = Create_DialogLabel(Group_Size, "Label_GraphWidth", "&Width");
    Label_GraphHeight = Create_DialogLabel(Group_Size, "Label_GraphHeight", "&Height");
    Label_Units = Create_DialogLabel(Group_Size, "Label_Units", "Units: ");
    // Both edits are set up alike and share their handlers, which tell them apart by the sender.
    // The numbers are in the program's margin unit, not in pixels.
    auto makeEdit = [this](const char *aName, QLabel *aCaption) {
        TMVNEdit *edit = Create_DialogNEdit(Group_Size, aName, aCaption, nullptr);
        edit->Set_Range(1, 10000);
        edit->Set_AA_Decimals(3);
        edit->Set_AA_Spin(sed_lin);
        edit->Set_AA_SpinLinStep(1);
        edit->AA_OnReturnPressed = [this](TSender S) { NEd_GraphSize_OnReturnPressed(S); };
        edit->AA_OnSpinValue = [this](TSender S, double x) { NEd_GraphSize_OnSpinValue(S, x); };
        return edit;
    };
    NEd_GraphWidth = makeEdit("NEd_GraphWidth", Label_GraphWidth);
    NEd_GraphHeight = makeEdit("NEd_GraphHeight", Label_GraphHeight);
    // The position of a caption is used as the ordinal of TGraphSizingModeTypes, both when the
    // style is shown and when a click is read, so the captions cannot be reordered alone.
    Radio_SizingMode = new TRadioGroupBox(QString(), {"Graph area", "Outer frame"}, Group_Size,
                                          "Radio_SizingMode");
    connect(Radio_SizingMode, &TRadioGroupBox::Clicked, this, [this] { Radio_SizingMode_Click(); });
    grid->addWidget(Label_GraphWidth, 0, 0);
    grid->addWidget(NEd_GraphWidth, 0, 1);
    grid->addWidget(Label_GraphHeight, 1, 0);
    grid->addWidget(NEd_GraphHeight, 1, 1);
    grid->addWidget(Label_Units, 2, 0, 1, 2);
    grid->addWidget(Radio_SizingMode, 3, 0, 1, 2);
}

void TForm_Picture::Build_IncludeGroup()
{
    Group_Include = new QGroupBox("&Include in export", Panel_Controls);
    Group_Include->setObjectName("Group_Include");
    auto *grid = new QGridLayout(Group_Include);
    Check_DrawLegends = Create_Check(Group_Include, "Check_DrawLegends", "Legends",
                                     "Render curve legends as part of the picture");
    Check_ShowNames = Create_Check(Group_Include, "Check_ShowNames", "Formula names",
                                   "Show curve names used for formula-calculation");
    Check_OnlyLegends = Create_Check(Group_Include, "Check_OnlyLegends", "Only text",
                                     "Show only legend text - no curve names, no hints");
    Check_ProcWin = Create_Check(Group_Include, "Check_ProcWin", "Process window",
                                 "Outline of process window visible on copy");
    Check_ShowHeader = Create_Check(Group_Include, "Check_ShowHeader", "Header", "Show header");
    Check_Marker = Create_Check(Group_Include, "Check_Marker", "Marker", "Show marker");
    Check_Projection =
        Create_Check(Group_Include, "Check_Projection", "Projection marker", QString());
    const QCheckBox *boxes[] = {Check_DrawLegends, Check_ShowNames,  Check_OnlyLegends,
                                Check_ProcWin,     Check_ShowHeader, Check_Marker,
                                Check_Projection};
    int i = 0;
    // Seven boxes fill two columns row by row: the fifth, i = 4, goes to row 2, column 0. The
    // clicked signal comes from the user and not from setChecked, so filling the boxes by code
    // does not start Check_Click.
    for (const QCheckBox *box : boxes) {
        grid->addWidget(const_cast<QCheckBox *>(box), i / 2, i % 2);
        connect(box, &QCheckBox::clicked, this, [this] { Check_Click(); });
        ++i;
    }
}

void TForm_Picture::Build_CopyFormatGroup()
{
    Group_CopyFormat = new QGroupBox("&Format for copy to clipboard", Panel_Controls);
    Group_CopyFormat->setObjectName("Group_CopyFormat");
    auto *row = new QVBoxLayout(Group_CopyFormat);
    Combo_CopyFormat = new QComboBox(Group_CopyFormat);
    Combo_CopyFormat->setObjectName("Combo_CopyFormat");
    // The index of an entry is exchanged directly with the style's CopyFormat, so the order of the
    // texts is fixed by that type. The same holds for the pixel formats below.
    Combo_CopyFormat->addItems({"WMF - Vector, Windows Metafile", "PNG - Bitmap compressed",
                                "JPG - Bitmap compressed", "BMP - Bitmap"});
    Combo_PixelFormat = new QComboBox(Group_CopyFormat);
    Combo_PixelFormat->setObjectName("Combo_PixelFormat");
    Combo_PixelFormat->addItems(
        {"Device", "1 bit", "4 bit", "8 bit", "15 bit", "16 bit", "24 bit", "32 bit", "b/w"});
    // The activated signal comes only from a choice by the user. Both combos share the handler of
    // the radio group, which reads all three controls together.
    for (QComboBox *combo : {Combo_CopyFormat, Combo_PixelFormat})
        connect(combo, &QComboBox::activated, this, [this] { Radio_SizingMode_Click(); });
    row->addWidget(Combo_CopyFormat);
    row->addWidget(Combo_PixelFormat);
}

void TForm_Picture::Build_ButtonsGroup()
{
    Group_Buttons = new QGroupBox("Export the picture", Panel_Controls);
    Group_Buttons->setObjectName("Group_Buttons");
    auto *row = new QHBoxLayout(Group_Buttons);
    // The buttons get no text here; the constructor sets it once the actions exist.
    auto button = [this, row](const char *aName) {
        auto *b = new QPushButton(Group_Buttons);
        b->setObjectName(QString::fromLatin1(aName));
        row->addWidget(b);
        return b;
    };
    Button_CopyPic = button("Button_CopyPic");
    Button_SavePic = button("Button_SavePic");
    Button_PrintPic = button("Button_PrintPic");
}

void TForm_Picture::Create_Graphs()
{
    // The list box comes first, because the curve graph is given it as its legend list right after
    // its own creation.
    FListBox_Legends = new TKGListbox(Panel_Legends);
    FListBox_Legends->setObjectName("ListBox_Legends");
    Panel_Legends->layout()->addWidget(FListBox_Legends);
    FListBox_Legends->Set_PopupMenu(FActions->PopMenu_Curves);

    FGraph_Curves = new TKGraph_Curves(ScrollBox_Client);
    FGraph_Curves->setObjectName("Graph_Curves");
    FGraph_Curves->Set_LegendListbox(FListBox_Legends);
    Wire_Graph(FGraph_Curves);
    FGraph_Curves->OnUpdateGraph = [this](TSender) { Graph_Changed(); };
    FGraph_Curves->OnCurveLegendChanged = [this](TSender) { Graph_Changed(); };
    FGraph_Curves->OnMarkerClicked = [this](TSender S, TObject *, TGraphItemSelTypes T) {
        Graph_ItemSel(S, T);
    };
    // The strip is tied to the curve graph by its constructor argument and only then moved to the
    // scroll box. Its position is therefore set by hand in Update_LegendStrip.
    FDrawLegends = new TDrawLegendsControl(FGraph_Curves);
    FDrawLegends->setObjectName("DrawLegends");
    // The strip lies under the graph, beside it in the scroll box, and shows
    // the legends on the graph's white as the exported picture does.
    FDrawLegends->setParent(ScrollBox_Client);
    FDrawLegends->hide();
    QPalette strip = FDrawLegends->palette();
    strip.setColor(QPalette::Window, Color_ToQColor(cGraphColor));
    FDrawLegends->setPalette(strip);

    FGraph_Contour = new TKGraph_Contour(ScrollBox_Client);
    FGraph_Contour->setObjectName("Graph_Contour");
    Wire_Graph(FGraph_Contour);
    // The empty curve graph is the active one until something is loaded, so methods that use
    // FActiveGraph without a test have a graph to work on.
    FActiveGraph = FGraph_Curves;
}

void TForm_Picture::Wire_Graph(TKGraph_Base *aGraph)
{
    aGraph->hide();
    // Fit_ScrollClient and the legend strip work from the graph's geometry; at the origin the
    // graph's far edges give the scrolled size directly.
    aGraph->move(0, 0);
    aGraph->Set_Color(cGraphColor);
    aGraph->Set_ThemePortType(gtp_Copy);
    aGraph->setAcceptDrops(true);
    aGraph->installEventFilter(this);
    // With this policy Qt emits the signal and does not pass the request up to the window, whose
    // contextMenuEvent would open the main menu.
    aGraph->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(aGraph, &QWidget::customContextMenuRequested, this,
            [this, aGraph](const QPoint &aPos) { Graph_PopupMenu(aGraph, aPos); });
    aGraph->OnLayoutChanged = [this](TSender) { Graph_LayoutChanged(); };
    aGraph->OnGraphCaptionSet = [this](TSender, const QString &S) { Graph_CaptionSet(S); };
    aGraph->OnGraphCaptionGet = [this](TSender, QString &S) { S = FHeaderStr; };
}

void TForm_Picture::Select_PicStyle(const QString & /*aName*/)
{
    // Styles are not picked by name in this program.
}

// ---------------------------------------------------------------------------
// Window events

void TForm_Picture::showEvent(QShowEvent *e)
{
    TForm_HelpBase::showEvent(e);
    BringToFrontNoActivate(this);
    // Called here as well as on activation, since a window brought to the front without being
    // activated gets no activation event.
    Form_Activate();
}

void TForm_Picture::changeEvent(QEvent *e)
{
    TForm_HelpBase::changeEvent(e);
    // The event also comes when the window loses activation, so the current state is tested.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void TForm_Picture::Form_Activate()
{
    // The program's unit is read anew each time, so a unit changed while this window was in the
    // background shows up when the user returns.
    Label_Units->setText("Units: " + Get_MarginUnitName(Prg_MarginUnit));
    NEd_GraphWidth->Setup_MarginUnits();
    NEd_GraphHeight->Assign_MarginUnits(NEd_GraphWidth);
}

void TForm_Picture::contextMenuEvent(QContextMenuEvent *e)
{
    FActions->PopMenu_Main->Popup(e->globalPos());
    e->accept();
}

void TForm_Picture::Graph_PopupMenu(TKGraph_Base *aGraph, const QPoint &aPos)
{
    // The commands act on the focused graph.
    aGraph->setFocus(Qt::PopupFocusReason);
    FActions->PopMenu_Graph->Popup(aGraph->mapToGlobal(aPos));
}

bool TForm_Picture::Accepts_GraphDrag(QObject *Source) const
{
    // A null source and a drag object of another class both fail this cast and are refused.
    const auto *drag = dynamic_cast<const TGraphDragObj *>(Source);
    if (!drag)
        return false;
    const TKGraph_Base *graph = drag->Graph();
    // The window's own graphs are refused as sources: Load_Graph clears both of them before it
    // copies, which would empty the source.
    return graph && graph != FActiveGraph.data() && graph != FGraph_Curves &&
           graph != FGraph_Contour;
}

bool TForm_Picture::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    switch (aEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *e = static_cast<QDragMoveEvent *>(aEvent);
        TDragControlObject *obj = DragObjectOf(e->mimeData());
        if (!IsGraphDragObj(obj))
            break;
        if (Accepts_GraphDrag(obj))
            e->acceptProposedAction();
        else
            e->ignore();
        // True also after a refusal: the event ends here and does not reach the drag handling of
        // the watched widget. Drags that carry no graph leave the switch and go on to the base
        // class.
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(aEvent);
        TDragControlObject *obj = DragObjectOf(e->mimeData());
        if (!IsGraphDragObj(obj))
            break;
        if (!Accepts_GraphDrag(obj)) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        // A guarded pointer, so that a graph destroyed in the meantime reads as null, which
        // Load_Graph takes as a request to empty the window.
        const QPointer<TKGraph_Base> graph = static_cast<TGraphDragObj *>(obj)->Graph();
        // Qt does not support exceptions passing through its event dispatch, so they are turned
        // into a message here.
        try {
            Load_Graph(graph.data());
        } catch (const std::exception &x) {
            ShowErrorMsg(QStringLiteral("The graph could not be loaded.\r\n") +
                         QString::fromUtf8(x.what()));
        }
        return true;
    }
    default:
        break;
    }
    return TForm_HelpBase::eventFilter(aWatched, aEvent);
}

void TForm_Picture::Graph_CaptionSet(const QString &S)
{
    // One string serves both graphs: OnGraphCaptionGet hands back this trimmed text, and the
    // window title shows it too.
    FHeaderStr = S.trimmed();
    setWindowTitle(QStringLiteral("Export as picture [%1]").arg(FHeaderStr));
}

void TForm_Picture::Graph_ItemSel(QObject *Sender, TGraphItemSelTypes SelType)
{
    // Selections other than the marker actions below leave the strip as it is and save a new
    // measurement.
    if (Sender != FGraph_Curves)
        return;
    if (SelType == gis_EditMarker || SelType == gis_NewMarker || SelType == gis_SelectMarker ||
        SelType == gis_MoveMarker)
        Update_LegendStrip();
}

void TForm_Picture::Graph_Changed()
{
    Update_LegendStrip();
}

void TForm_Picture::Graph_LayoutChanged()
{
    // The strip comes last: Apply_LegendOption looks only at the option, while Update_LegendStrip
    // also hides the strip when the curve graph is hidden, and places it.
    StyleToControls();
    Apply_LegendOption();
    Update_LegendStrip();
}

// ---------------------------------------------------------------------------
// Loading and resetting

TKGraph_Base *TForm_Picture::GraphBase() const
{
    return FActiveGraph.data();
}

void TForm_Picture::Clear_Graphs()
{
    // Forgets which source the copy came from, so that a later Reset for that source no longer
    // matches.
    FActiveGraph_ID = 0;
    for (TKGraph_Base *G : {static_cast<TKGraph_Base *>(FGraph_Curves),
                            static_cast<TKGraph_Base *>(FGraph_Contour)}) {
        G->Clear();
        G->hide();
        // A resize queued for the old contents must not reach the graph after new ones are loaded.
        Forget_PendingResizes(G);
    }
    FDrawLegends->hide();
    FDrawLegends->setParent(ScrollBox_Client);
}

void TForm_Picture::Copy_Graph(TKGraph_Base &Graph)
{
    // The ID of the source is kept, not that of the copy: Reset compares it with the graph it is
    // called for.
    FActiveGraph_ID = Graph.ID();
    FActiveGraph = Graph.IsContour() ? static_cast<TKGraph_Base *>(FGraph_Contour)
                                     : static_cast<TKGraph_Base *>(FGraph_Curves);
    FActiveGraph->Set_GraphCaption(Graph.Get_GraphCaption());
    TGraphCopyPicRec &pic = FStylePic->FPic;
    // Only a style without a width takes the size of the source. Later graphs are shown at the
    // size already stored, so the user's choice carries over from one graph to the next.
    if (pic.GraphWidth <= 0) {
        pic.Units = Prg_MarginUnit;
        pic.GraphWidth = PixelsToMargin(Prg_MarginUnit, Graph.width());
        pic.GraphHeight = PixelsToMargin(Prg_MarginUnit, Graph.height());
    }
    // The copy is made by writing the source to memory and reading it back into the own graph, so
    // it lives on independently of the source. AfterLoad has to wait until the whole stream has
    // been read.
    std::unique_ptr<TKStreamer> S = TKStreamer::Create_Memory();
    Graph.StreamWriter(*S);
    S->Reset();
    FActiveGraph->StreamReader(*S, false);
    FActiveGraph->AfterLoad();
}

void TForm_Picture::Load_Graph(TKGraph_Base *Graph)
{
    // Loading an own graph would clear it before it could be copied, so the call leaves everything
    // as it is.
    if (Graph && (Graph == FGraph_Curves || Graph == FGraph_Contour))
        return;
    Clear_Graphs();
    const bool isContourSource = Graph && Graph->IsContour();
    try {
        if (Graph)
            Copy_Graph(*Graph);
    } catch (...) {
        // No partly loaded copy stays: the window is left empty.
        Load_Graph(nullptr);
        // The nested call skips Copy_Graph, as its graph is null, and so cannot fail in the same
        // way again. The exception goes on to the caller, which shows the message.
        throw;
    }
    if (!Graph) {
        FActiveGraph = FGraph_Curves;
        FActiveGraph->Set_GraphCaption(QString());
    }

    // The options are applied after the copy, so the window's own style wins over settings that
    // came along with the source.
    const TGraphDoExtPaintSet items = FStylePic->FPic.DoItems;
    if (FActiveGraph == FGraph_Contour) {
        FGraph_Contour->Set_ShowContourLevelLegend(items.contains(dxp_DrawLegends));
        FGraph_Contour->Set_ProcWinEnabled(true);
        // The iso grid is handed over from the source directly, in addition to the streamed data.
        // A source of another class fails the cast and leaves the grid alone.
        if (isContourSource)
            if (auto *source = dynamic_cast<TKGraph_Contour *>(Graph))
                FGraph_Contour->Set_yIsoGrid(source->Get_yIsoGrid());
    } else {
        FGraph_Curves->Set_ShowFormulaNames(items.contains(dxp_CurveNames));
        FGraph_Curves->Set_ShowOnlyLegends(items.contains(dxp_OnlyLegends));
        FDrawLegends->setVisible(items.contains(dxp_DrawLegends));
        FGraph_Curves->Set_ProcWinEnabled(true);
    }
    FGraph_Curves->Reset_SourceType();
    // The sizing mode must be set up before the size is applied, and the visibility below as well,
    // because placing the strip and fitting the scroll area both depend on which graphs are
    // hidden. Apply_PictureSize therefore ends the load.
    Setup_GraphSizing();
    StyleToControls();
    Apply_LegendOption();
    Update_CheckStates();

    // A null graph makes this false and hides both graphs and the list. The empty curve graph is
    // still sized, so the controls show a valid size.
    const bool showsCurves = Graph && (Graph->IsCartesian() || Graph->IsPolar());
    FGraph_Curves->setVisible(showsCurves);
    FGraph_Contour->setVisible(Graph && Graph->IsContour());
    FListBox_Legends->setVisible(showsCurves);
    Apply_PictureSize(gsd_Fixed, true);
}

void TForm_Picture::Reset(TKGraph_Base *aDelGraph)
{
    // A null graph resets in any case; any other graph matters only if the shown copy was made
    // from it.
    if (aDelGraph && aDelGraph->ID() != FActiveGraph_ID)
        return;
    // Hidden first, so the user does not see the graph being emptied.
    hide();
    if (!aDelGraph) {
        Select_PicStyle(QString());
        Setup_GraphSizing();
    }
    Load_Graph(nullptr);
}

// ---------------------------------------------------------------------------
// Sizing

TGraphSizingModeTypes TForm_Picture::Get_SizingMode() const
{
    // Such a graph is measured by its outer frame whatever the style says. The stored mode is not
    // changed, so it applies again to the next graph, and Update_CheckStates hides the choice
    // meanwhile.
    if (FActiveGraph && FActiveGraph->IsBallon())
        return gsm_OuterFrame;
    return FStylePic->FPic.SizingMode;
}

TWHRec TForm_Picture::Measured_Size() const
{
    // Measures the same rectangle that the requested size stands for, so wanted and measured
    // values can be compared and stored in the same fields.
    return Get_SizingMode() == gsm_GraphArea ? FActiveGraph->GraphRectSize()
                                             : FActiveGraph->OuterRectSize();
}

void TForm_Picture::Setup_GraphSizing()
{
    // Only the right and bottom edges can be dragged, as the graph stays at the top left corner of
    // the scroll area. The mode is passed along here, so this has to run again after the mode or
    // the active graph changes.
    const TDirSet sides{dtRight, dtBottom};
    for (TKGraph_Base *G :
         {static_cast<TKGraph_Base *>(FGraph_Curves), static_cast<TKGraph_Base *>(FGraph_Contour)})
        G->Setup_Sizing(sides, Get_SizingMode(),
                        [this](TSender S, TGraphSizingDirTypes T, bool Changed, TWHRec Size) {
                            Graph_OuterSizing(S, T, Changed, Size);
                        });
}

void TForm_Picture::Apply_PictureSize(TGraphSizingDirTypes aCalcDir, bool aUpdate)
{
    // aCalcDir names the side that follows from the other one. After a typed width it is gsd_Vert:
    // the measured height is stored and shown, and the typed width is not replaced by its value
    // rounded to pixels. With gsd_Fixed both requested sides count, nothing measured replaces them
    // in the style, and both edits are refreshed.
    const TGraphDoExtPaintSet items = FStylePic->FPic.DoItems;
    FGraph_Curves->Set_ShowFormulaNames(items.contains(dxp_CurveNames));
    FGraph_Curves->Set_ShowOnlyLegends(items.contains(dxp_OnlyLegends));
    FActiveGraph->Set_Has_Header(items.contains(dxp_ShowHeader));

    // The graph is a bitmap of its size too: one too large is refused, and
    // the graph keeps the size it has, which the style then takes.
    const TWHRec GSize = Requested_Size();
    QString problem = PictureSize_Problem(GSize);
    if (problem.isEmpty()) {
        // For the outer frame the requested size is already the outer one. For the graph area the
        // layout first works out the outer size without resizing, and that result is checked
        // again, since an area within the limit may need a frame beyond it.
        TWHRec NewEnvSize = GSize;
        if (Get_SizingMode() == gsm_GraphArea)
            FActiveGraph->SizeLayout_CalcOnly(aCalcDir, GSize, NewEnvSize);
        problem = PictureSize_Problem(NewEnvSize);
        if (problem.isEmpty())
            Set_OuterSize(*FActiveGraph, NewEnvSize);
    }
    if (!problem.isEmpty())
        ShowErrorMsg(problem);

    // Only a load asks for gar_Mesh; a change of size or options passes an empty set.
    FActiveGraph->UpdateGraph(aUpdate ? TGraphAxisSet{gar_Mesh} : TGraphAxisSet{});
    // Waiting resize messages are worked off before the size is measured, so the numbers stored
    // and shown are the final ones.
    Forget_PendingResizes(FActiveGraph);
    Update_LegendStrip();

    const TWHRec measured = Measured_Size();
    Store_MeasuredSize(aCalcDir, measured);
    Show_SizeInEdits(aCalcDir, measured);
}

void TForm_Picture::Store_MeasuredSize(TGraphSizingDirTypes aDir, const TWHRec &aSize)
{
    TGraphCopyPicRec &pic = FStylePic->FPic;
    // Both values in the program's unit: the one not measured is converted.
    pic.GraphWidth = ConvertMarginValue(pic.Units, Prg_MarginUnit, pic.GraphWidth);
    pic.GraphHeight = ConvertMarginValue(pic.Units, Prg_MarginUnit, pic.GraphHeight);
    // The unit changes only after both conversions, as they need the old one.
    pic.Units = Prg_MarginUnit;
    // With gsd_Fixed neither value is replaced, so the style keeps the exact numbers and repeated
    // calls do not let them drift by rounding to pixels.
    if (aDir == gsd_Horiz)
        pic.GraphWidth = PixelsToMargin(Prg_MarginUnit, aSize.W);
    else if (aDir == gsd_Vert)
        pic.GraphHeight = PixelsToMargin(Prg_MarginUnit, aSize.H);
}

void TForm_Picture::Show_SizeInEdits(TGraphSizingDirTypes aType, const TWHRec &Size)
{
    // Keeps the edits' handlers from treating these numbers as input and starting another sizing.
    TFlagScope internal(FIsInternal);
    // gsd_Horiz refreshes only the width, gsd_Vert only the height, and gsd_Fixed both.
    if (aType != gsd_Vert)
        NEd_GraphWidth->SetNumber(PixelsToMargin(Prg_MarginUnit, Size.W));
    if (aType != gsd_Horiz)
        NEd_GraphHeight->SetNumber(PixelsToMargin(Prg_MarginUnit, Size.H));
}

void TForm_Picture::Graph_OuterSizing(QObject * /*Sender*/, TGraphSizingDirTypes SizingType,
                                      bool /*ItemsChanged*/, TWHRec NewSize)
{
    if (!FActiveGraph)
        return;
    TWHRec GSize = NewSize;
    const TWHRec screen = Screen_Extent();
    // A drag may go up to ten screens: on a screen 1920 wide, from 10 to 19200. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow. The
    // picture limits are applied after this.
    if (SizingType == gsd_Horiz)
        GSize.W = std::clamp(GSize.W, cSizingSnap, std::max(cSizingSnap, Int_Mul(screen.W, 10)));
    if (SizingType == gsd_Vert)
        GSize.H = std::clamp(GSize.H, cSizingSnap, std::max(cSizingSnap, Int_Mul(screen.H, 10)));
    GSize = Bounded_Size(GSize);

    if (Get_SizingMode() == gsm_GraphArea) {
        // The drag fixes one side, so the layout has to work out the other: a horizontal drag
        // becomes gsd_Vert. This is the same meaning that Apply_PictureSize gives to its
        // direction.
        const TGraphSizingDirTypes dir = SizingType == gsd_Horiz  ? gsd_Vert
                                         : SizingType == gsd_Vert ? gsd_Horiz
                                                                  : gsd_Fixed;
        TWHRec outer = GSize;
        FActiveGraph->SizeLayout_CalcOnly(dir, GSize, outer);
        // Too large an outer size is shrunk here, not refused with a message as in
        // Apply_PictureSize, so the drag can go on.
        Set_OuterSize(*FActiveGraph, Bounded_Size(outer));
    } else if (SizingType == gsd_Horiz) {
        // The side not dragged keeps its present outer size. Any other direction leaves the
        // widget's size alone in this mode.
        Set_OuterSize(*FActiveGraph, {GSize.W, FActiveGraph->OuterRectHeight()});
    } else if (SizingType == gsd_Vert) {
        Set_OuterSize(*FActiveGraph, {FActiveGraph->OuterRectWidth(), GSize.H});
    }
    FActiveGraph->UpdateGraph(TGraphAxisSet{});
    Forget_PendingResizes(FActiveGraph);
    Update_LegendStrip();

    const TWHRec measured = Measured_Size();
    TGraphCopyPicRec &pic = FStylePic->FPic;
    // Both numbers are replaced by measured ones, so the unit can be set at once without
    // converting the old values as Store_MeasuredSize does.
    pic.Units = Prg_MarginUnit;
    pic.GraphWidth = PixelsToMargin(Prg_MarginUnit, measured.W);
    pic.GraphHeight = PixelsToMargin(Prg_MarginUnit, measured.H);
    Show_SizeInEdits(gsd_Fixed, measured);
}

void TForm_Picture::Fit_ScrollClient()
{
    QRect area;
    // The test uses isHidden and not isVisible, because isVisible is also false while the window
    // itself is not shown, and the area would then shrink to nothing.
    for (QWidget *w :
         {static_cast<QWidget *>(FGraph_Curves), static_cast<QWidget *>(FGraph_Contour),
          static_cast<QWidget *>(FDrawLegends)})
        if (w->parentWidget() == ScrollBox_Client && !w->isHidden())
            area |= w->geometry();
    // QRect::right is left plus width minus 1, so a graph 400 wide at 0 gives 399, and the client
    // needs 400. With nothing shown the empty rectangle gives -1, and the max leaves a client of 1
    // x 1.
    ScrollBox_Client->resize(std::max(area.right() + 1, 1), std::max(area.bottom() + 1, 1));
}

// ---------------------------------------------------------------------------
// Controls and style

void TForm_Picture::Validate_Style()
{
    TGraphCopyPicRec &pic = FStylePic->FPic;
    pic.CopyFormat = Valid_CopyPicFormat(pic.CopyFormat);
    pic.Bmp_PixelFormat = Valid_PixelFormat(pic.Bmp_PixelFormat);
    // Stored styles can hold ordinals outside their types. They are mended before they serve as
    // indexes or units; with an unknown unit the width and height keep their numbers and count in
    // the program's unit.
    if (!Enum_InRange<TGraphSizingModeTypes>(pic.SizingMode))
        pic.SizingMode = gsm_GraphArea;
    if (!Enum_InRange<TMarginUnitTypes>(pic.Units))
        pic.Units = Prg_MarginUnit;
}

void TForm_Picture::StyleToControls()
{
    TFlagScope internal(FIsInternal);
    // Validation comes before the controls are filled, as the ordinals become list indexes below.
    Validate_Style();
    Form_Activate();
    const TGraphCopyPicRec &pic = FStylePic->FPic;
    // Converted for display only: the style keeps its own unit until a size is typed, dragged or
    // applied.
    NEd_GraphWidth->SetNumber(ConvertMarginValue(pic.Units, Prg_MarginUnit, pic.GraphWidth));
    NEd_GraphHeight->SetNumber(ConvertMarginValue(pic.Units, Prg_MarginUnit, pic.GraphHeight));
    Radio_SizingMode->Set_ItemIndex(pic.SizingMode);
    Set_Checked(Check_DrawLegends, pic.DoItems, dxp_DrawLegends);
    Set_Checked(Check_ShowNames, pic.DoItems, dxp_CurveNames);
    Set_Checked(Check_OnlyLegends, pic.DoItems, dxp_OnlyLegends);
    Set_Checked(Check_ProcWin, pic.DoItems, dxp_ProcWin);
    Set_Checked(Check_ShowHeader, pic.DoItems, dxp_ShowHeader);
    Set_Checked(Check_Marker, pic.DoItems, dxp_Marker);
    Set_Checked(Check_Projection, pic.DoItems, dxp_Projection);
    // A pixel format beyond the list is shown as the last entry, index 8. The value in the style
    // is not changed by this.
    Combo_PixelFormat->setCurrentIndex(
        std::min<int>(pic.Bmp_PixelFormat, Combo_PixelFormat->count() - 1));
    Combo_CopyFormat->setCurrentIndex(pic.CopyFormat);
    // Runs after the boxes are set, because it reads the state of Check_OnlyLegends.
    Update_CheckStates();
}

void TForm_Picture::ControlsToDoItems()
{
    // The pairs of box and item must be the same as in StyleToControls; a pair found in only one
    // of them would be shown but not stored, or stored but not shown.
    TGraphDoExtPaintSet &items = FStylePic->FPic.DoItems;
    Take_Checked(Check_Marker, items, dxp_Marker);
    Take_Checked(Check_ProcWin, items, dxp_ProcWin);
    Take_Checked(Check_DrawLegends, items, dxp_DrawLegends);
    Take_Checked(Check_ShowNames, items, dxp_CurveNames);
    Take_Checked(Check_OnlyLegends, items, dxp_OnlyLegends);
    Take_Checked(Check_ShowHeader, items, dxp_ShowHeader);
    Take_Checked(Check_Projection, items, dxp_Projection);
}

void TForm_Picture::Update_CheckStates()
{
    const bool curves = FActiveGraph && FActiveGraph->IsCurveGraph();
    const bool contour = FActiveGraph && FActiveGraph->IsContour();
    Check_OnlyLegends->setEnabled(curves);
    // Names are left out when only the legend text is shown, so the box is disabled but keeps its
    // tick for later.
    Check_ShowNames->setEnabled(curves && !Check_OnlyLegends->isChecked());
    Check_Projection->setEnabled(contour);
    Radio_SizingMode->setVisible(!(FActiveGraph && FActiveGraph->IsBallon()));
}

void TForm_Picture::Apply_LegendOption()
{
    // The contour graph draws its level legend itself, while the curves use the separate strip
    // below the graph.
    const bool legends = FStylePic->FPic.DoItems.contains(dxp_DrawLegends);
    if (FActiveGraph == FGraph_Contour)
        FGraph_Contour->Set_ShowContourLevelLegend(legends);
    else
        FDrawLegends->setVisible(legends);
}

void TForm_Picture::Update_LegendStrip()
{
    const bool visible =
        FStylePic->FPic.DoItems.contains(dxp_DrawLegends) && FActiveGraph == FGraph_Curves;
    // isVisibleTo ignores whether the window itself is shown, so the strip is prepared correctly
    // before the first show.
    FDrawLegends->setVisible(visible && FGraph_Curves->isVisibleTo(ScrollBox_Client));
    if (visible) {
        TRect R;
        int32_t legendHeight = 0, columns = 0;
        // If nothing could be measured, the empty rectangle gives the strip a height of 0.
        if (!FGraph_Curves->DrawLegendsMeasure(R, legendHeight, columns))
            R = {};
        FDrawLegends->Assign_DrawProperties(legendHeight, columns, R);
        const QRect g = FGraph_Curves->geometry();
        // The strip starts right below the graph and has its width: a graph 300 high at 0 puts it
        // at 300.
        FDrawLegends->setGeometry(g.left(), g.top() + g.height(), g.width(),
                                  std::max(0, Rect_Height(R)));
        FDrawLegends->update();
    }
    // Needed in each case, as hiding the strip changes the scrolled area just as much as moving
    // it.
    Fit_ScrollClient();
}

void TForm_Picture::Apply_Settings()
{
    // The sizing mode goes to the graphs before the size is applied, since the same numbers mean a
    // different rectangle in the other mode.
    Update_CheckStates();
    Apply_LegendOption();
    Setup_GraphSizing();
    Apply_PictureSize(gsd_Fixed, false);
}

void TForm_Picture::Radio_SizingMode_Click()
{
    if (FIsInternal)
        return;
    TGraphCopyPicRec &pic = FStylePic->FPic;
    // The index comes straight from the control and may be no member of the type, for instance
    // with nothing selected; gsm_GraphArea is the fallback.
    pic.SizingMode =
        Enum_FromOrdinal<TGraphSizingModeTypes>(Radio_SizingMode->ItemIndex(), gsm_GraphArea);
    pic.CopyFormat = Valid_CopyPicFormat(Combo_CopyFormat->currentIndex());
    pic.Bmp_PixelFormat = Valid_PixelFormat(Combo_PixelFormat->currentIndex());
    ControlsToDoItems();
    Apply_Settings();
    Notify_MainFormModified();
}

void TForm_Picture::Check_Click()
{
    if (FIsInternal)
        return;
    ControlsToDoItems();
    Apply_Settings();
    Notify_MainFormModified();
}

void TForm_Picture::NEd_GraphSize_OnReturnPressed(QObject *Sender)
{
    if (FIsInternal)
        return;
    double x = 0;
    auto *edit = qobject_cast<TMVNEdit *>(Sender);
    // Text that is not a number leaves the style and the graph as they were.
    if (!edit || !edit->GetNumber(x, false))
        return;
    NEd_GraphSize_OnSpinValue(Sender, x);
}

void TForm_Picture::NEd_GraphSize_OnSpinValue(QObject *Sender, double x)
{
    if (FIsInternal || !std::isfinite(x))
        return;
    TGraphCopyPicRec &pic = FStylePic->FPic;
    // The value not typed keeps its size in the program's unit.
    const double other = Sender == NEd_GraphWidth
                             ? ConvertMarginValue(pic.Units, Prg_MarginUnit, pic.GraphHeight)
                             : ConvertMarginValue(pic.Units, Prg_MarginUnit, pic.GraphWidth);
    // Set after the other side was converted with the old unit. If one new unit equals ten old
    // ones, a stored height of 60 becomes 6 here while the typed width is taken as it is.
    pic.Units = Prg_MarginUnit;
    Update_CheckStates();
    if (Sender == NEd_GraphWidth) {
        pic.GraphWidth = x;
        pic.GraphHeight = other;
        // The typed width is fixed, so the height is the side to be worked out; the other branch
        // is the mirror image.
        Apply_PictureSize(gsd_Vert, false);
    } else if (Sender == NEd_GraphHeight) {
        pic.GraphHeight = x;
        pic.GraphWidth = other;
        Apply_PictureSize(gsd_Horiz, false);
    }
    Notify_MainFormModified();
}

void TForm_Picture::StyleManager_Update_Styles()
{
    // A hidden window needs no refresh, because the next load runs the same steps. The main form
    // is told in either case.
    if (isVisible()) {
        StyleToControls();
        Apply_LegendOption();
        Setup_GraphSizing();
        Apply_PictureSize(gsd_Fixed, false);
    }
    Notify_MainFormModified();
}

// ---------------------------------------------------------------------------
// Commands

QString TForm_Picture::Bitmap_Problem() const
{
    if (!FActiveGraph)
        return QString();
    // The requested size is tested first: if Apply_PictureSize refused it, the graph still has its
    // old size, and the export would silently differ from the numbers asked for. The second test
    // covers the real picture with its extras. An empty string means no problem.
    const QString asked = PictureSize_Problem(Requested_Size());
    return asked.isEmpty()
               ? PictureSize_Problem(FActiveGraph->Get_PictureSize(FStylePic->FPic.DoItems))
               : asked;
}

TWHRec TForm_Picture::Requested_Size() const
{
    // Converted with the style's own unit, which may differ from the program's. Depending on the
    // sizing mode the result stands for the graph area or the outer frame.
    const TGraphCopyPicRec &pic = FStylePic->FPic;
    return {Margin_Pixels(pic.Units, pic.GraphWidth), Margin_Pixels(pic.Units, pic.GraphHeight)};
}

bool TForm_Picture::Execute_CopyPicture()
{
    // A metafile holds drawing commands and no pixels, so the pixel limit applies only to the
    // other formats.
    if (FStylePic->FPic.CopyFormat != cpf_WMF)
        if (const QString problem = Bitmap_Problem(); !problem.isEmpty()) {
            ShowErrorMsg(problem);
            // The result is true after an error as well: the command was handled and the user has
            // seen the message. Execute_SavePicture does the same, also after a cancelled dialog.
            return true;
        }
    try {
        CopyPicture_ToClipboard(*FStylePic, *FActiveGraph);
    } catch (const std::exception &e) {
        ShowErrorMsg(QString::fromUtf8(e.what()));
    }
    return true;
}

bool TForm_Picture::Execute_SavePicture()
{
    TMVSaveDialog dialog(this);
    dialog.Set_Filter(Get_SavePicFormatFilter());
    // Filter indexes count from 1 and the format ordinals from 0, so the entries of the filter
    // must stand in the order of the type.
    dialog.Set_FilterIndex(FSavePicFormatType + 1);
    dialog.Set_Options(
        {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing});
    dialog.Set_InitialDir(FRecentFolder);
    if (!dialog.Execute(this))
        return true;

    // The way back from the filter index: 3 gives ordinal 2, and an index of 0 gives -1, which the
    // clamp raises to spf_WMF. The subtraction is done in 64 bits so that it cannot overflow.
    FSavePicFormatType = Enum_FromOrdinal<TSavePicFormatTypes>(
        std::clamp<int64_t>(int64_t(dialog.FilterIndex()) - 1, spf_WMF, spf_BMP), spf_JPG);
    QString fileName = dialog.FileName();
    TSavePicFormatTypes named = FSavePicFormatType;
    // A known extension in the file name wins over the chosen filter: with the JPG filter, a name
    // ending in .bmp is saved as a bitmap. An unknown extension stays and the filter decides the
    // format. A name without one gets the format's extension, unless it ends in a dot.
    if (SavePicFormat_FromFileName(fileName, named))
        FSavePicFormatType = named;
    else if (Get_FileExtLower(fileName).isEmpty() && !fileName.endsWith(u'.'))
        fileName = Force_FileExt(fileName, Get_SavePicFormatExt(FSavePicFormatType));
    // Remembered before the size check, so the next dialog opens in this folder even if the
    // picture is refused or cannot be written.
    FRecentFolder = QFileInfo(fileName).absolutePath() + u'/';

    // Tested only now, because the file name may have changed the format between vector and
    // bitmap.
    if (!SavePicFormat_IsVector(FSavePicFormatType))
        if (const QString problem = Bitmap_Problem(); !problem.isEmpty()) {
            ShowErrorMsg(problem);
            return true;
        }
    try {
        SavePicture_File(FSavePicFormatType, *FStylePic, *FActiveGraph, fileName);
    } catch (const std::exception &e) {
        ShowSaveFileError(fileName + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
    return true;
}

bool TForm_Picture::Execute_PrintPicture()
{
    QPicture pic;
    // The graph is recorded as drawing commands in a QPicture, so there is no bitmap and no check
    // of its size.
    FActiveGraph->Picture_Metafile(pic, FStylePic->FPic.DoItems, {cxp_Copy, cxp_Metafile});
    Show_PicturePrint(this, pic);
    return true;
}

bool TForm_Picture::Execute_SwapControls()
{
    FControlsRightSide = !FControlsRightSide;
    Place_ControlPanel();
    return true;
}

void TForm_Picture::Place_ControlPanel()
{
    // With the panel taken out, the scroll box is the only item left, at index 0, so inserting at
    // 1 puts the panel to its right and at 0 to its left. Removing it from the layout neither
    // deletes nor hides it.
    FMainLayout->removeWidget(Panel_Controls);
    FMainLayout->insertWidget(FControlsRightSide ? 1 : 0, Panel_Controls);
}

// ---------------------------------------------------------------------------
// Stream

void TForm_Picture::StreamWriter(TKStreamer &S) const
{
    // StreamReader reads the same elements in the same order, the dummy ones included, so a change
    // here needs the matching change there.
    S.WriteBegin(cPictureFormBlockVersion);
    S.WriteType(FSavePicFormatType);
    S.WriteDummyBytes(4);
    S.WriteString(FRecentFolder);
    FStylePic->StreamWriter(S);
    S.WriteDummyString();
    S.WriteString(FStylePic->FStylename);
    S.WriteEnd();
}

void TForm_Picture::StreamReader(TKStreamer &S)
{
    // All values are read into locals, and the members change only after ReadEnd, so an exception
    // on the way leaves the window's settings as they were.
    S.ReadBegin(cPictureFormBlockVersion);
    int32_t format = FSavePicFormatType;
    S.ReadInt(format, 1, 0);
    S.ReadDummyBytes(4, 1, 0);
    QString folder = FRecentFolder;
    S.ReadString(folder, 1, 0, 0);
    // The new style starts as a copy of the current one, so its fields hold usable values before
    // the stream is read.
    auto style = std::make_unique<TGraphStyle_Picture>(FStylePic->FStylename);
    style->FPic = FStylePic->FPic;
    // A stored format that names no member of its type gives the default.
    style->FPic.CopyFormat = cpf_JPG;
    style->FPic.Bmp_PixelFormat = pfDevice;
    style->StreamReader(S);
    S.ReadDummyString(2, 0);
    QString name;
    S.ReadString(name, 2, 0, 0);
    S.ReadEnd();

    // Read as a plain integer and checked here, since the stream may hold a number that is no
    // member of the type.
    FSavePicFormatType = Valid_SavePicFormat(format);
    FRecentFolder = folder;
    if (!name.isEmpty())
        style->FStylename = name;
    // The old style is deleted by this assignment, so no reference to its FPic may be kept across
    // the call. Validate_Style works on the member and has to follow it.
    FStylePic = std::move(style);
    Validate_Style();
}

// ---------------------------------------------------------------------------
// Entry points

TForm_Picture *Form_Picture()
{
    // Null until the window has been created and again after it was destroyed; this function does
    // not create it.
    return PictureForm().data();
}

void Create_PictureForm()
{
    // Further calls keep the existing window. The main form is its owner and deletes it.
    if (!PictureForm())
        PictureForm() = new TForm_Picture(Get_MainForm());
}

bool Show_PictureForm()
{
    Create_PictureForm();
    TForm_Picture *form = PictureForm().data();
    // Qt counts a minimised window as visible, so both tests are needed. True tells the caller
    // that the window was only restored and keeps its contents.
    if (form->isVisible() && form->isMinimized()) {
        form->showNormal();
        return true;
    }
    form->show();
    form->raise();
    return false;
}

void Show_GraphInPictureForm(TKGraph_Base *Graph)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor back on each way out, including the early return and an
    // exception. Override cursors are stacked, so each set needs exactly one restore.
    struct TCursorBack
    {
        ~TCursorBack() { QGuiApplication::restoreOverrideCursor(); }
    } cursorBack;
    // Guarded, because showing the window runs event handlers. Should the source disappear
    // meanwhile, Load_Graph gets null and empties the window.
    const QPointer<TKGraph_Base> source(Graph);
    try {
        // A window that was merely restored keeps the graph it already shows; nothing is loaded in
        // that case.
        if (Show_PictureForm())
            return;
        PictureForm()->Load_Graph(source.data());
    } catch (const std::exception &e) {
        ShowErrorMsg(QStringLiteral("The graph could not be loaded.\r\n") +
                     QString::fromUtf8(e.what()));
    }
}

void Install_PictureForm()
{
    // Only the function is registered here; the window itself is created at its first use, through
    // Show_PictureForm.
    Register_ExportAsPicture(Show_GraphInPictureForm);
}
