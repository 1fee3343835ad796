/*
 * Keeps the clipboard traffic of a rich-text editor to a few known forms and supplies the
 * drop-down controls that style its text. Incoming data runs from Qt's insertFromMimeData to
 * Paste_MimeData, which settles on one form and brings it in through Read_RTF, Decode_Picture or
 * insertText; pictures become resources of the document under new names. Copying goes the other
 * way, through a temporary document and Write_RTF. The colour controls store their value before
 * they emit their signal, so a handler can read the new colour from the control, while their
 * setters emit no signal of their own.
 */
#include "MVLib/graphforms/XG_Annotation_Editor.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QWidgetAction>

// ---------------------------------------------------------------------------
// Pictures

QStringList RichEditor_RtfMimeTypes()
{
    // The order is the order of preference: Paste_MimeData tries these types from first to last.
    // Copying writes text/rtf, so text copied in this editor comes back through the first entry.
    return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
            QStringLiteral("text/richtext")};
}

// ---------------------------------------------------------------------------
// The editor

namespace {
// What the names of pasted pictures start with.
constexpr char cPastedPictureName[] = "pasted";
} // namespace

TAnnotRichViewEdit::TAnnotRichViewEdit(QWidget *aParent) : TKRichViewEdit(aParent)
{
    setObjectName(QStringLiteral("FRichViewEdit"));
    setAcceptRichText(true);
}

void TAnnotRichViewEdit::Set_TextGraph(const TRichTextGraph *aGraph)
{
    // The pointer is kept but not owned, so the graph has to outlive its use here or be replaced
    // by nullptr. Just the document's present content is set up, which is why the form calls this
    // again after loading a text.
    FTextGraph = aGraph;
    Setup_LegendRefs(*document(), aGraph);
}

QString TAnnotRichViewEdit::PictureRefusedText()
{
    return Get_PictureRefusedText();
}

bool TAnnotRichViewEdit::canInsertFromMimeData(const QMimeData *aSource) const
{
    // The answer rests on the format names alone and nothing is decoded, so a paste that was
    // allowed here can still be refused later. QTextEdit::canPaste asks this method, and through
    // it the form's Paste action is enabled.
    if (!aSource)
        return false;
    for (const QString &format : aSource->formats())
        if (RichEditor_RtfMimeTypes().contains(format) || format.startsWith(QLatin1String("image/")))
            return true;
    return aSource->hasText();
}

void TAnnotRichViewEdit::insertFromMimeData(const QMimeData *aSource)
{
    // Qt calls this for a paste and for a drop alike, so both take the same path. The result is
    // not needed here, as a refusal has already shown its message.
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
                // This leaves the switch but not the loop: bytes that are no readable RTF give the
                // next RTF type its turn, and after the last one the pictures and the plain text.
                break;
            }
    // The encoded bytes only: the clipboard's own image conversion decodes
    // without limits.
    for (const QString &format : formats)
        if (format.startsWith(QLatin1String("image/")))
            return Paste_Picture(aSource.data(format));
    // Reached when no RTF type could be read and no image format was offered. A picture that was
    // refused has already returned false above, so its accompanying text does not slip in instead.
    if (aSource.hasText())
        return Paste_PlainText(aSource.text());
    return false;
}

bool TAnnotRichViewEdit::Paste_Rtf(const QByteArray &aBytes)
{
    // Refused and unreadable RTF both come out as false; the message box appears just for the
    // refused one.
    return Paste_RtfBytes(aBytes) == TRtfPaste::Pasted;
}

// The pictures read take no more than the room the text has for them, as
// when they are pasted one by one.
TAnnotRichViewEdit::TRtfPaste TAnnotRichViewEdit::Paste_RtfBytes(const QByteArray &aBytes)
{
    // Reading goes into a document of its own, so the editor's text stays untouched until the
    // outcome is known.
    QTextDocument pasted;
    int refused = 0;
    if (!Read_RTF(aBytes, pasted, Get_PictureRoom(textCursor()), refused))
        return TRtfPaste::NotRtf;
    // One refused picture is enough to reject the whole paste; the text around it is not inserted
    // without it.
    if (refused > 0) {
        ShowErrorMsg(PictureRefusedText());
        return TRtfPaste::Refused;
    }
    Insert_Document(pasted);
    return TRtfPaste::Pasted;
}

bool TAnnotRichViewEdit::Paste_Picture(const QByteArray &aBytes)
{
    // The same cursor serves for the room and for the insertion, so the limit is worked out for
    // the very place where the picture goes.
    QTextCursor cursor = textCursor();
    TDecodedPicture picture;
    if (Decode_Picture(aBytes, nullptr, Get_PictureRoom(cursor), picture) !=
        TPictureDecoding::Decoded) {
        ShowErrorMsg(PictureRefusedText());
        return false;
    }
    Insert_DecodedPicture(cursor, picture,
                          New_PictureName(*document(), QLatin1String(cPastedPictureName)));
    return true;
}

bool TAnnotRichViewEdit::Paste_PlainText(const QString &aText)
{
    // Empty text counts as nothing inserted, which keeps the result of Paste_MimeData truthful.
    if (aText.isEmpty())
        return false;
    // textCursor() returns a copy, but a cursor edits the document it belongs to, so the text
    // arrives in the editor. A selection is replaced.
    textCursor().insertText(aText);
    return true;
}

// The pasted document's runs at the caret, its pictures moved over as
// resources of our own document under names of their own.
void TAnnotRichViewEdit::Insert_Document(const QTextDocument &aDoc)
{
    QTextDocument &target = *document();
    QTextCursor cursor = textCursor();
    // The edit block makes the whole insertion one undo step, however many runs and pictures it
    // has.
    cursor.beginEditBlock();
    bool first = true;
    for (QTextBlock block = aDoc.begin(); block.isValid(); block = block.next()) {
        // The first pasted paragraph continues the one at the caret and its block format is
        // dropped; a new block starts from the second on. Pasting the paragraphs "a" and "b"
        // between x and y gives "xa" and "by".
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
                // An image whose data the source document cannot supply is left out, as it would
                // be inserted without a picture.
                if (!picture.isValid())
                    continue;
                // The source's own name may already stand for another picture in the target, so
                // the image gets a new name. The resource is added under it before the image goes
                // in, so that the layout finds the data.
                const QString name = New_PictureName(target, QLatin1String(cPastedPictureName));
                target.addResource(QTextDocument::ImageResource, QUrl(name), picture);
                image.setName(name);
                // Neighbouring images with equal formats form one fragment with one character for
                // each. Three equal pictures in a row arrive as a fragment of length 3 and are
                // inserted three times, sharing one resource.
                for (int i = 0; i < fragment.length(); ++i)
                    cursor.insertImage(image);
            } else {
                cursor.insertText(fragment.text(), format);
            }
        }
    }
    cursor.endEditBlock();
    // The local cursor is a copy; handing it back puts the caret behind the inserted content.
    setTextCursor(cursor);
}

QMimeData *TAnnotRichViewEdit::createMimeDataFromSelection() const
{
    // Qt takes ownership of the returned object. Without a selection it is empty but not null.
    auto *data = new QMimeData;
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return data;
    QTextDocument selection;
    // The selected pictures keep their resources in the copy.
    for (const QTextFormat &f : document()->allFormats())
        if (f.isImageFormat()) {
            // allFormats covers the whole document, so pictures outside the selection may be added
            // too. The resources have to be in place before the fragment that refers to them is
            // inserted.
            const QString name = f.toImageFormat().name();
            const QVariant res = document()->resource(QTextDocument::ImageResource, QUrl(name));
            if (res.isValid())
                selection.addResource(QTextDocument::ImageResource, QUrl(name), res);
        }
    QTextCursor(&selection).insertFragment(cursor.selection());
    // The copy is a separate document and needs its own link to the graph before Write_RTF goes
    // through it.
    Setup_LegendRefs(selection, FTextGraph);
    data->setData(QStringLiteral("text/rtf"), Write_RTF(selection, FTextGraph));
    data->setText(RichView_PlainText(selection));
    return data;
}

// ---------------------------------------------------------------------------
// Colour selector

const QVector<TColor> &AnnotSelector_Colors()
{
    // The position in this list fixes the place in the palette, 8 to a row below the "Automatic"
    // button, and the object name of the swatch. Entry 10 becomes Color_10 in grid row 2, column
    // 2.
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
    // A one-pixel pen draws a rectangle one pixel larger than its given size, so 11 outlines the
    // full 12 x 12 swatch. The grey line keeps light colours visible.
    p.drawRect(0, 0, 11, 11);
    // Painting ends before the pixmap is handed to the icon, so the icon takes the finished
    // swatch.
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
    // The button is split: the arrow opens the palette, while the main part emits the current
    // colour again through the connection at the end.
    setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(this);
    // A QMenu holds actions, not widgets, so the palette goes in through a QWidgetAction, which
    // takes ownership of it with setDefaultWidget.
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
    // No signal is emitted, so the form can preset a colour without changing any text. The repaint
    // refreshes the bar below the caption.
    FColor = aColor;
    update();
}

void TColorSelectorButton::Choose(TColor aColor)
{
    // The colour is stored before the signal because the form's handler reads SelectedColor. The
    // menu is hidden by hand, since a click on a widget inside it does not close it.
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
    // 16 pixels are taken off for the arrow part. A button 40 wide gives w = 24 and a bar of 16
    // pixels from x = 4; the bar is at least 4 wide.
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
    // This selector stays hidden and lends its menu to this button; setMenu does not transfer
    // ownership. An empty default caption gives the palette's top button the text "Automatic".
    FSelector = new TColorSelectorButton(this, "Selector", aDefaultCaption.isEmpty()
                                                               ? QStringLiteral("Automatic")
                                                               : aDefaultCaption);
    FSelector->hide();
    setMenu(FSelector->menu());
    // The colour is set before Closed goes out, as the form's handler reads Color().
    connect(FSelector, &TColorSelectorButton::Chosen, this, [this](quint32 c) {
        Set_Color(TColor(c));
        emit Closed();
    });
    Set_Color(clBlack);
}

QString TAnnotColorEdit::CaptionText() const
{
    // An ordinary colour has no caption; its swatch alone shows it.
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
    // Both special values get an empty swatch of the same size, so the button keeps its layout and
    // the caption tells the state.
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
    // The choice takes the route of a click, through the selector's Chosen signal, so Set_Color
    // and Closed follow from it.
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
    // The layout installs itself on the palette. Build_Palette casts layout() to QGridLayout and
    // relies on this one.
    new QGridLayout(FPalette);
    action->setDefaultWidget(FPalette);
    menu->addAction(action);
    setMenu(menu);
}

void TCharacterSelectorButton::Set_Characters(const QString &aCodes)
{
    // The form passes the set each time it fills its controls; an unchanged set keeps the buttons
    // that exist.
    if (aCodes == FCodes)
        return;
    FCodes = aCodes;
    Build_Palette();
}

void TCharacterSelectorButton::Build_Palette()
{
    auto *grid = static_cast<QGridLayout *>(FPalette->layout());
    // takeAt hands over the layout item without deleting it or its widget, so both are deleted
    // here until the grid is empty.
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
        // A code without a Unicode character gets no button and no gap, since n counts the buttons
        // made. The ninth button has n = 8 and starts row 1.
        if (u == 0)
            continue;
        auto *b = new QToolButton(FPalette);
        b->setObjectName(QStringLiteral("Char_%1").arg(code));
        b->setText(QString::fromUcs4(&u, 1));
        b->setFixedSize(24, 24);
        b->setAutoRaise(true);
        // The signal carries the Symbol-set code and not the character shown; the receiver
        // converts it again.
        connect(b, &QToolButton::clicked, this, [this, code] {
            menu()->hide();
            emit CharChosen(code);
        });
        grid->addWidget(b, n / 8, n % 8);
        ++n;
    }
}

// ---------------------------------------------------------------------------
// Font combo

TAnnotFontCombo::TAnnotFontCombo(QWidget *aParent) : QComboBox(aParent)
{
    setEditable(true);
    // A typed name is accepted as text but does not become an entry of the list.
    setInsertPolicy(QComboBox::NoInsert);
    Update_Families();
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
        // Rebuilding the list clears the edit field too, so the name is read before and put back
        // after. With the signals blocked, listeners do not take this for a change of font.
        const QString name = currentText();
        const QSignalBlocker blocker(this);
        Update_Families();
        Set_FontName(name);
    });
}

QStringList TAnnotFontCombo::Get_TextFamilies()
{
    QStringList families;
    QSet<QString> listed; // in lower case
    for (const QString &entry : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(entry) || !QFontDatabase::isSmoothlyScalable(entry) ||
            QFontDatabase::writingSystems(entry).contains(QFontDatabase::Symbol))
            continue;
        // A family that several foundries make is listed as "Name [Foundry]"
        // once for each.
        QString family = entry;
        // The name is cut at its last " [" if it ends in "]": "Sans [A]" is cut at 4 and gives
        // "Sans". A name that starts with the bracket part is left whole.
        if (const qsizetype at = family.lastIndexOf(QLatin1String(" ["));
            at > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(at);
        // Names are compared in lower case, and the first spelling met is the one listed.
        if (!listed.contains(family.toLower())) {
            listed.insert(family.toLower());
            families.push_back(family);
        }
    }
    return families;
}

void TAnnotFontCombo::Update_Families()
{
    clear();
    for (const QString &family : Get_TextFamilies()) {
        addItem(family);
        // The item just added is the last one, so its index is count() - 1.
        setItemData(count() - 1, QFont(family), Qt::FontRole);
    }
}

void TAnnotFontCombo::Set_FontName(const QString &aName)
{
    // An unknown name gives index -1, so no entry is selected. Selecting an entry writes its
    // spelling into the field, hence the text is set afterwards: for "verdana" the entry "Verdana"
    // is selected and "verdana" shown.
    setCurrentIndex(findText(aName, Qt::MatchFixedString));
    setEditText(aName);
}
