/*
 * Checks the termios side of the serial port on structures in memory, error numbers and device
 * numbers, so no device is opened. One group writes line settings into a mode, reads them back,
 * and covers speeds that either direction does not know. Another turns a hostile mode into the raw
 * working mode and demands that speed and frame format survive it. The rest map system errors to
 * the failure reported for a port, and decide by device number which terminals are refused. The
 * tests share no state, and the table-driven ones name each case by its row.
 */
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "PosixTermios.h"

namespace razidoziv {
namespace {

// The line is the input; the other fields are what termios must hold afterwards. For example
// 38400,o,7,1 must give B38400, CS7, both parity flags and no CSTOPB.
struct LineMapping {
    const char* name;
    LineSettings line;
    speed_t speed;
    tcflag_t size;
    bool parity;
    bool odd;
    bool twoStopBits;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const LineMapping& row, std::ostream* out) {
    *out << row.name;
}

class TermiosLineSettings : public ::testing::TestWithParam<LineMapping> {};

// Starts from the opposite of what is expected, so a flag left alone shows.
TEST_P(TermiosLineSettings, SetsSpeedAndFrameBits) {
    const LineMapping& row = GetParam();
    termios mode{};
    cfsetispeed(&mode, B1200);
    cfsetospeed(&mode, B1200);
    // Mark or space parity left by another program would turn every parity into a stuck bit.
    mode.c_cflag = (row.size == CS8 ? CS5 : CS8) | (row.parity ? 0 : PARENB) |
                   (row.odd ? 0 : PARODD) | (row.twoStopBits ? 0 : CSTOPB) | CMSPAR | CREAD |
                   CLOCAL;
    // Traced for O384Seven: the mode goes in with CS8, no PARENB, no PARODD and CSTOPB set, and
    // must come out with each of these reversed.
    ASSERT_TRUE(SetLineSettings(mode, row.line));
    EXPECT_EQ(cfgetospeed(&mode), row.speed);
    EXPECT_EQ(cfgetispeed(&mode), row.speed);
    // The size is a field, not a flag, so it is compared under its mask. CS5 is zero on Linux:
    // merely OR-ing it in would leave the CS8 that the mode started with.
    EXPECT_EQ(mode.c_cflag & CSIZE, row.size);
    EXPECT_EQ((mode.c_cflag & PARENB) != 0, row.parity);
    // Rows without parity start with PARODD set, so it must be cleared even though PARENB is off.
    EXPECT_EQ((mode.c_cflag & PARODD) != 0, row.odd);
    EXPECT_EQ((mode.c_cflag & CSTOPB) != 0, row.twoStopBits);
    EXPECT_EQ(mode.c_cflag & CMSPAR, 0u);
    EXPECT_EQ(mode.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    // Read back as the simulated module reads the line it is spoken to on.
    EXPECT_EQ(LineSettingsOf(mode), row.line);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, TermiosLineSettings,
    ::testing::Values(
        LineMapping{"N48", {4800, 'n', 8, 1}, B4800, CS8, false, false, false},
        LineMapping{"E96", {9600, 'e', 8, 1}, B9600, CS8, true, false, false},
        LineMapping{"E192", {19200, 'e', 8, 1}, B19200, CS8, true, false, false},
        LineMapping{"O384Seven", {38400, 'o', 7, 1}, B38400, CS7, true, true, false},
        LineMapping{"N576SixTwo", {57600, 'n', 6, 2}, B57600, CS6, false, false, true},
        LineMapping{"E1152FiveTwo", {115200, 'e', 5, 2}, B115200, CS5, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TermiosLineSettingsSpeed, SpeedOutsideTheTableReadsAsZero) {
    termios mode{};
    // 1200 baud is a valid termios speed but not one that LineSettingsOf reports, hence the zero.
    cfsetospeed(&mode, B1200);
    EXPECT_EQ(LineSettingsOf(mode).baud, 0u);
}

TEST(TermiosLineSettingsSpeed, UnknownSpeedLeavesModeAlone) {
    termios mode{};
    cfsetospeed(&mode, B9600);
    mode.c_cflag |= CS7 | PARENB;
    const termios before = mode;
    // The frame asked for, 8 bits without parity, differs from the 7 bits with parity already set,
    // so settings applied halfway before the speed was rejected would show in c_cflag.
    EXPECT_FALSE(SetLineSettings(mode, {12345, 'n', 8, 1}));
    EXPECT_EQ(mode.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&mode), B9600);
}

TEST(TermiosWorkingMode, RawBothWaysAndKeepsTheLine) {
    termios mode{};
    cfsetispeed(&mode, B9600);
    cfsetospeed(&mode, B9600);
    mode.c_iflag = BRKINT | ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | PARMRK | INPCK;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_lflag = ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN;
    // OR-ed in rather than assigned, because Linux keeps speed bits in c_cflag as well.
    mode.c_cflag |= CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 5;
    SetWorkingMode(mode);
    EXPECT_EQ(mode.c_iflag, 0u);
    EXPECT_EQ(mode.c_oflag & OPOST, 0u);
    EXPECT_EQ(mode.c_lflag, 0u);
    // With hardware flow control left on, output could wait on the CTS line.
    EXPECT_EQ(mode.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(mode.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // Working mode must not touch the frame format; that belongs to SetLineSettings.
    EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB),
              static_cast<tcflag_t>(CS7 | PARENB | PARODD | CSTOPB));
    EXPECT_EQ(cfgetospeed(&mode), B9600);
    // With VMIN and VTIME both zero a read returns at once, even when no byte is there, so any
    // waiting is left to the caller.
    EXPECT_EQ(mode.c_cc[VMIN], 0);
    EXPECT_EQ(mode.c_cc[VTIME], 0);
}

// What the operator is told about a port that would not open follows from the system's error.
struct OpenErrorCase {
    const char* name;
    int error;
    OpenFailure failure;
};

void PrintTo(const OpenErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class OpenErrors : public ::testing::TestWithParam<OpenErrorCase> {};

TEST_P(OpenErrors, MapToTheReasonShownForAPassedOverPort) {
    EXPECT_EQ(FailureOfOpenError(GetParam().error), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Errno, OpenErrors,
    ::testing::Values(OpenErrorCase{"no_such_path", ENOENT, OpenFailure::NoDevice},
                      OpenErrorCase{"no_hardware_behind_ttyS", EIO, OpenFailure::NoDevice},
                      OpenErrorCase{"no_such_device", ENXIO, OpenFailure::NoDevice},
                      OpenErrorCase{"not_in_dialout", EACCES, OpenFailure::AccessDenied},
                      OpenErrorCase{"not_permitted", EPERM, OpenFailure::AccessDenied},
                      OpenErrorCase{"held_elsewhere", EBUSY, OpenFailure::Busy},
                      OpenErrorCase{"a_directory", EISDIR, OpenFailure::NotATerminal},
                      OpenErrorCase{"anything_else", EMFILE, OpenFailure::Other}),
    [](const ::testing::TestParamInfo<OpenErrorCase>& info) { return info.param.name; });

// A device that opened but answers the terminal query with an error is no port.
TEST(TerminalQueryErrors, NoTerminalSettingsMeansNotASerialDevice) {
    EXPECT_EQ(FailureOfTerminalQuery(ENOTTY), OpenFailure::NotATerminal);
    EXPECT_EQ(FailureOfTerminalQuery(EINVAL), OpenFailure::NotATerminal);  // /dev/urandom
    // The same EIO means NoDevice when the open itself fails; here the device did open, so it
    // falls under Other.
    EXPECT_EQ(FailureOfTerminalQuery(EIO), OpenFailure::Other);
}

struct DeviceNumber {
    const char* name;
    unsigned major;
    unsigned minor;
    bool refused;
};

void PrintTo(const DeviceNumber& row, std::ostream* out) {
    *out << row.name;
}

class RefusedTerminals : public ::testing::TestWithParam<DeviceNumber> {};

TEST_P(RefusedTerminals, ByDeviceNumber) {
    EXPECT_EQ(IsRefusedTerminal(makedev(GetParam().major, GetParam().minor)), GetParam().refused);
}

// Major 4 is shared: minors up to 63 are virtual consoles and 64 is the first UART, so the rows on
// both sides of that limit matter. Pseudo-terminals must pass, as PosixPortTest uses them as
// serial lines.
INSTANTIATE_TEST_SUITE_P(Devices, RefusedTerminals,
                         ::testing::Values(DeviceNumber{"own_terminal", 5, 0, true},
                                           DeviceNumber{"console", 5, 1, true},
                                           DeviceNumber{"pty_multiplexer", 5, 2, true},
                                           DeviceNumber{"current_console", 4, 0, true},
                                           DeviceNumber{"last_virtual_console", 4, 63, true},
                                           DeviceNumber{"first_uart", 4, 64, false},
                                           DeviceNumber{"usb_serial", 188, 0, false},
                                           DeviceNumber{"usb_modem", 166, 0, false},
                                           DeviceNumber{"pseudo_terminal", 136, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv
