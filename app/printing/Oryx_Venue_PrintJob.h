#pragma once

// The one-page venue sheet: a picture of the current 3D view over the page
// area, and over it, from the top, the venue, coverage and layout lines.

#include "app/printing/PSJob.h"

#include <QFont>
#include <QPointer>
#include <QStringList>

class TForm_DrawGL;

class TZTVenuePrintJob : public TCustomPrintJob
{
    Q_OBJECT

public:
    // The lists are copied; the form is pictured, not owned.
    TZTVenuePrintJob(QObject *AOwner, const QStringList &aVenueDim, const QStringList &aSpeaker,
                     const QStringList &aOutput, TForm_DrawGL *aDrawGLForm);
    ~TZTVenuePrintJob() override;

    const QFont &Font() const { return FFont; }
    void Set_Font(const QFont &aValue);

    void DrawArea(QPainter &TheCanvas, int32_t PageIndex, const TRect &TheRect, TDrawArea Area,
                  TDrawTarget Target) override;
    // The 3D view rendered at 1500 by 1500 pixels, fitted into TheRect and
    // centred on the other axis.
    void DrawVenuePicture(QPainter &TheCanvas, const TRect &TheRect);
    // The three lists from the top of TheRect, one line step apart. A block
    // that TheRect cannot hold gets a smaller line step, down to the text's
    // own height, and then a smaller font, so that every line stays inside.
    void DrawVenueTexts(QPainter &TheCanvas, const TRect &TheRect);

    // The line step of the last drawing, in device pixels.
    int32_t LineHeight() const { return FLineHeight; }
    // The page rectangle of the last drawing, its bottom two line steps
    // below the last line.
    const TRect &RTop() const { return FRTop; }

    const QStringList &VenueDim() const { return FVenueDim; }
    const QStringList &Speaker() const { return FSpeaker; }
    const QStringList &Output() const { return FOutput; }

private:
    QPointer<TForm_DrawGL> FDrawGLForm;
    QFont FFont;
    int32_t FLineHeight = 0;
    TRect FRTop;
    QStringList FVenueDim;
    QStringList FSpeaker;
    QStringList FOutput;
};

// The venue sheet's page settings: millimetres, margins 20/15/10/10 (left,
// top, right, bottom), header 20, footer 15, areas drawn from their corners.
void Setup_VenueSheet(TCustomPrintJob &aJob);
