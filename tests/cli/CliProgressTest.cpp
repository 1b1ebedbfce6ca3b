// While razidoziv-cli works, a terminal on standard error shows the port and setting being
// tried on one line rewritten in place, taken away at the end; a file gets nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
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
        PtyPair terminal;
        terminal.Open();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, terminal.terminalPath().c_str(),
                                         O_WRONLY | O_NOCTTY, 0);
        std::vector<std::string> arguments = {RAZIDOZIV_CLI, "scan", "--language", language};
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
    EXPECT_EQ(ScanOnTerminal("english", status), "\r\x1b[KScan COM : #2  4800,n,8,1\r\x1b[K");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ScanOnTerminal("chinesegb", status), "\r\x1b[K扫描串口 : #2  4800,n,8,1\r\x1b[K");
}

}  // namespace
}  // namespace razidoziv::test
