#pragma once

// The termios side of the serial device, apart from the device so that the mapping of
// line settings, of the working mode and of open errors can be checked without a terminal.
#include <termios.h>

#include "LineSettings.h"
#include "SerialDevice.h"

namespace razidoziv {

// Raw bytes both ways, no flow control, modem lines ignored, reads that return at once;
// speed, parity, data and stop bits stay as they are.
void SetWorkingMode(termios& mode);

// Speed, parity, data bits and stop bits; false (mode untouched) for a speed termios lacks.
bool SetLineSettings(termios& mode, const LineSettings& settings);

// The line settings a mode stands for; speed 0 for a speed outside the sweep's table.
LineSettings LineSettingsOf(const termios& mode);

// Why a device could not be opened, from the errno of the failed call.
OpenFailure FailureOfOpenError(int error);

}  // namespace razidoziv
