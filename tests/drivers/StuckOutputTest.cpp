// A line whose output has stopped (the far end takes nothing more): the tool's try ends in its
// limit, and closing the port does not wait for the output to drain, as a serial driver's
// close otherwise does for up to its closing wait (half a minute on the 8250 driver).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Frame.h"
#include "GuestLine.h"
#include "MaintenanceFixture.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

using Ms = std::chrono::duration<double, std::milli>;

constexpr double CloseLimitMs = 2000;  // the driver's closing wait is fifteen times that

// Writes until the line takes nothing for a second, at most 60 s; the bytes still queued.
int BackUp(const std::string& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios mode{};
    tcgetattr(fd, &mode);
    cfmakeraw(&mode);
    mode.c_cflag |= CLOCAL;
    mode.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tcsetattr(fd, TCSANOW, &mode);
    const std::string filler(4096, 'U');
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (write(fd, filler.data(), filler.size()) > 0) continue;
        pollfd room{fd, POLLOUT, 0};
        if (poll(&room, 1, 1000) == 0) break;
    }
    int queued = 0;
    ioctl(fd, TIOCOUTQ, &queued);
    // This descriptor drops its own bytes, so only the line stays stopped.
    tcflush(fd, TCOFLUSH);
    close(fd);
    return queued;
}

class StuckOutput : public MaintenanceTest {
  protected:
    void TearDown() override {
        std::remove(Guest().deafFlag.c_str());
        MaintenanceTest::TearDown();
    }
};

TEST_F(StuckOutput, ClosingDoesNotWaitForTheLineToDrain) {
    ports.Link(Guest().port, Guest().device);
    std::ofstream(Guest().deafFlag) << "deaf\n";
    ASSERT_GT(BackUp(Guest().device), 0) << "the line never backed up";

    ASSERT_TRUE(OpenCommPort(Guest().port, Guest().line));
    EXPECT_FALSE(TestLink().Transact("S01"));
    const auto start = std::chrono::steady_clock::now();
    CloseCommPort();
    EXPECT_LT(Ms(std::chrono::steady_clock::now() - start).count(), CloseLimitMs);

    // Once the module reads again the line drains and the module answers as before. Each try
    // is a procedure of its own: a request lost in what the line held is owed nothing there.
    std::remove(Guest().deafFlag.c_str());
    ASSERT_TRUE(OpenCommPort(Guest().port, Guest().line));
    bool answered = false;
    for (int i = 0; i < 20 && !answered; ++i) answered = TestLink().Transact("S01");
    EXPECT_TRUE(answered);
    CloseCommPort();
}

// Output queued on a line that stopped belongs to the program that wrote it: another opener
// that finds the port held (root passes the exclusive open, not the lock) leaves it queued.
TEST_F(StuckOutput, AnotherOpenerLeavesTheHoldersQueuedOutput) {
    ports.Link(Guest().port, Guest().device);
    std::ofstream(Guest().deafFlag) << "deaf\n";
    SerialPort holder;
    ASSERT_TRUE(holder.Open(Guest().port, Guest().line));
    const std::string filler(4096, 'U');
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end &&
           holder.Write(reinterpret_cast<const std::uint8_t*>(filler.data()), filler.size())) {
    }
    int queued = 0;
    ASSERT_EQ(ioctl(holder.WaitHandle(), TIOCOUTQ, &queued), 0);
    ASSERT_GT(queued, 0) << "the line never backed up";

    SerialPort other;
    EXPECT_FALSE(other.Open(Guest().port, Guest().line));
    EXPECT_EQ(other.lastFailure, OpenFailure::Busy);
    int stillQueued = 0;
    ASSERT_EQ(ioctl(holder.WaitHandle(), TIOCOUTQ, &stillQueued), 0);
    EXPECT_EQ(stillQueued, queued) << "the other opener dropped the holder's output";
    holder.Close();
}

}  // namespace
}  // namespace razidoziv::test
