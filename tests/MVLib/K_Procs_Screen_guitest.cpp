#include "MVLib/K_Procs_Screen.h"

#include "MVLib/K_Procs_SysInfo.h"
#include "platform/P_Printer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(Resolutions, OfADevice)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(23622); // 600 dpi
    TPoint dpi;
    Get_DeviceDPI(image, dpi);
    EXPECT_EQ(dpi, (TPoint{300, 600}));
}

TEST(Resolutions, OfTheScreenAndForTheMargins)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    TPoint dpi;
    Get_ScreenDPI(dpi);
    EXPECT_EQ(dpi.X, qRound(screen->logicalDotsPerInchX()));
    EXPECT_EQ(dpi.Y, qRound(screen->logicalDotsPerInchY()));

    const int32_t saved = Get_MarginDPI();
    Set_MarginDPI(1);
    Init_ScreenResolution();
    EXPECT_EQ(Get_MarginDPI(), dpi.Y);
    Set_MarginDPI(saved);
}

TEST(Resolutions, OfTheCurrentPrinter)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    Set_CurrentPrinter(&printer);
    TPoint dpi;
    Get_PrinterDPI(dpi);
    Set_CurrentPrinter(nullptr);
    EXPECT_EQ(dpi, (TPoint{600, 600}));
}

TEST(Resolutions, PrinterSetUpNeverFails)
{
    EXPECT_NO_THROW(Init_Printer());
}

} // namespace
