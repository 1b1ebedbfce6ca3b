// The port map in the settings: group Ports, keys COM1 to COM16, read from the machine-wide
// store alone when the settings are loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "FileText.h"
#include "PortFolder.h"
#include "PortMap.h"
#include "ProgramStateGuard.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "SettingsFolder.h"

namespace razidoziv {
namespace {

namespace fs = std::filesystem;

// What each port of COM1 to COM16 stands for, "-" for the trial folder's own path.
std::string PortPaths(const test::PortFolder& folder) {
    std::string paths;
    for (int port = 1; port <= 16; ++port) {
        const std::string path = DevicePathOf(port);
        paths += "COM" + std::to_string(port) + "=" + (path == folder.PortPath(port) ? "-" : path);
        paths += port < 16 ? " " : "";
    }
    return paths;
}

class PortMapSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        test::ResetProgramState();
    }
    void TearDown() override { test::ResetProgramState(); }

    test::SettingsFolder folder_;
    test::PortFolder ports_;
};

TEST_F(PortMapSettingsTest, MachineWideKeysPinPortsAndBadValuesAreIgnored) {
    folder_.Write(
        "[General]\nScanCommNo=5\n"
        "[Ports]\n"
        "COM1=/dev/ttyS4\n"
        "COM5=/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\n"
        "COM16=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0\n"
        "COM2=\n"
        "COM3=ttyUSB0\n"
        "COM4=dev/ttyUSB1\n"
        "COM0=/dev/ttyUSB2\n"
        "COM17=/dev/ttyUSB3\n"
        "com6=/dev/ttyUSB4\n"
        "COM07=/dev/ttyUSB5\n"
        "[General2]\nCOM8=/dev/ttyUSB6\n");
    LoadSettings();
    EXPECT_EQ(PortPaths(ports_),
              "COM1=/dev/ttyS4 COM2=- COM3=- COM4=- "
              "COM5=/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0 COM6=- COM7=- COM8=- "
              "COM9=- COM10=- COM11=- COM12=- COM13=- COM14=- COM15=- "
              "COM16=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    EXPECT_EQ(DevicePathOf(17), ports_.PortPath(17));
    EXPECT_EQ(ScanSettings.commNo, 5);
}

// A place of the wrong kind ends the reading of the other values, not of the map.
TEST_F(PortMapSettingsTest, ReadEvenWhenTheOtherValuesAreDamaged) {
    folder_.Write("[General]\nScanCommNo=five\n[Ports]\nCOM3=/dev/ttyUSB0\n");
    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, 0);
    EXPECT_EQ(DevicePathOf(3), "/dev/ttyUSB0");
}

// Loading again takes the map as it is now: a key taken out ends its port's mapping.
TEST_F(PortMapSettingsTest, ALoadReplacesTheMap) {
    folder_.Write("[Ports]\nCOM3=/dev/ttyUSB0\nCOM4=/dev/ttyUSB1\n");
    LoadSettings();
    folder_.Write("[Ports]\nCOM4=/dev/ttyUSB2\n");
    LoadSettings();
    EXPECT_EQ(DevicePathOf(3), ports_.PortPath(3));
    EXPECT_EQ(DevicePathOf(4), "/dev/ttyUSB2");
    fs::remove(folder_.file());
    LoadSettings();
    EXPECT_EQ(DevicePathOf(4), ports_.PortPath(4));
}

// An operator's own store holds the operator's choices, never the ports: only the
// administrator pins them. The operator still gets the machine-wide map.
TEST_F(PortMapSettingsTest, AnOperatorsOwnStoreCannotMap) {
    const test::RunAs user = test::UnprivilegedUser();
    fs::permissions(folder_.path(), fs::perms(0755));
    ASSERT_EQ(chown((folder_.path() / "own").c_str(), user.uid, user.gid), 0);
    test::WriteFile(folder_.file(), "[Ports]\nCOM3=/dev/ttyUSB0\n");
    test::WriteFile(
        folder_.ownFile(),
        "[General]\nLanguageFlag=ChineseGB\n[Ports]\nCOM2=/dev/ttyUSB7\nCOM3=/dev/ttyS9\n");
    ASSERT_EQ(chown(folder_.ownFile().c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(chown(folder_.ownFile().parent_path().c_str(), user.uid, user.gid), 0);

    folder_.OpenMachineStore();
    const test::ChildOutcome outcome = test::RunInChild(
        [this] {
            LoadSettings();
            return LanguageName + " " + DevicePathOf(2) + " " + DevicePathOf(3);
        },
        std::chrono::seconds(10), user);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.dropped);
    EXPECT_EQ(outcome.output, "ChineseGB " + ports_.PortPath(2) + " /dev/ttyUSB0");
}

}  // namespace
}  // namespace razidoziv
