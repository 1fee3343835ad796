/*
 * Moves an annotation's rich text between its stored parameters and a QTextDocument. Loading
 * prefers the stored RTF and falls back to the plain text, while storing refreshes both forms from
 * the same document. Formatting is a separate step that imposes background, alignment and font, so
 * a freshly loaded document keeps the formats of its RTF until RichView_FormatText runs on it.
 */
#include "MVLib/graph/XG_Annotation_RichView.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <vector>

namespace {

inline constexpr char cAnnotParaName[] = "MVAnnot";

Qt::Alignment AlignmentOf(THorizAlignTypes aAlign)
{
    switch (aAlign) {
    case gha_Center:
        return Qt::AlignHCenter;
    case gha_Right:
        return Qt::AlignRight;
    case gha_Left:
        break;
    }
    return Qt::AlignLeft;
}

void Set_Background(QTextDocument &aDoc, TColor aColor)
{
    // The current frame format is read first and only its background changed, so margins and other
    // frame settings survive.
    QTextFrameFormat Frame = aDoc.rootFrame()->frameFormat();
    Frame.setBackground(Color_ToQColor(ColorToRGB(aColor)));
    aDoc.rootFrame()->setFrameFormat(Frame);
}

void Set_Paragraphs(QTextDocument &aDoc, Qt::Alignment aAlign)
{
    QTextBlockFormat Para;
    Para.setProperty(cParaNameProperty, QLatin1String(cAnnotParaName));
    Para.setAlignment(aAlign);
    // Paragraphs get no brush of their own, so the colour Set_Background gave the root frame shows
    // through.
    Para.setBackground(QBrush(Qt::NoBrush));
    QTextCursor C(&aDoc);
    C.select(QTextCursor::Document);
    C.setBlockFormat(Para);
}

QTextCharFormat FontFormat(const QString &aName, int32_t aSize, bool aWithName)
{
    // Holds only the properties to impose. When the name is left out, merging this format leaves a
    // run's font family alone.
    QTextCharFormat F;
    F.setFontPointSize(aSize);
    if (aWithName)
        F.setFontFamilies(QStringList{aName});
    return F;
}

// Every run takes the size, and the name unless it is in a symbol font;
// empty paragraphs take both for what is typed into them.
void Set_Fonts(QTextDocument &aDoc, const QString &aName, int32_t aSize)
{
    // Merging formats joins and splits fragments under a running iterator:
    // the runs are collected first and formatted after.
    struct TRun
    {
        // Counted from the start of the document, as setPosition expects. It stays valid while the
        // runs are formatted, because formats change no text.
        int Position;
        int Length;
        bool WithName;
    };
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next()) {
        QTextCursor C(B);
        C.mergeBlockCharFormat(FontFormat(aName, aSize, !IsSymbolCharset(B.charFormat())));
        std::vector<TRun> Runs;
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextFragment F = It.fragment();
            Runs.push_back({F.position(), F.length(), !IsSymbolCharset(F.charFormat())});
        }
        for (const TRun &R : Runs) {
            C.setPosition(R.Position);
            C.setPosition(R.Position + R.Length, QTextCursor::KeepAnchor);
            // Merging, unlike setting, keeps bold, italic and colours of the run.
            C.mergeCharFormat(FontFormat(aName, aSize, R.WithName));
        }
    }
    QFont Default = aDoc.defaultFont();
    Default.setFamilies(QStringList{aName});
    Default.setPointSize(aSize);
    aDoc.setDefaultFont(Default);
}

} // namespace

void RichView_FormatText(const TAnnotParamClass &P, QTextDocument *aRichView,
                         const TRichTextGraph *Graph, bool IsForEditor, bool DoFormat)
{
    QTextDocument &Doc = *aRichView;
    QTextCursor Group(&Doc);
    // One edit block makes all the changes a single undo step. It is closed before the layout
    // below asks for the size.
    Group.beginEditBlock();
    Set_Background(Doc, P.Get_BkGroundColor(Graph));
    Set_Paragraphs(Doc, AlignmentOf(P.FTextHAlign));
    Set_Fonts(Doc, P.Get_TextFontName(Graph), P.Get_TextFontSize(Graph, IsForEditor));
    Group.endEditBlock();
    if (DoFormat)
        Doc.size(); // lays the whole document out
}

void RichView_SetRTF(TAnnotParamClass &P, const QTextDocument *aRichView)
{
    // Stored without graph: the legend samples are drawn afresh from the
    // references, never kept as pictures.
    P.FTextRVFStream = Write_RTF(*aRichView, nullptr);
    P.FText = RichView_PlainText(*aRichView);
}

void RichView_GetRTF(const TAnnotParamClass &P, QTextDocument *aRichView,
                     const TRichTextGraph *Graph)
{
    Setup_LegendRefs(*aRichView, Graph);
    if (!P.FTextRVFStream.isEmpty() && Read_RTF(P.FTextRVFStream, *aRichView))
        return;
    // Drops whatever a failed read may have left behind, so the plain text stands alone.
    aRichView->clear();
    QTextCursor C(aRichView);
    C.insertText(P.FText, QTextCharFormat());
}
