// Replies of every awkward shape on a real pseudo-terminal: paced, split, run together, too
// long, noise only, late. The script's pieces and the link's waits are timed by one LineTime, so
// the outcome is the same however the machine schedules the script's thread; the wall clock only
// bounds the waits below.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Clock.h"
#include "FaultFixture.h"
#include "Frame.h"
#include "ReferenceFrame.h"
#include "SerialPort.h"
#include "SimulatedPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

using Ms = std::chrono::milliseconds;

const std::string SerialReply = "\x0FS01MK2004175B\r";
const Bytes SerialBytes(SerialReply.begin(), SerialReply.end());
// The 9 ms of pauses and the 250 ms limit at the least, in real time.
constexpr auto LimitLow = Ms(259);
// In the link's milliseconds: a try that sat out the limit, and one that did not come near it.
constexpr std::uint64_t SendingMs = 9;
constexpr std::uint64_t OverTheLimitMs = SendingMs + ReplyTimeLimitMs + 1;
constexpr std::uint64_t AtOnceMs = 200;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class ReplyShapeTest : public ScriptedLineTest {
  protected:
    bool TimedTransact(std::string_view command) {
        const std::uint64_t linkStart = LinkClock().NowMs();
        const auto start = std::chrono::steady_clock::now();
        const bool result = window_.Transact(command);
        took_ = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start);
        linkMs_ = LinkClock().NowMs() - linkStart;
        return result;
    }

    Ms took_{0};
    std::uint64_t linkMs_ = 0;
};

struct PaceCase {
    const char* name;
    int everyMs;
    bool whole;
};

void PrintTo(const PaceCase& c, std::ostream* out) {
    *out << c.name;
}

class PacedReplyTest : public ReplyShapeTest, public ::testing::WithParamInterface<PaceCase> {};

// A reply trickling in one byte at a time ends at the first empty read after the limit, so it
// has 250 ms from the request for all of it: 14 gaps of 10 ms fit, 14 of 20 ms do not.
TEST_P(PacedReplyTest, OneByteAtATime) {
    script_.Start({OneByteEvery(SerialBytes, GetParam().everyMs)});
    OpenPort();
    const bool result = TimedTransact("S01");
    if (GetParam().whole) {
        EXPECT_TRUE(result);
        EXPECT_EQ(window_.ReplyLength, 15);
        EXPECT_EQ(window_.LastReply, SerialReply);
        EXPECT_LT(linkMs_, ReplyTimeLimitMs);
    } else {
        EXPECT_FALSE(result);
        EXPECT_GE(window_.ReplyLength, 10);
        EXPECT_LT(window_.ReplyLength, 15);
        EXPECT_EQ(window_.LastReply, "previous");
        EXPECT_GE(took_, LimitLow);
        EXPECT_EQ(linkMs_, OverTheLimitMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Pace, PacedReplyTest,
                         ::testing::Values(PaceCase{"every_10ms", 10, true},
                                           PaceCase{"every_20ms", 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class SplitReplyTest : public ReplyShapeTest, public ::testing::WithParamInterface<int> {};

TEST_P(SplitReplyTest, TwoPiecesMakeOneReply) {
    script_.Start({SplitAt(SerialBytes, static_cast<std::size_t>(GetParam()), 30)});
    OpenPort();
    EXPECT_TRUE(TimedTransact("S01"));
    EXPECT_EQ(window_.ReplyLength, 15);
    EXPECT_EQ(window_.LastReply, SerialReply);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SplitReplyTest, ::testing::Range(1, 15),
                         [](const auto& info) { return "at_" + std::to_string(info.param); });

// Only the first frame is taken; the second waits in the port until the next request goes out,
// and is read and dropped then (nothing is owed, so it is no one's reply): the next request gets
// its own reply.
TEST_F(ReplyShapeTest, TwoFramesRunTogether) {
    const std::string version = Framed("V0103.20-01");
    const std::string customer = Framed("G06TELQUIN DEMO CUSTOMER 00000001  ");
    script_.Start({Whole(BytesOf(SerialReply + version)), Whole(BytesOf(customer), 20)});
    OpenPort();
    EXPECT_TRUE(TimedTransact("S01"));
    EXPECT_EQ(window_.LastReply, SerialReply);
    EXPECT_TRUE(TimedTransact("G06"));
    EXPECT_LT(linkMs_, AtOnceMs);
    EXPECT_EQ(window_.LastReply, customer);
    EXPECT_TRUE(window_.link.cameLate.empty());
}

// Only the buffer's first byte and the byte just read decide that a frame is whole.
TEST_F(ReplyShapeTest, StartByteInsideThePayload) {
    const std::string reply = Framed(
        "S01MK\x0F"
        "00417");
    ASSERT_EQ(reply.size(), 15u);
    script_.Start({Whole(BytesOf(reply))});
    OpenPort();
    EXPECT_TRUE(TimedTransact("S01"));
    EXPECT_EQ(window_.ReplyLength, 15);
    EXPECT_EQ(window_.LastReply, reply);
}

struct SizeCase {
    const char* name;
    std::size_t frameLength;
    bool result;
    int replyLength;
    enum { Frame, Empty, Previous } lastReply;
    bool atOnce;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class LongFrameTest : public ReplyShapeTest, public ::testing::WithParamInterface<SizeCase> {};

// The buffer holds 1024 bytes and the count goes back to 0 when it reaches 1024:
// - 1023 bytes: the end byte lands at index 1022; the closing zero fits at 1023; a good reply.
// - 1024 bytes: the end byte lands at index 1023, the count wraps to 0, and the frame counts as
//   whole at once because index 0 still holds the start byte; the closing zero then goes to
//   index 0, over the start byte, so LastReply becomes empty and, with a count of 0, the
//   checksum test fails: false at once, LastReply "" and ReplyLength 0.
// - 1025 bytes: the last checksum digit lands at index 1023, the count wraps, and the end byte
//   overwrites the start byte at index 0; no frame ever begins with 0x0F again, so the
//   transaction runs into the limit: false, ReplyLength 1, LastReply unchanged.
TEST_P(LongFrameTest, WrapAtTheBufferSize) {
    const SizeCase& c = GetParam();
    std::string payload;
    for (std::size_t i = 0; i + 4 < c.frameLength; ++i) payload += static_cast<char>('A' + i % 26);
    const std::string frame = Framed(payload);
    ASSERT_EQ(frame.size(), c.frameLength);
    script_.Start({Whole(BytesOf(frame))});
    OpenPort();

    EXPECT_EQ(TimedTransact("S01"), c.result);
    EXPECT_EQ(window_.ReplyLength, c.replyLength);
    const std::string expected =
        c.lastReply == SizeCase::Frame ? frame : (c.lastReply == SizeCase::Empty ? "" : "previous");
    EXPECT_EQ(window_.LastReply, expected);
    if (c.atOnce) {
        EXPECT_LT(linkMs_, AtOnceMs);
    } else {
        EXPECT_GE(took_, LimitLow);
        EXPECT_EQ(linkMs_, OverTheLimitMs);
        EXPECT_EQ(window_.ReplyBuffer[0], FrameEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LongFrameTest,
    ::testing::Values(SizeCase{"bytes_1023", 1023, true, 1023, SizeCase::Frame, true},
                      SizeCase{"bytes_1024", 1024, false, 0, SizeCase::Empty, true},
                      SizeCase{"bytes_1025", 1025, false, 1, SizeCase::Previous, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Five kilobytes that never end a frame (start bytes and zeros among them): false after the
// limit, the count wrapped four times. No whole frame came, so the request is still owed its
// reply; the next try of the same request takes the frame that comes, whichever try it
// answers, and one of them stays owed. The port itself serves the next procedure (a link of
// its own) as usual.
TEST_F(ReplyShapeTest, NoiseWithoutAnEndByte) {
    Bytes noise;
    for (int i = 0; i < 5000; ++i) {
        const auto value = static_cast<std::uint8_t>(i % 256);
        noise.push_back(value == FrameEnd ? FrameStart : value);
    }
    script_.Start({Whole(noise), Whole(SerialBytes), Whole(SerialBytes)});
    OpenPort();
    EXPECT_FALSE(TimedTransact("S01"));
    EXPECT_EQ(window_.ReplyLength, 5000 % 1024);
    EXPECT_EQ(window_.LastReply, "previous");
    EXPECT_GE(took_, LimitLow);
    EXPECT_EQ(linkMs_, OverTheLimitMs);

    EXPECT_TRUE(TimedTransact("S01"));
    EXPECT_EQ(window_.LastReply, SerialReply);
    EXPECT_TRUE(test::LateCommands(window_.link).empty());
    EXPECT_EQ(window_.link.owed.size(), 1u);

    TestLink next;
    EXPECT_TRUE(next.Transact("S01"));
    EXPECT_EQ(next.LastReply, SerialReply);
}

// A module that answers 500 ms late: the try fails after the limit. The late reply is waiting
// when the next try's request goes out; it settles the first request and is dropped then; the
// next try takes the module's answer to its own request (the module no longer late, with
// another serial number to tell).
// The module's delay and the link's waits are timed by one LineTime.
TEST(LateReplyTest, TryFailsAndTheNextTakesItsOwnReply) {
    ProgramStateGuard guard;
    LineTime time;
    SimulatedPort port;
    sim::ModuleConfig config = SimulatedPort::DefaultConfig();
    config.faults.delayMs = 500;
    port.Start(config, 5, &time);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(OpenCommPort(port.port(), "19200,e,8,1"));
    TestLink window;
    window.LastReply = "previous";

    const std::uint64_t sent = time.NowMs();
    const auto sentReal = std::chrono::steady_clock::now();
    EXPECT_FALSE(window.Transact("S01"));
    EXPECT_EQ(time.NowMs() - sent, OverTheLimitMs);
    EXPECT_GE(std::chrono::steady_clock::now() - sentReal, LimitLow);
    EXPECT_EQ(window.ReplyLength, 0);
    EXPECT_EQ(window.LastReply, "previous");

    port.module().Configure([](sim::ModuleConfig& module) {
        module.faults.delayMs = 0;
        module.serial = "MK999999";
    });
    // The late reply comes 500 ms after its request, within this pause.
    time.SleepMs(static_cast<unsigned>(sent + 700 - time.NowMs()));
    EXPECT_EQ(port.module().BytesSent(), SerialReply.size());
    const std::uint64_t next = time.NowMs();
    EXPECT_TRUE(window.Transact("S01"));
    // Taken at the loop's first look, a millisecond after the last pause.
    EXPECT_EQ(time.NowMs() - next, SendingMs + 1);
    EXPECT_EQ(window.LastReply, Framed("S01MK999999"));
    EXPECT_EQ(test::LateCommands(window.link), std::vector<std::string>{"S01"});
    CloseCommPort();

    const auto log = port.module().Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].payload, "S01");
    EXPECT_EQ(log[1].payload, "S01");
    EXPECT_TRUE(ClearOnlyAfterValidSerial(log, true));
}

}  // namespace
}  // namespace razidoziv::test
