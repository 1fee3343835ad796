#include "MVLib/graphforms/XG_Annotation_Editor.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"

#include <QGridLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QWidgetAction>

#include <array>

// ---------------------------------------------------------------------------
// Pictures and symbols

QStringList RichEditor_RtfMimeTypes()
{
    return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
            QStringLiteral("text/richtext")};
}

namespace {
// Codes 32 .. 126 and 160 .. 254 of the Symbol set.
constexpr std::array<char32_t, 95> cSymbolLow = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C};
constexpr std::array<char32_t, 95> cSymbolHigh = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
    0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118,
    0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
    0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0x0000, 0x232A, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD};
} // namespace

char32_t SymbolCode_ToUnicode(int32_t aCode)
{
    if (aCode >= 32 && aCode <= 126)
        return cSymbolLow[size_t(aCode - 32)];
    if (aCode >= 160 && aCode <= 254)
        return cSymbolHigh[size_t(aCode - 160)];
    return 0;
}

// ---------------------------------------------------------------------------
// The editor

TAnnotRichViewEdit::TAnnotRichViewEdit(QWidget *aParent) : TKRichViewEdit(aParent)
{
    setObjectName(QStringLiteral("FRichViewEdit"));
    setAcceptRichText(true);
}

void TAnnotRichViewEdit::Set_TextGraph(const TRichTextGraph *aGraph)
{
    FTextGraph = aGraph;
    Setup_LegendRefs(*document(), aGraph);
}

QString TAnnotRichViewEdit::PictureRefusedText()
{
    return Get_PictureRefusedText();
}

bool TAnnotRichViewEdit::canInsertFromMimeData(const QMimeData *aSource) const
{
    if (!aSource)
        return false;
    for (const QString &format : aSource->formats())
        if (RichEditor_RtfMimeTypes().contains(format) || format.startsWith(QLatin1String("image/")))
            return true;
    return aSource->hasText();
}

void TAnnotRichViewEdit::insertFromMimeData(const QMimeData *aSource)
{
    if (aSource)
        Paste_MimeData(*aSource);
}

bool TAnnotRichViewEdit::Paste_MimeData(const QMimeData &aSource)
{
    const QStringList formats = aSource.formats();
    for (const QString &rtf : RichEditor_RtfMimeTypes())
        if (formats.contains(rtf))
            switch (Paste_RtfBytes(aSource.data(rtf))) {
            case TRtfPaste::Pasted:
                return true;
            case TRtfPaste::Refused:
                return false;
            case TRtfPaste::NotRtf:
                break;
            }
    // The encoded bytes only: the clipboard's own image conversion decodes
    // without limits.
    for (const QString &format : formats)
        if (format.startsWith(QLatin1String("image/")))
            return Paste_Picture(aSource.data(format));
    if (aSource.hasText())
        return Paste_PlainText(aSource.text());
    return false;
}

bool TAnnotRichViewEdit::Paste_Rtf(const QByteArray &aBytes)
{
    return Paste_RtfBytes(aBytes) == TRtfPaste::Pasted;
}

// The pictures read take no more than the room the text has for them, as
// when they are pasted one by one.
TAnnotRichViewEdit::TRtfPaste TAnnotRichViewEdit::Paste_RtfBytes(const QByteArray &aBytes)
{
    QTextDocument pasted;
    int refused = 0;
    if (!Read_RTF(aBytes, pasted, Get_PictureRoom(textCursor()), refused))
        return TRtfPaste::NotRtf;
    if (refused > 0) {
        ShowErrorMsg(PictureRefusedText());
        return TRtfPaste::Refused;
    }
    Insert_Document(pasted);
    return TRtfPaste::Pasted;
}

bool TAnnotRichViewEdit::Paste_Picture(const QByteArray &aBytes)
{
    QTextCursor cursor = textCursor();
    TDecodedPicture picture;
    if (Decode_Picture(aBytes, nullptr, Get_PictureRoom(cursor), picture) !=
        TPictureDecoding::Decoded) {
        ShowErrorMsg(PictureRefusedText());
        return false;
    }
    QTextDocument &doc = *document();
    QString name;
    for (int i = 1; name.isEmpty() || doc.resource(QTextDocument::ImageResource, QUrl(name)).isValid(); ++i)
        name = QStringLiteral("pasted%1").arg(i);
    Insert_DecodedPicture(cursor, picture, name);
    return true;
}

bool TAnnotRichViewEdit::Paste_PlainText(const QString &aText)
{
    if (aText.isEmpty())
        return false;
    textCursor().insertText(aText);
    return true;
}

// The pasted document's runs at the caret, its pictures moved over as
// resources of our own document under names of their own.
void TAnnotRichViewEdit::Insert_Document(const QTextDocument &aDoc)
{
    QTextDocument &target = *document();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    bool first = true;
    for (QTextBlock block = aDoc.begin(); block.isValid(); block = block.next()) {
        if (!first)
            cursor.insertBlock(block.blockFormat());
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                const QVariant picture = aDoc.resource(QTextDocument::ImageResource, QUrl(image.name()));
                if (!picture.isValid())
                    continue;
                QString name;
                for (int i = 1; name.isEmpty() ||
                                target.resource(QTextDocument::ImageResource, QUrl(name)).isValid();
                     ++i)
                    name = QStringLiteral("pasted%1").arg(i);
                target.addResource(QTextDocument::ImageResource, QUrl(name), picture);
                image.setName(name);
                for (int i = 0; i < fragment.length(); ++i)
                    cursor.insertImage(image);
            } else {
                cursor.insertText(fragment.text(), format);
            }
        }
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

QMimeData *TAnnotRichViewEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return data;
    QTextDocument selection;
    // The selected pictures keep their resources in the copy.
    for (const QTextFormat &f : document()->allFormats())
        if (f.isImageFormat()) {
            const QString name = f.toImageFormat().name();
            const QVariant res = document()->resource(QTextDocument::ImageResource, QUrl(name));
            if (res.isValid())
                selection.addResource(QTextDocument::ImageResource, QUrl(name), res);
        }
    QTextCursor(&selection).insertFragment(cursor.selection());
    Setup_LegendRefs(selection, FTextGraph);
    data->setData(QStringLiteral("text/rtf"), Write_RTF(selection, FTextGraph));
    data->setText(RichView_PlainText(selection));
    return data;
}

// ---------------------------------------------------------------------------
// Colour selector

const QVector<TColor> &AnnotSelector_Colors()
{
    static const QVector<TColor> colors = {
        clBlack,  13209,    13107,    13056,    6697728,  clNavy,   3486515, 3355443,
        clMaroon, 26367,    clOlive,  clGreen,  clTeal,   clBlue,   10053222, clGray,
        clRed,    39423,    52377,    6723891,  13421619, 16737843, clPurple, 10066329,
        clFuchsia, 52479,   clYellow, clLime,   clAqua,   16763904, 6697881, clSilver,
        13408767, 10079487, 10092543, 13434828, 16777164, 16764057, 16751052, clWhite};
    return colors;
}

namespace {
QToolButton *Create_Swatch(QWidget *aParent, TColor aColor, int aIndex)
{
    auto *b = new QToolButton(aParent);
    b->setObjectName(QStringLiteral("Color_%1").arg(aIndex));
    b->setProperty("TColor", quint32(aColor));
    b->setFixedSize(18, 18);
    b->setAutoRaise(true);
    QPixmap swatch(12, 12);
    swatch.fill(Color_ToQColor(aColor));
    QPainter p(&swatch);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 11, 11);
    p.end();
    b->setIcon(QIcon(swatch));
    return b;
}
} // namespace

TColorSelectorButton::TColorSelectorButton(QWidget *aParent, const char *aName,
                                           const QString &aAutomaticText)
    : QToolButton(aParent)
{
    setObjectName(QString::fromLatin1(aName));
    setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(this);
    auto *action = new QWidgetAction(menu);
    FPalette = new QWidget(menu);
    FPalette->setObjectName(objectName() + QStringLiteral("_Palette"));
    auto *grid = new QGridLayout(FPalette);
    grid->setSpacing(1);
    grid->setContentsMargins(3, 3, 3, 3);
    auto *automatic = new QToolButton(FPalette);
    automatic->setObjectName(QStringLiteral("Color_Automatic"));
    automatic->setText(aAutomaticText);
    automatic->setProperty("TColor", quint32(clDefault));
    automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(automatic, 0, 0, 1, 8);
    connect(automatic, &QToolButton::clicked, this, [this] { Choose(clDefault); });
    const QVector<TColor> &colors = AnnotSelector_Colors();
    for (int i = 0; i < colors.size(); ++i) {
        QToolButton *b = Create_Swatch(FPalette, colors[i], i);
        grid->addWidget(b, 1 + i / 8, i % 8);
        const TColor c = colors[i];
        connect(b, &QToolButton::clicked, this, [this, c] { Choose(c); });
    }
    action->setDefaultWidget(FPalette);
    menu->addAction(action);
    setMenu(menu);
    connect(this, &QToolButton::clicked, this, [this] { emit Chosen(FColor); });
}

void TColorSelectorButton::Set_SelectedColor(TColor aColor)
{
    FColor = aColor;
    update();
}

void TColorSelectorButton::Choose(TColor aColor)
{
    Set_SelectedColor(aColor);
    if (menu())
        menu()->hide();
    emit Chosen(aColor);
}

void TColorSelectorButton::paintEvent(QPaintEvent *aEvent)
{
    QToolButton::paintEvent(aEvent);
    // A bar in the chosen colour under the caption.
    if (FColor == clDefault || FColor == clNone)
        return;
    QPainter p(this);
    const int w = width() - (popupMode() == QToolButton::MenuButtonPopup ? 16 : 0);
    p.fillRect(QRect(4, height() - 6, std::max(4, w - 8), 3), Color_ToQColor(FColor));
}

// ---------------------------------------------------------------------------
// Colour edit

TAnnotColorEdit::TAnnotColorEdit(QWidget *aParent, const char *aName,
                                 const QString &aDefaultCaption, const QString &aNoneCaption)
    : QToolButton(aParent), FDefaultCaption(aDefaultCaption), FNoneCaption(aNoneCaption)
{
    setObjectName(QString::fromLatin1(aName));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FSelector = new TColorSelectorButton(this, "Selector", aDefaultCaption.isEmpty()
                                                               ? QStringLiteral("Automatic")
                                                               : aDefaultCaption);
    FSelector->hide();
    setMenu(FSelector->menu());
    connect(FSelector, &TColorSelectorButton::Chosen, this, [this](quint32 c) {
        Set_Color(TColor(c));
        emit Closed();
    });
    Set_Color(clBlack);
}

QString TAnnotColorEdit::CaptionText() const
{
    if (FColor == clNone)
        return FNoneCaption;
    if (FColor == clDefault && !FDefaultCaption.isEmpty())
        return FDefaultCaption;
    return QString();
}

void TAnnotColorEdit::Set_Color(TColor aColor)
{
    FColor = aColor;
    QPixmap swatch(28, 12);
    if (aColor == clNone || aColor == clDefault) {
        swatch.fill(Qt::transparent);
    } else {
        swatch.fill(Color_ToQColor(aColor));
        QPainter p(&swatch);
        p.setPen(Qt::gray);
        p.drawRect(0, 0, 27, 11);
    }
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    setText(CaptionText());
}

void TAnnotColorEdit::Choose(TColor aColor)
{
    FSelector->Choose(aColor);
}

// ---------------------------------------------------------------------------
// Character selector

TCharacterSelectorButton::TCharacterSelectorButton(QWidget *aParent, const char *aName)
    : QToolButton(aParent)
{
    setObjectName(QString::fromLatin1(aName));
    setPopupMode(QToolButton::InstantPopup);
    setText(QString(QChar(0x03A9)));
    auto *menu = new QMenu(this);
    auto *action = new QWidgetAction(menu);
    FPalette = new QWidget(menu);
    FPalette->setObjectName(objectName() + QStringLiteral("_Palette"));
    new QGridLayout(FPalette);
    action->setDefaultWidget(FPalette);
    menu->addAction(action);
    setMenu(menu);
}

void TCharacterSelectorButton::Set_Characters(const QString &aCodes)
{
    if (aCodes == FCodes)
        return;
    FCodes = aCodes;
    Build_Palette();
}

void TCharacterSelectorButton::Build_Palette()
{
    auto *grid = static_cast<QGridLayout *>(FPalette->layout());
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    grid->setSpacing(1);
    grid->setContentsMargins(3, 3, 3, 3);
    int n = 0;
    for (const QChar c : FCodes) {
        const int code = c.unicode();
        const char32_t u = SymbolCode_ToUnicode(code);
        if (u == 0)
            continue;
        auto *b = new QToolButton(FPalette);
        b->setObjectName(QStringLiteral("Char_%1").arg(code));
        b->setText(QString::fromUcs4(&u, 1));
        b->setFixedSize(24, 24);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, code] {
            menu()->hide();
            emit CharChosen(code);
        });
        grid->addWidget(b, n / 8, n % 8);
        ++n;
    }
}
