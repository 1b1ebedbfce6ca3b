// Transact on a real pseudo-terminal, with the simulated module on its other end. The link runs
// on a LineTime: the module is waited for however the machine schedules it, and the link's
// waits are measured exactly in its own milliseconds; the wall clock only bounds them below.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "Clock.h"
#include "Frame.h"
#include "LineTime.h"
#include "ProgramStateGuard.h"
#include "SerialPort.h"
#include "SimulatedPort.h"
#include "TestLink.h"

namespace razidoziv {
namespace {

using Ms = std::chrono::milliseconds;

const std::string SerialReply = "\x0FS01MK2004175B\r";
constexpr std::uint64_t SendingMs = 9;  // the pauses after the five writes of a frame
// A reply that came at once (taken at the loop's first look, a millisecond after the last
// pause), and a try that sat out the limit, in the link's milliseconds.
constexpr std::uint64_t AtOnceMs = SendingMs + 1;
constexpr std::uint64_t OverTheLimitMs = SendingMs + ReplyTimeLimitMs + 1;
// Nine milliseconds of pauses and the 250 ms limit, at the least, in real time too.
constexpr auto LimitLow = Ms(259);

class TransactPty : public ::testing::Test {
  protected:
    void StartModule(sim::ModuleConfig config = test::SimulatedPort::DefaultConfig()) {
        port_.Start(std::move(config), 5, &time_);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(OpenCommPort(port_.port(), "19200,e,8,1"));
        window_.events = [this] { ++pumped_; };
        window_.LastReply = "previous";
    }

    bool TimedTransact(std::string_view command) {
        pumped_ = 0;
        const std::uint64_t linkStart = LinkClock().NowMs();
        const auto start = std::chrono::steady_clock::now();
        const bool result = window_.Transact(command);
        took_ = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start);
        linkMs_ = LinkClock().NowMs() - linkStart;
        return result;
    }

    test::ProgramStateGuard guard_;
    test::LineTime time_;
    test::SimulatedPort port_;
    test::TestLink window_;
    int pumped_ = 0;
    Ms took_{0};
    std::uint64_t linkMs_ = 0;
};

TEST_F(TransactPty, GoodReply) {
    StartModule();
    EXPECT_TRUE(TimedTransact("S01"));
    EXPECT_EQ(window_.ReplyLength, 15);
    EXPECT_EQ(window_.LastReply, SerialReply);
    EXPECT_EQ(linkMs_, AtOnceMs);
    const auto log = port_.module().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].payload, "S01");
    EXPECT_EQ(log[0].seen.baud, 19200u);
    EXPECT_TRUE(log[0].answered);
}

TEST_F(TransactPty, LowerCaseDigitsFailAtOnce) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.lowerCaseDigits = true;
    StartModule(config);
    EXPECT_FALSE(TimedTransact("S01"));
    EXPECT_EQ(linkMs_, AtOnceMs);
    EXPECT_EQ(window_.ReplyLength, 15);
    EXPECT_EQ(window_.LastReply, "\x0FS01MK2004175b\r");
}

TEST_F(TransactPty, BytesAfterTheEndByteStayForTheNextRead) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.trailer = "Z\x0F\r";
    StartModule(config);
    EXPECT_TRUE(TimedTransact("S01"));
    EXPECT_EQ(window_.LastReply, SerialReply);
    std::string rest;
    std::uint8_t value = 0;
    for (int i = 0; i < 50 && rest.size() < 3; ++i) {
        if (CommPort.ReadByte(value)) rest += static_cast<char>(value);
    }
    EXPECT_EQ(rest, "Z\x0F\r");
}

TEST_F(TransactPty, NoiseFirstRunsIntoTheLimit) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.noise = "~~";
    StartModule(config);
    EXPECT_FALSE(TimedTransact("S01"));
    EXPECT_GE(took_, LimitLow);
    EXPECT_EQ(linkMs_, OverTheLimitMs);
    EXPECT_EQ(window_.ReplyLength, 17);
    EXPECT_EQ(window_.LastReply, "previous");
}

TEST_F(TransactPty, ZeroByteInsideThePayload) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.serial = std::string(
        "MK20\0"
        "417",
        8);
    StartModule(config);
    EXPECT_TRUE(TimedTransact("S01"));
    EXPECT_EQ(window_.ReplyLength, 15);
    EXPECT_EQ(window_.LastReply, "\x0FS01MK20");
}

TEST_F(TransactPty, NoModuleAnswerFailsAfterALittleOverTheLimit) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.silent["S01"] = -1;
    StartModule(config);
    EXPECT_FALSE(TimedTransact("S01"));
    EXPECT_GE(took_, LimitLow);
    EXPECT_EQ(linkMs_, OverTheLimitMs);
    EXPECT_EQ(window_.ReplyLength, 0);
    EXPECT_EQ(window_.LastReply, "previous");
    // The window was served after every wait: each of the five pauses of sending, then every
    // millisecond of the limit.
    EXPECT_EQ(pumped_, 5 + static_cast<int>(ReplyTimeLimitMs) + 1);
    ASSERT_EQ(port_.module().Log().size(), 1u);
    EXPECT_FALSE(port_.module().Log()[0].answered);
}

TEST_F(TransactPty, ModuleAtAnotherSpeedDoesNotAnswer) {
    StartModule();
    ASSERT_TRUE(OpenCommPort(port_.port(), "9600,n,8,1"));
    EXPECT_FALSE(TimedTransact("S01"));
    EXPECT_GE(took_, LimitLow);
    EXPECT_EQ(linkMs_, OverTheLimitMs);
    const auto log = port_.module().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].seen.baud, 9600u);
}

struct FloodCase {
    const char* name;
    std::size_t noise;
    bool answered;
    int replyLength;
};

void PrintTo(const FloodCase& row, std::ostream* out) {
    *out << row.name;
}

class TransactPtyFlood : public TransactPty, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(TransactPtyFlood, MoreThanABufferWithoutAFrame) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.noise = std::string(GetParam().noise, 'x');
    StartModule(config);
    EXPECT_EQ(TimedTransact("S01"), GetParam().answered);
    EXPECT_EQ(window_.ReplyLength, GetParam().replyLength);
    EXPECT_EQ(window_.LastReply, GetParam().answered ? SerialReply : "previous");
}

INSTANTIATE_TEST_SUITE_P(Noise, TransactPtyFlood,
                         ::testing::Values(FloodCase{"StartByteWrapsToIndexZero", 1024, true, 15},
                                           FloodCase{"StartByteWrapsPastIndexZero", 1030, false,
                                                     21}),
                         [](const auto& info) { return std::string(info.param.name); });

// The module is pulled out halfway through its second reply.
TEST_F(TransactPty, ReplyCutOffByAHangUp) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.hangUpAfterFrames = 2;
    StartModule(config);
    ASSERT_TRUE(TimedTransact("S01"));
    EXPECT_FALSE(TimedTransact("S01"));
    EXPECT_EQ(window_.ReplyLength, 7);
    EXPECT_EQ(std::string(window_.ReplyBuffer.begin(), window_.ReplyBuffer.begin() + 7),
              SerialReply.substr(0, 7));
    EXPECT_EQ(window_.LastReply, SerialReply);
    EXPECT_EQ(linkMs_, OverTheLimitMs);
    // Each failed read still took its real millisecond: no spinning through the limit.
    EXPECT_GE(took_, LimitLow);
    EXPECT_LE(pumped_, 300);
    EXPECT_TRUE(port_.module().HungUp());
    // Putting the settings back fails on a line that is gone; closing goes through anyway.
    CloseCommPort();
    EXPECT_FALSE(CommPort.isOpen);
}

TEST_F(TransactPty, ModuleServesAcrossRepeatedOpensAndCloses) {
    StartModule();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(OpenCommPort(port_.port(), "19200,e,8,1")) << round;
        EXPECT_TRUE(window_.Transact("V01")) << round;
        EXPECT_EQ(window_.LastReply, "\x0FV0103.20-015B\r");
        CloseCommPort();
    }
    EXPECT_EQ(port_.module().Log().size(), 3u);
}

// On the system's clock the limit is real time: a silent module costs a little over 250 ms of
// it. The top is generous, for a machine busy with other work.
TEST_F(TransactPty, OnTheSystemClockTheLimitIsRealTime) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.silent["S01"] = -1;
    StartModule(config);
    UseClock(nullptr);
    EXPECT_FALSE(TimedTransact("S01"));
    EXPECT_GE(took_, LimitLow);
    EXPECT_LT(took_, Ms(3000));
    EXPECT_GE(pumped_, 1);
}

}  // namespace
}  // namespace razidoziv
