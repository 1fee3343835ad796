#pragma once

// A fake printer put in place for one test, and what the tests read back
// from the PDF files it writes.

#include "MVLib/K_Utils.h"
#include "app/printing/Oryx_Venue_PrintJob.h"
#include "app/printing/PSJob.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

// An A4 sheet at 300 dpi with an unprintable border of 50 pixels left and
// right and 60 pixels at the top and bottom.
inline TPrinterCaps A4Caps()
{
    TPrinterCaps caps;
    caps.LogPixelsX = 300;
    caps.LogPixelsY = 300;
    caps.PhysicalWidth = 2480;
    caps.PhysicalHeight = 3508;
    caps.PhysicalOffsetX = 50;
    caps.PhysicalOffsetY = 60;
    caps.HorzRes = 2380;
    caps.VertRes = 3388;
    return caps;
}

class FakePrinterTest : public ::testing::Test
{
protected:
    void SetUp() override { UsePrinter(A4Caps(), true); }
    void TearDown() override { Set_CurrentPrinter(nullptr); }

    void UsePrinter(const TPrinterCaps &aCaps, bool aUsable)
    {
        Set_CurrentPrinter(nullptr);
        FPrinter = std::make_unique<TFakePrinter>(aCaps, PdfFile(), aUsable);
        Set_CurrentPrinter(FPrinter.get());
    }

    QString PdfFile() const { return FDir.filePath(QStringLiteral("out.pdf")); }

    // The pages of the PDF file printed last; -1 when there is none.
    int PdfPageCount() const
    {
        QFile file(PdfFile());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray data = file.readAll();
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        return int(QString::fromLatin1(data).count(page));
    }

    QTemporaryDir FDir;
    std::unique_ptr<TFakePrinter> FPrinter;
};
