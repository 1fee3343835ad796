#include "MVLib/K_ConfirmForm.h"

#include "MVLib/K_Procs_Deferred.h"
#include "platform/P_Keys.h"
#include "platform/P_Screens.h"
#include "support/ModalAnswer.h"
#include "support/RecordedHelp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <functional>
#include <optional>

namespace {

class TCtrlKeys : public TKeySource
{
public:
    bool CtrlDown = false;
    bool IsKeyDown(int Key) const override { return CtrlDown && Key == Qt::Key_Control; }
    bool TakeKeyPressed(int) override { return false; }
};

class TOneScreen : public TScreenSource
{
public:
    QList<TScreenArea> Screens() const override
    {
        return {{QRect(0, 0, 1920, 1080), QRect(0, 40, 1920, 1040)}};
    }
};

// A main form, the keys and a monitor of the test's own.
class ConfirmDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        Keys_SetSource(&Keys);
        Screens_SetSource(&Screen);
        MainForm.setGeometry(500, 300, 800, 600);
        Set_MainForm(&MainForm);
    }
    void TearDown() override
    {
        Set_MainForm(nullptr);
        Screens_SetSource(nullptr);
        Keys_SetSource(nullptr);
    }
    // Runs Confirm_DeleteItems(aText), looks at the dialog with aLook and
    // closes it with aClose.
    std::optional<bool> Ask(const QString &aText, std::function<void(TForm_Confirm *)> aClose,
                            std::function<void(TForm_Confirm *)> aLook = {})
    {
        bool shown = false;
        Answer_NextModal<TForm_Confirm>([&](TForm_Confirm *aForm) {
            shown = true;
            if (aLook)
                aLook(aForm);
            aClose(aForm);
        });
        const bool answer = Confirm_DeleteItems(aText);
        if (!shown)
            return std::nullopt;
        return answer;
    }

    TCtrlKeys Keys;
    TOneScreen Screen;
    QWidget MainForm;
};

TEST(ConfirmForm, AsDesigned)
{
    TForm_Confirm form(nullptr);
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_Confirm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Please confirm..."));
    EXPECT_EQ(form.size(), QSize(470, 264));
    EXPECT_EQ(Get_HelpContext(&form), 1090);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form.font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_EQ(form.palette().color(QPalette::Window),
              QToolTip::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(form.Memo->palette().color(QPalette::Base), form.palette().color(QPalette::Window));

    EXPECT_EQ(form.Memo->parentWidget(), form.Panel_Editor);
    EXPECT_TRUE(form.Memo->isReadOnly());
    EXPECT_EQ(form.Memo->height(), 109);
    EXPECT_EQ(form.Memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(form.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    EXPECT_EQ(form.Check_NotAgain->parentWidget(), form.Panel_Checkbox);
    EXPECT_EQ(form.Check_NotAgain->text(), QStringLiteral("&Do not show me again"));
    EXPECT_EQ(form.Check_NotAgain->geometry(), QRect(8, 4, 166, 18));
    EXPECT_FALSE(form.Check_NotAgain->isChecked());
    EXPECT_EQ(form.DialogButtons->standardButtons(),
              QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    form.show();
    // The bands: the editor fills what the check-box band (26) and the
    // buttons (39) leave, in this order from the top.
    EXPECT_EQ(form.Panel_Checkbox->geometry(), QRect(0, 264 - 39 - 26, 470, 26));
    EXPECT_EQ(form.DialogButtons->geometry(), QRect(0, 264 - 39, 470, 39));
    EXPECT_EQ(form.Panel_Editor->geometry(), QRect(0, 0, 470, 264 - 39 - 26));
    EXPECT_EQ(form.Memo->geometry(), QRect(8, 8, 470 - 16, 109));
    EXPECT_EQ(form.Memo->LeftMargin(), 4);

    // Resizing keeps the memo's height and its left margin.
    form.resize(700, 420);
    EXPECT_EQ(form.Memo->geometry(), QRect(8, 8, 700 - 16, 109));
    EXPECT_EQ(form.Memo->LeftMargin(), 4);
}

TEST(ConfirmForm, QuestionAboveTheLinesOfTheText)
{
    const QString q = QStringLiteral("Delete these item(s)?");
    const std::pair<const char *, QStringList> cases[] = {
        {"", {q}},
        {"Marker 1", {q, "Marker 1"}},
        {"Marker 1\r\nMarker 2", {q, "Marker 1", "Marker 2"}},
        {"a\rb\nc\r\n", {q, "a", "b", "c"}},
        {"a\n\nb", {q, "a", "", "b"}},
        {"\r\n", {q, ""}},
    };
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(Confirm_DeleteItemsLines(QString::fromUtf8(text)), lines) << text;
}

TEST_F(ConfirmDialog, AnswersAndWhatItShows)
{
    const std::pair<std::function<void(TForm_Confirm *)>, bool> closes[] = {
        {[](TForm_Confirm *f) { f->DialogButtons->button(QDialogButtonBox::Ok)->click(); }, true},
        {[](TForm_Confirm *f) { f->DialogButtons->button(QDialogButtonBox::Cancel)->click(); },
         false},
        {[](TForm_Confirm *f) { f->close(); }, false},
    };
    for (const auto &[close, answer] : closes) {
        const auto result = Ask(QStringLiteral("Marker 1\r\nLegend"), close, [&](TForm_Confirm *f) {
            EXPECT_EQ(f->parentWidget(), &MainForm);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Please confirm..."));
            EXPECT_EQ(f->Memo->toPlainText(),
                      QStringLiteral("Delete these item(s)?\nMarker 1\nLegend"));
            // The check box is gone, its band is not.
            EXPECT_FALSE(f->Check_NotAgain->isVisible());
            EXPECT_TRUE(f->Panel_Checkbox->isVisible());
            // Centred over the main form.
            EXPECT_EQ(f->pos(), QPoint(900 - 235, 600 - 132));
        });
        EXPECT_EQ(result, std::optional<bool>(answer));
    }
}

TEST_F(ConfirmDialog, KeptOnTheWorkAreaAtTheTopLeft)
{
    MainForm.setGeometry(-500, -300, 400, 300);
    const auto result = Ask(
        QString(), [](TForm_Confirm *f) { f->reject(); },
        [](TForm_Confirm *f) {
            EXPECT_EQ(f->pos(), QPoint(0, 40));
            EXPECT_EQ(f->Memo->toPlainText(), QStringLiteral("Delete these item(s)?"));
        });
    EXPECT_EQ(result, std::optional<bool>(false));
}

TEST_F(ConfirmDialog, F1OpensItsTopicAndLeavesTheQuestionOpen)
{
    TRecordedHelp help;
    QString topic;
    bool stillAsking = false;
    const auto result = Ask(QStringLiteral("Marker 1"), [&](TForm_Confirm *f) {
        topic = help.F1_Topic(f);
        stillAsking = f->isVisible();
        f->grab().save(QStringLiteral("/tmp/oryx_confirm_dialog.png"));
        f->reject();
    });
    EXPECT_EQ(topic, QStringLiteral("1090"));
    EXPECT_TRUE(stillAsking);
    EXPECT_EQ(result, std::optional<bool>(false));
}

TEST_F(ConfirmDialog, CtrlDeletesWithoutAsking)
{
    Keys.CtrlDown = true;
    // A dialog that came up all the same would be turned down.
    bool shown = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    guard.start(300);
    EXPECT_TRUE(Confirm_DeleteItems(QStringLiteral("Marker 1")));
    EXPECT_FALSE(shown);
    Keys.CtrlDown = false;
    EXPECT_EQ(Ask(QStringLiteral("Marker 1"), [](TForm_Confirm *f) { f->accept(); }),
              std::optional<bool>(true));
}

} // namespace
