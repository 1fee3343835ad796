#pragma once
// The annotation parameters applied to the annotation's rich text, and the
// rich text taken into and out of the parameters' stored form.

#include "MVLib/graph/XG_Annotation_Utils.h"

class QTextDocument;

// Background, one paragraph style "MVAnnot" with the horizontal alignment,
// the font name (text in a symbol font keeps its own) and the font size of
// the parameters on every run; DoFormat lays the document out. The vertical
// alignment is the drawing's: the document has none.
void RichView_FormatText(const TAnnotParamClass &P, QTextDocument *aRichView,
                         const TRichTextGraph *Graph, bool IsForEditor, bool DoFormat);
// Stores the document as RTF and its plain text (references as "_____").
void RichView_SetRTF(TAnnotParamClass &P, const QTextDocument *aRichView);
// Fills the document from the stored RTF, or with the plain text when none is
// stored or the bytes cannot be read. Its references draw on Graph.
void RichView_GetRTF(const TAnnotParamClass &P, QTextDocument *aRichView,
                     const TRichTextGraph *Graph = nullptr);
