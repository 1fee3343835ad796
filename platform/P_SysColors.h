#pragma once

#include <cstdint>

// The system colours of the program's colour values (index in the low byte,
// high byte 0xFF) resolved through the application's palette, so that a
// colour named "window text" follows the desktop's theme.

// The colour of system colour Index as 0x00BBGGRR; black for an unknown index.
uint32_t SysColor_ToRGB(int32_t Index);
