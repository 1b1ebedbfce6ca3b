// The programs' own options answered without a window system, and every other argument
// still reaching Qt.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace razidoziv::test {
namespace {

constexpr int Generous = 10000;

struct AnswerCase {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    std::string expectedOut;  // whole output, or its start when expectedWhole is false
    bool expectedWhole;
    std::vector<std::string> environment = {};  // added to one without a window system
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnOptionTest : public ::testing::TestWithParam<AnswerCase> {};

// Qt would abort at its first step here: there is no QT_QPA_PLATFORM, DISPLAY or
// WAYLAND_DISPLAY, or a display is named that does not exist.
TEST_P(OwnOptionTest, AnswersAndExitsWithoutAWindowSystem) {
    const AnswerCase& c = GetParam();
    ProgramRun run(c.program, c.arguments, EnvironmentWithoutDisplay(c.environment));
    ASSERT_TRUE(run.started()) << c.program;
    const ProgramResult result = run.Wait(Generous);
    ASSERT_TRUE(result.exited) << "signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    if (c.expectedWhole) {
        EXPECT_EQ(result.out, c.expectedOut);
    } else {
        EXPECT_EQ(result.out.substr(0, c.expectedOut.size()), c.expectedOut) << result.out;
    }
}

const std::string ToolVersion = std::string("razidoziv ") + EXPECTED_VERSION + "\n";
const std::string SimVersion = std::string("marlok-sim ") + EXPECTED_VERSION + "\n";
const std::string CliVersion = std::string("razidoziv-cli ") + EXPECTED_VERSION + "\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, OwnOptionTest,
    ::testing::Values(
        AnswerCase{"tool_version", RAZIDOZIV_PROGRAM, {"--version"}, ToolVersion, true},
        AnswerCase{"tool_help", RAZIDOZIV_PROGRAM, {"--help"}, "Usage: razidoziv ", false},
        AnswerCase{"tool_short_help", RAZIDOZIV_PROGRAM, {"-h"}, "Usage: razidoziv ", false},
        AnswerCase{"tool_version_after_qt_option",
                   RAZIDOZIV_PROGRAM,
                   {"-platform", "xcb", "--version"},
                   ToolVersion,
                   true},
        AnswerCase{"tool_version_with_display_named",
                   RAZIDOZIV_PROGRAM,
                   {"--version"},
                   ToolVersion,
                   true,
                   {"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"}},
        AnswerCase{"sim_version", MARLOK_SIM, {"--version"}, SimVersion, true},
        AnswerCase{"cli_version", RAZIDOZIV_CLI, {"--version"}, CliVersion, true},
        AnswerCase{"cli_help", RAZIDOZIV_CLI, {"--help"}, "Usage: razidoziv-cli ", false},
        AnswerCase{"cli_short_help", RAZIDOZIV_CLI, {"-h"}, "Usage: razidoziv-cli ", false},
        AnswerCase{"cli_version_beside_a_mistake",
                   RAZIDOZIV_CLI,
                   {"sweep", "--fast", "--version"},
                   CliVersion,
                   true},
        AnswerCase{"sim_help", MARLOK_SIM, {"--help"}, "Usage: marlok-sim ", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> environment;  // added to one without a window system
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

// Over SSH with no display: one line that points to the command line, status 1, no abort.
TEST_P(NoDisplayTest, WindowSaysInOneLineToUseTheCommandLine) {
    ProgramRun run(RAZIDOZIV_PROGRAM, {}, EnvironmentWithoutDisplay(GetParam().environment));
    ASSERT_TRUE(run.started());
    const ProgramResult result = run.Wait(Generous);
    ASSERT_TRUE(result.exited) << "signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.err.rfind("razidoziv: cannot open the window (", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("razidoziv-cli --help"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplayTest,
                         ::testing::Values(NoDisplayCase{"none_named", {}},
                                           NoDisplayCase{"named_but_absent",
                                                         {"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolHelpTest, NamesBothOptions) {
    ProgramRun run(RAZIDOZIV_PROGRAM, {"--help"}, EnvironmentWithoutDisplay());
    const ProgramResult result = run.Wait(Generous);
    EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("--help"), std::string::npos) << result.out;
}

// Standard output that takes nothing (a full disk) is an error, not a success.
TEST(ToolHelpTest, FailsWhenTheTextCannotBeWritten) {
    ProgramRun run("/bin/sh", {"-c", std::string(RAZIDOZIV_PROGRAM) + " --version >/dev/full"},
                   EnvironmentWithoutDisplay());
    const ProgramResult result = run.Wait(Generous);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 1);
}

// The environment the cases above run in has no window system: without an option of its own
// the program goes to Qt, which cannot start there, and the program's one line gives Qt's
// reason.
TEST(QtOptionTest, WithoutOptionsQtFindsNoWindowSystem) {
    ProgramRun run(RAZIDOZIV_PROGRAM, {}, EnvironmentWithoutDisplay({"RAZIDOZIV_NO_TONE=1"}));
    const ProgramResult result = run.Wait(Generous);
    ASSERT_FALSE(result.running);
    EXPECT_TRUE(result.exited && result.exitCode == 1);
    EXPECT_NE(result.err.find("(could not connect to display)"), std::string::npos)
        << result.err;
}

// A platform option is Qt's: the program hands it on, and Qt fails on a platform it lacks.
TEST(QtOptionTest, PlatformOptionReachesQt) {
    ProgramRun run(RAZIDOZIV_PROGRAM, {"-platform", "no-such-platform"},
                   EnvironmentWithoutDisplay());
    const ProgramResult result = run.Wait(Generous);
    ASSERT_FALSE(result.running);
    EXPECT_FALSE(result.exited && result.exitCode == 0);
    EXPECT_NE(result.err.find("\"no-such-platform\""), std::string::npos) << result.err;
}

// With a platform Qt has, the window opens and the program keeps running until Exit.
TEST(QtOptionTest, WindowOpensWithAPlatformOption) {
    const std::string folder = ::testing::TempDir();
    ProgramRun run(
        RAZIDOZIV_PROGRAM, {"-platform", "offscreen"},
        EnvironmentWithoutDisplay({"XDG_CONFIG_DIRS=" + folder + "razidoziv-cli-settings",
                                   "RAZIDOZIV_PORT_DIR=" + folder + "razidoziv-cli-ports",
                                   "RAZIDOZIV_NO_TONE=1"}));
    const ProgramResult result = run.Wait(1500);
    EXPECT_TRUE(result.running) << "ended with " << result.exitCode << " / signal " << result.signal
                                << "\n"
                                << result.out << result.err;
}

}  // namespace
}  // namespace razidoziv::test
