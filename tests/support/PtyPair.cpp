/*
 * Opens a pseudo-terminal and moves bytes and settings across it for a test. Open must come first,
 * since the other calls work on the descriptors it fills. HangUp sets both back to -1, so the
 * destructor can call it again without closing anything twice.
 */
#include "PtyPair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>

namespace razidoziv::test {

PtyPair::~PtyPair() {
    HangUp();
}

void PtyPair::HangUp() {
    if (master_ >= 0) close(master_);
    if (terminal_ >= 0) close(terminal_);
    master_ = terminal_ = -1;
}

void PtyPair::Open() {
    int opened = -1;
    ASSERT_EQ(openpty(&master_, &opened, nullptr, nullptr, nullptr), 0) << "openpty failed";
    // A child process that inherited the master would keep the line from hanging up when the test
    // closes it.
    ASSERT_EQ(fcntl(master_, F_SETFD, FD_CLOEXEC), 0);
    const char* name = ttyname(opened);
    ASSERT_NE(name, nullptr);
    terminalPath_ = name;
    // Write-only, as the simulated module holds its terminal: a reader would keep the tool away.
    terminal_ = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // Closed only after the write-only descriptor is open, so the terminal end never loses its
    // last holder in between.
    close(opened);
    ASSERT_GE(terminal_, 0);
}

termios PtyPair::TerminalSettings() const {
    termios mode{};
    // ASSERT macros return void, hence the lambda; after a failure the caller gets the zeroed
    // mode.
    [&] { ASSERT_EQ(tcgetattr(terminal_, &mode), 0); }();
    return mode;
}

void PtyPair::SetTerminalSettings(const termios& mode) {
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &mode), 0);
}

std::vector<std::uint8_t> PtyPair::ReadFromMaster(std::size_t count, int timeoutMs) {
    std::vector<std::uint8_t> bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (bytes.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{master_, POLLIN, 0};
        // A poll that timed out or was interrupted goes back to the deadline check, so retries
        // never extend the wait.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        std::uint8_t buffer[256];
        // Never reads past count: for 300 bytes, one read takes at most 256 and, if it got them
        // all, the next at most 44.
        const ssize_t got = read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (got <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

void PtyPair::WriteToMaster(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

}  // namespace razidoziv::test
