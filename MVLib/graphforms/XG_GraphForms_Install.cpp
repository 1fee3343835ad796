/*
 * Connects the graph controls to their dialogs by filling in hook records and running the
 * installers of the single dialogs. A hook record is copied, changed in the fields concerned and
 * set again as a whole, so entries made elsewhere survive only if the copy is taken after them.
 */
#include "MVLib/graphforms/XG_GraphForms_Install.h"

#include "MVLib/graphforms/XG_Annotation_Form.h"
#include "MVLib/graphforms/XG_Contour_Layout_Form.h"
#include "MVLib/graphforms/XG_Contour_Range_Form.h"
#include "MVLib/graphforms/XG_Curves_Layout_Form.h"
#include "MVLib/graphforms/XG_Curves_PasteForm.h"
#include "MVLib/graphforms/XG_Curves_Range_Form.h"
#include "MVLib/graphforms/XG_Curves_Scaling_Form.h"
#include "MVLib/graphforms/XG_Graph_Property_Form.h"
#include "MVLib/graphforms/XG_Marker_Contour_Form.h"
#include "MVLib/graphforms/XG_Marker_Graph_Form.h"
#include "MVLib/graphforms/XG_Marker_ProcWin_Form.h"
#include "MVLib/graphforms/XG_Picture_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"

void Install_GraphForms()
{
    TMarkerGraphDialogHooks marker = MarkerGraphDialogHooks();
    marker.NewGraphMarker = Edit_MarkerGraph_New;
    marker.EditGraphMarker = Edit_MarkerGraph;
    marker.NewContourMarker = Edit_MarkerContour_New;
    marker.EditContourMarker = Edit_MarkerContour;
    marker.EditAnnots = Execute_AnnotsDialog;
    marker.ProcWin = Execute_ProcWinDialog;
    Set_MarkerGraphDialogHooks(marker);

    Install_CurveGraphDialogs();
    Install_CurvesRangeDialog();
    // Copied only now, after the two installers above, so that whatever they entered is kept when
    // the record is written back.
    TCurveGraphDialogHooks curves = CurveGraphDialogHooks();
    // An adapter: the hook passes the graph by reference, while ShowPasteCurvesDialog is given a
    // pointer.
    curves.PasteCurves = [](TKGraph_Curves &aGraph, int32_t aNumCurves, int32_t &aColorIndex,
                            TOrdiLocTypes &aOrdiLoc) {
        return ShowPasteCurvesDialog(&aGraph, aNumCurves, aColorIndex, aOrdiLoc);
    };
    Set_CurveGraphDialogHooks(curves);

    Install_ContourGraphDialogs();
    Install_ContourRangeDialog();
    Install_ScalingDialog();
    Install_PropertyDialogs();
    Install_PictureForm();
}
