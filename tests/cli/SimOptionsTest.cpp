// marlok-sim's options that shape the module, seen through the tool's own link.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Commands.h"
#include "Frame.h"
#include "MarlokModule.h"
#include "PortFolder.h"
#include "ProgramRun.h"
#include "ProgramStateGuard.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

// Looks for the path every 10 ms until the limit has passed. The path is checked before the clock,
// so one that already exists gives true even with a limit of zero, and the steady clock keeps a
// change of the system time from stretching or cutting the wait.
bool AppearsWithin(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A test's own ProgramRun or SimProcess is a local of the test body, so it is destroyed before
// these members and the program ends while the port folder still stands. The members themselves go
// in reverse order, ports_ first and link_ last.
class SimOptionsTest : public ::testing::Test {
  protected:
    ProgramStateGuard link_;
    PortFolder ports_;
};

TEST_F(SimOptionsTest, ModuleVersionOptionSetsTheVersionReply) {
    ProgramRun sim(MARLOK_SIM, {"--link", ports_.PortPath(3), "--module-version", "V9.87-65"},
                   EnvironmentWithoutDisplay());
    // The program runs beside the test, so its link may not be there yet when the constructor
    // returns; opening the port without this wait would race with the program's start.
    ASSERT_TRUE(AppearsWithin(ports_.PortPath(3), std::chrono::seconds(5)));
    ASSERT_TRUE(OpenCommPort(3, "19200,e,8,1"));
    TestLink window;
    // The field is read from the link only after a successful request, hence the fatal check here
    // and the plain one after it.
    ASSERT_TRUE(window.RequestVersion());
    EXPECT_EQ(VersionField(window.link), "V9.87-65");
    CloseCommPort();
}

TEST_F(SimOptionsTest, ModuleVersionWithoutAValueIsABadOption) {
    // The option stands last on the command line, so no later argument can be taken for its value.
    ProgramRun sim(MARLOK_SIM, {"--link", ports_.PortPath(3), "--module-version"},
                   EnvironmentWithoutDisplay());
    const ProgramResult result = sim.Wait(10000);
    // Wait() leaves a program that is still running alone and reports it as not exited, with
    // exitCode still -1. Checking exited first tells a hang or a death by signal from a wrong exit
    // code.
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--module-version"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(ports_.PortPath(3)));
}

// The requests of the runs below: every command, several times, the clear among them.
std::vector<std::string> Requests() {
    // One round holds S01 three times, V01 and G06 twice each and the clear once. Three rounds
    // make 24 requests, with nine S01, so the highest place a case below names, the fifth S01,
    // does occur.
    const std::vector<std::string> round = {
        "S01", "V01", "S01", "G06", "S01", "V01", std::string(CmdClear), "G06"};
    std::vector<std::string> requests;
    for (int i = 0; i < 3; ++i) requests.insert(requests.end(), round.begin(), round.end());
    return requests;
}

// What the module of the program's defaults says to each request, with the faults.
std::vector<std::string> RepliesOf(const sim::ModuleFaults& faults,
                                   const std::vector<std::string>& requests) {
    sim::ModuleConfig config;
    config.compareSpeedOnly = true;
    config.faults = faults;
    // One module takes all the requests in order, because a miss at a chosen place or by a draw
    // depends on the requests that came before. A new module for each request would start that
    // count again.
    sim::MarlokModule module(config);
    std::vector<std::string> replies;
    for (const std::string& request : requests) {
        const std::vector<std::uint8_t> frame = BuildFrame(request);
        std::string said;
        // A frame may bring several answers or none. Their bytes are joined, and an empty string
        // stands for a request that was missed.
        for (const sim::ModuleAnswer& answer :
             module.Receive(frame.data(), frame.size(), config.line)) {
            said.append(answer.bytes.begin(), answer.bytes.end());
        }
        // Unanswered requests get an entry too, so replies[i] always belongs to requests[i]; the
        // test below trims and compares the two lists by that rule.
        replies.push_back(said);
    }
    return replies;
}

// Each case states the same faults twice: options is what the program is given, and apply sets the
// fields of the module that RepliesOf builds in this process. The two must be changed together.
struct FaultOptionCase {
    const char* name;
    std::vector<std::string> options;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*apply)(sim::ModuleFaults&);
};

// GoogleTest finds this overload by the argument's type and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const FaultOptionCase& c, std::ostream* out) {
    *out << c.name;
}

class SimFaultOptions : public SimOptionsTest,
                        public ::testing::WithParamInterface<FaultOptionCase> {};

// The program's module misses and echoes exactly as a module with the same fields does, request
// by request. The requests end with the last one that module answers, so that its reply shows
// the program has taken and logged every request before it.
TEST_P(SimFaultOptions, GiveTheModuleThoseFaults) {
    sim::ModuleFaults faults;
    GetParam().apply(faults);
    std::vector<std::string> requests = Requests();
    std::vector<std::string> replies = RepliesOf(faults, requests);
    // Drops the unanswered tail from both lists in step. If the last two of five requests get no
    // reply, three remain and the third is an answered one.
    while (!replies.empty() && replies.back().empty()) {
        replies.pop_back();
        requests.pop_back();
    }
    // With nothing left, the comparisons below would hold for a program that does nothing at all.
    ASSERT_FALSE(requests.empty());
    std::string expected;
    std::vector<std::uint8_t> frames;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        expected += replies[i];
        const std::vector<std::uint8_t> frame = BuildFrame(requests[i]);
        frames.insert(frames.end(), frame.begin(), frame.end());
    }

    SimProcess sim;
    sim.Start(ports_.PortPath(3), GetParam().options);
    // A fatal assertion inside a helper ends only that helper, so the test has to ask whether
    // Start() failed before it uses the port.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(OpenCommPort(3, "19200,e,8,1"));
    // All frames go out in one write, so the program has to split the stream into requests itself.
    ASSERT_TRUE(CommPort.Write(frames.data(), frames.size()));
    std::string heard;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::uint8_t byte = 0;
    // Ends once the expected number of bytes has come or after 10 seconds. A ReadByte that brings
    // nothing is simply tried again, so missing bytes show up as a failed comparison, not as a
    // hang.
    while (heard.size() < expected.size() && std::chrono::steady_clock::now() < end) {
        if (CommPort.ReadByte(byte)) heard += static_cast<char>(byte);
    }
    CloseCommPort();
    const std::vector<sim::ReceivedFrame> log = sim.Stop();
    EXPECT_EQ(heard, expected);
    // Fatal, because the loop below runs over the log and uses its index in requests and replies.
    ASSERT_EQ(log.size(), requests.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].payload, requests[i]) << "request " << i + 1;
        // Compares the miss itself, request by request; the joined text in heard can't show which
        // request a reply belonged to.
        EXPECT_EQ(log[i].answered, !replies[i].empty()) << "request " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, SimFaultOptions,
    ::testing::Values(FaultOptionCase{"ChosenMisses",
                                      {"--miss", "S01:1,3", "--miss", "V01:2", "--miss", "F06:1"},
                                      [](sim::ModuleFaults& f) {
                                          f.miss["S01"] = {1, 3};
                                          f.miss["V01"] = {2};
                                          f.miss["F06"] = {1};
                                      }},
                      FaultOptionCase{"ChosenMissesOfOneCommandAddUp",
                                      {"--miss", "S01:2", "--miss", "S01:4,5"},
                                      [](sim::ModuleFaults& f) {
                                          // The second --miss adds to the first and doesn't
                                          // replace it: 2 and 4,5 become 2, 4, 5.
                                          f.miss["S01"] = {2, 4, 5};
                                      }},
                      FaultOptionCase{"DrawnMisses",
                                      {"--miss-random", "40", "--seed", "7"},
                                      [](sim::ModuleFaults& f) {
                                          f.missPercent = 40;
                                          f.missSeed = 7;
                                      }},
                      // Without --seed the draws are those of the seed the help names.
                      FaultOptionCase{"DrawnMissesOfTheDefaultSeed",
                                      {"--miss-random", "40"},
                                      [](sim::ModuleFaults& f) {
                                          f.missPercent = 40;
                                          // Written out rather than left to the field's own
                                          // default, so this row fails if the program starts from
                                          // another seed.
                                          f.missSeed = 1;
                                      }},
                      FaultOptionCase{"EchoUpper", {"--echo", "upper"}, [](sim::ModuleFaults&) {}},
                      FaultOptionCase{"EchoLower",
                                      {"--echo", "lower"},
                                      [](sim::ModuleFaults& f) { f.echo = sim::ReplyEcho::Lower; }},
                      FaultOptionCase{"EchoNone",
                                      {"--echo", "none", "--miss", "G06:2"},
                                      [](sim::ModuleFaults& f) {
                                          f.echo = sim::ReplyEcho::None;
                                          f.miss["G06"] = {2};
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The draws of two seeds differ over these requests, so the rows above tell a seed that was
// taken from one that was not.
TEST(SimFaultOptionsRequests, TwoSeedsMissOtherRequests) {
    sim::ModuleFaults seven;
    seven.missPercent = 40;
    seven.missSeed = 7;
    // A copy, so the seed is the only difference between the two modules.
    sim::ModuleFaults one = seven;
    one.missSeed = 1;
    EXPECT_NE(RepliesOf(seven, Requests()), RepliesOf(one, Requests()));
}

// The flag must come first in options, since the test looks for "bad option " followed by
// options[0], as in "bad option --miss".
struct BadOptionCase {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const BadOptionCase& c, std::ostream* out) {
    *out << c.name;
}

class SimBadOptions : public SimOptionsTest, public ::testing::WithParamInterface<BadOptionCase> {};

TEST_P(SimBadOptions, AreRefusedBeforeTheModuleComesUp) {
    std::vector<std::string> arguments = {"--link", ports_.PortPath(3)};
    // The bad options follow a valid --link, so a program that accepted them would have a path to
    // create, and a flag without a value really is the last argument.
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    ProgramRun sim(MARLOK_SIM, arguments, EnvironmentWithoutDisplay());
    const ProgramResult result = sim.Wait(10000);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("bad option " + GetParam().options[0]), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(ports_.PortPath(3)));
}

// The number rows sit just outside the range: 101 is one above a full percentage, and 4294967296
// is 2 to the 32nd, one more than an unsigned 32-bit number holds.
INSTANTIATE_TEST_SUITE_P(
    Options, SimBadOptions,
    ::testing::Values(BadOptionCase{"MissWithoutPlaces", {"--miss", "S01"}},
                      BadOptionCase{"MissWithAnEmptyList", {"--miss", "S01:"}},
                      BadOptionCase{"MissAtPlaceZero", {"--miss", "S01:0"}},
                      BadOptionCase{"MissAtANegativePlace", {"--miss", "S01:-1"}},
                      BadOptionCase{"MissWithAnEmptyPlace", {"--miss", "S01:1,,3"}},
                      BadOptionCase{"MissWithATrailingComma", {"--miss", "S01:1,"}},
                      BadOptionCase{"MissAtAWord", {"--miss", "S01:1,x"}},
                      BadOptionCase{"MissOfAnUnknownCommand", {"--miss", "X99:1"}},
                      BadOptionCase{"MissOfALowerCaseCommand", {"--miss", "s01:1"}},
                      BadOptionCase{"MissWithoutAValue", {"--miss"}},
                      BadOptionCase{"MissRandomAboveAHundred", {"--miss-random", "101"}},
                      BadOptionCase{"MissRandomNegative", {"--miss-random", "-5"}},
                      BadOptionCase{"MissRandomWithASign", {"--miss-random", "30%"}},
                      BadOptionCase{"MissRandomEmpty", {"--miss-random", ""}},
                      BadOptionCase{"SeedBeyond32Bits", {"--seed", "4294967296"}},
                      BadOptionCase{"SeedAWord", {"--seed", "one"}},
                      BadOptionCase{"SeedWithoutAValue", {"--seed"}},
                      BadOptionCase{"EchoInCapitals", {"--echo", "UPPER"}},
                      BadOptionCase{"EchoOfAnotherWord", {"--echo", "mixed"}},
                      BadOptionCase{"EchoWithoutAValue", {"--echo"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimOptionsTest, HelpListsTheMissAndEchoOptions) {
    ProgramRun sim(MARLOK_SIM, {"--help"}, EnvironmentWithoutDisplay());
    const ProgramResult result = sim.Wait(10000);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option :
         {"--miss CMD:N[,N...]", "--miss-random PERCENT", "--seed N", "--echo upper|lower|none"}) {
        // The newline and two spaces tie the match to the start of an indented help line, so a
        // mention of the option inside other text doesn't count.
        EXPECT_NE(result.out.find(std::string("\n  ") + option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace razidoziv::test
