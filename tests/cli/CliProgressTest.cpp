// While razidoziv-cli works, a terminal on standard error shows the port and setting being
// tried, with the try, on a line rewritten in place, taken away at the end; a file gets nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CliFixture.h"
#include "PtyPair.h"

extern char** environ;

namespace razidoziv::test {
namespace {

class CliProgressTest : public CliFixture {
  protected:
    // Runs a scan with standard error on the terminal end of a pseudo-terminal; returns what
    // came out there.
    std::string ScanOnTerminal(const std::string& language, int& status) {
        return RunOnTerminal({"scan", "--language", language}, status);
    }

    std::string RunOnTerminal(const std::vector<std::string>& options, int& status) {
        PtyPair terminal;
        terminal.Open();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, terminal.terminalPath().c_str(),
                                         O_WRONLY | O_NOCTTY, 0);
        std::vector<std::string> arguments = {RAZIDOZIV_CLI};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, RAZIDOZIV_CLI, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        waitpid(pid, &status, 0);
        // The program has ended: everything it wrote is waiting at the master end.
        const std::vector<std::uint8_t> bytes = terminal.ReadFromMaster(4096, 200);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(CliProgressTest, OneLineRewrittenInPlaceAndTakenAway) {
    StartModule(2, {"--line", "4800,n,8,1"});
    int status = -1;
    EXPECT_EQ(ScanOnTerminal("english", status), "\r\x1b[JScan COM : #2  4800,n,8,1  #1\r\x1b[J");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ScanOnTerminal("chinesegb", status), "\r\x1b[J扫描串口 : #2  4800,n,8,1  #1\r\x1b[J");
}

// Ports worked at once: a line per port, redrawn in place, all taken away at the end.
TEST_F(CliProgressTest, OneLinePerPortWorkedAtOnce) {
    StartModule(2, {"--line", "9600,n,8,1"});
    PtyPair quiet;
    quiet.Open();
    ASSERT_FALSE(HasFatalFailure());
    ports_.Link(1, quiet.terminalPath());
    int status = -1;
    const std::string shown = RunOnTerminal({"scan", "--all"}, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Both ports start at once; the terminal turns each line end into CR LF.
    EXPECT_NE(shown.find("\r\x1b[JScan COM : #1  4800,n,8,1  #1\r\nScan COM : #2  4800,n,8,1  #1"),
              std::string::npos)
        << shown;
    // The silent port is shown until its last setting; each lasts longer than a redraw.
    EXPECT_NE(shown.find("\r\x1b[JScan COM : #1  115200,e,8,1  #"), std::string::npos) << shown;
    const std::string end = "\x1b[J";
    ASSERT_GE(shown.size(), end.size());
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
}

// Interrupted, the program takes its progress line away before it says so, and the line said is
// the last thing on the terminal.
struct InterruptedOnTerminalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string said;  // as the terminal shows it, CR LF at the end
};

void PrintTo(const InterruptedOnTerminalCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptedOnTerminalTest : public CliFixture,
                                  public ::testing::WithParamInterface<InterruptedOnTerminalCase> {
};

TEST_P(InterruptedOnTerminalTest, ProgressLineGoesBeforeTheWords) {
    const InterruptedOnTerminalCase& c = GetParam();
    StartModule(1, {"--line", "4800,n,8,1", "--silent", "S01"});
    PtyPair terminal;
    terminal.Open();
    ASSERT_FALSE(HasFatalFailure());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, terminal.terminalPath().c_str(),
                                     O_WRONLY | O_NOCTTY, 0);
    std::vector<std::string> arguments = {RAZIDOZIV_CLI};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = EnvironmentWithoutDisplay(PrivateEnvironment());
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, RAZIDOZIV_CLI, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The sweep of COM1 has begun, and has seconds to go.
    const bool tried = ModuleReceived("S01");
    EXPECT_EQ(kill(pid, SIGINT), 0);
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(tried) << "the module never received S01";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    const std::vector<std::uint8_t> bytes = terminal.ReadFromMaster(4096, 200);
    const std::string shown(bytes.begin(), bytes.end());
    EXPECT_EQ(shown.rfind("\r\x1b[JScan COM : #1  ", 0), 0u) << shown;
    const std::string end = "\r\x1b[J" + c.said;
    ASSERT_GE(shown.size(), end.size()) << shown;
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, InterruptedOnTerminalTest,
    ::testing::Values(
        InterruptedOnTerminalCase{
            "scan", {"scan", "--port", "COM1"}, "razidoziv-cli: scan interrupted.\r\n"},
        InterruptedOnTerminalCase{"clear",
                                  {"clear", "--serial", "MK200417", "--port", "COM1"},
                                  "razidoziv-cli: clear interrupted before F06 went out to the "
                                  "module: nothing was cleared.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
