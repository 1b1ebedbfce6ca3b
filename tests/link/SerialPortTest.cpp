// OpenCommPort and the other port functions over a scripted device; port numbers to devices.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>

#include "FakeSerialDevice.h"
#include "PortFolder.h"
#include "ProgramStateGuard.h"
#include "ScriptedClock.h"
#include "SerialPort.h"

namespace razidoziv {
namespace {

// Runs the port functions against a fake device that records calls, on a scripted clock, so waits
// show as clock readings instead of real delays.
class CommPortSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        UseClock(&clock_);
        // The fake gets the same clock that the port functions use, so input queued with a delay
        // falls due as that clock moves on. The pointer does not own the device.
        device_ = &test::UseFakeSerialDevice(clock_);
    }

    test::ProgramStateGuard guard_;
    test::PortFolder folder_;
    test::ScriptedClock clock_;
    test::FakeSerialDevice* device_ = nullptr;
};

TEST_F(CommPortSteps, OpensTheDeviceOfTheNumberAndAppliesModeThenLine) {
    ASSERT_TRUE(OpenCommPort(12, "57600,e,8,1"));
    // Exactly one path is recorded, so a successful open tries the device once.
    EXPECT_EQ(device_->openedPaths, std::vector<std::string>{folder_.PortPath(12)});
    EXPECT_EQ(device_->workingModeCount, 1);
    EXPECT_EQ(device_->appliedSettings, (std::vector<LineSettings>{{57600, 'e', 8, 1}}));
    EXPECT_TRUE(CommPort.isOpen);
    EXPECT_EQ(CommPort.portNumber, 12);
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::None);
    CloseCommPort();
    EXPECT_EQ(device_->closeCount, 1);
    EXPECT_FALSE(CommPort.isOpen);
}

TEST_F(CommPortSteps, RejectedSettingsLeaveTheLineAndStillOpen) {
    // The stop bits are missing, so the whole string is rejected and no setting reaches the
    // device. A true result therefore tells that the port is open, not that the settings were
    // taken.
    EXPECT_TRUE(OpenCommPort(3, "19200,e,8"));
    EXPECT_EQ(device_->workingModeCount, 1);
    EXPECT_TRUE(device_->appliedSettings.empty());
    EXPECT_TRUE(CommPort.isOpen);
}

TEST_F(CommPortSteps, FailedOpenLeavesNoPortAndNeedsNoClose) {
    device_->FailOpen(OpenFailure::Busy);
    EXPECT_FALSE(OpenCommPort(4, "19200,e,8,1"));
    EXPECT_FALSE(CommPort.isOpen);
    // The path and the failure stay readable after a failed open, although no port is open.
    EXPECT_EQ(CommPort.path, folder_.PortPath(4));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::Busy);
    EXPECT_EQ(device_->workingModeCount, 0);
    CloseCommPort();
    // Closing after a failed open must not reach the device, which was never opened.
    EXPECT_EQ(device_->closeCount, 0);
}

TEST_F(CommPortSteps, NumberWithoutADeviceNeverReachesTheDevice) {
    EXPECT_FALSE(OpenCommPort(0, "19200,e,8,1"));
    EXPECT_FALSE(OpenCommPort(-3, "19200,e,8,1"));
    // Zero and negative numbers are turned away before any open is tried, yet still report
    // NoDevice.
    EXPECT_TRUE(device_->openedPaths.empty());
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NoDevice);
}

TEST_F(CommPortSteps, OpeningAgainClosesThePortFirst) {
    ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
    ASSERT_TRUE(OpenCommPort(2, "19200,e,8,1"));
    // This one close is port 1's, made by the second OpenCommPort.
    EXPECT_EQ(device_->closeCount, 1);
    EXPECT_EQ(CommPort.portNumber, 2);
}

// A write is one write of all its bytes, with no pause of its own (the frame's pauses are the
// transaction's: FrameTest); one the line does not take is reported, and a closed port takes
// nothing and never reaches the device.
TEST_F(CommPortSteps, WritesGoOutWholeOrReportFalse) {
    ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
    const std::uint8_t block[] = {'S', '0', '1'};
    EXPECT_TRUE(CommPort.Write(block, 3));
    EXPECT_EQ(device_->writes, (std::vector<std::vector<std::uint8_t>>{{'S', '0', '1'}}));
    EXPECT_TRUE(clock_.sleeps().empty());
    // One write has already gone out, so this makes the next one fail.
    device_->failWritesFrom = 1;
    EXPECT_FALSE(CommPort.Write(block, 3));
    EXPECT_EQ(device_->failedWrites, 1);
    CloseCommPort();
    EXPECT_FALSE(CommPort.Write(block, 3));
    // Still one: the write on the closed port was refused before the device could count it.
    EXPECT_EQ(device_->failedWrites, 1);
    EXPECT_EQ(device_->writes.size(), 1u);
}

TEST_F(CommPortSteps, ReadByteHandsOverOneByteAtATime) {
    ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
    device_->QueueInput("AB");
    std::uint8_t value = 0;
    ASSERT_TRUE(CommPort.ReadByte(value));
    EXPECT_EQ(value, 'A');
    ASSERT_TRUE(CommPort.ReadByte(value));
    EXPECT_EQ(value, 'B');
    EXPECT_FALSE(CommPort.ReadByte(value));
    // Only the empty read took its millisecond; the two that returned a byte took no time.
    EXPECT_EQ(clock_.now(), 1u);
}

// The loop's read: what is there, at once; nothing there costs no time.
TEST_F(CommPortSteps, ReadWaitingNeverWaits) {
    ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
    device_->QueueInput("A");
    // Due only at 5 ms, so the read at 0 ms must not find it.
    device_->QueueInput("B", 5);
    std::uint8_t value = 0;
    ASSERT_TRUE(CommPort.ReadWaiting(value));
    EXPECT_EQ(value, 'A');
    EXPECT_FALSE(CommPort.ReadWaiting(value));
    EXPECT_EQ(clock_.now(), 0u);
    CloseCommPort();
    // B is due from here on, so the false result below comes from the closed port and not from a
    // lack of input; the byte stays unread.
    clock_.Advance(5);
    EXPECT_FALSE(CommPort.ReadWaiting(value));
    EXPECT_EQ(device_->UnreadCount(), 1u);
}

// A loop that polls until a deadline still sees time pass when no port is open.
TEST_F(CommPortSteps, ReadWithoutAPortStillTakesItsMillisecond) {
    std::uint8_t value = 0;
    EXPECT_FALSE(CommPort.ReadByte(value));
    EXPECT_EQ(clock_.now(), 1u);
}

// An empty path means that the number has no device.
struct PortName {
    const char* name;
    int port;
    const char* path;
};

void PrintTo(const PortName& row, std::ostream* out) {
    *out << row.name;
}

class SystemPortNames : public ::testing::TestWithParam<PortName> {};

TEST_P(SystemPortNames, MapsToTheSystemDevice) {
    const char* saved = std::getenv("RAZIDOZIV_PORT_DIR");
    // Copied before the environment changes, since the pointer from getenv may not survive that;
    // afterwards saved only tells whether the variable was set.
    const std::string keep = saved != nullptr ? saved : "";
    unsetenv("RAZIDOZIV_PORT_DIR");
    // EXPECT rather than ASSERT: a fatal failure would return here and leave the variable unset
    // for later tests.
    EXPECT_EQ(DevicePathOf(GetParam().port), GetParam().path);
    if (saved != nullptr) setenv("RAZIDOZIV_PORT_DIR", keep.c_str(), 1);
}

// The rows sit at the ends of the ranges: 1 to 4 count from ttyS0, 5 to 12 from ttyUSB0 and 13 to
// 16 from ttyACM0. So 12 gives ttyUSB7, as 12 - 5 = 7, and 17 has no device.
INSTANTIATE_TEST_SUITE_P(
    Ports, SystemPortNames,
    ::testing::Values(PortName{"Com1", 1, "/dev/ttyS0"}, PortName{"Com4", 4, "/dev/ttyS3"},
                      PortName{"Com5", 5, "/dev/ttyUSB0"}, PortName{"Com12", 12, "/dev/ttyUSB7"},
                      PortName{"Com13", 13, "/dev/ttyACM0"}, PortName{"Com16", 16, "/dev/ttyACM3"},
                      PortName{"Com17", 17, ""}, PortName{"Com0", 0, ""},
                      PortName{"Negative", -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Within a folder the limit of 16 does not apply, and a path is given even though no link has been
// made.
TEST(PortFolderNames, EveryNumberIsALinkInTheFolderAndNothingElse) {
    test::PortFolder folder;
    EXPECT_EQ(DevicePathOf(1), folder.path() + "/COM1");
    EXPECT_EQ(DevicePathOf(5), folder.path() + "/COM5");
    EXPECT_EQ(DevicePathOf(40), folder.path() + "/COM40");
    EXPECT_EQ(DevicePathOf(0), "");
}

}  // namespace
}  // namespace razidoziv
