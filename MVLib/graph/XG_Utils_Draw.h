#pragma once
// Drawing helpers of the graph library: curve symbols and legend samples,
// sizing handles, arrow triangles, plot frames, polar circles and frames, user
// icons, and text placed by the platform's alignment flags. They draw with the
// canvas' pen and brush on any paint device (widget, image, printer) and leave
// its state as they found it unless they say otherwise; lines leave out their
// end pixel, as the platform draws them.

#include "MVLib/graph/XG_Utils.h"

#include <QImage>
#include <QPen>
#include <QPicture>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class TBitmap32;

// The toolkit's pen style of a graph pen style; solid for any other value.
Qt::PenStyle PenStyle_ToQt(TGraphPenStyleTypes aStyle);

// Text alignment flags of the platform's text output.
inline constexpr int32_t cTA_Left = 0;
inline constexpr int32_t cTA_Right = 2;
inline constexpr int32_t cTA_Center = 6;
inline constexpr int32_t cTA_Top = 0;
inline constexpr int32_t cTA_Bottom = 8;
inline constexpr int32_t cTA_Baseline = 24;

// Text at (x, y) as the alignment flags place it: x is the left edge, the
// right edge or the middle; y the top, the bottom or the baseline.
void TextOut_Aligned(QPainter &Canvas, int32_t x, int32_t y, const QString &aText,
                     int32_t aAlignment);
// Text on the top of R at its left edge, right edge (2) or middle (6),
// clipped to R (right and bottom exclusive).
void TextOut_Rect(QPainter &Canvas, const QString &aText, const TRect &R, int32_t aAlignment);
// The canvas font size for a graph of aSize: scaled to its width (3 sample
// texts across) or else its height (20 lines), whichever is the smaller when
// both are given, between 2 and the current size.
int32_t Fit_FontSize(QPainter &Canvas, const TWHRec &aSize);
// The handle rectangle of size 4 around P, right and bottom exclusive.
TRect Get_PointHandleRect(const TPoint &P);

// A curve symbol of size n centred on (x, y): filled shapes in the brush,
// line shapes in the pen, always with a solid pen.
void Draw_CurveSymbol(QPainter &Canvas, TCurveSymbolTypes aSymbol, int32_t x, int32_t y,
                      int32_t n);
// The line or bar sample of a curve legend in R; returns its right end and
// draws nothing when only measuring.
int32_t Draw_CurveLegendSample(QPainter &Canvas, const TRect &R, const TCurveColorRec &aColor,
                               bool aMeasureOnly, bool aBar, bool aLengthFromFont,
                               bool aWithSymbol);
// A round handle in R, black or white against the background colour.
void Draw_SizingHandle(QPainter &Canvas, const TRect &R, TColor aBkColor);
// A filled triangle in R with its tip on the middle of the given side.
void Draw_ArrowTriangle(QPainter &Canvas, const TRect &R, TDirTypes aSide);
// Fills the inclusive rectangle R with the brush.
void FillRect_Incl(QPainter &Canvas, const TRect &R);
void Draw_RectOutline(QPainter &Canvas, const TRect &R);
void Draw_RectOutlineColor(QPainter &Canvas, const TRect &R, TColor aColor);
// A plot frame around the inclusive rectangle R.
void Draw_GraphFrame(QPainter &Canvas, const TRect &R, TGraphFrameTypes aFrame, TColor aColor);

// The polar circle (centre, radius, polar type) or its half: open as an arc
// in the pen, closed as a chord filled with the brush.
void Draw_PolarCircle(QPainter &Canvas, const T4Point &aCircle, bool aClosed);
void Draw_PolarCircle32(TBitmap32 &Bitmap, const T4Point &aCircle, bool aPatterned, bool aClosed);
void Draw_PolarFrame(QPainter &Canvas, const T4Point &aCircle, TGraphFrameTypes aFrame,
                     TColor aColor);
void Draw_PolarFrame32(TBitmap32 &Bitmap, const T4Point &aCircle, TGraphFrameTypes aFrame,
                       TColor aColor);
// On the bitmap when one is given, else on the canvas.
void Draw_PolarFrameEx(QPainter &Canvas, TBitmap32 *Bitmap, const T4Point &aCircle,
                       TGraphFrameTypes aFrame, TColor aColor);

// A loaded user-icon picture: a bitmap, or a vector picture that is scaled
// to the plot.
struct TUserIconGraphic
{
    QImage Bitmap;
    std::optional<QPicture> Vector;

    bool IsEmpty() const;
    QSize Size() const;
};
// The small picture where it fits a twentieth of the plot, else the large one,
// in the corner the record names; failures to draw are swallowed.
void Draw_UserIcon(QPainter &Canvas, TGraphTypes aGraphType, TGraphPolarTypes aPolarType,
                   int32_t aMargin, const TRect &aGraphRect, const TGraphUserIconsRec &aRec,
                   const TUserIconGraphic &aPicture1, const TUserIconGraphic &aPicture2);
