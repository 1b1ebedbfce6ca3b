#pragma once

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "PtyPair.h"
#include "SameSettings.h"
#include "SerialPort.h"

namespace razidoziv::test {

// What the programs' signal tests share: a line left as another program leaves it, whether
// the tool holds it, and the check that an ended program put it back and let it go.

// A line as a login or another program leaves it: cooked, echoing, 9600 baud, stick parity.
inline termios UsedLine(termios mode) {
    mode.c_iflag |= ICRNL | IXON;
    mode.c_oflag |= OPOST | ONLCR;
    mode.c_lflag |= ICANON | ECHO | ISIG;
    mode.c_cflag |= CMSPAR | PARENB;
    cfsetispeed(&mode, B9600);
    cfsetospeed(&mode, B9600);
    return mode;
}

inline bool HeldExclusively(int terminal) {
    int exclusive = 0;
    return ioctl(terminal, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

// The line has the settings it had before, and the port is free again: not exclusive, no lock
// left, so this process can open it as COM1.
inline void ExpectPutBackAndReleased(const PtyPair& pty, const termios& before) {
    ExpectSameSettings(pty.TerminalSettings(), before);
    EXPECT_FALSE(HeldExclusively(pty.terminal()));
    EXPECT_TRUE(OpenCommPort(1, "19200,e,8,1"))
        << "open failure " << static_cast<int>(CommPort.lastFailure);
    CloseCommPort();
}

}  // namespace razidoziv::test
