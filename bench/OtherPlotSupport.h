// The other plot of a side-by-side benchmark, reduced to what both draw.
#pragma once

#include <qcustomplot.h>

namespace benchsupport {

// The plot at the image's size with its axes, grids and margins switched
// off, so that its one plottable fills the whole image.
inline void Strip_OtherPlot(QCustomPlot &aPlot, int aWidth, int aHeight)
{
    aPlot.resize(aWidth, aHeight);
    aPlot.plotLayout()->setMargins(QMargins(0, 0, 0, 0));
    aPlot.axisRect()->setAutoMargins(QCP::msNone);
    aPlot.axisRect()->setMargins(QMargins(0, 0, 0, 0));
    for (QCPAxis *axis : aPlot.axisRect()->axes()) {
        axis->setVisible(false);
        axis->grid()->setVisible(false);
    }
}

} // namespace benchsupport
