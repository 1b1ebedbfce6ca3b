// Ctrl-C, SIGTERM or a closed SSH session in the middle of a sweep: razidoziv-cli puts the port
// back as it found it (settings, exclusive use, lock) and ends as the signal ends a program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "CliFixture.h"
#include "PtyPair.h"
#include "SerialPort.h"
#include "SignalledPort.h"

namespace razidoziv::test {
namespace {

using Clock = std::chrono::steady_clock;

class CliSignalTest : public CliFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CliSignalTest, PortIsPutBackAndTheProgramEndsAsSignalled) {
    const int signal = GetParam();
    PtyPair silent;
    silent.Open();
    ASSERT_FALSE(HasFatalFailure());
    silent.SetTerminalSettings(UsedLine(silent.TerminalSettings()));
    const termios before = silent.TerminalSettings();
    ports_.Link(1, silent.terminalPath());

    ProgramRun run(RAZIDOZIV_CLI, {"scan"}, EnvironmentWithoutDisplay());
    ASSERT_TRUE(run.started());
    // The sweep starts on COM1 and stays there for 24 tries: wait until it holds the line.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!HeldExclusively(silent.terminal()) && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(HeldExclusively(silent.terminal())) << "the scan never opened the port";
    ASSERT_EQ(run.Signal(signal), 0);
    const ProgramResult result = run.Wait(Generous);

    ASSERT_FALSE(result.running) << "the program did not end";
    EXPECT_FALSE(result.exited) << "exit status " << result.exitCode;
    EXPECT_EQ(result.signal, signal);
    ExpectPutBackAndReleased(silent, before);
}

// Every port a scan of all ports holds at once is put back and released.
TEST_F(CliFixture, EveryPortOfAScanOfAllIsPutBack) {
    PtyPair silent[3];
    termios before[3];
    for (int i = 0; i < 3; ++i) {
        silent[i].Open();
        ASSERT_FALSE(HasFatalFailure());
        silent[i].SetTerminalSettings(UsedLine(silent[i].TerminalSettings()));
        before[i] = silent[i].TerminalSettings();
        ports_.Link(2 * i + 1, silent[i].terminalPath());
    }
    ProgramRun run(RAZIDOZIV_CLI, {"scan", "--all"}, EnvironmentWithoutDisplay());
    ASSERT_TRUE(run.started());
    const auto allHeld = [&] {
        for (const PtyPair& pty : silent) {
            if (!HeldExclusively(pty.terminal())) return false;
        }
        return true;
    };
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!allHeld() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(allHeld()) << "the scan never held the three ports at once";
    ASSERT_EQ(run.Signal(SIGTERM), 0);
    const ProgramResult result = run.Wait(Generous);
    ASSERT_FALSE(result.running) << "the program did not end";
    EXPECT_EQ(result.signal, SIGTERM);
    for (int i = 0; i < 3; ++i) {
        ExpectSameSettings(silent[i].TerminalSettings(), before[i]);
        EXPECT_FALSE(HeldExclusively(silent[i].terminal())) << "COM" << 2 * i + 1;
        SerialPort again;
        EXPECT_TRUE(again.OpenDevice(silent[i].terminalPath(), 0, "19200,e,8,1"))
            << "COM" << 2 * i + 1 << " still locked";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace razidoziv::test
