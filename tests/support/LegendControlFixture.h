#pragma once
// A curve graph with a legend control attached: the list box and the tree
// are tested against the same graph set-up, message log and curve helpers.

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace legendfixture {

// Records the private messages a legend control posts to its graph; with
// PlainOnly, only those that carry no parameters.
class TMessageLog : public QObject
{
public:
    explicit TMessageLog(bool aPlainOnly) : PlainOnly(aPlainOnly) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        const int t = int(e->type());
        if (t == cMsg_CurveColors || t == cMsg_CurvesUnSelectAll || t == cMsg_LegendSelChanged) {
            const auto *m = static_cast<TMVMessageEvent *>(e);
            if (!PlainOnly || (m->WParam() == 0 && m->LParam() == 0))
                Msgs.push_back(t);
        }
        return false;
    }
    std::vector<int> Msgs;
    bool PlainOnly;
};

class TLegendControlTest : public testing::Test
{
protected:
    explicit TLegendControlTest(bool aPlainMessagesOnly) : Log(aPlainMessagesOnly) {}
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    void Make_Graph()
    {
        G = std::make_unique<TKGraph_Curves>();
        G->resize(400, 300);
    }
    // Call once the control is attached as Link.
    void Watch_Graph()
    {
        G->installEventFilter(&Log);
        G->OnSelChangedCurves = [this](TSender) { ++SelChanged; };
    }
    static TCurveDataGraph *Filled(TCurveDataGraph *CD)
    {
        for (int i = 0; i < 8; ++i)
            CD->Point_Add(i + 1.0, i * 0.5, 0.0);
        CD->Check_Curve();
        return CD;
    }
    TCurveDataGraph *Left(const QString &aLegend)
    {
        return Filled(G->AddLeftCurve(8, false, aLegend));
    }
    TCurveDataGraph *Right(const QString &aLegend)
    {
        return Filled(G->AddRightCurve(8, false, aLegend));
    }
    std::vector<TCurveDataGraph *> Selected() const
    {
        std::vector<TCurveDataGraph *> v;
        Link->GetSelCurves(v);
        return v;
    }
    std::vector<int> Posted()
    {
        QCoreApplication::sendPostedEvents(G.get());
        return std::exchange(Log.Msgs, {});
    }

    TMessageLog Log;
    std::unique_ptr<TKGraph_Curves> G;
    TCurveLegendLink *Link = nullptr;
    int SelChanged = 0;
};

} // namespace legendfixture
