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

namespace razidoziv::test {
namespace {

using Clock = std::chrono::steady_clock;

// A line as a login or another program leaves it: cooked, echoing, 9600 baud, stick parity.
termios UsedLine(termios mode) {
    mode.c_iflag |= ICRNL | IXON;
    mode.c_oflag |= OPOST | ONLCR;
    mode.c_lflag |= ICANON | ECHO | ISIG;
    mode.c_cflag |= CMSPAR | PARENB;
    cfsetispeed(&mode, B9600);
    cfsetospeed(&mode, B9600);
    return mode;
}

bool HeldExclusively(int terminal) {
    int exclusive = 0;
    return ioctl(terminal, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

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
    const termios after = silent.TerminalSettings();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_FALSE(HeldExclusively(silent.terminal()));
    EXPECT_TRUE(OpenCommPort(1, "19200,e,8,1"))
        << "open failure " << static_cast<int>(CommPort.lastFailure);
    CloseCommPort();
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace razidoziv::test
