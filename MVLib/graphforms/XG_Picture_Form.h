#pragma once
// The picture window: a copy of one graph, sized exactly, to be copied to the
// clipboard, saved as a picture file or printed. The window keeps a curve
// graph and a contour graph of its own and loads a copy of the graph it is
// given into the one that fits; the source graph is never touched. Closing
// only hides the window; it lives until its owner, the main form, goes.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphforms/XG_Picture_Actions.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class TDrawLegendsControl;
class TGraphStyle_Picture;
class TKGListbox;
class TKGraph_Base;
class TKGraph_Contour;
class TKGraph_Curves;
class TKStreamer;
class TMVNEdit;
class TRadioGroupBox;

// The block version of the window's stream.
inline constexpr int32_t cPictureFormBlockVersion = 2;
// The window's help context.
inline constexpr int32_t cHelp_PictureForm = 1280;

class TForm_Picture : public TForm_HelpBase, public TPictureActionsTarget
{
    Q_OBJECT

public:
    explicit TForm_Picture(QWidget *AOwner);
    ~TForm_Picture() override;

    // The shown graph: the own curve graph or the own contour graph.
    TKGraph_Base *GraphBase() const;
    // Called when a graph goes: hides the window and unloads the copy when it
    // shows that graph; without a graph always.
    void Reset(TKGraph_Base *aDelGraph);
    // Loads a copy of the graph (none: empties the window); the window's own
    // graphs are refused. A failure leaves the window empty and is passed on.
    void Load_Graph(TKGraph_Base *Graph);
    // A graph drag whose graph is not the shown one.
    bool Accepts_GraphDrag(QObject *Source) const;

    bool Execute_CopyPicture() override;
    bool Execute_SavePicture() override;
    bool Execute_PrintPicture() override;
    bool Execute_SwapControls() override;
    bool Execute_StylePic() override { return true; }
    bool Execute_StyleGraph() override { return true; }

    TGraphStyle_Picture &StyleManager_Get_StylePic() const { return *FStylePic; }
    void StyleManager_Update_Styles();

    void StreamWriter(TKStreamer &S) const;
    // Reads the whole block before the window takes any of it: a broken block
    // changes nothing.
    void StreamReader(TKStreamer &S);
    void AfterLoad() {}

    // The control events, as the user's input reaches them.
    void Radio_SizingMode_Click();
    void Check_Click();
    void NEd_GraphSize_OnReturnPressed(QObject *Sender);
    void NEd_GraphSize_OnSpinValue(QObject *Sender, double x);

    // State the window keeps.
    TActions_Picture &Actions() const { return *FActions; }
    TKGraph_Curves *Graph_Curves() const { return FGraph_Curves; }
    TKGraph_Contour *Graph_Contour() const { return FGraph_Contour; }
    TKGListbox *ListBox_Legends() const { return FListBox_Legends; }
    TDrawLegendsControl *DrawLegends() const { return FDrawLegends; }
    const QString &RecentFolder() const { return FRecentFolder; }
    TSavePicFormatTypes SavePicFormatType() const { return FSavePicFormatType; }
    bool ControlsRightSide() const { return FControlsRightSide; }
    int64_t ActiveGraph_ID() const { return FActiveGraph_ID; }
    const QString &HeaderStr() const { return FHeaderStr; }

    QScrollArea *ScrollBox = nullptr;
    QWidget *ScrollBox_Client = nullptr;
    QWidget *Panel_Controls = nullptr;
    QGroupBox *Group_Size = nullptr;
    QLabel *Label_GraphWidth = nullptr;
    TMVNEdit *NEd_GraphWidth = nullptr;
    QLabel *Label_GraphHeight = nullptr;
    TMVNEdit *NEd_GraphHeight = nullptr;
    QLabel *Label_Units = nullptr;
    TRadioGroupBox *Radio_SizingMode = nullptr;
    QGroupBox *Group_Include = nullptr;
    QCheckBox *Check_DrawLegends = nullptr;
    QCheckBox *Check_ShowNames = nullptr;
    QCheckBox *Check_OnlyLegends = nullptr;
    QCheckBox *Check_ProcWin = nullptr;
    QCheckBox *Check_ShowHeader = nullptr;
    QCheckBox *Check_Marker = nullptr;
    QCheckBox *Check_Projection = nullptr;
    QGroupBox *Group_CopyFormat = nullptr;
    QComboBox *Combo_CopyFormat = nullptr;
    QComboBox *Combo_PixelFormat = nullptr;
    QGroupBox *Group_Buttons = nullptr;
    QPushButton *Button_CopyPic = nullptr;
    QPushButton *Button_SavePic = nullptr;
    QPushButton *Button_PrintPic = nullptr;
    QWidget *Panel_Legends = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void Build_Form();
    void Build_SizeGroup();
    void Build_IncludeGroup();
    void Build_CopyFormatGroup();
    void Build_ButtonsGroup();
    void Create_Graphs();
    void Wire_Graph(TKGraph_Base *aGraph);
    void Form_Activate();
    void Place_ControlPanel();

    void Graph_CaptionSet(const QString &S);
    void Graph_ItemSel(QObject *Sender, TGraphItemSelTypes SelType);
    void Graph_Changed();
    void Graph_LayoutChanged();
    void Graph_OuterSizing(QObject *Sender, TGraphSizingDirTypes SizingType, bool ItemsChanged,
                           TWHRec NewSize);
    void Graph_PopupMenu(TKGraph_Base *aGraph, const QPoint &aPos);

    void Clear_Graphs();
    void Copy_Graph(TKGraph_Base &Graph);
    void Apply_PictureSize(TGraphSizingDirTypes aCalcDir, bool aUpdate);
    void Show_SizeInEdits(TGraphSizingDirTypes aType, const TWHRec &Size);
    void StyleToControls();
    void ControlsToDoItems();
    void Update_CheckStates();
    void Apply_LegendOption();
    void Update_LegendStrip();
    void Setup_GraphSizing();
    void Fit_ScrollClient();
    TGraphSizingModeTypes Get_SizingMode() const;
    TWHRec Measured_Size() const;
    void Store_MeasuredSize(TGraphSizingDirTypes aDir, const TWHRec &aSize);
    // Keeps the style's formats within their enumerations.
    void Validate_Style();
    // The style's size in pixels; a value the integers cannot hold gives the
    // largest side.
    TWHRec Requested_Size() const;
    // Empty when the style's bitmap may be made, else why not.
    QString Bitmap_Problem() const;
    void Select_PicStyle(const QString &aName);
    void Apply_Settings();

    TActions_Picture *FActions = nullptr;
    QPointer<TKGraph_Base> FActiveGraph;
    TKGraph_Curves *FGraph_Curves = nullptr;
    TKGraph_Contour *FGraph_Contour = nullptr;
    TKGListbox *FListBox_Legends = nullptr;
    std::unique_ptr<TGraphStyle_Picture> FStylePic;
    QString FRecentFolder;
    TSavePicFormatTypes FSavePicFormatType = spf_JPG;
    TDrawLegendsControl *FDrawLegends = nullptr;
    QString FHeaderStr;
    bool FIsInternal = false;
    bool FControlsRightSide = false;
    int64_t FActiveGraph_ID = 0;
    QHBoxLayout *FMainLayout = nullptr;
};

// The one picture window; null until it is first asked for.
TForm_Picture *Form_Picture();

// Shows the graph in the picture window: unless the window only came back
// from being minimised, a copy of the graph is loaded. A failed load is
// reported and leaves the window empty.
void Show_GraphInPictureForm(TKGraph_Base *Graph);
// Creates the window, owned by the main form, when it does not exist.
void Create_PictureForm();
// True when the window was visible and minimised and is now restored; else it
// is shown and the answer is false.
bool Show_PictureForm();
// Lets every graph's export command reach the picture window; the program's
// start-up calls it once.
void Install_PictureForm();
