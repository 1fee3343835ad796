/*
 * Keeps one creator function for each of the two kinds of graph, so that a caller can ask for a
 * range dialog without linking to it; until a factory is registered, creation gives null.
 */
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"

#include <QDialog>

#include <utility>

namespace {

TCurvesRangeDialogFactory &CurvesFactory()
{
    // Built on the first call, so a registration from another file's static initializer works
    // whatever order the files are initialized in.
    static TCurvesRangeDialogFactory factory;
    return factory;
}

TContourRangeDialogFactory &ContourFactory()
{
    static TContourRangeDialogFactory factory;
    return factory;
}

} // namespace

TCurvesRangeDialogFactory Register_CurvesRangeDialog(TCurvesRangeDialogFactory aFactory)
{
    return std::exchange(CurvesFactory(), std::move(aFactory));
}

TContourRangeDialogFactory Register_ContourRangeDialog(TContourRangeDialogFactory aFactory)
{
    return std::exchange(ContourFactory(), std::move(aFactory));
}

std::unique_ptr<QDialog> Create_CurvesRangeDialog(TKGraph_Curves &aGraph, TGraphAxisTypes aAxis)
{
    return CurvesFactory() ? CurvesFactory()(aGraph, aAxis) : nullptr;
}

std::unique_ptr<QDialog> Create_ContourRangeDialog(TKGraph_Contour &aGraph, TGraphAxisTypes aAxis)
{
    return ContourFactory() ? ContourFactory()(aGraph, aAxis) : nullptr;
}

bool Has_CurvesRangeDialog()
{
    return bool(CurvesFactory());
}

bool Has_ContourRangeDialog()
{
    return bool(ContourFactory());
}
