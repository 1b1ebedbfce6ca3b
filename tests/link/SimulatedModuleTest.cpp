// The simulated module's protocol, on its own: the tests above stand on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "MarlokModule.h"
#include "PortFolder.h"
#include "PtyModule.h"
#include "ReferenceFrame.h"

namespace razidoziv::sim {
namespace {

// Hands raw bytes to a MarlokModule in memory and checks the answers it returns (bytes, delay,
// hang-up), its log and its customer register. Send passes the bytes along with the settings they
// are said to arrive at, and Reply joins the answers into one string. Faults go into the
// ModuleConfig before the module is built from it. A module keeps half-received frames, fault
// counts and its register between calls, so the order of sends within a test matters. The last
// test instead starts a PtyModule and checks the link to its terminal.
constexpr LineSettings Line{19200, 'e', 8, 1};

using test::Framed;

// Built from the range, so the length is kept and a zero byte would not end the text.
std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<ModuleAnswer> Send(MarlokModule& module, const std::string& bytes,
                               const LineSettings& line = Line) {
    return module.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), line);
}

// Everything the module said in answer to the bytes.
std::string Reply(MarlokModule& module, const std::string& bytes, const LineSettings& line = Line) {
    std::string said;
    // Delay and hang-up are lost here, and an answer without bytes looks like no answer; tests
    // that care about those use Send.
    for (const ModuleAnswer& answer : Send(module, bytes, line)) said += Text(answer.bytes);
    return said;
}

ModuleConfig Config() {
    ModuleConfig config;
    config.serial = "MK200417";
    config.version = "03.20-01";
    // Thirty characters; the module returns them padded with two spaces to 32.
    config.customer = "TELQUIN DEMO CUSTOMER 00000001";
    config.line = Line;
    return config;
}

// The request is a bare payload, framed by the test; the reply is the whole frame expected back.
struct ReplyCase {
    const char* name;
    std::string request;
    std::string reply;
};

class ModuleReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ModuleReplies, AnswersInTheFrame) {
    MarlokModule module(Config());
    const auto answers = Send(module, Framed(GetParam().request));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Text(answers[0].bytes), GetParam().reply);
    EXPECT_FALSE(answers[0].hangUp);
}

// The written-out sums fit an exclusive-or of the start byte and the payload: S01MK200417 gives
// 54, and with 0F that is 5B. A hex escape swallows any hex digits after it, so a reply beginning
// with F cannot be written straight after \x0F in one literal; Framed builds that one.
INSTANTIATE_TEST_SUITE_P(
    Commands, ModuleReplies,
    ::testing::Values(ReplyCase{"Serial", "S01", "\x0FS01MK2004175B\r"},
                      ReplyCase{"Version", "V01", "\x0FV0103.20-015B\r"},
                      ReplyCase{"Customer", "G06", Framed("G06TELQUIN DEMO CUSTOMER 00000001  ")},
                      ReplyCase{"Clear", "F06" + std::string(32, '*'), Framed("F06OK")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Module, ClearChangesWhatTheCustomerCommandReturns) {
    MarlokModule module(Config());
    Send(module, Framed("F06" + std::string(32, '#')));
    EXPECT_EQ(module.customerRegister(), std::string(32, '#'));
    const auto answers = Send(module, Framed("G06"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Text(answers[0].bytes), Framed("G06" + std::string(32, '#')));
}

TEST(Module, IgnoresUnknownBadlySummedAndWrongLineFrames) {
    MarlokModule module(Config());
    EXPECT_EQ(Reply(module, Framed("X99")), "");
    // The right sum for S01 would be 5D.
    EXPECT_EQ(Reply(module, std::string("\x0FS01") + "00\r"), "");
    EXPECT_EQ(Reply(module, Framed("S01"), {19200, 'n', 8, 1}), "");
    EXPECT_EQ(Reply(module, Framed("S01"), {9600, 'e', 8, 1}), "");
    ASSERT_EQ(module.log().size(), 4u);
    for (const ReceivedFrame& frame : module.log()) EXPECT_FALSE(frame.answered);
    // The log keeps the settings a frame came at, not the module's own; index 2 is the frame sent
    // without parity.
    EXPECT_EQ(module.log()[2].seen, (LineSettings{19200, 'n', 8, 1}));
}

TEST(Module, ComparesOnlyTheSpeedWhenTold) {
    ModuleConfig config = Config();
    config.compareSpeedOnly = true;
    MarlokModule module(config);
    EXPECT_EQ(Reply(module, Framed("S01"), {19200, 'n', 8, 1}), "\x0FS01MK2004175B\r");
    EXPECT_EQ(Reply(module, Framed("S01"), {9600, 'e', 8, 1}), "");
}

// Switches a test flips from outside the module's process, through files (the driver tests'
// machine shares a folder with the host): off, late.
TEST(Module, SwitchedOffAndLateWhileTheirFilesExist) {
    test::PortFolder folder;
    ModuleConfig config = Config();
    config.faults.silentWhileExists = folder.path() + "/off";
    config.faults.lateWhileExists = folder.path() + "/late";
    MarlokModule module(config);
    EXPECT_EQ(Reply(module, Framed("S01")), "\x0FS01MK2004175B\r");
    { std::ofstream(config.faults.silentWhileExists) << "off\n"; }
    EXPECT_EQ(Reply(module, Framed("S01")), "");
    // Removed before the next step, or the module would stay silent and no late answer could come.
    unlink(config.faults.silentWhileExists.c_str());
    { std::ofstream(config.faults.lateWhileExists) << "120\n"; }
    const auto late = Send(module, Framed("S01"));
    ASSERT_EQ(late.size(), 1u);
    // The delay is the number written in the file.
    EXPECT_EQ(late[0].delayMs, 120u);
    EXPECT_EQ(Text(late[0].bytes), "\x0FS01MK2004175B\r");
    unlink(config.faults.lateWhileExists.c_str());
    const auto onTime = Send(module, Framed("S01"));
    ASSERT_EQ(onTime.size(), 1u);
    EXPECT_EQ(onTime[0].delayMs, 0u);
}

TEST(Module, FramesSplitAcrossReadsAndAfterNoise) {
    MarlokModule module(Config());
    const std::string frame = Framed("V01");
    EXPECT_TRUE(Send(module, "junk\r" + frame.substr(0, 3)).empty());  // no whole frame yet
    // The module already holds the start byte, V and 0. This brings the 1, the sum and the end
    // byte, then a second whole frame, so two answers come, in order.
    const auto answers = Send(module, frame.substr(3) + Framed("S01"));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(Text(answers[1].bytes), "\x0FS01MK2004175B\r");
}

TEST(Module, SilentTheFirstTimesThenAnswers) {
    ModuleConfig config = Config();
    // A positive count is used up by that many requests; -1 never runs out.
    config.faults.silent["S01"] = 2;
    config.faults.silent["V01"] = -1;
    MarlokModule module(config);
    EXPECT_EQ(Reply(module, Framed("S01")), "");
    EXPECT_EQ(Reply(module, Framed("S01")), "");
    EXPECT_EQ(Reply(module, Framed("S01")), "\x0FS01MK2004175B\r");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Reply(module, Framed("V01")), "");
}

struct FaultCase {
    const char* name;
    void (*apply)(ModuleFaults&);
    std::string reply;
    unsigned delayMs;
};

class ModuleFaultReplies : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ModuleFaultReplies, ChangeTheSerialReply) {
    ModuleConfig config = Config();
    GetParam().apply(config.faults);
    MarlokModule module(config);
    const auto answers = Send(module, Framed("S01"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Text(answers[0].bytes), GetParam().reply);
    EXPECT_EQ(answers[0].delayMs, GetParam().delayMs);
}

// serialReplyLength counts the whole frame, four bytes of which are not payload: 14 leaves ten
// characters, so the serial loses its last digit, and 16 leaves twelve, so a space is added. The
// sum is made anew for the changed payload, while wrongChecksum turns 5B into 5A.
INSTANTIATE_TEST_SUITE_P(
    Faults, ModuleFaultReplies,
    ::testing::Values(FaultCase{"WrongChecksum", [](ModuleFaults& f) { f.wrongChecksum = true; },
                                "\x0FS01MK2004175A\r", 0},
                      FaultCase{"LowerCase", [](ModuleFaults& f) { f.lowerCaseDigits = true; },
                                "\x0FS01MK2004175b\r", 0},
                      FaultCase{"FourteenBytes", [](ModuleFaults& f) { f.serialReplyLength = 14; },
                                Framed("S01MK20041"), 0},
                      FaultCase{"SixteenBytes", [](ModuleFaults& f) { f.serialReplyLength = 16; },
                                Framed("S01MK200417 "), 0},
                      FaultCase{"NoiseAndTrailer",
                                [](ModuleFaults& f) {
                                    // Noise and trailer lie outside the frame, so its sum stays
                                    // 5B.
                                    f.noise = "ab";
                                    f.trailer = "cd";
                                },
                                "ab\x0FS01MK2004175B\rcd", 0},
                      FaultCase{"Delay", [](ModuleFaults& f) { f.delayMs = 120; },
                                "\x0FS01MK2004175B\r", 120},
                      FaultCase{"Twice", [](ModuleFaults& f) { f.twice = true; },
                                "\x0FS01MK2004175B\r\x0FS01MK2004175B\r", 0},
                      FaultCase{"LateSerial",
                                [](ModuleFaults& f) {
                                    f.late["S01"] = -1;
                                    f.lateMs = 300;
                                },
                                "\x0FS01MK2004175B\r", 300}),
    [](const auto& info) { return std::string(info.param.name); });

// A rule for the first N times counts its own command only.
TEST(Module, LateTheFirstTimeOnlyAndOnlyForItsCommand) {
    ModuleConfig config = Config();
    config.faults.late["V01"] = 1;
    config.faults.lateMs = 300;
    config.faults.delayMs = 5;
    MarlokModule module(config);
    EXPECT_EQ(Send(module, Framed("S01"))[0].delayMs, 5u);
    // lateMs replaces delayMs rather than adding to it, which would give 305.
    EXPECT_EQ(Send(module, Framed("V01"))[0].delayMs, 300u);
    EXPECT_EQ(Send(module, Framed("V01"))[0].delayMs, 5u);
}

TEST(Module, SilencedClearLeavesTheRegister) {
    ModuleConfig config = Config();
    config.faults.silent["F06"] = 1;
    MarlokModule module(config);
    EXPECT_EQ(Reply(module, Framed("F06" + std::string(32, '*'))), "");
    // A silenced command is not carried out either: the register still holds the padded customer
    // text.
    EXPECT_EQ(module.customerRegister(), "TELQUIN DEMO CUSTOMER 00000001  ");
}

TEST(Module, HangsUpAtFrameNEvenWithoutAReply) {
    ModuleConfig config = Config();
    config.faults.hangUpAfterFrames = 1;
    config.faults.silent["S01"] = -1;
    MarlokModule module(config);
    const auto answers = Send(module, Framed("S01"));
    // The hang-up needs an answer to carry it, so one comes back even though the command is
    // silenced and there are no bytes.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].hangUp);
    EXPECT_TRUE(answers[0].bytes.empty());
}

TEST(Module, HangsUpHalfwayThroughTheReplyToFrameN) {
    ModuleConfig config = Config();
    config.faults.hangUpAfterFrames = 2;
    MarlokModule module(config);
    // Frames of any command count towards the hang-up, so this V01 is the first of the two.
    EXPECT_FALSE(Send(module, Framed("V01"))[0].hangUp);
    const auto answers = Send(module, Framed("S01"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].hangUp);
    // The whole reply is 15 bytes, and half of that, rounded down, is 7: the start byte and
    // S01MK2.
    EXPECT_EQ(Text(answers[0].bytes), std::string("\x0FS01MK2004175B\r").substr(0, 7));
}

TEST(PtyModuleLinks, LinkLeadsToTheTerminalUntilStop) {
    test::PortFolder folder;
    ModuleConfig config = Config();
    PtyModule module(config);
    std::string error;
    ASSERT_TRUE(module.Start(error)) << error;
    const std::string link = folder.PortPath(9);
    ASSERT_TRUE(module.LinkAs(link));
    char target[256] = {};
    // readlink writes no terminating zero; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), module.TerminalPath());
    module.Stop();
    struct stat info {};
    // lstat looks at the link itself. stat would follow it and could fail merely because the
    // terminal is gone, with the link left behind.
    EXPECT_NE(lstat(link.c_str(), &info), 0) << "the link is still there";
}

}  // namespace
}  // namespace razidoziv::sim
