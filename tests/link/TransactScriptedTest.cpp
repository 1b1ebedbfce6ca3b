// The transaction against a scripted device and clock: exact times, limits, buffer edges, and
// which frame is taken as which request's reply.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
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

void PrintTo(const SendFailure& row, std::ostream* out) {
    *out << row.name;
}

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
// in order, one frame per request it heard, or misses a request. A frame that may answer an
// earlier try of the same command is taken, as it asks the same; before a request of another
// command, what is owed is waited for, or given up as missed when it can no longer come.
struct Arrival {
    enum From { StepStart, RequestSent };
    std::string bytes;
    std::int64_t atMs;  // below 0: waiting when the step starts
    From from = StepStart;
};

struct RuleStep {
    std::string command;
    std::vector<Arrival> arrivals;
    bool answered;
    std::string lastReply;           // after the call
    const char* reopenAt = nullptr;  // the port is closed and opened with these settings first
    int port = 1;
    // The request went out within this many milliseconds of the step's start; -1: any time.
    std::int64_t sentWithinMs = -1;
};

struct RuleCase {
    const char* name;
    std::vector<RuleStep> steps;
    std::vector<std::string> cameLate;  // the commands whose replies came late, in order
    std::vector<std::string> owed;      // the commands still owed their replies at the end
    std::vector<std::string> missed;    // the commands given up as never heard, in order
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string R1 = Framed("S01MK111111");
const std::string R2 = Framed("S01MK222222");
const std::string V = Framed("V0103.20-01");
// Replies of a module that names no command at positions 2 to 4.
const std::string U1 = Framed("---MK111111");
const std::string U2 = Framed("---MK222222");
const std::string UV = Framed("---03.20-01");
constexpr std::int64_t Sent = static_cast<std::int64_t>(SendingMs);
constexpr std::int64_t Late = ReplyTimeLimitMs;

std::vector<std::string> CommandsOf(const std::vector<OwedReply>& requests) {
    std::vector<std::string> commands;
    for (const OwedReply& request : requests) commands.push_back(request.command);
    return commands;
}

class ReplyRule : public TransactScripted, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ReplyRule, EachFrameIsItsOwnRequestsReply) {
    Begin();
    std::vector<Arrival> afterSending;
    device_->onWrite = [&afterSending](test::FakeSerialDevice& device,
                                       const std::vector<std::uint8_t>& bytes) {
        if (bytes.size() != 1 || bytes[0] != FrameEnd) return;
        // The end byte's pause is the last of the request's sending.
        const std::int64_t sent = static_cast<std::int64_t>(device.writeTimesMs.back()) + 1;
        for (const Arrival& arrival : afterSending) {
            device.QueueInput(arrival.bytes, static_cast<std::uint64_t>(sent + arrival.atMs));
        }
        afterSending.clear();
    };
    int step = 0;
    for (const RuleStep& s : GetParam().steps) {
        ++step;
        if (s.reopenAt != nullptr) {
            CloseCommPort();
            ASSERT_TRUE(OpenCommPort(s.port, s.reopenAt));
        }
        const std::int64_t at = static_cast<std::int64_t>(clock_->now());
        for (const Arrival& arrival : s.arrivals) {
            if (arrival.from == Arrival::RequestSent) {
                afterSending.push_back(arrival);
            } else {
                device_->QueueInput(arrival.bytes, static_cast<std::uint64_t>(at + arrival.atMs));
            }
        }
        const std::size_t writesBefore = device_->writeTimesMs.size();
        EXPECT_EQ(window_.Transact(s.command), s.answered) << "request " << step;
        EXPECT_EQ(window_.LastReply, s.lastReply) << "request " << step;
        if (s.sentWithinMs >= 0 && device_->writeTimesMs.size() > writesBefore) {
            const auto firstWrite = static_cast<std::int64_t>(device_->writeTimesMs[writesBefore]);
            EXPECT_LE(firstWrite - at, s.sentWithinMs) << "request " << step;
        }
    }
    EXPECT_EQ(test::LateCommands(window_.link), GetParam().cameLate);
    EXPECT_EQ(CommandsOf(window_.link.owed), GetParam().owed);
    EXPECT_EQ(CommandsOf(window_.link.missed), GetParam().missed);
}

constexpr Arrival::From AfterSent = Arrival::RequestSent;

INSTANTIATE_TEST_SUITE_P(
    Requests, ReplyRule,
    ::testing::Values(
        // The second copy waits when the next request goes out: nothing is owed, so it is no
        // one's reply and is dropped.
        RuleCase{"doubled_reply",
                 {{"S01", {{R1 + R1, Sent + 5}}, true, R1}, {"V01", {{V, Sent + 5}}, true, V}},
                 {},
                 {},
                 {}},
        RuleCase{"late_reply_waiting_when_the_next_request_goes_out",
                 {{"S01", {}, false, "previous"}, {"V01", {{R1, -5}, {V, 5, AfterSent}}, true, V}},
                 {"S01"},
                 {},
                 {}},
        // Before another command goes out, the owed reply is waited for: it settles its
        // request there, and the next request's own reply is taken.
        RuleCase{"late_reply_waited_for_before_another_command",
                 {{"S01", {}, false, "previous"},
                  {"V01", {{R1, Sent + 20}, {V, 5, AfterSent}}, true, V}},
                 {"S01"},
                 {},
                 {}},
        RuleCase{"the_only_frame_after_the_try_settles_the_earlier_request",
                 {{"S01", {}, false, "previous"}, {"V01", {{R1, Sent + 20}}, false, "previous"}},
                 {"S01"},
                 {"V01"},
                 {}},
        RuleCase{"two_owed_settled_by_two_frames_waiting",
                 {{"S01", {}, false, "previous"},
                  {"S01", {}, false, "previous"},
                  {"V01", {{R1, -6}, {R2, -5}, {V, 5, AfterSent}}, true, V}},
                 {"S01", "S01"},
                 {},
                 {}},
        // The module missed the first try and answers the second at once: whichever try the
        // frame answers, it is an answer to S01. One try stays owed.
        RuleCase{"missed_try_recovered_by_the_next",
                 {{"S01", {}, false, "previous"}, {"S01", {{U1, 5, AfterSent}}, true, U1}},
                 {},
                 {"S01"},
                 {}},
        // ... and before V01, that try is waited for as long as a slow module's reply would
        // take; none comes, so it was missed, and V01's own reply is taken.
        RuleCase{"missed_try_given_up_before_another_command",
                 {{"S01", {}, false, "previous"},
                  {"S01", {{U1, 5, AfterSent}}, true, U1},
                  {"V01", {{UV, 5, AfterSent}}, true, UV}},
                 {},
                 {},
                 {"S01"}},
        // A slow module: the first try's reply came during the second try, the second's comes
        // as late after it, while the link waits before V01.
        RuleCase{"slow_modules_second_reply_passed_over_before_another_command",
                 {{"S01", {}, false, "previous"},
                  {"S01", {{U1, Sent + 40}}, true, U1},
                  {"V01", {{U2, Late + 10}, {UV, 5, AfterSent}}, true, UV}},
                 {"S01"},
                 {},
                 {}},
        // A module that names the command in its replies: a late reply is known by its name,
        // and V01 goes out at once.
        RuleCase{"named_late_reply_known_by_its_name",
                 {{"S01", {{R1, 5, AfterSent}}, true, R1},
                  {"S01", {}, false, R1},
                  {"V01", {{R2, 5, AfterSent}, {V, 10, AfterSent}}, true, V, nullptr, 1, 1}},
                 {"S01"},
                 {},
                 {}},
        // A frame that names S01 after S01 was given up on is that request's, come too late.
        RuleCase{"reply_naming_a_command_given_up_on_is_passed_over",
                 {{"S01", {}, false, "previous"},
                  {"V01", {{R1, 5, AfterSent}, {V, 10, AfterSent}}, true, V}},
                 {},
                 {},
                 {"S01"}},
        // What the module made of a request still comes after the port was closed and opened
        // again with the same settings.
        RuleCase{"owed_across_close_and_reopen",
                 {{"S01", {}, false, "previous"},
                  {"V01", {{U1, Sent + 5}}, false, "previous", "19200,e,8,1"}},
                 {"S01"},
                 {"V01"},
                 {}},
        // A reply still flowing when S01 can no longer be answered (1 s after it went out,
        // 749 ms into this step) finishes within the grace and settles it.
        RuleCase{
            "reply_flowing_as_the_owed_one_is_given_up",
            {{"S01", {}, false, "previous"},
             {"V01", {{U1.substr(0, 7), 740}, {U1.substr(7), 770}, {UV, 5, AfterSent}}, true, UV}},
            {"S01"},
            {},
            {}},
        // A frame that names V01 is not the reply to S01: S01 is waited for until it can no
        // longer come.
        RuleCase{"frame_naming_another_command_settles_nothing",
                 {{"S01", {}, false, "previous"}, {"V01", {{V, Sent + 5}}, false, "previous"}},
                 {},
                 {"V01"},
                 {"S01"}},
        // At the same speed with another parity the module may still be the one that heard.
        RuleCase{"owed_across_a_change_of_parity",
                 {{"S01", {}, false, "previous"},
                  {"S01", {{R2, 5, AfterSent}}, true, R2, "19200,n,8,1"}},
                 {},
                 {"S01"},
                 {}},
        // At another speed too: a reply asked for at 19200 baud may still be read whole (a
        // pseudo-terminal passes it at any speed).
        RuleCase{
            "owed_across_a_change_of_speed",
            {{"S01", {}, false, "previous"}, {"S01", {{R2, Sent + 5}}, true, R2, "9600,n,8,1"}},
            {},
            {"S01"},
            {}},
        // The module was heard at 19200,e,8,1, so V01 may still be answered: it is waited for
        // before S01. The frame that comes names S01, of which nothing is owed: no one's.
        RuleCase{"reopened_at_another_speed_after_the_module_was_heard",
                 {{"S01", {{R1, Sent + 5}}, true, R1},
                  {"V01", {}, false, R1},
                  {"S01", {{R2, Sent + 5}}, false, R1, "9600,n,8,1"}},
                 {},
                 {"S01"},
                 {"V01"}},
        RuleCase{
            "another_device_owes_nothing",
            {{"S01", {}, false, "previous"}, {"S01", {{R2, Sent + 5}}, true, R2, "19200,e,8,1", 2}},
            {},
            {},
            {}},
        // Half a frame waits when the link begins to wait before V01; its other half follows,
        // and the whole frame settles S01 before V01 goes out.
        RuleCase{"frame_finished_while_waiting_before_another_command",
                 {{"S01", {}, false, "previous"},
                  {"V01",
                   {{R1.substr(0, 7), -1}, {R1.substr(7), Sent + 2}, {V, 5, AfterSent}},
                   true,
                   V}},
                 {"S01"},
                 {},
                 {}},
        // Half a frame waits when a request of the same command goes out and is dropped; its
        // other half then keeps the reply from completing, so the try ends unanswered rather
        // than take a frame that may not be whole.
        RuleCase{"frame_cut_off_by_the_request",
                 {{"S01", {}, false, "previous"},
                  {"S01",
                   {{R1.substr(0, 7), -1}, {R1.substr(7), Sent + 2}, {R2, Sent + 10}},
                   false,
                   "previous"}},
                 {},
                 {"S01", "S01"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A request the module never heard (a frame spoilt on the line, a module busy elsewhere) does
// not hold back the replies after it: here the module misses the first S01, then answers every
// request 5 ms after it, with a second of quiet line between requests. Every later one is
// taken, and nothing is owed once the longest a module may take has passed.
TEST_F(TransactScripted, AMissedRequestDoesNotHoldBackEveryLaterReply) {
    Begin();
    EXPECT_FALSE(window_.Transact("S01"));
    int answered = 0;
    for (int i = 0; i < 5; ++i) {
        clock_->Advance(1000);
        device_->QueueInput(R1, clock_->now() + SendingMs + 5);
        if (window_.Transact("S01")) ++answered;
    }
    EXPECT_EQ(answered, 5);
    EXPECT_TRUE(window_.link.owed.empty());
    EXPECT_EQ(CommandsOf(window_.link.missed), std::vector<std::string>{"S01"});
}

}  // namespace
}  // namespace razidoziv
