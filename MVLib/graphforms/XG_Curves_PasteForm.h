#pragma once
// The paste dialog of the curve clipboard: for curves of one ordinate it asks
// which value axis they go to and, for a single curve, which of the twelve
// curve colours it takes.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"

class QButtonGroup;
class QDialogButtonBox;
class QGroupBox;
class QListWidget;
class QRadioButton;
class QWidget;
class TKGraph_Curves;

inline constexpr int32_t cPasteCurvesHelpContext = 1440;
inline constexpr int32_t cPasteCurvesNumColors = 12;
inline constexpr char cPasteCurvesMultipleText[] = "   Pasting multiple curves...";

class TForm_PasteCurves : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_PasteCurves(QWidget *aOwner);

    // One curve: the graph's next colour is proposed and may be changed.
    // Several curves: they keep their colours, the list says so.
    void SetParam(TKGraph_Curves *aGraph, int32_t NumCurves, TOrdiLocTypes OrdiLoc);
    // -1 when no colour is to be given.
    int32_t GetColorIndex() const;
    TOrdiLocTypes Get_OrdiLoc() const;

    QWidget *Panel_Ctrls = nullptr;
    QListWidget *ListBox_Color = nullptr;
    QGroupBox *Radio_AssignTo = nullptr;
    QRadioButton *Radio_Left = nullptr;
    QRadioButton *Radio_Right = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Setup_FormPasteCurves();
    void FormCreate();
    void ListBox_ColorDblClick();
    void Button_HelpClick();

    QButtonGroup *FAssignGroup = nullptr;
    // The dialog is the graph's child: the graph outlives it.
    TKGraph_Curves *FGraph = nullptr;
    bool FOwnerDrawn = true;

    friend class TPasteColorDelegate;
};

// Asks for the side and the colour of curves to be pasted into aGraph; the
// dialog opens at the mouse pointer when it lies on the graph, else beside
// the graph's right edge. True on OK, which sets both answers.
bool ShowPasteCurvesDialog(TKGraph_Curves *aGraph, int32_t NumCurves, int32_t &ColorIndex,
                           TOrdiLocTypes &OrdiLoc);
