/*
 * Drives a zoom combo box linked to a print preview with synthetic key events and checks both the
 * text it shows and the mode and scale the preview ends up with. Typed text stays in the box until
 * Enter, which turns its digits into a clamped scale, switches the preview to a custom zoom and
 * hands it the focus. The fixture puts both widgets in one shown window and diverts message boxes
 * into a list, so a refused entry can be read back instead of blocking the run.
 */
#include "app/printing/PSCombo.h"

#include "PreviewTestJobs.h"
#include "platform/P_MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// A key pressed and released on the widget with the focus, as typing does.
void Key_Click(QWidget *aWidget, int aKey, const QString &aText = QString())
{
    // sendEvent delivers synchronously, so these events can live on the stack and a test can check
    // the outcome as soon as the call returns.
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, aText);
    QApplication::sendEvent(aWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, aKey, Qt::NoModifier, aText);
    QApplication::sendEvent(aWidget, &release);
}

void Key_Clicks(QWidget *aWidget, const QString &aText)
{
    // A digit gets its real key code, '7' becoming Qt::Key_7, and other characters get
    // Key_unknown. The character itself travels as the event's text, so '%' or '.' still reaches
    // the box and has to be filtered there.
    for (QChar c : aText)
        Key_Click(aWidget, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
}

TEST(ScaleDigits, KeepsTheDigitsInOrderAndClampsToTheZoomRange)
{
    struct Case
    {
        const char *Text;
        bool Ok;
        int32_t Scale;
    };
    // Digits are collected from anywhere in the text, so "Whole page (33%)" gives 33. The result
    // is held to 10..1000: "5" rises to 10, and twenty nines end at 1000 instead of wrapping
    // round. Only a text without digits fails.
    const Case cases[] = {{"Whole page (33%)", true, 33}, {"250", true, 250},  {"5", true, 10},
                          {"2000", true, 1000},           {"0", true, 10},     {"", false, 0},
                          {"abc%", false, 0},             {"99999999999999999999", true, 1000},
                          {"0000150", true, 150}};
    for (const Case &c : cases) {
        int32_t scale = -1;
        EXPECT_EQ(Get_ScaleFromDigits(QString::fromLatin1(c.Text), scale), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(scale, c.Scale) << c.Text;
        }
    }
}

// A zoom box on a preview of a one-page job.
class ComboTest : public FakePrinterTest
{
protected:
    void SetUp() override
    {
        FakePrinterTest::SetUp();
        // Owner is declared before Window and is therefore destroyed after it, so the window's
        // child widgets go before Owner does.
        Job = new TTestJob(&Owner, QStringLiteral("Job"), 1);
        Window.resize(500, 700);
        Preview = new TPreview(&Window);
        Preview->setGeometry(0, 40, 500, 660);
        Preview->Set_PrintJob(Job);
        Combo = new TPreviewComboBox(&Window);
        // Qt grants focus only in a visible window, and the tests rely on setFocus and hasFocus.
        Window.show();
        QApplication::processEvents();
        // Answers at once with Ok, so no modal box waits for a user. The previous display is kept
        // for TearDown.
        FOldDisplay = Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Messages.append(aRequest.Text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The installed lambda captures this fixture, so it must be gone before the fixture is
        // destroyed.
        Set_MessageBoxDisplay(FOldDisplay);
        FakePrinterTest::TearDown();
    }

    void Type(const QString &aText)
    {
        Combo->setFocus();
        // Selecting everything and deleting it makes aText replace the shown text. An empty aText
        // just leaves the box empty.
        Combo->lineEdit()->selectAll();
        Key_Click(Combo, Qt::Key_Backspace);
        Key_Clicks(Combo, aText);
    }

    QObject Owner;
    QWidget Window;
    TTestJob *Job = nullptr;
    TPreview *Preview = nullptr;
    TPreviewComboBox *Combo = nullptr;
    QStringList Messages;
    TMessageBoxDisplay FOldDisplay;
};

TEST_F(ComboTest, ShowsTheScaleOfItsPreviewOrNotLinked)
{
    // The preview already exists in the same window, but the box ignores it until Set_Preview
    // links them.
    EXPECT_EQ(Combo->currentText(), QStringLiteral("not linked"));
    EXPECT_EQ(Combo->size(), QSize(125, 21));
    Combo->Set_Preview(Preview);
    EXPECT_EQ(Combo->currentText(), Preview->ScaleText());
    EXPECT_TRUE(Combo->currentText().startsWith(QStringLiteral("Whole page (")));

    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(150);
    EXPECT_EQ(Combo->currentText(), QStringLiteral("150%")) << "every refresh is shown";

    // The box must drop its pointer when the preview dies. Deleting a child also removes it from
    // Window, so it is not deleted a second time.
    delete Preview;
    EXPECT_EQ(Combo->Preview(), nullptr);
    EXPECT_EQ(Combo->currentText(), QStringLiteral("not linked"));
}

TEST_F(ComboTest, TypedScalesAreClampedAndOnlyDigitsAreTaken)
{
    Combo->Set_Preview(Preview);
    struct Case
    {
        const char *Typed;
        const char *Shown;
        int32_t Scale;
    };
    // Shown is the text before Enter, Scale the result after it. "12.5" loses its dot while typing
    // and becomes 125, whereas "5" stays "5" until Enter raises it to 10.
    const Case cases[] = {{"250", "250", 250},   {"5", "5", 10},       {"2000", "2000", 1000},
                          {"12.5", "125", 125}, {"7x5%", "75", 75},   {"99999999999", "99999999999", 1000}};
    for (const Case &c : cases) {
        Type(QString::fromLatin1(c.Typed));
        EXPECT_EQ(Combo->currentText(), QString::fromLatin1(c.Shown)) << c.Typed;
        Key_Click(Combo, Qt::Key_Return);
        EXPECT_EQ(Preview->ViewMode(), vmCustom) << c.Typed;
        EXPECT_EQ(Preview->ViewScale(), c.Scale) << c.Typed;
        // Enter moves the focus to the preview, which is why Type sets it back to the box in each
        // round.
        EXPECT_TRUE(Preview->hasFocus()) << c.Typed;
        EXPECT_EQ(Combo->currentText(), QStringLiteral("%1%").arg(c.Scale)) << c.Typed;
    }
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(ComboTest, EnterOnTheShownTextTakesItsScale)
{
    Combo->Set_Preview(Preview);
    // Read before Enter, because Enter leaves the whole-page mode. A fitted scale may lie under
    // Preview_MinZoom, but one taken from the text is clamped up to it.
    const int32_t fitted = Preview->ViewScale();
    Combo->setFocus();
    Key_Click(Combo, Qt::Key_Return);
    EXPECT_EQ(Preview->ViewMode(), vmCustom);
    EXPECT_EQ(Preview->ViewScale(), std::max(fitted, Preview_MinZoom));
}

TEST_F(ComboTest, AnEmptyTextIsRefusedWithAMessage)
{
    Combo->Set_Preview(Preview);
    // Leaves 300 behind as the last custom scale before returning to the whole page. A refused
    // entry that brought back 300 instead of the fitted scale would then be noticed.
    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(300);
    Preview->Set_ViewMode(vmWholePage);
    const int32_t fitted = Preview->ViewScale();
    Type(QString());
    Key_Click(Combo, Qt::Key_Return);
    // Comparing the whole list also proves that the message came exactly once.
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Invalid scale value")});
    // The mode turns custom even though the text was refused; only the scale is kept.
    EXPECT_EQ(Preview->ViewMode(), vmCustom);
    EXPECT_EQ(Preview->ViewScale(), fitted) << "the scale stays as it was";
}

TEST_F(ComboTest, EscapeGivesUpTheTypedText)
{
    Combo->Set_Preview(Preview);
    const QString shown = Combo->currentText();
    // The 400 exists only as text at this point, so Escape has just the text to restore and the
    // preview keeps its mode.
    Type(QStringLiteral("400"));
    Key_Click(Combo, Qt::Key_Escape);
    EXPECT_EQ(Combo->currentText(), shown);
    EXPECT_EQ(Preview->ViewMode(), vmWholePage);
    EXPECT_TRUE(Preview->hasFocus());
}

TEST_F(ComboTest, TheListOffersTheModesAndTheZoomSteps)
{
    Combo->Set_Preview(Preview);
    const QString shown = Combo->currentText();
    Combo->showPopup();
    // Two fitting modes and eleven zoom steps, items 2 to 12. Filling the list must not disturb
    // the text on show.
    ASSERT_EQ(Combo->count(), 13);
    EXPECT_EQ(Combo->itemText(0), QStringLiteral("Whole page"));
    EXPECT_EQ(Combo->itemText(1), QStringLiteral("Page width"));
    EXPECT_EQ(Combo->itemText(2), QStringLiteral("10%"));
    EXPECT_EQ(Combo->itemText(12), QStringLiteral("1000%"));
    EXPECT_EQ(Combo->maxVisibleItems(), 13);
    EXPECT_EQ(Combo->currentText(), shown);
    Combo->hidePopup();

    struct Case
    {
        int Item;
        TViewMode Mode;
        int32_t Scale;
    };
    // Each choice differs in mode or scale from the one before, so an ignored signal would show.
    // Scale is compared only for vmCustom, as a fitted scale depends on the window.
    for (const Case c : {Case{9, vmCustom, 300}, Case{1, vmPageWidth, 0}, Case{2, vmCustom, 10},
                         Case{0, vmWholePage, 0}}) {
        emit Combo->activated(c.Item);
        EXPECT_EQ(Preview->ViewMode(), c.Mode) << c.Item;
        if (c.Mode == vmCustom) {
            EXPECT_EQ(Preview->ViewScale(), c.Scale) << c.Item;
        }
    }
}

} // namespace
