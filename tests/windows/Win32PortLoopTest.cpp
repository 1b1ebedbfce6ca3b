// Several COM ports worked at once under Wine: a Windows handle gives nothing to wait on, so the
// loop reads each port in turn, each read taking its millisecond, and the ports still wait
// together.
#include <gtest/gtest.h>

#include <chrono>

#include "LinkState.h"
#include "PortLink.h"

namespace razidoziv {
namespace {

constexpr int GoodPort = 5;
constexpr int SilentPort = 6;  // never answers S01
constexpr const char* ModuleLine = "57600,e,8,1";

using Clock = std::chrono::steady_clock;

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

}  // namespace
}  // namespace razidoziv
