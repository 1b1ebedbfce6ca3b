// The command line and the window keep the module's place in the same store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixture.h"
#include "Settings.h"

namespace razidoziv::test {
namespace {

// A sweep stores where it found the module, as the window's sweep does.
TEST_F(CliFixture, SweepStoresThePlaceTheWindowReads) {
    StartModule(3, {"--line", "9600,n,8,1"});
    const ProgramResult result = RunCli({"scan"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "Get Module Info Ok. (COM : #3)");
    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, 3);
    EXPECT_EQ(ScanSettings.baudRate, "9600,n,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 2);
    // Two silent settings came first; the stored place needs none of them.
    const std::vector<std::string> first = StopModule();
    ASSERT_EQ(first.size(), 7u);

    StartModule(3, {"--line", "9600,n,8,1"});
    const ProgramResult again = RunCli({"scan"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(StopModule(), (std::vector<std::string>{"S01", "V01", "G06"}));
}

// A place the window stored is where the command line looks first.
TEST_F(CliFixture, ScanStartsAtThePlaceTheWindowStored) {
    store_.Write("[General]\nScanCommNo=6\nScanBaudRate=\"57600,e,8,1\"\nScanBaudRateNo=9\n");
    StartModule(6, {"--line", "57600,e,8,1"});
    const ProgramResult result = RunCli({"scan", "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"line_setting\":\"57600,e,8,1\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"port\":6"), std::string::npos) << result.out;
    EXPECT_EQ(StopModule(), (std::vector<std::string>{"S01", "V01", "G06"}));
}

}  // namespace
}  // namespace razidoziv::test
