#pragma once
// RTF for the library's rich texts: our own writer and reader, small and for
// what the program produces (Qt has neither). Annotations store their rich
// text as these bytes; the clipboard carries them for other applications.
//
// The writer emits 7-bit text only: a font and a colour table, paragraphs
// with their alignment, runs with font, size, bold, italic, underline,
// strike-out, superscript or subscript and colour, characters beyond ASCII
// as \uN under \uc1, each with its Windows-1252 byte as the fallback \'hh
// (\'3f where it has none). A curve-legend reference is a field,
// {\field{\*\fldinst MVLEGENDREF CDID=<id>}{\fldrslt ...}}, whose result is
// the curve's legend sample as a PNG picture when the graph is a curve graph
// that shows legends and knows the curve, else the text "_____". The reader
// takes these styles back (\upN and \dnN as superscript and subscript too),
// leaves hidden text (\v) out, and reads the characters of the Symbol font
// (by its name) that word processors address as U+F020..U+F0FF, and its 8-bit
// codes through the Symbol encoding where the font table gives the font the
// symbol charset or none (under another charset they are text bytes).
//
// Pictures (the ones a user put into the text) are written as the JPEG or PNG
// bytes they came as, others as PNG pictures, and read back from PNG and JPEG
// pictures, shown at their goal size times their scales, so that they survive
// being stored. A picture that word processors wrap in \shppict is read there,
// and the copy for older readers in the \nonshppict beside it is dropped. A
// shape (\shp) stands as its picture and its text box's text, in paragraphs
// of their own; its result for older readers (\shprslt) is read only when
// the shape gave neither.
//
// Text reads as it does once its tracked changes are accepted: deleted text
// (\deleted, also a deleted paragraph mark) is left out, inserted text stays.
// The automatic mark of a footnote or an endnote (\chftn) reads as the
// number word processors show, in its own style; the notes are not shown.
// A cropped picture (\piccropl ...) shows its kept part, and is written back
// as that part, in JPEG or PNG as it came: not every word processor reads
// crops.
//
// The reader takes any RTF as untrusted input: its group stack lives on the
// heap, destinations it does not show are skipped, \binN data is stepped
// over (or taken as the picture it belongs to), \'hh and 8-bit bytes are
// read in the code page of their font's \fcharset, else in the document's
// \ansicpg (Windows-1252 where neither names one that can be read), and
// unknown control words are ignored; pictures are decoded within the limits
// of a text's pictures (KI_RichView_Utils), the same the editor takes them in.

#include "MVLib/graph/XG_Annotation_Utils.h"

#include <QByteArray>

#include <cstdint>

class QTextDocument;

inline constexpr char cLegendRefFieldName[] = "MVLEGENDREF";

QByteArray Write_RTF(const QTextDocument &aDoc, const TRichTextGraph *aGraph = nullptr);
// False, leaving the document alone, for bytes that do not start as RTF
// ("{\rtf" after blanks); otherwise the document holds what could be read,
// also of a damaged text.
bool Read_RTF(const QByteArray &aBytes, QTextDocument &aDoc);
// The same, with aPixelRoom pixels for the text's pictures (a whole text has
// cTextPicturePixelLimit); aRefused counts the pictures left out for being
// over the limits.
bool Read_RTF(const QByteArray &aBytes, QTextDocument &aDoc, int64_t aPixelRoom, int &aRefused);
