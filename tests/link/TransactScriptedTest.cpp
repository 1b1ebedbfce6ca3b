// Transact against a scripted device and clock: exact times, limits and buffer edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FakeSerialDevice.h"
#include "Frame.h"
#include "ProgramStateGuard.h"
#include "ScriptedClock.h"
#include "SerialPort.h"

namespace razidoziv {
namespace {

const std::string SerialReply = "\x0FS01MK2004175B\r";
constexpr std::uint64_t SendingMs = 9;  // the pauses after the five writes of a frame

class TransactScripted : public ::testing::Test {
  protected:
    void Begin(std::uint64_t startMs = 0) {
        clock_ = std::make_unique<test::ScriptedClock>(startMs);
        UseClock(clock_.get());
        device_ = &test::UseFakeSerialDevice(*clock_);
        ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
        LastReply = "previous";
        SetEventPump([this] {
            ++pumped_;
            pumpTimesUs_.push_back(clock_->nowUs());
        });
    }

    std::uint64_t Elapsed() const { return clock_->now() - start_; }

    test::ProgramStateGuard guard_;
    std::unique_ptr<test::ScriptedClock> clock_;
    test::FakeSerialDevice* device_ = nullptr;
    std::uint64_t start_ = 0;
    int pumped_ = 0;
    std::vector<std::uint64_t> pumpTimesUs_;
};

TEST_F(TransactScripted, ReplyAtTheLastReadOfTheLimitCounts) {
    Begin();
    device_->QueueInput(SerialReply, SendingMs + ReplyTimeLimitMs);
    EXPECT_TRUE(Transact("S01"));
    EXPECT_EQ(ReplyLength, 15);
    EXPECT_EQ(LastReply, SerialReply);
}

TEST_F(TransactScripted, ReplyOneMillisecondLaterIsTooLate) {
    Begin();
    device_->QueueInput(SerialReply, SendingMs + ReplyTimeLimitMs + 1);
    EXPECT_FALSE(Transact("S01"));
    EXPECT_EQ(ReplyLength, 0);
    EXPECT_EQ(LastReply, "previous");
    EXPECT_EQ(Elapsed(), SendingMs + ReplyTimeLimitMs + 1);
    EXPECT_EQ(device_->UnreadCount(), SerialReply.size());
}

// While the line is quiet, the window's events run after every empty read.
TEST_F(TransactScripted, EventsRunAfterEachEmptyRead) {
    Begin();
    device_->QueueInput(SerialReply, SendingMs + 40);
    EXPECT_TRUE(Transact("S01"));
    EXPECT_EQ(device_->emptyReads, 40);
    EXPECT_EQ(pumped_, 40);
}

// A 32-bit millisecond count would wrap during this transaction and end it at once.
TEST_F(TransactScripted, NoReplyAcrossThe32BitWrapStillWaitsTheLimit) {
    start_ = 0xFFFFFFFFull - 100;
    Begin(start_);
    EXPECT_FALSE(Transact("S01"));
    EXPECT_EQ(Elapsed(), SendingMs + ReplyTimeLimitMs + 1);
}

// Bytes that never stop, one every 0.1 ms: the try ends at the limit and its grace, with the
// window's events run at least every 20 ms on the way.
TEST_F(TransactScripted, EndlessStreamEndsAtTheLimitAndItsGrace) {
    Begin();
    device_->endless = {'x', 0x0F, 0x00};
    device_->byteReadCostUs = 100;
    EXPECT_FALSE(Transact("S01"));
    EXPECT_EQ(LastReply, "previous");
    EXPECT_EQ(device_->emptyReads, 0);
    EXPECT_GT(Elapsed(), SendingMs + ReplyTimeLimitMs + ReplyGraceMs);
    EXPECT_LE(Elapsed(), SendingMs + ReplyTimeLimitMs + ReplyGraceMs + 1);
    ASSERT_GE(pumpTimesUs_.size(), (ReplyTimeLimitMs + ReplyGraceMs) / EventIntervalMs);
    std::uint64_t previous = SendingMs * 1000;
    for (std::uint64_t at : pumpTimesUs_) {
        EXPECT_LE(at - previous, EventIntervalMs * 1000 + 100) << "events ran at " << at << " us";
        previous = at;
    }
    EXPECT_LE(clock_->nowUs() - previous, EventIntervalMs * 1000 + 100);
}

struct FlowCase {
    const char* name;
    std::uint64_t firstPartAtMs;  // after the request went out
    std::size_t firstPartBytes;   // the rest of the frame follows at restAtMs
    std::uint64_t restAtMs;
    std::size_t payloadLength;
    unsigned byteCostUs;
    bool answered;
    std::uint64_t elapsedMs;  // from the request's first write to the end of the call
};

void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << c.name;
}

class TransactFlow : public TransactScripted, public ::testing::WithParamInterface<FlowCase> {};

// A reply flowing when the limit passes may finish within the grace; one that needs longer, or
// pauses after the limit, ends the try.
TEST_P(TransactFlow, ReplyAroundTheLimit) {
    const FlowCase& c = GetParam();
    Begin();
    std::string payload = "S01";
    while (payload.size() < c.payloadLength)
        payload += static_cast<char>('A' + payload.size() % 26);
    const std::vector<std::uint8_t> frame = BuildFrame(payload);
    const auto split = frame.begin() + static_cast<std::ptrdiff_t>(c.firstPartBytes);
    device_->QueueInput(std::vector<std::uint8_t>(frame.begin(), split),
                        SendingMs + c.firstPartAtMs);
    device_->QueueInput(std::vector<std::uint8_t>(split, frame.end()), SendingMs + c.restAtMs);
    device_->byteReadCostUs = c.byteCostUs;
    EXPECT_EQ(Transact("S01"), c.answered);
    EXPECT_EQ(LastReply, c.answered ? std::string(frame.begin(), frame.end()) : "previous");
    EXPECT_EQ(Elapsed(), SendingMs + c.elapsedMs);
}

INSTANTIATE_TEST_SUITE_P(
    Limit, TransactFlow,
    ::testing::Values(
        // 15 bytes of 1 ms each from 240 ms: whole at 255 ms.
        FlowCase{"starts_at_240_flows_past_250", 240, 15, 240, 11, 1000, true, 255},
        // 1023 bytes of 0.1 ms each from 240 ms would need until 342 ms.
        FlowCase{"too_long_for_the_grace", 240, 1023, 240, 1019, 100, false, 301},
        // Ten bytes flow past the limit, then the line pauses: the empty read ends the try.
        FlowCase{"pause_after_the_limit", 245, 10, 270, 11, 1000, false, 256}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever waits in the input when a request goes out is dropped; what comes while it is
// being sent is kept.
TEST_F(TransactScripted, BytesWaitingBeforeTheRequestAreDiscarded) {
    Begin();
    device_->QueueInput("\x0FV0103.20-015B\r");
    device_->QueueInput(SerialReply, 3);
    EXPECT_TRUE(Transact("S01"));
    EXPECT_EQ(LastReply, SerialReply);
    EXPECT_EQ(device_->discardCount, 1);
    EXPECT_EQ(device_->Written(), BuildFrame("S01"));
}

struct SendFailure {
    const char* name;
    int goodWrites;
    std::uint64_t elapsedMs;  // the pauses after the writes up to the failed one
};

class TransactSendFailure : public TransactScripted,
                            public ::testing::WithParamInterface<SendFailure> {};

// A write the line does not take ends the request there: false at once, no reply awaited.
TEST_P(TransactSendFailure, EndsAtOnceWithoutReading) {
    Begin();
    device_->QueueInput(SerialReply, 0);
    device_->QueueInput(SerialReply, 1);
    device_->failWritesFrom = GetParam().goodWrites;
    EXPECT_FALSE(Transact("S01"));
    EXPECT_EQ(device_->failedWrites, 1);
    EXPECT_EQ(device_->writes.size(), static_cast<std::size_t>(GetParam().goodWrites));
    EXPECT_EQ(device_->reads, 0);
    EXPECT_EQ(ReplyLength, 0);
    EXPECT_EQ(LastReply, "previous");
    EXPECT_EQ(Elapsed(), GetParam().elapsedMs);
    EXPECT_EQ(pumped_, 1);
}

INSTANTIATE_TEST_SUITE_P(Writes, TransactSendFailure,
                         ::testing::Values(SendFailure{"start_byte", 0, 1},
                                           SendFailure{"payload", 1, 6},
                                           SendFailure{"high_digit", 2, 7},
                                           SendFailure{"low_digit", 3, 8},
                                           SendFailure{"end_byte", 4, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransactScripted, NoiseBeforeTheStartByteRunsIntoTheLimit) {
    Begin();
    device_->QueueInput("xy" + SerialReply, SendingMs);
    EXPECT_FALSE(Transact("S01"));
    EXPECT_EQ(ReplyLength, 17);
    EXPECT_EQ(LastReply, "previous");
    EXPECT_EQ(Elapsed(), SendingMs + ReplyTimeLimitMs + 1);
}

TEST_F(TransactScripted, WrongChecksumEndsAtOnceWithTheReplyKept) {
    Begin();
    const std::string wrong = "\x0FS01MK2004175C\r";
    device_->QueueInput(wrong, SendingMs + 3);
    EXPECT_FALSE(Transact("S01"));
    EXPECT_EQ(ReplyLength, 15);
    EXPECT_EQ(LastReply, wrong);
    EXPECT_EQ(Elapsed(), SendingMs + 3);
}

TEST_F(TransactScripted, ZeroByteEndsLastReplyButNotTheChecksum) {
    Begin();
    const std::string payload(
        "S01MK20\0"
        "417",
        11);
    device_->QueueInput(BuildFrame(payload), SendingMs);
    EXPECT_TRUE(Transact("S01"));
    EXPECT_EQ(ReplyLength, 15);
    EXPECT_EQ(LastReply, "\x0FS01MK20");
}

struct WrapCase {
    const char* name;
    std::size_t noise;
    bool answered;
    int replyLength;
};

class TransactWrap : public TransactScripted, public ::testing::WithParamInterface<WrapCase> {};

// Stored bytes wrap to the start of the buffer at 1024; a start byte that lands at index 0
// makes a whole frame again.
TEST_P(TransactWrap, StorageWrapsAt1024) {
    Begin();
    device_->QueueInput(std::string(GetParam().noise, 'x') + SerialReply, SendingMs);
    EXPECT_EQ(Transact("S01"), GetParam().answered);
    EXPECT_EQ(ReplyLength, GetParam().replyLength);
    EXPECT_EQ(LastReply, GetParam().answered ? SerialReply : "previous");
}

INSTANTIATE_TEST_SUITE_P(Noise, TransactWrap,
                         ::testing::Values(WrapCase{"JustUnderABuffer", 1009, false, 0},
                                           WrapCase{"ExactlyABuffer", 1024, true, 15},
                                           WrapCase{"MoreThanABuffer", 1030, false, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransactScripted, CommandLengthIsHeldInEightBits) {
    Begin();
    device_->QueueInput(SerialReply, SendingMs);
    EXPECT_FALSE(Transact(std::string(256, 'A')));
    EXPECT_TRUE(device_->writes.empty());
    EXPECT_TRUE(Transact(std::string(255, 'A')));
    EXPECT_EQ(device_->Written(), BuildFrame(std::string(255, 'A')));
}

}  // namespace
}  // namespace razidoziv
