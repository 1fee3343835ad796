#include "platform/P_Printer.h"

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
