// A symbol chosen in the selector, or a curve legend inserted, right after a
// picture or a legend reference, or at the start of a paragraph that begins
// with a picture: it is text in the caret's style, as typed text is, and the
// picture or the reference stays once, in the annotation after Apply and in
// its graph file as it is saved, opened and saved again.

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graphforms/XG_Annotation_Legend_Form.h"
#include "support/AnnotFormFixture.h"
#include "support/Eventually.h"
#include "support/FakeLegendLink.h"
#include "support/ModalAnswer.h"
#include "support/PictureBytes.h"
#include "support/TextPictures.h"
#include "support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace graphfile;

namespace {

const QString cObject(QChar::ObjectReplacementCharacter);
const QString cRef = QLatin1String(cLegendRefText);
constexpr int cOmegaCode = 0x57; // the Symbol set's "W"

// One way of editing the text, step by step as a person does it.
enum TStep
{
    st_TypeR8,         // "R = 8 "
    st_TypeX,          // "x"
    st_TypeCurveA,     // "Curve A" and a new line
    st_TypeOmega,      // "Ω" from the keyboard
    st_Enter,
    st_Home,
    st_Left,
    st_PastePicture,   // a picture on the clipboard
    st_PasteRtfPicture, // RTF that ends in a picture
    st_ChooseOmega,    // the selector's Ω
    st_Legend,         // "Insert curve legend" without its text
    st_LegendWithText, // and with it
};

struct TInsertionCase
{
    const char *Name;
    std::vector<TStep> Steps;
    QString Text; // the annotation's, references as "_____"
    int Pictures;
    int Refs;
};

class AnnotInsertionsAlike : public TAnnotFormTest
{
protected:
    AnnotInsertionsAlike() : TAnnotFormTest({600, 400}) {}
    void SetUp() override
    {
        TAnnotFormTest::SetUp();
        TCurveDataGraph *CD = FGraph->AddLeftCurve(11, false, QStringLiteral("Curve A"));
        CD->Reset_Add(11, 0);
        for (int I = 0; I <= 10; ++I)
            CD->Point_Add(20 * std::pow(10.0, I * 0.3), Complex{double(I % 4), 0});
        CD->Check_Curve();
        FGraph->UpdateGraph(TGraphAxisSet{});
        FLegend = std::make_unique<TFakeLegendLink>(*FGraph);
        // The form lists the graph's curves as it is made.
        FForm = std::make_unique<TForm_Annot>(FGraph.get(), FGraph.get());
        FForm->Set_Param({FGraph->Annot(0)});
        FForm->show();
        QApplication::setActiveWindow(FForm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
        Editor().setFocus();
        Editor().clear();
    }
    void TearDown() override
    {
        FForm.reset();
        FLegend.reset();
        TAnnotFormTest::TearDown();
    }

    QWidget *Focused()
    {
        const QWidget *Focus = QApplication::focusWidget();
        EXPECT_EQ(Focus, FForm->FRichViewEdit)
            << (Focus != nullptr ? Focus->metaObject()->className() : "no widget") << ' '
            << (Focus != nullptr ? Focus->objectName().toStdString() : "");
        return FForm->FRichViewEdit;
    }
    void Paste(QMimeData *aData)
    {
        QGuiApplication::clipboard()->setMimeData(aData);
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    }
    // The selector's drop-down runs while the click on it is held; its
    // button is clicked once it shows.
    void Choose_Symbol(int aCode)
    {
        auto *Button = FForm->CharacterSelector->Palette()->findChild<QToolButton *>(
            QStringLiteral("Char_%1").arg(aCode));
        ASSERT_NE(Button, nullptr);
        bool Chosen = false;
        QTimer Poll;
        QObject::connect(&Poll, &QTimer::timeout, [&] {
            if (!Button->isVisible())
                return;
            Poll.stop();
            QTest::mouseClick(Button, Qt::LeftButton);
            Chosen = true;
        });
        Poll.start(10);
        QTest::mouseClick(FForm->CharacterSelector, Qt::LeftButton);
        EXPECT_TRUE(Eventually([&] { return Chosen; }));
        Back_ToForm();
    }
    // On a desktop the form is active again once a drop-down or a dialog over
    // it closes, and its editor gets the keys again; the offscreen platform
    // leaves that to the test.
    void Back_ToForm()
    {
        QApplication::setActiveWindow(FForm.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    }
    void Insert_Legend(bool aWithText)
    {
        bool Answered = false;
        Answer_NextModal<TForm_AnnotCurves>([&](TForm_AnnotCurves *D) {
            // On its box.
            if (D->CheckBox_Text->isChecked() != aWithText)
                QTest::mouseClick(D->CheckBox_Text, Qt::LeftButton, {},
                                  QPoint(8, D->CheckBox_Text->height() / 2));
            EXPECT_EQ(D->CheckBox_Text->isChecked(), aWithText);
            QListWidget *List = D->ListBox_Curves;
            QTest::mouseClick(List->viewport(), Qt::LeftButton, {},
                              List->visualItemRect(List->item(0)).center());
            QTest::mouseClick(D->DialogButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            Answered = true;
        });
        QTest::mouseClick(FForm->BtnInsertCurve, Qt::LeftButton);
        EXPECT_TRUE(Answered);
        Back_ToForm();
    }

    void Run(TStep aStep)
    {
        switch (aStep) {
        case st_TypeR8:
            QTest::keyClicks(Focused(), QStringLiteral("R = 8 "));
            break;
        case st_TypeX:
            QTest::keyClicks(Focused(), QStringLiteral("x"));
            break;
        case st_TypeCurveA:
            QTest::keyClicks(Focused(), QStringLiteral("Curve A"));
            QTest::keyClick(Focused(), Qt::Key_Return);
            break;
        case st_TypeOmega:
            QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown,
                                QStringLiteral("\u03a9"), Qt::NoModifier);
            break;
        case st_Enter:
            QTest::keyClick(Focused(), Qt::Key_Return);
            break;
        case st_Home:
            QTest::keyClick(Focused(), Qt::Key_Home);
            break;
        case st_Left:
            QTest::keyClick(Focused(), Qt::Key_Left);
            break;
        case st_PastePicture: {
            auto *Data = new QMimeData;
            Data->setData(QStringLiteral("image/png"),
                          picturebytes::Encoded(picturebytes::Flag(), "PNG"));
            Paste(Data);
            break;
        }
        case st_PasteRtfPicture: {
            auto *Data = new QMimeData;
            Data->setData(QStringLiteral("text/rtf"),
                          "{\\rtf1\\ansi {\\pict\\pngblip\\picwgoal1200\\pichgoal600 " +
                              picturebytes::Encoded(picturebytes::Flag(), "PNG").toHex() + "}}");
            Paste(Data);
            break;
        }
        case st_ChooseOmega:
            Choose_Symbol(cOmegaCode);
            break;
        case st_Legend:
        case st_LegendWithText:
            Insert_Legend(aStep == st_LegendWithText);
            break;
        }
    }

    // Runs the steps on an empty text, clicked into, and applies it.
    void Edit(const std::vector<TStep> &aSteps)
    {
        Editor().clear();
        QTest::mouseClick(Editor().viewport(), Qt::LeftButton);
        for (const TStep Step : aSteps)
            Run(Step);
        QTest::mouseClick(FForm->DialogButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    static void Expect_Text(const QTextDocument &aDoc, const TInsertionCase &aCase)
    {
        EXPECT_EQ(RichView_PlainText(aDoc), aCase.Text);
        EXPECT_EQ(int(textpictures::Pictures(aDoc).size()), aCase.Pictures);
        EXPECT_EQ(Get_LegendRefTags(aDoc).size(), aCase.Refs);
    }

    // The text stored after the steps, as the graph file keeps it.
    QByteArray Stored(const std::vector<TStep> &aSteps)
    {
        Edit(aSteps);
        return FGraph->Annot(0)->AnnotParam().FTextRVFStream;
    }

    std::unique_ptr<TFakeLegendLink> FLegend;
};

class AnnotInsertions : public AnnotInsertionsAlike,
                        public testing::WithParamInterface<TInsertionCase>
{};

} // namespace

TEST_P(AnnotInsertions, TheInsertedTextIsTextAndTheObjectStaysOnce)
{
    const TInsertionCase &Case = GetParam();
    ASSERT_TRUE(FForm->Action_RV_InsertCurve->isEnabled());
    Edit(Case.Steps);
    Keep_Picture(Editor().grab().toImage(),
                 QStringLiteral("annotation_inserted_%1.png").arg(QLatin1String(Case.Name)));
    Expect_Text(*Editor().document(), Case);
    Expect_Text(FGraph->Annot(0)->Document(), Case);
    EXPECT_EQ(FGraph->Annot(0)->AnnotParam().FText.contains(cObject), Case.Pictures > 0);
    Expect_SavedAndOpenedAlike(
        [&](TKGraph_Curves &aOpened) { Expect_Text(aOpened.Annot(0)->Document(), Case); });
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    AfterObjects, AnnotInsertions,
    testing::Values(
        TInsertionCase{"SymbolAfterAPastedPicture",
                       {st_TypeR8, st_PastePicture, st_ChooseOmega, st_TypeX},
                       "R = 8 " + cObject + QStringLiteral("\u03a9x"),
                       1,
                       0},
        TInsertionCase{"SymbolAfterPastedRtfEndingInAPicture",
                       {st_TypeR8, st_PasteRtfPicture, st_ChooseOmega, st_TypeX},
                       "R = 8 " + cObject + QStringLiteral("\u03a9x"),
                       1,
                       0},
        TInsertionCase{"SymbolAtTheStartOfAParagraphThatBeginsWithAPicture",
                       {st_TypeR8, st_Enter, st_PastePicture, st_TypeX, st_Home, st_ChooseOmega},
                       QStringLiteral("R = 8 \n\u03a9") + cObject + "x",
                       1,
                       0},
        TInsertionCase{"LegendWithItsTextAfterAPicture",
                       {st_TypeR8, st_PastePicture, st_LegendWithText},
                       "R = 8 " + cObject + " " + cRef + " Curve A\n",
                       1,
                       1},
        TInsertionCase{"LegendAtTheStartOfAParagraphThatBeginsWithAPicture",
                       {st_PastePicture, st_Home, st_Legend},
                       " " + cRef + " " + cObject,
                       1,
                       1},
        TInsertionCase{"SymbolAfterALegendReference",
                       {st_Legend, st_Left, st_ChooseOmega, st_TypeX},
                       " " + cRef + QStringLiteral("\u03a9x "),
                       0,
                       1}),
    [](const testing::TestParamInfo<TInsertionCase> &aInfo) {
        return std::string(aInfo.param.Name);
    });

// A symbol chosen or typed after a picture, and a legend inserted with its
// text or with the text typed after it, leave the same annotation.
TEST_F(AnnotInsertionsAlike, InsertedAndTypedTextGiveTheSameAnnotation)
{
    const QByteArray Chosen = Stored({st_TypeR8, st_PastePicture, st_ChooseOmega, st_TypeX});
    const QByteArray Typed = Stored({st_TypeR8, st_PastePicture, st_TypeOmega, st_TypeX});
    EXPECT_EQ(Chosen.count("{\\pict"), 1);
    EXPECT_EQ(Chosen.toStdString(), Typed.toStdString());

    const QByteArray Inserted = Stored({st_TypeR8, st_PastePicture, st_LegendWithText});
    const QByteArray Followed = Stored({st_TypeR8, st_PastePicture, st_Legend, st_TypeCurveA});
    EXPECT_TRUE(Inserted.contains("Curve A")) << Inserted.toStdString();
    EXPECT_EQ(Inserted.toStdString(), Followed.toStdString());
}
