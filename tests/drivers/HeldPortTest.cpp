// A real port held by the tool refuses every other opener; a port another program holds is
// passed over, with the reason in the hint; and an open never waits for carrier.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "GuestLine.h"
#include "HeldTerminal.h"
#include "MaintenanceFixture.h"
#include "Scan.h"
#include "SerialDevice.h"
#include "SerialPort.h"

namespace razidoziv::test {
namespace {

constexpr uid_t Nobody = 65534;

// Runs what in a child process, as the given user when not root's; its exit code, or -1 when
// it had not ended within the limit (it is killed then).
template <typename F>
int InChild(uid_t user, std::chrono::seconds limit, F what) {
    const pid_t child = fork();
    if (child == 0) {
        if (user != 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(99);
        _exit(what());
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 opened, 16 busy, 13 no access, 1 anything else.
int PlainOpen(const std::string& device, int flags) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | flags);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    return errno == EBUSY ? 16 : errno == EACCES ? 13 : 1;
}

class HeldPort : public MaintenanceTest {
  protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        ports.Link(Guest().port, Guest().device);
    }
};

TEST_F(HeldPort, RefusesASecondOpenWhileTheToolHoldsIt) {
    ASSERT_TRUE(OpenCommPort(Guest().port, Guest().line));
    const auto second = MakeSystemSerialDevice();
    EXPECT_FALSE(second->Open(Guest().device));
    EXPECT_EQ(second->LastOpenFailure(), OpenFailure::Busy);
    // A program that takes no lock: the kernel's exclusive mode refuses it (root is let
    // through by the kernel, so it runs as an operator's account).
    EXPECT_EQ(InChild(Nobody, std::chrono::seconds(10),
                      [] { return PlainOpen(Guest().device, O_NONBLOCK); }),
              16);
    CloseCommPort();
    EXPECT_EQ(InChild(Nobody, std::chrono::seconds(10),
                      [] { return PlainOpen(Guest().device, O_NONBLOCK); }),
              0);
    EXPECT_TRUE(second->Open(Guest().device));
    second->Close();
}

TEST_F(HeldPort, PassesOverAPortAnotherProgramHolds) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        close(ready[0]);
        const auto device = MakeSystemSerialDevice();
        const char opened = device->Open(Guest().device) ? 'y' : 'n';
        if (write(ready[1], &opened, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    close(ready[0]);
    ASSERT_EQ(opened, 'y');

    window.Scan(view);
    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(view.Caption(Panel::Msg), "Module Not Find");
    // The holder is this test's child, which has its parent's command name.
    const std::string expected = "COM" + std::to_string(Guest().port) + " (" + Guest().device +
                                 "): busy; held by " + OwnCommandName() + " (pid " +
                                 std::to_string(holder) + ", user " + UserNameOf(geteuid()) + ")";
    EXPECT_NE(view.Hint().find(expected), std::string::npos) << view.Hint();
}

// Without carrier and without CLOCAL a blocking open may wait for carrier for ever; the tool's
// must not.
TEST_F(HeldPort, OpensWithoutCarrier) {
    const int fd = open(Guest().device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(fd, &mode), 0);
    const termios saved = mode;
    mode.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &mode), 0);
    close(fd);

    // Only where a plain blocking open does wait can the test tell anything.
    const bool plainOpenWaits =
        InChild(0, std::chrono::seconds(2), [] { return PlainOpen(Guest().device, 0); }) == -1;
    if (plainOpenWaits) {
        EXPECT_EQ(InChild(0, std::chrono::seconds(10),
                          [] {
                              const bool opened = OpenCommPort(Guest().port, Guest().line);
                              CloseCommPort();
                              return opened ? 0 : 1;
                          }),
                  0);
    }
    const int restore = open(Guest().device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(restore, 0);
    tcsetattr(restore, TCSANOW, &saved);
    close(restore);
    if (!plainOpenWaits) GTEST_SKIP() << "this driver never waits for carrier";
}

}  // namespace
}  // namespace razidoziv::test
