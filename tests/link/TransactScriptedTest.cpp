// The transaction against a scripted device and clock: exact times, limits, buffer edges, and
// which frame is taken as which request's reply.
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
#include "TestLink.h"

namespace razidoziv {
namespace {

const std::string SerialReply = "\x0FS01MK2004175B\r";
constexpr std::uint64_t SendingMs = 9;  // the pauses after the five writes of a frame
// The device gives nothing to wait on: the loop looks at it every other millisecond while it
// is quiet, the last time as the limit has passed.
constexpr std::uint64_t OverTheLimitMs = ReplyTimeLimitMs + 1;

std::string Framed(const std::string& payload) {
    const std::vector<std::uint8_t> frame = BuildFrame(payload);
    return std::string(frame.begin(), frame.end());
}

class TransactScripted : public ::testing::Test {
  protected:
    void Begin(std::uint64_t startMs = 0) {
        clock_ = std::make_unique<test::ScriptedClock>(startMs);
        UseClock(clock_.get());
        device_ = &test::UseFakeSerialDevice(*clock_);
        ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
        window_.LastReply = "previous";
        window_.events = [this] { eventTimesUs_.push_back(clock_->nowUs()); };
        start_ = clock_->now();
    }

    // Milliseconds since the last request went out (its last pause over).
    std::uint64_t SinceSent() const {
        const std::vector<std::uint64_t>& writes = device_->writeTimesMs;
        return clock_->now() - writes[writes.size() - 5] - SendingMs;
    }
    std::uint64_t Elapsed() const { return clock_->now() - start_; }

    test::ProgramStateGuard guard_;
    test::TestLink window_;
    std::unique_ptr<test::ScriptedClock> clock_;
    test::FakeSerialDevice* device_ = nullptr;
    std::uint64_t start_ = 0;
    std::vector<std::uint64_t> eventTimesUs_;
};

struct ReplyCase {
    const char* name;
    std::string bytes;   // what comes on the line
    std::uint64_t atMs;  // after the request went out
    bool answered;
    int replyLength;
    std::string lastReply;  // "previous": none came whole
    std::uint64_t endsMs;   // after the request went out
    bool owed;              // the request still waits for its reply afterwards
    std::size_t leftUnread;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class TransactReply : public TransactScripted, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(TransactReply, OneRequestOneReply) {
    const ReplyCase& c = GetParam();
    Begin();
    if (!c.bytes.empty()) device_->QueueInput(c.bytes, SendingMs + c.atMs);
    EXPECT_EQ(window_.Transact("S01"), c.answered);
    EXPECT_EQ(device_->Written(), BuildFrame("S01"));
    EXPECT_EQ(window_.ReplyLength, c.replyLength);
    EXPECT_EQ(window_.LastReply, c.lastReply);
    EXPECT_EQ(SinceSent(), c.endsMs);
    EXPECT_EQ(window_.link.owed.size(), c.owed ? 1u : 0u);
    EXPECT_TRUE(window_.link.cameLate.empty());
    EXPECT_EQ(device_->UnreadCount(), c.leftUnread);
}

const std::string Noise1009 = std::string(1009, 'x') + SerialReply;
const std::string Noise1024 = std::string(1024, 'x') + SerialReply;
const std::string Noise1030 = std::string(1030, 'x') + SerialReply;

INSTANTIATE_TEST_SUITE_P(
    Replies, TransactReply,
    ::testing::Values(
        ReplyCase{"whole_reply", SerialReply, 20, true, 15, SerialReply, 21, false, 0},
        ReplyCase{"whole_as_the_limit_passes", SerialReply, OverTheLimitMs, true, 15, SerialReply,
                  OverTheLimitMs, false, 0},
        ReplyCase{"a_millisecond_too_late", SerialReply, OverTheLimitMs + 1, false, 0, "previous",
                  OverTheLimitMs, true, 15},
        ReplyCase{"nothing", "", 0, false, 0, "previous", OverTheLimitMs, true, 0},
        ReplyCase{"lower_case_digits", "\x0FS01MK2004175b\r", 0, false, 15, "\x0FS01MK2004175b\r",
                  1, false, 0},
        // A whole frame with a wrong sum ends the try at once; the reply it was is kept.
        ReplyCase{"wrong_checksum", "\x0FS01MK2004175C\r", 3, false, 15, "\x0FS01MK2004175C\r", 3,
                  false, 0},
        ReplyCase{"noise_before_the_start_byte", "xy" + SerialReply, 0, false, 17, "previous",
                  OverTheLimitMs, true, 0},
        // The checksum covers the zero byte; the reply's text ends before it.
        ReplyCase{"zero_byte_in_the_payload",
                  Framed(std::string("S01MK20\0"
                                     "417",
                                     11)),
                  0, true, 15, "\x0FS01MK20", 1, false, 0},
        ReplyCase{"bytes_after_the_end_byte_stay_unread", SerialReply + "Z\x0F\r", 0, true, 15,
                  SerialReply, 1, false, 3},
        // Stored bytes wrap to the start of the buffer at 1024; a start byte that lands at index
        // 0 makes a whole frame again. The loop takes 64 bytes at each look.
        ReplyCase{"noise_just_under_a_buffer", Noise1009, 0, false, 0, "previous", OverTheLimitMs,
                  true, 0},
        ReplyCase{"noise_of_exactly_a_buffer", Noise1024, 0, true, 15, SerialReply, 17, false, 0},
        ReplyCase{"noise_over_a_buffer", Noise1030, 0, false, 21, "previous", OverTheLimitMs, true,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// A 32-bit millisecond count would wrap during this transaction and end it at once.
TEST_F(TransactScripted, NoReplyAcrossThe32BitWrapStillWaitsTheLimit) {
    Begin(0xFFFFFFFFull - 100);
    EXPECT_FALSE(window_.Transact("S01"));
    EXPECT_EQ(Elapsed(), SendingMs + OverTheLimitMs);
}

// The window's events run at every wait of the loop: after each pause of sending, then, while
// the line is quiet, never more than a millisecond apart until the reply.
TEST_F(TransactScripted, EventsRunAtEveryMillisecondOfWaiting) {
    Begin();
    device_->QueueInput(SerialReply, SendingMs + 40);
    EXPECT_TRUE(window_.Transact("S01"));
    EXPECT_EQ(SinceSent(), 41u);
    ASSERT_EQ(eventTimesUs_.size(), 5 + 41u);
    EXPECT_EQ(std::vector<std::uint64_t>(eventTimesUs_.begin(), eventTimesUs_.begin() + 5),
              (std::vector<std::uint64_t>{1000, 6000, 7000, 8000, 9000}));
    std::uint64_t previous = SendingMs * 1000;
    for (std::uint64_t at : eventTimesUs_) {
        if (at <= previous) continue;
        EXPECT_LE(at - previous, 1000u) << "events ran at " << at << " us";
        previous = at;
    }
    EXPECT_LE(clock_->nowUs() - previous, 1000u);
}

// Bytes that never stop, one every 0.1 ms. What is there before the request is read up to a
// buffer's worth and dropped, so the request still goes out; the try then ends at the limit
// and its grace, with the window's events run at least every 20 ms on the way.
TEST_F(TransactScripted, EndlessStreamEndsAtTheLimitAndItsGrace) {
    Begin();
    device_->endless = {'x', 0x0F, 0x00};
    device_->byteReadCostUs = 100;
    EXPECT_FALSE(window_.Transact("S01"));
    EXPECT_EQ(window_.LastReply, "previous");
    EXPECT_EQ(device_->emptyReads, 0);
    const std::uint64_t firstWrite = device_->writeTimesMs.at(0);
    EXPECT_LE(firstWrite, ReplyBufferSize * 100 / 1000 + 1);
    EXPECT_EQ(device_->bytesReadBeforeWrite.at(0), ReplyBufferSize);
    EXPECT_GT(SinceSent(), ReplyTimeLimitMs + ReplyGraceMs);
    // One more look of 64 bytes may run past the grace.
    EXPECT_LE(SinceSent(), ReplyTimeLimitMs + ReplyGraceMs + 1 + 7);
    std::uint64_t previous = firstWrite * 1000;
    int runs = 0;
    for (std::uint64_t at : eventTimesUs_) {
        if (at < previous) continue;
        EXPECT_LE(at - previous, EventIntervalMs * 1000) << "events ran at " << at << " us";
        previous = at;
        ++runs;
    }
    EXPECT_GE(runs, static_cast<int>((ReplyTimeLimitMs + ReplyGraceMs) / EventIntervalMs));
    EXPECT_LE(clock_->nowUs() - previous, EventIntervalMs * 1000);
}

struct FlowCase {
    const char* name;
    std::uint64_t firstPartAtMs;  // after the request went out
    std::size_t firstPartBytes;   // the rest of the frame follows at restAtMs
    std::uint64_t restAtMs;
    std::size_t payloadLength;
    unsigned byteCostUs;
    bool answered;
    std::uint64_t endsMs;  // after the request went out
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
    EXPECT_EQ(window_.Transact("S01"), c.answered);
    EXPECT_EQ(window_.LastReply, c.answered ? std::string(frame.begin(), frame.end()) : "previous");
    EXPECT_EQ(SinceSent(), c.endsMs);
}

INSTANTIATE_TEST_SUITE_P(
    Limit, TransactFlow,
    ::testing::Values(
        // 15 bytes of 1 ms each, the first read at 241 ms: whole at 256 ms.
        FlowCase{"starts_at_240_flows_past_250", 240, 15, 240, 11, 1000, true, 256},
        // 1023 bytes of 0.1 ms each, read 64 at a look from 241 ms, would need past 350 ms:
        // the first look that ends past the grace ends the try.
        FlowCase{"too_long_for_the_grace", 240, 1023, 240, 1019, 100, false, 306},
        // Ten bytes flow past the limit, then the line pauses: the empty look ends the try.
        FlowCase{"pause_after_the_limit", 244, 10, 270, 11, 1000, false, 256}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever waits in the input when a request goes out is read and dropped (a frame in it with
// nothing owed is no one's reply); what comes while the request is being sent is kept.
TEST_F(TransactScripted, BytesWaitingBeforeTheRequestAreDropped) {
    Begin();
    device_->QueueInput("~~\x0FV0103.20-015B\r\x0F");
    device_->QueueInput(SerialReply, 3);
    EXPECT_TRUE(window_.Transact("S01"));
    EXPECT_EQ(window_.LastReply, SerialReply);
    EXPECT_EQ(device_->discardCount, 1);
    EXPECT_EQ(device_->Written(), BuildFrame("S01"));
    EXPECT_TRUE(window_.link.cameLate.empty());
    EXPECT_TRUE(window_.link.owed.empty());
}

struct SendFailure {
    const char* name;
    int goodWrites;
    std::uint64_t elapsedMs;  // the pauses after the writes up to the failed one
};

class TransactSendFailure : public TransactScripted,
                            public ::testing::WithParamInterface<SendFailure> {};

// A write the line does not take ends the request there, after its pause: false, no reply
// awaited, nothing read after the request began, and nothing owed for a request that did not
// go out.
TEST_P(TransactSendFailure, EndsAfterThePauseWithoutReading) {
    Begin();
    device_->QueueInput(SerialReply, 1);
    device_->failWritesFrom = GetParam().goodWrites;
    EXPECT_FALSE(window_.Transact("S01"));
    EXPECT_EQ(device_->failedWrites, 1);
    EXPECT_EQ(device_->writes.size(), static_cast<std::size_t>(GetParam().goodWrites));
    EXPECT_TRUE(device_->readAtMs.empty());
    EXPECT_EQ(device_->UnreadCount(), SerialReply.size());
    EXPECT_EQ(window_.ReplyLength, 0);
    EXPECT_EQ(window_.LastReply, "previous");
    EXPECT_EQ(Elapsed(), GetParam().elapsedMs);
    EXPECT_TRUE(window_.link.owed.empty());
    // The window had its turn at every pause.
    EXPECT_EQ(eventTimesUs_.size(), static_cast<std::size_t>(GetParam().goodWrites + 1));
}

INSTANTIATE_TEST_SUITE_P(Writes, TransactSendFailure,
                         ::testing::Values(SendFailure{"start_byte", 0, 1},
                                           SendFailure{"payload", 1, 6},
                                           SendFailure{"high_digit", 2, 7},
                                           SendFailure{"low_digit", 3, 8},
                                           SendFailure{"end_byte", 4, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransactScripted, CommandLengthIsHeldInEightBits) {
    Begin();
    device_->QueueInput(SerialReply, SendingMs);
    EXPECT_FALSE(window_.Transact(std::string(256, 'A')));
    EXPECT_TRUE(device_->writes.empty());
    EXPECT_TRUE(window_.link.owed.empty());
    EXPECT_TRUE(window_.Transact(std::string(255, 'A')));
    EXPECT_EQ(device_->Written(), BuildFrame(std::string(255, 'A')));
}

// Which frame is which request's reply, over several requests on one link. The module answers
// in order, one frame per request it heard; a frame that may be the reply to an earlier request
// still owed is that request's, and is never taken for a later one.
struct Arrival {
    std::string bytes;
    std::int64_t atMs;  // after the request's first write; below 0: waiting when it starts
};

struct RuleStep {
    std::string command;
    std::vector<Arrival> arrivals;
    bool answered;
    std::string lastReply;           // after the call
    const char* reopenAt = nullptr;  // the port is closed and opened with these settings first
    int port = 1;
};

struct RuleCase {
    const char* name;
    std::vector<RuleStep> steps;
    std::vector<std::string> cameLate;  // the commands whose replies came late, in order
    std::vector<std::string> owed;      // the commands still owed their replies at the end
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string R1 = Framed("S01MK111111");
const std::string R2 = Framed("S01MK222222");
const std::string V = Framed("V0103.20-01");
constexpr std::int64_t Sent = static_cast<std::int64_t>(SendingMs);

class ReplyRule : public TransactScripted, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ReplyRule, EachFrameIsItsOwnRequestsReply) {
    Begin();
    int step = 0;
    for (const RuleStep& s : GetParam().steps) {
        ++step;
        if (s.reopenAt != nullptr) {
            CloseCommPort();
            ASSERT_TRUE(OpenCommPort(s.port, s.reopenAt));
        }
        const std::int64_t at = static_cast<std::int64_t>(clock_->now());
        for (const Arrival& arrival : s.arrivals) {
            device_->QueueInput(arrival.bytes, static_cast<std::uint64_t>(at + arrival.atMs));
        }
        EXPECT_EQ(window_.Transact(s.command), s.answered) << "request " << step;
        EXPECT_EQ(window_.LastReply, s.lastReply) << "request " << step;
    }
    EXPECT_EQ(window_.link.cameLate, GetParam().cameLate);
    std::vector<std::string> owed;
    for (const OwedReply& reply : window_.link.owed) owed.push_back(reply.command);
    EXPECT_EQ(owed, GetParam().owed);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ReplyRule,
    ::testing::Values(
        // The second copy waits when the next request goes out: nothing is owed, so it is no
        // one's reply and is dropped.
        RuleCase{"doubled_reply",
                 {{"S01", {{R1 + R1, Sent + 5}}, true, R1}, {"V01", {{V, Sent + 5}}, true, V}},
                 {},
                 {}},
        RuleCase{"late_reply_waiting_when_the_next_request_goes_out",
                 {{"S01", {}, false, "previous"}, {"V01", {{R1, -5}, {V, Sent + 5}}, true, V}},
                 {"S01"},
                 {}},
        RuleCase{
            "late_reply_during_the_next_try_is_passed_over",
            {{"S01", {}, false, "previous"}, {"V01", {{R1, Sent + 20}, {V, Sent + 40}}, true, V}},
            {"S01"},
            {}},
        // The one frame of the second try settles the first request; the second is owed.
        RuleCase{"the_only_frame_of_the_next_try_settles_the_earlier_request",
                 {{"S01", {}, false, "previous"}, {"V01", {{R1, Sent + 20}}, false, "previous"}},
                 {"S01"},
                 {"V01"}},
        RuleCase{"two_owed_settled_by_two_frames_waiting",
                 {{"S01", {}, false, "previous"},
                  {"S01", {}, false, "previous"},
                  {"V01", {{R1, -6}, {R2, -5}, {V, Sent + 5}}, true, V}},
                 {"S01", "S01"},
                 {}},
        // What the module made of a request still comes after the port was closed and opened
        // again with the same settings.
        RuleCase{"owed_across_close_and_reopen",
                 {{"S01", {}, false, "previous"},
                  {"V01", {{V, Sent + 5}}, false, "previous", "19200,e,8,1"}},
                 {"S01"},
                 {"V01"}},
        // No frame ever came at 19200,e,8,1: the module did not hear the request there.
        RuleCase{
            "reopened_at_other_settings_where_nothing_was_heard",
            {{"S01", {}, false, "previous"}, {"S01", {{R2, Sent + 5}}, true, R2, "9600,n,8,1"}},
            {},
            {}},
        RuleCase{"reopened_at_other_settings_after_the_module_was_heard",
                 {{"S01", {{R1, Sent + 5}}, true, R1},
                  {"V01", {}, false, R1},
                  {"S01", {{R2, Sent + 5}}, false, R1, "9600,n,8,1"}},
                 {"V01"},
                 {"S01"}},
        RuleCase{
            "another_device_owes_nothing",
            {{"S01", {}, false, "previous"}, {"S01", {{R2, Sent + 5}}, true, R2, "19200,e,8,1", 2}},
            {},
            {}},
        // Half a frame waits when the request goes out and is dropped; its other half then
        // keeps the reply from completing, so the try ends unanswered rather than take a frame
        // that may not be its own.
        RuleCase{"frame_cut_off_by_the_request",
                 {{"S01", {}, false, "previous"},
                  {"V01",
                   {{R1.substr(0, 7), -1}, {R1.substr(7), Sent + 2}, {V, Sent + 10}},
                   false,
                   "previous"}},
                 {},
                 {"S01", "V01"}}),
    [](const auto& info) { return std::string(info.param.name); });

// FAILS TODAY, so it is disabled (run it with --gtest_also_run_disabled_tests): a request the
// module never heard (a frame spoilt on the line, a module busy elsewhere) stays owed for as
// long as the link lives, however long the line is quiet after it, so that every later frame on
// the port at these settings is taken for the reply to the request before it, and no request is
// ever answered again in that procedure. Here the module misses the first S01, then answers
// every request 5 ms after it, with a second of quiet line between requests; none of the five
// is taken. The line's being quiet far longer than any reply could be late should end what is
// owed.
TEST_F(TransactScripted, DISABLED_AMissedRequestDoesNotHoldBackEveryLaterReply) {
    Begin();
    EXPECT_FALSE(window_.Transact("S01"));
    int answered = 0;
    for (int i = 0; i < 5; ++i) {
        clock_->Advance(1000);
        device_->QueueInput(R1, clock_->now() + SendingMs + 5);
        if (window_.Transact("S01")) ++answered;
    }
    EXPECT_GE(answered, 4);
    EXPECT_TRUE(window_.link.owed.empty());
}

}  // namespace
}  // namespace razidoziv
