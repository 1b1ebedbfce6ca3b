// The port map: a mapped port is the administrator's path, before the trial folder and the
// platform's own device; values that cannot name a device are dropped.
#include <gtest/gtest.h>

#include <string>

#include "LinkState.h"
#include "PortFolder.h"
#include "PortMap.h"
#include "SerialDevice.h"

namespace razidoziv {
namespace {

const std::string ByPath = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";
const std::string ById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";

class PortMapTest : public ::testing::Test {
  protected:
    test::LinkStateGuard guard_;
    test::PortFolder folder_;
};

TEST_F(PortMapTest, MappedPortsTakeTheirPathOthersKeepTheirs) {
    SetPortMap({{5, ByPath}, {1, ById}});
    EXPECT_EQ(DevicePathOf(5), ByPath);
    EXPECT_EQ(DevicePathOf(1), ById);
    EXPECT_EQ(MappedPathOf(5), ByPath);
    EXPECT_EQ(DevicePathOf(2), folder_.PortPath(2));
    EXPECT_EQ(MappedPathOf(2), "");
    EXPECT_EQ(DevicePathOf(17), folder_.PortPath(17));
}

TEST_F(PortMapTest, ValuesThatNameNoDeviceAndPortsOutsideTheRangeAreDropped) {
    SetPortMap({{0, ById},
                {17, ById},
                {-5, ById},
                {2, ""},
                {3, "ttyUSB0"},
                {4, "dev/ttyUSB0"},
                {6, "./COM6"},
                {7, std::string("/dev/ttyUSB1\0/x", 15)},
                {16, "/dev/ttyACM9"}});
    for (const int port : {0, 2, 3, 4, 6, 7, 17}) {
        EXPECT_EQ(MappedPathOf(port), "") << "COM" << port;
    }
    EXPECT_EQ(DevicePathOf(2), folder_.PortPath(2));
    EXPECT_EQ(DevicePathOf(17), folder_.PortPath(17));
    EXPECT_EQ(DevicePathOf(0), "");
    EXPECT_EQ(DevicePathOf(16), "/dev/ttyACM9");
}

// A new map replaces the old one as a whole; an empty one (and the tests' reset) ends it.
TEST_F(PortMapTest, ANewMapReplacesTheOld) {
    SetPortMap({{5, ByPath}, {6, ById}});
    SetPortMap({{6, ByPath}});
    EXPECT_EQ(DevicePathOf(5), folder_.PortPath(5));
    EXPECT_EQ(DevicePathOf(6), ByPath);
    test::ResetLinkState();
    EXPECT_EQ(DevicePathOf(6), folder_.PortPath(6));
}

}  // namespace
}  // namespace razidoziv
