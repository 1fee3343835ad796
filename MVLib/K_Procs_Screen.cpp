/*
 * Asks Qt for the dots per inch of a paint device, the primary screen or the current printer, and
 * hands the screen's vertical value to the margin conversions at start-up.
 */
#include "MVLib/K_Procs_Screen.h"

#include "MVLib/K_Procs_SysInfo.h"
#include "platform/P_Printer.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPrinter>
#include <QScreen>

void Get_DeviceDPI(const QPaintDevice &aDevice, TPoint &P)
{
    P = {aDevice.logicalDpiX(), aDevice.logicalDpiY()};
}

void Get_ScreenDPI(TPoint &P)
{
    // The cast gives null without an application object or with a plain QCoreApplication; neither
    // has a screen to ask.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen) {
        P = {96, 96};
        return;
    }
    P = {Round_Int(screen->logicalDotsPerInchX()), Round_Int(screen->logicalDotsPerInchY())};
}

void Get_PrinterDPI(TPoint &P)
{
    Get_DeviceDPI(Current_Printer(), P);
}

void Init_ScreenResolution()
{
    TPoint dpi;
    Get_ScreenDPI(dpi);
    Set_MarginDPI(dpi.Y);
}

void Init_Printer()
{
    try {
        if (!Printer_Names().isEmpty())
            Current_Printer();
    } catch (...) {
        // No default printer or one out of reach: printing reports it later.
    }
}
