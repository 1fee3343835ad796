#pragma once
// Resolutions of the screen and the printer, and the program's start-up
// steps that read them.

#include "MVLib/K_Utils.h"

class QPaintDevice;

// P := the horizontal and vertical resolution of a device in dots per inch.
void Get_DeviceDPI(const QPaintDevice &aDevice, TPoint &P);
// The screen's resolution in the units that widgets and fonts use; 96 by 96
// without a screen.
void Get_ScreenDPI(TPoint &P);
// The resolution of the current printer.
void Get_PrinterDPI(TPoint &P);

// Reads the screen's vertical resolution for the margin conversions; the
// program calls it once its application object exists.
void Init_ScreenResolution();
// Selects the system's default printer when a printer is installed; errors of
// the printer set-up are swallowed.
void Init_Printer();
