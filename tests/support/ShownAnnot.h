#pragma once
// An annotation of an RTF text drawn on white, large and without frame, the
// way the rich-text tests look at what a text draws: in the library's
// default font or in a font of its own.

#include "MVLib/graph/XG_Annotation_Draw.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace shownannot {

struct TAnnotLook
{
    QString Font; // empty: the library's default font
    QSize Size{400, 200};
    int TextSize = 400;
    T2DimRec RelSize{0.9, 0.8};
};

struct TShownAnnot
{
    explicit TShownAnnot(const QByteArray &aRtf, const TAnnotLook &aLook = {})
    {
        Owner.resize(aLook.Size);
        TAnnotParamClass P;
        P.FTextRVFStream = aRtf;
        P.FTextIndivFont = !aLook.Font.isEmpty();
        P.FTextFontName = aLook.Font;
        P.FTextSize = aLook.TextSize;
        P.FFrameColorType = gab_Transparent;
        P.FBkGroundType = gab_Individual;
        P.FBkColor = clWhite;
        P.FRelSize = aLook.RelSize;
        Annot = std::make_unique<TGraphAnnot>(&Owner, QString());
        Annot->Set_Param(P);
        Annot->ResizeAnnot();
    }

    QImage Drawn() const
    {
        QImage Img(Owner.size(), QImage::Format_RGB32);
        Img.fill(Qt::white);
        QPainter Pt(&Img);
        Annot->Draw_Copy(Pt, false);
        return Img;
    }

    QWidget Owner;
    std::unique_ptr<TGraphAnnot> Annot;
};

inline QImage Drawn(const QByteArray &aRtf, const TAnnotLook &aLook = {})
{
    return TShownAnnot(aRtf, aLook).Drawn();
}

} // namespace shownannot
