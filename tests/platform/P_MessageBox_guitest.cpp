/*
 * Checks message boxes along two roads. With a display installed, Show_MessageBox hands it the
 * request and returns its answer; with none, a real QMessageBox runs and the result is the button
 * that closed it. The real box blocks its caller, so each such test arranges the answer first and
 * shows the box afterwards. The display is shared by the whole program, which is why the fixture
 * clears it after each test.
 */
#include "platform/P_MessageBox.h"

#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

TMessageBoxRequest Question(const QString &aText)
{
    TMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = QStringLiteral("Confirm");
    request.Text = aText;
    request.Buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    return request;
}

class MessageBoxTest : public testing::Test
{
protected:
    // Displays here capture locals of the test by reference, so none may stay installed once the
    // test body has ended.
    void TearDown() override { Set_MessageBoxDisplay({}); }
};

TEST_F(MessageBoxTest, InstalledDisplayGetsTheRequestAndGivesTheAnswer)
{
    TMessageBoxRequest seen;
    Set_MessageBoxDisplay([&seen](const TMessageBoxRequest &aRequest) {
        seen = aRequest;
        return QMessageBox::No;
    });
    EXPECT_EQ(Show_MessageBox(Question(QStringLiteral("Save?"))), QMessageBox::No);
    EXPECT_EQ(seen.Icon, QMessageBox::Question);
    EXPECT_EQ(seen.Caption, QStringLiteral("Confirm"));
    EXPECT_EQ(seen.Text, QStringLiteral("Save?"));
    EXPECT_EQ(seen.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST_F(MessageBoxTest, SettingADisplayReturnsThePreviousOne)
{
    int calls = 0;
    Set_MessageBoxDisplay([&calls](const TMessageBoxRequest &) {
        ++calls;
        return QMessageBox::Ok;
    });
    // Setting an empty display hands back the installed one, still callable; the count of 1 shows
    // it is the same one.
    TMessageBoxDisplay previous = Set_MessageBoxDisplay({});
    ASSERT_TRUE(previous);
    previous(Question(QString()));
    EXPECT_EQ(calls, 1);
}

TEST_F(MessageBoxTest, RealBoxShowsTextCaptionAndButtonsAndAnswersTheButtonPressed)
{
    Answer_NextModal<QMessageBox>([](QMessageBox *aBox) {
        EXPECT_EQ(aBox->windowTitle(), QStringLiteral("Confirm"));
        EXPECT_EQ(aBox->text(), QStringLiteral("Save project?\n\n  next line"));
        EXPECT_EQ(aBox->icon(), QMessageBox::Question);
        EXPECT_EQ(aBox->standardButtons(),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(aBox->textFormat(), Qt::PlainText);
        aBox->grab().save(QStringLiteral("/tmp/oryx_platform_messagebox.png"));
        aBox->button(QMessageBox::No)->click();
    });
    // Both a CR LF pair and a lone CR become one line feed, so "\r\n\r" arrives as "\n\n"; the two
    // leading spaces of the next line stay.
    EXPECT_EQ(Show_MessageBox(Question(QStringLiteral("Save project?\r\n\r  next line"))),
              QMessageBox::No);
}

TEST_F(MessageBoxTest, ClosingTheRealBoxAnswersItsEscapeButton)
{
    Answer_NextModal<QMessageBox>([](QMessageBox *aBox) { aBox->close(); });
    EXPECT_EQ(Show_MessageBox(Question(QStringLiteral("Close me"))), QMessageBox::Cancel);
    Answer_NextModal<QMessageBox>([](QMessageBox *aBox) { aBox->reject(); });
    EXPECT_EQ(Show_MessageBox(Question(QStringLiteral("Reject me"))), QMessageBox::Cancel);

    TMessageBoxRequest yesNo = Question(QStringLiteral("Yes or no"));
    // Without a Cancel button, closing the box falls to No.
    yesNo.Buttons = QMessageBox::Yes | QMessageBox::No;
    Answer_NextModal<QMessageBox>([](QMessageBox *aBox) { aBox->close(); });
    EXPECT_EQ(Show_MessageBox(yesNo), QMessageBox::No);
}

// Return presses the button the request names, whichever comes first.
TEST_F(MessageBoxTest, ReturnPressesTheDefaultTheRequestNames)
{
    // Both buttons take a turn as default, so a box that favoured a fixed one would fail a round.
    for (const QMessageBox::StandardButton wanted : {QMessageBox::Yes, QMessageBox::No}) {
        TMessageBoxRequest yesNo = Question(QStringLiteral("Open the old contents?"));
        yesNo.Buttons = QMessageBox::Yes | QMessageBox::No;
        yesNo.Default = wanted;
        Answer_NextModal<QMessageBox>([](QMessageBox *aBox) {
            // The key goes to the box itself and not to a button, so the box has to find its
            // default.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(aBox, &press);
        });
        EXPECT_EQ(Show_MessageBox(yesNo), wanted);
    }
}

TEST_F(MessageBoxTest, RealBoxIsApplicationModalWithoutParent)
{
    const auto box = Create_MessageBox(Question(QStringLiteral("x")));
    EXPECT_EQ(box->parent(), nullptr);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

} // namespace
