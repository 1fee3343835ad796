// The printing dialogs on a real X server: shown, their texts whole, and with
// ORYX_PICTURES set to a folder, written there for looking at.

#include "MVLib/SettingsSandbox.h"
#include "MVLib/graphforms/KI_Print_Abort_Form.h"
#include "MVLib/graphforms/KI_Print_Picture_Form.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"
#include "support/WindowShots.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PrintScreens : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        TPrinterCaps caps;
        caps.LogPixelsX = caps.LogPixelsY = 600;
        caps.PhysicalWidth = caps.HorzRes = 4960;
        caps.PhysicalHeight = caps.VertRes = 7016;
        FPrinter = std::make_unique<TFakePrinter>(caps, FRoot + "/out.pdf");
        Set_CurrentPrinter(FPrinter.get());
    }
    void TearDown() override
    {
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
    QCoreApplication::sendPostedEvents(); // the layouts and paints of showing
    EXPECT_EQ(form.Label_Printer_PageSize->text(), "A4 (210 x 297 mm)");
    Expect_TextsWhole(form);
    EXPECT_GT(Shot_Colours(Window_Shot(form, "print_picture_dialog.png")), 4);

    TForm_PrintAbort *abort = form.Form_Abort();
    abort->SetParam("Printing...");
    abort->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(abort));
    QCoreApplication::sendPostedEvents(); // the layouts and paints of showing
    Expect_TextsWhole(*abort);
    EXPECT_GT(Shot_Colours(Window_Shot(*abort, "print_abort_window.png")), 3);
    abort->hide();
}

} // namespace
