// The 100 ms pauses before each command of the reading and clearing steps, on the link's
// clock; the search itself makes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "Clear.h"
#include "MaintenanceFixture.h"
#include "PortLink.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

struct PauseCase {
    const char* name;
    bool clear;                         // the clear after a scan; else the scan itself
    std::map<std::string, int> silent;  // switched on before the measured procedure
    std::vector<std::string> payloads;  // frames of the measured procedure
    // The frame before which the link waits for the reply still owed to the unanswered one
    // before it, as long as a module may take; 0: none.
    std::size_t waitsBefore = 0;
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
        window.Scan(view);  // found by the sweep, at index 5 of COM4
        ASSERT_TRUE(window.ModuleReady()) << view.Caption(Panel::Msg) << "\n" << view.Hint();
    }
    module.config().faults.silent = c.silent;
    const std::size_t before = module.log().size();
    clock.ForgetSleeps();

    if (c.clear) {
        window.Clear(view);
    } else {
        window.Scan(view);
    }

    std::vector<std::string> payloads;
    for (std::size_t i = before; i < module.log().size(); ++i) {
        payloads.push_back(module.log()[i].payload.substr(0, 3));
    }
    ASSERT_EQ(payloads, c.payloads);
    // Between two frames: the first one's exchange (its sending, then its reply at once from
    // this module, or the limit), then the pause before a command, or nothing.
    const std::vector<std::uint64_t>& starts = device.frameStartsMs;
    ASSERT_EQ(starts.size(), module.log().size());
    for (std::size_t i = before + 1; i < module.log().size(); ++i) {
        const bool paused = payloads[i - before] != "S01" || c.clear;
        const std::uint64_t exchange = module.log()[i - 1].answered ? 10 : 260;
        const std::uint64_t sending = 9;
        const std::uint64_t expected = i - before == c.waitsBefore ? sending + LongestLateReplyMs
                                                                   : exchange + (paused ? 100 : 0);
        const std::uint64_t gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, expected - 2) << i - before;
        EXPECT_LE(gap, expected + 3) << i - before;
    }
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
                      // The second try's reply names V01, as the module's replies do: G06
                      // follows at once, with nothing to wait for.
                      PauseCase{"scan_version_once_silent",
                                false,
                                {{"V01", 1}},
                                Then(SweepToCom4, {"V01", "V01", "G06"})},
                      PauseCase{"clear", true, {}, {"S01", "F06"}},
                      // No F06 reply was ever seen: before S01, the link waits for one as long
                      // as a module may take.
                      PauseCase{
                          "clear_once_silent", true, {{"F06", 1}}, {"S01", "F06", "S01", "F06"}, 2},
                      PauseCase{"clear_serial_silent", true, {{"S01", -1}}, {"S01", "S01"}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
