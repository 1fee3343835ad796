#pragma once
// The marker dialog of curve graphs: the x position of a new or an existing
// marker, limited to what the view can show.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Utils.h"

class QDialogButtonBox;
class QFrame;
class QLabel;
class TKGraph_Base;
class TMVNEdit;

class TForm_MarkerGraph : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_MarkerGraph(QWidget *aOwner);

    // The x of aAbsc in the view's x unit; limits -180 .. 180 on a half polar
    // graph opening downwards, else the view's x range.
    void Set_Value(const T2Vector &aAbsc, const TGraphViewRec &aView);
    // The centre of the x range; an empty edit while the graph has no marker.
    void Set_NewValue(const TGraphViewRec &aView, int32_t aNumMarkers);
    // (x typed, 0).
    T2Vector Get_Value();

    QLabel *Label_x = nullptr;
    TMVNEdit *MVNEdit_x = nullptr;
    QLabel *Label_x_U = nullptr;
    QFrame *Bevel = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

    // Closes with OK only when the edit accepts its content.
    void Button_OKClick();

private:
    void Setup_FormMarkerGraph();
};

// True on OK, with aAbsc = (x typed, 0).
bool Edit_MarkerGraph_New(TKGraph_Base *aGraph, const TGraphViewRec &aView, int32_t aNumMarkers,
                          T2Vector &aAbsc);
bool Edit_MarkerGraph(TKGraph_Base *aGraph, const TGraphViewRec &aView, T2Vector &aAbsc);
