#include "platform/P_Printer.h"

#include "platform/P_PrinterDevice.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

TEST(CurrentPrinter, IsOneObjectForTheWholeProgram)
{
    EXPECT_EQ(&Current_Printer(), &Current_Printer());
}

TEST(CurrentPrinter, WithoutInstalledPrinterPrintsToPdfAt300Dpi)
{
    if (!Printer_Names().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    EXPECT_EQ(Current_Printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(Current_Printer().resolution(), 300);
    EXPECT_EQ(Current_Printer().pageLayout().pageSize().id(), QPageSize::A4);
    // The PDF printer lays out and prints, each time into a file named first.
    EXPECT_TRUE(Printer_Usable(Current_Printer()));
    EXPECT_TRUE(Printer_PrintsToFile(Current_Printer()));
    QPrinter other;
    other.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_FALSE(Printer_PrintsToFile(other)) << "only the platform's own printer asks";
}

TEST(CurrentPrinter, TestsCanPutTheirOwnInPlace)
{
    QPrinter own;
    QPrinter *platformPrinter = &Current_Printer();
    Set_CurrentPrinter(&own);
    EXPECT_EQ(&Current_Printer(), &own);
    Set_CurrentPrinter(nullptr);
    EXPECT_EQ(&Current_Printer(), platformPrinter);
}

} // namespace
