// Ports' links in one loop that works several at once: ports that wait together rather than one
// after another, on scripted devices and on real terminals. What one transaction does with its
// reply is in TransactScriptedTest.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "FakeSerialDevice.h"
#include "PortLink.h"
#include "ProgramStateGuard.h"
#include "PtyPair.h"
#include "ScriptedClock.h"
#include "SimulatedPort.h"
#include "TestLink.h"

namespace razidoziv {
namespace {

const std::string SerialReply = "\x0FS01MK2004175B\r";
constexpr std::uint64_t SendingMs = 9;  // the pauses after the five writes of a frame

Task<bool> Ask(PortLink& link, std::string_view command) {
    const bool answered = co_await Transact(link, command);
    co_return answered;
}

// A port of its own on a scripted device, so that times are exact.
struct ScriptedPort {
    ScriptedPort(PortLoop& loop, test::ScriptedClock& clock) : link(loop) {
        auto fake = std::make_unique<test::FakeSerialDevice>(clock);
        device = fake.get();
        link.port.UseDevice(std::move(fake));
    }
    PortLink link;
    test::FakeSerialDevice* device;
};

// Two ports share the wait: a silent port and an answering one end together, in about the
// time of one exchange, not of two; each has its own reply and its own debts.
TEST(PortLoopTest, PortsWaitTogether) {
    test::ProgramStateGuard guard;
    test::ScriptedClock clock;
    PortLoop loop(clock);
    ScriptedPort silent(loop, clock);
    ScriptedPort answering(loop, clock);
    ASSERT_TRUE(silent.link.port.Open(1, "19200,e,8,1"));
    ASSERT_TRUE(answering.link.port.Open(2, "19200,e,8,1"));
    answering.device->QueueInput(SerialReply, SendingMs + 150);
    Task<bool> first = Ask(silent.link, "S01");
    Task<bool> second = Ask(answering.link, "S01");
    loop.Start(first);
    loop.Start(second);
    loop.Run();
    EXPECT_FALSE(first.Result());
    EXPECT_TRUE(second.Result());
    EXPECT_EQ(answering.link.LastReply, SerialReply);
    EXPECT_EQ(answering.link.ReplyLength, 15);
    EXPECT_TRUE(silent.link.LastReply.empty());
    EXPECT_EQ(silent.link.owed.size(), 1u);
    EXPECT_TRUE(answering.link.owed.empty());
    EXPECT_LT(clock.now(), 2 * (SendingMs + ReplyTimeLimitMs));
    EXPECT_GT(clock.now(), SendingMs + ReplyTimeLimitMs);
}

// A link made on a port that outlives it (the window's, one link per procedure) works that
// port and leaves it open; the next procedure's link starts with nothing owed.
TEST(PortLoopTest, LinkOnAPortThatOutlivesIt) {
    test::ProgramStateGuard guard;
    test::ScriptedClock clock;
    PortLoop loop(clock);
    SerialPort port;
    auto fake = std::make_unique<test::FakeSerialDevice>(clock);
    test::FakeSerialDevice& device = *fake;
    port.UseDevice(std::move(fake));
    ASSERT_TRUE(port.Open(1, "19200,e,8,1"));
    auto first = std::make_unique<PortLink>(loop, port);
    // The loop looks at every task it was given for as long as it lives.
    Task<bool> unanswered = Ask(*first, "S01");
    loop.Start(unanswered);
    loop.Run();
    EXPECT_FALSE(unanswered.Result());
    EXPECT_EQ(first->owed.size(), 1u);
    first.reset();
    EXPECT_TRUE(port.isOpen);
    PortLink second(loop, port);
    device.QueueInput(SerialReply, clock.now() + SendingMs + 5);
    Task<bool> answered = Ask(second, "S01");
    loop.Start(answered);
    loop.Run();
    EXPECT_TRUE(answered.Result());
    EXPECT_EQ(second.LastReply, SerialReply);
    EXPECT_EQ(device.writes.size(), 10u);
}

// FAILS TODAY under scripts/sanitize (AddressSanitizer: stack-use-after-return in
// PortLoop::AllDone, PortLoop.cpp:11), and passes by chance elsewhere. PortLoop::Start keeps a
// reference to the task it is given for as long as the loop lives, and never lets go of it; the
// task RunToEnd starts is its parameter, gone when it returns. The next RunToEnd on the same loop
// (as the window's scan runs FindModule, then ReadModule) asks that task whether it is done.
TEST(PortLoopTest, RunToEndTwiceOnOneLoop) {
    test::ProgramStateGuard guard;
    test::ScriptedClock clock;
    PortLoop loop(clock);
    ScriptedPort port(loop, clock);
    ASSERT_TRUE(port.link.port.Open(1, "19200,e,8,1"));
    EXPECT_FALSE(RunToEnd(loop, Transact(port.link, "S01")));
    const auto again = [&] {
        port.device->QueueInput(SerialReply, clock.now() + SendingMs + 5);
        return RunToEnd(loop, Transact(port.link, "V01"));
    };
    EXPECT_FALSE(again());
    EXPECT_EQ(test::LateCommands(port.link), std::vector<std::string>{"S01"});
}

// On real terminals the loop waits on their descriptors: the module's port answers while the
// silent one, which heard the same frame, waits out its limit.
TEST(PortLoopTest, OnPseudoTerminals) {
    test::ProgramStateGuard guard;
    test::SimulatedPort module;
    module.Start();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    test::PtyPair quiet;
    quiet.Open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    PortLoop loop;
    PortLink moduleLink(loop);
    PortLink quietLink(loop);
    ASSERT_TRUE(moduleLink.port.Open(module.port(), "19200,e,8,1"));
    ASSERT_TRUE(quietLink.port.OpenDevice(quiet.terminalPath(), 0, "19200,e,8,1"));
    Task<bool> answered = Ask(moduleLink, "S01");
    Task<bool> unanswered = Ask(quietLink, "S01");
    loop.Start(answered);
    loop.Start(unanswered);
    loop.Run();
    EXPECT_TRUE(answered.Result());
    EXPECT_EQ(moduleLink.ReplyLength, 15);
    EXPECT_EQ(moduleLink.LastReply, SerialReply);
    EXPECT_FALSE(unanswered.Result());
    EXPECT_EQ(quiet.ReadFromMaster(7, 1000),
              (std::vector<std::uint8_t>{0x0F, 0x53, 0x30, 0x31, 0x35, 0x44, 0x0D}));
}

}  // namespace
}  // namespace razidoziv
