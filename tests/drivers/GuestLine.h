#pragma once

// What the driver tests know of the machine they run in (scripts/driver-test starts them in
// its virtual machine, once per serial device): the device, its port number, the line the
// module answers on, and the folder shared with the host, which also takes requests to plug
// the USB adapter out and in again.
#include <termios.h>

#include <chrono>
#include <string>

#include "Frame.h"

namespace razidoziv::test {

// The longest an unanswered try may take here: the pauses of sending, the limit and its grace,
// and a margin. The guest is a machine emulated in software on a shared host, where such a try
// takes 100 to 300 ms more than the limit and the grace. A try that waited for the line rather
// than the clock would not end at all on a silent line, so a second of margin still tells them
// apart.
inline constexpr double LongestTryMs = 9 + ReplyTimeLimitMs + ReplyGraceMs + 1000;

struct GuestLine {
    std::string device;      // /dev/ttyS0, /dev/ttyUSB0, or a pseudo-terminal for comparison
    std::string name;        // how the figures name it: 16550, ftdi, pty
    int port = 0;            // the COM number the device stands for
    std::string line;        // the module's line, "57600,e,8,1"
    std::string serial;      // the module's serial number
    std::string results;     // the folder shared with the host
    std::string silentFlag;  // while this file exists, the module does not answer
    std::string deafFlag;    // while this file exists, the module reads nothing from the line
    std::string lateFlag;    // while this file exists, the module answers as late as it says
};

// From the environment (DRIVER_TEST_DEVICE ...); the test program refuses to run without.
const GuestLine& Guest();
bool ReadGuest();

// Asks the host to run a monitor command ("device_del ftdi") and waits until the path exists
// (or no longer does), at most the given time; false when it did not come to that.
bool AskHost(const std::string& command);
bool AwaitPath(const std::string& path, bool present, std::chrono::seconds limit);

// The process's descriptors that lead to the path; "(deleted)" ones too.
int DescriptorsOn(const std::string& path);

// The device's settings as a new opener finds them; false when it cannot be opened.
bool DeviceSettings(const std::string& device, termios& settings);

}  // namespace razidoziv::test
