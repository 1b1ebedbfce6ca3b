#pragma once

// The termios side of the serial device, apart from the device so that the mapping of
// line settings, of the working mode and of open errors can be checked without a terminal.
#include <sys/types.h>
#include <termios.h>

#include "LineSettings.h"
#include "SerialDevice.h"

namespace razidoziv {

// Raw bytes both ways, no flow control, modem lines ignored, reads that return at once;
// speed, parity, data and stop bits stay as they are.
void SetWorkingMode(termios& mode);

// Speed, parity, data bits and stop bits, every other framing flag (mark or space parity)
// cleared; false (mode untouched) for a speed outside the sweep's table.
bool SetLineSettings(termios& mode, const LineSettings& settings);

// The line settings a mode stands for; speed 0 for a speed outside the sweep's table.
LineSettings LineSettingsOf(const termios& mode);

// Why a device could not be opened, from the errno of the failed call.
OpenFailure FailureOfOpenError(int error);
// Why a device that opened is no port, from the errno of its failed terminal query (a device
// without terminal settings answers ENOTTY, some such as the random devices EINVAL).
OpenFailure FailureOfTerminalQuery(int error);

// Terminals that are never a serial line whatever name leads to them: the process's own
// terminal (/dev/tty), the system console, the pseudo-terminal multiplexer (/dev/ptmx) and the
// virtual consoles (/dev/tty0 to /dev/tty63), where frames would land on a screen.
bool IsRefusedTerminal(dev_t device);

}  // namespace razidoziv
