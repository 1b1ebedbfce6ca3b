// The Windows serial device on real COM ports: under Wine, COM5 to COM8 are pseudo-terminals
// where simulated modules answer at 57600,e,8,1 (see the modules script beside this file),
// and COM9 has no device.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Frame.h"
#include "LinkState.h"
#include "SerialPort.h"
#include "TestLink.h"
#include "Win32Comm.h"

namespace razidoziv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Runs whole exchanges and single device calls against COM ports, checking what comes back, how
// long a failing call may take and how a port is left. Most tests open with OpenCommPort, send
// through a TestLink's Transact and end with CloseCommPort; those about the device itself drive
// one from MakeSystemSerialDevice call by call. The open port is state shared by the whole
// program, so the tests run in the Win32Port fixture, which holds a guard for their length.
// WatchedComm sits between the device and kernel32 in the one test about time-outs.
constexpr int GoodPort = 5;
constexpr int SilentPort = 6;     // never answers S01
constexpr int HangingUpPort = 7;  // hangs up in its second reply, back a second later
constexpr int StalledPort = 8;    // reads nothing from the line
constexpr int AbsentPort = 9;
constexpr const char* ModuleLine = "57600,e,8,1";
constexpr const char* ModuleSerial = "MK200417";

// The cast cuts to whole milliseconds, so 1000.9 ms reads as 1000: lower bounds are checked a
// little strictly, upper bounds a little loosely.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// Forwards to kernel32, noting the port's real time-outs at the open and right before the
// handle is closed.
class WatchedComm final : public Win32CommCalls {
  public:
    // Only the first successful read is kept as atOpen, so a later read cannot replace the values
    // the port was found with.
    BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts) override {
        const BOOL done = Win32CommCalls::GetCommTimeouts(port, timeouts);
        // Has to come before sawOpen is updated, or atOpen would never be filled.
        if (done && !sawOpen) atOpen = *timeouts;
        sawOpen = sawOpen || done;
        return done;
    }
    // Reads the time-outs back from the port instead of copying the argument, so whileOpen is what
    // the port really took. The first successful read-back wins, so the later set that restores
    // the old values does not overwrite it.
    BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts) override {
        const BOOL done = Win32CommCalls::SetCommTimeouts(port, timeouts);
        if (!sawWorking) sawWorking = Win32CommCalls::GetCommTimeouts(port, &whileOpen);
        return done;
    }
    BOOL CloseHandle(HANDLE port) override {
        // The handle is invalid once closed, so the last look at the port comes before the call is
        // forwarded.
        sawClose = Win32CommCalls::GetCommTimeouts(port, &atClose);
        return Win32CommCalls::CloseHandle(port);
    }

    bool sawOpen = false, sawWorking = false, sawClose = false;
    COMMTIMEOUTS atOpen{}, whileOpen{}, atClose{};
};

// COMMTIMEOUTS has no comparison of its own; as text, two of them can be compared and a failure
// shows the values, for example "1,0,1,0,500".
std::string Text(const COMMTIMEOUTS& t) {
    return std::to_string(t.ReadIntervalTimeout) + ',' +
           std::to_string(t.ReadTotalTimeoutMultiplier) + ',' +
           std::to_string(t.ReadTotalTimeoutConstant) + ',' +
           std::to_string(t.WriteTotalTimeoutMultiplier) + ',' +
           std::to_string(t.WriteTotalTimeoutConstant);
}

class Win32Port : public ::testing::Test {
  protected:
    // Built before the test body and destroyed after its locals, so the guard outlives a TestLink
    // made in the body.
    test::LinkStateGuard guard_;
};

TEST_F(Win32Port, GoodExchangeWithTheModule) {
    ASSERT_TRUE(OpenCommPort(GoodPort, ModuleLine));
    test::TestLink window;
    ASSERT_TRUE(window.Transact("S01"));
    EXPECT_EQ(window.ReplyLength, 15);
    // Characters 4 to 11 are the serial number. Transact is asserted first because substr throws
    // on a text shorter than 4.
    EXPECT_EQ(window.LastReply.substr(4, 8), ModuleSerial);
    ASSERT_TRUE(window.Transact("V01"));
    EXPECT_EQ(window.LastReply.substr(4, 8), "03.20-01");
    ASSERT_TRUE(window.Transact("G06"));
    CloseCommPort();
}

TEST_F(Win32Port, ModuleIsSilentAtAnotherSpeed) {
    // Opening sets up only this end of the line, so it succeeds at a speed the module does not
    // use; the mismatch shows first in Transact.
    ASSERT_TRUE(OpenCommPort(GoodPort, "9600,e,8,1"));
    test::TestLink window;
    EXPECT_FALSE(window.Transact("S01"));
    CloseCommPort();
    // The same port at the module's speed answers, so the speed really reached the line; the
    // request at a speed where nothing was heard is owed nothing.
    ASSERT_TRUE(OpenCommPort(GoodPort, ModuleLine));
    EXPECT_TRUE(window.Transact("S01"));
}

TEST_F(Win32Port, SilentPortEndsAtTheReplyLimit) {
    ASSERT_TRUE(OpenCommPort(SilentPort, ModuleLine));
    test::TestLink window;
    const auto start = Clock::now();
    EXPECT_FALSE(window.Transact("S01"));
    const long long took = MsSince(start);
    std::cout << "silent S01 under Wine: " << took << " ms\n";
    // The lower bound catches a link that gives up early, the upper one a link that waits a second
    // time.
    EXPECT_GE(took, static_cast<long long>(ReplyTimeLimitMs));
    EXPECT_LE(took, static_cast<long long>(ReplyTimeLimitMs) + 250);
    EXPECT_EQ(window.ReplyLength, 0);
}

TEST_F(Win32Port, EmptyReadTakesAboutAMillisecond) {
    ASSERT_TRUE(OpenCommPort(SilentPort, ModuleLine));
    constexpr int Reads = 200;
    const auto start = Clock::now();
    std::uint8_t value = 0;
    for (int i = 0; i < Reads; ++i) EXPECT_FALSE(CommPort.ReadByte(value));
    // MsSince gives whole milliseconds, so the time is spread over 200 reads: a total of 220 ms
    // gives 1.1 ms each, in steps of 0.005.
    const double each = static_cast<double>(MsSince(start)) / Reads;
    std::cout << "empty read under Wine: " << each << " ms\n";
    // Well above the 1.1 ms an idle machine shows, well below a wait that is not the working one.
    EXPECT_GE(each, 0.9);
    EXPECT_LE(each, 25.0);
}

TEST_F(Win32Port, AbsentPortFailsAtOnceAsNoDevice) {
    auto device = MakeSystemSerialDevice();
    const auto start = Clock::now();
    EXPECT_FALSE(device->Open(DevicePathOf(AbsentPort)));
    EXPECT_LT(MsSince(start), 1000) << "the open waited for a device";
    EXPECT_EQ(device->LastOpenFailure(), OpenFailure::NoDevice);
    EXPECT_EQ(device->LastOpenFailureText(), SystemErrorText(ERROR_FILE_NOT_FOUND));
    // The same failure again through OpenCommPort, to see that the reason also reaches CommPort.
    EXPECT_FALSE(OpenCommPort(AbsentPort, ModuleLine));
    EXPECT_EQ(CommPort.lastFailure, OpenFailure::NoDevice);
}

TEST_F(Win32Port, TimeoutsAreWorkingWhileOpenAndPutBackBeforeClose) {
    // The test keeps its own share of the object, so the noted values can still be read after the
    // port is closed.
    auto comm = std::make_shared<WatchedComm>();
    UseSerialDevice(MakeWin32SerialDevice(comm));
    ASSERT_TRUE(OpenCommPort(GoodPort, ModuleLine));
    ASSERT_TRUE(test::TestLink().Transact("S01"));
    CloseCommPort();
    // Without this, a run that noted nothing would compare two zeroed structures and find atClose
    // equal to atOpen.
    ASSERT_TRUE(comm->sawOpen && comm->sawWorking && comm->sawClose);
    EXPECT_EQ(Text(comm->whileOpen), Text(WorkingTimeouts()));
    EXPECT_EQ(Text(comm->atClose), Text(comm->atOpen));
    EXPECT_NE(Text(comm->atOpen), Text(WorkingTimeouts())) << "the check could not tell them apart";
}

TEST_F(Win32Port, DiscardInputDropsAReplyThatIsWaiting) {
    auto device = MakeSystemSerialDevice();
    ASSERT_TRUE(device->Open(DevicePathOf(GoodPort)));
    device->ApplyWorkingMode();
    device->ApplyLineSettings(*ParseLineSettings(ModuleLine));
    const std::vector<std::uint8_t> request = BuildFrame("S01");
    std::uint8_t value = 0;

    ASSERT_TRUE(device->Write(request.data(), request.size()));
    // At 57600 with 11 bits to a character, a reply of 15 takes about 3 ms on the line; the rest
    // of the 150 ms is for the module to answer.
    std::this_thread::sleep_for(milliseconds(150));
    ASSERT_TRUE(device->ReadByte(value)) << "without a discard the reply is there";
    EXPECT_EQ(value, FrameStart);
    // Only the first byte was read; this drops the remainder before the second round.
    device->DiscardInput();

    ASSERT_TRUE(device->Write(request.data(), request.size()));
    std::this_thread::sleep_for(milliseconds(150));
    device->DiscardInput();
    EXPECT_FALSE(device->ReadByte(value));
    device->Close();
}

TEST_F(Win32Port, WriteToALineThatDoesNotDrainGivesUp) {
    ASSERT_TRUE(OpenCommPort(StalledPort, ModuleLine));
    EXPECT_FALSE(test::TestLink().Transact("S01")) << "the module takes no frame";
    auto device = MakeSystemSerialDevice();
    // Windows opens a COM port for one handle at a time, so the program's port must be closed
    // before the device below can open the same one.
    CloseCommPort();
    ASSERT_TRUE(device->Open(DevicePathOf(StalledPort)));
    device->ApplyWorkingMode();
    // 1 << 20 is 1,048,576 bytes, enough to fill the buffers on the way and leave the write
    // unfinished.
    const std::vector<std::uint8_t> block(1 << 20, '*');
    const auto start = Clock::now();
    EXPECT_FALSE(device->Write(block.data(), block.size()));
    const long long took = MsSince(start);
    std::cout << "write into a stalled line under Wine: " << took << " ms\n";
    EXPECT_LE(took, static_cast<long long>(WriteLimitMs) + 500);
    device->Close();
}

TEST_F(Win32Port, HangUpFailsTheTryAndTheModuleIsFoundAgainAfterReconnect) {
    ASSERT_TRUE(OpenCommPort(HangingUpPort, ModuleLine));
    test::TestLink window;
    ASSERT_TRUE(window.Transact("S01"));
    const auto start = Clock::now();
    EXPECT_FALSE(window.Transact("S01")) << "the module hangs up halfway through this reply";
    EXPECT_LE(MsSince(start), static_cast<long long>(ReplyTimeLimitMs) + 250);
    CloseCommPort();

    // Each look is the next procedure, with a link of its own.
    bool found = false;
    std::string serial;
    const auto reconnect = Clock::now();
    // The time is checked only between rounds, so a round begun at 4999 ms still runs to its end.
    // A failed open skips Transact, and the port is closed after each round so that the next can
    // open it again.
    while (!found && MsSince(reconnect) < 5000) {
        test::TestLink next;
        found = OpenCommPort(HangingUpPort, ModuleLine) && next.Transact("S01");
        // Copied out because the link goes away at the end of the round.
        if (found) serial = next.LastReply.substr(4, 8);
        CloseCommPort();
        if (!found) std::this_thread::sleep_for(milliseconds(100));
    }
    std::cout << "module found again after " << MsSince(reconnect) << " ms\n";
    ASSERT_TRUE(found);
    EXPECT_EQ(serial, ModuleSerial);
}

}  // namespace
}  // namespace razidoziv
