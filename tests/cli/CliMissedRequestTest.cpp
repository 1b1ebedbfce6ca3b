// razidoziv-cli with a module that never hears one request and answers every other at once:
// every step recovers it by its next try, whatever the replies carry at positions 2 to 4; and a
// module that answers, but too late, is told apart from none.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace razidoziv::test {
namespace {

using Frames = std::vector<std::string>;

struct MissedStep {
    const char* name;
    std::vector<std::string> arguments;
    const char* missed;  // --miss of marlok-sim
    std::string firstLine;
    Frames frames;
};

const MissedStep Steps[] = {
    {"scan_first_serial",
     {"scan"},
     "S01:1",
     "Get Module Info Ok. (COM : #1)",
     {"S01", "S01", "V01", "G06"}},
    {"scan_port_first_version",
     {"scan", "--port", "COM1"},
     "V01:1",
     "Get Module Info Ok. (COM : #1)",
     {"S01", "V01", "V01", "G06"}},
    {"scan_all_first_serial",
     {"scan", "--all"},
     "S01:1",
     "Get Module Info Ok. (COM : #1)",
     {"S01", "S01", "V01", "G06"}},
    {"clear_first_clear",
     {"clear", "--serial", "MK200417"},
     "F06:1",
     "Get Module Info Ok. (COM : #1)",
     {"S01", "V01", "G06", "S01", "F06", "S01", "F06", "G06"}},
    {"clear_its_serial",
     {"clear", "--serial", "MK200417"},
     "S01:2",
     "Get Module Info Ok. (COM : #1)",
     {"S01", "V01", "G06", "S01", "S01", "F06", "G06"}},
};

const char* const Echoes[] = {"upper", "lower", "none"};

struct MissedCase {
    std::string name;
    MissedStep step;
    std::string echo;
};

void PrintTo(const MissedCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<MissedCase> MissedCases() {
    std::vector<MissedCase> cases;
    for (const MissedStep& step : Steps) {
        for (const char* echo : Echoes) {
            cases.push_back({std::string(step.name) + "_echo_" + echo, step, echo});
        }
    }
    return cases;
}

class CliMissedRequestTest : public CliFixture, public ::testing::WithParamInterface<MissedCase> {};

TEST_P(CliMissedRequestTest, RecoveredByTheNextTry) {
    const MissedCase& c = GetParam();
    StartModule(1, {"--line", "4800,n,8,1", "--miss", c.step.missed, "--echo", c.echo});
    const ProgramResult result = RunCli(c.step.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.step.firstLine) << result.out;
    EXPECT_NE(result.out.find("S/N : MK200417\nVER : 03.20-01\n"
                              "Customer : TELQUIN DEMO CUSTOMER 00000001\n"),
              std::string::npos)
        << result.out;
    if (c.step.arguments.front() == "clear") {
        EXPECT_NE(result.out.find("Clear Customer Register Ok"), std::string::npos) << result.out;
    }
    EXPECT_EQ(StopModule(), c.step.frames);
}

INSTANTIATE_TEST_SUITE_P(Misses, CliMissedRequestTest, ::testing::ValuesIn(MissedCases()),
                         [](const auto& info) { return info.param.name; });

// The late module's line setting and how late it answered, with the limit, in the text and in
// the JSON; a port where nothing answers says nothing of the kind. The sweep tries two settings
// at another speed first: a late reply is the module's at its own line setting.
TEST_F(CliFixture, ModuleAnsweringLateIsToldApartFromNone) {
    StartModule(5, {"--line", "9600,n,8,1", "--delay", "300"});
    const ProgramResult text = RunCli({"scan", "--port", "COM5"});
    EXPECT_NE(text.exitCode, 0);
    const std::regex said(
        "a module answered on COM5 at 9600,n,8,1, but (\\d+) ms or more after "
        "each request; the limit is 250 ms");
    std::smatch words;
    ASSERT_TRUE(std::regex_search(text.out, words, said)) << text.out;
    EXPECT_GE(std::stoi(words[1]), 290);
    EXPECT_LT(std::stoi(words[1]), 1000);
    const ProgramResult json = RunCli({"scan", "--json", "--port", "COM5"});
    const std::regex late(
        "\"answered_late\":\\[\\{\"after_ms\":(\\d+),\"device\":\"[^\"]*COM5\","
        "\"limit_ms\":250,\"line_setting\":\"9600,n,8,1\",\"port_name\":\"COM5\"");
    EXPECT_TRUE(std::regex_search(json.out, late)) << json.out;
    StopModule();

    StartModule(5, {"--line", "4800,n,8,1", "--silent", "S01"});
    const ProgramResult none = RunCli({"scan", "--json", "--port", "COM5"});
    EXPECT_NE(none.out.find("\"answered_late\":[]"), std::string::npos) << none.out;
    StopModule();
}

}  // namespace
}  // namespace razidoziv::test
