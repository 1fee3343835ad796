#pragma once
// The graph windows installed by the program's start-up for the life of a
// scope. The hooks and registrations held before come back at its end, so
// that the tests after it find the graphs without windows, as they were.

#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_GraphForms_Install.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"

class TGraphFormsScope
{
public:
    TGraphFormsScope()
        : FMarker(MarkerGraphDialogHooks()), FCurves(CurveGraphDialogHooks()),
          FContour(ContourGraphDialogHooks()), FCurvesRange(Register_CurvesRangeDialog({})),
          FContourRange(Register_ContourRangeDialog({})),
          FPicture(Register_ExportAsPicture(nullptr))
    {
        Install_GraphForms();
    }
    ~TGraphFormsScope()
    {
        Set_MarkerGraphDialogHooks(FMarker);
        Set_CurveGraphDialogHooks(FCurves);
        Set_ContourGraphDialogHooks(FContour);
        Register_CurvesRangeDialog(FCurvesRange);
        Register_ContourRangeDialog(FContourRange);
        Register_ExportAsPicture(FPicture);
    }
    TGraphFormsScope(const TGraphFormsScope &) = delete;
    TGraphFormsScope &operator=(const TGraphFormsScope &) = delete;

private:
    TMarkerGraphDialogHooks FMarker;
    TCurveGraphDialogHooks FCurves;
    TContourGraphDialogHooks FContour;
    TCurvesRangeDialogFactory FCurvesRange;
    TContourRangeDialogFactory FContourRange;
    TExportAsPictureProc FPicture;
};
