// A port's own settings, whatever they were, are the same after the tool opened it, spoke
// with the module and closed it; the real drivers keep settings between opens, so the next
// program finds what it left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "Frame.h"
#include "GuestLine.h"
#include "MaintenanceFixture.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

struct Unusual {
    const char* name;
    speed_t speed;
    tcflag_t cflagOn;
    tcflag_t cflagOff;
    tcflag_t iflagOn;
    tcflag_t lflagOn;
};

std::ostream& operator<<(std::ostream& out, const Unusual& row) {
    return out << row.name;
}

std::string Describe(const termios& mode) {
    std::ostringstream text;
    char flags[160];
    std::snprintf(flags, sizeof flags, "iflag %07o oflag %07o cflag %07o lflag %07o speed %u/%u",
                  mode.c_iflag, mode.c_oflag, mode.c_cflag, mode.c_lflag, cfgetispeed(&mode),
                  cfgetospeed(&mode));
    text << flags << " cc";
    for (int i = 0; i < NCCS; ++i) text << ' ' << static_cast<int>(mode.c_cc[i]);
    return text.str();
}

bool SetDevice(const std::string& device, const Unusual& row) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios mode{};
    bool set = tcgetattr(fd, &mode) == 0;
    cfsetispeed(&mode, row.speed);
    cfsetospeed(&mode, row.speed);
    mode.c_cflag = (mode.c_cflag & ~row.cflagOff) | row.cflagOn;
    mode.c_iflag |= row.iflagOn;
    mode.c_lflag |= row.lflagOn;
    mode.c_cc[VMIN] = 3;
    mode.c_cc[VTIME] = 7;
    set = set && tcsetattr(fd, TCSANOW, &mode) == 0;
    close(fd);
    return set;
}

bool PutBack(const std::string& device, const termios& settings) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool set = tcsetattr(fd, TCSANOW, &settings) == 0;
    close(fd);
    return set;
}

class SettingsKept : public MaintenanceTest, public ::testing::WithParamInterface<Unusual> {};

TEST_P(SettingsKept, AfterTheToolClosesThePort) {
    ports.Link(Guest().port, Guest().device);
    termios original{};
    ASSERT_TRUE(DeviceSettings(Guest().device, original));
    ASSERT_TRUE(SetDevice(Guest().device, GetParam()));
    termios before{};
    ASSERT_TRUE(DeviceSettings(Guest().device, before));
    // Nothing of the tool's working mode may still be there, or the test would prove nothing.
    ASSERT_NE(before.c_cc[VMIN], 0);

    ASSERT_TRUE(OpenCommPort(Guest().port, Guest().line));
    TestLink window;
    EXPECT_TRUE(window.Transact("S01"));
    CloseCommPort();

    termios after{};
    ASSERT_TRUE(DeviceSettings(Guest().device, after));
    EXPECT_EQ(Describe(after), Describe(before));
    // The same again for a port given up after a try that found nothing.
    ASSERT_TRUE(OpenCommPort(Guest().port, "4800,n,8,1"));
    EXPECT_FALSE(window.Transact("S01"));
    CloseCommPort();
    ASSERT_TRUE(DeviceSettings(Guest().device, after));
    EXPECT_EQ(Describe(after), Describe(before));
    EXPECT_TRUE(PutBack(Guest().device, original));
}

INSTANTIATE_TEST_SUITE_P(
    Driver, SettingsKept,
    ::testing::Values(Unusual{"SevenBitsOddParityCanonical", B2400, CS7 | PARENB | PARODD, CSIZE,
                              IXON | ICRNL, ICANON | ECHO},
                      Unusual{"StickParityHardwareFlowControl", B19200,
                              CS8 | PARENB | CMSPAR | CRTSCTS, CSIZE, IXON | IXOFF, 0},
                      Unusual{"TwoStopBitsNoLocalNoHangUp", B1200, CS8 | CSTOPB,
                              CSIZE | CLOCAL | HUPCL, 0, ISIG}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
