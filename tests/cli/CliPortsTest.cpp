// razidoziv-cli ports: each port's device and whether it can be used, without a word sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "HeldTerminal.h"
#include "PtyPair.h"
#include "SameSettings.h"
#include "SerialPort.h"

namespace razidoziv::test {
namespace {

// Each state the listing can report has its port: COM2 usable, COM3 in use, COM4 refused, COM5
// absent through a link to nothing. COM1 and COM6 to COM16 get no link at all, which must read as
// absent too.
class CliPortsTest : public CliFixture {
  protected:
    // The links come before OpenCommPort, which takes only the number 3 and needs COM3 to lead to
    // held_ by then. A fatal failure inside Open returns from Open alone, hence the check before
    // the terminal paths are used.
    void SetUp() override {
        free_.Open();
        held_.Open();
        ASSERT_FALSE(HasFatalFailure());
        ports_.Link(2, free_.terminalPath());
        ports_.Link(3, held_.terminalPath());
        ports_.Link(4, "/dev/null");
        ports_.Link(5, ports_.path() + "/nothing-here");
        // This test process holds COM3 as another program would.
        ASSERT_TRUE(OpenCommPort(3, "19200,e,8,1"));
    }
    // OpenCommPort hands back no handle: the open port is state of the whole process, and left
    // open it would reach into the next test.
    void TearDown() override { CloseCommPort(); }

    // The closing newline makes a search for this text match the state to its end, so "usable"
    // followed by a reason would not pass.
    std::string Line(int port, const std::string& state) const {
        return "COM" + std::to_string(port) + " (" + ports_.PortPath(port) + "): " + state + "\n";
    }

    PtyPair free_;
    PtyPair held_;
};

TEST_F(CliPortsTest, TellsAbsentUsableInUseAndRefused) {
    const ProgramResult result = RunCli({"ports"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // This test process is the one that holds COM3.
    std::string expected =
        Line(1, "absent") + Line(2, "usable") +
        Line(3, "in use - busy; held by " + OwnCommandName() + " (pid " + std::to_string(getpid()) +
                    ", user " + UserNameOf(geteuid()) + ")") +
        Line(4, "refused - not a serial device") + Line(5, "absent");
    for (int port = 6; port <= 16; ++port) expected += Line(port, "absent");
    EXPECT_EQ(result.out, expected);
    // The program has exited by now, so a byte it wrote to COM2 would already be waiting at the
    // master end.
    EXPECT_TRUE(free_.ReadFromMaster(1, 50).empty()) << "something was sent on COM2";
}

TEST_F(CliPortsTest, SimplifiedChineseAndJson) {
    const ProgramResult text = RunCli({"ports", "--language", "chinesegb"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(Line(2, "可用")), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(Line(4, "被拒绝 - 不是串口设备")), std::string::npos) << text.out;

    const ProgramResult json = RunCli({"ports", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // Neither a pseudo-terminal nor /dev/null is a device the system knows more of.
    const std::string unknown =
        "\"serial_number\":null,\"state\":\"usable\",\"state_text\":\"usable\",\"vendor_id\":null,"
        "\"warnings\":[]}";
    // "device" keeps the link's path, while "resolved" is the terminal behind it with every link
    // followed.
    const std::string second =
        "{\"device\":\"" + ports_.PortPath(2) +
        "\",\"holders\":[],\"links\":[],\"manufacturer\":null,\"mapped\":"
        "false,\"port\":2,\"product\":null,"
        "\"product_id\":null,\"reason\":null,\"reason_text\":null,\"resolved\":\"" +
        std::filesystem::canonical(free_.terminalPath()).string() + "\"," + unknown;
    const std::string fourth =
        "{\"device\":\"" + ports_.PortPath(4) +
        "\",\"holders\":[],\"links\":[],\"manufacturer\":null,\"mapped\":false,\"port\":4,"
        "\"product\":null,"
        "\"product_id\":null,\"reason\":\"not_a_terminal\",\"reason_text\":\"not a serial device\","
        "\"resolved\":\"/dev/null\","
        "\"serial_number\":null,\"state\":\"refused\",\"state_text\":\"refused\","
        "\"vendor_id\":null,\"warnings\":[]}";
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(json.out.rfind("{\"command\":\"ports\",\"ports\":[{\"device\":", 0), 0u) << json.out;
    EXPECT_NE(json.out.find(second), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(fourth), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"state\":\"in_use\""), std::string::npos) << json.out;
}

// Opening for the listing puts the port back as it was.
TEST_F(CliPortsTest, LeavesTheLinesSettingsAlone) {
    // Line editing, echo and 9600 baud are set so that a listing that left raw mode or another
    // speed behind would show.
    termios mode = free_.TerminalSettings();
    mode.c_lflag |= ICANON | ECHO;
    cfsetospeed(&mode, B9600);
    free_.SetTerminalSettings(mode);
    // Read back rather than taken from mode, since the terminal may not keep every setting exactly
    // as asked.
    const termios before = free_.TerminalSettings();
    ASSERT_EQ(RunCli({"ports"}).exitCode, 0);
    ExpectSameSettings(free_.TerminalSettings(), before);
}

}  // namespace
}  // namespace razidoziv::test
