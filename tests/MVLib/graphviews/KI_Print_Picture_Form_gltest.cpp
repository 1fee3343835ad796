// The printing dialogs on a real X server: shown, their texts whole, and with
// ORYX_PICTURES set to a folder, written there for looking at.

#include "MVLib/SettingsSandbox.h"
#include "MVLib/graphviews/KI_Print_Abort_Form.h"
#include "MVLib/graphviews/KI_Print_Picture_Form.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage Shot(QWidget &aWindow, const char *aName)
{
    // The grab reads the screen and not the widget, so the picture holds what is really displayed.
    // The window must therefore be exposed and painted before Shot is called.
    const QImage image = aWindow.screen()->grabWindow(aWindow.winId()).toImage();
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    // Without the variable nothing is written and the image only goes back to the caller.
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QString::fromLatin1(aName)));
    return image;
}

int Colours(const QImage &aImage)
{
    // Samples one pixel in four, so the result is a lower bound. A window left blank gives 1,
    // which the tests' thresholds reject.
    QSet<QRgb> seen;
    for (int y = 0; y < aImage.height(); y += 2)
        for (int x = 0; x < aImage.width(); x += 2)
            seen.insert(aImage.pixel(x, y));
    return int(seen.size());
}

// Every label and button of the window shows its whole text.
void Expect_TextsWhole(QWidget &aWindow)
{
    // A width below the size hint means the text is cut off. Hidden and empty labels are skipped,
    // as they have nothing to show.
    for (QLabel *label : aWindow.findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    for (QAbstractButton *button : aWindow.findChildren<QAbstractButton *>())
        if (button->isVisible())
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->objectName().toStdString();
}

class PrintScreens : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        TPrinterCaps caps;
        // 600 dots per inch with 4960 x 7016 dots: 4960 / 600 x 25.4 is 210 mm and 7016 / 600 x
        // 25.4 is 297 mm, the A4 size the dialog has to name.
        caps.LogPixelsX = caps.LogPixelsY = 600;
        caps.PhysicalWidth = caps.HorzRes = 4960;
        caps.PhysicalHeight = caps.VertRes = 7016;
        FPrinter = std::make_unique<TFakePrinter>(caps, FRoot + "/out.pdf");
        Set_CurrentPrinter(FPrinter.get());
    }
    void TearDown() override
    {
        // The current printer is set as a raw pointer to FPrinter, so it is taken back before the
        // fixture destroys the object.
        Set_CurrentPrinter(nullptr);
        SettingsSandbox::TearDown();
    }
    std::unique_ptr<TFakePrinter> FPrinter;
};

TEST_F(PrintScreens, PrintDialogAndAbortWindow)
{
    TForm_PicturePrint form(nullptr, QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Exposed does not yet mean painted: the extra wait runs the event loop so that the contents
    // are there to be grabbed.
    QTest::qWait(100);
    EXPECT_EQ(form.Label_Printer_PageSize->text(), "A4 (210 x 297 mm)");
    Expect_TextsWhole(form);
    EXPECT_GT(Colours(Shot(form, "print_picture_dialog.png")), 4);

    TForm_PrintAbort *abort = form.Form_Abort();
    abort->SetParam("Printing...");
    abort->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(abort));
    QTest::qWait(100);
    Expect_TextsWhole(*abort);
    EXPECT_GT(Colours(Shot(*abort, "print_abort_window.png")), 3);
    abort->hide();
}

} // namespace
