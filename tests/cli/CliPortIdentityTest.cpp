// razidoziv-cli ports tells adapters apart by what udev knows of them. It runs under umockdev,
// which shows the program a sysfs and udev database of its own (tests/cli/serial-bench.umockdev):
// an FTDI adapter as udev describes it (links, ID_* properties, its USB device's attributes), a
// CP2102 known only by its USB device's attributes (as without udev's database), an on-board
// 16550, a UART the 8250 driver looked for and did not find, and a virtual console. The
// program's own libudev reads it all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CliFixture.h"
#include "UmockdevBench.h"

namespace razidoziv::test {
namespace {

class CliPortIdentityTest : public CliFixture {
  protected:
    void SetUp() override {
        if (!HaveUmockdev()) GTEST_SKIP() << "umockdev-run is not installed";
        // The bench's devices exist only inside the test bed, so the ports are mapped to them
        // (a link from the trial folder would be followed outside it).
        store_.Write("[Ports]\nCOM1=/dev/ttyS0\nCOM5=/dev/ttyUSB0\n");
    }

    // No udev rules and no running programs: what the machine runs is left out.
    ProgramResult RunOnBench(const std::vector<std::string>& arguments) {
        return RunCliOnBench(SERIAL_BENCH, arguments,
                             {"RAZIDOZIV_SYSTEM_ROOT=" + record_.path().string()}, Generous);
    }
};

const std::string FtdiIdentity =
    "\"links\":[\"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0\","
    "\"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\"],\"manufacturer\":\"FTDI\","
    "\"ports\":[5],\"product\":\"FT232R USB UART\",\"product_id\":\"6001\","
    "\"serial_number\":\"A1B2C3\",\"vendor_id\":\"0403\",\"warnings\":[]}";

TEST_F(CliPortIdentityTest, AllListsTheSerialDevicesWithTheirPorts) {
    const ProgramResult json = RunOnBench({"ports", "--all", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"command\":\"ports\",\"devices\":["
              "{\"device\":\"/dev/ttyS0\",\"links\":[],\"manufacturer\":null,\"ports\":[1],"
              "\"product\":null,\"product_id\":null,\"serial_number\":null,\"vendor_id\":null,"
              "\"warnings\":[]},"
              "{\"device\":\"/dev/ttyUSB0\"," +
                  FtdiIdentity +
                  ",{\"device\":\"/dev/ttyUSB1\",\"links\":[],\"manufacturer\":\"Silicon Labs\","
                  "\"ports\":[],\"product\":\"CP2102 USB to UART Bridge Controller\","
                  "\"product_id\":\"ea60\",\"serial_number\":\"0001\",\"vendor_id\":\"10c4\","
                  "\"warnings\":[]}],\"schema\":\"razidoziv-devices\",\"schema_version\":1}\n");

    const ProgramResult text = RunOnBench({"ports", "--all"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out,
              "/dev/ttyS0: COM1\n"
              "/dev/ttyUSB0: COM5\n"
              "  link: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0\n"
              "  link: /dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\n"
              "  USB 0403:6001: FTDI, FT232R USB UART, serial number A1B2C3\n"
              "/dev/ttyUSB1: -\n"
              "  USB 10c4:ea60: Silicon Labs, CP2102 USB to UART Bridge Controller, serial number "
              "0001\n");
}

TEST_F(CliPortIdentityTest, PortsGivesEachPortItsIdentity) {
    const ProgramResult json = RunOnBench({"ports", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const std::string com5 =
        "{\"device\":\"/dev/ttyUSB0\",\"holders\":[],\"links\":[\"/dev/serial/by-id/"
        "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0\",\"/dev/serial/by-path/"
        "pci-0000:00:14.0-usb-0:2:1.0-port0\"],\"manufacturer\":\"FTDI\",\"mapped\":true,"
        "\"port\":5,\"product\":\"FT232R USB UART\",\"product_id\":\"6001\",";
    EXPECT_NE(json.out.find(com5), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"resolved\":\"/dev/ttyUSB0\",\"serial_number\":\"A1B2C3\","),
              std::string::npos)
        << json.out;
    // The 16550 is no USB adapter.
    EXPECT_NE(json.out.find(
                  "{\"device\":\"/dev/ttyS0\",\"holders\":[],\"links\":[],\"manufacturer\":null,"
                  "\"mapped\":true,\"port\":1,\"product\":null,\"product_id\":null,"),
              std::string::npos)
        << json.out;

    const ProgramResult text = RunOnBench({"ports", "--language", "chinesegb"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const std::size_t com5Line = text.out.find("COM5 (/dev/ttyUSB0; 端口映射): ");
    ASSERT_NE(com5Line, std::string::npos) << text.out;
    const std::size_t identity = text.out.find('\n', com5Line) + 1;
    EXPECT_EQ(text.out.substr(identity, text.out.find("COM6 ") - identity),
              "  链接: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0\n"
              "  链接: /dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\n"
              "  USB 0403:6001: FTDI, FT232R USB UART, 序列号 A1B2C3\n");
}

}  // namespace
}  // namespace razidoziv::test
