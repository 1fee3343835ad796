#pragma once
// The library's layer on its rich texts (QTextDocument): curve-legend
// references, the transfer of editor-style parameters into paragraph and
// character formats, and its pictures: their limits, decoding and insertion
// from a file.
//
// A curve-legend reference is one object character (U+FFFC) whose character
// format has our object type and carries the reference tag ("CDID=<id>"). It
// is drawn as the curve's legend sample when its document sits on a curve
// graph that shows legends, else as the text "_____"; a reference that lost
// its tag is that plain text.

#include "MVLib/graph/KI_RichView_Params.h"
#include "MVLib/graph/XG_Annotation_Utils.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextFormat>

#include <climits>
#include <cstdint>
#include <vector>

class QFont;
class QIODevice;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class TCurveDataGraph;

inline constexpr int cLegendRefObjectType = QTextFormat::UserObject + 1;
inline constexpr int cLegendRefTagProperty = QTextFormat::UserProperty + 1;
// The name of the paragraph style a block format was taken from.
inline constexpr int cParaNameProperty = QTextFormat::UserProperty + 2;
// Text in a font of the symbol character set (RTF \fcharset2): it keeps its
// font whatever font the text around it takes. The Symbol font's characters
// are none of these: they are read and inserted as the Unicode characters
// they stand for, in the text's font.
inline constexpr int cSymbolCharsetProperty = QTextFormat::UserProperty + 3;

bool IsSymbolCharset(const QTextCharFormat &aFormat);
// The character style of a format without the properties of an object (a
// picture, a reference): what text inserted where the format stands takes,
// since a caret right after an object, or at the start of a paragraph that
// begins with one, has the object's format.
QTextCharFormat Get_TextFormat(const QTextCharFormat &aFormat);

// ---------------------------------------------------------------------------
// Curve-legend references

bool IsLegendRefFormat(const QTextFormat &aFormat);
// Lets the document draw its references; the graph may be nullptr, else it
// must outlive the document or be set again. Done by every routine here that
// puts a reference into a document.
void Setup_LegendRefs(QTextDocument &aDoc, const TRichTextGraph *aGraph);
// One reference at the cursor, in aFormat with the tag added.
void Insert_LegendRefObject(QTextCursor &aCursor, const QString &aTag,
                            const QTextCharFormat &aFormat);
// The size of a reference in a font: "_____" wide, one line high.
QSizeF Get_LegendRefSize(const QFont &aFont);

// The tags of the references in document order.
QStringList Get_LegendRefTags(const QTextDocument &aDoc);
// The document's text with every reference as "_____".
QString RichView_PlainText(const QTextDocument &aDoc);

// Appends " ", then a new paragraph that starts with the curve's reference,
// " " and aText, all in the default formats.
void Add_LegendRef(QTextDocument *aView, const TCurveDataGraph &aCurve, const QString &aText);
// At the editor's caret, in its current character style: " ", the
// reference, " ", and aText with a line break when there is one.
void Insert_LegendRef(QTextEdit *aEditor, const TCurveDataGraph &aCurve, const QString &aText);
// Without a selection the caret leaves a reference (a blank is typed when it
// stands on one); otherwise, as one undo step, every selected reference
// becomes plain text and the selected text takes the default format.
void Remove_LegendRefs(QTextEdit *aEditor);
// After loading, curves have new IDs and keep the stored ones as IDPrev: a
// reference to a stored ID gets the curve's new ID; one that finds no curve
// becomes plain text.
void Remap_LegendRefs(const std::vector<const TCurveDataBase *> &aCurves, QTextDocument *aRVData);

// ---------------------------------------------------------------------------
// Editor-style formats

// Name, alignment, indents (FUnits converted to screen pixels), spaces and
// line spacing in percent.
void Get_ParaInfo(const TEditorParaParamClass &P, QTextBlockFormat &ParaInfo);
// The same, each property only where PaI still has OldPaI's value.
void Get_ParaInfo_Conditional(const TEditorParaParamClass &P, const QTextBlockFormat &OldPaI,
                              QTextBlockFormat &PaI);
// Font name, size, bold, italic, underline (not strike-out), colours.
void Get_FontInfo(const TEditorParaParamClass &P, QTextCharFormat &FontInfo);
void Get_FontInfo_Conditional(const TEditorParaParamClass &P, const QTextCharFormat &OldFI,
                              QTextCharFormat &FI);

// ---------------------------------------------------------------------------
// Pictures

// The limits of the pictures of a rich text: one set for every way a picture
// comes in (insert, pasted picture, pasted RTF) and for the RTF reader, so
// that what the editor took is read back whole. A picture keeps within the
// side and pixel limits, the pictures of one text within the text's pixels
// together; the decoder may take 8 bytes a pixel, the deepest a picture
// within the limits decodes to.
inline constexpr int cPictureSideLimit = 16384;
inline constexpr int64_t cPicturePixelLimit = int64_t(64) << 20;
inline constexpr int64_t cTextPicturePixelLimit = int64_t(128) << 20;
inline constexpr int cPictureAllocationLimitMB = int((cPicturePixelLimit * 8) >> 20);

// On a picture's image format: the JPEG or PNG bytes the picture came as,
// which the RTF writer writes back as they are.
inline constexpr int cPictureBytesProperty = QTextFormat::UserProperty + 4;

// The message of a picture refused for being unreadable or over the limits.
QString Get_PictureRefusedText();

enum class TPictureDecoding
{
    Decoded,
    Unreadable,
    OverLimit
};

// A picture decoded within the limits, with room for aRoom pixels: the image,
// and its bytes where it came as JPEG or PNG. aFormat names the format, or
// nullptr to tell it from the data.
struct TDecodedPicture
{
    QImage Image;
    QByteArray Bytes;
    QString Error; // why it is unreadable
};
TPictureDecoding Decode_Picture(const QByteArray &aBytes, const char *aFormat, int64_t aRoom,
                                TDecodedPicture &aPicture);
// The same from a device, from its position on.
TPictureDecoding Decode_Picture(QIODevice &aDevice, const char *aFormat, int64_t aRoom,
                                TDecodedPicture &aPicture);
// "JPEG" or "PNG" for the bytes of such a picture, else nullptr.
const char *Get_StoredPictureFormat(const QByteArray &aBytes);
// The pixels of the pictures of a text, each counted where it stands; only
// those in aFrom .. aTo when given.
int64_t Get_PicturePixels(const QTextDocument &aDoc, int aFrom = 0, int aTo = INT_MAX);
// The pixels a picture may still take in the cursor's text once what it
// selects is replaced.
int64_t Get_PictureRoom(const QTextCursor &aCursor);
// A resource name no picture of the document has: aPrefix and a number, the
// next after the highest the document gave out or held with that prefix, so
// that naming a document's n pictures takes some n look-ups, not n * n.
QString New_PictureName(QTextDocument &aDoc, const QString &aPrefix);
// The picture at the cursor, as the document's resource aName (a name no other
// picture of it has), shown at aSize or else at its own size.
void Insert_DecodedPicture(QTextCursor &aCursor, const TDecodedPicture &aPicture,
                           const QString &aName, const QSizeF &aSize = {});

// Asks for a picture file and inserts it at the caret under its file name.
// The dialog's folder and filter are remembered, and the main form told of
// the change, only when a picture went in; a file that cannot be read, or
// whose picture is over the limits, is reported. True when the user confirmed
// the dialog.
bool Insert_PictureFromFile(const QString &aSection, QTextEdit *aEditor);
QString Get_PictureFileFilter();
