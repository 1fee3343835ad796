/*
 * Checks which printer the program prints with and where its paper comes from. Current_Printer
 * gives one shared object: the platform's own, or one a test has put in its place. The office
 * tests install made-up print queues first, so that names, default queue and paper are known
 * whatever the machine has. Both replacements are global and are undone before the test is over.
 */
#include "platform/P_Printer.h"

#include "platform/P_PrinterDevice.h"

#include <QPageLayout>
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
    // Also a PDF printer, so the output format alone cannot be what makes Printer_PrintsToFile
    // true.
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
    // The replacement is a local object, so it must be taken out before the test returns; null
    // brings back the same platform printer as before, not a new one.
    Set_CurrentPrinter(nullptr);
    EXPECT_EQ(&Current_Printer(), platformPrinter);
}

// An office's print queues: the default one feeds Letter paper, the plotter
// A3 laid sideways.
class OfficePrintQueues : public testing::Test
{
protected:
    void SetUp() override
    {
        TPrintQueues queues;
        queues.Names = [] { return QStringList{"Front Desk", "Plotter"}; };
        queues.DefaultName = [] { return QStringLiteral("Front Desk"); };
        queues.DefaultPaper = [](const QString &aName) -> TPrintQueuePaper {
            if (aName == "Plotter")
                return {QPageSize(QPageSize::A3), QPageLayout::Landscape};
            if (aName == "Front Desk")
                return {QPageSize(QPageSize::Letter), QPageLayout::Portrait};
            return {};
        };
        // Keeps the queues that were in force, for TearDown to put back.
        FOld = Set_PrintQueues(queues);
    }
    void TearDown() override { Set_PrintQueues(FOld); }

    static QPageSize::PageSizeId Paper(const QPrinter &aPrinter)
    {
        return aPrinter.pageLayout().pageSize().id();
    }

private:
    TPrintQueues FOld;
};

TEST_F(OfficePrintQueues, ThePlatformPrinterTakesTheDefaultQueuesPaper)
{
    EXPECT_EQ(Printer_Names(), (QStringList{"Front Desk", "Plotter"}));
    EXPECT_EQ(Paper(Current_Printer()), QPageSize::Letter);
    EXPECT_EQ(Current_Printer().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(OfficePrintQueues, AnotherQueueBringsItsOwnPaper)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A4 is the paper of neither queue, so a match below can only come from the selection.
    printer.setPageSize(QPageSize(QPageSize::A4));
    const struct
    {
        const char *Queue;
        QPageSize::PageSizeId Paper;
        QPageLayout::Orientation Orientation;
    } choices[] = {
        {"Plotter", QPageSize::A3, QPageLayout::Landscape},
        {"Front Desk", QPageSize::Letter, QPageLayout::Portrait},
        {"Gone", QPageSize::Letter, QPageLayout::Portrait}, // tells no paper: kept
    };
    // One printer goes through the rows in order, and the last row depends on it: "Gone" expects
    // the Letter portrait that "Front Desk" has just set. The step from "Plotter" to "Front Desk"
    // also shows the sheet being turned back from landscape.
    for (const auto &c : choices) {
        Select_Printer(printer, c.Queue);
        EXPECT_EQ(Paper(printer), c.Paper) << c.Queue;
        EXPECT_EQ(printer.pageLayout().orientation(), c.Orientation) << c.Queue;
    }
}

} // namespace
