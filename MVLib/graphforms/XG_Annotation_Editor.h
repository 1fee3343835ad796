#pragma once
// The rich-text editor of the annotation editor and its small selectors.
//
// What is pasted into the editor comes from other programs: it is taken as
// RTF through our bounded reader, as a picture through a decoder, or as plain
// text, and nothing else (no HTML, no resource loaded from outside). Pictures
// keep to the limits of a text's pictures (KI_RichView_Utils), which the
// reader holds to as well: a picture that does not decode or is too large,
// pasted alone or within RTF, is refused with a message and nothing goes in.
// Copying puts RTF (with legend samples) and plain text on the clipboard.

#include "MVLib/K_Utils.h"
#include "MVLib/graph/KI_RichView_Base.h"

#include <QByteArray>
#include <QComboBox>
#include <QImage>
#include <QStringList>
#include <QToolButton>
#include <QVector>

class QMimeData;
class QTextDocument;
class TRichTextGraph;

// The MIME types the editor takes RTF from.
QStringList RichEditor_RtfMimeTypes();

class TAnnotRichViewEdit : public TKRichViewEdit
{
    Q_OBJECT

public:
    explicit TAnnotRichViewEdit(QWidget *aParent = nullptr);

    // The graph that draws the legend references (nullptr: none).
    void Set_TextGraph(const TRichTextGraph *aGraph);
    const TRichTextGraph *TextGraph() const { return FTextGraph; }

    // The paste path: RTF, then a picture, then plain text. False when
    // nothing was inserted (a refused picture, no usable data); RTF refused
    // for a picture is not pasted in another form.
    bool Paste_MimeData(const QMimeData &aSource);
    bool Paste_Rtf(const QByteArray &aBytes);
    bool Paste_Picture(const QByteArray &aBytes);
    bool Paste_PlainText(const QString &aText);
    // The message shown for a refused picture.
    static QString PictureRefusedText();

protected:
    bool canInsertFromMimeData(const QMimeData *aSource) const override;
    void insertFromMimeData(const QMimeData *aSource) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    enum class TRtfPaste
    {
        Pasted,
        NotRtf,
        Refused
    };
    TRtfPaste Paste_RtfBytes(const QByteArray &aBytes);
    void Insert_Document(const QTextDocument &aDoc);

    const TRichTextGraph *FTextGraph = nullptr;
};

// ---------------------------------------------------------------------------
// Colour choice

// The 40 colours of the colour selector, in order.
const QVector<TColor> &AnnotSelector_Colors();

// A drop-down button with "Automatic" across the top and the 40 colours
// below it, 8 to a row. Chosen reports the user's choice (clDefault for
// "Automatic").
class TColorSelectorButton : public QToolButton
{
    Q_OBJECT

public:
    TColorSelectorButton(QWidget *aParent, const char *aName, const QString &aAutomaticText);

    TColor SelectedColor() const { return FColor; }
    void Set_SelectedColor(TColor aColor);
    // Chooses as a click would.
    void Choose(TColor aColor);
    QWidget *Palette() const { return FPalette; }

signals:
    void Chosen(quint32 aColor);

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    QWidget *FPalette = nullptr;
    TColor FColor = clDefault;
};

// The colour edit of the Box page: the colour shown, with a default entry
// ("As graph") and a no-colour state ("Ambiguous") for differing values.
class TAnnotColorEdit : public QToolButton
{
    Q_OBJECT

public:
    TAnnotColorEdit(QWidget *aParent, const char *aName, const QString &aDefaultCaption,
                    const QString &aNoneCaption);

    // clNone shows the no-colour caption.
    TColor Color() const { return FColor; }
    void Set_Color(TColor aColor);
    QString CaptionText() const;
    // Chooses as the user would and closes the drop-down.
    void Choose(TColor aColor);
    TColorSelectorButton *Selector() const { return FSelector; }

signals:
    // The drop-down closed on a choice.
    void Closed();

private:
    TColorSelectorButton *FSelector = nullptr;
    QString FDefaultCaption;
    QString FNoneCaption;
    TColor FColor = clBlack;
};

// The drop-down of symbols, 8 to a row: the characters of the Symbol set,
// each shown and inserted as its Unicode character.
class TCharacterSelectorButton : public QToolButton
{
    Q_OBJECT

public:
    TCharacterSelectorButton(QWidget *aParent, const char *aName);

    // The Symbol-set codes offered, in order (from Get_SymbolChars).
    void Set_Characters(const QString &aCodes);
    QString Characters() const { return FCodes; }
    QWidget *Palette() const { return FPalette; }

signals:
    void CharChosen(int aCode);

private:
    void Build_Palette();

    QWidget *FPalette = nullptr;
    QString FCodes;
};

// The font combo of the Format page: the families of the scalable fonts that
// write text, none whose writing systems include the symbol one (their
// letters stand for other characters), each once and under its own name,
// without the foundry that tells two makers' fonts of one name apart. Each
// is shown in its own font; a name that is not in the list can be shown and
// typed.
class TAnnotFontCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TAnnotFontCombo(QWidget *aParent);

    // The family of the list named so (ignoring case) is selected, and the
    // name shown as it is given.
    void Set_FontName(const QString &aName);
    QString FontName() const { return currentText(); }

    // The families offered, in the font database's order.
    static QStringList Get_TextFamilies();

private:
    void Update_Families();
};
