// The port map as razidoziv-cli uses it: the administrator pins COMn to a path in the
// machine-wide settings; scan and ports go there, through whatever the path leads to now.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "FileText.h"
#include "SpecialFiles.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> FirstSetting = {"--line", "4800,n,8,1"};

class CliPortMapTest : public CliFixture {
  protected:
    // Where stable names stand, as in /dev/serial/by-path; beside the trial ports.
    std::string Bench(const std::string& name) const { return ports_.path() + "/bench/" + name; }

    // The stable name now leads to the terminal behind target (a module's link).
    void Repoint(const std::string& name, const std::string& target) {
        fs::remove(Bench(name));
        ASSERT_TRUE(Link(Bench(name), fs::read_symlink(target)));
    }
};

// Plugged in again, the adapter comes back as another device; the stable name follows it, and
// so does the port.
TEST_F(CliPortMapTest, ScanFindsTheModuleWhereTheMappedLinkLeadsNow) {
    fs::create_directories(Bench(""));
    SimProcess first;
    SimProcess second;
    first.Start(Bench("terminal-a"), {"--line", "4800,n,8,1", "--serial", "MKA00001"});
    second.Start(Bench("terminal-b"), {"--line", "4800,n,8,1", "--serial", "MKB00002"});
    Repoint("by-path-port0", Bench("terminal-a"));
    ASSERT_FALSE(HasFatalFailure());
    store_.Write("[Ports]\nCOM7=" + Bench("by-path-port0") + "\n");

    const ProgramResult found = RunCli({"--json", "scan"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.out.find("\"device\":\"" + Bench("by-path-port0") + "\""), std::string::npos)
        << found.out;
    EXPECT_NE(found.out.find("\"port\":7,\"port_name\":\"COM7\",\"schema\":\"razidoziv-scan\","
                             "\"schema_version\":2,\"serial\":\"MKA00001\""),
              std::string::npos)
        << found.out;
    // The place stored beside the map leaves the map as it was.
    EXPECT_NE(store_.Read().find("COM7=" + Bench("by-path-port0")), std::string::npos)
        << store_.Read();
    EXPECT_NE(store_.Read().find("ScanCommNo=7"), std::string::npos) << store_.Read();

    Repoint("by-path-port0", Bench("terminal-b"));
    ASSERT_FALSE(HasFatalFailure());
    const ProgramResult again = RunCli({"--json", "scan"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("\"port\":7,\"port_name\":\"COM7\",\"schema\":\"razidoziv-scan\","
                             "\"schema_version\":2,\"serial\":\"MKB00002\""),
              std::string::npos)
        << again.out;
    // Only the stored place was tried: COM7, at once.
    EXPECT_EQ(CommandsOf(first.Stop()), (std::vector<std::string>{"S01", "V01", "G06"}));
    EXPECT_EQ(CommandsOf(second.Stop()), (std::vector<std::string>{"S01", "V01", "G06"}));
}

// ports names the mapped path and what it leads to; a pseudo-terminal is nothing the system
// knows more of.
TEST_F(CliPortMapTest, PortsShowsTheMappedPath) {
    StartModule(2, FirstSetting);
    Repoint("by-id-adapter", ports_.PortPath(2));
    ASSERT_FALSE(HasFatalFailure());
    store_.Write("[Ports]\nCOM9=" + Bench("by-id-adapter") + "\n");
    const std::string terminal = fs::canonical(Bench("by-id-adapter")).string();

    const ProgramResult text = RunCli({"ports"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\nCOM9 (" + Bench("by-id-adapter") + "; port map): usable\nCOM10 ("),
              std::string::npos)
        << text.out;
    const ProgramResult chinese = RunCli({"ports", "--language", "chinesebig5"});
    EXPECT_NE(chinese.out.find("\nCOM9 (" + Bench("by-id-adapter") + "; 埠對應): 可用\n"),
              std::string::npos)
        << chinese.out;

    const ProgramResult json = RunCli({"ports", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("{\"device\":\"" + Bench("by-id-adapter") +
                            "\",\"holders\":[],\"links\":[],\"manufacturer\":null,\"mapped\":true,"
                            "\"port\":9,"
                            "\"product\":null,\"product_id\":null,\"reason\":null,\"reason_text\":"
                            "null,\"resolved\":\"" +
                            terminal +
                            "\",\"serial_number\":null,\"state\":\"usable\",\"state_text\":"
                            "\"usable\",\"vendor_id\":null,\"warnings\":[]}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(
        json.out.find(
            "{\"device\":\"" + ports_.PortPath(2) +
            "\",\"holders\":[],\"links\":[],\"manufacturer\":null,\"mapped\":false,\"port\":2,"
            "\"product\":null,\"product_id\":null,\"reason\":null,\"reason_text\":null,"
            "\"resolved\":\"" +
            terminal + "\",\"serial_number\":null,\"state\":\"usable\""),
        std::string::npos)
        << json.out;
    EXPECT_EQ(StopModule(), std::vector<std::string>{}) << "ports sent something";
}

// A mapped path to what is no serial line is refused as any such device is, without blocking
// and without a byte written; the scan goes on to the module.
TEST_F(CliPortMapTest, MappedNonDevicesArePassedOver) {
    const std::string content = "S01 bytes that must stay\n";
    ASSERT_TRUE(MakeFifo(Bench("fifo")));
    WriteFile(Bench("file"), content);
    fs::create_directories(Bench("folder"));
    ASSERT_TRUE(Link(Bench("gone"), Bench("nothing-here")));
    // A reader on the FIFO, so that a write would not fail but arrive.
    const int reader = open(Bench("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    store_.Write("[Ports]\nCOM1=" + Bench("fifo") + "\nCOM2=" + Bench("file") +
                 "\nCOM3=" + Bench("folder") + "\nCOM4=" + Bench("gone") + "\n");
    StartModule(5, FirstSetting);

    const ProgramResult ports = RunCli({"ports"});
    EXPECT_EQ(ports.exitCode, 0) << ports.err;
    const std::string refused = "; port map): refused - not a serial device\n";
    EXPECT_EQ(ports.out.substr(0, ports.out.find("COM6 ")),
              "COM1 (" + Bench("fifo") + refused + "COM2 (" + Bench("file") + refused + "COM3 (" +
                  Bench("folder") + refused + "COM4 (" + Bench("gone") +
                  "; port map): absent\nCOM5 (" + ports_.PortPath(5) + "): usable\n");

    const ProgramResult scan = RunCli({"scan"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out.substr(0, scan.out.find('\n')), "Get Module Info Ok. (COM : #5)");
    char byte = 0;
    EXPECT_EQ(read(reader, &byte, 1), 0) << "something was written to the FIFO";
    close(reader);
    EXPECT_EQ(ReadFile(Bench("file")), content);
    EXPECT_TRUE(fs::is_empty(Bench("folder")));
    EXPECT_FALSE(fs::exists(Bench("nothing-here")));
}

}  // namespace
}  // namespace razidoziv::test
