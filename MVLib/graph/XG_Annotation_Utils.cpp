/*
 * Holds the settings of an annotation box: their defaults, their stream form, and the colours and
 * fonts they resolve to. StreamWriter writes a version 5 block, and StreamReader takes the fields
 * in the same order, translating what older versions stored differently. The getters turn these
 * settings into concrete values for the rich text, asking the graph where a setting follows it and
 * using the box's own values or fixed defaults when there is no graph.
 */
#include "MVLib/graph/XG_Annotation_Utils.h"

#include "MVLib/K_FileVersion.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Style_Utils.h"

#include <algorithm>
#include <cmath>

namespace {

// A relative size outside 0..2, or no number at all, is held at the nearer end.
double Limit_RelSize(double aValue)
{
    // std::clamp would pass a NaN through, since each comparison with it is false.
    if (std::isnan(aValue))
        return 0;
    return std::clamp(aValue, 0.0, 2.0);
}

// Sizes beyond any screen or page come only from damaged settings.
constexpr int32_t cMaxTextFontSize = 999;

int32_t Limit_FontSize(double aSize)
{
    // Written as a negated comparison so that a NaN also ends up at the minimum of 2.
    if (!(aSize > 1.5))
        return 2;
    // Tested before rounding, so a huge value never reaches the conversion to an integer.
    if (aSize >= cMaxTextFontSize)
        return cMaxTextFontSize;
    return std::max(2, Round_Int(aSize));
}

} // namespace

TAnnotParamClass::TAnnotParamClass(const QString &aDefaultText)
{
    Init(aDefaultText);
}

void TAnnotParamClass::Init(const QString &aDefaultText)
{
    // The text is never empty after Init. With the rich text cleared below, RichView_GetRTF fills
    // the document from this plain text.
    FText = aDefaultText.isEmpty() ? QStringLiteral("1") : aDefaultText;
    FTextRVFStream.clear();
    FTextHAlign = gha_Left;
    FTextVAlign = gva_Top;
    FTextSize = 100;
    FTextIndivFont = false;
    FTextFontName.clear();
    FBkColor = clWhite;
    FBkGroundType = gab_AsGraph;
    FFrameColorType = gab_AsGraph;
    FFrameStyleType = rst_Rectangle;
    FFrameColor = clBlack;
    FFrameWidth = 1;
    FRelSize = T2DimRec{0.16, 0.16};
}

void TAnnotParamClass::StreamWriter(TKStreamer &S) const
{
    // The field order is the format: any change here needs the matching change in StreamReader,
    // and a new field belongs at the end under a higher version number.
    S.WriteBegin(5);
    S.WriteString(FText);
    WriteFontStyleSet({}, S);
    S.WriteType(FTextHAlign);
    S.WriteType(FTextVAlign);
    S.WriteDummyBytes(1);
    S.WriteInt(FTextSize);
    S.WriteBoolean(FTextIndivFont);
    S.WriteString(FTextFontName);
    S.WriteDummyBytes(4);
    S.WriteBoolean(true);
    S.WriteColor(FBkColor);
    // These two flags are the old form of the background type, which StreamReader uses only for
    // blocks before version 3. The full value follows after the rich text.
    S.WriteBoolean(FBkGroundType == gab_Transparent);
    S.WriteBoolean(FBkGroundType == gab_AsGraph);
    S.WriteBoolean(FFrameColorType != gab_Transparent);
    S.WriteColor(FFrameColor);
    S.WriteInt(FFrameWidth);
    S.WriteZahl(FRelSize.W);
    S.WriteZahl(FRelSize.H);
    S.WriteString(QLatin1String(cAnnotRichTextSignature));
    S.WriteBegin(1);
    // The count is written even when it is 0, and then no bytes follow.
    S.WriteInt(int32_t(FTextRVFStream.size()));
    if (!FTextRVFStream.isEmpty())
        S.WriteBytes(FTextRVFStream.constData(), int32_t(FTextRVFStream.size()));
    S.WriteEnd();
    S.WriteType(FBkGroundType);
    S.WriteType(FFrameColorType);
    S.WriteType(FFrameStyleType);
    S.WriteString(FStylename);
    S.WriteEnd();
}

namespace {

// The rich-text sub-block. The byte count comes from outside: it must lie
// within the bytes the stream still holds before anything is allocated.
QByteArray Read_RichTextBlock(TKStreamer &S)
{
    QByteArray Bytes;
    S.ReadBegin(1);
    int32_t Count = 0;
    S.ReadInt(Count, 0, 0);
    if (Count < 0 || Count > Stream_BytesLeft(S))
        throw EBrokenStream();
    if (Count > 0) {
        Bytes.resize(Count);
        S.ReadBytes(Bytes.data(), Count, 0, 0);
    }
    S.ReadEnd();
    return Bytes;
}

} // namespace

void TAnnotParamClass::StreamReader(TKStreamer &S)
{
    // Everything is read into a copy that replaces the object only in the last statement, so an
    // exception on the way leaves the settings untouched.
    TAnnotParamClass R(*this);
    R.FTextRVFStream.clear();
    bool OldTransparent = false;
    bool OldAsGraph = false;
    bool OldFrame = false;
    const int32_t Version = S.ReadBegin(5);
    S.ReadString(R.FText, 0, 0, 0);
    TFontStyleSet Ignored;
    ReadFontStyleSet(S, Ignored);
    StreamReader_Enum(S, R.FTextHAlign, 0, 0);
    StreamReader_Enum(S, R.FTextVAlign, 0, 0);
    S.ReadDummyBytes(1, 0, 0);
    S.ReadInt(R.FTextSize, 0, 0);
    S.ReadBoolean(R.FTextIndivFont, 0, 0);
    S.ReadString(R.FTextFontName, 0, 0, 0);
    S.ReadDummyBytes(4, 0, 0);
    S.ReadDummyBytes(1, 0, 0);
    S.ReadColor(R.FBkColor, 0, 0);
    S.ReadBoolean(OldTransparent, 0, 0);
    S.ReadBoolean(OldAsGraph, 0, 0);
    S.ReadBoolean(OldFrame, 0, 0);
    S.ReadColor(R.FFrameColor, 0, 0);
    S.ReadInt(R.FFrameWidth, 0, 0);
    S.ReadZahl(R.FRelSize.W, 0, 0);
    S.ReadZahl(R.FRelSize.H, 0, 0);
    QString Signature;
    if (Version >= 2) {
        S.ReadString(Signature, 0, 0, 0);
        R.FTextRVFStream = Read_RichTextBlock(S);
    }
    StreamReader_Enum(S, R.FBkGroundType, 3, 0);
    StreamReader_Enum(S, R.FFrameColorType, 4, 0);
    StreamReader_Enum(S, R.FFrameStyleType, 4, 0);
    S.ReadString(R.FStylename, 5, 0, 0);
    S.ReadEnd();

    // Stored sizes are not trusted: 3.5 becomes 2 and -1 becomes 0.
    R.FRelSize.W = Limit_RelSize(R.FRelSize.W);
    R.FRelSize.H = Limit_RelSize(R.FRelSize.H);
    // Rich text under another signature is dropped only after its block has been read, which keeps
    // the stream in step. The plain text remains to fill the document.
    if (!Str_SameText(Signature, QLatin1String(cAnnotRichTextSignature)))
        R.FTextRVFStream.clear();
    // Older blocks know the background only by the two flags, and transparent wins: true and true
    // give gab_Transparent, false and true gab_AsGraph, false and false gab_Individual.
    if (Version < 3)
        R.FBkGroundType =
            OldTransparent ? gab_Transparent : (OldAsGraph ? gab_AsGraph : gab_Individual);
    if (Version < 4 && OldFrame)
        R.FFrameColorType = gab_Individual;
    *this = R;
}

void TAnnotParamClass::Assign(const TAnnotParamClass &Source)
{
    // A field is copied only if both StreamWriter and StreamReader handle it, and the copy passes
    // through the same limits as a loaded block.
    Assign_ThroughStream(Source, *this);
}

// Covers the appearance only: the text, its rich form, the relative size and the style name take
// no part.
void TAnnotParamClass::Assign_Compare(const TAnnotParamClass &P1, const TAnnotParamClass &P2,
                                      bool /*ForStyleManager*/)
{
    Inherit(P1.FTextFontName, P2.FTextFontName, FTextFontName);
    Inherit(P1.FTextHAlign, P2.FTextHAlign, FTextHAlign);
    Inherit(P1.FTextVAlign, P2.FTextVAlign, FTextVAlign);
    Inherit(P1.FTextIndivFont, P2.FTextIndivFont, FTextIndivFont);
    Inherit(P1.FTextSize, P2.FTextSize, FTextSize);
    Inherit(P1.FFrameColorType, P2.FFrameColorType, FFrameColorType);
    Inherit(P1.FFrameStyleType, P2.FFrameStyleType, FFrameStyleType);
    Inherit(P1.FFrameColor, P2.FFrameColor, FFrameColor);
    Inherit(P1.FFrameWidth, P2.FFrameWidth, FFrameWidth);
    Inherit(P1.FBkColor, P2.FBkColor, FBkColor);
    Inherit(P1.FBkGroundType, P2.FBkGroundType, FBkGroundType);
}

// A transparent box on a graph also gets the colour of the graph rectangle here. Without a graph
// the box's own colour counts whatever the type, with white in place of clNone.
TColor TAnnotParamClass::Get_BkGroundColor(const TRichTextGraph *Graph) const
{
    if (FBkGroundType == gab_Individual || Graph == nullptr)
        return FBkColor == clNone ? clWhite : FBkColor;
    return Graph->Get_BkGroundColor(gbk_GraphRect).C;
}

QString TAnnotParamClass::Get_TextFontName(const TRichTextGraph *Graph) const
{
    // The individual font needs both the flag and a name; with an empty name the graph's font
    // applies.
    if (FTextIndivFont && !FTextFontName.isEmpty())
        return FTextFontName;
    if (Graph == nullptr)
        return GraphDefFontName;
    QString Name;
    Graph->Get_FontName(Name);
    return Name;
}

// FTextSize is a percentage of a base size: 150 on a base of 12 gives 18, while 10 gives 1.2,
// which is raised to 2. The base is the layout font size for the editor and the size of the
// graph's numbers otherwise; without a graph it is a fixed default, and IsForEditor makes no
// difference.
int32_t TAnnotParamClass::Get_TextFontSize(const TRichTextGraph *Graph, bool IsForEditor) const
{
    if (Graph == nullptr)
        return Limit_FontSize(FTextSize * 0.01 * cGraphDefFontSize);
    if (IsForEditor)
        return Limit_FontSize(FTextSize * 0.01 * Graph->Get_LayoutFontSize());
    return Limit_FontSize(Graph->Get_FontSize(glg_Numbers) * double(FTextSize) * 0.01);
}
