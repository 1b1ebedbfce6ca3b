// razidoziv-cli scan: what the window would show, in each language and as JSON, and the exit
// statuses a script reads; the module's control bytes never raw on the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace razidoziv::test {
namespace {

// The module on COM1 at the sweep's first setting, so it is found without a silent try.
const std::vector<std::string> FirstSetting = {"--line", "4800,n,8,1"};

// One way of choosing the language, by the settings file, by the option or by neither, and the
// text expected for it.
struct LanguageCase {
    const char* name;
    std::string stored;  // the settings file as the window left it; empty: none
    std::vector<std::string> arguments;
    std::string expectedOut;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class CliScanLanguageTest : public CliFixture,
                            public ::testing::WithParamInterface<LanguageCase> {};

// The same module is scanned in each case, so only the choice of language can change the output.
TEST_P(CliScanLanguageTest, PrintsTheWindowsLinesInUtf8) {
    const LanguageCase& c = GetParam();
    // Without stored text no settings file is written at all, which is what the default case
    // needs. The write has to come before the run that reads it.
    if (!c.stored.empty()) store_.Write(c.stored);
    StartModule(1, FirstSetting);
    const ProgramResult result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.expectedOut);
    EXPECT_EQ(result.err, "");
}

// The strings are compared byte for byte with the program's output, so this source file has to
// stay in UTF-8. What the module answers, the serial, version and customer, is the same in the
// three languages; only the text around it differs.
const std::string English =
    "Get Module Info Ok. (COM : #1)\nS/N : MK200417\nVER : 03.20-01\n"
    "Customer : TELQUIN DEMO CUSTOMER 00000001\n";
const std::string Simplified =
    "读取模组资讯完成. (串口 : #1)\n序号 : MK200417\n版本 : 03.20-01\n"
    "注册单位 : TELQUIN DEMO CUSTOMER 00000001\n";
// Some words, such as 版本 and 串口, are written the same in both Chinese forms. The first line and
// the labels for serial and customer are what tell the two apart.
const std::string Traditional =
    "讀取模組資訊完成. (串口 : #1)\n序號 : MK200417\n版本 : 03.20-01\n"
    "註冊單位 : TELQUIN DEMO CUSTOMER 00000001\n";

// The option may stand before or after the command, take its value after a space or an equals
// sign, and use the name as the settings file spells it, such as ChineseBIG5. It wins over the
// stored language, and with neither the output is English.
INSTANTIATE_TEST_SUITE_P(
    Languages, CliScanLanguageTest,
    ::testing::Values(
        LanguageCase{"default_english", "", {"scan"}, English},
        LanguageCase{"option_english", "", {"scan", "--language", "english"}, English},
        LanguageCase{"option_chinesegb", "", {"--language=chinesegb", "scan"}, Simplified},
        LanguageCase{"option_chinesebig5", "", {"scan", "--language", "chinesebig5"}, Traditional},
        LanguageCase{"option_stored_name", "", {"scan", "--language", "ChineseBIG5"}, Traditional},
        LanguageCase{
            "stored_chinesegb", "[General]\nLanguageFlag=ChineseGB\n", {"scan"}, Simplified},
        LanguageCase{
            "stored_chinesebig5", "[General]\nLanguageFlag=ChineseBIG5\n", {"scan"}, Traditional},
        LanguageCase{"option_over_stored",
                     "[General]\nLanguageFlag=ChineseGB\n",
                     {"scan", "--language", "english"},
                     English}),
    [](const auto& info) { return std::string(info.param.name); });

// The language chosen for one run is not stored: the window keeps the operator's choice.
TEST_F(CliFixture, LanguageOptionIsNotStored) {
    // The stored language differs from the one given to the run, so storing the option by mistake
    // would change this line of the file.
    store_.Write("[General]\nScanCommNo=1\nScanBaudRate=4800,n,8,1\nLanguageFlag=ChineseGB\n");
    StartModule(1, FirstSetting);
    const ProgramResult result = RunCli({"scan", "--language", "chinesebig5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Looks for this one entry only, so the other settings may be rewritten without failing the
    // test.
    EXPECT_NE(store_.Read().find("LanguageFlag=ChineseGB"), std::string::npos) << store_.Read();
}

// Two lower case digits for each byte, as the program prints hex in JSON: MK200417 becomes
// 4d4b323030343137.
std::string Hex(const std::string& bytes) {
    std::string hex;
    // Two digits and the terminating null.
    char pair[3];
    // Must be unsigned: where char is signed, the byte 81 would be widened to a negative int,
    // print as ffffff81 and be cut to ff by the small buffer.
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

// The expected JSON is kept in two halves because the device path between them is known only once
// the fixture has made its folder.
struct JsonCase {
    const char* name;
    std::vector<std::string> moduleOptions;  // empty: no module anywhere
    std::vector<std::string> arguments;
    int expectedStatus;
    // Every key but device, which holds the private folder's path.
    std::string expectedBefore;  // the JSON up to the device's value
    // Empty when no device is expected; then expectedBefore holds the whole object, with device as
    // null.
    std::string expectedAfter;   // the JSON after it
};

void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class CliJsonTest : public CliFixture, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(CliJsonTest, PrintsOneObject) {
    const JsonCase& c = GetParam();
    // With no options no module is started, and the scan has nothing to find.
    if (!c.moduleOptions.empty()) StartModule(1, c.moduleOptions);
    const ProgramResult result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, c.expectedStatus) << result.err;
    // Puts the quoted path of COM1 between the halves, or nothing when the first half is already
    // complete.
    const std::string device = c.expectedAfter.empty() ? "" : "\"" + ports_.PortPath(1) + "\"";
    // An exact comparison, so the alphabetical order of the keys, the lack of spaces and the
    // single line break at the end are all fixed by this test.
    EXPECT_EQ(result.out, c.expectedBefore + device + c.expectedAfter + "\n");
}

const std::string Serial = "\"serial\":\"MK200417\",\"serial_hex\":\"" + Hex("MK200417") + "\"";
const std::string Version = "\"version\":\"03.20-01\",\"version_hex\":\"" + Hex("03.20-01") + "\"";
const std::string Customer = "TELQUIN DEMO CUSTOMER 00000001";
const std::string ScanSchema = "\"schema\":\"razidoziv-scan\",\"schema_version\":2";
// Quote, backslash, control characters and a byte that CP1252 does not know (0x81).
const std::string OddCustomer = "Q\"B\\\x01\x1f\x81";
const std::string OddPadded = OddCustomer + std::string(30 - OddCustomer.size(), ' ');
const std::string NextStep =
    "Check that the module is powered and its cable is on one of these ports; a module found "
    "before is tried first at its last place.";

// "COMfirst","COM...", up to COM16, as the JSON lists them.
std::string AbsentPorts(int first) {
    std::string list;
    for (int port = first; port <= 16; ++port) {
        if (!list.empty()) list += ",";
        list += "\"COM" + std::to_string(port) + "\"";
    }
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CliJsonTest,
    ::testing::Values(
        JsonCase{"found",
                 FirstSetting,
                 {"scan", "--json"},
                 0,
                 "{\"answered_late\":[],\"command\":\"scan\",\"customer\":\"" + Customer +
                     "\",\"customer_hex\":\"" + Hex(Customer) + "\",\"device\":",
                 ",\"hint\":null,\"line_setting\":\"4800,n,8,1\",\"outcome\":\"found\","
                 "\"outcome_text\":\"Get Module Info Ok. (COM : "
                 "#1)\",\"passed_over\":[],\"port\":1,\"port_name\":\"COM1\"," +
                     ScanSchema + "," + Serial + "," + Version + "}"},
        JsonCase{"found_simplified",
                 FirstSetting,
                 {"scan", "--json", "--language", "chinesegb"},
                 0,
                 "{\"answered_late\":[],\"command\":\"scan\",\"customer\":\"" + Customer +
                     "\",\"customer_hex\":\"" + Hex(Customer) + "\",\"device\":",
                 ",\"hint\":null,\"line_setting\":\"4800,n,8,1\",\"outcome\":\"found\","
                 "\"outcome_text\":\"读取模组资讯完成. (串口 : "
                 "#1)\",\"passed_over\":[],\"port\":1,\"port_name\":\"COM1\"," +
                     ScanSchema + "," + Serial + "," + Version + "}"},
        JsonCase{"escaped_customer",
                 {"--line", "4800,n,8,1", "--customer", OddCustomer},
                 {"scan", "--json"},
                 0,
                 "{\"answered_late\":[],\"command\":\"scan\",\"customer\":"
                 "\"Q\\\"B\\\\\\u0001\\u001f\xEF\xBF\xBD" +
                     std::string(23, ' ') + "\",\"customer_hex\":\"" + Hex(OddPadded) +
                     "\",\"device\":",
                 ",\"hint\":null,\"line_setting\":\"4800,n,8,1\",\"outcome\":\"found\","
                 "\"outcome_text\":\"Get Module Info Ok. (COM : "
                 "#1)\",\"passed_over\":[],\"port\":1,\"port_name\":\"COM1\"," +
                     ScanSchema + "," + Serial + "," + Version + "}"},
        JsonCase{"info_failed",
                 {"--line", "4800,n,8,1", "--silent", "G06"},
                 {"scan", "--json"},
                 2,
                 "{\"answered_late\":[],\"command\":\"scan\",\"customer\":null,\"customer_hex\":"
                 "null,\"device\":",
                 ",\"hint\":null,\"line_setting\":\"4800,n,8,1\",\"outcome\":\"info_failed\","
                 "\"outcome_text\":\"Get Module Info Error. (COM : "
                 "#1)\",\"passed_over\":[],\"port\":1,\"port_name\":\"COM1\"," +
                     ScanSchema + "," + Serial + "," + Version + "}"},
        JsonCase{"not_found",
                 {},
                 {"scan", "--json"},
                 1,
                 "{\"absent\":[" + AbsentPorts(1) +
                     "],\"answered_late\":[],\"command\":\"scan\",\"customer\":null,"
                     "\"customer_hex\":null,\"device\":null,"
                     "\"hint\":\"COM1 to COM16: no such device\\n" +
                     NextStep +
                     "\",\"line_setting\":null,\"outcome\":\"not_found\","
                     "\"outcome_text\":\"Module Not "
                     "Find\",\"passed_over\":[],\"port\":null,\"port_name\":null," +
                     ScanSchema +
                     ",\"serial\":null,"
                     "\"serial_hex\":null,\"silent\":[],\"version\":null,\"version_hex\":null}",
                 ""},
        JsonCase{"silent_module",
                 {"--silent", "S01"},
                 {"scan", "--json"},
                 1,
                 "{\"absent\":[" + AbsentPorts(2) +
                     "],\"answered_late\":[],\"command\":\"scan\",\"customer\":null,"
                     "\"customer_hex\":null,\"device\":null,"
                     "\"hint\":\"COM2 to COM16: no such device\\nCOM1: no answer at any of the 12 "
                     "line settings\\n" +
                     NextStep +
                     "\",\"line_setting\":null,\"outcome\":\"not_found\","
                     "\"outcome_text\":\"Module Not "
                     "Find\",\"passed_over\":[],\"port\":null,\"port_name\":null," +
                     ScanSchema +
                     ",\"serial\":null,"
                     "\"serial_hex\":null,\"silent\":[{\"device\":",
                 ",\"port_name\":\"COM1\",\"settings_tried\":12}],\"version\":null,"
                 "\"version_hex\":null}"}),
    [](const auto& info) { return std::string(info.param.name); });

// The exit status and the text output of one command line, for scans that end in different ways
// and for wrong usage.
struct StatusCase {
    const char* name;
    std::vector<std::string> moduleOptions;  // empty: no module anywhere
    std::vector<std::string> arguments;
    int expectedStatus;
    std::string expectedOut;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class CliStatusTest : public CliFixture, public ::testing::WithParamInterface<StatusCase> {};

// Standard error is examined only for status 64; for the other outcomes it is just printed when
// the status is wrong.
TEST_P(CliStatusTest, EndsWithTheOutcomesStatus) {
    const StatusCase& c = GetParam();
    if (!c.moduleOptions.empty()) StartModule(1, c.moduleOptions);
    const ProgramResult result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, c.expectedStatus) << result.err;
    EXPECT_EQ(result.out, c.expectedOut);
    if (c.expectedStatus == 64) {
        // The mistake and one line pointing to --help, never the whole help.
        EXPECT_EQ(result.err.rfind("razidoziv-cli: ", 0), 0u) << result.err;
        // Two line breaks mean exactly two lines: the mistake and the pointer to the help.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
        EXPECT_TRUE(result.err.ends_with("\nTry 'razidoziv-cli --help'.\n")) << result.err;
        // No case here writes settings beforehand, so any file found would have been left by the
        // refused run.
        EXPECT_FALSE(store_.HoldsAnyFile());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CliStatusTest,
    ::testing::Values(
        StatusCase{"found", FirstSetting, {"scan"}, 0, English},
        StatusCase{"nothing",
                   {},
                   {"scan"},
                   1,
                   "Module Not Find\nS/N : ________\nVER : __.__-__\n"
                   "Customer : ******************************\n"
                   "COM1 to COM16: no such device\n" +
                       NextStep + "\n"},
        StatusCase{"info_failed",
                   {"--line", "4800,n,8,1", "--silent", "G06"},
                   {"scan"},
                   2,
                   "Get Module Info Error. (COM : #1)\nS/N : MK200417\nVER : 03.20-01\n"
                   "Customer : ******************************\n"},
        StatusCase{"no_command", FirstSetting, {}, 64, ""},
        StatusCase{"unknown_command", FirstSetting, {"sweep"}, 64, ""},
        StatusCase{"unknown_option", FirstSetting, {"scan", "--fast"}, 64, ""},
        StatusCase{"extra_argument", FirstSetting, {"scan", "ports"}, 64, ""},
        StatusCase{"clear_without_serial", FirstSetting, {"clear"}, 64, ""},
        StatusCase{"serial_without_value", FirstSetting, {"clear", "--serial"}, 64, ""},
        StatusCase{"serial_for_scan", FirstSetting, {"scan", "--serial", "MK200417"}, 64, ""},
        StatusCase{"unknown_language", FirstSetting, {"scan", "--language", "french"}, 64, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing found, and a port that exists but is no serial line: the window's hint follows.
TEST_F(CliFixture, NothingFoundNamesThePortsPassedOver) {
    ports_.Link(2, "/dev/null");
    const ProgramResult result = RunCli({"scan"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out,
              "Module Not Find\nS/N : ________\nVER : __.__-__\n"
              "Customer : ******************************\n"
              "Ports passed over:\nCOM2 (/dev/null): not a serial device\n"
              "COM1, COM3 to COM16: no such device\n" +
                  NextStep + "\n");
}

// A module whose serial number and register hold escape sequences and line ends: the terminal
// is shown them as escapes, nothing retitles or wipes it and no line is forged.
TEST_F(CliFixture, ScanShowsTheModulesControlBytesEscaped) {
    StartModule(1, {"--line", "4800,n,8,1", "--serial", "\x1B]0;pwn\x07", "--customer",
                    "\x1B[2J\x1B[31mRED\x7F"});

    const ProgramResult result = RunCli({"scan"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "Get Module Info Ok. (COM : #1)\nS/N : \\x1B]0;pwn\\x07\n"
              "VER : 03.20-01\nCustomer : \\x1B[2J\\x1B[31mRED\\x7F" +
                  std::string(17, ' ') + "\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace razidoziv::test
