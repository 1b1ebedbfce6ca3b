// The clear after a scan, against simulated modules on pseudo-terminals.
#include <gtest/gtest.h>

#include "Clear.h"
#include "MaintenanceFixture.h"
#include "ProgramState.h"
#include "Scan.h"
#include "SerialPort.h"

namespace razidoziv::test {
namespace {

using Lines = std::vector<std::string>;
const std::string ClearedRegister(32, '*');
const std::string DemoRegister = "TELQUIN DEMO CUSTOMER 00000001  ";

class ClearTest : public MaintenanceTest {
  protected:
    // Scans the module at COM3 and returns its frames so far, for the clear's to follow.
    sim::PtyModule& ScanTheModule(sim::ModuleConfig config = {}) {
        sim::PtyModule& module = PlugModule(3, config);
        KnowPlace(3, "19200,e,8,1", 5);
        ScanModule(view);
        EXPECT_TRUE(ModuleReady);
        scanFrames = module.Log().size();
        view = ViewRecorder{};
        return module;
    }

    std::vector<sim::ReceivedFrame> ClearFrames(sim::PtyModule& module) {
        std::vector<sim::ReceivedFrame> log = module.Log();
        return {log.begin() + static_cast<std::ptrdiff_t>(scanFrames), log.end()};
    }

    std::size_t scanFrames = 0;
};

TEST_F(ClearTest, BeforeAnyScanAsksForAScanAndOpensNoPort) {
    sim::PtyModule& module = PlugModule(3);
    KnowPlace(3, "19200,e,8,1", 5);

    ClearCustomerRegister(view);

    EXPECT_EQ(view.Lines(true),
              (Lines{"Hourglass", "Disabled", "Pump", "Indicator red", "Msg: Start Scan Module!",
                     "Tone 300 300", "Enabled", "Default cursor"}));
    // Every open attempt names its port and device, so these show that none was made.
    EXPECT_EQ(CommPort.portNumber, 0);
    EXPECT_EQ(CommPort.path, "");
    EXPECT_TRUE(module.Log().empty());
    EXPECT_EQ(module.CustomerRegister(), DemoRegister);
}

TEST_F(ClearTest, AfterAScanThatFailedAsksForAScan) {
    sim::ModuleConfig config;
    config.faults.silent = {{"G06", -1}};
    sim::PtyModule& module = PlugModule(3, config);
    KnowPlace(3, "19200,e,8,1", 5);
    ScanModule(view);
    ASSERT_FALSE(ModuleReady);
    const std::size_t scanFrames = module.Log().size();

    ClearCustomerRegister(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Start Scan Module!");
    EXPECT_EQ(module.Log().size(), scanFrames);
    EXPECT_EQ(module.CustomerRegister(), DemoRegister);
}

TEST_F(ClearTest, ClearsTheRegisterAndLeavesModuleReady) {
    sim::PtyModule& module = ScanTheModule();

    ClearCustomerRegister(view);

    EXPECT_EQ(view.Lines(), (Lines{"Hourglass", "Disabled", "Customer: " + CustomerPlaceholderText,
                                   "Hint: ", "Indicator yellow", "Msg: Clear Customer Register Ok",
                                   "Tone 1000 300", "Enabled", "Default cursor"}));
    EXPECT_EQ(Payloads(ClearFrames(module)), (Lines{"S01", "F06"}));
    EXPECT_EQ(ClearFrames(module)[1].payload, "F06" + ClearedRegister);
    EXPECT_EQ(module.CustomerRegister(), ClearedRegister);
    EXPECT_TRUE(ModuleReady);
    EXPECT_FALSE(view.Busy());
}

TEST_F(ClearTest, ModuleGoneAfterTheScanIsAClearError) {
    sim::PtyModule& module = ScanTheModule();
    module.HangUp();

    ClearCustomerRegister(view);

    EXPECT_EQ(view.Lines(), (Lines{"Hourglass", "Disabled", "Customer: " + CustomerPlaceholderText,
                                   "Hint: ", "Indicator red", "Msg: Clear Customer Register Error",
                                   "Tone 300 300", "Enabled", "Default cursor"}));
    EXPECT_EQ(Payloads(ClearFrames(module)), Lines{});
    EXPECT_TRUE(ModuleReady);
    EXPECT_FALSE(CommPort.isOpen);
}

TEST_F(ClearTest, ScanAfterClearShowsTheAsterisks) {
    ScanTheModule();
    ClearCustomerRegister(view);
    ASSERT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Ok");

    ScanModule(view);

    EXPECT_EQ(view.Caption(Panel::Customer), "Customer : " + std::string(30, '*'));
    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #3)");
}

// A clear that names a serial number writes only that module's register.
struct NamedCase {
    const char* name;
    std::string onlySerial;
    Lines payloads;
    bool ok;
};

void PrintTo(const NamedCase& c, std::ostream* out) {
    *out << c.name;
}

class ClearNamedTest : public ClearTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(ClearNamedTest, OnlyTheNamedModuleIsCleared) {
    const NamedCase& c = GetParam();
    sim::PtyModule& module = ScanTheModule();

    ClearCustomerRegister(view, c.onlySerial);

    EXPECT_EQ(Payloads(ClearFrames(module)), c.payloads);
    EXPECT_EQ(module.CustomerRegister(), c.ok ? ClearedRegister : DemoRegister);
    EXPECT_EQ(view.Caption(Panel::Msg),
              c.ok ? "Clear Customer Register Ok" : "Clear Customer Register Error");
    EXPECT_FALSE(CommPort.isOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Serials, ClearNamedTest,
    ::testing::Values(NamedCase{"any_module", "", {"S01", "F06"}, true},
                      NamedCase{"the_named_one", "MK200417", {"S01", "F06"}, true},
                      NamedCase{"another_module", "MK200418", {"S01"}, false},
                      NamedCase{"a_prefix_of_it", "MK2004", {"S01"}, false}),
    [](const ::testing::TestParamInfo<NamedCase>& info) { return std::string(info.param.name); });

// Safety on the wire: the register is written only right after a valid S01 in the same try.
struct WireCase {
    const char* name;
    sim::ModuleFaults faults;  // switched on after the scan
    bool validS01;
    Lines payloads;
    bool ok;
};

void PrintTo(const WireCase& c, std::ostream* out) {
    *out << c.name;
}

class ClearWireTest : public ClearTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(ClearWireTest, ClearGoesOutOnlyRightAfterAValidSerialReply) {
    const WireCase& c = GetParam();
    sim::PtyModule& module = ScanTheModule();
    module.Configure([&](sim::ModuleConfig& config) { config.faults = c.faults; });

    ClearCustomerRegister(view);

    const std::vector<sim::ReceivedFrame> frames = ClearFrames(module);
    EXPECT_EQ(Payloads(frames), c.payloads);
    EXPECT_TRUE(ClearOnlyAfterValidSerial(frames, c.validS01));
    EXPECT_EQ(view.Caption(Panel::Msg),
              c.ok ? "Clear Customer Register Ok" : "Clear Customer Register Error");
    EXPECT_EQ(view.Lines()[4], c.ok ? "Indicator yellow" : "Indicator red");
    if (std::find(c.payloads.begin(), c.payloads.end(), "F06") == c.payloads.end()) {
        EXPECT_EQ(module.CustomerRegister(), DemoRegister);
    }
    EXPECT_FALSE(CommPort.isOpen);
}

sim::ModuleFaults Silent(const char* command, int times) {
    sim::ModuleFaults faults;
    faults.silent = {{command, times}};
    return faults;
}

sim::ModuleFaults SerialOfLength(int length) {
    sim::ModuleFaults faults;
    faults.serialReplyLength = length;
    return faults;
}

sim::ModuleFaults WrongChecksum() {
    sim::ModuleFaults faults;
    faults.wrongChecksum = true;
    return faults;
}

sim::ModuleFaults LowerCaseDigits() {
    sim::ModuleFaults faults;
    faults.lowerCaseDigits = true;
    return faults;
}

sim::ModuleFaults Noise() {
    sim::ModuleFaults faults;
    faults.noise = "\x01\x02";
    return faults;
}

const Lines TwoSerials = {"S01", "S01"};
const Lines TwoTries = {"S01", "F06", "S01", "F06"};

INSTANTIATE_TEST_SUITE_P(
    Faults, ClearWireTest,
    ::testing::Values(WireCase{"all_answer", {}, true, {"S01", "F06"}, true},
                      WireCase{"clear_fails_once", Silent("F06", 1), true, TwoTries, true},
                      WireCase{"clear_never_answers", Silent("F06", -1), true, TwoTries, false},
                      WireCase{"serial_silent", Silent("S01", -1), true, TwoSerials, false},
                      WireCase{"serial_silent_once", Silent("S01", 1), true,
                               Lines{"S01", "S01", "F06"}, true},
                      WireCase{"serial_14_bytes", SerialOfLength(14), false, TwoSerials, false},
                      WireCase{"serial_16_bytes", SerialOfLength(16), false, TwoSerials, false},
                      WireCase{"wrong_checksum", WrongChecksum(), false, TwoSerials, false},
                      WireCase{"lower_case_digits", LowerCaseDigits(), false, TwoSerials, false},
                      WireCase{"noise_before_replies", Noise(), false, TwoSerials, false}),
    [](const ::testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
