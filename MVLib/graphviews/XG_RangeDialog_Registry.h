#pragma once
// How the layout dialogs reach the range dialogs of their graph without
// depending on them: each range dialog registers how it is created, and
// marks itself as the owner of the layout dialog it shows modelessly.

#include "MVLib/graph/XG_Utils.h"

#include <functional>
#include <memory>

class QDialog;
class TKGraph_Contour;
class TKGraph_Curves;

// Implemented by the range dialogs: a layout dialog owned by one hides what
// the range dialog decides itself and returns to it from "&Range...".
class TRangeDialogOwner
{
public:
    virtual ~TRangeDialogOwner() = default;
    // Shows the range dialog and brings it forward.
    virtual void Show_RangeDialog() = 0;
};

// A new range dialog for the graph, opened on the page of the axis
// (gar_DontCare: the page shown last); the caller places it, runs it modally
// and frees it.
using TCurvesRangeDialogFactory =
    std::function<std::unique_ptr<QDialog>(TKGraph_Curves &aGraph, TGraphAxisTypes aAxis)>;
using TContourRangeDialogFactory =
    std::function<std::unique_ptr<QDialog>(TKGraph_Contour &aGraph, TGraphAxisTypes aAxis)>;

// Each returns the factory registered before; an empty function unregisters.
TCurvesRangeDialogFactory Register_CurvesRangeDialog(TCurvesRangeDialogFactory aFactory);
TContourRangeDialogFactory Register_ContourRangeDialog(TContourRangeDialogFactory aFactory);

// Null without a registered factory.
std::unique_ptr<QDialog> Create_CurvesRangeDialog(TKGraph_Curves &aGraph, TGraphAxisTypes aAxis);
std::unique_ptr<QDialog> Create_ContourRangeDialog(TKGraph_Contour &aGraph, TGraphAxisTypes aAxis);
bool Has_CurvesRangeDialog();
bool Has_ContourRangeDialog();
