// What SetupAPI knows of the ports, under Wine: Wine lists no Ports-class devices, and only
// the ports its mount manager found when the prefix was made have DOS device names (the
// simulated modules' links of this prefix have none), so only what holds there is checked: an
// absent port is nothing, and whatever is listed is a known COM port.
#include <gtest/gtest.h>

#include <string>

#include "PortIdentity.h"
#include "SerialDevice.h"

namespace razidoziv {
namespace {

constexpr int AbsentPort = 9;

TEST(Win32PortIdentity, AnAbsentPortIsNothing) {
    const PortIdentity absent = IdentifyPort(DevicePathOf(AbsentPort));
    EXPECT_EQ(absent.device, "");
    EXPECT_FALSE(absent.known);
    EXPECT_FALSE(absent.usb);
    EXPECT_EQ(IdentifyPort("C:\\COM5").device, "");
}

TEST(Win32PortIdentity, EveryListedDeviceIsAKnownPort) {
    for (const PortIdentity& device : ListSerialDevices()) {
        EXPECT_EQ(device.device.rfind("\\\\.\\COM", 0), 0u) << device.device;
        EXPECT_TRUE(device.known) << device.device;
        EXPECT_EQ(device.usb, device.vendorId.has_value()) << device.device;
    }
}

}  // namespace
}  // namespace razidoziv
