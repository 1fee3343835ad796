// Arbitrary bytes read as a processing-window block, in whatever version its
// header claims. The window has no graph. After a read that succeeded, the
// weights over a spread of abscissas lie in 0 .. 1, the bounds are finite,
// and a write reads back to the same parameters.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Marker_ProcWin.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    QBuffer source;
    source.setData(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    TGraphProcWin W(nullptr);
    W.GenerallyEnabled = true;
    const TGraphProcWinRec before = W.ParamRec();
    try {
        W.StreamReader(*S);
    } catch (const EMVException &) {
        if (!(W.ParamRec() == before))
            std::abort(); // a refused block changed the window
        return 0;
    }
    const TGraphProcWinRec &P = W.ParamRec();
    const double marks[] = {P.v1sub, P.v1main, P.v2main, P.v2sub, 0.0, -1e300, 1e300};
    for (bool rect : {false, true}) {
        W.ApplyRectWin = rect;
        for (double m : marks)
            for (double d : {-1.0, -1e-9, 0.0, 1e-9, 1.0})
                for (double x : {m + d, m * (1 + d), (P.v1main + P.v2main) / 2}) {
                    if (!std::isfinite(x))
                        continue;
                    const double w = W.Calc_Window(x);
                    if (!(w >= 0 && w <= 1))
                        std::abort();
                }
    }
    double lo = 0, hi = 0;
    W.Get_LowerBound(lo);
    W.Get_UpperBound(hi);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        std::abort();
    auto Out = TKStreamer::Create_Memory();
    W.StreamWriter(*Out);
    Out->Reset();
    TGraphProcWin Back(nullptr);
    Back.StreamReader(*Out);
    if (!(Back.ParamRec() == W.ParamRec()) ||
        Back.OnlyOnSelectedCurves() != W.OnlyOnSelectedCurves())
        std::abort();
    return 0;
}
