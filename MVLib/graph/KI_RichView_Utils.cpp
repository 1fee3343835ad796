/*
 * Puts curve-legend references and pictures into rich texts as objects of a QTextDocument, keeps
 * them right while texts are edited or loaded, and turns editor settings into Qt formats. A
 * reference is one object character whose format carries a tag; a handler kept as a child of the
 * document reads the curve from that tag at each drawing, so it has to be registered before
 * references can show. Code that changes references first collects their positions and then works
 * from the end, because the plain text is longer than the object. Pictures are decoded within size
 * limits and a pixel budget for the whole text, then stored as a document resource, with their
 * original PNG or JPEG bytes on the format.
 */
#include "MVLib/graph/KI_RichView_Utils.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/graph/XG_CurveDataGraph.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextObjectInterface>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------
// Drawing references

namespace {

// The format's font holds just what the run sets itself; resolving it against the document's
// default font fills in the rest, so that measuring and drawing use the same font.
QFont FontOf(const QTextDocument *aDoc, const QTextFormat &aFormat)
{
    QFont Font = aFormat.toCharFormat().font();
    return aDoc != nullptr ? Font.resolve(aDoc->defaultFont()) : Font;
}

} // namespace

// Draws the references of one document: the legend sample of the curve when
// the graph shows legends and knows the curve, else the plain text. A drawing
// never changes the document; references to curves that are gone lose their
// tags when the graph is loaded and remapped.
class TLegendRefHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // The document is the parent: it deletes the handler, and Setup_LegendRefs finds the handler
    // again among the document's direct children.
    explicit TLegendRefHandler(QTextDocument *aDoc) : QObject(aDoc) {}

    // The size comes from the plain text and the font alone, whether or not a sample can be drawn.
    // Setting another graph therefore never changes the line layout, only what is painted.
    QSizeF intrinsicSize(QTextDocument *aDoc, int /*aPos*/, const QTextFormat &aFormat) override
    {
        return Get_LegendRefSize(FontOf(aDoc, aFormat));
    }

    void drawObject(QPainter *aPainter, const QRectF &aRect, QTextDocument *aDoc, int /*aPos*/,
                    const QTextFormat &aFormat) override
    {
        // The curve is looked up at every drawing and not kept, so a curve that has left the graph
        // falls back to the text without leaving a stale pointer here.
        const TCurveDataBase *Curve = ShownCurve(aFormat);
        if (Curve == nullptr) {
            DrawPlain(aPainter, aRect, FontOf(aDoc, aFormat), aFormat);
            return;
        }
        // The sample is drawn in whole pixels and moved down a little within the line: for a
        // rectangle 20 high it starts 20 / 10 + 2 = 4 pixels below the top and spans 17.
        const QRect R = aRect.toAlignedRect();
        const int32_t Left = R.left();
        const int32_t Top = R.top() + R.height() / 10 + 2;
        const TRect Sample{Left, Top, Left + R.width() - 1, Top + R.height() - 3};
        FGraph->DrawLegend(Curve, *aPainter, Sample, false, false, false);
    }

    // Not owned. The graph has to outlive the drawings made with it, or be replaced through
    // Setup_LegendRefs; null draws every reference as plain text.
    const TRichTextGraph *FGraph = nullptr;

private:
    const TCurveDataBase *ShownCurve(const QTextFormat &aFormat) const
    {
        // The null test has to come first, as the other two conditions call into the graph. Null
        // from this method means plain text, also for a tag that holds no ID.
        if (FGraph == nullptr || !FGraph->IsCurveGraph() || !FGraph->HasLegends(false))
            return nullptr;
        int64_t ID = 0;
        if (!Parse_LegendRefID(aFormat.stringProperty(cLegendRefTagProperty), ID))
            return nullptr;
        return FGraph->Get_CurveOnID(ID);
    }

    // Draws the text on the baseline that fits Get_LegendRefSize: the box is as high as the font,
    // so the baseline lies one descent above its bottom.
    static void DrawPlain(QPainter *aPainter, const QRectF &aRect, const QFont &aFont,
                          const QTextFormat &aFormat)
    {
        // The painter belongs to the layout, which goes on drawing the line with it, so the font
        // and pen set here must be undone.
        aPainter->save();
        aPainter->setFont(aFont);
        const QBrush Fore = aFormat.toCharFormat().foreground();
        // A format without a foreground of its own keeps the pen the layout has set, that is, the
        // normal text colour.
        if (Fore.style() != Qt::NoBrush)
            aPainter->setPen(Fore.color());
        const QFontMetricsF M(aFont);
        aPainter->drawText(QPointF(aRect.left(), aRect.bottom() - M.descent()),
                           QLatin1String(cLegendRefText));
        aPainter->restore();
    }
};

// The property on the format decides first, without needing the font. Otherwise the first family
// is looked up in the font database; a format without a family is not a symbol font.
bool IsSymbolCharset(const QTextCharFormat &aFormat)
{
    if (aFormat.boolProperty(cSymbolCharsetProperty))
        return true;
    const QStringList Families = aFormat.fontFamilies().toStringList();
    return !Families.isEmpty() &&
           QFontDatabase::writingSystems(Families.first()).contains(QFontDatabase::Symbol);
}

bool IsLegendRefFormat(const QTextFormat &aFormat)
{
    return aFormat.objectType() == cLegendRefObjectType;
}

// Gives the format for ordinary text that takes over the look of an object. Left in place, the
// object type, image or tag properties would make the inserted text count as a reference or
// picture.
QTextCharFormat Get_TextFormat(const QTextCharFormat &aFormat)
{
    QTextCharFormat Text = aFormat;
    for (const int Property :
         {int(QTextFormat::ObjectType), int(QTextFormat::ObjectIndex),
          int(QTextFormat::ImageName), int(QTextFormat::ImageTitle),
          int(QTextFormat::ImageAltText), int(QTextFormat::ImageWidth),
          int(QTextFormat::ImageHeight), int(QTextFormat::ImageQuality), cLegendRefTagProperty,
          cPictureBytesProperty})
        Text.clearProperty(Property);
    return Text;
}

// Can be called again for the same document: the handler is created and registered once, and later
// calls only exchange the graph. It is registered with the layout the document has at the first
// call.
void Setup_LegendRefs(QTextDocument &aDoc, const TRichTextGraph *aGraph)
{
    auto *Handler = aDoc.findChild<TLegendRefHandler *>(QString(), Qt::FindDirectChildrenOnly);
    if (Handler == nullptr) {
        Handler = new TLegendRefHandler(&aDoc);
        aDoc.documentLayout()->registerHandler(cLegendRefObjectType, Handler);
    }
    Handler->FGraph = aGraph;
}

void Insert_LegendRefObject(QTextCursor &aCursor, const QString &aTag,
                            const QTextCharFormat &aFormat)
{
    // Without a handler the layout could neither measure nor draw the object. An existing handler
    // is left alone, since calling Setup_LegendRefs with null would take its graph away.
    if (QTextDocument *Doc = aCursor.document())
        if (Doc->findChild<TLegendRefHandler *>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
            Setup_LegendRefs(*Doc, nullptr);
    QTextCharFormat Format = aFormat;
    Format.setObjectType(cLegendRefObjectType);
    Format.setProperty(cLegendRefTagProperty, aTag);
    // The object takes exactly one position in the document. Make_PlainRef and Set_RefTag rely on
    // this when they select from aPos to aPos + 1.
    aCursor.insertText(QString(QChar::ObjectReplacementCharacter), Format);
}

QSizeF Get_LegendRefSize(const QFont &aFont)
{
    const QFontMetricsF M(aFont);
    return {M.horizontalAdvance(QLatin1String(cLegendRefText)), M.height()};
}

// ---------------------------------------------------------------------------
// Walking references

namespace {

// Calls aFn(position, format) for every reference, in document order.
template <typename Fn>
void ForEach_LegendRef(const QTextDocument &aDoc, Fn aFn)
{
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextFragment F = It.fragment();
            if (!IsLegendRefFormat(F.charFormat()))
                continue;
            // Neighbouring characters with equal formats form one fragment, so two references to
            // the same curve side by side arrive as one fragment of length 2. Each position is
            // reported on its own.
            for (int I = 0; I < F.length(); ++I)
                aFn(F.position() + I, F.charFormat());
        }
}

// The reference at aPos becomes the plain text "_____" in its own format.
void Make_PlainRef(QTextDocument &aDoc, int aPos, const QTextCharFormat &aRefFormat)
{
    QTextCursor C(&aDoc);
    C.setPosition(aPos);
    C.setPosition(aPos + 1, QTextCursor::KeepAnchor);
    // Inserting replaces the selected object. Everything behind it moves, so positions collected
    // earlier stay valid only in front of aPos.
    C.insertText(QLatin1String(cLegendRefText), Get_TextFormat(aRefFormat));
}

void Set_RefTag(QTextDocument &aDoc, int aPos, const QString &aTag)
{
    QTextCursor C(&aDoc);
    C.setPosition(aPos);
    C.setPosition(aPos + 1, QTextCursor::KeepAnchor);
    // Only the tag is in the merged format, so the object type and the look of the reference stay.
    // The length does not change either.
    QTextCharFormat F;
    F.setProperty(cLegendRefTagProperty, aTag);
    C.mergeCharFormat(F);
}

// The text from aFirst to aLast takes the default format; pictures and other
// objects keep theirs.
void Set_PlainText(QTextDocument &aDoc, int aFirst, int aLast)
{
    struct TRange
    {
        int From, To;
    };
    // The ranges are gathered before any format is set, because setting one can split or join
    // fragments under the iterators. Formats do not move text, so the gathered positions stay
    // right.
    std::vector<TRange> Ranges;
    for (QTextBlock B = aDoc.findBlock(aFirst); B.isValid() && B.position() < aLast; B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextFragment F = It.fragment();
            // The fragment is cut to the range, aLast excluded: a fragment from 5 to 15 with a
            // range from 10 to 30 gives 10 to 15.
            const int From = std::max(aFirst, F.position());
            const int To = std::min(aLast, F.position() + F.length());
            if (From < To && F.charFormat().objectType() == QTextFormat::NoObject)
                Ranges.push_back({From, To});
        }
    QTextCursor C(&aDoc);
    for (const TRange &R : Ranges) {
        C.setPosition(R.From);
        C.setPosition(R.To, QTextCursor::KeepAnchor);
        C.setCharFormat(QTextCharFormat());
    }
}

struct TRefAt
{
    int Pos;
    QTextCharFormat Format;
};

// Copies positions and formats out of the document, so that callers can edit while they go through
// the list. The list is in ascending order.
std::vector<TRefAt> Collect_LegendRefs(const QTextDocument &aDoc)
{
    std::vector<TRefAt> Refs;
    ForEach_LegendRef(aDoc, [&Refs](int aPos, const QTextCharFormat &aFormat) {
        Refs.push_back({aPos, aFormat});
    });
    return Refs;
}

} // namespace

QStringList Get_LegendRefTags(const QTextDocument &aDoc)
{
    QStringList Tags;
    ForEach_LegendRef(aDoc, [&Tags](int, const QTextCharFormat &aFormat) {
        Tags.append(aFormat.stringProperty(cLegendRefTagProperty));
    });
    return Tags;
}

// Positions in the result do not match those in the document: a reference takes one character
// there and the length of its text here. Paragraph ends and line breaks inside a paragraph both
// become a newline.
QString RichView_PlainText(const QTextDocument &aDoc)
{
    QString Text;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next()) {
        if (B != aDoc.begin())
            Text += QLatin1Char('\n');
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextFragment F = It.fragment();
            if (IsLegendRefFormat(F.charFormat()))
                Text += QString(QLatin1String(cLegendRefText)).repeated(F.length());
            else
                Text += F.text();
        }
    }
    Text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Text;
}

// Appends to the end of the text, whatever is there: the reference starts a new paragraph of its
// own, in default formats, so the style of the last paragraph does not carry over.
void Add_LegendRef(QTextDocument *aView, const TCurveDataGraph &aCurve, const QString &aText)
{
    QTextCursor C(aView);
    C.movePosition(QTextCursor::End);
    const QTextCharFormat Plain;
    C.insertText(QStringLiteral(" "), Plain);
    C.insertBlock(QTextBlockFormat(), Plain);
    Insert_LegendRefObject(C, Make_LegendRefTag(aCurve.ID()), Plain);
    C.insertText(QStringLiteral(" "), Plain);
    if (!aText.isEmpty())
        C.insertText(aText, Plain);
}

void Insert_LegendRef(QTextEdit *aEditor, const TCurveDataGraph &aCurve, const QString &aText)
{
    QTextCursor C = aEditor->textCursor();
    // The edit block makes the whole insertion one step for undo.
    C.beginEditBlock();
    // The cursor may stand right behind a picture or reference, whose format it then reports.
    // Get_TextFormat takes the object part out and leaves the font and colours for the new text.
    const QTextCharFormat Current = Get_TextFormat(C.charFormat());
    C.insertText(QStringLiteral(" "), Current);
    Insert_LegendRefObject(C, Make_LegendRefTag(aCurve.ID()), Current);
    C.insertText(QStringLiteral(" "), Current);
    if (!aText.isEmpty())
        C.insertText(aText + QLatin1Char('\n'), Current);
    C.endEditBlock();
    aEditor->setTextCursor(C);
}

// With a selection, its references become text and all its text takes the default format. Without
// one, the default format is set for what is typed next.
void Remove_LegendRefs(QTextEdit *aEditor)
{
    QTextCursor C = aEditor->textCursor();
    QTextDocument &Doc = *aEditor->document();
    if (!C.hasSelection()) {
        // This has to be read before the current format is reset. Behind a reference a space in
        // the default format is inserted and the cursor placed after it, so typing goes on from
        // ordinary text; the reference stays.
        const bool OnRef = IsLegendRefFormat(C.charFormat());
        aEditor->setCurrentCharFormat(QTextCharFormat());
        if (OnRef) {
            C.insertText(QStringLiteral(" "), QTextCharFormat());
            aEditor->setTextCursor(C);
        }
        aEditor->viewport()->update();
        return;
    }
    // The selection is half open: a reference at Last itself is outside it.
    const int First = C.selectionStart();
    int Last = C.selectionEnd();
    std::vector<TRefAt> Refs = Collect_LegendRefs(Doc);
    // A separate cursor holds the edit block open; edits made through other cursors of the same
    // document fall into it, so undo takes back the whole change at once.
    QTextCursor Group(&Doc);
    Group.beginEditBlock();
    // From the end, so that the positions before stay valid.
    for (auto It = Refs.rbegin(); It != Refs.rend(); ++It)
        if (It->Pos >= First && It->Pos < Last) {
            Make_PlainRef(Doc, It->Pos, It->Format);
            // One object became five characters, and sizeof also counts the closing zero: 6 - 2 =
            // 4 more. With a selection from 10 to 20 and references at 12 and 15, Last goes to 24
            // and then 28. Going backwards also matters for the test above: references behind the
            // selection are checked before Last has grown.
            Last += int(sizeof(cLegendRefText)) - 2;
        }
    Set_PlainText(Doc, First, Last);
    Group.endEditBlock();
    C.setPosition(First);
    C.setPosition(Last, QTextCursor::KeepAnchor);
    aEditor->setTextCursor(C);
    aEditor->viewport()->update();
}

// Moves references from the IDs they were stored with to the present ones: a tag for 7 becomes one
// for 42 if a curve has IDPrev() 7 and ID() 42. A second call would look for 42 among the IDPrev()
// values, so the call is not repeatable.
void Remap_LegendRefs(const std::vector<const TCurveDataBase *> &aCurves, QTextDocument *aRVData)
{
    if (aRVData == nullptr)
        return;
    // The tags are read before any is rewritten, and each reference is handled once. Two curves
    // that exchanged their IDs are therefore not mixed up.
    std::vector<TRefAt> Refs = Collect_LegendRefs(*aRVData);
    for (auto It = Refs.rbegin(); It != Refs.rend(); ++It) {
        int64_t Stored = 0;
        const TCurveDataBase *Found = nullptr;
        if (Parse_LegendRefID(It->Format.stringProperty(cLegendRefTagProperty), Stored)) {
            // Null entries are passed over, and the first curve wins if several have the same
            // previous ID.
            const auto Match = std::find_if(aCurves.begin(), aCurves.end(), [Stored](auto *c) {
                return c != nullptr && c->IDPrev() == Stored;
            });
            if (Match != aCurves.end())
                Found = *Match;
        }
        if (Found != nullptr)
            Set_RefTag(*aRVData, It->Pos, Make_LegendRefTag(Found->ID()));
        else
            Make_PlainRef(*aRVData, It->Pos, It->Format);
    }
}

// ---------------------------------------------------------------------------
// Editor-style formats

namespace {

// Qt has no distributed alignment, so it is shown as justified. Left and values outside the
// enumeration both end at the last return.
Qt::Alignment AlignmentOf(TRVAlignment aAlign)
{
    switch (aAlign) {
    case rvaRight:
        return Qt::AlignRight;
    case rvaCenter:
        return Qt::AlignHCenter;
    case rvaJustify:
    case rvaDistribute:
        return Qt::AlignJustify;
    case rvaLeft:
        break;
    }
    return Qt::AlignLeft;
}

// Indents from settings or streams may be any number: those that no screen
// can show count as none.
double IndentPixels(TMarginUnitTypes aUnits, double aValue)
{
    try {
        return MarginToPixels(aUnits, aValue);
    } catch (const ERangeError &) {
        return 0;
    }
}

// Sets one property of Target to aValue where Target still has Old's value.
template <typename Format>
void SetIfUnchanged(const Format &Old, Format &Target, int aProperty, const QVariant &aValue)
{
    if (Target.property(aProperty) == Old.property(aProperty))
        Target.setProperty(aProperty, aValue);
}

// Each property set here must also be in cParaProperties, or the transfer functions will not pass
// it on. The line height sets two properties, the value and its type.
QTextBlockFormat ParaInfoOf(const TEditorParaParamClass &P)
{
    QTextBlockFormat F;
    F.setProperty(cParaNameProperty, P.FParaName);
    F.setAlignment(AlignmentOf(P.FHorizAlign));
    F.setLeftMargin(IndentPixels(P.FUnits, P.FIndentLeft));
    F.setRightMargin(IndentPixels(P.FUnits, P.FIndentRight));
    F.setTextIndent(IndentPixels(P.FUnits, P.FIndentFirst));
    F.setTopMargin(P.FSpaceBefore);
    F.setBottomMargin(P.FSpaceAfter);
    F.setLineHeight(P.FLineSpacing, QTextBlockFormat::ProportionalHeight);
    return F;
}

QTextCharFormat FontInfoOf(const TEditorParaParamClass &P)
{
    QTextCharFormat F;
    F.setFontFamilies(QStringList{P.FFont.Name});
    // A size of zero or less is left out, so Get_FontInfo clears the size in its target and the
    // document's default applies.
    if (P.FFont.Size > 0)
        F.setFontPointSize(P.FFont.Size);
    F.setFontWeight(P.FFont.StyleSet.contains(gfsBold) ? QFont::Bold : QFont::Normal);
    F.setFontItalic(P.FFont.StyleSet.contains(gfsItalic));
    F.setFontUnderline(P.FFont.StyleSet.contains(gfsUnderline));
    F.setForeground(Color_ToQColor(P.FFont.Color));
    if (P.FFont.BkColor != clNone)
        F.setBackground(Color_ToQColor(P.FFont.BkColor));
    else
        F.setBackground(QBrush(Qt::NoBrush));
    return F;
}

constexpr int cParaProperties[] = {cParaNameProperty,
                                   QTextFormat::BlockAlignment,
                                   QTextFormat::BlockLeftMargin,
                                   QTextFormat::BlockRightMargin,
                                   QTextFormat::TextIndent,
                                   QTextFormat::BlockTopMargin,
                                   QTextFormat::BlockBottomMargin,
                                   QTextFormat::LineHeight,
                                   QTextFormat::LineHeightType};

constexpr int cFontProperties[] = {QTextFormat::FontFamilies,  QTextFormat::FontPointSize,
                                   QTextFormat::FontWeight,    QTextFormat::FontItalic,
                                   QTextFormat::TextUnderlineStyle, QTextFormat::ForegroundBrush,
                                   QTextFormat::BackgroundBrush};

// Makes Target equal to Source in the listed properties, including those Source lacks, and leaves
// all others, such as an object type or tag, as they are.
template <typename Format, size_t N>
void TransferProperties(const Format &Source, const int (&aProperties)[N], Format &Target)
{
    for (int Property : aProperties)
        if (Source.hasProperty(Property))
            Target.setProperty(Property, Source.property(Property));
        else
            Target.clearProperty(Property);
}

// Applies a changed style without losing local changes, property by property: where Old has size
// 10, a target of 10 takes the new size, while one set to 12 keeps it.
template <typename Format, size_t N>
void TransferConditional(const Format &Source, const Format &Old, const int (&aProperties)[N],
                         Format &Target)
{
    for (int Property : aProperties)
        SetIfUnchanged(Old, Target, Property, Source.property(Property));
}

} // namespace

void Get_ParaInfo(const TEditorParaParamClass &P, QTextBlockFormat &ParaInfo)
{
    TransferProperties(ParaInfoOf(P), cParaProperties, ParaInfo);
}

void Get_ParaInfo_Conditional(const TEditorParaParamClass &P, const QTextBlockFormat &OldPaI,
                              QTextBlockFormat &PaI)
{
    TransferConditional(ParaInfoOf(P), OldPaI, cParaProperties, PaI);
}

void Get_FontInfo(const TEditorParaParamClass &P, QTextCharFormat &FontInfo)
{
    TransferProperties(FontInfoOf(P), cFontProperties, FontInfo);
}

void Get_FontInfo_Conditional(const TEditorParaParamClass &P, const QTextCharFormat &OldFI,
                              QTextCharFormat &FI)
{
    TransferConditional(FontInfoOf(P), OldFI, cFontProperties, FI);
}

// ---------------------------------------------------------------------------
// Pictures

QString Get_PictureFileFilter()
{
    // The entries are pairs of description and pattern, all joined by the same bar. Their order
    // counts, because the dialog's choice is remembered as an index.
    return QStringList{
        QStringLiteral("All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|"
                       "*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf"),
        QStringLiteral("Windows bitmap (*.bmp)|*.bmp"),
        QStringLiteral("PNG bitmap (*.png)|*.png"),
        QStringLiteral("JPG bitmap (*.jpg)|*.jpg"),
        QStringLiteral("Windows metafile (*.wmf)|*.wmf|Enhanced metafile (*.emf)|*.emf")}
        .join(QLatin1Char('|'));
}

QString Get_PictureRefusedText()
{
    return QStringLiteral("The picture cannot be inserted: it could not be read or it is too "
                          "large.");
}

// Goes by the leading bytes and not by a file name. Null means that the bytes are not kept with
// the picture.
const char *Get_StoredPictureFormat(const QByteArray &aBytes)
{
    if (aBytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "PNG";
    if (aBytes.startsWith("\xff\xd8\xff"))
        return "JPEG";
    return nullptr;
}

namespace {

// A file's bytes are kept only where they are no larger than the decoded
// picture may be.
constexpr qint64 cStoredBytesLimit = qint64(cPictureAllocationLimitMB) << 20;

bool IsWithinLimits(const QSize &aSize, int64_t aRoom)
{
    // The product is formed in 64 bits, as 70000 x 70000 would not fit into 32. A room that is
    // used up or negative refuses every picture with pixels.
    return aSize.width() <= cPictureSideLimit && aSize.height() <= cPictureSideLimit &&
           int64_t(aSize.width()) * aSize.height() <= std::min(cPicturePixelLimit, aRoom);
}

TPictureDecoding Decode_Image(QIODevice &aDevice, const char *aFormat, int64_t aRoom,
                              TDecodedPicture &aPicture)
{
    aPicture = {};
    QImageReader Reader(&aDevice, aFormat);
    Reader.setAllocationLimit(cPictureAllocationLimitMB);
    // The header's size decides before any pixel is decoded.
    const QSize Size = Reader.size();
    // Not every format tells its size beforehand. An invalid size is let through here; the
    // reader's allocation limit and the check after decoding then apply.
    if (Size.isValid() && !IsWithinLimits(Size, aRoom))
        return TPictureDecoding::OverLimit;
    QImage Image = Reader.read();
    if (Image.isNull()) {
        // Only this case sets an error text; for OverLimit the caller has to supply its own.
        aPicture.Error = Reader.errorString();
        return TPictureDecoding::Unreadable;
    }
    if (!IsWithinLimits(Image.size(), aRoom))
        return TPictureDecoding::OverLimit;
    aPicture.Image = std::move(Image);
    return TPictureDecoding::Decoded;
}

QSize ResourceSize(const QVariant &aResource)
{
    if (aResource.userType() == QMetaType::QImage)
        return aResource.value<QImage>().size();
    if (aResource.userType() == QMetaType::QPixmap)
        return aResource.value<QPixmap>().size();
    return {};
}

// A resource name for the picture that no other picture of the document has.
QString Unique_PictureName(const QTextDocument &aDoc, const QString &aName)
{
    QString Name = aName;
    // A second "photo.png" becomes "photo.png (2)", the next "photo.png (3)". Reusing a name would
    // replace the resource that the earlier picture shows.
    for (int I = 2; aDoc.resource(QTextDocument::ImageResource, QUrl(Name)).isValid(); ++I)
        Name = QStringLiteral("%1 (%2)").arg(aName).arg(I);
    return Name;
}

} // namespace

TPictureDecoding Decode_Picture(const QByteArray &aBytes, const char *aFormat, int64_t aRoom,
                                TDecodedPicture &aPicture)
{
    QBuffer Buffer;
    Buffer.setData(aBytes);
    Buffer.open(QIODevice::ReadOnly);
    const TPictureDecoding Result = Decode_Image(Buffer, aFormat, aRoom, aPicture);
    if (Result == TPictureDecoding::Decoded && Get_StoredPictureFormat(aBytes) != nullptr)
        aPicture.Bytes = aBytes;
    return Result;
}

TPictureDecoding Decode_Picture(QIODevice &aDevice, const char *aFormat, int64_t aRoom,
                                TDecodedPicture &aPicture)
{
    const qint64 Start = aDevice.pos();
    const TPictureDecoding Result = Decode_Image(aDevice, aFormat, aRoom, aPicture);
    // Decoding has moved the device, so it must go back before the signature and the bytes are
    // read. If the seek fails, or the data is too large or of another format, the picture still
    // counts as decoded, only without its bytes. All data from Start to the end of the device is
    // taken as the picture.
    if (Result == TPictureDecoding::Decoded && aDevice.seek(Start) &&
        aDevice.size() - Start <= cStoredBytesLimit &&
        Get_StoredPictureFormat(aDevice.peek(8)) != nullptr)
        aPicture.Bytes = aDevice.readAll();
    return Result;
}

// Counts the pixels of the decoded pictures, not their size on the page. A picture that stands
// twice in the range counts twice, though both share one resource.
int64_t Get_PicturePixels(const QTextDocument &aDoc, int aFrom, int aTo)
{
    int64_t Pixels = 0;
    for (QTextBlock B = aDoc.findBlock(aFrom); B.isValid() && B.position() < aTo; B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextFragment F = It.fragment();
            const int From = std::max(aFrom, F.position());
            const int To = std::min(aTo, F.position() + F.length());
            if (From >= To || !F.charFormat().isImageFormat())
                continue;
            const QSize Size = ResourceSize(aDoc.resource(
                QTextDocument::ImageResource, QUrl(F.charFormat().toImageFormat().name())));
            Pixels += int64_t(To - From) * Size.width() * Size.height();
        }
    return Pixels;
}

// An insertion replaces the selection, so its pixels are given back: with 30 million in the text
// and 10 million of them selected, 20 million count against the limit. The result is negative for
// a text already over it.
int64_t Get_PictureRoom(const QTextCursor &aCursor)
{
    const QTextDocument &Doc = *aCursor.document();
    return cTextPicturePixelLimit - Get_PicturePixels(Doc) +
           Get_PicturePixels(Doc, aCursor.selectionStart(), aCursor.selectionEnd());
}

namespace {

// The last number a document's picture names with a prefix took, kept on the
// document as a property of this name.
QByteArray PictureNumberProperty(const QString &aPrefix)
{
    return "oryxPictureNumber:" + aPrefix.toUtf8();
}

// The highest number after aPrefix that a picture of the document is named
// with; numbers too large to count on from are left to the look-ups.
int64_t Get_HighestPictureNumber(const QTextDocument &aDoc, const QString &aPrefix)
{
    int64_t Highest = 0;
    for (const QTextFormat &F : aDoc.allFormats()) {
        if (!F.isImageFormat())
            continue;
        const QString Name = F.toImageFormat().name();
        if (!Name.startsWith(aPrefix))
            continue;
        bool Ok = false;
        // The whole rest of the name has to be a number: with the prefix "pic", "pic7" counts as
        // 7, while "pic7 (2)" is passed over.
        const qlonglong Number = QStringView(Name).mid(aPrefix.size()).toLongLong(&Ok);
        if (Ok && Number > Highest && Number < std::numeric_limits<int32_t>::max())
            Highest = Number;
    }
    return Highest;
}

} // namespace

// The formats are searched only at the first call for a prefix; afterwards the number kept on the
// document goes on. If 7 is the highest and a resource with number 8 exists, the result ends in 9,
// and 9 is kept. A number is used up even if the caller drops the name.
QString New_PictureName(QTextDocument &aDoc, const QString &aPrefix)
{
    const QByteArray Property = PictureNumberProperty(aPrefix);
    const QVariant Kept = aDoc.property(Property.constData());
    int64_t Number = Kept.isValid() ? Kept.toLongLong() : Get_HighestPictureNumber(aDoc, aPrefix);
    QString Name;
    do
        Name = aPrefix + QString::number(++Number);
    while (aDoc.resource(QTextDocument::ImageResource, QUrl(Name)).isValid());
    aDoc.setProperty(Property.constData(), qlonglong(Number));
    return Name;
}

// aName must be new in the document, from Unique_PictureName or New_PictureName, as a resource of
// the same name would be replaced. An empty aSize leaves the picture at its own size.
void Insert_DecodedPicture(QTextCursor &aCursor, const TDecodedPicture &aPicture,
                           const QString &aName, const QSizeF &aSize)
{
    aCursor.document()->addResource(QTextDocument::ImageResource, QUrl(aName), aPicture.Image);
    QTextImageFormat Format;
    Format.setName(aName);
    if (!aSize.isEmpty()) {
        Format.setWidth(aSize.width());
        Format.setHeight(aSize.height());
    }
    Format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    // The original bytes travel with the format, so the picture can be written again as it came.
    // Without them it has to be encoded anew.
    if (!aPicture.Bytes.isEmpty())
        Format.setProperty(cPictureBytesProperty, aPicture.Bytes);
    aCursor.insertImage(Format);
}

// False means only that the dialog was cancelled. A picture that could not be read or is too large
// is reported to the user and still returns true, with the text unchanged.
bool Insert_PictureFromFile(const QString &aSection, QTextEdit *aEditor)
{
    QString Folder;
    int32_t FilterIndex = 0;
    Read_FileDialogState(aSection, Folder, FilterIndex, fdk_Picture);
    TMVOpenDialog Dialog(aEditor);
    Dialog.Set_Options(
        {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing});
    Dialog.Set_Filter(Get_PictureFileFilter());
    Dialog.Set_FilterIndex(FilterIndex);
    Dialog.Set_DefaultExt(QString());
    Dialog.Set_InitialDir(Folder);
    if (!Dialog.Execute(aEditor))
        return false;
    const QString Filename = Dialog.FileName();
    QFile File(Filename);
    QTextCursor Cursor = aEditor->textCursor();
    TDecodedPicture Picture;
    // The format is left to the reader, which goes by the content. The cursor still holds the
    // selection, so the pixels about to be replaced count as free.
    const TPictureDecoding Decoding =
        File.open(QIODevice::ReadOnly)
            ? Decode_Picture(File, nullptr, Get_PictureRoom(Cursor), Picture)
            : TPictureDecoding::Unreadable;
    if (Decoding != TPictureDecoding::Decoded) {
        // An open file failed in decoding and has the reader's message; otherwise opening failed
        // and the file itself knows why.
        QString Reason = File.isOpen() ? Picture.Error : File.errorString();
        if (Decoding == TPictureDecoding::OverLimit)
            Reason = Get_PictureRefusedText();
        ShowOpenFileError(Filename, Reason);
        return true;
    }
    const QString Name = Unique_PictureName(*aEditor->document(), QFileInfo(Filename).fileName());
    Insert_DecodedPicture(Cursor, Picture, Name);
    // The folder and filter are remembered only after a successful insertion, so a refused file
    // does not change where the next dialog starts.
    Write_FileDialogState(aSection, QFileInfo(Filename).absolutePath(), Dialog.FilterIndex(),
                          fdk_Picture);
    Notify_MainFormModified();
    return true;
}

#include "KI_RichView_Utils.moc"
