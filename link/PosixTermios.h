#pragma once

// The termios side of the serial device, apart from the device so that the mapping of
// line settings and of the working mode can be checked without a terminal.
#include <termios.h>

#include "LineSettings.h"

namespace razidoziv {

// Raw bytes both ways, no flow control, modem lines ignored, reads that return at once;
// speed, parity, data and stop bits stay as they are.
void SetWorkingMode(termios& mode);

// Speed, parity, data bits and stop bits; false (mode untouched) for a speed termios lacks.
bool SetLineSettings(termios& mode, const LineSettings& settings);

}  // namespace razidoziv
