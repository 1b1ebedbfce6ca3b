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

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace razidoziv::test
