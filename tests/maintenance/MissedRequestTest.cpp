// A module that never hears one request (noise on the line, a glitch as the port opens, a
// module busy for a moment) and answers every other one at once: the next try recovers it,
// wherever the procedure has one, whatever the module's replies carry at positions 2 to 4. And
// a module that is slow as well is never read wrong nor cleared falsely.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Clear.h"
#include "FileText.h"
#include "MaintenanceFixture.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

using Lines = std::vector<std::string>;
using Misses = std::map<std::string, std::set<int>>;

const std::string Serial = "MK200417";
const std::string Version = "03.20-01";
const std::string Customer = "TELQUIN DEMO CUSTOMER 00000001";

enum class Step { ScanAtStoredPlace, ScanBySweep, ClearAfterScan };

struct MissedCase {
    std::string name;
    Step step;
    Misses misses;   // counted among the requests of each command the module heard, from 1
    Lines payloads;  // what the module heard at its line in the step measured
    sim::ReplyEcho echo = sim::ReplyEcho::Upper;
};

void PrintTo(const MissedCase& c, std::ostream* out) {
    *out << c.name;
}

class MissedRequestTest : public MaintenanceTest, public ::testing::WithParamInterface<MissedCase> {
  protected:
    // What the module heard at its own line (COM3 at 19200 baud), from the frame'th on.
    static Lines HeardAtItsLine(sim::PtyModule& module, std::size_t from) {
        Lines heard;
        const std::vector<sim::ReceivedFrame> log = module.Log();
        for (std::size_t i = from; i < log.size(); ++i) {
            if (log[i].seen.baud == 19200) heard.push_back(log[i].payload.substr(0, 3));
        }
        return heard;
    }
};

TEST_P(MissedRequestTest, TheNextTryRecoversIt) {
    const MissedCase& c = GetParam();
    sim::ModuleConfig config;
    config.faults.echo = c.echo;
    sim::PtyModule& module = PlugModule(3, config);
    if (c.step != Step::ScanBySweep) KnowPlace(3, "19200,e,8,1", 5);
    std::size_t from = 0;
    if (c.step == Step::ClearAfterScan) {
        window.Scan(view);
        ASSERT_TRUE(window.ModuleReady()) << view.Caption(Panel::Msg) << "\n" << view.Hint();
        from = module.Log().size();
    }
    // Counted from the step's own requests on: the scan's S01 is the first the clear sees.
    Misses misses = c.misses;
    if (c.step == Step::ClearAfterScan && misses.count("S01") > 0) {
        std::set<int> shifted;
        for (int n : misses["S01"]) shifted.insert(n + 1);
        misses["S01"] = shifted;
    }
    module.Configure([&misses](sim::ModuleConfig& m) { m.faults.miss = misses; });

    if (c.step == Step::ClearAfterScan) {
        window.Clear(view);
        EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Ok");
        EXPECT_EQ(module.CustomerRegister(), std::string(32, '*'));
        const std::string record = ReadFile(records.machineFile());
        EXPECT_NE(record.find(",cleared"), std::string::npos) << record;
    } else {
        window.Scan(view);
        EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #3)");
        EXPECT_TRUE(window.ModuleReady());
        EXPECT_EQ(window.Serial(), Serial);
        EXPECT_EQ(window.Version(), Version);
        EXPECT_EQ(window.Customer(), Customer);
    }
    EXPECT_EQ(HeardAtItsLine(module, from), c.payloads);
}

struct MissedRow {
    const char* name;
    Step step;
    Misses misses;
    Lines payloads;
};

const MissedRow Rows[] = {
    {"stored_place_first_serial",
     Step::ScanAtStoredPlace,
     {{"S01", {1}}},
     {"S01", "S01", "V01", "G06"}},
    {"stored_place_two_serials",
     Step::ScanAtStoredPlace,
     {{"S01", {1, 2}}},
     {"S01", "S01", "S01", "V01", "G06"}},
    {"stored_place_first_version",
     Step::ScanAtStoredPlace,
     {{"V01", {1}}},
     {"S01", "V01", "V01", "G06"}},
    // The sweep reaches the module's speed at 19200,n,8,1: its first S01 there is missed.
    {"sweep_first_serial_at_its_line",
     Step::ScanBySweep,
     {{"S01", {1}}},
     {"S01", "S01", "V01", "G06"}},
    {"sweep_first_version", Step::ScanBySweep, {{"V01", {1}}}, {"S01", "V01", "V01", "G06"}},
    {"clear_first_serial", Step::ClearAfterScan, {{"S01", {1}}}, {"S01", "S01", "F06"}},
    {"clear_first_clear", Step::ClearAfterScan, {{"F06", {1}}}, {"S01", "F06", "S01", "F06"}},
};

struct EchoName {
    sim::ReplyEcho echo;
    const char* name;
};

const EchoName Echoes[] = {{sim::ReplyEcho::Upper, "command_named"},
                           {sim::ReplyEcho::Lower, "lower_case_name"},
                           {sim::ReplyEcho::None, "no_name"}};

std::vector<MissedCase> MissedCases() {
    std::vector<MissedCase> cases;
    for (const MissedRow& row : Rows) {
        for (const EchoName& echo : Echoes) {
            cases.push_back({std::string(row.name) + "_" + echo.name, row.step, row.misses,
                             row.payloads, echo.echo});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Misses, MissedRequestTest, ::testing::ValuesIn(MissedCases()),
                         [](const auto& info) { return info.param.name; });

// A module that misses a request and answers the others late, still receiving meanwhile:
// either its own fields or an honest failure, and never a clear it did not confirm in time.
struct SlowMissCase {
    const char* name;
    unsigned delayMs;
    Misses misses;
    bool clear;
    unsigned firstSerialMs = 0;  // the first S01 answered this late instead; 0: as the others
};

void PrintTo(const SlowMissCase& c, std::ostream* out) {
    *out << c.name;
}

class SlowMissTest : public MaintenanceTest, public ::testing::WithParamInterface<SlowMissCase> {};

TEST_P(SlowMissTest, NeverAnotherRepliesFieldsNorAFalseOk) {
    const SlowMissCase& c = GetParam();
    sim::ModuleConfig config;
    config.faults.echo = sim::ReplyEcho::None;
    sim::PtyModule& module = PlugModule(3, config);
    KnowPlace(3, "19200,e,8,1", 5);
    if (c.clear) {
        window.Scan(view);
        ASSERT_TRUE(window.ModuleReady()) << view.Caption(Panel::Msg) << "\n" << view.Hint();
    }
    module.Configure([&c](sim::ModuleConfig& m) {
        m.faults.delayMs = c.delayMs;
        m.faults.miss = c.misses;
        if (c.firstSerialMs > 0) {
            m.faults.late = {{"S01", 1}};
            m.faults.lateMs = c.firstSerialMs;
        }
    });

    if (c.clear) {
        window.Clear(view);
        EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Error");
        const std::string record = ReadFile(records.machineFile());
        EXPECT_EQ(record.find(",cleared"), std::string::npos) << record;
        return;
    }
    window.Scan(view);
    EXPECT_TRUE(window.Serial().empty() || window.Serial() == Serial) << window.Serial();
    EXPECT_TRUE(window.Version().empty() || window.Version() == Version) << window.Version();
    EXPECT_TRUE(window.Customer().empty() || window.Customer() == Customer) << window.Customer();
    EXPECT_FALSE(window.ModuleReady());
}

INSTANTIATE_TEST_SUITE_P(
    SlowAndMissing, SlowMissTest,
    ::testing::Values(SlowMissCase{"slow_300_ms_first_serial_missed", 300, {{"S01", {1}}}, false},
                      SlowMissCase{"slow_600_ms_first_serial_missed", 600, {{"S01", {1}}}, false},
                      SlowMissCase{"slow_300_ms_first_version_missed", 300, {{"V01", {1}}}, false},
                      SlowMissCase{"slow_260_ms_first_clear_missed", 260, {{"F06", {1}}}, true},
                      SlowMissCase{"slow_600_ms_second_serial_missed", 600, {{"S01", {2}}}, true},
                      // The first try's reply comes in the third try's time, the third's
                      // after the first can no longer be answered: it is still waited for.
                      SlowMissCase{"slow_750_ms", 750, {}, false},
                      // The second reply comes 100 ms later after its request than the first.
                      SlowMissCase{"slower_by_100_ms", 400, {}, false, 300}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
