#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/K_FlagScope.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/KI_RichView_Utils.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

// ===========================================================================
// Writer

namespace {

constexpr int cDefaultHalfPoints = 24;
// Twips per pixel at the 96 dpi that picture sizes are given in.
constexpr int cTwipsPerPixel = 15;

constexpr char cWesternCodePage[] = "windows-1252";

// The fallback after \uN for readers that do not know \uN: the character's
// Windows-1252 byte, else "?". Written as \'hh, which every reader skips as
// one character; some take a bare "?" and the character after it as one.
QByteArray Fallback_RTF(char16_t aChar)
{
    static const std::map<char16_t, uint8_t> Western = [] {
        std::map<char16_t, uint8_t> Bytes;
        QStringDecoder Decoder(cWesternCodePage);
        for (int B = 0x80; B <= 0xFF; ++B) {
            const char Byte = char(B);
            const QString Char = Decoder(QByteArrayView(&Byte, 1));
            if (Char.size() == 1)
                Bytes.emplace(Char[0].unicode(), uint8_t(B));
        }
        return Bytes;
    }();
    const auto It = Western.find(aChar);
    const uint8_t Byte = It != Western.end() ? It->second : uint8_t('?');
    return "\\'" + QByteArray::number(Byte, 16).rightJustified(2, '0');
}

// Characters of a text, escaped for RTF; anything beyond ASCII as \uN with
// its fallback. A table entry (a font's name) has no control words, which a
// table does not read, and every character it holds, so that it reads back
// as it was.
void Append_Escaped(QByteArray &aOut, const QString &aText, bool aInTable)
{
    for (const QChar C : aText) {
        const char16_t U = C.unicode();
        if (U == '\\' || U == '{' || U == '}') {
            aOut += '\\';
            aOut += char(U);
        } else if (aInTable && (U == '\t' || U == ';')) {
            aOut += U == ';' ? "\\'3b" : "\\'09";
        } else if (U == '\t') {
            aOut += "\\tab ";
        } else if (U == QChar::LineSeparator && !aInTable) {
            aOut += "\\line ";
        } else if (U >= 0x20 && U < 0x7F) {
            aOut += char(U);
        } else if (U >= 0x7F && (aInTable || U != QChar::ObjectReplacementCharacter)) {
            aOut += "\\u" + QByteArray::number(int16_t(U)) + Fallback_RTF(U);
        }
    }
}

struct TCharLook
{
    QString Family;
    int HalfPoints = cDefaultHalfPoints;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    QTextCharFormat::VerticalAlignment VAlign = QTextCharFormat::AlignNormal;
    bool Symbol = false;
    QColor Color; // invalid: automatic
};

TCharLook LookOf(const QTextDocument &aDoc, const QTextCharFormat &aFormat)
{
    const QFont F = aFormat.font().resolve(aDoc.defaultFont());
    TCharLook L;
    L.Family = F.family();
    if (F.pointSizeF() > 0)
        L.HalfPoints = std::clamp(int(std::lround(F.pointSizeF() * 2)), 1, 32767);
    L.Bold = F.bold();
    L.Italic = F.italic();
    L.Underline = F.underline();
    L.Strike = F.strikeOut();
    L.VAlign = aFormat.verticalAlignment();
    L.Symbol = IsSymbolCharset(aFormat);
    const QBrush Fore = aFormat.foreground();
    if (Fore.style() != Qt::NoBrush)
        L.Color = Fore.color().toRgb();
    return L;
}

// The fonts and colours of the document, in the order they first occur.
struct TRtfTables
{
    struct TFontEntry
    {
        QString Family;
        bool Symbol;
        bool operator==(const TFontEntry &) const = default;
    };
    std::vector<TFontEntry> Fonts;
    std::vector<QRgb> Colors; // entry 0 of the table is the automatic colour

    int FontIndex(const QString &aFamily, bool aSymbol)
    {
        const TFontEntry Entry{aFamily, aSymbol};
        const auto It = std::find(Fonts.begin(), Fonts.end(), Entry);
        if (It != Fonts.end())
            return int(It - Fonts.begin());
        Fonts.push_back(Entry);
        return int(Fonts.size()) - 1;
    }
    int ColorIndex(const QColor &aColor)
    {
        if (!aColor.isValid())
            return 0;
        const QRgb C = aColor.rgb();
        const auto It = std::find(Colors.begin(), Colors.end(), C);
        if (It != Colors.end())
            return int(It - Colors.begin()) + 1;
        Colors.push_back(C);
        return int(Colors.size());
    }
};

template <typename Fn>
void ForEach_Fragment(const QTextDocument &aDoc, Fn aFn)
{
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It)
            aFn(It.fragment());
}

QByteArray Tables_RTF(TRtfTables &T)
{
    QByteArray Out = "{\\fonttbl";
    for (size_t I = 0; I < T.Fonts.size(); ++I) {
        Out += "{\\f" + QByteArray::number(qulonglong(I)) + "\\fnil";
        Out += T.Fonts[I].Symbol ? "\\fcharset2 " : " ";
        Append_Escaped(Out, T.Fonts[I].Family, true);
        Out += ";}";
    }
    Out += "}\n{\\colortbl;";
    for (const QRgb C : T.Colors)
        Out += "\\red" + QByteArray::number(qRed(C)) + "\\green" + QByteArray::number(qGreen(C)) +
               "\\blue" + QByteArray::number(qBlue(C)) + ';';
    Out += "}\n";
    return Out;
}

QByteArray Look_RTF(TRtfTables &T, const TCharLook &L)
{
    QByteArray Out = "\\f" + QByteArray::number(T.FontIndex(L.Family, L.Symbol)) + "\\fs" +
                     QByteArray::number(L.HalfPoints);
    if (L.Bold)
        Out += "\\b";
    if (L.Italic)
        Out += "\\i";
    if (L.Underline)
        Out += "\\ul";
    if (L.Strike)
        Out += "\\strike";
    if (L.VAlign == QTextCharFormat::AlignSuperScript)
        Out += "\\super";
    else if (L.VAlign == QTextCharFormat::AlignSubScript)
        Out += "\\sub";
    const int Color = T.ColorIndex(L.Color);
    if (Color > 0)
        Out += "\\cf" + QByteArray::number(Color);
    return Out + ' ';
}

QByteArray Alignment_RTF(Qt::Alignment aAlign)
{
    if (aAlign & Qt::AlignHCenter)
        return "\\qc";
    if (aAlign & Qt::AlignJustify)
        return "\\qj";
    if (aAlign & (Qt::AlignRight | Qt::AlignTrailing))
        return "\\qr";
    return "\\ql";
}

// A shown length in whole pixels as twips, and at least one twip: a goal of 0
// reads as none, and a picture shown under half a pixel would come back at
// its own size.
QByteArray Twips_RTF(double aPixels)
{
    const double Twips = std::round(aPixels) * cTwipsPerPixel;
    return QByteArray::number(
        qint64(std::clamp(Twips, 1.0, double(std::numeric_limits<int32_t>::max()))));
}

// A picture of aPixels in JPEG or PNG data (aFormat), shown at aShown pixels.
QByteArray Blip_RTF(const char *aFormat, const QByteArray &aData, const QSize &aPixels,
                    const QSizeF &aShown)
{
    QByteArray Out = "{\\pict";
    Out += qstrcmp(aFormat, "JPEG") == 0 ? "\\jpegblip" : "\\pngblip";
    Out += "\\picw" + QByteArray::number(aPixels.width()) + "\\pich" +
           QByteArray::number(aPixels.height()) + "\\picwgoal" + Twips_RTF(aShown.width()) +
           "\\pichgoal" + Twips_RTF(aShown.height()) + '\n';
    const QByteArray Hex = aData.toHex();
    Out.reserve(Out.size() + Hex.size() + Hex.size() / 128 + 2);
    for (qsizetype I = 0; I < Hex.size(); I += 128) {
        Out.append(Hex.constData() + I, std::min<qsizetype>(128, Hex.size() - I));
        Out += '\n';
    }
    return Out + '}';
}

QByteArray Picture_RTF(const QImage &aImage, const QSizeF &aShown)
{
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    if (aImage.isNull() || !aImage.save(&Buffer, "PNG"))
        return {};
    return Blip_RTF("PNG", Png, aImage.size(), aShown);
}

// The legend sample of the referenced curve, or nothing when the graph shows
// none for it.
QByteArray LegendSample_RTF(const QTextDocument &aDoc, const QTextCharFormat &aFormat,
                            const TRichTextGraph *aGraph)
{
    if (aGraph == nullptr || !aGraph->IsCurveGraph() || !aGraph->HasLegends(false))
        return {};
    int64_t ID = 0;
    if (!Parse_LegendRefID(aFormat.stringProperty(cLegendRefTagProperty), ID))
        return {};
    const TCurveDataBase *Curve = aGraph->Get_CurveOnID(ID);
    if (Curve == nullptr)
        return {};
    const QSizeF Size = Get_LegendRefSize(aFormat.font().resolve(aDoc.defaultFont()));
    const int W = std::max(1, int(std::ceil(Size.width())));
    const int H = std::max(1, int(std::ceil(Size.height())) / 2);
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    {
        QPainter P(&Image);
        P.setBrush(Qt::NoBrush);
        aGraph->DrawLegend(Curve, P, TRect{0, 0, W - 1, H - 1}, false, false, false);
    }
    return Picture_RTF(Image, QSizeF(W, H));
}

QByteArray LegendRef_RTF(const QTextDocument &aDoc, const QTextCharFormat &aFormat,
                         const QByteArray &aLook, const TRichTextGraph *aGraph)
{
    // The look stands before the field: a reader makes the reference when the
    // result begins.
    QByteArray Out = '{' + aLook + "{\\field{\\*\\fldinst ";
    Out += cLegendRefFieldName;
    Out += ' ';
    Append_Escaped(Out, aFormat.stringProperty(cLegendRefTagProperty), false);
    Out += "}{\\fldrslt ";
    const QByteArray Sample = LegendSample_RTF(aDoc, aFormat, aGraph);
    Out += Sample.isEmpty() ? QByteArray(cLegendRefText) : Sample;
    return Out + "}}}";
}

QByteArray Image_RTF(const QTextDocument &aDoc, const QTextImageFormat &aFormat)
{
    const QImage Image =
        aDoc.resource(QTextDocument::ImageResource, QUrl(aFormat.name())).value<QImage>();
    const QSizeF Shown(aFormat.width() > 0 ? aFormat.width() : Image.width(),
                       aFormat.height() > 0 ? aFormat.height() : Image.height());
    // A picture that came as JPEG or PNG goes out as the bytes it came as.
    const QByteArray Stored = aFormat.property(cPictureBytesProperty).toByteArray();
    if (const char *Format = Get_StoredPictureFormat(Stored); Format != nullptr && !Image.isNull())
        return Blip_RTF(Format, Stored, Image.size(), Shown);
    return Picture_RTF(Image, Shown);
}

// A fragment appended to aBody. Text in the look of the text group that
// aBody ends with (aOpenLook, empty for none) joins that group, so that how
// the document happens to split its runs leaves no trace in the bytes.
void Append_Fragment(QByteArray &aBody, QByteArray &aOpenLook, const QTextDocument &aDoc,
                     const QTextFragment &aFragment, TRtfTables &T, const TRichTextGraph *aGraph)
{
    const QTextCharFormat Format = aFragment.charFormat();
    const QByteArray Look = Look_RTF(T, LookOf(aDoc, Format));
    if (IsLegendRefFormat(Format)) {
        for (int I = 0; I < aFragment.length(); ++I)
            aBody += LegendRef_RTF(aDoc, Format, Look, aGraph);
        aOpenLook.clear();
        return;
    }
    if (Format.isImageFormat()) {
        for (int I = 0; I < aFragment.length(); ++I)
            aBody += Image_RTF(aDoc, Format.toImageFormat());
        aOpenLook.clear();
        return;
    }
    if (Look == aOpenLook)
        aBody.chop(1);
    else
        aBody += '{' + Look;
    Append_Escaped(aBody, aFragment.text(), false);
    aBody += '}';
    aOpenLook = Look;
}

} // namespace

QByteArray Write_RTF(const QTextDocument &aDoc, const TRichTextGraph *aGraph)
{
    TRtfTables T;
    T.FontIndex(aDoc.defaultFont().family(), false);
    // The tables come first, so the runs are written before they are joined.
    QByteArray Body;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next()) {
        if (B != aDoc.begin())
            Body += "\\par\n";
        Body += "\\pard" + Alignment_RTF(B.blockFormat().alignment()) + ' ';
        QByteArray OpenLook;
        for (auto It = B.begin(); !It.atEnd(); ++It)
            Append_Fragment(Body, OpenLook, aDoc, It.fragment(), T, aGraph);
    }
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + Tables_RTF(T) + Body + "}\n";
}

// ===========================================================================
// Reader

namespace {

int HexDigit(char aChar)
{
    if (aChar >= '0' && aChar <= '9')
        return aChar - '0';
    if (aChar >= 'a' && aChar <= 'f')
        return aChar - 'a' + 10;
    if (aChar >= 'A' && aChar <= 'F')
        return aChar - 'A' + 10;
    return -1;
}

constexpr int cDefaultCodePage = 1252;

// The code page of a font's \fcharsetN, 0 where the charset names none and
// the document's code page holds. Symbol fonts read their bytes as Western
// ones (but for the Symbol font's 8-bit codes, read through its encoding);
// code pages that cannot be decoded here are read as Western too.
int CodePageOfCharset(int aCharset)
{
    static const std::map<int, int> CodePages = {
        {0, 1252},   {2, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361},
        {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
        {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 437}};
    const auto It = CodePages.find(aCharset);
    return It != CodePages.end() ? It->second : 0;
}

// Text bytes decoded in their code pages one at a time: the lead byte of a
// two-byte character waits in its decoder for the trail byte, which may come
// as an escape of its own or as a plain character.
class TRtfCodePages
{
public:
    QString Decode(int aCodePage, uint8_t aByte)
    {
        if (aByte < 0x80 && FWaiting == nullptr)
            return QString(QLatin1Char(char(aByte)));
        QStringDecoder &D = Decoder(aCodePage);
        if (FWaiting != &D)
            Interrupt();
        const char Byte = char(aByte);
        QString Chars = D(QByteArrayView(&Byte, 1));
        FWaiting = Chars.isEmpty() ? &D : nullptr;
        return Chars;
    }
    // Anything but a trail byte drops the lead byte before it.
    void Interrupt()
    {
        if (FWaiting != nullptr)
            FWaiting->resetState();
        FWaiting = nullptr;
    }

private:
    QStringDecoder &Decoder(int aCodePage)
    {
        auto It = FDecoders.find(aCodePage);
        if (It == FDecoders.end()) {
            QStringDecoder D(("windows-" + QByteArray::number(aCodePage)).constData());
            if (!D.isValid())
                D = QStringDecoder(cWesternCodePage);
            It = FDecoders.emplace(aCodePage, std::move(D)).first;
        }
        return It->second;
    }

    std::map<int, QStringDecoder> FDecoders; // by the code page asked for
    QStringDecoder *FWaiting = nullptr;      // holds a lead byte
};

// Deeper groups are read as skipped: real documents nest a few levels only.
constexpr int cMaxGroupDepth = 1000;
constexpr int cMaxWordLength = 32;
constexpr int cMaxUnicodeSkip = 16;
constexpr int cSymbolCharset = 2;
constexpr int cDefaultShift = 6; // half-points of \up and \dn
constexpr char cSymbolFontName[] = "Symbol";
constexpr int cSymbolPrivateOffset = 0xF000;
constexpr int cSymbolPrivateFirst = 0xF020;
constexpr int cSymbolPrivateLast = 0xF0FF;

enum TRtfDest
{
    rd_Text,
    rd_Skip,
    rd_FontTable,
    rd_ColorTable,
    rd_FieldInst,
    rd_Picture,
    rd_ShapePicture, // holds a picture for the text, nothing else to show
    rd_ShapeInst,    // a shape's properties and text: only these two are shown
    rd_ShapeName,    // the name of a shape property
    rd_ShapePib      // the value of a shape's picture property
};

// The two forms of one picture that word processors write: a shape picture
// for readers that know \shppict, a plain one (often a metafile) for others.
enum TRtfShapeKind
{
    sk_None,
    sk_Shape,   // \shppict
    sk_NonShape // \nonshppict
};

// Where a picture run was put: its paragraph and its place there.
struct TRtfRunAt
{
    int Para = -1;
    int Run = -1;
};

struct TRtfLook
{
    int Font = -1;
    int HalfPoints = cDefaultHalfPoints;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    QTextCharFormat::VerticalAlignment VAlign = QTextCharFormat::AlignNormal;
    bool Hidden = false;
    bool Deleted = false; // a tracked deletion
    int Color = 0;
    bool operator==(const TRtfLook &) const = default;
    // Hidden text and tracked deletions: what the text does not say.
    bool LeftOut() const { return Hidden || Deleted; }
};

struct TRtfState
{
    TRtfDest Dest = rd_Text;
    TRtfLook Look;
    int Uc = 1;
    Qt::Alignment Align = Qt::AlignLeft;
    int Field = -1;         // the field whose parts this group holds
    bool OwnsField = false; // the group opened by \field
    bool Star = false;      // \* opened the group
    bool OwnsPicture = false;
    int Group = 0;                 // numbers the groups as they open
    TRtfShapeKind Shape = sk_None; // the group opened by \shppict or \nonshppict
    TRtfRunAt ShapeRun;            // the picture read in that group
    bool ShapeRefused = false;     // a picture of that group was over the limits
    int ShapeObject = -1;          // the \shp group this one lies in
    bool OwnsShapeText = false;    // the group opened by \shptxt
    int Note = -1;                 // the note (\footnote) this group lies in
};

struct TRtfRun
{
    QString Text;
    TRtfLook Look;
    bool IsRef = false;
    QString Tag;
    QImage Picture; // a run of its own
    QSizeF PictureSize;
    QByteArray PictureBytes{}; // the JPEG or PNG data it was read from
    bool IsNoteMark = false;   // the automatic mark of a note: a run of its own
};

// How notes are numbered (\ftnnar, \ftnnalc, ..., \aftnnar, ... for
// endnotes), from their start number (\ftnstart, \aftnstart) on.
enum TRtfNoteStyle
{
    ns_Arabic,
    ns_LowerAlpha,
    ns_UpperAlpha,
    ns_LowerRoman,
    ns_UpperRoman,
    ns_Chicago // *, \u2020, \u2021, \u00a7, then doubled
};

struct TRtfNoteNumbering
{
    TRtfNoteStyle Style = ns_Arabic;
    int Start = 1;
};

struct TRtfPara
{
    Qt::Alignment Align = Qt::AlignLeft;
    std::vector<TRtfRun> Runs;
};

// A picture being read: PNG or JPEG data, as hex digits or \bin bytes.
struct TRtfPicture
{
    const char *Format = nullptr; // none: a kind we cannot show
    QByteArray Hex;
    QByteArray Binary;
    int WidthGoal = 0, HeightGoal = 0; // twips
    int ScaleX = 100, ScaleY = 100;    // per cent of the goal size
    // Twips cut from each side of the goal size; a negative crop adds space.
    int CropLeft = 0, CropRight = 0, CropTop = 0, CropBottom = 0;
};

// One form of a picture that word processors write in two (\shppict,
// \nonshppict), as its group closed.
struct TRtfPictureForm
{
    int Parent = -1;     // the group it lies in
    int Opened = -1;     // its own group's number
    int Closed = -1;     // the last group number given out within it
    int64_t Content = 0; // what the text held when it closed
    TRtfShapeKind Kind = sk_None;
    TRtfRunAt At; // the picture read, if one was
    bool Refused = false;
};

// A shape (\shp, \shpgrp), whether its instructions gave a picture or a
// text, and its place in twips; shapes nest in groups of shapes.
struct TRtfShapeObject
{
    int Parent = -1;
    bool GaveContent = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TRtfField
{
    QString Inst;
    bool Done = false;
};

// The destinations whose text is not shown.
bool IsSkippedDestination(const QByteArray &aWord)
{
    static const char *const Words[] = {
        "info",       "stylesheet", "header",    "headerl",
        "headerr",    "headerf",    "footer",    "footerl",      "footerr",
        "footerf",    "ftnsep",     "ftnsepc",   "ftncn",        "aftnsep",
        "aftnsepc",   "aftncn",     "annotation", "object",      "objdata",
        "themedata",  "colorschememapping", "datastore", "latentstyles", "listtable",
        "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "filetbl",
        "revtbl",     "atnid",     "atnauthor",    "template",
        "docvar",     "xe",         "tc",        "userprops",    "bkmkstart",
        "bkmkend",    "pgdsctbl",   "mmathPr",   "passwordhash", "operator"};
    return std::any_of(std::begin(Words), std::end(Words),
                       [&aWord](const char *w) { return aWord == w; });
}

// Text raised (\upN) or lowered (\dnN) by N half-points, 0 ending it.
QTextCharFormat::VerticalAlignment ShiftedAlignment(int aDirection, int aHalfPoints)
{
    const int64_t Shift = int64_t(aDirection) * aHalfPoints;
    if (Shift > 0)
        return QTextCharFormat::AlignSuperScript;
    if (Shift < 0)
        return QTextCharFormat::AlignSubScript;
    return QTextCharFormat::AlignNormal;
}

char16_t SpecialChar(const QByteArray &aWord)
{
    static const std::pair<const char *, char16_t> Chars[] = {
        {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"emspace", 0x2003},
        {"enspace", 0x2002},   {"qmspace", 0x2005},   {"tab", u'\t'},     {"cell", u'\t'},
        {"line", QChar::LineSeparator}};
    for (const auto &[Word, Char] : Chars)
        if (aWord == Word)
            return Char;
    return 0;
}

class TRtfReader
{
public:
    TRtfReader(const QByteArray &aBytes, int64_t aPixelRoom) : FIn(aBytes), FPixelRoom(aPixelRoom)
    {}

    static bool LooksLikeRtf(const QByteArray &aBytes)
    {
        qsizetype I = 0;
        while (I < aBytes.size() && (aBytes[I] == ' ' || aBytes[I] == '\t' ||
                                     aBytes[I] == '\r' || aBytes[I] == '\n'))
            ++I;
        return aBytes.mid(I, 5) == "{\\rtf";
    }

    void Parse();
    void Emit(QTextDocument &aDoc) const;
    int RefusedPictures() const { return FRefusedPictures; }

private:
    TRtfState &State() { return FStack.back(); }
    bool Skipping() const { return FOverDepth > 0 || FStack.empty() || FStack.back().Dest == rd_Skip; }

    void OpenGroup();
    bool CloseGroup();
    void ReadControl();
    void ReadWord();
    void ControlWord(const QByteArray &aWord, bool aHasParam, int aParam);
    bool DestinationWord(const QByteArray &aWord);
    bool ShapeWord(const QByteArray &aWord);
    void ShapePlaceWord(const QByteArray &aWord, int aParam);
    void Open_ShapeText();
    void Close_ShapeText();
    void Mark_ShapeContent();
    TRtfPara &ContentPara();
    bool LookWord(const QByteArray &aWord, bool aHasParam, int aParam);
    void Char(QChar aChar);
    void Byte(uint8_t aByte);
    int CodePageHere();
    void Dispatch(QChar aChar);
    void TextChar(QChar aChar);
    void TableChar(QChar aChar);
    void EndParagraph();
    void Set_Alignment(Qt::Alignment aAlign);
    void Insert_Reference();
    bool NoteWord(const QByteArray &aWord, int aParam);
    void Insert_NoteMark();
    void Open_Note();
    void Number_NoteMarks();
    void PictureWord(const QByteArray &aWord, int aParam);
    void PictureChar(QChar aChar);
    void Insert_Picture();
    TRtfState *ShapePictureState();
    bool InPictureData() const;
    void Read_PictureHex();
    void Close_ShapePicture(const TRtfState &aClosed);
    void Remove_Run(const TRtfRunAt &aAt);
    void Apply_Unicode(int aParam);
    QString FontNameOf(int aFont) const;
    bool IsSymbolFont(int aFont) const;
    bool IsSymbolEncoded(int aFont) const;
    bool IsSymbolCharsetFont(int aFont) const
    {
        const auto It = FFontCharsets.find(aFont);
        return It != FFontCharsets.end() && It->second == cSymbolCharset;
    }
    void Set_FontCharset(int aCharset);
    bool ConsumeFallback();

    const QByteArray &FIn;
    qsizetype FPos = 0;
    std::vector<TRtfState> FStack;
    int FOverDepth = 0;
    int FUcSkip = 0;
    int FDefFont = 0;
    std::map<int, QString> FFonts;
    std::map<int, int> FFontCharsets; // fonts whose \fcharset the table gives
    std::map<int, int> FFontCodePages; // fonts whose charset names one
    int FDocCodePage = cDefaultCodePage;
    TRtfCodePages FCodePages;
    bool FEscaped = false; // the character being read came as \'hh or \uN
    int FTableFont = 0;
    QString FTableName;
    std::vector<QColor> FColors;
    int FRed = -1, FGreen = -1, FBlue = -1;
    std::vector<TRtfField> FFields;
    TRtfPicture FPicture;
    const int64_t FPixelRoom;   // for all the pictures of the text
    int64_t FPicturePixels = 0; // taken so far
    int FRefusedPictures = 0;   // over the limits
    int FGroupCount = 0;
    int64_t FContentCount = 0;     // characters, pictures and references given to the text
    TRtfPictureForm FUnpairedForm; // the last form of a picture read without the other
    std::vector<TRtfShapeObject> FShapeObjects;
    QString FShapePropName; // of the shape property being read
    // A text box's text stands in paragraphs of its own: the paragraph it
    // starts in is still empty, or the next text starts a new one.
    bool FShapeParaOpen = false;
    bool FBreakPending = false;
    std::vector<bool> FEndnotes; // of each note: it is an endnote (\ftnalt)
    std::vector<int> FNoteMarks; // of each mark: its note, -1 while none followed
    size_t FUnboundMarks = 0;    // the first mark that no note followed yet
    TRtfNoteNumbering FNoteNumbering[2] = {{ns_Arabic, 1}, {ns_LowerRoman, 1}}; // foot, end
    std::vector<TRtfPara> FParas{TRtfPara{}};
};

void TRtfReader::Parse()
{
    while (FPos < FIn.size()) {
        const char C = FIn[FPos];
        if (C == '{') {
            ++FPos;
            OpenGroup();
        } else if (C == '}') {
            ++FPos;
            if (CloseGroup())
                break;
        } else if (C == '\\') {
            ReadControl();
        } else if (InPictureData()) {
            Read_PictureHex();
        } else {
            ++FPos;
            if (C != '\r' && C != '\n' && !FStack.empty())
                Byte(uint8_t(C));
        }
    }
    Number_NoteMarks();
}

bool TRtfReader::InPictureData() const
{
    return FOverDepth == 0 && FUcSkip == 0 && !FStack.empty() && FStack.back().Dest == rd_Picture;
}

// The data of a picture, the bulk of a text with pictures, in one go up to the
// next group or control word; what is not a hex digit there is dropped when
// the digits are decoded. Only the data read is looked at, so that data split
// by many groups is read in one pass all the same.
void TRtfReader::Read_PictureHex()
{
    const char *const Data = FIn.constData();
    const qsizetype Begin = FPos;
    while (FPos < FIn.size() && Data[FPos] != '\\' && Data[FPos] != '{' && Data[FPos] != '}')
        ++FPos;
    FPicture.Hex.append(Data + Begin, FPos - Begin);
}

void TRtfReader::OpenGroup()
{
    FUcSkip = 0;
    FCodePages.Interrupt();
    if (FOverDepth > 0 || int(FStack.size()) >= cMaxGroupDepth) {
        ++FOverDepth;
        return;
    }
    TRtfState Inner = FStack.empty() ? TRtfState{} : FStack.back();
    Inner.OwnsField = false;
    Inner.Star = false;
    Inner.OwnsPicture = false;
    Inner.Group = ++FGroupCount;
    Inner.Shape = sk_None;
    Inner.ShapeRun = {};
    Inner.ShapeRefused = false;
    Inner.OwnsShapeText = false;
    FStack.push_back(Inner);
}

// True when the outermost group closed: the document ends there.
bool TRtfReader::CloseGroup()
{
    FUcSkip = 0;
    FCodePages.Interrupt();
    if (FOverDepth > 0) {
        --FOverDepth;
        return false;
    }
    if (FStack.empty())
        return true;
    const TRtfState Closed = FStack.back();
    if (Closed.Dest == rd_FontTable && !FTableName.trimmed().isEmpty()) {
        FFonts[FTableFont] = FTableName.trimmed();
        FTableName.clear();
    }
    // A legend field without a result still stands for its reference.
    if (Closed.OwnsField && Closed.Dest == rd_Text && !FFields[size_t(Closed.Field)].Done)
        Insert_Reference();
    FStack.pop_back();
    if (Closed.OwnsPicture && !FStack.empty())
        Insert_Picture();
    if (Closed.Shape != sk_None && !FStack.empty())
        Close_ShapePicture(Closed);
    if (Closed.OwnsShapeText)
        Close_ShapeText();
    return FStack.empty();
}

void TRtfReader::ReadControl()
{
    ++FPos; // the backslash
    if (FPos >= FIn.size())
        return;
    const char C = FIn[FPos];
    if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z')) {
        ReadWord();
        return;
    }
    ++FPos;
    if (FStack.empty())
        return;
    if (C != '\'')
        FCodePages.Interrupt();
    switch (C) {
    case '\\':
    case '{':
    case '}':
        Char(QLatin1Char(C));
        break;
    case '~':
        Char(QChar(0x00A0));
        break;
    case '_':
        Char(QChar(0x2011));
        break;
    case '\'': {
        const int High = FPos < FIn.size() ? HexDigit(FIn[FPos]) : -1;
        const int Low = FPos + 1 < FIn.size() ? HexDigit(FIn[FPos + 1]) : -1;
        // A broken escape takes its digits with it.
        FPos += High < 0 ? 0 : (Low < 0 ? 1 : 2);
        if (High >= 0 && Low >= 0) {
            const TFlagScope Escaped(FEscaped);
            Byte(uint8_t(High * 16 + Low));
        }
        break;
    }
    case '*':
        State().Star = true;
        break;
    case '\r':
    case '\n':
        if (!ConsumeFallback() && !Skipping())
            EndParagraph();
        break;
    default:
        ConsumeFallback();
        break;
    }
}

void TRtfReader::ReadWord()
{
    QByteArray Word;
    while (FPos < FIn.size() && ((FIn[FPos] >= 'a' && FIn[FPos] <= 'z') ||
                                 (FIn[FPos] >= 'A' && FIn[FPos] <= 'Z'))) {
        if (Word.size() < cMaxWordLength)
            Word += FIn[FPos];
        ++FPos;
    }
    bool Negative = false;
    if (FPos < FIn.size() && FIn[FPos] == '-') {
        Negative = true;
        ++FPos;
    }
    bool HasParam = false;
    int64_t Param = 0;
    while (FPos < FIn.size() && FIn[FPos] >= '0' && FIn[FPos] <= '9') {
        HasParam = true;
        Param = std::min<int64_t>(Param * 10 + (FIn[FPos] - '0'), std::numeric_limits<int32_t>::max());
        ++FPos;
    }
    if (FPos < FIn.size() && FIn[FPos] == ' ')
        ++FPos;
    if (Negative)
        Param = -Param;
    if (Word == "bin") {
        // Binary data is skipped whatever destination it is in, unless it is
        // the picture being read.
        if (HasParam && Param > 0) {
            const qsizetype N = std::min<qsizetype>(qsizetype(Param), FIn.size() - FPos);
            if (!FStack.empty() && FOverDepth == 0 && FStack.back().Dest == rd_Picture)
                FPicture.Binary += FIn.mid(FPos, N);
            FPos += N;
        }
        return;
    }
    if (FStack.empty())
        return;
    ControlWord(Word, HasParam, int(Param));
}

void TRtfReader::ControlWord(const QByteArray &aWord, bool aHasParam, int aParam)
{
    FCodePages.Interrupt();
    TRtfState &S = State();
    const bool Star = S.Star;
    S.Star = false;
    if (FOverDepth > 0 || S.Dest == rd_Skip) {
        if (aWord == "ftnalt" && FOverDepth == 0 && S.Note >= 0)
            FEndnotes[size_t(S.Note)] = true;
        return;
    }
    if (DestinationWord(aWord))
        return;
    if (Star) {
        // An optional destination we do not know.
        S.Dest = rd_Skip;
        return;
    }
    if (aWord == "u") {
        Apply_Unicode(aParam);
        return;
    }
    if (aWord == "uc") {
        S.Uc = std::clamp(aParam, 0, cMaxUnicodeSkip);
        return;
    }
    if (ConsumeFallback())
        return;
    if (S.Dest == rd_Picture) {
        PictureWord(aWord, aParam);
        return;
    }
    if (S.Dest == rd_ShapeInst) {
        ShapePlaceWord(aWord, aParam);
        return;
    }
    if (S.Dest == rd_FontTable) {
        if (aWord == "f" && aHasParam)
            FTableFont = aParam;
        else if (aWord == "fcharset")
            Set_FontCharset(aParam);
        return;
    }
    if (S.Dest == rd_ColorTable) {
        const int Value = std::clamp(aParam, 0, 255);
        if (aWord == "red")
            FRed = Value;
        else if (aWord == "green")
            FGreen = Value;
        else if (aWord == "blue")
            FBlue = Value;
        return;
    }
    if (aWord == "ansicpg") {
        if (aParam > 0)
            FDocCodePage = aParam;
        return;
    }
    if (aWord == "deff") {
        FDefFont = aParam;
        S.Look.Font = aParam;
        return;
    }
    if (LookWord(aWord, aHasParam, aParam))
        return;
    if (NoteWord(aWord, aParam))
        return;
    if (const char16_t Special = SpecialChar(aWord)) {
        Dispatch(QChar(Special));
        return;
    }
    if (aWord == "par" || aWord == "sect" || aWord == "page" || aWord == "row")
        EndParagraph();
}

// Handles the words that start a destination; false for every other word.
bool TRtfReader::DestinationWord(const QByteArray &aWord)
{
    TRtfState &S = State();
    if (aWord == "fonttbl") {
        S.Dest = rd_FontTable;
    } else if (aWord == "colortbl") {
        S.Dest = rd_ColorTable;
    } else if (aWord == "field") {
        FFields.push_back({});
        S.Field = int(FFields.size()) - 1;
        S.OwnsField = true;
    } else if (aWord == "fldinst") {
        S.Dest = S.Field >= 0 ? rd_FieldInst : rd_Skip;
    } else if (aWord == "fldrslt") {
        if (S.Field >= 0) {
            TRtfField &F = FFields[size_t(S.Field)];
            QString Name, Tag;
            Split_AtSeparator(F.Inst.trimmed(), Name, Tag, false, QStringLiteral(" "));
            if (Str_SameText(Name, QLatin1String(cLegendRefFieldName))) {
                Insert_Reference();
                S.Dest = rd_Skip;
            }
        }
    } else if (aWord == "shppict" || aWord == "nonshppict") {
        if (S.Dest == rd_Text) {
            S.Dest = rd_ShapePicture;
            S.Shape = aWord == "shppict" ? sk_Shape : sk_NonShape;
        } else {
            S.Dest = rd_Skip;
        }
    } else if (aWord == "pict") {
        if (S.Dest == rd_Text || S.Dest == rd_ShapePicture || S.Dest == rd_ShapePib) {
            FPicture = TRtfPicture{};
            S.Dest = rd_Picture;
            S.OwnsPicture = true;
        } else {
            S.Dest = rd_Skip;
        }
    } else if (aWord == "footnote") {
        Open_Note();
    } else if (IsSkippedDestination(aWord)) {
        S.Dest = rd_Skip;
    } else {
        return ShapeWord(aWord);
    }
    return true;
}

// A shape's picture (its "pib" property) and its text (\shptxt) stand where
// the shape does; nothing else of the shape is shown, nor its result for
// older readers (\shprslt) when the shape gave either.
bool TRtfReader::ShapeWord(const QByteArray &aWord)
{
    TRtfState &S = State();
    const bool InShape = S.Dest == rd_ShapeInst;
    if (aWord == "shp" || aWord == "shpgrp") {
        if (S.Dest == rd_Text || InShape) {
            FShapeObjects.push_back({S.ShapeObject, false});
            S.ShapeObject = int(FShapeObjects.size()) - 1;
        }
    } else if (aWord == "shpinst") {
        S.Dest = S.ShapeObject >= 0 && (S.Dest == rd_Text || InShape) ? rd_ShapeInst : rd_Skip;
    } else if (aWord == "sp") {
        if (InShape)
            FShapePropName.clear();
    } else if (aWord == "sn") {
        S.Dest = InShape ? rd_ShapeName : rd_Skip;
        FShapePropName.clear();
    } else if (aWord == "sv") {
        S.Dest = InShape && FShapePropName == QLatin1String("pib") ? rd_ShapePib : rd_Skip;
    } else if (aWord == "shptxt") {
        if (InShape)
            Open_ShapeText();
        else
            S.Dest = rd_Skip;
    } else if (aWord == "shprslt") {
        if (S.ShapeObject >= 0 && FShapeObjects[size_t(S.ShapeObject)].GaveContent)
            S.Dest = rd_Skip;
    } else {
        return false;
    }
    return true;
}

void TRtfReader::ShapePlaceWord(const QByteArray &aWord, int aParam)
{
    TRtfShapeObject &Shape = FShapeObjects[size_t(State().ShapeObject)];
    if (aWord == "shpleft")
        Shape.Left = aParam;
    else if (aWord == "shptop")
        Shape.Top = aParam;
    else if (aWord == "shpright")
        Shape.Right = aParam;
    else if (aWord == "shpbottom")
        Shape.Bottom = aParam;
}

void TRtfReader::Open_ShapeText()
{
    TRtfState &S = State();
    S.Dest = rd_Text;
    S.OwnsShapeText = true;
    Mark_ShapeContent();
    if (FBreakPending || !FParas.back().Runs.empty()) {
        FBreakPending = false;
        EndParagraph();
    }
    FShapeParaOpen = true;
}

void TRtfReader::Close_ShapeText()
{
    FShapeParaOpen = false;
    FBreakPending = !FParas.back().Runs.empty();
}

void TRtfReader::Mark_ShapeContent()
{
    for (int I = State().ShapeObject; I >= 0 && !FShapeObjects[size_t(I)].GaveContent;
         I = FShapeObjects[size_t(I)].Parent)
        FShapeObjects[size_t(I)].GaveContent = true;
}

// The paragraph that takes the next text, picture or reference.
TRtfPara &TRtfReader::ContentPara()
{
    ++FContentCount;
    FShapeParaOpen = false;
    if (FBreakPending) {
        FBreakPending = false;
        FParas.push_back(TRtfPara{State().Align, {}});
    }
    return FParas.back();
}

bool TRtfReader::LookWord(const QByteArray &aWord, bool aHasParam, int aParam)
{
    TRtfState &S = State();
    const bool On = !aHasParam || aParam != 0;
    if (aWord == "plain")
        S.Look = TRtfLook{FDefFont};
    else if (aWord == "f")
        S.Look.Font = aParam;
    else if (aWord == "fs")
        S.Look.HalfPoints = aHasParam ? std::clamp(aParam, 1, 32767) : cDefaultHalfPoints;
    else if (aWord == "b")
        S.Look.Bold = On;
    else if (aWord == "i")
        S.Look.Italic = On;
    else if (aWord == "ul" || aWord == "ulw" || aWord == "uld" || aWord == "uldb" ||
             aWord == "ulth" || aWord == "uldash" || aWord == "ulwave")
        S.Look.Underline = On;
    else if (aWord == "ulnone")
        S.Look.Underline = false;
    else if (aWord == "strike" || aWord == "striked")
        S.Look.Strike = On;
    else if (aWord == "super")
        S.Look.VAlign = On ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
    else if (aWord == "sub")
        S.Look.VAlign = On ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
    else if (aWord == "nosupersub")
        S.Look.VAlign = QTextCharFormat::AlignNormal;
    else if (aWord == "up" || aWord == "dn")
        S.Look.VAlign =
            ShiftedAlignment(aWord == "up" ? 1 : -1, aHasParam ? aParam : cDefaultShift);
    else if (aWord == "v")
        S.Look.Hidden = On;
    else if (aWord == "deleted")
        S.Look.Deleted = On;
    else if (aWord == "cf")
        S.Look.Color = aParam;
    else if (aWord == "pard" || aWord == "ql")
        Set_Alignment(Qt::AlignLeft);
    else if (aWord == "qc")
        Set_Alignment(Qt::AlignHCenter);
    else if (aWord == "qr")
        Set_Alignment(Qt::AlignRight);
    else if (aWord == "qj")
        Set_Alignment(Qt::AlignJustify);
    else
        return false;
    return true;
}

// A character of an \ucN fallback after \uN is dropped.
bool TRtfReader::ConsumeFallback()
{
    if (FUcSkip <= 0)
        return false;
    --FUcSkip;
    return true;
}

void TRtfReader::Apply_Unicode(int aParam)
{
    const int Code = aParam < 0 ? aParam + 65536 : aParam;
    if (Code > 0 && Code < 65536) {
        const TFlagScope Escaped(FEscaped);
        Dispatch(QChar(char16_t(Code)));
    }
    FUcSkip = State().Uc;
}

// The name of the font text in aFont is shown in: its own, else the
// document's default font's (as the text is emitted and written again).
QString TRtfReader::FontNameOf(int aFont) const
{
    for (const int Font : {aFont, FDefFont}) {
        const auto It = FFonts.find(Font);
        if (It != FFonts.end() && !It->second.isEmpty())
            return It->second;
    }
    return {};
}

// Text in the Symbol font, whatever charset the font table gives it; the
// other fonts of the symbol character set (dingbats) have other pictures for
// the codes.
bool TRtfReader::IsSymbolFont(int aFont) const
{
    return FontNameOf(aFont).compare(QLatin1String(cSymbolFontName), Qt::CaseInsensitive) == 0;
}

// 8-bit codes in the Symbol font are its own codes where the font table gives
// it the symbol charset, or none: under a charset of text (as one word
// processor names it with \fcharset0) they are bytes of that code page.
bool TRtfReader::IsSymbolEncoded(int aFont) const
{
    if (!IsSymbolFont(aFont))
        return false;
    const auto Named = FFonts.find(aFont);
    const int Font = Named != FFonts.end() && !Named->second.isEmpty() ? aFont : FDefFont;
    const auto Charset = FFontCharsets.find(Font);
    return Charset == FFontCharsets.end() || Charset->second == cSymbolCharset;
}

// Word processors address the characters of the Symbol font by their codes
// in the Symbol encoding moved up to U+F020..U+F0FF: the text takes the
// Unicode characters they stand for. Codes without one stay as they are.
// Done as the text is emitted, when the font table is complete.
QString FromSymbolPrivateCodes(const QString &aText)
{
    QString Text = aText;
    for (QChar &C : Text) {
        const int Code = C.unicode();
        if (Code < cSymbolPrivateFirst || Code > cSymbolPrivateLast)
            continue;
        if (const char32_t U = SymbolCode_ToUnicode(Code - cSymbolPrivateOffset))
            C = QChar(char16_t(U));
    }
    return Text;
}

void TRtfReader::Char(QChar aChar)
{
    if (!ConsumeFallback())
        Dispatch(aChar);
}

// A byte of text, \'hh or a plain one, in the code page where it stands.
void TRtfReader::Byte(uint8_t aByte)
{
    if (ConsumeFallback() || Skipping())
        return;
    // 8-bit codes of a Symbol font, as \'hh or plain bytes, are its
    // characters; 7-bit ones stay, being what our own texts hold there.
    const bool InSymbolFont = State().Dest != rd_FontTable && IsSymbolEncoded(State().Look.Font);
    const char32_t Symbol = aByte >= 0x80 && InSymbolFont ? SymbolCode_ToUnicode(aByte) : 0;
    if (Symbol != 0) {
        FCodePages.Interrupt();
        Dispatch(QChar(char16_t(Symbol)));
        return;
    }
    for (const QChar C : FCodePages.Decode(CodePageHere(), aByte))
        Dispatch(C);
}

// The code page of the font the text is in, in the font table that of the
// font being named.
int TRtfReader::CodePageHere()
{
    const int Font = State().Dest == rd_FontTable ? FTableFont : State().Look.Font;
    const auto It = FFontCodePages.find(Font);
    return It != FFontCodePages.end() ? It->second : FDocCodePage;
}

void TRtfReader::Set_FontCharset(int aCharset)
{
    FFontCharsets[FTableFont] = aCharset;
    if (const int CodePage = CodePageOfCharset(aCharset))
        FFontCodePages[FTableFont] = CodePage;
    else
        FFontCodePages.erase(FTableFont);
}

void TRtfReader::Dispatch(QChar aChar)
{
    if (Skipping() || (aChar.unicode() < 0x20 && aChar != QLatin1Char('\t')))
        return;
    const TRtfDest Dest = State().Dest;
    if (Dest == rd_FontTable || Dest == rd_ColorTable)
        TableChar(aChar);
    else if (Dest == rd_FieldInst)
        FFields[size_t(State().Field)].Inst += aChar;
    else if (Dest == rd_ShapeName && FShapePropName.size() < cMaxWordLength)
        FShapePropName += aChar;
    else if (Dest == rd_Picture)
        PictureChar(aChar);
    else
        TextChar(aChar);
}

void TRtfReader::TableChar(QChar aChar)
{
    if (State().Dest == rd_FontTable) {
        // An escaped ';' belongs to the name.
        if (aChar == QLatin1Char(';') && !FEscaped) {
            FFonts[FTableFont] = FTableName.trimmed();
            FTableName.clear();
        } else {
            FTableName += aChar;
        }
        return;
    }
    if (aChar != QLatin1Char(';'))
        return;
    if (FRed < 0 && FGreen < 0 && FBlue < 0)
        FColors.emplace_back();
    else
        FColors.emplace_back(std::max(FRed, 0), std::max(FGreen, 0), std::max(FBlue, 0));
    FRed = FGreen = FBlue = -1;
}

void TRtfReader::TextChar(QChar aChar)
{
    if (Skipping() || State().Dest != rd_Text || State().Look.LeftOut())
        return;
    const char16_t U = aChar.unicode();
    // Characters that would make paragraphs, frames or objects of their own.
    if ((U < 0x20 && U != '\t') || U == QChar::ParagraphSeparator ||
        U == QChar::ObjectReplacementCharacter || U == 0xFDD0 || U == 0xFDD1 || U == 0xFFFF)
        return;
    TRtfPara &P = ContentPara();
    P.Align = State().Align;
    if (P.Runs.empty() || P.Runs.back().IsRef || !P.Runs.back().Picture.isNull() ||
        P.Runs.back().IsNoteMark || !(P.Runs.back().Look == State().Look))
        P.Runs.push_back(TRtfRun{{}, State().Look, false, {}, {}, {}});
    P.Runs.back().Text += aChar;
}

// A paragraph takes the alignment in effect when it ends, or when the text
// stops short of that.
void TRtfReader::Set_Alignment(Qt::Alignment aAlign)
{
    State().Align = aAlign;
    if (State().Dest == rd_Text)
        FParas.back().Align = aAlign;
}

void TRtfReader::EndParagraph()
{
    // A deleted paragraph mark joins its paragraph to the next one.
    if (State().Dest != rd_Text || State().Look.Deleted)
        return;
    // A paragraph end where a text box's text starts is the box's own start.
    if (FShapeParaOpen && FParas.back().Runs.empty()) {
        FShapeParaOpen = false;
        return;
    }
    // The last paragraph of a text box keeps the alignment it had there.
    if (!FBreakPending)
        FParas.back().Align = State().Align;
    FBreakPending = false;
    FParas.push_back(TRtfPara{State().Align, {}});
}

// The reference of the legend field being read, once per field; a field
// whose tag is not a reference stands as its plain text.
void TRtfReader::Insert_Reference()
{
    TRtfField &F = FFields[size_t(State().Field)];
    if (F.Done)
        return;
    F.Done = true;
    if (State().Look.LeftOut())
        return;
    QString Name, Tag;
    Split_AtSeparator(F.Inst.trimmed(), Name, Tag, false, QStringLiteral(" "));
    if (!Str_SameText(Name, QLatin1String(cLegendRefFieldName)))
        return;
    QString Value;
    if (!Parse_LegendRefTag(Tag, Value)) {
        for (const char C : QByteArray(cLegendRefText))
            TextChar(QLatin1Char(C));
        return;
    }
    TRtfPara &P = ContentPara();
    P.Align = State().Align;
    P.Runs.push_back(TRtfRun{{}, State().Look, true, Tag, {}, {}});
}

// The words of notes: the automatic mark in the text (\chftn), and how the
// document numbers its footnotes and endnotes.
bool TRtfReader::NoteWord(const QByteArray &aWord, int aParam)
{
    static const struct
    {
        const char *Word;
        int Kind; // 0 footnotes, 1 endnotes
        TRtfNoteStyle Style;
    } Styles[] = {{"ftnnar", 0, ns_Arabic},       {"ftnnalc", 0, ns_LowerAlpha},
                  {"ftnnauc", 0, ns_UpperAlpha},  {"ftnnrlc", 0, ns_LowerRoman},
                  {"ftnnruc", 0, ns_UpperRoman},  {"ftnnchi", 0, ns_Chicago},
                  {"aftnnar", 1, ns_Arabic},      {"aftnnalc", 1, ns_LowerAlpha},
                  {"aftnnauc", 1, ns_UpperAlpha}, {"aftnnrlc", 1, ns_LowerRoman},
                  {"aftnnruc", 1, ns_UpperRoman}, {"aftnnchi", 1, ns_Chicago}};
    if (aWord == "chftn") {
        Insert_NoteMark();
    } else if (aWord == "ftnstart" || aWord == "aftnstart") {
        FNoteNumbering[aWord[0] == 'a' ? 1 : 0].Start = std::max(aParam, 0);
    } else {
        const auto It = std::find_if(std::begin(Styles), std::end(Styles),
                                     [&aWord](const auto &S) { return aWord == S.Word; });
        if (It == std::end(Styles))
            return false;
        FNoteNumbering[It->Kind].Style = It->Style;
    }
    return true;
}

// A note's automatic mark: its number is known once the note after it has
// said whether it is a footnote or an endnote.
void TRtfReader::Insert_NoteMark()
{
    if (Skipping() || State().Dest != rd_Text || State().Look.LeftOut())
        return;
    TRtfPara &P = ContentPara();
    P.Align = State().Align;
    TRtfRun Mark{{}, State().Look, false, {}, {}, {}};
    Mark.IsNoteMark = true;
    P.Runs.push_back(std::move(Mark));
    FNoteMarks.push_back(-1);
}

// A note of the text (not of a destination that is not shown) takes the
// marks before it; its own text is not shown.
void TRtfReader::Open_Note()
{
    TRtfState &S = State();
    if (S.Dest == rd_Text) {
        S.Note = int(FEndnotes.size());
        FEndnotes.push_back(false);
        for (; FUnboundMarks < FNoteMarks.size(); ++FUnboundMarks)
            FNoteMarks[FUnboundMarks] = S.Note;
    }
    S.Dest = rd_Skip;
}

QString RomanNumeral(int64_t aNumber)
{
    static const std::pair<int, const char *> Numerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString Text;
    for (const auto &[Value, Numeral] : Numerals)
        for (; aNumber >= Value; aNumber -= Value)
            Text += QLatin1String(Numeral);
    return Text;
}

// Letters, roman numerals and Chicago's signs as word processors count with
// them; beyond what they count so, and below 1, the number in digits.
QString NoteNumber_Text(int64_t aNumber, TRtfNoteStyle aStyle)
{
    constexpr int64_t cMaxRepeats = 30;
    constexpr int64_t cMaxRoman = 3999;
    static const char16_t ChicagoSigns[] = {u'*', 0x2020, 0x2021, 0x00A7};
    QString Text;
    if (aNumber < 1)
        return QString::number(aNumber);
    switch (aStyle) {
    case ns_LowerAlpha:
    case ns_UpperAlpha:
        if (aNumber <= 26 * cMaxRepeats)
            Text.fill(QLatin1Char(char('a' + (aNumber - 1) % 26)),
                      qsizetype((aNumber - 1) / 26 + 1));
        break;
    case ns_LowerRoman:
    case ns_UpperRoman:
        if (aNumber <= cMaxRoman)
            Text = RomanNumeral(aNumber);
        break;
    case ns_Chicago:
        if (aNumber <= 4 * cMaxRepeats)
            Text.fill(QChar(ChicagoSigns[(aNumber - 1) % 4]), qsizetype((aNumber - 1) / 4 + 1));
        break;
    case ns_Arabic:
        break;
    }
    if (Text.isEmpty())
        return QString::number(aNumber);
    return aStyle == ns_UpperAlpha || aStyle == ns_UpperRoman ? Text.toUpper() : Text;
}

// Footnotes and endnotes are each counted in order, from their start
// numbers; a note's marks show its number, and a mark that no note followed
// counts as a footnote's. Notes without an automatic mark (their mark is
// text of its own) are not counted, as word processors count them.
void TRtfReader::Number_NoteMarks()
{
    std::vector<QString> Numbers;
    Numbers.reserve(FNoteMarks.size());
    int64_t Next[2] = {FNoteNumbering[0].Start, FNoteNumbering[1].Start};
    for (size_t I = 0; I < FNoteMarks.size(); ++I) {
        const int Note = FNoteMarks[I];
        if (I > 0 && Note >= 0 && FNoteMarks[I - 1] == Note) {
            Numbers.push_back(Numbers.back());
            continue;
        }
        const int Kind = Note >= 0 && FEndnotes[size_t(Note)] ? 1 : 0;
        Numbers.push_back(NoteNumber_Text(Next[Kind]++, FNoteNumbering[Kind].Style));
    }
    size_t Mark = 0;
    for (TRtfPara &P : FParas)
        for (TRtfRun &R : P.Runs)
            if (R.IsNoteMark && Mark < Numbers.size())
                R.Text = Numbers[Mark++];
}

// Pictures are resources of the document under names of their own.
void Insert_PictureRun(QTextDocument &aDoc, QTextCursor &C, const TRtfRun &R)
{
    const QString Name = New_PictureName(aDoc, QStringLiteral("rtfpicture"));
    Insert_DecodedPicture(C, TDecodedPicture{R.Picture, R.PictureBytes, {}}, Name, R.PictureSize);
}

void TRtfReader::PictureWord(const QByteArray &aWord, int aParam)
{
    if (aWord == "pngblip")
        FPicture.Format = "PNG";
    else if (aWord == "jpegblip")
        FPicture.Format = "JPEG";
    else if (aWord == "picwgoal")
        FPicture.WidthGoal = aParam;
    else if (aWord == "pichgoal")
        FPicture.HeightGoal = aParam;
    else if (aWord == "picscalex")
        FPicture.ScaleX = aParam > 0 ? aParam : 100;
    else if (aWord == "picscaley")
        FPicture.ScaleY = aParam > 0 ? aParam : 100;
    else if (aWord == "piccropl")
        FPicture.CropLeft = aParam;
    else if (aWord == "piccropr")
        FPicture.CropRight = aParam;
    else if (aWord == "piccropt")
        FPicture.CropTop = aParam;
    else if (aWord == "piccropb")
        FPicture.CropBottom = aParam;
}

void TRtfReader::PictureChar(QChar aChar)
{
    const char16_t U = aChar.unicode();
    if (U < 0x80 && HexDigit(char(U)) >= 0)
        FPicture.Hex += char(U);
}

// Sizes in pixels within what the writer can give back in twips.
constexpr double cLargestShown = double(std::numeric_limits<int32_t>::max() / cTwipsPerPixel);

// A picture's goal size in twips, else its own size.
QSizeF GoalTwips(const TRtfPicture &aPicture, const QSize &aPixels)
{
    if (aPicture.WidthGoal > 0 && aPicture.HeightGoal > 0)
        return QSizeF(aPicture.WidthGoal, aPicture.HeightGoal);
    return QSizeF(aPixels) * cTwipsPerPixel;
}

// The part of a picture that is shown, in fractions of the whole: the goal
// size less the crops, reaching beyond the picture where a crop is negative
// unless aExtraSpace is false. Crops that would leave nothing of an axis are
// not taken.
QRectF KeptPart(const TRtfPicture &aPicture, const QSize &aPixels, bool aExtraSpace)
{
    const auto Axis = [aExtraSpace](double aGoal, int aCut, int aOtherCut) {
        const double Cut = aExtraSpace ? aCut : std::max(aCut, 0);
        const double Kept = aGoal - Cut - (aExtraSpace ? aOtherCut : std::max(aOtherCut, 0));
        return Kept > 0 ? std::pair{Cut / aGoal, Kept / aGoal} : std::pair{0.0, 1.0};
    };
    const QSizeF Goal = GoalTwips(aPicture, aPixels);
    const auto [Left, Width] = Axis(Goal.width(), aPicture.CropLeft, aPicture.CropRight);
    const auto [Top, Height] = Axis(Goal.height(), aPicture.CropTop, aPicture.CropBottom);
    return {Left, Top, Width, Height};
}

// The size a picture is shown at, in pixels: its goal size (else its own)
// less the crops, times its scales.
QSizeF ShownSize(const TRtfPicture &aPicture, const QSize &aPixels, const QRectF &aKept)
{
    const QSizeF Size = GoalTwips(aPicture, aPixels) / cTwipsPerPixel;
    return {std::min(Size.width() * aKept.width() * aPicture.ScaleX / 100.0, cLargestShown),
            std::min(Size.height() * aKept.height() * aPicture.ScaleY / 100.0, cLargestShown)};
}

// The pixels of a picture's kept part, where they keep within the limits of
// a text's pictures (aRoom pixels left of them) and near the picture.
bool KeptPixels(const QSize &aPixels, const QRectF &aKept, int64_t aRoom, QRect &aRect)
{
    const double Left = std::round(aKept.left() * aPixels.width());
    const double Top = std::round(aKept.top() * aPixels.height());
    const double Width = std::max(1.0, std::round(aKept.right() * aPixels.width()) - Left);
    const double Height = std::max(1.0, std::round(aKept.bottom() * aPixels.height()) - Top);
    if (std::abs(Left) > cPictureSideLimit || std::abs(Top) > cPictureSideLimit ||
        Width > cPictureSideLimit || Height > cPictureSideLimit ||
        Width * Height > double(std::min(cPicturePixelLimit, aRoom)))
        return false;
    aRect = QRect(int(Left), int(Top), int(Width), int(Height));
    return true;
}

// The bytes a cropped picture is written back as: its kept part, which every
// word processor shows as it is (not all of them read crops). A JPEG picture
// stays JPEG, but for space added around it.
QByteArray KeptBytes(const QImage &aKept, const QByteArray &aBytes)
{
    const char *Format = aKept.hasAlphaChannel() ? "PNG" : Get_StoredPictureFormat(aBytes);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (Format == nullptr || !aKept.save(&Buffer, Format, qstrcmp(Format, "JPEG") == 0 ? 95 : -1))
        return {};
    return Bytes;
}

// The kept part of a picture; the space beyond the picture is transparent.
QImage Cropped(const QImage &aImage, const QRect &aKept)
{
    if (aImage.rect().contains(aKept))
        return aKept == aImage.rect() ? aImage : aImage.copy(aKept);
    QImage Out(aKept.size(), QImage::Format_ARGB32_Premultiplied);
    Out.fill(Qt::transparent);
    QPainter P(&Out);
    P.drawImage(-aKept.topLeft(), aImage);
    return Out;
}

// The size of a shape that has a place of its own, in pixels, else an empty
// size. Word processors show a shape's picture at that size, whatever the
// picture's goal and scales say.
QSizeF ShapeSize(const TRtfShapeObject &aShape)
{
    const double W = (int64_t(aShape.Right) - aShape.Left) / double(cTwipsPerPixel);
    const double H = (int64_t(aShape.Bottom) - aShape.Top) / double(cTwipsPerPixel);
    if (W <= 0 || H <= 0)
        return {};
    return {std::min(W, cLargestShown), std::min(H, cLargestShown)};
}

// The group of the form of a picture (\shppict, \nonshppict) being read.
TRtfState *TRtfReader::ShapePictureState()
{
    for (auto It = FStack.rbegin(); It != FStack.rend(); ++It)
        if (It->Shape != sk_None)
            return &*It;
    return nullptr;
}

// The picture just read, as a run of its own when it decodes within the
// limits of the text.
void TRtfReader::Insert_Picture()
{
    TRtfPicture Picture = std::move(FPicture);
    FPicture = TRtfPicture{};
    const TRtfDest Dest = State().Dest;
    // A picture the user hid or deleted goes with the text around it.
    if (Picture.Format == nullptr || State().Look.LeftOut() ||
        (Dest != rd_Text && Dest != rd_ShapePicture && Dest != rd_ShapePib))
        return;
    QByteArray Data = Picture.Binary;
    if (Data.isEmpty()) {
        // The digits pair from the first on, an odd last one is dropped; the
        // decoder skips what is not a digit and pairs from the last on.
        Data = QByteArray::fromHex(Picture.Hex);
        const QByteArray Padded = QByteArray::fromHex(Picture.Hex + '0');
        if (Padded.size() == Data.size())
            Data = Padded.chopped(1);
    }
    TDecodedPicture Decoded;
    const TPictureDecoding Result =
        Decode_Picture(Data, Picture.Format, FPixelRoom - FPicturePixels, Decoded);
    TRtfState *Form = ShapePictureState();
    if (Result == TPictureDecoding::OverLimit) {
        ++FRefusedPictures;
        if (Form != nullptr)
            Form->ShapeRefused = true;
    }
    if (Result != TPictureDecoding::Decoded)
        return;
    const QSize Pixels = Decoded.Image.size();
    // Space added by negative crops is left out where it would be over the
    // limits.
    QRectF Kept = KeptPart(Picture, Pixels, true);
    QRect KeptRect;
    if (!KeptPixels(Pixels, Kept, FPixelRoom - FPicturePixels, KeptRect)) {
        Kept = KeptPart(Picture, Pixels, false);
        if (!KeptPixels(Pixels, Kept, FPixelRoom - FPicturePixels, KeptRect)) {
            Kept = QRectF(0, 0, 1, 1);
            KeptRect = QRect(QPoint(), Pixels);
        }
    }
    const QImage Image = Cropped(Decoded.Image, KeptRect);
    FPicturePixels += int64_t(Image.width()) * Image.height();
    const QSizeF InShape =
        Dest == rd_ShapePib ? ShapeSize(FShapeObjects[size_t(State().ShapeObject)]) : QSizeF();
    const QSizeF Shown = InShape.isEmpty() ? ShownSize(Picture, Pixels, Kept) : InShape;
    TRtfRun Run{{}, State().Look, false, {}, Image, Shown};
    Run.PictureBytes =
        KeptRect == Decoded.Image.rect() ? Decoded.Bytes : KeptBytes(Image, Decoded.Bytes);
    TRtfPara &P = ContentPara();
    P.Align = State().Align;
    P.Runs.push_back(std::move(Run));
    if (Dest == rd_ShapePib)
        Mark_ShapeContent();
    if (Form != nullptr)
        Form->ShapeRun = {int(FParas.size()) - 1, int(P.Runs.size()) - 1};
}

// Of the two forms of a picture, side by side in one group, only the shape
// picture stays, whichever comes first; the plain form stays where the shape
// picture beside it could not be read. Each pair is judged on its own, and a
// picture that came in one of its forms was not refused.
void TRtfReader::Close_ShapePicture(const TRtfState &aClosed)
{
    TRtfPictureForm Form;
    Form.Parent = State().Group;
    Form.Opened = aClosed.Group;
    Form.Closed = FGroupCount;
    Form.Content = FContentCount;
    Form.Kind = aClosed.Shape;
    Form.At = aClosed.ShapeRun;
    Form.Refused = aClosed.ShapeRefused;
    const TRtfPictureForm Before = FUnpairedForm;
    // The two stand side by side: no group and nothing for the text between.
    const bool SideBySide = Before.Parent == Form.Parent && Before.Closed + 1 == Form.Opened &&
                            Before.Content + (Form.At.Para >= 0 ? 1 : 0) == Form.Content;
    if (Before.Kind == sk_None || Before.Kind == Form.Kind || !SideBySide) {
        FUnpairedForm = Form;
        return;
    }
    FUnpairedForm = {};
    const TRtfPictureForm &Shape = Form.Kind == sk_Shape ? Form : Before;
    const TRtfPictureForm &Plain = Form.Kind == sk_Shape ? Before : Form;
    if (Shape.At.Para >= 0)
        Remove_Run(Plain.At);
    if (Shape.At.Para >= 0 || Plain.At.Para >= 0)
        FRefusedPictures -= int(Shape.Refused) + int(Plain.Refused);
}

void TRtfReader::Remove_Run(const TRtfRunAt &aAt)
{
    if (aAt.Para < 0 || size_t(aAt.Para) >= FParas.size())
        return;
    std::vector<TRtfRun> &Runs = FParas[size_t(aAt.Para)].Runs;
    if (aAt.Run < 0 || size_t(aAt.Run) >= Runs.size())
        return;
    const QImage &Picture = Runs[size_t(aAt.Run)].Picture;
    FPicturePixels -= int64_t(Picture.width()) * Picture.height();
    Runs.erase(Runs.begin() + aAt.Run);
}

void TRtfReader::Emit(QTextDocument &aDoc) const
{
    aDoc.clear();
    // The writer puts the document's default font first in its table; taking
    // it back as the default lets a text read and written again keep its bytes.
    // The Symbol font is none to draw text in: its characters are read as the
    // Unicode ones they stand for.
    const auto DefFont = FFonts.find(FDefFont);
    const bool HasDefFont =
        DefFont != FFonts.end() && !DefFont->second.isEmpty() && !IsSymbolFont(FDefFont);
    if (HasDefFont) {
        QFont Default = aDoc.defaultFont();
        Default.setFamilies(QStringList{DefFont->second});
        aDoc.setDefaultFont(Default);
    }
    QTextCursor C(&aDoc);
    C.beginEditBlock();
    for (size_t I = 0; I < FParas.size(); ++I) {
        QTextBlockFormat Block;
        Block.setAlignment(FParas[I].Align);
        if (I == 0)
            C.setBlockFormat(Block);
        else
            C.insertBlock(Block);
        for (const TRtfRun &R : FParas[I].Runs) {
            QTextCharFormat F;
            // Text in the Symbol font takes the document's font: under that
            // name the machine may have a symbol-encoded font, which would
            // show its characters through the Symbol encoding, not as the
            // Unicode characters they have been read as.
            const bool InSymbolFont = IsSymbolFont(R.Look.Font);
            const auto Font = !InSymbolFont ? FFonts.find(R.Look.Font)
                              : HasDefFont  ? DefFont
                                            : FFonts.end();
            if (Font != FFonts.end() && !Font->second.isEmpty())
                F.setFontFamilies(QStringList{Font->second});
            if (!InSymbolFont && IsSymbolCharsetFont(R.Look.Font))
                F.setProperty(cSymbolCharsetProperty, true);
            F.setFontPointSize(R.Look.HalfPoints / 2.0);
            F.setFontWeight(R.Look.Bold ? QFont::Bold : QFont::Normal);
            F.setFontItalic(R.Look.Italic);
            F.setFontUnderline(R.Look.Underline);
            if (R.Look.Strike)
                F.setFontStrikeOut(true);
            if (R.Look.VAlign != QTextCharFormat::AlignNormal)
                F.setVerticalAlignment(R.Look.VAlign);
            if (R.Look.Color > 0 && size_t(R.Look.Color) < FColors.size() &&
                FColors[size_t(R.Look.Color)].isValid())
                F.setForeground(FColors[size_t(R.Look.Color)]);
            if (R.IsRef)
                Insert_LegendRefObject(C, R.Tag, F);
            else if (!R.Picture.isNull())
                Insert_PictureRun(aDoc, C, R);
            else if (InSymbolFont)
                C.insertText(FromSymbolPrivateCodes(R.Text), F);
            else
                C.insertText(R.Text, F);
        }
    }
    C.endEditBlock();
}

} // namespace

bool Read_RTF(const QByteArray &aBytes, QTextDocument &aDoc)
{
    int Refused = 0;
    return Read_RTF(aBytes, aDoc, cTextPicturePixelLimit, Refused);
}

bool Read_RTF(const QByteArray &aBytes, QTextDocument &aDoc, int64_t aPixelRoom, int &aRefused)
{
    aRefused = 0;
    if (!TRtfReader::LooksLikeRtf(aBytes))
        return false;
    TRtfReader Reader(aBytes, aPixelRoom);
    Reader.Parse();
    Reader.Emit(aDoc);
    aRefused = Reader.RefusedPictures();
    return true;
}
