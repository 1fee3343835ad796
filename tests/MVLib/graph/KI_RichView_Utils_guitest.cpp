/*
 * Checks how legend references, paragraph and font formats, and inserted pictures behave in rich
 * text documents. A reference is a tagged object in a QTextDocument: the tests insert it, read its
 * tag back, remap or remove it, and draw it with and without a graph behind it. The format tests
 * fill a parameter object and compare the Qt formats made from it. The picture tests share a
 * fixture that answers the file dialog through a preset callback, so a chosen file passes through
 * the insertion and leaves its traces in the editor, the ini file, the error list and the main
 * form's event count.
 */
#include "MVLib/graph/KI_RichView_Utils.h"

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/SettingsSandbox.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "support/PictureBytes.h"
#include "support/StreamBytes.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A curve as a loaded graph holds it: a new ID, the stored one as IDPrev.
std::unique_ptr<TCurveDataGraph> Loaded(const TCurveDataGraph &aStored)
{
    // The curve goes through a memory stream, which is reset between writing and reading so that
    // the second curve starts at the first byte.
    auto S = TKStreamer::Create_Memory();
    aStored.StreamWriter(*S);
    S->Reset();
    auto Curve = std::make_unique<TCurveDataGraph>(nullptr);
    Curve->StreamReader(*S, false);
    return Curve;
}

} // namespace

TEST(LegendRefs, AddedReferencesAreListedInDocumentOrder)
{
    TCurveDataGraph A(nullptr), B(nullptr);
    QTextDocument Doc;
    Add_LegendRef(&Doc, A, QStringLiteral("Curve A"));
    Add_LegendRef(&Doc, B, QString());
    EXPECT_EQ(Get_LegendRefTags(Doc),
              (QStringList{Make_LegendRefTag(A.ID()), Make_LegendRefTag(B.ID())}));
    // " " in the paragraph that was current, then a paragraph per curve.
    EXPECT_EQ(RichView_PlainText(Doc), QStringLiteral(" \n_____ Curve A \n_____ "));
    // Three blocks match the two line breaks above: the paragraph that was there, then one for A
    // and one for B.
    EXPECT_EQ(Doc.blockCount(), 3);
    // In Qt's own text a reference is a single object replacement character; the five underscores
    // come from RichView_PlainText. Positions in the document therefore count a reference as one.
    EXPECT_EQ(Doc.toPlainText().count(QChar::ObjectReplacementCharacter), 2);
}

TEST(LegendRefs, RemappingFollowsTheStoredIDsAndDropsTheLostOnes)
{
    // Gone is never passed through Loaded, so no curve in the list carries its ID as IDPrev.
    TCurveDataGraph Stored10(nullptr), Stored11(nullptr), Gone(nullptr);
    const auto Now10 = Loaded(Stored10);
    const auto Now11 = Loaded(Stored11);
    // The remapping needs both halves: IDPrev to find the curve, and a new ID that differs, or a
    // reference left untouched would pass unnoticed.
    ASSERT_EQ(Now11->IDPrev(), Stored11.ID());
    ASSERT_NE(Now11->ID(), Stored11.ID());

    QTextDocument Doc;
    QTextCursor C(&Doc);
    // The tags run against the order of the curve list below, with one that holds no number and
    // one of a lost curve between them, so a match by position would fail.
    for (const QString &Tag : {Make_LegendRefTag(Stored11.ID()), QStringLiteral("CDID=x"),
                               Make_LegendRefTag(Gone.ID()), Make_LegendRefTag(Stored10.ID())}) {
        Insert_LegendRefObject(C, Tag, QTextCharFormat());
        // The bars show that each reference, kept or lost, stays between its old neighbours.
        C.insertText(QStringLiteral("|"));
    }
    // The null entry stands between the two curves, so the routine must step over it and still
    // reach Now11.
    Remap_LegendRefs({Now10.get(), nullptr, Now11.get()}, &Doc);
    EXPECT_EQ(Get_LegendRefTags(Doc),
              (QStringList{Make_LegendRefTag(Now11->ID()), Make_LegendRefTag(Now10->ID())}));
    // The lost ones are the plain text now, in their own place.
    EXPECT_EQ(Doc.toPlainText(), QString(QChar::ObjectReplacementCharacter) +
                                     QStringLiteral("|_____|_____|") +
                                     QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("|"));
    // Live and lost references read alike here, which is why the check before this one looks at
    // the object characters.
    EXPECT_EQ(RichView_PlainText(Doc), QStringLiteral("_____|_____|_____|_____|"));
}

TEST(LegendRefs, EditorInsertsAtTheCaretAndRemovesAsOneUndoStep)
{
    TCurveDataGraph A(nullptr);
    QTextEdit Editor;
    Editor.setPlainText(QStringLiteral("ab"));
    QTextCursor C = Editor.textCursor();
    // Position 1 lies between "a" and "b", so the insertion has to split the text and leave "b" in
    // a paragraph of its own.
    C.setPosition(1);
    Editor.setTextCursor(C);
    Insert_LegendRef(&Editor, A, QStringLiteral("Curve A"));
    EXPECT_EQ(RichView_PlainText(*Editor.document()), QStringLiteral("a _____ Curve A\nb"));
    EXPECT_EQ(Get_LegendRefTags(*Editor.document()), QStringList{Make_LegendRefTag(A.ID())});

    // Caret just behind the reference, no selection: a blank goes in and the
    // reference stays.
    C = Editor.textCursor();
    // The document now reads a, blank, object, blank, "Curve A", so the object is character 2 and
    // position 3 is just behind it. A QTextCursor without a selection reports the format of the
    // character before it, here the reference's.
    C.setPosition(3);
    Editor.setTextCursor(C);
    ASSERT_TRUE(IsLegendRefFormat(Editor.textCursor().charFormat()));
    Remove_LegendRefs(&Editor);
    EXPECT_EQ(RichView_PlainText(*Editor.document()), QStringLiteral("a _____  Curve A\nb"));
    EXPECT_EQ(Get_LegendRefTags(*Editor.document()).size(), 1);

    // A selection over the reference and a bold word makes both plain text in
    // the default format, and one undo brings them back.
    QTextCharFormat Bold;
    Bold.setFontWeight(QFont::Bold);
    // The extra blank moved "Curve" to characters 5 to 9, so 5 to 10 makes that word bold.
    C.setPosition(5);
    C.setPosition(10, QTextCursor::KeepAnchor);
    C.mergeCharFormat(Bold);
    // Positions 0 to 8 take in the reference and "Cur" but leave "ve" outside, so the bold word is
    // cut in two by the selection.
    C.setPosition(0);
    C.setPosition(8, QTextCursor::KeepAnchor);
    Editor.setTextCursor(C);
    Remove_LegendRefs(&Editor);
    EXPECT_TRUE(Get_LegendRefTags(*Editor.document()).isEmpty());
    EXPECT_EQ(RichView_PlainText(*Editor.document()), QStringLiteral("a _____  Curve A\nb"));
    // The selection has grown with the text: the one object became five underscores, so 8 selected
    // characters are now 12.
    EXPECT_EQ(Editor.textCursor().selectedText(), QStringLiteral("a _____  Cur"));
    // The format belongs to the character before aPos. With the reference spelled out, "r" is
    // character 11 and "v" is character 12, hence positions 12 and 13 below.
    const auto WeightAt = [&Editor](int aPos) {
        QTextCursor At(Editor.document());
        At.setPosition(aPos);
        return At.charFormat().fontWeight();
    };
    EXPECT_EQ(WeightAt(12), QFont::Normal); // "r", selected
    EXPECT_EQ(WeightAt(13), QFont::Bold);   // "v", not selected
    Editor.document()->undo();
    EXPECT_EQ(Get_LegendRefTags(*Editor.document()), QStringList{Make_LegendRefTag(A.ID())});
    // After the undo the reference is one character again, so "r" is back at character 7 and is
    // read from position 8.
    EXPECT_EQ(WeightAt(8), QFont::Bold);
}

namespace {

// A graph that knows one curve and paints its legend sample as a solid red box, so a test can tell
// a drawn sample from plain text by counting red pixels. The other overrides return fixed values.
class LegendGraph : public TRichTextGraph
{
public:
    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes) const override { return {}; }
    void Get_FontName(QString &Name) const override { Name = QStringLiteral("Verdana"); }
    int32_t Get_FontSize(TGraphLegendTypes) const override { return 12; }
    int32_t Get_LayoutFontSize() const override { return 12; }
    bool IsCurveGraph() const override { return true; }
    bool HasLegends(bool) const override { return true; }
    const TCurveDataBase *Get_CurveOnID(int64_t anID) const override
    {
        // Null for a foreign ID is what sends a reference to the plain text branch.
        return anID == Curve.ID() ? &Curve : nullptr;
    }
    void DrawLegend(const TCurveDataBase *, QPainter &aCanvas, const TRect &R, bool, bool,
                    bool) const override
    {
        // The edges of a TRect are inclusive, while QRect takes a width and a height, hence the +
        // 1: edges 10 and 19 give 10 pixels.
        aCanvas.fillRect(QRect(R.Left, R.Top, R.Right - R.Left + 1, R.Bottom - R.Top + 1),
                         Qt::red);
    }
    TCurveDataGraph Curve{nullptr};
};

int RedPixels(const QImage &aImage)
{
    // Only the exact colour counts, each match adding 1. A pixel blended with its surroundings is
    // left out, so the tests compare with a lower bound.
    int N = 0;
    for (int Y = 0; Y < aImage.height(); ++Y)
        for (int X = 0; X < aImage.width(); ++X)
            N += aImage.pixelColor(X, Y) == QColor(Qt::red);
    return N;
}

} // namespace

// A reference draws the legend sample on a graph that knows its curve, and
// the plain text wherever it cannot.
TEST(LegendRefs, DrawnAsTheSampleOrAsPlainText)
{
    LegendGraph Graph;
    // Every call paints on a fresh white image, so red pixels of one drawing can't be counted in
    // the next.
    const auto Draw = [](QTextDocument &aDoc) {
        QImage Image(200, 40, QImage::Format_RGB32);
        Image.fill(Qt::white);
        QPainter P(&Image);
        aDoc.drawContents(&P);
        return Image;
    };
    QTextDocument Doc;
    QFont Font(QStringLiteral("DejaVu Sans"), 12);
    Doc.setDefaultFont(Font);
    QTextCursor C(&Doc);
    C.insertText(QStringLiteral("A "));
    Insert_LegendRefObject(C, Make_LegendRefTag(Graph.Curve.ID()), QTextCharFormat());
    C.insertText(QStringLiteral(" B"));
    // The reference is in the text already, but no graph has been set up for the document, so the
    // plain text is drawn.
    const QImage Plain = Draw(Doc);
    EXPECT_EQ(RedPixels(Plain), 0);
    Setup_LegendRefs(Doc, &Graph);
    const QImage Sample = Draw(Doc);
    const QSizeF Size = Get_LegendRefSize(Font);
    // The bound allows for a sample 6 pixels lower than the reference's box and for a fifth of the
    // rest not being pure red. A box of 40 by 16 would need more than 40 x 10 x 0.8 = 320 red
    // pixels.
    EXPECT_GT(RedPixels(Sample), int(Size.width() * (Size.height() - 6) * 0.8));
    // A reference to a curve the graph does not know stays plain text.
    QTextDocument Other;
    Other.setDefaultFont(Font);
    QTextCursor O(&Other);
    Insert_LegendRefObject(O, QStringLiteral("CDID=1"), QTextCharFormat());
    // The same graph is set up here as for the first document, so the difference in drawing comes
    // from the tag alone.
    Setup_LegendRefs(Other, &Graph);
    EXPECT_EQ(RedPixels(Draw(Other)), 0);
}

// ---------------------------------------------------------------------------
// Editor-style formats

TEST(EditorFormats, ParagraphAndFontTransfer)
{
    TEditorParaParamClass P;
    P.FParaName = QStringLiteral("Body");
    P.FHorizAlign = rvaCenter;
    // The unit applies to the indents: 0.5 inch becomes 0.5 times Get_MarginDPI() as the left
    // margin. The spaces before and after arrive unchanged as 3 and 7.
    P.FUnits = mu_Inch;
    P.FIndentLeft = 0.5;
    P.FIndentRight = 1;
    P.FIndentFirst = 1e300; // beyond any screen: none
    P.FSpaceBefore = 3;
    P.FSpaceAfter = 7;
    P.FLineSpacing = 150;
    // The colour holds red in its lowest byte, so 0x0000FF is pure red, QColor(255, 0, 0). clNone
    // as background must give no brush at all.
    P.FFont = {QStringLiteral("Liberation Serif"), 14, {gfsBold, gfsStrikeOut}, 0x0000FF, clNone};
    QTextBlockFormat Para;
    Get_ParaInfo(P, Para);
    EXPECT_EQ(Para.stringProperty(cParaNameProperty), QStringLiteral("Body"));
    EXPECT_EQ(Para.alignment(), Qt::AlignHCenter);
    EXPECT_EQ(Para.leftMargin(), 0.5 * Get_MarginDPI());
    EXPECT_EQ(Para.rightMargin(), Get_MarginDPI());
    EXPECT_EQ(Para.textIndent(), 0);
    EXPECT_EQ(Para.topMargin(), 3);
    EXPECT_EQ(Para.bottomMargin(), 7);
    EXPECT_EQ(Para.lineHeight(), 150);
    EXPECT_EQ(Para.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));

    QTextCharFormat Font;
    // The target has its own strike-out value beforehand, so the check below shows that the
    // transfer leaves it alone although gfsStrikeOut is in the set.
    Font.setFontStrikeOut(false);
    Get_FontInfo(P, Font);
    EXPECT_EQ(Font.fontFamilies().toStringList(), QStringList{QStringLiteral("Liberation Serif")});
    EXPECT_EQ(Font.fontPointSize(), 14);
    EXPECT_EQ(Font.fontWeight(), QFont::Bold);
    EXPECT_FALSE(Font.fontItalic());
    EXPECT_FALSE(Font.fontUnderline());
    EXPECT_FALSE(Font.fontStrikeOut()); // strike-out is not transferred
    EXPECT_EQ(Font.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(Font.background().style(), Qt::NoBrush);
}

TEST(EditorFormats, ConditionalTransferKeepsWhatDiffersFromTheOldStyle)
{
    TEditorParaParamClass Old, New;
    New.FHorizAlign = rvaRight;
    New.FSpaceBefore = 9;
    New.FFont.Size = 20;
    New.FFont.StyleSet = {gfsItalic};
    // Both formats are filled from the old style, so they agree in everything until the user's
    // change is put on top.
    QTextBlockFormat OldPara, Para;
    Get_ParaInfo(Old, OldPara);
    Get_ParaInfo(Old, Para);
    Para.setTopMargin(4); // the user's own
    // Alignment still equals the old style and takes the new value; the top margin is 4, not the
    // old style's, so the 9 of the new style is refused.
    Get_ParaInfo_Conditional(New, OldPara, Para);
    EXPECT_EQ(Para.alignment(), Qt::AlignRight);
    EXPECT_EQ(Para.topMargin(), 4);

    QTextCharFormat OldFont, Font;
    Get_FontInfo(Old, OldFont);
    Get_FontInfo(Old, Font);
    Font.setFontWeight(QFont::Bold); // the user's own
    // The decision is made for each property: size and italic still match the old style and follow
    // the new one, while the changed weight stays, although the new style set has no bold.
    Get_FontInfo_Conditional(New, OldFont, Font);
    EXPECT_EQ(Font.fontPointSize(), 20);
    EXPECT_TRUE(Font.fontItalic());
    EXPECT_EQ(Font.fontWeight(), QFont::Bold);
}

// ---------------------------------------------------------------------------
// Pictures

namespace {

// Stands in for the main form and counts the MVM_Modified events it gets. Returning true marks the
// event as handled; other events go to QWidget.
class MainWindowLog : public QWidget
{
public:
    int Modified = 0;

protected:
    bool event(QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::Type(MVM_Modified)) {
            ++Modified;
            return true;
        }
        return QWidget::event(aEvent);
    }
};

// The sandbox is set up first and torn down last, with the main form and the dialog callback set
// in between. Each test calls Choose or sets a callback itself before it inserts, so no dialog
// waits for a user.
class PictureInsertion : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        Set_MainForm(&FMain);
        FMain.show();
        ASSERT_TRUE(MainFormHandleExists());
    }
    void TearDown() override
    {
        // Callback and main form are set through free functions, so they would outlive the test.
        // The main form must be cleared here, before the member it points to is destroyed.
        Set_FileDialogRunner({});
        Set_MainForm(nullptr);
        SettingsSandbox::TearDown();
    }
    void Choose(const QString &aFile)
    {
        // The file name is captured by value because the callback runs later, when Choose has
        // returned.
        Set_FileDialogRunner([aFile](TMVFileDialogWindow &aDialog) {
            aDialog.selectFile(aFile);
            return int(QDialog::Accepted);
        });
    }
    QString Stored(const char *aKey)
    {
        // The default "-" marks a key that was never written, which the tests use to prove that
        // nothing was stored.
        return Get_ProgramIniFile()->ReadString("Graphs", aKey, "-");
    }
    int Images()
    {
        // Counts text fragments with an image format. A fragment is a run of one format, so
        // neighbouring pictures count singly because their names differ.
        int N = 0;
        for (QTextBlock B = FEditor.document()->begin(); B.isValid(); B = B.next())
            for (auto It = B.begin(); !It.atEnd(); ++It)
                N += It.fragment().charFormat().isImageFormat();
        return N;
    }

    MainWindowLog FMain;
    QTextEdit FEditor;
};

} // namespace

TEST_F(PictureInsertion, CancelledDialogChangesNothing)
{
    Set_FileDialogRunner([](TMVFileDialogWindow &) { return int(QDialog::Rejected); });
    // The result is false after a rejected dialog. After an accepted one it is true even if the
    // file can't be used, so it doesn't tell whether a picture went in.
    EXPECT_FALSE(Insert_PictureFromFile("Graphs", &FEditor));
    EXPECT_EQ(Images(), 0);
    EXPECT_EQ(Stored("RecentPath_Picture"), QStringLiteral("-"));
    EXPECT_EQ(FMain.Modified, 0);
}

// A file that gives no picture is reported; nothing was inserted, so the
// dialog's state is not stored and the project is not modified.
TEST_F(PictureInsertion, UnreadableFileIsReportedAndLeavesEverythingAsItWas)
{
    const QString File = FRoot + "/broken.png";
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    // The suffix passes for a picture, so the failure has to come from reading the contents.
    F.write("not a picture");
    F.close();
    Choose(File);
    EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith(QStringLiteral("Unable to open file ")));
    EXPECT_TRUE(FErrors[0].contains(File));
    EXPECT_EQ(Images(), 0);
    EXPECT_EQ(Stored("RecentPath_Picture"), QStringLiteral("-"));
    EXPECT_EQ(Stored("LastFilterIndex_Picture"), QStringLiteral("-"));
    EXPECT_EQ(FMain.Modified, 0);
}

TEST_F(PictureInsertion, InsertedPictureStoresTheDialogStateAndModifiesTheProject)
{
    // A folder below the sandbox root shows that the stored path is that of the chosen file.
    QDir().mkpath(FRoot + "/pics");
    const QString File = FRoot + "/pics/dot.png";
    // Unequal sides make swapped width and height show up in the size check.
    QImage Dot(3, 2, QImage::Format_RGB32);
    Dot.fill(Qt::blue);
    ASSERT_TRUE(Dot.save(File));
    Choose(File);
    EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
    EXPECT_TRUE(FErrors.isEmpty());
    ASSERT_EQ(Images(), 1);
    // The resource is found under the bare file name, without the folder.
    const QImage Held = FEditor.document()
                            ->resource(QTextDocument::ImageResource, QUrl("dot.png"))
                            .value<QImage>();
    EXPECT_EQ(Held.size(), QSize(3, 2));
    EXPECT_EQ(Stored("RecentPath_Picture"), FRoot + "/pics");
    EXPECT_NE(Stored("LastFilterIndex_Picture"), QStringLiteral("-"));
    EXPECT_EQ(FMain.Modified, 1);
    // The same file again gets a name of its own.
    Choose(File);
    EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
    EXPECT_EQ(Images(), 2);
    EXPECT_TRUE(FEditor.document()
                    ->resource(QTextDocument::ImageResource, QUrl("dot.png (2)"))
                    .isValid());
}

// A JPEG or PNG file goes into the text as its picture with the file's own
// bytes, which the text is written with.
TEST_F(PictureInsertion, InsertedJpegAndPngAreWrittenAsTheFilesBytes)
{
    const QImage Shot = picturebytes::Photo(64, 48);
    for (const char *Format : {"JPEG", "PNG"}) {
        SCOPED_TRACE(Format);
        const QString File = FRoot + "/photo." + QString::fromLatin1(Format).toLower();
        const QByteArray Bytes = picturebytes::Encoded(Shot, Format, 0);
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
        F.close();
        // Emptied for each format, so that the count of one below belongs to this round's file.
        FEditor.clear();
        Choose(File);
        EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
        ASSERT_EQ(Images(), 1);
        const QByteArray Rtf = Write_RTF(*FEditor.document());
        const QByteArray Blip = qstrcmp(Format, "JPEG") == 0 ? "\\jpegblip" : "\\pngblip";
        // The goal sizes are in twips, 15 to a pixel at 96 DPI: 64 x 15 = 960 and 48 x 15 = 720.
        // The first line of data has 128 hex digits, that is 64 bytes.
        EXPECT_TRUE(Rtf.contains("{\\pict" + Blip + "\\picw64\\pich48\\picwgoal960\\pichgoal720\n" +
                                 Bytes.toHex().left(128) + '\n'));
        // The data is broken into lines, so the breaks are taken out before the whole file is
        // looked for. The copy keeps Rtf itself as it was.
        EXPECT_TRUE(QByteArray(Rtf).replace("\n", "").contains(Bytes.toHex()));
    }
    EXPECT_TRUE(FErrors.isEmpty());
}

// A picture over the limits, or beyond the room the text's pictures leave,
// is refused with the editor's message; a picture that replaces a selected
// one has that one's room.
TEST_F(PictureInsertion, PictureOverTheLimitsIsRefusedWithTheEditorsMessage)
{
    const QString Wide = FRoot + "/wide.png";
    // One pixel too wide but 2 high, so the side limit refuses it, not the number of pixels.
    ASSERT_TRUE(picturebytes::MonoImage(cPictureSideLimit + 1, 2).save(Wide));
    Choose(Wide);
    EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
    EXPECT_EQ(FErrors, QStringList{"Unable to open file \r\n" + Wide + "\r\n" +
                                   Get_PictureRefusedText()});
    EXPECT_EQ(Images(), 0);
    EXPECT_EQ(FMain.Modified, 0);

    // Two pictures at the pixel limit fill the text.
    const QString Full = FRoot + "/full.png";
    // 8192 x 8192 is 67,108,864 pixels, the limit for one picture; the two together use up the
    // room for the whole text.
    ASSERT_TRUE(picturebytes::MonoImage(8192, 8192).save(Full));
    for (int I = 0; I < 2; ++I) {
        Choose(Full);
        EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
    }
    ASSERT_EQ(Images(), 2);
    const QString Dot = FRoot + "/dot.png";
    // A single pixel is enough to go over, which pins the bound exactly.
    ASSERT_TRUE(picturebytes::MonoImage(1, 1).save(Dot));
    FErrors.clear();
    Choose(Dot);
    EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
    EXPECT_EQ(FErrors.size(), 1);
    EXPECT_EQ(Images(), 2);
    QTextCursor C = FEditor.textCursor();
    C.setPosition(0);
    // A picture takes one character, so 0 to 1 selects the first one.
    C.setPosition(1, QTextCursor::KeepAnchor);
    FEditor.setTextCursor(C);
    Choose(Dot);
    EXPECT_TRUE(Insert_PictureFromFile("Graphs", &FEditor));
    // Still the one message from the refused attempt; the replacement added none.
    EXPECT_EQ(FErrors.size(), 1);
    EXPECT_EQ(Images(), 2);
    // One full picture and the dot remain, 67,108,864 + 1 pixels.
    EXPECT_EQ(Get_PicturePixels(*FEditor.document()), cPicturePixelLimit + 1);
}

TEST(PictureFilter, TheFivePairsInOrder)
{
    // Six entries: the combined "All" entry comes first and the enhanced metafile last.
    EXPECT_EQ(Filter_ToNameFilters(Get_PictureFileFilter()).size(), 6);
    EXPECT_TRUE(Get_PictureFileFilter().startsWith(
        QStringLiteral("All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|")));
    EXPECT_TRUE(Get_PictureFileFilter().endsWith(QStringLiteral("|Enhanced metafile (*.emf)|*.emf")));
}

// Names go on from the highest of their kind the document holds, and pass
// over names that are taken, by pictures or by resources alone.
TEST(PictureNames, NamesGoOnFromTheHighestAndPassOverTakenOnes)
{
    const QImage Dot = picturebytes::MonoImage(1, 1);
    QTextDocument Doc;
    QTextCursor C(&Doc);
    // The highest usable number, 3, comes before 1, so the last name found isn't enough. The bare
    // name and the number too large for 32 bits must not count, or the next name would not be
    // pasted4.
    for (const char *Name : {"pasted3", "pasted1", "other12", "pasted", "pasted99999999999"}) {
        Doc.addResource(QTextDocument::ImageResource, QUrl(QLatin1String(Name)), Dot);
        QTextImageFormat F;
        F.setName(QLatin1String(Name));
        C.insertImage(F);
    }
    EXPECT_EQ(New_PictureName(Doc, QStringLiteral("pasted")), QStringLiteral("pasted4"));
    EXPECT_EQ(New_PictureName(Doc, QStringLiteral("other")), QStringLiteral("other13"));
    Doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted5")), Dot);
    Doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted6")), Dot);
    // pasted4 was handed out above and is not offered again, although no picture bears it; 5 and 6
    // are taken by resources, which leaves 7.
    EXPECT_EQ(New_PictureName(Doc, QStringLiteral("pasted")), QStringLiteral("pasted7"));
    EXPECT_EQ(New_PictureName(Doc, QStringLiteral("new")), QStringLiteral("new1"));
    // The same call gives another name without anything being inserted in between, so asking for a
    // name uses it up.
    EXPECT_EQ(New_PictureName(Doc, QStringLiteral("new")), QStringLiteral("new2"));
}
