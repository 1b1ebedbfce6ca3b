// Replies that come twice, or late, on a real pseudo-terminal: a reply meant for an earlier
// request must never pass for the answer to a later one, in a scan or in a clear.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Clear.h"
#include "FaultFixture.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

constexpr int Port = 5;
constexpr const char* Line = "19200,e,8,1";
// After the try gave up (250 ms) and before the next request goes out (100 ms later).
constexpr unsigned BetweenTriesMs = 300;

const std::string ShownVersion = "VER : 03.20-01";
const std::string ShownCustomer = "Customer : TELQUIN DEMO CUSTOMER 00000001";

struct LeftOverCase {
    const char* name;
    bool twice;
    std::map<std::string, int> late;  // answered BetweenTriesMs late, the first N times
    std::map<std::string, int> silent;
    std::vector<std::string> payloads;  // what the module received, in order
};

void PrintTo(const LeftOverCase& c, std::ostream* out) {
    *out << c.name;
}

sim::ModuleConfig ConfigOf(const LeftOverCase& c) {
    sim::ModuleConfig config;
    config.faults.twice = c.twice;
    config.faults.late = c.late;
    config.faults.lateMs = BetweenTriesMs;
    config.faults.silent = c.silent;
    return config;
}

class LeftOverScanTest : public FaultTest, public ::testing::WithParamInterface<LeftOverCase> {};

// Each panel shows the field of its own command's reply.
TEST_P(LeftOverScanTest, PanelsShowTheirOwnReplies) {
    sim::PtyModule& module = PlugModule(Port, ConfigOf(GetParam()));
    KnowPlace(Port, Line, 5);

    window.Scan(view);

    EXPECT_EQ(Payloads(module.Log()), GetParam().payloads);
    EXPECT_EQ(view.Caption(Panel::Serial), "S/N : MK200417");
    EXPECT_EQ(view.Caption(Panel::Version), ShownVersion);
    EXPECT_EQ(view.Caption(Panel::Customer), ShownCustomer);
    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #5)");
    EXPECT_TRUE(window.ModuleReady());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LeftOverScanTest,
    ::testing::Values(
        // The second copy of each reply waits while the next request goes out.
        LeftOverCase{"doubled", true, {}, {}, {"S01", "V01", "G06"}},
        // The first version reply comes after its try gave up, before the second try.
        LeftOverCase{"late_version", false, {{"V01", 1}}, {}, {"S01", "V01", "V01", "G06"}}),
    [](const auto& info) { return std::string(info.param.name); });

class LeftOverClearTest : public FaultTest, public ::testing::WithParamInterface<LeftOverCase> {};

// The module never answers F06, so no clear may be reported done, whatever else is waiting.
TEST_P(LeftOverClearTest, UnansweredClearIsAnError) {
    sim::PtyModule& module = PlugModule(Port, ConfigOf(GetParam()));
    KnowPlace(Port, Line, 5);
    window.KnowModule(Port, Line, "MK200417");  // as a scan of the module read it

    window.Clear(view);

    EXPECT_EQ(Payloads(module.Log()), GetParam().payloads);
    EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Error");
    const std::vector<std::string> lines = view.Lines();
    EXPECT_EQ(lines[lines.size() - 3], "Tone 300 300");
    EXPECT_EQ(lines[lines.size() - 5], "Indicator red");
    EXPECT_NE(module.CustomerRegister(), std::string(32, '*'));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LeftOverClearTest,
    ::testing::Values(
        // The second copy of the S01 reply would otherwise answer F06.
        LeftOverCase{"doubled", true, {}, {{"F06", -1}}, {"S01", "F06", "S01", "F06"}},
        // The first S01 reply comes late, between the tries; the second try's own S01 reply
        // would otherwise answer its F06.
        LeftOverCase{"late_serial", false, {{"S01", 1}}, {{"F06", -1}}, {"S01", "S01", "F06"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
