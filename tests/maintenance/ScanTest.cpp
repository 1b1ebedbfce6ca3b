// The scan against simulated modules on pseudo-terminals, at the place found last time.
#include <gtest/gtest.h>

#include "MaintenanceFixture.h"
#include "Scan.h"
#include "Texts.h"

namespace razidoziv::test {
namespace {

using Lines = std::vector<std::string>;

// What the view records, in order, before the search shows anything. The empty hint removes a
// tooltip left by an earlier scan. Event pumps are missing because Lines() leaves them out unless
// asked for them.
const Lines PrepareLines = {
    "Hourglass",
    "Busy on",
    "Hint: ",
    "Msg: " + ScanningText,
    "Serial: " + SerialPlaceholderText,
    "Version: " + VersionPlaceholderText,
    "Customer: " + CustomerPlaceholderText,
};

// Takes the first list by value, so the shared PrepareLines stays unchanged when a test appends
// its own ending.
Lines Join(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

using ScanTest = MaintenanceTest;

TEST_F(ScanTest, FoundAtStoredPlaceReadsModuleWithoutSweepOrStoring) {
    sim::PtyModule& module = PlugModule(3);
    KnowPlace(3, "19200,e,8,1", 5);

    window.Scan(view);

    EXPECT_EQ(view.Lines(),
              Join(PrepareLines, {
                                     "Msg: Scan COM : #3",
                                     "Serial: S/N : MK200417",
                                     "Version: VER : 03.20-01",
                                     "Customer: Customer : TELQUIN DEMO CUSTOMER 00000001",
                                     "Msg: Get Module Info Ok. (COM : #3)",
                                     "Busy off",
                                     "Indicator yellow",
                                     "Tone 1000 300",
                                     "Default cursor",
                                 }));
    EXPECT_TRUE(window.ModuleReady());
    EXPECT_EQ(Payloads(module.Log()), (Lines{"S01", "V01", "G06"}));
    EXPECT_FALSE(store.HoldsAnyFile());
    EXPECT_EQ(ScanSettings.commNo, 3);
    EXPECT_EQ(ScanSettings.baudRate, "19200,e,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 5);
}

TEST_F(ScanTest, PreparationLetsEventsRunBeforeAndAfterThePlaceholders) {
    PlugModule(3);
    KnowPlace(3, "19200,e,8,1", 5);

    window.Scan(view);

    const Lines lines = view.Lines(true);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 9),
              (Lines{"Hourglass", "Pump", "Busy on", "Hint: ", "Msg: " + ScanningText,
                     "Serial: " + SerialPlaceholderText, "Version: " + VersionPlaceholderText,
                     "Customer: " + CustomerPlaceholderText, "Pump"}));
}

TEST_F(ScanTest, NoModuleAnywhereIsNotFoundAndStoresNothing) {
    KnowPlace(3, "19200,e,8,1", 5);  // COM3 has gone away, and no port has a device
    window.KnowModule(3, "19200,e,8,1", "MK200417");  // left from an earlier scan

    window.Scan(view);

    EXPECT_EQ(view.Lines(), Join(PrepareLines, {
                                                   "Busy off",
                                                   "Indicator red",
                                                   "Msg: Module Not Find",
                                                   "Hint: COM1 to COM16: no such device\n"
                                                   "Check that the module is powered and its "
                                                   "cable is on one of these ports; a module "
                                                   "found before is tried first at its last "
                                                   "place.",
                                                   "Tone 300 300",
                                                   "Default cursor",
                                               }));
    EXPECT_FALSE(window.ModuleReady());
    EXPECT_FALSE(store.HoldsAnyFile());
    EXPECT_EQ(ScanSettings.commNo, 3);
}

// Reading version and customer after the module answered S01 at its stored place.
struct InfoCase {
    const char* name;
    // Maps a command to how many of its requests go unanswered: 1 drops the first and lets the
    // next through, -1 drops them all.
    std::map<std::string, int> silent;
    std::map<std::string, int> garbled;  // answered with a wrong checksum
    // The commands the module received, in order, including repeats.
    Lines payloads;
    // The full caption with its prefix, or the placeholder when nothing was read.
    std::string version;   // the version panel at the end
    std::string customer;  // the customer panel at the end
    bool ok;
};

void PrintTo(const InfoCase& c, std::ostream* out) {
    *out << c.name;
}

class ScanInfoTest : public MaintenanceTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(ScanInfoTest, ShowsWhatWasReadAndTheOutcome) {
    const InfoCase& c = GetParam();
    sim::ModuleConfig config;
    config.faults.silent = c.silent;
    config.faults.garbled = c.garbled;
    sim::PtyModule& module = PlugModule(3, config);
    KnowPlace(3, "19200,e,8,1", 5);
    window.KnowModule(3, "19200,e,8,1", "MK200417");

    window.Scan(view);

    EXPECT_EQ(Payloads(module.Log()), c.payloads);
    EXPECT_EQ(view.Caption(Panel::Serial), "S/N : MK200417");
    EXPECT_EQ(view.Caption(Panel::Version), c.version);
    EXPECT_EQ(view.Caption(Panel::Customer), c.customer);
    // What was read is kept as received, and is exactly what the panels show.
    EXPECT_EQ(window.Serial(), "MK200417");
    EXPECT_EQ(window.Version().empty() ? VersionPlaceholderText : "VER : " + window.Version(),
              c.version);
    EXPECT_EQ(
        window.Customer().empty() ? CustomerPlaceholderText : "Customer : " + window.Customer(),
        c.customer);
    const Lines lines = view.Lines();
    const Lines outcome(lines.end() - 5, lines.end());
    if (c.ok) {
        EXPECT_EQ(outcome, (Lines{"Msg: Get Module Info Ok. (COM : #3)", "Busy off",
                                  "Indicator yellow", "Tone 1000 300", "Default cursor"}));
    } else {
        EXPECT_EQ(outcome, (Lines{"Msg: Get Module Info Error. (COM : #3)", "Busy off",
                                  "Indicator red", "Tone 300 300", "Default cursor"}));
    }
    EXPECT_EQ(window.ModuleReady(), c.ok);
    EXPECT_FALSE(store.HoldsAnyFile());
}

// The simulated module's default version and customer, with the English prefixes the panels put
// before them.
const std::string ShownVersion = "VER : 03.20-01";
const std::string ShownCustomer = "Customer : TELQUIN DEMO CUSTOMER 00000001";

INSTANTIATE_TEST_SUITE_P(
    Faults, ScanInfoTest,
    ::testing::Values(
        InfoCase{"all_answer", {}, {}, {"S01", "V01", "G06"}, ShownVersion, ShownCustomer, true},
        InfoCase{"version_garbled_once",
                 {},
                 {{"V01", 1}},
                 {"S01", "V01", "V01", "G06"},
                 ShownVersion,
                 ShownCustomer,
                 true},
        // The module missed the first version request: the second try reads it.
        InfoCase{"version_silent_once",
                 {{"V01", 1}},
                 {},
                 {"S01", "V01", "V01", "G06"},
                 ShownVersion,
                 ShownCustomer,
                 true},
        InfoCase{"version_fails_twice",
                 {{"V01", -1}},
                 {},
                 {"S01", "V01", "V01"},
                 VersionPlaceholderText,
                 CustomerPlaceholderText,
                 false},
        InfoCase{"customer_fails_no_second_try",
                 {{"G06", -1}},
                 {},
                 {"S01", "V01", "G06"},
                 ShownVersion,
                 CustomerPlaceholderText,
                 false},
        InfoCase{"serial_garbled_twice_then_answers",
                 {},
                 {{"S01", 2}},
                 {"S01", "S01", "S01", "V01", "G06"},
                 ShownVersion,
                 ShownCustomer,
                 true}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// The status lines in the operator's language, as the window shows them.
struct LanguageCase {
    const char* name;
    int language;
    // The three texts are readable literals; the test decodes the recorded captions before
    // comparing them with these.
    const char* scanning;
    const char* portLine;
    const char* infoOk;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class ScanLanguageTest : public MaintenanceTest,
                         public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ScanLanguageTest, StatusLinesComeInTheCurrentLanguage) {
    const LanguageCase& c = GetParam();
    PlugModule(12);
    KnowPlace(12, "19200,e,8,1", 5);
    LanguageIndex = c.language;

    window.Scan(view);

    const Lines shown = view.Captions(Panel::Msg);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(DecodeText(shown[0], c.language), c.scanning);
    EXPECT_EQ(DecodeText(shown[1], c.language), c.portLine);
    EXPECT_EQ(DecodeText(shown[2], c.language), c.infoOk);
    EXPECT_EQ(view.Caption(Panel::Serial), SerialLine(c.language, "MK200417"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ScanLanguageTest,
    ::testing::Values(LanguageCase{"english", 0, "Scan Module ....", "Scan COM : #12",
                                   "Get Module Info Ok. (COM : #12)"},
                      LanguageCase{"simplified", 1, "扫描模组 ....", "扫描串口 : #12",
                                   "读取模组资讯完成. (串口 : #12)"},
                      LanguageCase{"traditional", 2, "掃描模組 ....", "掃描串口 : #12",
                                   "讀取模組資訊完成. (串口 : #12)"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(ScanTest, AFailedScanForgetsWhatTheLastOneRead) {
    window.KnowModule(3, "19200,e,8,1", "MK000001");
    window.scanned.finding.version = "01.00-00";
    window.scanned.finding.customer = "OLD CUSTOMER";
    KnowPlace(0, "19200,e,8,1", 5);

    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Module Not Find");
    EXPECT_EQ(window.Serial(), "");
    EXPECT_EQ(window.Version(), "");
    EXPECT_EQ(window.Customer(), "");
}

TEST_F(ScanTest, NotFoundInSimplifiedChinese) {
    LanguageIndex = 1;

    window.Scan(view);

    EXPECT_EQ(DecodeText(view.Caption(Panel::Msg), 1), "模组没有连线");
}

}  // namespace
}  // namespace razidoziv::test
