// The read the Windows serial device leaves pending while nothing is waiting, against a
// stand-in for kernel32: its event is what a wait watches, its byte is the next one read, and
// it is called off before the port closes. Also a write the line never takes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeComm.h"
#include "LinkState.h"
#include "PortWait.h"
#include "SerialPort.h"
#include "Win32Comm.h"

namespace razidoziv {
namespace {

using Calls = std::vector<std::string>;
using Clock = std::chrono::steady_clock;
const std::string Com5 = "\\\\.\\COM5";
const std::string Com6 = "\\\\.\\COM6";

bool Signalled(int handle) {
    return ::WaitForSingleObject(LongToHandle(handle), 0) == WAIT_OBJECT_0;
}

// The calls after the open's, which is the same every time.
Calls CallsSince(const Calls& calls, std::size_t start) {
    return Calls(calls.begin() + static_cast<std::ptrdiff_t>(start), calls.end());
}

class Win32PendingRead : public ::testing::Test {
  protected:
    void SetUp() override {
        comm_->AddPort(Com5).timeouts = {50, 10, 100, 20, 3000};
        comm_->AddPort(Com6);
        port_.UseDevice(MakeWin32SerialDevice(comm_));
        ASSERT_TRUE(port_.OpenDevice(Com5, 5, "57600,e,8,1"));
        opened_ = comm_->calls.size();
    }
    void TearDown() override {
        port_.Close();
        EXPECT_FALSE(comm_->waitedForever) << "waited for an operation nothing would end";
        EXPECT_FALSE(comm_->closedWhilePending) << "closed with an operation in progress";
    }

    test::LinkStateGuard guard_;
    std::shared_ptr<test::FakeComm> comm_ = std::make_shared<test::FakeComm>();
    SerialPort port_;
    std::size_t opened_ = 0;
};

TEST_F(Win32PendingRead, ReadThatFindsNothingLeavesOneByteReadPendingAndItsEventToWatch) {
    EXPECT_EQ(port_.WaitHandle(), -1) << "no read started yet: nothing to watch";
    std::uint8_t value = 0;
    EXPECT_FALSE(port_.ReadWaiting(value));
    const int handle = port_.WaitHandle();
    ASSERT_GE(handle, 0);
    EXPECT_FALSE(Signalled(handle));
    EXPECT_EQ(CallsSince(comm_->calls, opened_), (Calls{"ReadFile 1 pending"}));
    EXPECT_FALSE(port_.ReadWaiting(value)) << "nothing came";
    EXPECT_EQ(comm_->calls.size(), opened_ + 1) << "the pending read is not started twice";

    comm_->Arrive(Com5, "\x0FS0");
    EXPECT_TRUE(Signalled(handle)) << "input ends the read: its event wakes a wait";
    std::string read;
    while (port_.ReadWaiting(value)) read += static_cast<char>(value);
    EXPECT_EQ(read, "\x0FS0") << "the pending read's byte first, then what the driver holds";
    EXPECT_EQ(port_.WaitHandle(), handle);
    EXPECT_FALSE(Signalled(handle)) << "a new read waits for the next byte";
}

TEST_F(Win32PendingRead, BytesAlreadyThereAreReadAtOnce) {
    comm_->port(Com5).input = "AB";
    std::uint8_t value = 0;
    ASSERT_TRUE(port_.ReadWaiting(value));
    EXPECT_EQ(value, 'A');
    ASSERT_TRUE(port_.ReadByte(value));
    EXPECT_EQ(value, 'B');
    EXPECT_FALSE(port_.ReadWaiting(value));
    EXPECT_EQ(CallsSince(comm_->calls, opened_),
              (Calls{"ReadFile 1", "ReadFile 1", "ReadFile 1 pending"}));
}

TEST_F(Win32PendingRead, DiscardDropsTheByteThePendingReadBrought) {
    std::uint8_t value = 0;
    EXPECT_FALSE(port_.ReadWaiting(value));
    comm_->Arrive(Com5, "XY");
    port_.DiscardInput();
    EXPECT_FALSE(port_.ReadWaiting(value)) << "X and Y came before the discard";
    comm_->Arrive(Com5, "Z");
    ASSERT_TRUE(port_.ReadWaiting(value));
    EXPECT_EQ(value, 'Z');
}

TEST_F(Win32PendingRead, DiscardLeavesAReadStillWaitingToWatch) {
    std::uint8_t value = 0;
    EXPECT_FALSE(port_.ReadWaiting(value));
    const int handle = port_.WaitHandle();
    port_.DiscardInput();
    EXPECT_EQ(port_.WaitHandle(), handle);
    comm_->Arrive(Com5, "Z");
    EXPECT_TRUE(Signalled(handle));
    ASSERT_TRUE(port_.ReadWaiting(value));
    EXPECT_EQ(value, 'Z');
}

TEST_F(Win32PendingRead, CloseCallsOffThePendingReadAndWaitsForItBeforePuttingTheTimeoutsBack) {
    std::uint8_t value = 0;
    EXPECT_FALSE(port_.ReadWaiting(value));
    port_.Close();
    const Calls expected = {
        "ReadFile 1 pending",
        "CancelIoEx",
        "GetOverlappedResult wait",
        "SetCommTimeouts 50,10,100,20,3000",
        "CloseHandle",
    };
    EXPECT_EQ(CallsSince(comm_->calls, opened_), expected);
    EXPECT_EQ(test::TimeoutsText(comm_->port(Com5).timeouts), "50,10,100,20,3000");
}

TEST_F(Win32PendingRead, ByteThePendingReadBroughtIsGoneWithTheClose) {
    std::uint8_t value = 0;
    EXPECT_FALSE(port_.ReadWaiting(value));
    comm_->Arrive(Com5, "Q");
    port_.Close();
    const Calls expected = {
        "ReadFile 1 pending",
        "CancelIoEx",
        "GetOverlappedResult wait",
        "SetCommTimeouts 50,10,100,20,3000",
        "CloseHandle",
    };
    EXPECT_EQ(CallsSince(comm_->calls, opened_), expected)
        << "CancelIoEx finds nothing to call off, and the result is there at once";
    ASSERT_TRUE(port_.OpenDevice(Com5, 5, "57600,e,8,1"));
    EXPECT_FALSE(port_.ReadWaiting(value)) << "a byte read before the close is gone with it";
}

TEST_F(Win32PendingRead, HangUpDuringTheWaitWakesItAndLeavesNothingToWatch) {
    std::uint8_t value = 0;
    EXPECT_FALSE(port_.ReadWaiting(value));
    const int handle = port_.WaitHandle();
    comm_->HangUp(Com5);
    EXPECT_TRUE(Signalled(handle)) << "the failed read wakes the wait";
    EXPECT_FALSE(port_.ReadWaiting(value));
    EXPECT_EQ(port_.WaitHandle(), -1) << "the line refuses reads: the loop tries it every ms";
    const auto start = Clock::now();
    EXPECT_FALSE(port_.ReadByte(value));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1));
}

TEST_F(Win32PendingRead, WriteTheLineNeverTakesIsCalledOffAtTheLimit) {
    comm_->port(Com5).writeStalls = true;
    const std::uint8_t frame[] = {0x0F, 'S', '0', '1', '5', 'D', 0x0D};
    const auto start = Clock::now();
    EXPECT_FALSE(port_.Write(frame, sizeof frame));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(WriteLimitMs));
    EXPECT_LT(took, std::chrono::milliseconds(WriteLimitMs + 1000));
    EXPECT_EQ(CallsSince(comm_->calls, opened_),
              (Calls{"WriteFile 7", "CancelIoEx", "GetOverlappedResult wait"}));
    comm_->port(Com5).writeStalls = false;
    EXPECT_TRUE(port_.Write(frame, sizeof frame)) << "the port goes on after the called-off write";
}

// One wait over both ports' events names the port whose read input ended, and only that one.
TEST_F(Win32PendingRead, WaitOverTwoPortsNamesTheOneWithInput) {
    SerialPort other(MakeWin32SerialDevice(comm_));
    ASSERT_TRUE(other.OpenDevice(Com6, 6, "57600,e,8,1"));
    std::uint8_t value = 0;
    EXPECT_FALSE(port_.ReadWaiting(value));
    EXPECT_FALSE(other.ReadWaiting(value));
    const std::vector<int> handles = {port_.WaitHandle(), other.WaitHandle()};
    std::vector<bool> ready;
    const auto start = Clock::now();
    WaitForInput(handles, 50, ready);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45)) << "woke without input";
    EXPECT_EQ(ready, (std::vector<bool>{false, false}));

    comm_->Arrive(Com6, "\x0F");
    WaitForInput(handles, 5000, ready);
    EXPECT_EQ(ready, (std::vector<bool>{false, true}));
    ASSERT_TRUE(other.ReadWaiting(value));
    EXPECT_EQ(value, 0x0F);
    other.Close();
}

}  // namespace
}  // namespace razidoziv
