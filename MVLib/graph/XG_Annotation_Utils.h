#pragma once
// The content and look of a text-box annotation: its rich text with a plain
// copy, alignment, font size relative to the graph's font, background, frame
// and size relative to the plot. Annotations and annotation styles own one;
// the annotation editor edits a copy. The rich text is kept as the bytes of
// our RTF writer behind our own signature; the bytes of another rich-text
// format are not ours to read, so a block that carries them keeps only its
// plain text.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Utils.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QPainter;
class TCurveDataBase;

// What rich texts and their parameters ask of the graph they sit on. The
// graph controls implement it; a rich text without a graph (nullptr) takes
// the library's defaults and shows curve-legend references as plain text.
class TRichTextGraph
{
public:
    virtual ~TRichTextGraph() = default;
    virtual TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes aItem) const = 0;
    // The layout style's font name, "Verdana" when it has none.
    virtual void Get_FontName(QString &Name) const = 0;
    // The size in points the last layout gave the legend type.
    virtual int32_t Get_FontSize(TGraphLegendTypes LegendType) const = 0;
    // The base font size of the graph's layout style, in points.
    virtual int32_t Get_LayoutFontSize() const = 0;
    virtual bool IsCurveGraph() const { return false; }
    virtual bool HasLegends(bool /*CheckOnItems*/) const { return false; }
    virtual const TCurveDataBase *Get_CurveOnID(int64_t /*anID*/) const { return nullptr; }
    // One curve's legend sample (line and symbol in its colour) in Rect.
    virtual void DrawLegend(const TCurveDataBase * /*CD*/, QPainter & /*aCanvas*/,
                            const TRect & /*Rect*/, bool /*WithText*/, bool /*IsSelected*/,
                            bool /*IsExternal*/) const
    {
    }
};

// The signature of the rich text in an annotation block, and the one of the
// format other writers stored there, which we cannot read.
inline constexpr char cAnnotRichTextSignature[] = "Morvik RichText RTF 000 1.000";
inline constexpr char cAnnotForeignRichTextSignature[] = "Morvik LumenEditor 000 1.000";

class TAnnotParamClass : public TObject
{
public:
    explicit TAnnotParamClass(const QString &aDefaultText = QString());

    // The initial values; FStylename is kept.
    void Init(const QString &aDefaultText);
    void StreamWriter(TKStreamer &S) const;
    // Raises the streamer's errors; a broken block leaves the parameters as
    // they were.
    void StreamReader(TKStreamer &S);
    void Assign(const TAnnotParamClass &Source);
    // Inheritance from an ancestor that changes from P2 to P1: the text, the
    // rich text, the size and the style name are the annotation's own.
    void Assign_Compare(const TAnnotParamClass &P1, const TAnnotParamClass &P2,
                        bool ForStyleManager);

    bool IsTransparent() const { return FBkGroundType == gab_Transparent; }
    // Width and height are kept equal.
    bool IsIsometric() const { return FFrameStyleType == rst_Circle; }
    TColor Get_BkGroundColor(const TRichTextGraph *Graph) const;
    // The font of the text: the individual one, else the graph's, else the
    // library's default.
    QString Get_TextFontName(const TRichTextGraph *Graph) const;
    // FTextSize percent of the graph's number font (of the layout's base
    // font for the editor, of 8 points without a graph), at least 2.
    int32_t Get_TextFontSize(const TRichTextGraph *Graph, bool IsForEditor) const;

    QString FStylename;
    QString FText;
    QByteArray FTextRVFStream; // Write_RTF's bytes; empty = none
    THorizAlignTypes FTextHAlign = gha_Left;
    TVertAlignTypes FTextVAlign = gva_Top;
    int32_t FTextSize = 100;
    bool FTextIndivFont = false;
    QString FTextFontName;
    TColor FBkColor = clWhite;
    TGraphAnnotColorTypes FBkGroundType = gab_AsGraph;
    TGraphAnnotColorTypes FFrameColorType = gab_AsGraph;
    TRectStyleTypes FFrameStyleType = rst_Rectangle;
    TColor FFrameColor = clBlack;
    int32_t FFrameWidth = 1;
    T2DimRec FRelSize{0.16, 0.16};
};
