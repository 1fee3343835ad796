/*
 * Drives the annotation editor and its curve legend picker as a user would and compares what the
 * annotations of a graph then hold. With one annotation, format settings are written at once while
 * the text waits for Apply; with several, nothing is written until Apply, and fields that differ
 * are shown as ambiguous and kept. The AnnotEditor fixture works on a plain dialog graph, the
 * AnnotCurves fixture on a graph with two curves and a legend. The graph units must be started
 * before a graph is made and shut down after the last one is gone. The last test only takes
 * pictures and is skipped unless a folder for them is set.
 */
#include "MVLib/graphforms/XG_Annotation_Form.h"

#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graphforms/XG_Annotation_Editor.h"
#include "MVLib/graphforms/XG_Annotation_Legend_Form.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "platform/P_MessageBox.h"
#include "support/DialogGraph.h"
#include "support/DialogGraphs.h"
#include "support/DrawnCharacters.h"
#include "support/FakeLegendLink.h"
#include "support/ModalAnswer.h"
#include "support/WindowShots.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QClipboard>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Encodes a plain red picture in memory, so that the paste tests need no files.
QByteArray Png(int aWidth, int aHeight)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The checksum that PNG chunks carry, calculated bit by bit. The term 0u - (crc & 1u) is all ones
// when the lowest bit is set and 0 otherwise, so the polynomial is applied without a branch.
quint32 Crc32(const QByteArray &aBytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : aBytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid PNG header that claims a picture of aWidth x aHeight.
QByteArray PngHeader(quint32 aWidth, quint32 aHeight)
{
    // Starts from a real 1 x 1 file and patches its first chunk. After the 8 bytes of signature
    // and 4 of length, the chunk type stands at 12, the width at 16 and the height at 20, both
    // with the high byte first: 60000 is written as 00 00 EA 60.
    QByteArray bytes = Png(1, 1);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char((aWidth >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = char((aHeight >> (24 - 8 * i)) & 0xFF);
    }
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored right behind them at 29. If it were not renewed, a decoder could refuse the picture
    // for a bad checksum and the size limit would go untested.
    const quint32 crc = Crc32(bytes.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// Walks the fragments of every block, as a picture in a text document is a fragment with an image
// format; the bool adds 1 for each of them.
int CountImages(const QTextDocument &aDoc)
{
    int n = 0;
    for (QTextBlock b = aDoc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            n += it.fragment().charFormat().isImageFormat();
    return n;
}

// Fixture with one graph, at most one open form and the message boxes shown so far. Tests change
// annotations through the form in F and read them back with Param(), so they see what reached the
// graph and not what the form displays.
class AnnotEditor : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override
    {
        // Recording the whole request and answering Ok keeps refused pastes from stopping the test
        // at a box.
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes.push_back(aRequest);
            return QMessageBox::Ok;
        });
        // The remembered page outlives a form, so without this a test would open on the page that
        // an earlier test left behind.
        Set_AnnotForm_RememberedPage(0);
        G = std::make_unique<TDialogGraph>();
    }
    void TearDown() override
    {
        // The form was built on the graph and holds pointers to its annotations, so it is
        // destroyed first. The display hook captures the fixture and is therefore removed as well.
        F.reset();
        G.reset();
        Set_MessageBoxDisplay({});
    }
    // Creates an annotation by the graph's own command and finds it again by its selection; if
    // several are selected, the last in the list is taken. Answers null when none is selected, in
    // which case aChange is not called.
    TGraphAnnot *NewAnnot(const std::function<void(TAnnotParamClass &)> &aChange = {})
    {
        G->Execute_Annot_New(nullptr);
        TGraphAnnot *A = nullptr;
        for (int i = 0; i < G->AnnotList().Count(); ++i)
            if (G->Annot(i)->Selected())
                A = G->Annot(i);
        if (A && aChange) {
            // Parameters travel as a copy: changing P has no effect on the annotation until
            // Set_Param hands it back.
            TAnnotParamClass P;
            A->Get_Param(P);
            aChange(P);
            A->Set_Param(P);
        }
        return A;
    }
    // Reads a new copy at each call, so an earlier result does not follow later changes.
    TAnnotParamClass Param(const TGraphAnnot *A) const
    {
        TAnnotParamClass P;
        A->Get_Param(P);
        return P;
    }
    // Makes the form and then loads the annotations, in the order the dialog needs. The vector may
    // hold one or several, which decides how the form behaves, and it must not be empty.
    void Open(const std::vector<TGraphAnnot *> &aAnnots)
    {
        F = std::make_unique<TForm_Annot>(G.get(), G.get());
        F->Set_Param(aAnnots);
    }

    // Declared before F, so that even without TearDown the members' reverse destruction would
    // remove the form before the graph.
    std::unique_ptr<TDialogGraph> G;
    std::unique_ptr<TForm_Annot> F;
    std::vector<TMessageBoxRequest> Boxes;
};

} // namespace

TEST_F(AnnotEditor, AnEmptyListIsRefused)
{
    F = std::make_unique<TForm_Annot>(G.get(), G.get());
    try {
        // An empty list is refused by an exception with a fixed code. FAIL leaves the test at
        // once, so it is reached only if Set_Param returns normally.
        F->Set_Param({});
        FAIL() << "no exception";
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 287);
    }
}

TEST_F(AnnotEditor, FormTextsPagesAndActions)
{
    Open({NewAnnot()});
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Annotation"));
    EXPECT_EQ(F->HelpContext(), 1370);
    ASSERT_EQ(F->PageControl->count(), 3);
    EXPECT_EQ(F->PageControl->tabText(0), QStringLiteral("Text"));
    EXPECT_EQ(F->PageControl->tabText(1), QStringLiteral("Format"));
    EXPECT_EQ(F->PageControl->tabText(2), QStringLiteral("Box"));
    EXPECT_EQ(F->DialogButtons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("&Apply"));
    EXPECT_EQ(F->DialogButtons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Close"));
    // The form is not shown in this test, so isVisible would be false for every widget; isHidden
    // tells whether the group itself was hidden.
    EXPECT_TRUE(F->Group_Sizing->isHidden()); // one annotation
    EXPECT_TRUE(F->Label_MultiHint->text().isEmpty());

    struct TAct
    {
        const char *Name, *Caption;
        QKeySequence Key;
    };
    // The name is the object name under which the action is found, the caption includes the
    // mnemonic, and an empty sequence demands that there is no shortcut.
    const TAct acts[] = {
        {"Action_RV_Bold", "&Bold", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"Action_RV_Italic", "&Italic", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"Action_RV_Underline", "&Underline", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"Action_RV_InsertPic", "&Insert picture...", QKeySequence()},
        {"Action_RV_InsertCurve", "Insert curve legend...", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"Action_RV_NormalFont", "Reset to normal font", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Action_Edit_Undo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Action_Edit_Copy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Action_Edit_Cut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Action_Edit_Paste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Action_Edit_SelectAll", "Select &all", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Action_Edit_Delete", "&Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
    };
    for (const TAct &a : acts) {
        auto *action = F->findChild<QAction *>(QString::fromLatin1(a.Name));
        // The assertion names the action and stops before a null pointer is used.
        ASSERT_NE(action, nullptr) << a.Name;
        EXPECT_EQ(action->text(), QString::fromLatin1(a.Caption)) << a.Name;
        EXPECT_EQ(action->shortcut(), a.Key) << a.Name;
    }
    EXPECT_TRUE(F->Action_RV_Bold->isCheckable());
    EXPECT_EQ(F->Action_RV_NormalFont->toolTip(), QStringLiteral("Normal"));
    // Not a curve graph: no picker, no legend insertion.
    EXPECT_EQ(F->AnnotCurves(), nullptr);
    EXPECT_FALSE(F->Action_RV_InsertCurve->isEnabled());
    // The tool bar in its order.
    QStringList order;
    // Children are listed in the order they were added, which gives the order of the buttons.
    // Unnamed buttons and those with Qt's own "qt_" names, such as the extension button, are left
    // out.
    for (QObject *o : F->ToolBar->children())
        if (auto *w = qobject_cast<QToolButton *>(o); w && !w->objectName().isEmpty() &&
                                                       !w->objectName().startsWith(QLatin1String("qt_")))
            order << w->objectName();
    EXPECT_EQ(order, (QStringList{"BtnInsertCurve", "BtnNormal", "BtnBold", "BtnItalic", "BtnUnderline",
                                  "ColorSelector", "CharacterSelector"}));
    EXPECT_EQ(F->ColorSelector->toolTip(), QStringLiteral("Text color"));
    EXPECT_EQ(F->CharacterSelector->toolTip(), QStringLiteral("Insert symbol"));
    const QStringList items = {"10", "20", "50", "75", "100", "120", "150", "200", "250", "300", "400", "500"};
    // The positions matter as well as the texts, because Get_FontMagIndex answers an index into
    // this list.
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(F->Combo_FontMag->itemText(i), items[i]);
    EXPECT_EQ(F->Radio_FrameStyle->Items(), (QStringList{"Rectangle", "Rounded", "Elliptic", "Circular"}));
    EXPECT_EQ(F->Radio_BkGroundColor->Items(),
              (QStringList{"Same color as graph area", "Individual color", "Transparent"}));
    EXPECT_EQ(F->Check_IndivFont->text(), QStringLiteral("Use individual font (otherwise use font of graph)"));
}

TEST_F(AnnotEditor, ColourSelectorListsAutomaticAndFortyColours)
{
    // The order is part of what is checked: the button named Color_0 belongs to the first entry,
    // Color_1 to the second, and so on through the palette.
    const QVector<TColor> expected = {
        clBlack,  13209,    13107,    13056,    6697728,  clNavy,   3486515, 3355443,  clMaroon, 26367,
        clOlive,  clGreen,  clTeal,   clBlue,   10053222, clGray,   clRed,   39423,    52377,    6723891,
        13421619, 16737843, clPurple, 10066329, clFuchsia, 52479,   clYellow, clLime,  clAqua,   16763904,
        6697881,  clSilver, 13408767, 10079487, 10092543, 13434828, 16777164, 16764057, 16751052, clWhite};
    EXPECT_EQ(AnnotSelector_Colors(), expected);
    TColorSelectorButton selector(nullptr, "ColorSelector", QStringLiteral("Automatic"));
    auto *automatic = selector.Palette()->findChild<QToolButton *>(QStringLiteral("Color_Automatic"));
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->text(), QStringLiteral("Automatic"));
    for (int i = 0; i < expected.size(); ++i) {
        auto *b = selector.Palette()->findChild<QToolButton *>(QStringLiteral("Color_%1").arg(i));
        ASSERT_NE(b, nullptr);
        // The button carries its colour as a dynamic property, so the check does not depend on how
        // the button is painted.
        EXPECT_EQ(TColor(b->property("TColor").toUInt()), expected[i]);
    }
}

TEST_F(AnnotEditor, SizeComboTable)
{
    // The answer is the last entry not above the value: 130 gives 5, the entry 120, and 499 gives
    // 10, the entry 400. Values below the first entry, 10, give -1. Values above the last, 500,
    // give 4, the entry 100.
    const std::pair<int, int> cases[] = {{100, 4}, {130, 5}, {10, 0}, {9, -1}, {5, -1}, {500, 11},
                                         {499, 10}, {501, 4}, {600, 4}, {75, 3}, {76, 3}};
    for (const auto &[value, index] : cases)
        EXPECT_EQ(Get_FontMagIndex(value), index) << value;
}

// The font list offers the families of the scalable fonts that write text,
// each once under its name without a foundry; symbol fonts, whose letters
// stand for other characters, are left out. A family chosen there with the
// mouse is the annotation's font as the list names it.
TEST_F(AnnotEditor, FontListOffersTextFamiliesOnceWithoutFoundries)
{
    // These checks are about the machine: the symbol fonts and a family with two foundries must be
    // installed, or the list could pass without having left anything out.
    for (const char *symbols : {"Standard Symbols PS", "D050000L"})
        ASSERT_TRUE(QFontDatabase::writingSystems(QString::fromLatin1(symbols))
                        .contains(QFontDatabase::Symbol))
            << symbols;
    ASSERT_GE(QFontDatabase::families().filter(QStringLiteral("Nimbus Sans [")).size(), 2)
        << "two foundries make the family";

    TGraphAnnot *A = NewAnnot();
    Open({A});
    QStringList offered;
    for (int i = 0; i < F->Combo_Font->count(); ++i)
        offered << F->Combo_Font->itemText(i);
    for (const QString &family : offered) {
        EXPECT_FALSE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            << family.toStdString();
        EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(family)) << family.toStdString();
        EXPECT_FALSE(family.contains(QLatin1Char('['))) << family.toStdString();
        // Counts whole names without regard to case. The family is escaped, since a name may hold
        // characters with a meaning in a pattern, and the anchors keep "Nimbus Sans" from also
        // matching a longer name that contains it.
        EXPECT_EQ(offered.filter(QRegularExpression(
                                     QLatin1Char('^') + QRegularExpression::escape(family) + u'$',
                                     QRegularExpression::CaseInsensitiveOption))
                      .size(),
                  1)
            << family.toStdString();
    }
    for (const char *symbols : {"Standard Symbols PS", "D050000L", "OpenSymbol"})
        EXPECT_FALSE(offered.contains(QString::fromLatin1(symbols), Qt::CaseInsensitive))
            << symbols;
    for (const char *text : {"Nimbus Sans", "Nimbus Roman", "DejaVu Sans", "DejaVu Serif"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(text))) << text;

    // Chosen as a person does on the Format page.
    F->show();
    // The clicks and keys below depend on focus, so the window has to be active before they are
    // sent.
    QApplication::setActiveWindow(F.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
    QTabBar *tabs = F->PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(F->PageControl->currentWidget(), F->TabSheet_Format);
    // The click goes to the left end, where the check mark is. The centre of the widget may lie
    // beyond its text, where a click does not switch it.
    QTest::mouseClick(F->Check_IndivFont, Qt::LeftButton, {},
                      QPoint(8, F->Check_IndivFont->height() / 2));
    ASSERT_TRUE(F->Combo_Font->isEnabled());
    QTest::mouseClick(F->Combo_Font->lineEdit(), Qt::LeftButton);
    // Alt+Down opens the list from the keyboard. It goes to the widget that has the focus after
    // the click on the line edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *list = F->Combo_Font->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex nimbus = list->model()->index(F->Combo_Font->findText("Nimbus Sans"), 0);
    // visualRect describes an item relative to the viewport, so an item further down the list must
    // be scrolled into view before it can be clicked.
    list->scrollTo(nimbus);
    Keep_Picture(list->window()->grab().toImage(), QStringLiteral("annotation_font_list.png"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(nimbus).center());
    EXPECT_FALSE(list->window()->isVisible());
    // The accessible value is what a screen reader would speak, so the chosen family must arrive
    // there as well as in the annotation.
    QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(F->Combo_Font);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->text(QAccessible::Value), QStringLiteral("Nimbus Sans"));
    // Read without pressing Apply: with one annotation a chosen font is written at once.
    const TAnnotParamClass applied = Param(A);
    EXPECT_TRUE(applied.FTextIndivFont);
    EXPECT_EQ(applied.FTextFontName, QStringLiteral("Nimbus Sans"));
}

TEST_F(AnnotEditor, OneAnnotationKeepsItsStoredSizeUnlessTheSizeIsChanged)
{
    // None of these sizes is an entry of the list. Were the combo's entry written back with every
    // change, 600 would turn into 100 and 130 into 120, so an unchanged size shows that the form
    // writes it only when the user picks one.
    for (int stored : {600, 5, 130}) {
        TGraphAnnot *A = NewAnnot([&](TAnnotParamClass &P) { P.FTextSize = stored; });
        Open({A});
        // Another setting applies at once and leaves the size alone.
        F->Radio_FrameColor->Button(gab_Individual)->click();
        EXPECT_EQ(Param(A).FFrameColorType, gab_Individual) << stored;
        EXPECT_EQ(Param(A).FTextSize, stored);
        F->Radio_HAlign->Button(gha_Right)->click();
        EXPECT_EQ(Param(A).FTextHAlign, gha_Right);
        EXPECT_EQ(Param(A).FTextSize, stored);
        // A size the user chooses is written.
        F->Combo_FontMag->setCurrentIndex(7);
        // setCurrentIndex does not emit activated, the signal that stands for a user's choice, so
        // the test emits it. Index 7 is the entry 200.
        emit F->Combo_FontMag->activated(7);
        EXPECT_EQ(Param(A).FTextSize, 200);
        // The form goes before the next round opens one for another annotation.
        F.reset();
    }
    // A typed number counts as well.
    TGraphAnnot *A = NewAnnot();
    Open({A});
    // Selecting the text first makes the typed digits replace the shown size instead of being
    // added to it. The emitted signal stands for Enter or leaving the field.
    F->Combo_FontMag->lineEdit()->selectAll();
    QTest::keyClicks(F->Combo_FontMag->lineEdit(), QStringLiteral("135"));
    emit F->Combo_FontMag->lineEdit()->editingFinished();
    EXPECT_EQ(Param(A).FTextSize, 135);
}

TEST_F(AnnotEditor, SeveralAnnotationsMarkDifferencesAndKeepThemOnApply)
{
    // A and B differ in alignment, frame width, frame colour, individual font, size and frame
    // style, and agree in vertical alignment. The differing fields must be marked, while the
    // common one must look as it does for a single annotation.
    TGraphAnnot *A = NewAnnot([](TAnnotParamClass &P) {
        P.FTextHAlign = gha_Left;
        P.FFrameWidth = 1;
        P.FFrameColor = clRed;
        P.FTextIndivFont = true;
        P.FTextSize = 100;
        P.FFrameStyleType = rst_Rectangle;
    });
    TGraphAnnot *B = NewAnnot([](TAnnotParamClass &P) {
        P.FTextHAlign = gha_Right;
        P.FFrameWidth = 3;
        P.FFrameColor = clBlue;
        P.FTextIndivFont = false;
        P.FTextSize = 250;
        P.FFrameStyleType = rst_Ellipse;
    });
    // Page 0 is remembered on purpose: it is the Text page, which is hidden for several
    // annotations, so the form has to move on to page 1.
    Set_AnnotForm_RememberedPage(0);
    Open({A, B});
    EXPECT_TRUE(F->PageControl->isTabVisible(0) == false);
    EXPECT_EQ(F->PageControl->currentIndex(), 1);
    EXPECT_FALSE(F->Group_Sizing->isHidden());
    EXPECT_EQ(F->Label_MultiHint->text(), QStringLiteral("Click Apply to assign new settings"));
    // The mark is an additional last choice. The alignment group grows from 3 to 4 choices, and
    // the frame style group from 4 to 5, which puts its selected index at 4.
    EXPECT_EQ(F->Radio_HAlign->ItemText(F->Radio_HAlign->ItemIndex()), QStringLiteral("Ambiguous"));
    EXPECT_EQ(F->Radio_FrameStyle->Count(), 5);
    EXPECT_EQ(F->Radio_FrameStyle->ItemIndex(), 4);
    EXPECT_EQ(F->Radio_VAlign->Count(), 3); // the same in both
    EXPECT_EQ(F->Check_IndivFont->checkState(), Qt::PartiallyChecked);
    // A number field has no room for a text, so -1 stands for differing widths, and the minimum is
    // lowered to allow it. The colour field uses clNone in the same way and the size field is
    // empty.
    EXPECT_EQ(F->Spinner_LineWidth->value(), -1);
    EXPECT_EQ(F->Spinner_LineWidth->minimum(), -1);
    EXPECT_EQ(F->ColorEdit_Frame->Color(), clNone);
    EXPECT_EQ(F->ColorEdit_Frame->CaptionText(), QStringLiteral("Ambiguous"));
    EXPECT_TRUE(F->Combo_FontMag->currentText().isEmpty());

    // Nothing changes until Apply; Apply keeps every differing field.
    F->Radio_VAlign->Button(gva_Bottom)->click();
    // The click has changed the form but not yet the annotation, unlike the case of a single
    // annotation.
    EXPECT_EQ(Param(A).FTextVAlign, gva_Top);
    F->DialogButtons_ClickOk();
    EXPECT_EQ(Param(A).FTextVAlign, gva_Bottom);
    EXPECT_EQ(Param(B).FTextVAlign, gva_Bottom);
    // From here each differing field is checked in both annotations or in the one that would lose
    // its value. A mark written as if it were a value, such as the width -1, would show up here.
    EXPECT_EQ(Param(A).FTextHAlign, gha_Left);
    EXPECT_EQ(Param(B).FTextHAlign, gha_Right);
    EXPECT_EQ(Param(A).FFrameWidth, 1);
    EXPECT_EQ(Param(B).FFrameWidth, 3);
    EXPECT_EQ(Param(B).FFrameColor, clBlue);
    EXPECT_EQ(Param(A).FTextIndivFont, true);
    EXPECT_EQ(Param(B).FTextIndivFont, false);
    EXPECT_EQ(Param(A).FTextSize, 100);
    EXPECT_EQ(Param(B).FTextSize, 250);
    EXPECT_EQ(Param(B).FFrameStyleType, rst_Ellipse);
    EXPECT_EQ(F->Radio_HAlign->Count(), 4); // the mark stays

    // A real choice is written to all and drops the mark.
    F->Radio_HAlign->Button(gha_Center)->click();
    F->DialogButtons_ClickOk();
    EXPECT_EQ(Param(A).FTextHAlign, gha_Center);
    EXPECT_EQ(Param(B).FTextHAlign, gha_Center);
    // Both annotations now agree, so the additional choice is gone and the group is back to its 3
    // real ones.
    EXPECT_EQ(F->Radio_HAlign->Count(), 3);
}

TEST_F(AnnotEditor, SameSizeTakesTheSmallestRelativeSize)
{
    TGraphAnnot *A = NewAnnot();
    TGraphAnnot *B = NewAnnot();
    // The smallest width belongs to B and the smallest height to A, so taking the whole size of
    // one annotation would not give the expected result.
    A->Set_RelSize({0.3, 0.2});
    B->Set_RelSize({0.2, 0.4});
    Open({A, B});
    F->Check_SameWidth->setChecked(true);
    F->Apply_SameSize();
    EXPECT_DOUBLE_EQ(A->RelSize().W, B->RelSize().W);
    // The bound allows for rounding. Taking the width of A, 0.3, for both would pass the equality
    // above and fail here.
    EXPECT_LE(A->RelSize().W, 0.2 + 1e-9);
    // The height box is not checked yet, so the heights must still differ; each side is made equal
    // on its own.
    EXPECT_NE(A->RelSize().H, B->RelSize().H);
    F->Check_SameHeight->setChecked(true);
    F->Apply_SameSize();
    EXPECT_DOUBLE_EQ(A->RelSize().H, B->RelSize().H);
}

TEST_F(AnnotEditor, RememberedPageAndCloseKeepsWhatWasApplied)
{
    TGraphAnnot *A = NewAnnot();
    Open({A});
    EXPECT_EQ(F->PageControl->currentIndex(), 0);
    F->PageControl->setCurrentIndex(2);
    F->Radio_FrameStyle->Button(rst_Rounded)->click();
    // Closing does not undo: the frame style was written when it was clicked. Leaving by reject
    // must still store the current page.
    F->reject();
    EXPECT_EQ(AnnotForm_RememberedPage(), 2);
    EXPECT_EQ(Param(A).FFrameStyleType, rst_Rounded);
    // The first form is destroyed before another is opened, so page 2 can only come from the
    // remembered value.
    F.reset();
    Open({A});
    EXPECT_EQ(F->PageControl->currentIndex(), 2);
}

TEST_F(AnnotEditor, TypingUndoAndApplyOfTheText)
{
    TGraphAnnot *A = NewAnnot();
    Open({A});
    F->show();
    // The keys, and Ctrl+Z above all, need the active window and the focus in the editor.
    QApplication::setActiveWindow(F.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
    F->FRichViewEdit->setFocus();
    F->FRichViewEdit->moveCursor(QTextCursor::End);
    const QString before = F->FRichViewEdit->toPlainText();
    QTest::keyClicks(F->FRichViewEdit, QStringLiteral("xyz"));
    EXPECT_EQ(F->FRichViewEdit->toPlainText(), before + QStringLiteral("xyz"));
    // The enabled states are refreshed by this method, which is called directly so that the test
    // need not wait for the form to do it.
    F->ActionList_RichEditor_Update();
    EXPECT_TRUE(F->Action_Edit_Undo->isEnabled());
    // Characters typed one after another form a single undo step, so one Ctrl+Z takes back all of
    // "xyz".
    QTest::keyClick(F->FRichViewEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(F->FRichViewEdit->toPlainText(), before);
    QTest::keyClicks(F->FRichViewEdit, QStringLiteral("!"));
    // Text is not written while typing; the annotation takes it over when Apply is clicked.
    F->DialogButtons_ClickOk();
    EXPECT_EQ(Param(A).FText, before + QStringLiteral("!"));
}

// The symbol is the Unicode character it reads, in the caret's style: in the
// Symbol font it would be looked up through that font's encoding wherever the
// name stands for a symbol-encoded font.
TEST_F(AnnotEditor, ASymbolKeepsTheCaretsFontSizeAndColour)
{
    Open({NewAnnot()});
    QTextEdit *E = F->FRichViewEdit;
    E->moveCursor(QTextCursor::End);
    QTextCharFormat look;
    look.setForeground(Qt::blue);
    look.setFontPointSize(17);
    look.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")});
    E->mergeCurrentCharFormat(look);
    // Kept to show that inserting a symbol leaves the caret's style for further typing as it was.
    const QTextCharFormat before = E->currentCharFormat();
    F->Insert_Symbol(97); // alpha
    QTextCursor c = E->textCursor();
    c.movePosition(QTextCursor::End);
    // A cursor reports the format of the character before it, so the style is read at the end,
    // where that is the new symbol. Moving left with the anchor kept then selects just this
    // character.
    const QTextCharFormat f = c.charFormat();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    EXPECT_EQ(c.selectedText(), QString(QChar(0x03B1)));
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")});
    EXPECT_FALSE(IsSymbolCharset(f));
    EXPECT_EQ(f.foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(f.fontPointSize(), 17);
    EXPECT_EQ(E->currentCharFormat(), before);
    // A symbol code is an index into the symbol encoding and not a Unicode value: 34 reads as
    // U+2200. A code without a character gives 0.
    EXPECT_EQ(SymbolCode_ToUnicode(34), U'\u2200');
    EXPECT_EQ(SymbolCode_ToUnicode(240), 0u);

    // Where the caret stands in a font of the symbol character set, the
    // symbol takes the text's own font.
    QTextCharFormat dingbats;
    dingbats.setFontFamilies(QStringList{QStringLiteral("Wingdings")});
    dingbats.setProperty(cSymbolCharsetProperty, true);
    // Replaces the caret's format as a whole, where the merge further up changed single
    // properties. The property marks the font as one of the symbol character set.
    E->setCurrentCharFormat(dingbats);
    F->Insert_Symbol(0xB1);
    c = E->textCursor();
    c.movePosition(QTextCursor::End);
    const QTextCharFormat inDingbats = c.charFormat();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    EXPECT_EQ(c.selectedText(), QString(QChar(0x00B1)));
    EXPECT_FALSE(IsSymbolCharset(inDingbats));
    // No family at all is stored, so the symbol falls back to the document's font. The caret keeps
    // its symbol font for what is typed next.
    EXPECT_TRUE(inDingbats.fontFamilies().toStringList().isEmpty());
    EXPECT_TRUE(IsSymbolCharset(E->currentCharFormat()));
}

// "Ω μ → × ÷ ±" chosen in the symbol selector is drawn as what it reads, in
// the editor and in the graph: as the same characters typed.
TEST_F(AnnotEditor, ChosenSymbolsAreDrawnAsTheSameCharactersTyped)
{
    // The large size, the white ground and the frame without colour leave little but the ink of
    // the characters to compare.
    TGraphAnnot *A = NewAnnot([](TAnnotParamClass &P) {
        P.FTextSize = 300;
        P.FFrameColorType = gab_Transparent;
        P.FBkGroundType = gab_Individual;
        P.FBkColor = clWhite;
        P.FRelSize = {0.9, 0.5};
    });
    Open({A});
    QTextEdit *E = F->FRichViewEdit;
    // Both grabs of the editor must have the same size and line breaks, so the size is fixed
    // before the first one.
    E->resize(480, 160);
    E->clear();
    E->setFocus();
    const int codes[] = {0x57, 0x6D, 0xAE, 0xB4, 0xB8, 0xB1};
    for (const int code : codes) {
        // The palette's buttons are named by their decimal code, so 0x57 is found as Char_87.
        auto *button = F->CharacterSelector->Palette()->findChild<QToolButton *>(
            QStringLiteral("Char_%1").arg(code));
        ASSERT_NE(button, nullptr) << code;
        button->click();
        QTest::keyClick(E, Qt::Key_Space);
    }
    const QString text = QStringLiteral("\u03a9 \u03bc \u2192 \u00d7 \u00f7 \u00b1 ");
    // Stops here if a character is wrong, since the pictures compared below have to show the same
    // text.
    ASSERT_EQ(E->toPlainText(), text);
    const QImage chosenInEditor = E->viewport()->grab().toImage(); // lays the text out
    // An empty result means that the font in use has a glyph for each character. Two pictures full
    // of the same placeholder boxes would otherwise count as alike.
    EXPECT_EQ(drawnchars::Get_CharsWithoutGlyph(*E->document()).toStdString(), "");
    F->DialogButtons_ClickOk();
    EXPECT_EQ(drawnchars::Get_CharsWithoutGlyph(A->Document()).toStdString(), "");
    const auto drawn = [A] {
        // The annotation is laid out anew before it is drawn, because its text has just been
        // replaced by Apply.
        A->ResizeAnnot();
        QImage img(500, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        A->Draw_External(p);
        return img;
    };
    const QImage chosen = drawn();

    E->clear();
    // Most of these characters are on no usual keyboard, so the event carries the character as its
    // text and an unknown key; just the space has a key of its own.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, E, ch == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown,
                            QString(ch), Qt::NoModifier);
    ASSERT_EQ(E->toPlainText(), text);
    const QImage typedInEditor = E->viewport()->grab().toImage();
    F->DialogButtons_ClickOk();
    const QImage typed = drawn();
    // The pictures are for a person to look at; without a folder nothing is written and the
    // comparison below is made all the same.
    if (const QString folder = Shot_Folder(); !folder.isEmpty()) {
        chosenInEditor.save(QDir(folder).filePath(QStringLiteral("editor_symbols_chosen.png")));
        typedInEditor.save(QDir(folder).filePath(QStringLiteral("editor_symbols_typed.png")));
        chosen.save(QDir(folder).filePath(QStringLiteral("annotation_symbols_chosen.png")));
        typed.save(QDir(folder).filePath(QStringLiteral("annotation_symbols_typed.png")));
    }
    EXPECT_TRUE(drawnchars::InkAlike(chosen, typed));
    EXPECT_TRUE(drawnchars::InkAlike(chosenInEditor, typedInEditor));
}

TEST_F(AnnotEditor, CopyAndPasteKeepALegendReferenceThroughRtf)
{
    Open({NewAnnot()});
    TAnnotRichViewEdit *E = F->FRichViewEdit;
    E->clear();
    QTextCursor c = E->textCursor();
    c.insertText(QStringLiteral("Level "));
    // The reference is an object within the text that carries a tag, here CDID=42, and reads as
    // five underscores in plain text.
    Insert_LegendRefObject(c, QStringLiteral("CDID=42"), QTextCharFormat());
    c.insertText(QStringLiteral(" done"));
    E->selectAll();
    E->copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_EQ(data->text(), QStringLiteral("Level _____ done"));

    // The second editor shares nothing with the first, so the tag it ends up with must have
    // travelled in the clipboard data. Plain text alone would have brought the underscores without
    // the tag.
    TAnnotRichViewEdit other;
    ASSERT_TRUE(other.Paste_MimeData(*data));
    EXPECT_EQ(Get_LegendRefTags(*other.document()), QStringList{QStringLiteral("CDID=42")});
    EXPECT_EQ(RichView_PlainText(*other.document()), QStringLiteral("Level _____ done"));
}

TEST_F(AnnotEditor, PastedPicturesAndTextAreChecked)
{
    TAnnotRichViewEdit E;
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        bool Taken;
    };
    // The garbage has the real 8-byte signature followed by text, so looking at the signature
    // alone is not enough. The two patched headers have valid checksums and fail by their size:
    // one is far too large in both directions, the other exceeds the limit for one side by a
    // single pixel.
    const TCase cases[] = {
        {"small png", Png(4, 3), true},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\nnot really", 18), false},
        {"huge header", PngHeader(60000, 60000), false},
        {"too wide", PngHeader(cPictureSideLimit + 1, 2), false},
    };
    for (const TCase &c : cases) {
        E.clear();
        Boxes.clear();
        QMimeData data;
        data.setData(QStringLiteral("image/png"), c.Bytes);
        // A refused picture must have three effects together: the answer false, a document without
        // an image and one box with the refusal text.
        EXPECT_EQ(E.Paste_MimeData(data), c.Taken) << c.Name;
        EXPECT_EQ(CountImages(*E.document()), c.Taken ? 1 : 0) << c.Name;
        EXPECT_EQ(Boxes.size(), c.Taken ? 0u : 1u) << c.Name;
        if (!c.Taken && !Boxes.empty()) {
            EXPECT_EQ(Boxes[0].Text, TAnnotRichViewEdit::PictureRefusedText());
        }
    }
    // HTML is never read, not even for its text; plain text is.
    E.clear();
    QMimeData html;
    html.setHtml(QStringLiteral("<img src=\"file:///etc/passwd\">"));
    // HTML must be the only format offered, or the editor could take the plain text instead and
    // the refusal would not be tested.
    html.removeFormat(QStringLiteral("text/plain"));
    EXPECT_FALSE(E.Paste_MimeData(html));
    EXPECT_TRUE(E.document()->isEmpty());
    QMimeData text;
    text.setText(QStringLiteral("plain <b>text</b>"));
    EXPECT_TRUE(E.Paste_MimeData(text));
    // The tags stay as typed characters, which shows that plain text is not searched for markup.
    EXPECT_EQ(E.toPlainText(), QStringLiteral("plain <b>text</b>"));
    // Bytes that claim RTF but are none fall back to the text.
    QMimeData fake;
    // The two formats carry different texts, so the result tells which of them was used.
    fake.setData(QStringLiteral("text/rtf"), "not rtf");
    fake.setText(QStringLiteral("fallback"));
    E.clear();
    EXPECT_TRUE(E.Paste_MimeData(fake));
    EXPECT_EQ(E.toPlainText(), QStringLiteral("fallback"));
}

// ---------------------------------------------------------------------------
// The curve-legend picker on a curve graph

namespace {
class AnnotCurves : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override
    {
        G = std::make_unique<TKGraph_Curves>();
        // The graph's size follows its window and the font does not scale with it, so resize to
        // 500 x 300 settles the layout.
        G->StyleLayout().FGrid.SizingType = gsz_Window;
        G->StyleLayout().FFont.SizeGraphDyn = false;
        G->resize(500, 300);
        G->Set_xRange({0, 10});
        for (const char *name : {"Left one", "Left two"}) {
            TCurveDataGraph *CD = G->AddLeftCurve(11, false, QString::fromLatin1(name));
            // Room is made for 11 points, which the loop fills for x from 0 to 10, matching the x
            // range; Check_Curve follows once the points are complete.
            CD->Reset_Add(11, 0);
            for (int i = 0; i <= 10; ++i)
                CD->Point_Add(i, Complex{std::sin(i * 0.5), 0});
            CD->Check_Curve();
        }
        Legend = std::make_unique<TFakeLegendLink>(*G);
    }
    void TearDown() override
    {
        // The link was made for the graph, so it goes first.
        Legend.reset();
        G.reset();
    }
    std::unique_ptr<TKGraph_Curves> G;
    std::unique_ptr<TFakeLegendLink> Legend;
};
} // namespace

TEST_F(AnnotCurves, PickerListsTheCurvesAndInsertsTheirReferences)
{
    G->Execute_Annot_New(nullptr);
    TGraphAnnot *A = G->Annot(0);
    TForm_Annot F(G.get(), G.get());
    F.Set_Param({A});
    TForm_AnnotCurves *P = F.AnnotCurves();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->windowTitle(), QStringLiteral("Curve legends"));
    EXPECT_EQ(P->HelpContext(), 1360);
    EXPECT_EQ(P->CheckBox_HaveSymbols->text(), QStringLiteral("Show &symbols"));
    EXPECT_EQ(P->CheckBox_Text->text(), QStringLiteral("With legend text"));
    // Without legends the list would be empty, and the checks below would fail for a reason that
    // has nothing to do with the picker.
    if (!G->HasLegends(false))
        GTEST_SKIP() << "the graph shows no legends";
    ASSERT_EQ(P->ListBox_Curves->count(), 2);
    EXPECT_EQ(P->ListBox_Curves->currentRow(), 0);
    EXPECT_TRUE(F.Action_RV_InsertCurve->isEnabled() == G->HasLegends(true));

    const bool symbols = G->StyleLayout().FCurves.HaveSymbols;
    // The check box acts on the graph's own layout at once, without the picker being confirmed.
    P->CheckBox_HaveSymbols->click();
    EXPECT_NE(G->StyleLayout().FCurves.HaveSymbols, symbols);

    F.FRichViewEdit->clear();
    // The answer has to be registered before Insert_CurveLegends, which shows the picker modally
    // and returns after it is closed. The lambda selects both curves, asks for the legend text and
    // accepts.
    Answer_NextModal<TForm_AnnotCurves>([](TForm_AnnotCurves *D) {
        D->ListBox_Curves->selectAll();
        D->CheckBox_Text->setChecked(true);
        D->accept();
    });
    F.Insert_CurveLegends();
    // One reference is inserted per selected curve, and with the text option the curve's name
    // follows in the document as ordinary text.
    EXPECT_EQ(Get_LegendRefTags(*F.FRichViewEdit->document()).size(), 2);
    EXPECT_TRUE(F.FRichViewEdit->toPlainText().contains(QStringLiteral("Left two")));
    // The selection stays for the next insertion.
    EXPECT_EQ(P->ListBox_Curves->selectedItems().size(), 2);
}

// The chosen rows' curves come from one table of the graph's curves, not from
// a search through the curves per row; a curve gone since is left out.
TEST(AnnotCurvesRows, ChosenCurvesAreFoundWithoutASearchPerRow)
{
    dialoggraphs::TCurveGraphOf<dialoggraphs::TSearchCountingGraph> graph(12);
    TForm_AnnotCurves picker(nullptr, graph.G.get());
    ASSERT_EQ(picker.ListBox_Curves->count(), 12);
    // The picker opens with a selection of its own, so it is cleared to leave exactly the four
    // rows chosen below.
    picker.ListBox_Curves->clearSelection();
    for (int32_t i : {1, 4, 5, 9})
        picker.ListBox_Curves->item(i)->setSelected(true);
    picker.CheckBox_Text->setChecked(true);
    // The curve of row 5 is deleted while its row stays selected, so the picker holds a row whose
    // curve no longer exists.
    graph.G->Delete_Curve(graph.Curves[5], true);
    // The counter is set back after the deletion, so that it counts the searches of Get_Param
    // alone.
    graph.G->Searches = 0;
    std::vector<TCurveDataGraph *> chosen;
    bool withText = false;
    picker.Get_Param(chosen, withText);
    EXPECT_EQ(graph.G->Searches, 0);
    // The remaining three come in the order of the rows. The deleted one is dropped without an
    // error or a null entry.
    EXPECT_EQ(chosen,
              (std::vector<TCurveDataGraph *>{graph.Curves[1], graph.Curves[4], graph.Curves[9]}));
    EXPECT_TRUE(withText);
}

// ---------------------------------------------------------------------------
// Pictures of the dialogs beside a small curve graph, for a look at them

#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "MVLib/graphforms/XG_Marker_Contour_Form.h"
#include "MVLib/graphforms/XG_Marker_Graph_Form.h"
#include "MVLib/graphforms/XG_Marker_ProcWin_Form.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"
#include "support/WindowShots.h"

#include <QFormLayout>
#include <QHBoxLayout>

TEST(DialogPictures, MarkerWindowAndAnnotationDialogsBesideASmallGraph)
{
    const QString dir = Shot_Dir();
    if (dir.isEmpty())
        GTEST_SKIP() << "set ORYX_PICTURES and run under X";
    // This test has no fixture, so it starts and shuts down the graph units itself. The blocks in
    // between make sure that the widgets are destroyed before the shutdown.
    GraphUnits_Startup();
    {
        QWidget host;
        host.setWindowTitle(QStringLiteral("Curve graph"));
        // The graph and the list are children of the host, which deletes them at the end of the
        // block.
        auto *graph = new TKGraph_Curves(&host);
        auto *legends = new TKGListbox(&host);
        auto *layout = new QHBoxLayout(&host);
        layout->addWidget(graph, 3);
        layout->addWidget(legends, 1);
        graph->Set_LegendListbox(legends);
        graph->Set_ProcWinEnabled(true);
        graph->Set_xRange({0, 10});
        for (int32_t k = 0; k < 3; ++k) {
            TCurveDataGraph *CD = graph->AddLeftCurve(11, false, QStringLiteral("Response %1").arg(k + 1));
            CD->Reset_Add(11, 0);
            for (int32_t i = 0; i <= 10; ++i)
                CD->Point_Add(i, Complex{(k + 1) * std::sin(i * 0.5), 0});
            CD->Check_Curve();
        }
        // The legends are filled once the curves exist, and the graph is then updated for the two
        // axes the curves use.
        legends->UpdateLegends();
        graph->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
        host.setGeometry(40, 60, 620, 380);
        host.show();
        // The first layout and painting have to be done before the marker and the annotation are
        // placed.
        QApplication::processEvents();
        graph->New_Marker(mt_Line, {4, 0});
        graph->Execute_Annot_New(nullptr);
        TGraphAnnot *A = graph->Annot(0);
        TAnnotParamClass P;
        A->Get_Param(P);
        P.FText = QStringLiteral("Peak at 4 Hz");
        A->Set_Param(P);
        // Puts a dialog 12 pixels to the right of the host's frame, so that one screen picture
        // shows both without overlap.
        const auto besideHost = [&](QWidget &aForm) {
            aForm.move(host.frameGeometry().right() + 12, host.y());
            aForm.show();
        };
        {
            TForm_MarkerGraph form(graph);
            form.Set_Value({4, 0}, graph->Get_GraphView());
            besideHost(form);
            Save_Screen(dir + QStringLiteral("/marker_graph_screen.png"), Union_Frames({&host, &form}));
        }
        {
            TForm_MarkerContour form(graph);
            // The curve graph has no contour view of its own, so its view is copied and given a
            // legend, a y range and a level range for this form.
            TGraphViewRec V = graph->Get_GraphView();
            V.HasLegend = true;
            V.yRange = {-3, 3};
            V.zRange = {-40, 0};
            V.zBodeType = btLevel;
            form.Set_NewValue(V, 0, 0);
            besideHost(form);
            Save_Screen(dir + QStringLiteral("/marker_contour_screen.png"), Union_Frames({&host, &form}));
        }
        {
            TForm_ProcWin form(graph);
            form.SetParam(graph->Get_GraphView(), false, graph->ProcWin());
            // The x1 page is switched on before its window type is chosen, so the picture shows
            // the settings in use.
            form.CheckBox_x1->click();
            form.WinTypeButton(0, pwt_Cos)->click();
            besideHost(form);
            Save_Screen(dir + QStringLiteral("/procwin_screen.png"), Union_Frames({&host, &form}));
            // The screen picture shows one page; this sheet puts all pages of the form into one
            // picture.
            Pages_Sheet(form, *form.PageControl).save(dir + QStringLiteral("/procwin_pages.png"));
        }
        {
            TForm_Annot form(graph, graph);
            form.Set_Param({A});
            besideHost(form);
            form.PageControl->setCurrentIndex(0);
            Save_Screen(dir + QStringLiteral("/annot_screen.png"), Union_Frames({&host, &form}));
            Pages_Sheet(form, *form.PageControl).save(dir + QStringLiteral("/annot_pages.png"));
            TForm_AnnotCurves *picker = form.AnnotCurves();
            picker->ListBox_Curves->selectAll();
            besideHost(*picker);
            Save_Screen(dir + QStringLiteral("/annot_curves_screen.png"), Union_Frames({&host, picker}));
            // The picker belongs to the form and is hidden so that it does not appear in later
            // pictures.
            picker->hide();
        }
        {
            graph->Execute_Annot_New(nullptr);
            // The position of the new annotation in the list is not assumed: whichever of the two
            // is not A must be B.
            TGraphAnnot *B = graph->Annot(0) == A ? graph->Annot(1) : graph->Annot(0);
            B->Get_Param(P);
            // Alignment and frame width are set apart from those of A, so that the pages show the
            // marks for differing fields.
            P.FTextHAlign = gha_Right;
            P.FFrameWidth = 3;
            B->Set_Param(P);
            TForm_Annot form(graph, graph);
            form.Set_Param({A, B});
            besideHost(form);
            Pages_Sheet(form, *form.PageControl).save(dir + QStringLiteral("/annot_multi_pages.png"));
        }
        // The graph lets go of the list while both still exist; the host deletes them right after
        // this.
        graph->Set_LegendListbox(nullptr);
    }
    {
        // The range helpers' drawn lists.
        QWidget panel;
        panel.setWindowTitle(QStringLiteral("Range lists"));
        auto *form = new QFormLayout(&panel);
        auto *bode = new QComboBox(&panel);
        auto *axis = new QComboBox(&panel);
        auto *level = new QComboBox(&panel);
        auto *units = new QComboBox(&panel);
        // The four lists are filled first and then given their drawing functions, which paint the
        // entries in place of the plain text.
        Fill_BodeCombo(false, bode, false);
        Fill_AxisTypeCombo({}, axis);
        Fill_LevelTypeCombo(level, true);
        Fill_UnitCombos({units}, {});
        Select_UnitCombo(ut_Frequency, units);
        Setup_ComboDrawItem(bode, DrawItem_BodeCombo);
        Setup_ComboDrawItem(axis, DrawItem_AxisTypeCombo);
        Setup_ComboDrawItem(level, DrawItem_LevelTypeCombo);
        Setup_ComboDrawItem(units, DrawItem_UnitCombo);
        units->setMinimumWidth(280);
        level->setMinimumWidth(380);
        form->addRow(QStringLiteral("Bode type"), bode);
        form->addRow(QStringLiteral("Axis type"), axis);
        form->addRow(QStringLiteral("Level type"), level);
        form->addRow(QStringLiteral("Unit"), units);
        panel.setGeometry(40, 60, 460, 160);
        panel.show();
        QApplication::processEvents();
        // A popup is a window of its own and may reach beyond the panel, so a fixed part of the
        // screen is saved. It starts 10 pixels left of the panel and 30 above it and leaves room
        // below for the open list.
        level->showPopup();
        Save_Screen(dir + QStringLiteral("/range_lists_level.png"), QRect(30, 30, 700, 420));
        level->hidePopup();
        units->showPopup();
        Save_Screen(dir + QStringLiteral("/range_lists_units.png"), QRect(30, 30, 700, 420));
        units->hidePopup();
    }
    GraphUnits_Shutdown();
}
