// The clear after a scan, against simulated modules on pseudo-terminals.
#include <gtest/gtest.h>
#include <signal.h>

#include "Clear.h"
#include "ClearRecord.h"
#include "Commands.h"
#include "CsvFields.h"
#include "FileText.h"
#include "MaintenanceFixture.h"
#include "PortClear.h"
#include "ProgramSignals.h"
#include "Scan.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

using Lines = std::vector<std::string>;
// A clear fills the register's whole width of 32 characters with asterisks; the same 32 travel in
// the F06 frame.
const std::string ClearedRegister(32, '*');
// Thirty characters of text and two trailing spaces, 32 in all, so that it compares equal to the
// whole register and not just to the 30 characters a scan shows.
const std::string DemoRegister = "TELQUIN DEMO CUSTOMER 00000001  ";

class ClearTest : public MaintenanceTest {
  protected:
    // Scans the module at COM3 and returns its frames so far, for the clear's to follow.
    sim::PtyModule& ScanTheModule(sim::ModuleConfig config = {}) {
        sim::PtyModule& module = PlugModule(3, config);
        KnowPlace(3, "19200,e,8,1", 5);
        window.Scan(view);
        EXPECT_TRUE(window.ModuleReady());
        scanFrames = module.Log().size();
        view = ViewRecorder{};
        return module;
    }

    // Returns what the module received after the scan. The log goes into a local first so that
    // both iterators come from the same vector.
    std::vector<sim::ReceivedFrame> ClearFrames(sim::PtyModule& module) {
        std::vector<sim::ReceivedFrame> log = module.Log();
        return {log.begin() + static_cast<std::ptrdiff_t>(scanFrames), log.end()};
    }

    // The event, check, reason and detail of the machine's record's last line.
    Lines LastOutcome() const {
        const std::string record = ReadFile(records.machineFile());
        const std::size_t end = record.rfind("\r\n");
        if (end == std::string::npos) return {};
        const std::size_t before = end == 0 ? std::string::npos : record.rfind("\r\n", end - 1);
        const std::size_t start = before == std::string::npos ? 0 : before + 2;
        const std::vector<std::string> fields = SplitCsv(record.substr(start, end - start));
        if (fields.size() < 15) return fields;
        return {fields.begin() + 11, fields.begin() + 15};
    }

    // Stays 0 until ScanTheModule() sets it; with 0, ClearFrames() would return the whole log.
    std::size_t scanFrames = 0;
};

TEST_F(ClearTest, BeforeAnyScanAsksForAScanAndOpensNoPort) {
    sim::PtyModule& module = PlugModule(3);
    KnowPlace(3, "19200,e,8,1", 5);

    EXPECT_EQ(window.Clear(view), WindowClearOutcome::NoModule);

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
    window.Scan(view);
    ASSERT_FALSE(window.ModuleReady());
    const std::size_t scanFrames = module.Log().size();

    window.Clear(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Start Scan Module!");
    EXPECT_EQ(module.Log().size(), scanFrames);
    EXPECT_EQ(module.CustomerRegister(), DemoRegister);
}

TEST_F(ClearTest, ClearsTheRegisterAndLeavesModuleReady) {
    sim::PtyModule& module = ScanTheModule();

    EXPECT_EQ(window.Clear(view), WindowClearOutcome::Cleared);

    EXPECT_EQ(view.Lines(), (Lines{"Hourglass", "Disabled", "Customer: " + CustomerPlaceholderText,
                                   "Hint: ", "Indicator yellow", "Msg: Clear Customer Register Ok",
                                   "Tone 1000 300", "Enabled", "Default cursor"}));
    EXPECT_EQ(Payloads(ClearFrames(module)), (Lines{"S01", "F06"}));
    EXPECT_EQ(ClearFrames(module)[1].payload, "F06" + ClearedRegister);
    EXPECT_EQ(module.CustomerRegister(), ClearedRegister);
    EXPECT_TRUE(window.ModuleReady());
    EXPECT_FALSE(view.Busy());
}

TEST_F(ClearTest, ModuleGoneAfterTheScanIsAClearError) {
    sim::PtyModule& module = ScanTheModule();
    module.HangUp();

    EXPECT_EQ(window.Clear(view), WindowClearOutcome::Failed);

    EXPECT_EQ(view.Lines(), (Lines{"Hourglass", "Disabled", "Customer: " + CustomerPlaceholderText,
                                   "Hint: ", "Indicator red", "Msg: Clear Customer Register Error",
                                   "Tone 300 300", "Enabled", "Default cursor"}));
    EXPECT_EQ(Payloads(ClearFrames(module)), Lines{});
    EXPECT_TRUE(window.ModuleReady());
    EXPECT_FALSE(CommPort.isOpen);
}

TEST_F(ClearTest, ScanAfterClearShowsTheAsterisks) {
    ScanTheModule();
    window.Clear(view);
    ASSERT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Ok");

    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Customer), "Customer : " + std::string(30, '*'));
    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #3)");
}

// Another module put on the port between the scan and the clear is not cleared, and the
// record says another module answered.
TEST_F(ClearTest, ModuleSwappedAfterTheScanIsNotCleared) {
    sim::PtyModule& module = ScanTheModule();
    module.Configure([](sim::ModuleConfig& config) { config.serial = "MK200418"; });

    window.Clear(view);

    EXPECT_EQ(view.Lines(), (Lines{"Hourglass", "Disabled", "Customer: " + CustomerPlaceholderText,
                                   "Hint: ", "Indicator red", "Msg: Clear Customer Register Error",
                                   "Tone 300 300", "Enabled", "Default cursor"}));
    EXPECT_EQ(Payloads(ClearFrames(module)), Lines{"S01"});
    EXPECT_EQ(module.CustomerRegister(), DemoRegister);
    EXPECT_EQ(LastOutcome(), (Lines{"failed", "", "other_module",
                                    "another module answers on the port: MK200418"}));
    EXPECT_TRUE(window.ModuleReady());
    EXPECT_FALSE(CommPort.isOpen);
}

// A clear asked for a module other than the one that answers on its port sends no F06: the
// port's answer to S01 is checked against the module the request names, whoever made it.
TEST_F(ClearTest, AModuleOtherThanTheOneOnThePortIsSentNoClear) {
    sim::PtyModule& module = ScanTheModule();
    ModuleScan other = window.scanned;
    other.finding.serial = "MK999999";

    const WindowClearOutcome outcome =
        ClearCustomerRegister(view, {other, LanguageEnglish, ProgramFace::Window, &CommPort});

    EXPECT_EQ(outcome, WindowClearOutcome::Failed);
    EXPECT_EQ(view.Caption(Panel::Msg), "Clear Customer Register Error");
    EXPECT_EQ(Payloads(ClearFrames(module)), Lines{"S01"});
    EXPECT_EQ(module.CustomerRegister(), DemoRegister);
    EXPECT_EQ(LastOutcome(), (Lines{"failed", "", "other_module",
                                    "another module answers on the port: MK200417"}));
    // The record names the module the clear was asked for.
    const std::string record = ReadFile(records.machineFile());
    const std::size_t header = record.find("\r\n");
    ASSERT_NE(header, std::string::npos);
    const std::size_t end = record.find("\r\n", header + 2);
    ASSERT_NE(end, std::string::npos);
    const std::vector<std::string> starting = SplitCsv(record.substr(header + 2, end - header - 2));
    ASSERT_GT(starting.size(), 11u);
    EXPECT_EQ(starting[7], "MK999999");
    EXPECT_EQ(starting[11], "starting");
}

// The clear on one port, as both the window and the command line make it: only the module the
// scan read is written; with the read-back, a clear counts only when every register byte read
// back is what the clear wrote. Its outcome, taken to the record, gives the line's event, check,
// reason and detail.
struct PortClearCase {
    const char* name;
    std::string serial;
    bool readBack;
    sim::ModuleFaults faults;
    Lines payloads;
    bool cleared;
    const char* reason;
    std::string readBackField;
    ClearResult::Kind kind;
    Lines recorded;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PortClearCase& c, std::ostream* out) {
    *out << c.name;
}

// silent maps a command to how many of its requests go unanswered, -1 for all of them. clearKeeps
// is how many leading characters of the old register survive a confirmed clear: 16 leaves TELQUIN
// DEMO CUS and 16 asterisks, 32 leaves it unchanged.
sim::ModuleFaults Faults(std::map<std::string, int> silent, std::size_t clearKeeps = 0) {
    sim::ModuleFaults faults;
    faults.silent = std::move(silent);
    faults.clearKeeps = clearKeeps;
    return faults;
}

// A confirmed clear after which G06 answers with these register bytes.
sim::ModuleFaults Leaves(std::string bytes) {
    sim::ModuleFaults faults;
    faults.clearLeaves = std::move(bytes);
    return faults;
}

// No scan is made in these cases: ClearOnPort() is called directly, so the module's whole log
// belongs to the clear.
class PortClearTest : public ClearTest, public ::testing::WithParamInterface<PortClearCase> {};

TEST_P(PortClearTest, ClearedOnlyWhenItIsSo) {
    const PortClearCase& c = GetParam();
    sim::ModuleConfig config;
    config.faults = c.faults;
    sim::PtyModule& module = PlugModule(3, config);
    PortLoop loop;
    PortLink link(loop, CommPort);
    ClearAttempt attempt;
    const BenchPort port{3, ports.PortPath(3)};

    const bool cleared = RunToEnd(loop, ClearOnPort(link, port, "19200,e,8,1", c.serial, c.readBack,
                                                    LanguageEnglish, attempt));

    EXPECT_EQ(cleared, c.cleared);
    EXPECT_EQ(attempt.cleared, c.cleared);
    EXPECT_EQ(attempt.reason, c.reason);
    EXPECT_EQ(attempt.readBack, c.readBack && attempt.confirmed);
    EXPECT_EQ(attempt.readBackField, c.readBackField);
    // The record's check: how the confirmed clear was checked; nothing for one never confirmed.
    const ClearCheck check = !attempt.confirmed ? ClearCheck::None
                             : c.readBack       ? ClearCheck::ReadBack
                                                : ClearCheck::ModuleConfirmed;
    EXPECT_EQ(ResultOf(attempt).check, check);
    EXPECT_EQ(Payloads(module.Log()), c.payloads);
    EXPECT_TRUE(ClearOnlyAfterValidSerial(module.Log(), true));
    EXPECT_FALSE(CommPort.isOpen);

    const ClearResult result = ResultOf(attempt);
    EXPECT_EQ(result.kind, c.kind);
    ClearRecordEntry entry;
    entry.port = 3;
    entry.device = port.device;
    entry.serial = "MK200417";
    ClearRecord record;
    ASSERT_TRUE(record.Start(entry));
    ASSERT_TRUE(record.Finish(result));
    EXPECT_EQ(LastOutcome(), c.recorded);
}

const std::string HalfKept = "TELQUIN DEMO CUS" + std::string(16, '*');
const std::string DemoHex = "54454C5155494E2044454D4F20435553544F4D4552203030303030303031";
const std::string DemoRegisterHex = DemoHex + "2020";
// What a register that reads back so is written as in the detail.
std::string Stars(std::size_t count) {
    return std::string(count, '*');
}
std::string StarsHex(std::size_t count) {
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) hex += "2A";
    return hex;
}
const std::string ZeroAfterFirst = std::string("*\0", 2) + "TELQUIN DEMO CUSTOMER 00000001";
const std::string LastTwoKept = Stars(30) + "  ";

using Kind = ClearResult::Kind;
const Lines ClearedByReadBack = {"cleared", "read back", "", ""};
const Lines ClearedOnItsWord = {"cleared", "module confirmed", "", ""};

Lines ReadsBack(const std::string& shown, const std::string& hex) {
    return {"not cleared", "read back", "read_back_different",
            "not cleared: the register reads back \"" + shown + "\" (" + hex + ")"};
}

INSTANTIATE_TEST_SUITE_P(
    Modules, PortClearTest,
    ::testing::Values(
        // An empty serial number is no wildcard: only a module answering with none is cleared.
        PortClearCase{
            "empty_serial_read",
            "",
            false,
            {},
            {"S01"},
            false,
            "other_module",
            "",
            Kind::Failed,
            {"failed", "", "other_module", "another module answers on the port: MK200417"}},
        PortClearCase{"the_named_one",
                      "MK200417",
                      false,
                      {},
                      {"S01", "F06"},
                      true,
                      "",
                      "",
                      Kind::Cleared,
                      ClearedOnItsWord},
        PortClearCase{
            "another_module",
            "MK200418",
            false,
            {},
            {"S01"},
            false,
            "other_module",
            "",
            Kind::Failed,
            {"failed", "", "other_module", "another module answers on the port: MK200417"}},
        PortClearCase{
            "a_prefix_of_it",
            "MK2004",
            false,
            {},
            {"S01"},
            false,
            "other_module",
            "",
            Kind::Failed,
            {"failed", "", "other_module", "another module answers on the port: MK200417"}},
        PortClearCase{"no_answer",
                      "MK200417",
                      false,
                      Faults({{"S01", -1}}),
                      {"S01", "S01"},
                      false,
                      "no_answer",
                      "",
                      Kind::Failed,
                      {"failed", "", "no_answer", "the module no longer answers"}},
        PortClearCase{"never_confirmed",
                      "MK200417",
                      false,
                      Faults({{"F06", -1}}),
                      {"S01", "F06", "S01", "F06"},
                      false,
                      "no_confirmation",
                      "",
                      Kind::Failed,
                      {"failed", "", "no_confirmation", "the module did not confirm the clear"}},
        PortClearCase{"reads_back_all_32_cleared",
                      "MK200417",
                      true,
                      {},
                      {"S01", "F06", "G06"},
                      true,
                      "",
                      ClearedRegister,
                      Kind::Cleared,
                      ClearedByReadBack},
        // A reply that carries only the customer field's 30 bytes is checked as far as it goes.
        PortClearCase{"reads_back_30_cleared",
                      "MK200417",
                      true,
                      Leaves(Stars(30)),
                      {"S01", "F06", "G06"},
                      true,
                      "",
                      Stars(30),
                      Kind::Cleared,
                      ClearedByReadBack},
        PortClearCase{"reads_back_29",
                      "MK200417",
                      true,
                      Leaves(Stars(29)),
                      {"S01", "F06", "G06"},
                      false,
                      "read_back_different",
                      Stars(29),
                      Kind::NotCleared,
                      ReadsBack(Stars(29), StarsHex(29))},
        PortClearCase{"zero_after_the_first_asterisk",
                      "MK200417",
                      true,
                      Leaves(ZeroAfterFirst),
                      {"S01", "F06", "G06"},
                      false,
                      "read_back_different",
                      ZeroAfterFirst,
                      Kind::NotCleared,
                      ReadsBack("*?TELQUIN DEMO CUSTOMER 00000001", "2A00" + DemoHex)},
        PortClearCase{"last_two_of_32_kept",
                      "MK200417",
                      true,
                      Leaves(LastTwoKept),
                      {"S01", "F06", "G06"},
                      false,
                      "read_back_different",
                      LastTwoKept,
                      Kind::NotCleared,
                      ReadsBack(LastTwoKept, StarsHex(30) + "2020")},
        PortClearCase{"confirmed_but_kept",
                      "MK200417",
                      true,
                      Faults({}, 32),
                      {"S01", "F06", "G06"},
                      false,
                      "read_back_different",
                      DemoRegister,
                      Kind::NotCleared,
                      ReadsBack(DemoRegister, DemoRegisterHex)},
        PortClearCase{"confirmed_but_half_kept",
                      "MK200417",
                      true,
                      Faults({}, 16),
                      {"S01", "F06", "G06"},
                      false,
                      "read_back_different",
                      HalfKept,
                      Kind::NotCleared,
                      ReadsBack(HalfKept, "54454C5155494E2044454D4F20435553" + StarsHex(16))},
        PortClearCase{"no_read_back",
                      "MK200417",
                      true,
                      Faults({{"G06", -1}}),
                      {"S01", "F06", "G06"},
                      false,
                      "no_read_back",
                      "",
                      Kind::NotCleared,
                      {"not cleared", "read back", "no_read_back",
                       "not cleared: the register could not be read back"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A confirmation that comes after its try gave up is not taken for the next request's reply,
// and the clear says it came late.
TEST_F(ClearTest, LateConfirmationIsNeverOk) {
    sim::ModuleConfig config;
    config.faults.late = {{"F06", 1}};
    config.faults.lateMs = 300;  // after the limit, within the pause before the next request
    sim::PtyModule& module = PlugModule(3, config);
    PortLoop loop;
    PortLink link(loop, CommPort);
    ClearAttempt attempt;

    const bool cleared = RunToEnd(loop, ClearOnPort(link, {3, ports.PortPath(3)}, "19200,e,8,1",
                                                    "MK200417", true, LanguageEnglish, attempt));

    // The second try's S01 and F06 are answered in time; the register reads back cleared.
    EXPECT_EQ(Payloads(module.Log()), (Lines{"S01", "F06", "S01", "F06", "G06"}));
    EXPECT_EQ(test::LateCommands(link), (Lines{std::string(CmdClear)}));
    EXPECT_TRUE(cleared);
}

TEST_F(ClearTest, ConfirmationAlwaysLateIsNotCleared) {
    sim::ModuleConfig config;
    config.faults.late = {{"F06", -1}};
    config.faults.lateMs = 300;
    sim::PtyModule& module = PlugModule(3, config);
    PortLoop loop;
    PortLink link(loop, CommPort);
    ClearAttempt attempt;

    const bool cleared = RunToEnd(loop, ClearOnPort(link, {3, ports.PortPath(3)}, "19200,e,8,1",
                                                    "MK200417", true, LanguageEnglish, attempt));

    EXPECT_FALSE(cleared);
    EXPECT_EQ(Payloads(module.Log()), (Lines{"S01", "F06", "S01", "F06"}));
    EXPECT_EQ(attempt.reason, "late_confirmation");
    EXPECT_FALSE(attempt.confirmed);
}

// An ending signal held during the clear stops it after the step under way: the module's log is
// looked at between the waits, and the signal taken as soon as the frame of the moment has come,
// so the clear sees it before it reads the reply to that frame. Its outcome says how far it went.
struct InterruptedClearCase {
    const char* name;
    sim::ModuleFaults faults;
    std::string signalAt;  // the frame the module has received when the signal comes
    Lines payloads;
    bool clearSent;
    bool confirmed;
    Lines recorded;
};

void PrintTo(const InterruptedClearCase& c, std::ostream* out) {
    *out << c.name;
}

class InterruptedClearTest : public ClearTest,
                             public ::testing::WithParamInterface<InterruptedClearCase> {};

TEST_P(InterruptedClearTest, StopsAtItsNextWaitAndSaysHowFarItWent) {
    const InterruptedClearCase& c = GetParam();
    sim::ModuleConfig config;
    config.faults = c.faults;
    sim::PtyModule& module = PlugModule(3, config);
    PortLoop loop;
    PortLink link(loop, CommPort);
    ClearAttempt attempt;
    const BenchPort port{3, ports.PortPath(3)};
    const EndingSignalHold hold;
    const auto signalAtTheMoment = [&] {
        const Lines received = Payloads(module.Log());
        if (EndingSignalNoted() == 0 && !received.empty() && received.back() == c.signalAt) {
            TakeEndingSignal(SIGINT);
        }
    };

    const bool cleared = RunToEnd(
        loop, ClearOnPort(link, port, "19200,e,8,1", "MK200417", true, LanguageEnglish, attempt),
        signalAtTheMoment);

    EXPECT_EQ(EndingSignalNoted(), SIGINT);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(Payloads(module.Log()), c.payloads);
    EXPECT_EQ(attempt.clearSent, c.clearSent);
    EXPECT_EQ(attempt.confirmed, c.confirmed);
    EXPECT_EQ(attempt.reason, InterruptedReason);
    EXPECT_EQ(module.CustomerRegister(), c.confirmed ? ClearedRegister : DemoRegister);
    EXPECT_FALSE(CommPort.isOpen);
    ClearRecordEntry entry;
    entry.port = 3;
    entry.device = port.device;
    entry.serial = "MK200417";
    ClearRecord record;
    ASSERT_TRUE(record.Start(entry));
    ASSERT_TRUE(record.Finish(ResultOf(attempt)));
    EXPECT_EQ(LastOutcome(), c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, InterruptedClearTest,
    ::testing::Values(
        InterruptedClearCase{"while_S01_is_answered",
                             {},
                             "S01",
                             {"S01"},
                             false,
                             false,
                             {"failed", "", "interrupted",
                              "interrupted by SIGINT before F06 went out: nothing was cleared"}},
        InterruptedClearCase{"after_F06_never_answered",
                             Faults({{"F06", -1}}),
                             "F06",
                             {"S01", "F06"},
                             true,
                             false,
                             {"failed", "", "interrupted",
                              "interrupted by SIGINT after F06 went out, before the module "
                              "answered: the register may be cleared"}},
        InterruptedClearCase{"after_F06_confirmed",
                             {},
                             "F06",
                             {"S01", "F06"},
                             true,
                             true,
                             {"failed", "module confirmed", "interrupted",
                              "interrupted by SIGINT after the module confirmed F06, before the "
                              "register was read back: the register may be cleared"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a hold nothing is noted, and a hold that ends forgets what it noted.
TEST(EndingSignalHoldTest, NotesOnlyWhileHeld) {
    EXPECT_EQ(EndingSignalNoted(), 0);
    {
        const EndingSignalHold hold;
        TakeEndingSignal(SIGTERM);
        TakeEndingSignal(SIGINT);
        EXPECT_EQ(EndingSignalNoted(), SIGTERM);
    }
    EXPECT_EQ(EndingSignalNoted(), 0);
}

// Safety on the wire: the register is written only right after a valid S01 in the same try.
struct WireCase {
    const char* name;
    sim::ModuleFaults faults;  // switched on after the scan
    // False where the module's S01 replies are malformed. The silent cases keep true, since there
    // a reply is missing, not wrong.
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

    window.Clear(view);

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

// The cases use 14 and 16, one either side of 15, and a reply of neither length is taken as a
// serial number.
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

// Two stray bytes come before the replies. The clear does not skip them to find the frame behind:
// the reply is refused and F06 is not sent.
sim::ModuleFaults Noise() {
    sim::ModuleFaults faults;
    faults.noise = "\x01\x02";
    return faults;
}

const Lines TwoSerials = {"S01", "S01"};
const Lines TwoTries = {"S01", "F06", "S01", "F06"};

// A garbled reply still uses up its request, unlike silence: the next reply belongs to the next
// request, so the second try can succeed.
sim::ModuleFaults Garbled(const char* command, int times) {
    sim::ModuleFaults faults;
    faults.garbled = {{command, times}};
    return faults;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ClearWireTest,
    ::testing::Values(
        WireCase{"all_answer", {}, true, {"S01", "F06"}, true},
        WireCase{"clear_garbled_once", Garbled("F06", 1), true, TwoTries, true},
        // A request the module missed is recovered by the next try.
        WireCase{"clear_fails_once", Silent("F06", 1), true, TwoTries, true},
        WireCase{"clear_never_answers", Silent("F06", -1), true, TwoTries, false},
        WireCase{"serial_silent", Silent("S01", -1), true, TwoSerials, false},
        WireCase{"serial_garbled_once", Garbled("S01", 1), true, Lines{"S01", "S01", "F06"}, true},
        WireCase{"serial_silent_once", Silent("S01", 1), true, Lines{"S01", "S01", "F06"}, true},
        WireCase{"serial_14_bytes", SerialOfLength(14), false, TwoSerials, false},
        WireCase{"serial_16_bytes", SerialOfLength(16), false, TwoSerials, false},
        WireCase{"wrong_checksum", WrongChecksum(), false, TwoSerials, false},
        WireCase{"lower_case_digits", LowerCaseDigits(), false, TwoSerials, false},
        WireCase{"noise_before_replies", Noise(), false, TwoSerials, false}),
    [](const ::testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
