// A failed open keeps the system's own words for why, so the operator can be told more than
// "could not be opened"; an open that works, or a refusal of the tool's own, has none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "PortFolder.h"
#include "ProgramStateGuard.h"
#include "PtyPair.h"
#include "SerialPort.h"

namespace razidoziv {
namespace {

constexpr int Port = 4;

class OpenFailureTextTest : public ::testing::Test {
  protected:
    test::ProgramStateGuard guard_;
    test::PortFolder folder_;
    test::PtyPair pty_;
};

TEST_F(OpenFailureTextTest, MissingDeviceGivesTheSystemsWordsThroughThePort) {
    // The link exists but its target does not, so the port number is found and it is the open
    // itself that fails with ENOENT.
    folder_.Link(Port, folder_.path() + "/gone");
    EXPECT_FALSE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NoDevice);
    EXPECT_EQ(CommPort.lastFailureText, std::strerror(ENOENT));

    pty_.Open();
    ASSERT_FALSE(HasFatalFailure());
    // The same port number now leads to a real terminal, so the empty text below shows that a
    // successful open clears the words left by the failure.
    folder_.Link(Port, pty_.terminalPath());
    EXPECT_TRUE(OpenCommPort(Port, "19200,e,8,1"));
    EXPECT_EQ(CommPort.lastFailureText, "");
    CloseCommPort();
}

TEST_F(OpenFailureTextTest, HeldDeviceIsBusyInTheSystemsWords) {
    pty_.Open();
    ASSERT_FALSE(HasFatalFailure());
    // Two separate device objects compete for one terminal; the second is refused for as long as
    // the first keeps it open.
    auto holder = MakeSystemSerialDevice();
    ASSERT_TRUE(holder->Open(pty_.terminalPath()));
    auto other = MakeSystemSerialDevice();
    EXPECT_FALSE(other->Open(pty_.terminalPath()));
    EXPECT_EQ(other->LastOpenFailure(), OpenFailure::Busy);
    EXPECT_EQ(other->LastOpenFailureText(), std::strerror(EWOULDBLOCK));
    holder->Close();
    // The refused object can be used again once the holder has closed, and its old failure text
    // goes away.
    EXPECT_TRUE(other->Open(pty_.terminalPath()));
    EXPECT_EQ(other->LastOpenFailureText(), "");
    other->Close();
}

// The tool itself refuses a regular file; no system call failed, so there are no words.
TEST_F(OpenFailureTextTest, RefusalOfTheToolsOwnHasNoSystemWords) {
    auto device = MakeSystemSerialDevice();
    // This failure comes first so that there is text to clear; otherwise the empty text at the end
    // could simply mean that none was ever set.
    EXPECT_FALSE(device->Open(folder_.path() + "/missing"));
    ASSERT_FALSE(device->LastOpenFailureText().empty());
    const std::string file = folder_.path() + "/plain";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the open.
    std::ofstream(file) << "x";
    EXPECT_FALSE(device->Open(file));
    EXPECT_EQ(device->LastOpenFailure(), OpenFailure::NotATerminal);
    EXPECT_EQ(device->LastOpenFailureText(), "");
}

TEST_F(OpenFailureTextTest, RefusedDeviceSaysPermissionDenied) {
    pty_.Open();
    ASSERT_FALSE(HasFatalFailure());
    // Root is needed to run the child as another user, and the open has to happen in that child
    // because root is not held back by file permissions.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to take the device from a user";
    // Mode 0600 leaves access to the owner alone, which shuts out the child's user.
    ASSERT_EQ(chmod(pty_.terminalPath().c_str(), 0600), 0);
    const std::string path = pty_.terminalPath();
    const test::ChildOutcome outcome = test::RunInChild(
        [&path] {
            // The child is a separate process, so its results come back as one line of text: the
            // open result as 0 or 1, the failure code and the system's words.
            auto device = MakeSystemSerialDevice();
            const bool opened = device->Open(path);
            return std::to_string(opened) + " " +
                   std::to_string(static_cast<int>(device->LastOpenFailure())) + " " +
                   device->LastOpenFailureText();
        },
        std::chrono::seconds(5), test::UnprivilegedUser());
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "0 " + std::to_string(static_cast<int>(OpenFailure::AccessDenied)) +
                                  " " + std::strerror(EACCES));
}

}  // namespace
}  // namespace razidoziv
