// The 100 ms pauses before each command of the reading and clearing steps, on the link's
// clock; the search itself makes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Clear.h"
#include "MaintenanceFixture.h"
#include "ProgramState.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

struct PauseCase {
    const char* name;
    bool clear;                         // the clear after a scan; else the scan itself
    std::map<std::string, int> silent;  // switched on before the measured procedure
    std::vector<std::string> payloads;  // frames of the measured procedure
};

void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << c.name;
}

class PauseTest : public MaintenanceTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, OneCommandPauseBeforeEachReadOrClearCommand) {
    const PauseCase& c = GetParam();
    ModuleSerialDevice& device = UseModuleDevices();
    sim::ModuleConfig config;
    config.compareSpeedOnly = false;
    sim::MarlokModule& module = device.AddModule(ports.PortPath(4), config);
    if (c.clear) {
        ScanModule(view);  // found by the sweep, at index 5 of COM4
        ASSERT_TRUE(ModuleReady);
    }
    module.config().faults.silent = c.silent;
    const std::size_t before = module.log().size();
    clock.ForgetSleeps();

    if (c.clear) {
        ClearCustomerRegister(view);
    } else {
        ScanModule(view);
    }

    std::vector<std::string> payloads;
    for (std::size_t i = before; i < module.log().size(); ++i) {
        payloads.push_back(module.log()[i].payload.substr(0, 3));
    }
    EXPECT_EQ(payloads, c.payloads);
    const std::vector<unsigned>& sleeps = clock.sleeps();
    const auto pauses = std::count(sleeps.begin(), sleeps.end(), 100u);
    const auto reading = std::count_if(c.payloads.begin(), c.payloads.end(),
                                       [&](const std::string& p) { return p != "S01" || c.clear; });
    EXPECT_EQ(pauses, reading);
    // Nothing else the procedures or the link wait for is as long.
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](unsigned ms) { return ms <= 100; }));
}

const std::vector<std::string> SweepToCom4 = {"S01", "S01", "S01", "S01", "S01", "S01",
                                              "S01", "S01", "S01", "S01", "S01"};

std::vector<std::string> Then(std::vector<std::string> first, std::vector<std::string> more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, PauseTest,
    ::testing::Values(PauseCase{"scan", false, {}, Then(SweepToCom4, {"V01", "G06"})},
                      PauseCase{"scan_version_once_silent",
                                false,
                                {{"V01", 1}},
                                Then(SweepToCom4, {"V01", "V01", "G06"})},
                      PauseCase{"clear", true, {}, {"S01", "F06"}},
                      PauseCase{
                          "clear_once_silent", true, {{"F06", 1}}, {"S01", "F06", "S01", "F06"}},
                      PauseCase{"clear_serial_silent", true, {{"S01", -1}}, {"S01", "S01"}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
