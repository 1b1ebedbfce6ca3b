// The port map on Windows: a value is a port name (COM23), which goes to the device namespace,
// or a path already there; nothing else names a port.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "LinkState.h"
#include "PortMap.h"
#include "SerialDevice.h"

namespace razidoziv {
namespace {

struct MapValue {
    const char* name;
    const char* value;
    const char* path;  // empty: ignored
};

void PrintTo(const MapValue& row, std::ostream* out) {
    *out << row.name;
}

class Win32PortMapValues : public ::testing::TestWithParam<MapValue> {};

TEST_P(Win32PortMapValues, NameAPortOrNothing) {
    EXPECT_EQ(PortMapPath(GetParam().value), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Win32PortMapValues,
    ::testing::Values(MapValue{"PortName", "COM23", "\\\\.\\COM23"},
                      MapValue{"LowerCase", "com5", "\\\\.\\com5"},
                      MapValue{"DeviceNamespace", "\\\\.\\COM7", "\\\\.\\COM7"},
                      MapValue{"Win32Namespace", "\\\\?\\COM8", "\\\\?\\COM8"},
                      MapValue{"Empty", "", ""}, MapValue{"NoNumber", "COM", ""},
                      MapValue{"LeadingZero", "COM05", ""}, MapValue{"Trailing", "COM5x", ""},
                      MapValue{"DrivePath", "C:\\ports\\COM5", ""},
                      MapValue{"Relative", "ports\\COM5", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Win32PortMap, AMappedPortOpensItsPortName) {
    test::LinkStateGuard guard;
    SetPortMap({{5, "COM23"}, {6, "LPT1"}});
    EXPECT_EQ(DevicePathOf(5), "\\\\.\\COM23");
    EXPECT_EQ(DevicePathOf(6), "\\\\.\\COM6");
    test::ResetLinkState();
    EXPECT_EQ(DevicePathOf(5), "\\\\.\\COM5");
}

}  // namespace
}  // namespace razidoziv
