// marlok-sim's options that shape the module, seen through the tool's own link.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "Commands.h"
#include "PortFolder.h"
#include "ProgramRun.h"
#include "ProgramStateGuard.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

// Polls every 10 ms and looks at the path before the clock, so a path that already exists succeeds
// even with a limit of zero.
bool AppearsWithin(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The simulator is a local of each test, so it is killed before these members are destroyed, and
// ports_ goes before link_.
class SimOptionsTest : public ::testing::Test {
  protected:
    ProgramStateGuard link_;
    PortFolder ports_;
};

TEST_F(SimOptionsTest, ModuleVersionOptionSetsTheVersionReply) {
    ProgramRun sim(MARLOK_SIM, {"--link", ports_.PortPath(3), "--module-version", "V9.87-65"},
                   EnvironmentWithoutDisplay());
    // The simulator runs as its own process and makes the link at some moment after its start;
    // opening port 3 earlier would find nothing there.
    ASSERT_TRUE(AppearsWithin(ports_.PortPath(3), std::chrono::seconds(5)));
    ASSERT_TRUE(OpenCommPort(3, "19200,e,8,1"));
    TestLink window;
    ASSERT_TRUE(window.RequestVersion());
    EXPECT_EQ(VersionField(window.link), "V9.87-65");
    CloseCommPort();
}

TEST_F(SimOptionsTest, ModuleVersionWithoutAValueIsABadOption) {
    ProgramRun sim(MARLOK_SIM, {"--link", ports_.PortPath(3), "--module-version"},
                   EnvironmentWithoutDisplay());
    // The option is the last argument, so no value follows it and the program has to end by itself
    // within 10 seconds.
    const ProgramResult result = sim.Wait(10000);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--module-version"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(ports_.PortPath(3)));
}

}  // namespace
}  // namespace razidoziv::test
