// The simulated module's protocol, on its own: the tests above stand on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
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

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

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

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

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

// A request as it comes in: its frame, and the line it came at.
struct Sent {
    Sent(std::string bytes, LineSettings line = Line, std::string reply = "")
        : bytes(std::move(bytes)), line(line), reply(std::move(reply)) {}
    std::string bytes;
    LineSettings line;
    std::string reply;  // what the module says to it, exact bytes; empty: nothing
};

constexpr LineSettings SlowLine{9600, 'e', 8, 1};
constexpr LineSettings OtherParity{19200, 'n', 8, 1};
const std::string SerialReply = Framed("S01MK200417");
const std::string VersionReply = Framed("V0103.20-01");

struct MissCase {
    const char* name;
    void (*apply)(ModuleFaults&);
    std::vector<Sent> sent;
};

void PrintTo(const MissCase& c, std::ostream* out) {
    *out << c.name;
}

class ChosenMisses : public ::testing::TestWithParam<MissCase> {};

TEST_P(ChosenMisses, HitExactlyThoseRequestsHeardAtTheLine) {
    ModuleConfig config = Config();
    GetParam().apply(config.faults);
    MarlokModule module(config);
    for (const Sent& sent : GetParam().sent) {
        EXPECT_EQ(Reply(module, sent.bytes, sent.line), sent.reply)
            << "request " << module.log().size();
    }
    ASSERT_EQ(module.log().size(), GetParam().sent.size());
    for (std::size_t i = 0; i < module.log().size(); ++i) {
        EXPECT_EQ(module.log()[i].answered, !GetParam().sent[i].reply.empty()) << "request " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChosenMisses,
    ::testing::Values(
        MissCase{"FirstAndThirdSerial",
                 [](ModuleFaults& f) {
                     f.miss["S01"] = {1, 3};
                 },
                 {{Framed("S01")},
                  {Framed("S01"), Line, SerialReply},
                  {Framed("S01")},
                  {Framed("S01"), Line, SerialReply},
                  {Framed("S01"), Line, SerialReply}}},
        // Another command's requests neither count nor are missed.
        MissCase{"SecondVersionAmongSerials",
                 [](ModuleFaults& f) { f.miss["V01"] = {2}; },
                 {{Framed("S01"), Line, SerialReply},
                  {Framed("V01"), Line, VersionReply},
                  {Framed("S01"), Line, SerialReply},
                  {Framed("V01")},
                  {Framed("V01"), Line, VersionReply}}},
        // Frames at a line the module does not answer on are not heard, so not counted.
        MissCase{"CountedAtTheModulesLineOnly",
                 [](ModuleFaults& f) {
                     f.miss["S01"] = {1, 3};
                 },
                 {{Framed("S01"), SlowLine},
                  {Framed("S01")},
                  {Framed("S01"), OtherParity},
                  {Framed("S01"), SlowLine},
                  {Framed("S01"), Line, SerialReply},
                  {Framed("S01")},
                  {Framed("S01"), Line, SerialReply}}},
        MissCase{"WrongSumNotCounted",
                 [](ModuleFaults& f) { f.miss["S01"] = {2}; },
                 {{Framed("S01"), Line, SerialReply},
                  {std::string("\x0FS01") + "00\r"},
                  {Framed("S01")},
                  {Framed("S01"), Line, SerialReply}}},
        // A silenced request is heard all the same: it takes its place in the count.
        MissCase{"SilencedRequestsCount",
                 [](ModuleFaults& f) {
                     f.silent["S01"] = 1;
                     f.miss["S01"] = {2};
                 },
                 {{Framed("S01")}, {Framed("S01")}, {Framed("S01"), Line, SerialReply}}},
        MissCase{"CustomerAndClear",
                 [](ModuleFaults& f) {
                     f.miss["G06"] = {1};
                     f.miss["F06"] = {2};
                 },
                 {{Framed("G06")},
                  {Framed("G06"), Line, Framed("G06TELQUIN DEMO CUSTOMER 00000001  ")},
                  {Framed("F06" + std::string(32, '*')), Line, Framed("F06OK")},
                  {Framed("F06" + std::string(32, '#'))},
                  {Framed("G06"), Line, Framed("G06" + std::string(32, '*'))}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Module, MissedClearLeavesTheRegister) {
    ModuleConfig config = Config();
    config.faults.miss["F06"] = {1};
    MarlokModule module(config);
    EXPECT_EQ(Reply(module, Framed("F06" + std::string(32, '*'))), "");
    EXPECT_EQ(module.customerRegister(), "TELQUIN DEMO CUSTOMER 00000001  ");
    ASSERT_EQ(module.log().size(), 1u);
    EXPECT_FALSE(module.log()[0].answered);
}

// The places, from 1, among the requests of 200 S01 that the module missed at 30 % with seed 1.
// Worked out apart from the module: std::mt19937 seeded with 1 (its first draws 1791095845,
// 4282876139, 3093770124, 4005303368, 491263, 550290313) and a miss where draw * 100 < 30 * 2^32.
const std::set<int> SeedOneMisses = {5,   6,   9,   10,  11,  13,  25,  28,  29,  37,  39,  46,
                                     53,  55,  56,  57,  58,  61,  68,  70,  72,  77,  78,  84,
                                     85,  88,  89,  90,  94,  95,  97,  98,  99,  101, 102, 105,
                                     107, 108, 111, 115, 118, 120, 121, 129, 132, 134, 138, 143,
                                     145, 151, 160, 169, 176, 180, 181, 184, 191, 197, 200};
constexpr int DrawnRequests = 200;

ModuleFaults DrawnAt30(std::uint32_t seed) {
    ModuleFaults faults;
    faults.missPercent = 30;
    faults.missSeed = seed;
    return faults;
}

// The places, from 1, of the requests heard at the module's line that it did not answer.
std::set<int> MissedPlaces(MarlokModule& module) {
    std::set<int> missed;
    int place = 0;
    for (const ReceivedFrame& frame : module.log()) {
        if (frame.seen != Line) continue;
        ++place;
        if (!frame.answered) missed.insert(place);
    }
    return missed;
}

std::set<int> MissedOfSerials(const ModuleFaults& faults, int count = DrawnRequests) {
    ModuleConfig config = Config();
    config.faults = faults;
    MarlokModule module(config);
    for (int i = 0; i < count; ++i) Send(module, Framed("S01"));
    return MissedPlaces(module);
}

struct DrawCase {
    const char* name;
    void (*apply)(ModuleFaults&);
    // What comes in as request i (from 0); every one of them at the module's line.
    std::vector<Sent> (*requests)(int i);
    std::set<int> alsoMissed;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawnMisses : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawnMisses, FallOnTheSamePlacesForTheSameSeed) {
    ModuleConfig config = Config();
    config.faults = DrawnAt30(1);
    GetParam().apply(config.faults);
    MarlokModule module(config);
    for (int i = 0; i < DrawnRequests; ++i) {
        for (const Sent& sent : GetParam().requests(i)) Send(module, sent.bytes, sent.line);
    }
    std::set<int> expected = SeedOneMisses;
    expected.insert(GetParam().alsoMissed.begin(), GetParam().alsoMissed.end());
    EXPECT_EQ(MissedPlaces(module), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DrawnMisses,
    ::testing::Values(
        DrawCase{"Serials",
                 [](ModuleFaults&) {},
                 [](int) { return std::vector<Sent>{{Framed("S01")}}; },
                 {}},
        // One draw per request, whichever its command.
        DrawCase{
            "EveryCommandInTurn",
            [](ModuleFaults&) {},
            [](int i) {
                const std::string commands[] = {"S01", "V01", "G06", "F06" + std::string(32, '*')};
                return std::vector<Sent>{{Framed(commands[i % 4])}};
            },
            {}},
        // Frames at another line are not heard and draw nothing.
        DrawCase{"FramesAtOtherLinesBetween",
                 [](ModuleFaults&) {},
                 [](int) {
                     return std::vector<Sent>{
                         {Framed("S01"), SlowLine}, {Framed("S01"), OtherParity}, {Framed("S01")}};
                 },
                 {}},
        // Chosen misses add to the drawn ones and move none of them.
        DrawCase{"WithChosenMisses",
                 [](ModuleFaults& f) {
                     f.miss["S01"] = {1, 2, 5};
                 },
                 [](int) { return std::vector<Sent>{{Framed("S01")}}; },
                 {1, 2}},
        DrawCase{"WithSilencedFirstTimes",
                 [](ModuleFaults& f) { f.silent["S01"] = 3; },
                 [](int) { return std::vector<Sent>{{Framed("S01")}}; },
                 {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawnMisses, AnotherSeedMissesOtherRequests) {
    const std::set<int> seedTwo = MissedOfSerials(DrawnAt30(2));
    EXPECT_NE(seedTwo, SeedOneMisses);
    EXPECT_EQ(MissedOfSerials(DrawnAt30(2)), seedTwo);
    EXPECT_FALSE(seedTwo.empty());
}

TEST(DrawnMisses, NoneAtNoChanceAndEveryOneAtAHundred) {
    ModuleFaults never = DrawnAt30(1);
    never.missPercent = 0;
    EXPECT_EQ(MissedOfSerials(never), std::set<int>{});
    ModuleFaults always = DrawnAt30(1);
    always.missPercent = 100;
    EXPECT_EQ(MissedOfSerials(always, 50).size(), 50u);
}

// The seed is taken at the first draw, so a module configured after it was made (as a running
// PtyModule is) draws from the seed it was given.
TEST(DrawnMisses, SeedSetAfterTheModuleWasMade) {
    MarlokModule module(Config());
    module.config().faults = DrawnAt30(1);
    for (int i = 0; i < DrawnRequests; ++i) Send(module, Framed("S01"));
    EXPECT_EQ(MissedPlaces(module), SeedOneMisses);
}

struct EchoCase {
    const char* name;
    ReplyEcho echo;
    std::string request;
    std::string reply;
};

void PrintTo(const EchoCase& c, std::ostream* out) {
    *out << c.name;
}

class EchoedReplies : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoedReplies, CarryTheirEchoAfterTheStartByte) {
    ModuleConfig config = Config();
    config.faults.echo = GetParam().echo;
    MarlokModule module(config);
    EXPECT_EQ(Reply(module, Framed(GetParam().request)), GetParam().reply);
}

const std::string Customer = "TELQUIN DEMO CUSTOMER 00000001  ";
const std::string Stars(32, '*');

INSTANTIATE_TEST_SUITE_P(
    Faults, EchoedReplies,
    ::testing::Values(EchoCase{"UpperSerial", ReplyEcho::Upper, "S01", "\x0FS01MK2004175B\r"},
                      EchoCase{"UpperVersion", ReplyEcho::Upper, "V01", "\x0FV0103.20-015B\r"},
                      EchoCase{"UpperCustomer", ReplyEcho::Upper, "G06", Framed("G06" + Customer)},
                      EchoCase{"UpperClear", ReplyEcho::Upper, "F06" + Stars, Framed("F06OK")},
                      EchoCase{"LowerSerial", ReplyEcho::Lower, "S01", "\x0Fs01MK2004177B\r"},
                      EchoCase{"LowerVersion", ReplyEcho::Lower, "V01", "\x0Fv0103.20-017B\r"},
                      EchoCase{"LowerCustomer", ReplyEcho::Lower, "G06", Framed("g06" + Customer)},
                      EchoCase{"LowerClear", ReplyEcho::Lower, "F06" + Stars, Framed("f06OK")},
                      EchoCase{"NoneSerial", ReplyEcho::None, "S01", Framed("---MK200417")},
                      EchoCase{"NoneVersion", ReplyEcho::None, "V01", Framed("---03.20-01")},
                      EchoCase{"NoneCustomer", ReplyEcho::None, "G06", Framed("---" + Customer)},
                      EchoCase{"NoneClear", ReplyEcho::None, "F06" + Stars, Framed("---OK")}),
    [](const auto& info) { return std::string(info.param.name); });

// The echo changes three characters and leaves the reply's length as the other switches make
// it.
TEST(EchoedReplies, ShortSerialReplyKeepsItsLength) {
    ModuleConfig config = Config();
    config.faults.echo = ReplyEcho::None;
    config.faults.serialReplyLength = 14;
    MarlokModule module(config);
    EXPECT_EQ(Reply(module, Framed("S01")), Framed("---MK20041"));
}

bool Within(std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The module on a pseudo-terminal, with the tool's side open raw at a speed the test sets.
class PtyModuleMisses : public ::testing::Test {
  protected:
    void SetUp() override {
        ModuleConfig config = Config();
        config.compareSpeedOnly = true;
        config.faults.miss["S01"] = {1, 3};
        module_ = std::make_unique<PtyModule>(config);
        std::string error;
        ASSERT_TRUE(module_->Start(error)) << error;
        tool_ = open(module_->TerminalPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(tool_, 0);
    }

    void TearDown() override {
        if (module_) module_->Stop();
        if (tool_ >= 0) close(tool_);
    }

    // Writes the frames at the speed, waits until the module took them and sent all it owes,
    // and gives what it sent.
    std::string Exchange(speed_t speed, const std::string& frames, int count) {
        termios mode{};
        EXPECT_EQ(tcgetattr(tool_, &mode), 0);
        cfmakeraw(&mode);
        cfsetispeed(&mode, speed);
        cfsetospeed(&mode, speed);
        EXPECT_EQ(tcsetattr(tool_, TCSANOW, &mode), 0);
        EXPECT_EQ(write(tool_, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));
        taken_ += static_cast<std::uint64_t>(count);
        EXPECT_TRUE(Within(Patience, [&] { return module_->FramesTaken() == taken_; }));
        EXPECT_TRUE(Within(Patience, [&] { return !module_->Owes(); }));
        std::string bytes;
        EXPECT_TRUE(Within(Patience, [&] {
            char buffer[256];
            const ssize_t got = read(tool_, buffer, sizeof buffer);
            if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
            return read_ + bytes.size() >= module_->BytesSent();
        }));
        read_ += bytes.size();
        return bytes;
    }

    static constexpr std::chrono::seconds Patience{10};
    std::unique_ptr<PtyModule> module_;
    int tool_ = -1;
    std::uint64_t taken_ = 0;
    std::uint64_t read_ = 0;
};

TEST_F(PtyModuleMisses, CountsOnlyTheRequestsAtItsSpeed) {
    const std::string twice = Framed("S01") + Framed("S01");
    EXPECT_EQ(Exchange(B9600, twice, 2), "");
    EXPECT_EQ(Exchange(B19200, twice, 2), SerialReply);
    EXPECT_EQ(Exchange(B9600, Framed("S01"), 1), "");
    EXPECT_EQ(Exchange(B19200, twice, 2), SerialReply);
    std::vector<std::pair<unsigned, bool>> logged;
    for (const ReceivedFrame& frame : module_->Log()) {
        logged.emplace_back(frame.seen.baud, frame.answered);
    }
    const std::vector<std::pair<unsigned, bool>> expected = {
        {9600, false}, {9600, false},  {19200, false}, {19200, true},
        {9600, false}, {19200, false}, {19200, true}};
    EXPECT_EQ(logged, expected);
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
