// Transact against a scripted device and clock: exact times, limits and buffer edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "FakeSerialDevice.h"
#include "Frame.h"
#include "LinkStateGuard.h"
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
        auto owned = std::make_unique<test::FakeSerialDevice>(*clock_);
        device_ = owned.get();
        UseSerialDevice(std::move(owned));
        ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
        LastReply = "previous";
        SetEventPump([this] { ++pumped_; });
    }

    std::uint64_t Elapsed() const { return clock_->now() - start_; }

    test::LinkStateGuard guard_;
    std::unique_ptr<test::ScriptedClock> clock_;
    test::FakeSerialDevice* device_ = nullptr;
    std::uint64_t start_ = 0;
    int pumped_ = 0;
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

// Window events run after every empty read and only then.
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

// The time is read only after an empty read: a slow but steady reply is read to its end.
TEST_F(TransactScripted, SteadyStreamIsReadToItsEndPastTheLimit) {
    Begin();
    device_->byteReadCostMs = 40;
    device_->QueueInput(SerialReply, SendingMs);
    EXPECT_TRUE(Transact("S01"));
    EXPECT_GT(Elapsed(), SendingMs + ReplyTimeLimitMs);
    EXPECT_EQ(LastReply, SerialReply);
}

TEST_F(TransactScripted, BytesWaitingBeforeTheFrameAreNotDiscarded) {
    Begin();
    const std::string stale = "\x0FV0103.20-015B\r";
    device_->QueueInput(stale);
    EXPECT_TRUE(Transact("S01"));
    EXPECT_EQ(LastReply, stale);
    EXPECT_EQ(device_->Written(), BuildFrame("S01"));
}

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
