// A module whose replies leave it just after the limit, while it goes on receiving: every reply
// comes during the next request's wait. No panel may show a field of another request's reply,
// and no clear may be called done on a reply that was not its confirmation.
#include <gtest/gtest.h>

#include <string>

#include "Clear.h"
#include "FileText.h"
#include "MaintenanceFixture.h"
#include "Scan.h"

namespace razidoziv::test {
namespace {

using Lines = std::vector<std::string>;
const std::string Version = "03.20-01";
const std::string Customer = "TELQUIN DEMO CUSTOMER 00000001";

struct SlowCase {
    const char* name;
    unsigned delayMs;
    bool storedPlace;  // the place is known; else the sweep finds it
};

void PrintTo(const SlowCase& c, std::ostream* out) {
    *out << c.name;
}

class SlowModuleScanTest : public MaintenanceTest,
                           public ::testing::WithParamInterface<SlowCase> {};

// Either the module's own fields, or an honest failure: never a field cut from another reply.
TEST_P(SlowModuleScanTest, NoFieldFromAnotherReply) {
    const SlowCase& c = GetParam();
    sim::ModuleConfig config;
    config.faults.delayMs = c.delayMs;
    sim::PtyModule& module = PlugModule(3, config);
    if (c.storedPlace) KnowPlace(3, "19200,e,8,1", 5);

    window.Scan(view);

    EXPECT_TRUE(window.Serial().empty() || window.Serial() == "MK200417") << window.Serial();
    EXPECT_TRUE(window.Version().empty() || window.Version() == Version) << window.Version();
    EXPECT_TRUE(window.Customer().empty() || window.Customer() == Customer) << window.Customer();
    const std::string outcome = view.Caption(Panel::Msg);
    if (window.ModuleReady()) {
        EXPECT_EQ(window.Version(), Version);
        EXPECT_EQ(window.Customer(), Customer);
    } else {
        EXPECT_TRUE(outcome == "Module Not Find" || outcome == "Get Module Info Error. (COM : #3)")
            << outcome;
        EXPECT_EQ(view.Lines().back(), "Default cursor");
    }
    // A reply later than the limit is never taken: this module is never read completely, and
    // the hint says that a module answered, too late.
    EXPECT_FALSE(window.ModuleReady());
    EXPECT_NE(view.Hint().find("a module answered on COM3 at "), std::string::npos) << view.Hint();
    EXPECT_NE(view.Hint().find(" ms or more after each request; the limit is 250 ms"),
              std::string::npos)
        << view.Hint();
    EXPECT_FALSE(module.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(Delays, SlowModuleScanTest,
                         ::testing::Values(SlowCase{"stored_place_260_ms", 260, true},
                                           SlowCase{"stored_place_300_ms", 300, true},
                                           SlowCase{"stored_place_600_ms", 600, true},
                                           SlowCase{"sweep_260_ms", 260, false},
                                           SlowCase{"sweep_600_ms", 600, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The module was read at its normal speed; then it slows down and never applies F06. Its S01
// reply must not pass for the clear's confirmation.
TEST_F(MaintenanceTest, SlowModuleThatNeverConfirmsIsNotCleared) {
    sim::PtyModule& module = PlugModule(3);
    KnowPlace(3, "19200,e,8,1", 5);
    window.Scan(view);
    ASSERT_TRUE(window.ModuleReady()) << view.Caption(Panel::Msg) << "\n" << view.Hint();
    module.Configure([](sim::ModuleConfig& slow) {
        slow.faults.delayMs = 260;
        slow.faults.silent = {{"F06", -1}};
    });

    window.Clear(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Error");
    EXPECT_EQ(module.CustomerRegister().substr(0, 30), Customer);
    const std::string record = ReadFile(records.machineFile());
    EXPECT_NE(record.find(",failed"), std::string::npos) << record;
    EXPECT_EQ(record.find(",cleared"), std::string::npos) << record;
}

}  // namespace
}  // namespace razidoziv::test
