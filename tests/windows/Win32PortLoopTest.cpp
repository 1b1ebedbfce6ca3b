// Several COM ports worked at once under Wine, in one loop that makes one wait over every
// port's event: input wakes the loop for the port it came on, and only for that one; a line
// that hangs up during the wait and a close with a read pending hold nothing up.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Frame.h"
#include "LinkState.h"
#include "PortLink.h"
#include "SerialPort.h"
#include "TestLink.h"
#include "Win32Comm.h"

namespace razidoziv {
namespace {

constexpr int GoodPort = 5;
constexpr int SilentPort = 6;      // never answers S01
constexpr int LatePort = 10;       // answers every request ModuleDelayMs after it came
constexpr int HangingUpPort = 11;  // hangs up halfway through its first reply
constexpr unsigned ModuleDelayMs = 300;
constexpr unsigned WaitDeadlineMs = 2000;
constexpr const char* ModuleLine = "57600,e,8,1";

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

Task<bool> AskSerial(PortLink& link, Clock::time_point& done) {
    const bool answered = co_await RequestSerial(link);
    done = Clock::now();
    co_return answered;
}

TEST(Win32PortLoop, TwoPortsWaitTogether) {
    test::LinkStateGuard state;
    PortLoop loop;
    PortLink good(loop);
    PortLink silent(loop);
    ASSERT_TRUE(good.port.Open(GoodPort, ModuleLine));
    ASSERT_TRUE(silent.port.Open(SilentPort, ModuleLine));
    Clock::time_point goodDone, silentDone;
    Task<bool> unanswered = AskSerial(silent, silentDone);
    Task<bool> answered = AskSerial(good, goodDone);
    // The silent port goes first: worked one after the other, the module would wait its limit.
    loop.Start(unanswered);
    loop.Start(answered);
    loop.Run();
    EXPECT_TRUE(answered.Result());
    EXPECT_EQ(good.LastReply.substr(4, 8), "MK200417");
    EXPECT_FALSE(unanswered.Result());
    EXPECT_LT(goodDone, silentDone) << "the ports waited one after the other";
    good.port.Close();
    silent.port.Close();
}

// Sends the request's frame, then waits in the loop for the port's input until the deadline;
// true when the wait ended with the reply's first byte there. The read that finds nothing
// before the wait starts the read the wait watches. What an earlier test left unread on the
// line goes first.
Task<bool> AwaitReply(PortLoop& loop, SerialPort& port, const char* command, long long& wokeMs) {
    const std::vector<std::uint8_t> frame = BuildFrame(command);
    port.DiscardInput();
    const auto start = Clock::now();
    std::uint8_t value = 0;
    if (!port.Write(frame.data(), frame.size())) co_return false;
    bool input = port.ReadWaiting(value);
    if (!input) {
        input = co_await loop.Input(port, loop.NowMs() + WaitDeadlineMs);
        input = input && port.ReadWaiting(value);
    }
    wokeMs = MsSince(start);
    co_return input&& value == FrameStart;
}

TEST(Win32PortLoop, InputWhileTheLoopWaitsWakesItAtOnce) {
    test::LinkStateGuard state;
    SerialPort late;
    ASSERT_TRUE(late.Open(LatePort, ModuleLine));
    PortLoop loop;
    long long woke = -1;
    Task<bool> reply = AwaitReply(loop, late, "S01", woke);
    loop.Start(reply);
    loop.Run();
    EXPECT_TRUE(reply.Result()) << "the wait ended without the reply (after " << woke << " ms)";
    EXPECT_GE(woke, static_cast<long long>(ModuleDelayMs) - 50) << "woke before the reply came";
    EXPECT_LT(woke, static_cast<long long>(ModuleDelayMs) + 200)
        << "the reply did not wake the wait";
}

struct WaitingPort {
    const char* name;
    int port;
    bool answers;
    long long earliestMs;  // the wait may end no earlier than this
    long long latestMs;    // nor later
};

void PrintTo(const WaitingPort& row, std::ostream* out) {
    *out << row.name;
}

// Each port waits for its own reply in the same loop: the module that answers at once, the
// one that answers late, and the one that never answers, whose wait only its deadline ends.
TEST(Win32PortLoop, WaitOverSeveralPortsWakesEachForItsOwnInput) {
    const WaitingPort rows[] = {
        {"answers at once", GoodPort, true, 0, 200},
        {"answers late", LatePort, true, ModuleDelayMs - 50, ModuleDelayMs + 200},
        {"never answers", SilentPort, false, WaitDeadlineMs - 20, WaitDeadlineMs + 500},
    };
    test::LinkStateGuard state;
    PortLoop loop;
    std::vector<std::unique_ptr<SerialPort>> ports;
    std::vector<long long> woke(std::size(rows), -1);
    std::vector<Task<bool>> replies;
    replies.reserve(std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        ports.push_back(std::make_unique<SerialPort>());
        ASSERT_TRUE(ports.back()->Open(rows[i].port, ModuleLine)) << rows[i].name;
        replies.push_back(AwaitReply(loop, *ports.back(), "S01", woke[i]));
    }
    for (Task<bool>& reply : replies) loop.Start(reply);
    loop.Run();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(::testing::PrintToString(rows[i]));
        EXPECT_EQ(replies[i].Result(), rows[i].answers);
        EXPECT_GE(woke[i], rows[i].earliestMs);
        EXPECT_LE(woke[i], rows[i].latestMs);
    }
}

// Asks the module for its serial number again and again; the number of replies.
Task<int> AskSerialTimes(PortLink& link, int times) {
    int answered = 0;
    for (int i = 0; i < times; ++i) {
        const bool answer = co_await RequestSerial(link);
        if (answer) ++answered;
    }
    co_return answered;
}

TEST(Win32PortLoop, LineThatHangsUpDuringTheWaitHoldsUpNeitherTheOtherPortNorTheClose) {
    test::LinkStateGuard state;
    PortLoop loop;
    PortLink good(loop);
    PortLink hanging(loop);
    ASSERT_TRUE(good.port.Open(GoodPort, ModuleLine));
    ASSERT_TRUE(hanging.port.Open(HangingUpPort, ModuleLine));
    Clock::time_point cutDone;
    const auto start = Clock::now();
    Task<bool> cut = AskSerial(hanging, cutDone);
    Task<int> answered = AskSerialTimes(good, 3);
    loop.Start(cut);
    loop.Start(answered);
    loop.Run();
    EXPECT_FALSE(cut.Result()) << "the module hangs up halfway through this reply";
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(cutDone - start).count(),
              static_cast<long long>(ReplyTimeLimitMs + ReplyGraceMs) + 250);
    EXPECT_EQ(answered.Result(), 3) << "the other port's module answered every request";
    const auto closing = Clock::now();
    hanging.port.Close();
    EXPECT_LT(MsSince(closing), 500) << "the close waited on the dead line";
    good.port.Close();
}

// Forwards to kernel32, counting the reads left pending and the operations called off.
class PendingWatch final : public Win32CommCalls {
  public:
    BOOL ReadFile(HANDLE port, void* bytes, DWORD count, OVERLAPPED* overlapped) override {
        const BOOL done = Win32CommCalls::ReadFile(port, bytes, count, overlapped);
        if (!done && ::GetLastError() == ERROR_IO_PENDING) ++pendingReads;
        return done;
    }
    BOOL CancelIoEx(HANDLE port, OVERLAPPED* overlapped) override {
        const BOOL done = Win32CommCalls::CancelIoEx(port, overlapped);
        if (done) ++calledOff;
        return done;
    }

    int pendingReads = 0;
    int calledOff = 0;
};

TEST(Win32PortLoop, CloseWithAReadPendingReleasesThePortAtOnce) {
    test::LinkStateGuard state;
    auto watch = std::make_shared<PendingWatch>();
    UseSerialDevice(MakeWin32SerialDevice(watch));
    ASSERT_TRUE(OpenCommPort(SilentPort, ModuleLine));
    std::uint8_t value = 0;
    EXPECT_FALSE(CommPort.ReadWaiting(value));
    ASSERT_EQ(watch->pendingReads, 1) << "no read was left pending, so the close shows nothing";
    const auto closing = Clock::now();
    CloseCommPort();
    EXPECT_LT(MsSince(closing), 500);
    EXPECT_EQ(watch->calledOff, 1);
    // Exclusive: the open succeeds only if the close let go of the port.
    ASSERT_TRUE(OpenCommPort(SilentPort, ModuleLine));
    test::TestLink window;
    EXPECT_TRUE(window.Transact("V01")) << "the port works after the read was called off";
    CloseCommPort();
}

}  // namespace
}  // namespace razidoziv
