#pragma once

// Jobs for the tests of the multi job, the preview and its controls: jobs of
// a set page count that log what they draw, on the tests' fake A4 printer.

#include "PrintTestSupport.h"
#include "app/printing/PSJob.h"

#include <QPainter>

#include <vector>

// A job of Pages pages; every drawing of its page area is logged as
// (job name, local page, target) and fills the area's top-left quarter black.
class TTestJob : public TCustomPrintJob
{
public:
    struct TDrawn
    {
        QString Job;
        int32_t Page;
        TDrawTarget Target;
    };

    TTestJob(QObject *aOwner, const QString &aName, int32_t aPages,
             std::vector<TDrawn> *aLog = nullptr)
        : TCustomPrintJob(aOwner), FLog(aLog)
    {
        setObjectName(aName);
        Set_Title(aName + QStringLiteral(" title"));
        Set_PageCount(aPages);
    }

    void DrawArea(QPainter &TheCanvas, int32_t PageIndex, const TRect &TheRect, TDrawArea Area,
                  TDrawTarget Target) override
    {
        if (Area == daPage) {
            if (FLog)
                FLog->push_back({objectName(), PageIndex, Target});
            TheCanvas.fillRect(QRect(TheRect.Left, TheRect.Top, (TheRect.Right - TheRect.Left) / 2,
                                     (TheRect.Bottom - TheRect.Top) / 2),
                               Qt::black);
        }
        TCustomPrintJob::DrawArea(TheCanvas, PageIndex, TheRect, Area, Target);
    }

private:
    std::vector<TDrawn> *FLog;
};

