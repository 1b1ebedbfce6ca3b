// The Windows serial device's calls, against a stand-in for kernel32: what Wine cannot show
// (a port another program holds, parity refused), and the exact calls an open and a close make.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeComm.h"
#include "LinkState.h"
#include "SerialPort.h"
#include "Win32Comm.h"

namespace razidoziv {
namespace {

using Calls = std::vector<std::string>;
// The fake finds ports by exact name, so this must be the very string that opening port 5 hands to
// CreateFileA.
const std::string Com5 = "\\\\.\\COM5";

// Gives each test one free port on a fresh fake. Tests of the port functions go through the device
// installed in SetUp; the others make their own device on the same fake, so both kinds share its
// ports and its list of calls.
class Win32DeviceCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        port_ = &comm_->AddPort(Com5);
        // Unlike the working time-outs in all five values, so a test can tell whether they were
        // put back.
        port_->timeouts = {50, 10, 100, 20, 3000};
        UseSerialDevice(MakeWin32SerialDevice(comm_));
    }

    test::LinkStateGuard guard_;
    // Shared with the devices made from it, so a test can change the port and read the calls while
    // a device is in use.
    std::shared_ptr<test::FakeComm> comm_ = std::make_shared<test::FakeComm>();
    test::FakeComm::Port* port_ = nullptr;
};

TEST_F(Win32DeviceCalls, OpenAndCloseMakeExactlyTheseCalls) {
    ASSERT_TRUE(OpenCommPort(5, "57600,e,8,1"));
    CloseCommPort();
    const Calls expected = {
        "CreateFileA \\\\.\\COM5 access=C0000000 share=0 creation=3 flags=" +
            std::to_string(FILE_FLAG_OVERLAPPED),
        "GetCommTimeouts",
        "SetCommTimeouts 0,0,0,0,250",
        "GetCommState length=" + std::to_string(sizeof(DCB)),
        "BuildCommDCBA 57600,e,8,1",
        "SetCommState 57600,e,8,1",
        "SetCommTimeouts 50,10,100,20,3000",
        "CloseHandle",
    };
    EXPECT_EQ(comm_->calls, expected);
    EXPECT_EQ(test::StateText(port_->state), "57600,e,8,1");
    EXPECT_FALSE(port_->open);
}

TEST_F(Win32DeviceCalls, TimeoutsAreWorkingWhileOpenAndTheFoundOnesAfterClose) {
    ASSERT_TRUE(OpenCommPort(5, "9600,n,8,1"));
    EXPECT_EQ(test::TimeoutsText(port_->timeouts), "0,0,0,0,250");
    CloseCommPort();
    EXPECT_EQ(test::TimeoutsText(port_->timeouts), "50,10,100,20,3000");
}

TEST_F(Win32DeviceCalls, PortHeldByAnotherProgramIsBusyInTheSystemsWords) {
    port_->heldElsewhere = true;
    auto device = MakeWin32SerialDevice(comm_);
    EXPECT_FALSE(device->Open(Com5));
    EXPECT_EQ(device->LastOpenFailure(), OpenFailure::Busy);
    EXPECT_EQ(device->LastOpenFailureText(), SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(comm_->calls.size(), 1u) << "nothing follows a failed CreateFileA";
}

// Here the fake refuses because its own open flag is set, not because of heldElsewhere. The byte
// read through CommPort shows that the first handle still works after the refusal.
TEST_F(Win32DeviceCalls, SecondOpenOfAnOpenPortFailsAndTheFirstGoesOn) {
    ASSERT_TRUE(OpenCommPort(5, "57600,e,8,1"));
    auto other = MakeWin32SerialDevice(comm_);
    EXPECT_FALSE(other->Open(Com5));
    EXPECT_EQ(other->LastOpenFailure(), OpenFailure::Busy);
    port_->input = "X";
    std::uint8_t value = 0;
    EXPECT_TRUE(CommPort.ReadByte(value));
    EXPECT_EQ(value, 'X');
}

// COM9 was never added to the fake, so CreateFileA reports ERROR_FILE_NOT_FOUND.
TEST_F(Win32DeviceCalls, AbsentPortIsNoDeviceWithAnExplanation) {
    auto device = MakeWin32SerialDevice(comm_);
    EXPECT_FALSE(device->Open("\\\\.\\COM9"));
    EXPECT_EQ(device->LastOpenFailure(), OpenFailure::NoDevice);
    EXPECT_EQ(device->LastOpenFailureText(), SystemErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(device->LastOpenFailureText().empty());
}

TEST_F(Win32DeviceCalls, SharingViolationIsBusy) {
    // The port exists and is free; the forced error overrides that. It is a different code from
    // ERROR_ACCESS_DENIED but has to give the same reason.
    comm_->FailCreateWith(ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(OpenCommPort(5, "57600,e,8,1"));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::Busy);
}

// CreateFileA succeeds and GetCommTimeouts then fails, so the device already owns a handle when it
// gives up. It must close it, or the port would stay open in the fake and refuse later opens.
TEST_F(Win32DeviceCalls, HandleWithoutTimeoutsIsNoSerialDeviceAndIsClosed) {
    port_->commDevice = false;
    auto device = MakeWin32SerialDevice(comm_);
    EXPECT_FALSE(device->Open(Com5));
    EXPECT_EQ(device->LastOpenFailure(), OpenFailure::NotATerminal);
    EXPECT_EQ(device->LastOpenFailureText(), SystemErrorText(ERROR_INVALID_FUNCTION));
    EXPECT_EQ(comm_->calls.back(), "CloseHandle");
    EXPECT_FALSE(port_->open);
}

// SetCommState returns FALSE here, yet the open must succeed: the speed has moved from 9600 to
// 57600 and bytes still go out.
TEST_F(Win32DeviceCalls, RefusedParityKeepsTheSpeedAndTheOpen) {
    port_->refusesParity = true;
    ASSERT_TRUE(OpenCommPort(5, "57600,e,8,1"));
    EXPECT_EQ(port_->state.BaudRate, 57600u);
    const std::uint8_t start = 0x0F;
    EXPECT_TRUE(CommPort.Write(&start, 1));
    EXPECT_EQ(port_->written, "\x0F");
}

TEST_F(Win32DeviceCalls, ModeTheParserRefusesLeavesTheLineAsItWas) {
    auto device = MakeWin32SerialDevice(comm_);
    ASSERT_TRUE(device->Open(Com5));
    device->ApplyLineSettings(LineSettings{19200, 'q', 8, 1});
    // Being the last call, it shows that no SetCommState followed the refused mode, so the port
    // keeps the settings AddPort gave it.
    EXPECT_EQ(comm_->calls.back(), "BuildCommDCBA 19200,q,8,1");
    EXPECT_EQ(test::StateText(port_->state), "9600,n,8,1");
}

TEST_F(Win32DeviceCalls, WriteIsWholeOrFalse) {
    auto device = MakeWin32SerialDevice(comm_);
    ASSERT_TRUE(device->Open(Com5));
    const std::uint8_t frame[] = {0x0F, 'S', '0', '1', '5', 'D', 0x0D};
    EXPECT_TRUE(device->Write(frame, sizeof frame));
    port_->writeRoom = 3;  // the write time-out ran out after three bytes
    EXPECT_FALSE(device->Write(frame, sizeof frame));
    // Sending the remaining four bytes would have left "WriteFile 4" as the last call.
    EXPECT_EQ(comm_->calls.back(), "WriteFile 7") << "one write call, not a retry";
    device->Close();
    EXPECT_FALSE(device->Write(frame, sizeof frame));
}

TEST_F(Win32DeviceCalls, DiscardInputPurgesTheReceiveBufferOnly) {
    auto device = MakeWin32SerialDevice(comm_);
    ASSERT_TRUE(device->Open(Com5));
    port_->input = "\x0FS01";
    device->DiscardInput();
    // The flag value is compared exactly, so purging the transmit side as well would fail here.
    EXPECT_EQ(comm_->calls.back(), "PurgeComm " + std::to_string(PURGE_RXCLEAR));
    std::uint8_t value = 0;
    EXPECT_FALSE(device->ReadByte(value));
}

TEST_F(Win32DeviceCalls, FailingReadStillTakesItsMillisecond) {
    auto device = MakeWin32SerialDevice(comm_);
    ASSERT_TRUE(device->Open(Com5));
    port_->readFails = true;
    constexpr int Reads = 50;
    const auto start = std::chrono::steady_clock::now();
    std::uint8_t value = 0;
    for (int i = 0; i < Reads; ++i) EXPECT_FALSE(device->ReadByte(value));
    // The fake's ReadFile fails at once, so the time must come from the device itself: 50 reads
    // take at least 50 ms. Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(Reads));
}

}  // namespace
}  // namespace razidoziv
