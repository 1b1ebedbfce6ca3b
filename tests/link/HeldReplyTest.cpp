// The simulated module on a pseudo-terminal while it holds replies back: it goes on taking
// frames from the line, logs each as it comes with the line it came at, and its replies leave
// in the order of their requests, each its delay after its request or right after the reply
// ahead of it. The module runs on a clock the test moves, so every time below is exact; the
// wall clock only bounds the waits for the module's thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Frame.h"
#include "LineTime.h"
#include "ProgramStateGuard.h"
#include "PtyModule.h"
#include "ReferenceFrame.h"
#include "SerialPort.h"
#include "SimulatedPort.h"

namespace razidoziv::sim {
namespace {

constexpr unsigned Baud = 19200;
const std::string Register = "TELQUIN DEMO CUSTOMER 00000001  ";
const std::string Stars(32, '*');

using test::Framed;

bool Within(std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

speed_t SpeedOf(unsigned baud) {
    return baud == 9600 ? B9600 : B19200;
}

// Bytes the tool writes at once, at a speed it set on the line just before.
struct Written {
    std::uint64_t atMs;
    std::string bytes;
    unsigned baud = Baud;
};

struct Logged {
    std::string payload;
    std::uint64_t atMs;
    unsigned baud;
    bool answered;
    bool operator==(const Logged&) const = default;
};

void PrintTo(const Logged& frame, std::ostream* out) {
    *out << frame.payload << " at " << frame.atMs << " ms, " << frame.baud << " baud"
         << (frame.answered ? ", answered" : ", not answered");
}

// Bytes that came from the module by a time of its clock.
using Heard = std::pair<std::uint64_t, std::string>;

std::vector<Logged> LoggedOf(const std::vector<ReceivedFrame>& log) {
    std::vector<Logged> frames;
    for (const ReceivedFrame& frame : log) {
        frames.push_back({frame.payload, frame.atMs, frame.seen.baud, frame.answered});
    }
    return frames;
}

// The module on a pseudo-terminal, timed by the test, with the tool's side open raw.
class HeldReplyTest : public ::testing::Test {
  protected:
    void Start(ModuleConfig config) {
        config.line = {Baud, 'e', 8, 1};
        config.compareSpeedOnly = true;
        module_ = std::make_unique<PtyModule>(std::move(config));
        module_->UseClock([this] { return nowMs_.load(); });
        std::string error;
        ASSERT_TRUE(module_->Start(error)) << error;
        tool_ = open(module_->TerminalPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(tool_, 0);
        SetSpeed(Baud);
    }

    void TearDown() override {
        if (module_) module_->Stop();
        if (tool_ >= 0) close(tool_);
    }

    void SetSpeed(unsigned baud) {
        termios mode{};
        ASSERT_EQ(tcgetattr(tool_, &mode), 0);
        cfmakeraw(&mode);
        cfsetispeed(&mode, SpeedOf(baud));
        cfsetospeed(&mode, SpeedOf(baud));
        ASSERT_EQ(tcsetattr(tool_, TCSANOW, &mode), 0);
    }

    void Write(const Written& written) {
        SetSpeed(written.baud);
        ASSERT_EQ(write(tool_, written.bytes.data(), written.bytes.size()),
                  static_cast<ssize_t>(written.bytes.size()));
        framesWritten_ += static_cast<std::uint64_t>(
            std::count(written.bytes.begin(), written.bytes.end(), '\r'));
    }

    // Moves the module's clock to atMs, writes what the tool writes then, and once the module
    // has taken it and sent all it owes by then, keeps what came back as heard at atMs.
    void At(std::uint64_t atMs, const std::vector<Written>& writes = {}) {
        nowMs_ = atMs;
        for (const Written& written : writes) {
            if (written.atMs == atMs) Write(written);
        }
        ASSERT_TRUE(Within(Patience, [&] { return module_->FramesTaken() == framesWritten_; }))
            << "at " << atMs << " ms the module took " << module_->FramesTaken() << " of "
            << framesWritten_ << " frames";
        ASSERT_TRUE(Within(Patience, [&] { return !module_->Owes(); }))
            << "at " << atMs << " ms the module still owes an answer";
        std::string bytes;
        ASSERT_TRUE(Within(Patience,
                           [&] {
                               char buffer[256];
                               const ssize_t got = read(tool_, buffer, sizeof buffer);
                               if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
                               return readSoFar_ + bytes.size() >= module_->BytesSent();
                           }))
            << "at " << atMs << " ms";
        readSoFar_ += bytes.size();
        if (!bytes.empty()) heard_.push_back({atMs, bytes});
    }

    static constexpr std::chrono::seconds Patience{10};

    std::atomic<std::uint64_t> nowMs_{0};
    std::unique_ptr<PtyModule> module_;
    int tool_ = -1;
    std::uint64_t framesWritten_ = 0;
    std::uint64_t readSoFar_ = 0;
    std::vector<Heard> heard_;
};

struct HeldCase {
    const char* name;
    void (*apply)(ModuleFaults&);
    std::vector<Written> writes;
    std::vector<Logged> log;
    std::vector<Heard> heard;  // by the time the module sent them, exact bytes
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldReplies : public HeldReplyTest, public ::testing::WithParamInterface<HeldCase> {};

// The clock steps through every moment a frame is written or a reply is due, and the
// millisecond before each reply: a reply heard a millisecond early, or late, or out of turn
// shows at another moment.
TEST_P(HeldReplies, FramesAreTakenAtOnceAndRepliesLeaveInTurn) {
    ModuleConfig config;
    GetParam().apply(config.faults);
    Start(config);
    ASSERT_FALSE(HasFatalFailure());
    std::set<std::uint64_t> moments;
    for (const Written& written : GetParam().writes) moments.insert(written.atMs);
    for (const Heard& heard : GetParam().heard) {
        moments.insert(heard.first);
        if (heard.first > 0) moments.insert(heard.first - 1);
    }
    for (std::uint64_t moment : moments) {
        At(moment, GetParam().writes);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(LoggedOf(module_->Log()), GetParam().log);
    EXPECT_EQ(heard_, GetParam().heard);
}

const std::string SerialReply = Framed("S01MK200417");
const std::string VersionReply = Framed("V0103.20-01");

INSTANTIATE_TEST_SUITE_P(
    Delays, HeldReplies,
    ::testing::Values(
        // Every reply 260 ms after its request: the second S01 comes before the first reply.
        HeldCase{
            "EveryReplyDelayed",
            [](ModuleFaults& f) { f.delayMs = 260; },
            {{0, Framed("S01")}, {250, Framed("S01")}, {350, Framed("V01")}, {450, Framed("G06")}},
            {{"S01", 0, Baud, true},
             {"S01", 250, Baud, true},
             {"V01", 350, Baud, true},
             {"G06", 450, Baud, true}},
            {{260, SerialReply},
             {510, SerialReply},
             {610, VersionReply},
             {710, Framed("G06" + Register)}}},
        // Only S01 is late: the version reply, due at once, waits for it, then follows.
        HeldCase{"ShorterDelayDoesNotOvertake",
                 [](ModuleFaults& f) {
                     f.late["S01"] = -1;
                     f.lateMs = 300;
                 },
                 {{0, Framed("S01")}, {50, Framed("V01")}},
                 {{"S01", 0, Baud, true}, {"V01", 50, Baud, true}},
                 {{300, SerialReply + VersionReply}}},
        // Late the first time only: the second S01, due at 100, goes right after the first;
        // a request after them is answered at once again.
        HeldCase{"LateOnceThenOnTime",
                 [](ModuleFaults& f) {
                     f.late["S01"] = 1;
                     f.lateMs = 300;
                 },
                 {{0, Framed("S01")}, {100, Framed("S01")}, {400, Framed("V01")}},
                 {{"S01", 0, Baud, true}, {"S01", 100, Baud, true}, {"V01", 400, Baud, true}},
                 {{300, SerialReply + SerialReply}, {400, VersionReply}}},
        // Two frames in one write are both due 100 ms later, in the order they came.
        HeldCase{"TwoFramesInOneWrite",
                 [](ModuleFaults& f) { f.delayMs = 100; },
                 {{0, Framed("V01") + Framed("S01")}},
                 {{"V01", 0, Baud, true}, {"S01", 0, Baud, true}},
                 {{100, VersionReply + SerialReply}}},
        // The line as each frame came: one at the wrong speed while a reply is held back is
        // logged so and left unanswered, and holds nothing up.
        HeldCase{"LineSeenWhenEachFrameCame",
                 [](ModuleFaults& f) { f.delayMs = 100; },
                 {{0, Framed("S01")}, {20, Framed("V01"), 9600}, {40, Framed("V01")}},
                 {{"S01", 0, Baud, true}, {"V01", 20, 9600, false}, {"V01", 40, Baud, true}},
                 {{100, SerialReply}, {140, VersionReply}}},
        // A request left unanswered on purpose holds nothing up either.
        HeldCase{"SilentRequestBetween",
                 [](ModuleFaults& f) {
                     f.delayMs = 100;
                     f.silent["S01"] = -1;
                 },
                 {{0, Framed("S01")}, {30, Framed("V01")}},
                 {{"S01", 0, Baud, false}, {"V01", 30, Baud, true}},
                 {{130, VersionReply}}},
        // The register changes when F06 is taken, not when its reply goes: G06 taken after it
        // reads the stars, G06 taken before it the old register.
        HeldCase{"RegisterWrittenWhenTheClearIsTaken",
                 [](ModuleFaults& f) { f.delayMs = 100; },
                 {{0, Framed("G06")}, {10, Framed("F06" + Stars)}, {20, Framed("G06")}},
                 {{"G06", 0, Baud, true}, {"F06" + Stars, 10, Baud, true}, {"G06", 20, Baud, true}},
                 {{100, Framed("G06" + Register)},
                  {110, Framed("F06OK")},
                  {120, Framed("G06" + Stars)}}},
        // Noise, trailer and the second copy stay with their own reply.
        HeldCase{"NoiseTrailerAndCopyStayTogether",
                 [](ModuleFaults& f) {
                     f.delayMs = 50;
                     f.noise = "ab";
                     f.trailer = "cd";
                     f.twice = true;
                 },
                 {{0, Framed("S01")}, {10, Framed("V01")}},
                 {{"S01", 0, Baud, true}, {"V01", 10, Baud, true}},
                 {{50, "ab" + SerialReply + "cdab" + SerialReply + "cd"},
                  {60, "ab" + VersionReply + "cdab" + VersionReply + "cd"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A module pulled out while it holds its reply back has still taken what came meanwhile; it
// goes halfway through the reply, when that is due, and the replies after it never come.
TEST_F(HeldReplyTest, HangsUpWhenTheReplyIsDueAfterTakingWhatCameMeanwhile) {
    ModuleConfig config;
    config.faults.delayMs = 100;
    config.faults.hangUpAfterFrames = 1;
    Start(config);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Written> writes = {{0, Framed("S01")}, {50, Framed("V01")}};
    for (std::uint64_t moment : {0, 50, 99, 100}) {
        At(moment, writes);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(heard_, (std::vector<Heard>{{100, SerialReply.substr(0, SerialReply.size() / 2)}}));
    EXPECT_EQ(LoggedOf(module_->Log()),
              (std::vector<Logged>{{"S01", 0, Baud, true}, {"V01", 50, Baud, true}}));
    // It waits at most 200 ms of its clock for the tool to read the half reply.
    nowMs_ = 300;
    EXPECT_TRUE(Within(Patience, [&] { return module_->HungUp(); }));
    EXPECT_EQ(module_->BytesSent(), SerialReply.size() / 2);
}

// The tool on its own link, timed by a LineTime, against a module that answers every request
// 260 ms after it came in. The tool gives the first S01 up after 250 ms and sends it again at
// once, then closes and opens its port again (the module's replies held back are not lost to
// that) and asks V01 and G06 100 ms apart. The module takes each request the moment it is
// sent, and every reply comes 260 ms after its request, in order.
class HeldRepliesOnTheLink : public ::testing::Test {
  protected:
    void Send(const std::string& payload) {
        sentAt_.push_back(time_.NowMs());
        const std::string frame = Framed(payload);
        ASSERT_TRUE(
            CommPort.Write(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
    }

    // Reads for ms of the link's clock; every empty read costs one.
    void Listen(std::uint64_t ms) {
        const std::uint64_t start = time_.NowMs();
        std::string frame;
        while (time_.NowMs() - start < ms) {
            std::uint8_t value = 0;
            if (!CommPort.ReadByte(value)) continue;
            frame += static_cast<char>(value);
            if (value != FrameEnd) continue;
            heard_.push_back({time_.NowMs(), frame});
            frame.clear();
        }
        EXPECT_EQ(frame, "") << "part of a reply";
    }

    test::ProgramStateGuard guard_;
    test::LineTime time_;
    test::SimulatedPort port_;
    std::vector<std::uint64_t> sentAt_;
    std::vector<Heard> heard_;
};

TEST_F(HeldRepliesOnTheLink, RequestsTakenAsSentRepliesInOrder) {
    constexpr std::uint64_t DelayMs = 260;
    ModuleConfig config = test::SimulatedPort::DefaultConfig();
    config.faults.delayMs = DelayMs;
    port_.Start(config, 5, &time_);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(OpenCommPort(port_.port(), "19200,e,8,1"));

    Send("S01");
    Listen(250);
    Send("S01");
    Listen(100);
    CloseCommPort();
    ASSERT_TRUE(OpenCommPort(port_.port(), "19200,e,8,1"));
    Send("V01");
    Listen(100);
    Send("G06");
    Listen(400);
    CloseCommPort();
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<ReceivedFrame> log = port_.module().Log();
    const std::vector<std::string> payloads = {"S01", "S01", "V01", "G06"};
    ASSERT_EQ(log.size(), payloads.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].payload, payloads[i]) << "frame " << i;
        EXPECT_EQ(log[i].atMs, sentAt_[i]) << "frame " << i;
        EXPECT_EQ(log[i].seen.baud, 19200u) << "frame " << i;
    }
    EXPECT_EQ(sentAt_[1] - sentAt_[0], 250u);
    EXPECT_EQ(sentAt_[3] - sentAt_[2], 100u);
    EXPECT_EQ(heard_, (std::vector<Heard>{
                          {sentAt_[0] + DelayMs, SerialReply},
                          {sentAt_[1] + DelayMs, SerialReply},
                          {sentAt_[2] + DelayMs, VersionReply},
                          {sentAt_[3] + DelayMs, Framed("G06" + Register)},
                      }));
}

}  // namespace
}  // namespace razidoziv::sim
