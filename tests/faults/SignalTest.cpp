// SIGTERM, SIGINT or SIGHUP in the middle of a scan: the program puts the port back as it found
// it (settings, exclusive use, lock) and ends as the signal ends a program, at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PortFolder.h"
#include "ProgramStateGuard.h"
#include "PtyPair.h"
#include "SerialPort.h"
#include "SettingsFolder.h"
#include "SignalledPort.h"

extern char** environ;

namespace razidoziv::test {
namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr double PromptlyMs = 3000;  // well before the sweep of COM1 ends, on a busy machine too

// Waits for the process to end; -1 when it did not within the time.
int AwaitExit(pid_t pid, std::chrono::milliseconds within) {
    const auto end = Clock::now() + within;
    int status = 0;
    while (Clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class SignalTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        pty_.Open();
        ASSERT_FALSE(HasFatalFailure());
        pty_.SetTerminalSettings(UsedLine(pty_.TerminalSettings()));
        before_ = pty_.TerminalSettings();
        ports_.Link(1, pty_.terminalPath());
    }

    pid_t StartProbe() {
        std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "RAZIDOZIV_NO_TONE=1"};
        for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        char name[] = SIGNAL_PROBE;
        char* argv[] = {name, nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, SIGNAL_PROBE, nullptr, nullptr, argv, envp.data()), 0);
        return pid;
    }

    ProgramStateGuard guard_;
    PortFolder ports_;
    SettingsFolder store_;
    PtyPair pty_;
    termios before_{};
};

TEST_P(SignalTest, PortIsPutBackAndTheProgramEndsAsSignalled) {
    const int signal = GetParam();
    const pid_t probe = StartProbe();
    ASSERT_GT(probe, 0);
    // The sweep starts on COM1: wait until it holds the line, then let a few tries pass.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!HeldExclusively(pty_.terminal()) && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(HeldExclusively(pty_.terminal())) << "the probe never opened the port";
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(HeldExclusively(pty_.terminal())) << "the scan is no longer on the port";

    const Clock::time_point sent = Clock::now();
    ASSERT_EQ(kill(probe, signal), 0);
    const int status = AwaitExit(probe, std::chrono::seconds(10));
    const double tookMs = Ms(Clock::now() - sent).count();

    ASSERT_NE(status, -1) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
    }
    RecordProperty("signal_to_exit_ms", std::to_string(tookMs));
    std::printf("%s: ended %.1f ms after the signal\n", strsignal(signal), tookMs);
    EXPECT_LT(tookMs, PromptlyMs);

    ExpectPutBackAndReleased(pty_, before_);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace razidoziv::test
