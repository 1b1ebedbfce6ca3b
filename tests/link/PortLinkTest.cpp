// One port's own link in a loop that works several at once: the window's exchange byte for
// byte, its limits, and ports that wait together rather than one after another.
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

namespace razidoziv {
namespace {

const std::string SerialReply = "\x0FS01MK2004175B\r";
constexpr std::uint64_t SendingMs = 9;  // the pauses after the five writes of a frame

Task<bool> Ask(PortLink& link, std::string_view command) {
    const bool answered = co_await Transact(link, command);
    co_return answered;
}

// A port on a scripted device, so that times are exact.
struct ScriptedPort {
    ScriptedPort(PortLoop& loop, test::ScriptedClock& clock) : link(loop) {
        auto fake = std::make_unique<test::FakeSerialDevice>(clock);
        device = fake.get();
        link.port.UseDevice(std::move(fake));
    }
    PortLink link;
    test::FakeSerialDevice* device;
};

struct ReplyCase {
    const char* name;
    std::string reply;
    std::uint64_t atMs;  // from the start of the exchange
    bool expectedAnswered;
    int expectedLength;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class PortLinkReplyTest : public ::testing::TestWithParam<ReplyCase> {
  protected:
    test::ProgramStateGuard guard_;
};

TEST_P(PortLinkReplyTest, SameExchangeAsTheWindow) {
    const ReplyCase& c = GetParam();
    test::ScriptedClock clock;
    PortLoop loop(clock);
    ScriptedPort port(loop, clock);
    ASSERT_TRUE(port.link.port.Open(1, "19200,e,8,1"));
    port.device->QueueInput(c.reply, c.atMs);
    Task<bool> exchange = Ask(port.link, "S01");
    loop.Start(exchange);
    loop.Run();
    ASSERT_TRUE(exchange.Done());
    EXPECT_EQ(exchange.Result(), c.expectedAnswered);
    EXPECT_EQ(port.link.reply.length, c.expectedLength);
    // Start byte, payload, both digits and end byte, each in a write of its own.
    EXPECT_EQ(port.device->writes, (std::vector<std::vector<std::uint8_t>>{
                                       {0x0F}, {0x53, 0x30, 0x31}, {0x35}, {0x44}, {0x0D}}));
    // The pauses after the writes; the device's empty reads follow.
    ASSERT_GE(clock.sleeps().size(), 5u);
    EXPECT_EQ(std::vector<unsigned>(clock.sleeps().begin(), clock.sleeps().begin() + 5),
              (std::vector<unsigned>{1, 5, 1, 1, 1}));
    if (c.expectedLength != SerialReplyLength) {
        // No whole reply: given up just after the limit, not later.
        EXPECT_GT(clock.now(), SendingMs + ReplyTimeLimitMs);
        EXPECT_LE(clock.now(), SendingMs + ReplyTimeLimitMs + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PortLinkReplyTest,
    ::testing::Values(
        ReplyCase{"whole_reply", SerialReply, SendingMs + 20, true, 15},
        ReplyCase{"just_within_the_limit", SerialReply, SendingMs + ReplyTimeLimitMs - 2, true, 15},
        ReplyCase{"after_the_limit", SerialReply, SendingMs + ReplyTimeLimitMs + 5, false, 0},
        ReplyCase{"lower_case_digits", "\x0FS01MK2004175b\r", SendingMs, false, 15},
        ReplyCase{"noise_first", "x" + SerialReply, SendingMs, false, 16},
        ReplyCase{"nothing", "", 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Two ports share the wait: a silent port and an answering one end together, in about the
// time of one exchange, not of two.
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
    EXPECT_EQ(answering.link.reply.text, SerialReply);
    EXPECT_TRUE(silent.link.reply.text.empty());
    EXPECT_LT(clock.now(), 2 * (SendingMs + ReplyTimeLimitMs));
}

// A line that chatters without pause cannot hold the exchange past the limit and its grace.
TEST(PortLoopTest, ChatteringLineEndsWithTheLimitAndGrace) {
    test::ProgramStateGuard guard;
    test::ScriptedClock clock;
    PortLoop loop(clock);
    ScriptedPort port(loop, clock);
    ASSERT_TRUE(port.link.port.Open(1, "19200,e,8,1"));
    port.device->endless = {'$', 'G', 'P', ',', '\r', '\n'};
    port.device->byteReadCostUs = 87;  // a byte at 115 200 baud
    Task<bool> exchange = Ask(port.link, "S01");
    loop.Start(exchange);
    loop.Run();
    ASSERT_TRUE(exchange.Done());
    EXPECT_FALSE(exchange.Result());
    EXPECT_GT(clock.now(), SendingMs + ReplyTimeLimitMs);
    // One turn of reading (64 bytes) past the grace at the most.
    EXPECT_LE(clock.now(), SendingMs + ReplyTimeLimitMs + ReplyGraceMs + 8);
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
    EXPECT_EQ(moduleLink.reply.length, 15);
    EXPECT_FALSE(unanswered.Result());
    EXPECT_EQ(quiet.ReadFromMaster(7, 1000),
              (std::vector<std::uint8_t>{0x0F, 0x53, 0x30, 0x31, 0x35, 0x44, 0x0D}));
}

}  // namespace
}  // namespace razidoziv
