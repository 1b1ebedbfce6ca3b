// razidoziv-cli on a bench of several modules: every port at once, a named module cleared
// wherever it answers and no other, ports named by number, path or link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "FileText.h"
#include "PtyPair.h"
#include "SameSettings.h"
#include "SerialPort.h"

namespace razidoziv::test {
namespace {

// The expected outputs below spell both serials out as literals, so a change here has to be
// carried into them. Neither contains the other, which lets Count and find tell the two modules
// apart within one text. The serial_too_long case takes the first one and adds a ninth character,
// MKAAAA012.
constexpr char SerialA[] = "MKAAAA01";
constexpr char SerialB[] = "MKBBBB02";

// Compares whole elements, not parts of them: "F06" is found only where a frame is exactly that.
// The status test also uses it on a list of outcomes.
bool Has(const std::vector<std::string>& frames, const std::string& command) {
    return std::find(frames.begin(), frames.end(), command) != frames.end();
}

// The search resumes one character after the last hit, so overlapping hits count too: "aa" is in
// "aaa" twice. An empty part would match at each position and at the end, giving 4 for "abc", so
// pass a part with text in it.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Several simulated modules, each on a port of its own.
class CliBenchTest : public CliFixture {
  protected:
    // Starts a simulator on the port's path and notes the port in the same step. The program under
    // test finds the module through that path, so call this before RunCli.
    void StartModuleAt(int port, const std::string& serial, const std::string& line) {
        // The reference is to the element inside the vector, and the next emplace_back may move
        // it; it is only used before that. The process object itself stays where it is, behind its
        // unique_ptr.
        auto& module = modules_.emplace_back(std::make_unique<SimProcess>());
        module->Start(ports_.PortPath(port), {"--line", line, "--serial", serial});
        modulePorts_.push_back(port);
    }
    // The frames the module on the port received; stops it.
    std::vector<std::string> FramesAt(int port) {
        // The index ties a port to its simulator. Stopping ends the simulation, so call this after
        // the last program run of a test, and keep the result in a local when more than one check
        // needs it. The frames then cover all the runs since the module was started.
        for (std::size_t i = 0; i < modulePorts_.size(); ++i) {
            if (modulePorts_[i] == port) return CommandsOf(modules_[i]->Stop());
        }
        // ADD_FAILURE is used because the fatal ASSERT and FAIL macros cannot stand in a function
        // that returns a value. The empty list returned here would satisfy a check that nothing
        // was sent, but the failure recorded first still fails the test.
        ADD_FAILURE() << "no module on COM" << port;
        return {};
    }

    // Runs parallel to modulePorts_: element i of one belongs to element i of the other. Whoever
    // adds a module must push to both, as the test of silent modules does by hand.
    std::vector<std::unique_ptr<SimProcess>> modules_;
    std::vector<int> modulePorts_;
};

// The named module sits on the higher port, so the run has to get past the module on COM1 to reach
// it. That one may be identified and read but must not receive F06.
TEST_F(CliBenchTest, NamedModuleBehindAnotherIsClearedAndNoOther) {
    StartModuleAt(1, SerialA, "4800,n,8,1");
    StartModuleAt(3, SerialB, "9600,n,8,1");
    const ProgramResult result = RunCli({"clear", "--serial", SerialB});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // The comparison is of the whole output, so any mention of the module on COM1 would fail it as
    // well.
    EXPECT_EQ(result.out,
              "Get Module Info Ok. (COM : #3)\nS/N : MKBBBB02\nVER : 03.20-01\n"
              "Customer : TELQUIN DEMO CUSTOMER 00000001\nClear Customer Register Ok\n");
    // The clear is read back (G06) before it counts.
    EXPECT_EQ(FramesAt(3), (std::vector<std::string>{"S01", "S01", "S01", "S01", "S01", "V01",
                                                     "G06", "S01", "F06", "G06"}));
    // Kept in a local because FramesAt stops the module and two checks look at the list. The
    // separate F06 check names the grave mistake by itself; the exact list after it also fails on
    // any other extra frame.
    const std::vector<std::string> other = FramesAt(1);
    EXPECT_FALSE(Has(other, "F06"));
    EXPECT_EQ(other, (std::vector<std::string>{"S01", "V01", "G06"}));
    // Only the cleared module is in the record, starting and cleared.
    const std::string record = ReadFile(record_.machineFile());
    EXPECT_EQ(Count(record, SerialB), 2u) << record;
    EXPECT_EQ(Count(record, SerialA), 0u) << record;
}

// One run clears both modules, each with its own block of output and its own pair of lines in the
// record.
TEST_F(CliBenchTest, TwoNamedAtOnce) {
    StartModuleAt(2, SerialA, "4800,n,8,1");
    StartModuleAt(5, SerialB, "9600,n,8,1");
    const ProgramResult result = RunCli({"clear", "--serial", SerialA, "--serial", SerialB});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Count(result.out, "Clear Customer Register Ok\n"), 2u) << result.out;
    EXPECT_NE(result.out.find("#2)\nS/N : MKAAAA01"), std::string::npos) << result.out;
    // The leading "Ok" is the end of the block for COM2. Matching across the blank line shows that
    // the block for COM5 follows directly after it, in the order of the ports.
    EXPECT_NE(result.out.find("Ok\n\nGet Module Info Ok. (COM : #5)\nS/N : MKBBBB02"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(Has(FramesAt(2), "F06"));
    EXPECT_TRUE(Has(FramesAt(5), "F06"));
    const std::string record = ReadFile(record_.machineFile());
    // The commas on both sides make the search match a whole field of the record: a line with the
    // event "not cleared" does not count as ",cleared,".
    EXPECT_EQ(Count(record, ",starting,"), 2u) << record;
    EXPECT_EQ(Count(record, ",cleared,"), 2u) << record;
}

// Which of the two is meant cannot be told: neither is cleared.
TEST_F(CliBenchTest, SameSerialOnTwoPortsClearsNeither) {
    // Both runs, text and JSON, work on the same two live modules. Their frames are taken only
    // after the second run, so one check for each port covers both forms of the command.
    StartModuleAt(1, SerialA, "4800,n,8,1");
    StartModuleAt(4, SerialA, "4800,n,8,1");
    const ProgramResult text = RunCli({"clear", "--serial", SerialA});
    EXPECT_EQ(text.exitCode, 3) << text.out << text.err;
    EXPECT_NE(text.out.find("Module MKAAAA01 answered on COM1, COM4; nothing was cleared.\n"),
              std::string::npos)
        << text.out;
    const ProgramResult json = RunCli({"clear", "--json", "--serial", SerialA});
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_NE(json.out.find("\"answered_on\":[\"COM1\",\"COM4\"]"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"outcome\":\"answered_twice\""), std::string::npos) << json.out;
    EXPECT_FALSE(Has(FramesAt(1), "F06"));
    EXPECT_FALSE(Has(FramesAt(4), "F06"));
    // Not even a starting line may be written when the target is in doubt: after two refused runs
    // the record file does not exist.
    EXPECT_FALSE(std::filesystem::exists(record_.machineFile()));
}

struct StatusCase {
    // Becomes the last part of the test's name through the lambda given to
    // INSTANTIATE_TEST_SUITE_P, so GoogleTest requires it to be unique in its table and made of
    // letters, digits and underscores only. The same holds for the other case tables.
    const char* name;
    std::vector<std::string> serials;
    int expectedStatus;
    std::vector<std::string> expectedOutcomes;  // per serial named, in order
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the type. Without it a failure would show the bytes of the struct instead of
// the case's name.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

// The second base adds GetParam to the bench fixture, so the parameterised tests keep
// StartModuleAt and FramesAt. The other parameterised classes here are built the same way.
class CliBenchStatusTest : public CliBenchTest, public ::testing::WithParamInterface<StatusCase> {};

// The status is the gravest of the modules named, whatever their order; the others are still
// cleared.
TEST_P(CliBenchStatusTest, StatusOfTheGravestNotCleared) {
    const StatusCase& c = GetParam();
    StartModuleAt(1, SerialA, "4800,n,8,1");
    std::vector<std::string> arguments = {"clear", "--json"};
    // The option is repeated for each serial in the order of the case, since the order is what the
    // cases vary.
    for (const std::string& serial : c.serials) {
        arguments.push_back("--serial");
        arguments.push_back(serial);
    }
    const ProgramResult result = RunCli(arguments);
    EXPECT_EQ(result.exitCode, c.expectedStatus) << result.out << result.err;
    // The search starts at the modules array, so an "outcome" printed ahead of it cannot stand in
    // for a module's. From there the position only moves forward, which makes the check one of
    // order: for other_first, "other_module" has to come before "cleared".
    std::size_t at = result.out.find("\"modules\":[");
    ASSERT_NE(at, std::string::npos) << result.out;
    for (const std::string& outcome : c.expectedOutcomes) {
        at = result.out.find("\"outcome\":\"" + outcome + "\"", at);
        EXPECT_NE(at, std::string::npos) << outcome << " in " << result.out;
    }
    // Checks both directions at once: F06 was received where the case expects a clear, and was not
    // received where it does not.
    EXPECT_EQ(Has(FramesAt(1), "F06"), Has(c.expectedOutcomes, "cleared"));
}

// Only the first serial has a module on the bench. With MKZZZZ99 named beside it, a module does
// answer but is not that one, so its outcome is other_module and the status is 3, although the
// other module is cleared with what would alone be 0. Both orders give the same 3.
INSTANTIATE_TEST_SUITE_P(
    Serials, CliBenchStatusTest,
    ::testing::Values(
        StatusCase{"all_cleared", {SerialA}, 0, {"cleared"}},
        StatusCase{"other_first", {"MKZZZZ99", SerialA}, 3, {"other_module", "cleared"}},
        StatusCase{"cleared_then_other", {SerialA, "MKZZZZ99"}, 3, {"cleared", "other_module"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no simulator started, no port has a module, and the status is 1. It differs from the 3
// given when a module answers but is not the one named.
TEST_F(CliBenchTest, NoModuleAtAllIsStatusOne) {
    const ProgramResult result = RunCli({"clear", "--serial", SerialA});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // "Module Not Find" is 15 characters and the newline makes 16. Output shorter than that is
    // returned as it is by substr and simply fails the comparison.
    EXPECT_EQ(result.out.substr(0, 16), "Module Not Find\n");
}

TEST_F(CliBenchTest, ScanAllShowsEveryModule) {
    StartModuleAt(2, SerialA, "4800,n,8,1");
    StartModuleAt(7, SerialB, "9600,n,8,1");
    const ProgramResult text = RunCli({"scan", "--all"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out,
              "Get Module Info Ok. (COM : #2)\nS/N : MKAAAA01\nVER : 03.20-01\n"
              "Customer : TELQUIN DEMO CUSTOMER 00000001\n\n"
              "Get Module Info Ok. (COM : #7)\nS/N : MKBBBB02\nVER : 03.20-01\n"
              "Customer : TELQUIN DEMO CUSTOMER 00000001\n");
    const ProgramResult json = RunCli({"scan", "--all", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    // The opening brace in the pattern means that the array holds at least one module. The
    // position is asserted because both searches for serials start from it.
    const std::size_t modules = json.out.find("\"modules\":[{");
    ASSERT_NE(modules, std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"serial\":\"MKAAAA01\"", modules), std::string::npos);
    EXPECT_NE(json.out.find("\"serial\":\"MKBBBB02\"", modules), std::string::npos);
    // A scan only reads. These frames come from the text run and the JSON run together, and
    // neither may have sent the clear command.
    EXPECT_FALSE(Has(FramesAt(2), "F06"));
    EXPECT_FALSE(Has(FramesAt(7), "F06"));
}

// The bench's ends: COM1 at the first speed and COM16 at the last; both are found, and the one
// on COM16 is cleared when named.
TEST_F(CliBenchTest, ModulesAtTheBenchsEnds) {
    StartModuleAt(1, SerialA, "4800,n,8,1");
    StartModuleAt(16, SerialB, "115200,e,8,1");
    const ProgramResult scan = RunCli({"scan", "--all"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    // The closing bracket after the number matters: "#1)" does not match inside "#16)", so each
    // module is counted once and for its own port.
    EXPECT_EQ(Count(scan.out, "Get Module Info Ok. (COM : #1)\nS/N : MKAAAA01\n"), 1u) << scan.out;
    EXPECT_EQ(Count(scan.out, "Get Module Info Ok. (COM : #16)\nS/N : MKBBBB02\n"), 1u) << scan.out;
    const ProgramResult clear = RunCli({"clear", "--serial", SerialB});
    EXPECT_EQ(clear.exitCode, 0) << clear.out << clear.err;
    EXPECT_NE(clear.out.find("Clear Customer Register Ok"), std::string::npos) << clear.out;
    EXPECT_TRUE(Has(FramesAt(16), "F06"));
    EXPECT_FALSE(Has(FramesAt(1), "F06"));
}

// The first module in the order of the ports is stored as the window's place; the next plain
// scan goes there first.
TEST_F(CliBenchTest, ScanAllStoresTheFirstPlace) {
    StartModuleAt(3, SerialA, "9600,n,8,1");
    StartModuleAt(6, SerialB, "4800,n,8,1");
    // The first scan matters here for the place it stores. It finds COM3 at 9600,n,8,1 and COM6 at
    // 4800,n,8,1, so the line setting and the port in the next scan's JSON both tell which of the
    // two was kept.
    ASSERT_EQ(RunCli({"scan", "--all"}).exitCode, 0);
    const ProgramResult again = RunCli({"scan", "--json"});
    EXPECT_NE(again.out.find("\"line_setting\":\"9600,n,8,1\""), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("\"port\":3"), std::string::npos) << again.out;
}

// --port by number, by path and through a link elsewhere: only that port is opened.
struct PortCase {
    const char* name;
    // A function and not a string, because the port folder and the link are known only once the
    // fixture exists, long after the table is written. Lambdas without captures convert to this
    // pointer.
    std::string (*value)(const PortFolder& ports, const std::string& elsewhere);
    std::string expectedPortName;
};

void PrintTo(const PortCase& c, std::ostream* os) {
    *os << c.name;
}

class CliNamedPortTest : public CliBenchTest, public ::testing::WithParamInterface<PortCase> {
  protected:
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so a test that stopped before creating
        // the folder still ends in order.
        std::filesystem::remove_all(elsewhere_, ignored);
    }
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::string elsewhere_ =
        ::testing::TempDir() + "razidoziv-named-port-" + std::to_string(getpid());
};

TEST_P(CliNamedPortTest, OnlyTheNamedPortIsOpened) {
    const PortCase& c = GetParam();
    StartModuleAt(1, SerialA, "4800,n,8,1");
    StartModuleAt(4, SerialB, "4800,n,8,1");
    std::filesystem::create_directories(elsewhere_);
    const std::string link = elsewhere_ + "/by-id-link";
    // The link leads to the device behind COM4's own link, not to that link. Its path therefore
    // says nothing of COM4, and the program has to recognise the port by the device it reaches.
    std::filesystem::create_symlink(std::filesystem::read_symlink(ports_.PortPath(4)), link);
    const ProgramResult result = RunCli({"scan", "--json", "--port", c.value(ports_, link)});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("\"port_name\":\"" + c.expectedPortName + "\""), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"serial\":\"MKBBBB02\""), std::string::npos) << result.out;
    // COM1 has a live module with the same line setting, so an empty list shows that the port was
    // left alone and not merely that nothing would have answered.
    EXPECT_TRUE(FramesAt(1).empty());
}

// The cases give one port in different spellings, and the name reported back is COM4 for each,
// also when it was typed in lower case.
INSTANTIATE_TEST_SUITE_P(
    Names, CliNamedPortTest,
    ::testing::Values(
        PortCase{"number",
                 [](const PortFolder&, const std::string&) { return std::string("COM4"); }, "COM4"},
        PortCase{"lower_case_number",
                 [](const PortFolder&, const std::string&) { return std::string("com4"); }, "COM4"},
        PortCase{"path",
                 [](const PortFolder& ports, const std::string&) { return ports.PortPath(4); },
                 "COM4"},
        // A stable link to the same device is that port.
        PortCase{"link_elsewhere", [](const PortFolder&, const std::string& link) { return link; },
                 "COM4"}),
    [](const auto& info) { return std::string(info.param.name); });

// A device no COMn stands for is worked by its path.
TEST_F(CliBenchTest, DeviceWithoutPortNumber) {
    PtyPair free;
    free.Open();
    ASSERT_FALSE(HasFatalFailure());
    StartModuleAt(1, SerialA, "4800,n,8,1");
    // The target has to be read before the link is removed. The simulator goes on serving the
    // device, which from then on is reachable only by its own path.
    const std::string device = std::filesystem::read_symlink(ports_.PortPath(1)).string();
    std::filesystem::remove(ports_.PortPath(1));
    const ProgramResult result = RunCli({"clear", "--serial", SerialA, "--port", device});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // A result of 0 means that the output begins with this text. Where COMn would give a number
    // after "#", the device's path stands instead.
    EXPECT_EQ(result.out.find("Get Module Info Ok. (COM : " + device + ")\nS/N : MKAAAA01\n"), 0u)
        << result.out;
    // The two commas in a row are the empty port column: the record keeps the device but claims no
    // COM number for it.
    EXPECT_NE(ReadFile(record_.machineFile()).find(",command line,," + device + ","),
              std::string::npos)
        << ReadFile(record_.machineFile());
}

// Mistakes in the command: a clear error, status 64, nothing sent to any module.
struct MistakeCase {
    const char* name;
    std::vector<std::string> arguments;  // PORTS stands for the port folder
    std::string expectedError;
};

void PrintTo(const MistakeCase& c, std::ostream* os) {
    *os << c.name;
}

class CliBenchMistakeTest : public CliBenchTest, public ::testing::WithParamInterface<MistakeCase> {
  protected:
    // Puts one entry of each unsuitable kind into the port folder, beside the module's link. The
    // name "nothing" is never created, so it serves both as the missing path and as the target of
    // the dangling link.
    void SetUp() override {
        const std::string folder = ports_.path();
        WriteFile(folder + "/regular", "not a port\n");
        // Opening a FIFO that has no other end can block, so a program that opened first and
        // checked afterwards could hang on this case.
        ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
        std::filesystem::create_directory(folder + "/folder");
        std::filesystem::create_symlink(folder + "/nothing", folder + "/dangling");
    }
};

TEST_P(CliBenchMistakeTest, RefusedBeforeAnythingIsSent) {
    const MistakeCase& c = GetParam();
    StartModuleAt(1, SerialA, "4800,n,8,1");
    std::vector<std::string> arguments;
    // Each argument is copied so that the placeholder can be replaced without touching the table:
    // "PORTS/fifo" becomes the folder's path followed by "/fifo". The match is case sensitive, so
    // the command word "ports" stays as it is.
    for (std::string argument : c.arguments) {
        const std::size_t at = argument.find("PORTS");
        if (at != std::string::npos) argument.replace(at, 5, ports_.path());
        arguments.push_back(argument);
    }
    const ProgramResult result = RunCli(arguments);
    EXPECT_EQ(result.exitCode, 64) << result.out;
    EXPECT_NE(result.err.find(c.expectedError), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // The module on COM1 is running and would have received any frame sent to it, so the empty
    // list proves that the refusal came first.
    EXPECT_TRUE(FramesAt(1).empty());
}

// An expected error may be any part of standard error. Some cases give the whole line to fix its
// wording; relative_path_stays_a_path stops at the opening bracket, because it checks only that
// "./null" is not taken for /dev/null.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CliBenchMistakeTest,
    ::testing::Values(
        MistakeCase{"missing_path", {"scan", "--port", "PORTS/nothing"}, "no such device"},
        MistakeCase{"dangling_link", {"scan", "--port", "PORTS/dangling"}, "no such device"},
        MistakeCase{"regular_file", {"scan", "--port", "PORTS/regular"}, "not a serial device"},
        MistakeCase{
            "fifo", {"clear", "--serial", SerialA, "--port", "PORTS/fifo"}, "not a serial device"},
        MistakeCase{"folder", {"scan", "--port", "PORTS/folder"}, "not a serial device"},
        MistakeCase{"not_serial", {"scan", "--port", "/dev/null"}, "not a serial device"},
        MistakeCase{"port_past_the_known",
                    {"scan", "--port", "COM99"},
                    "razidoziv-cli: unknown port 'COM99'; the ports are COM1 to COM16\n"
                    "Try 'razidoziv-cli --help'.\n"},
        MistakeCase{"all_with_port_past_the_known",
                    {"scan", "--all", "--port", "COM42"},
                    "razidoziv-cli: unknown port 'COM42'; the ports are COM1 to COM16\n"},
        // A bare name is a device in /dev; with a slash it is a path, ./ too.
        MistakeCase{"bare_device_name",
                    {"scan", "--port", "null"},
                    "razidoziv-cli: --port null: not a serial device (/dev/null)\n"},
        MistakeCase{"bare_name_missing",
                    {"scan", "--port", "razidoziv-no-tty"},
                    "razidoziv-cli: --port razidoziv-no-tty: no such device "
                    "(/dev/razidoziv-no-tty)\n"},
        MistakeCase{"relative_path_stays_a_path",
                    {"scan", "--port", "./null"},
                    "razidoziv-cli: --port ./null: no such device ("},
        MistakeCase{"empty_serial", {"clear", "--serial", ""}, "serial number is needed"},
        MistakeCase{
            "serial_with_control", {"clear", "--serial", "MK\x1b[2J"}, "control characters"},
        MistakeCase{"serial_too_long", {"clear", "--serial", "MKAAAA012"}, "longer than"},
        MistakeCase{"port_on_ports", {"ports", "--port", "COM1"}, "--port belongs to scan"},
        MistakeCase{"all_on_clear", {"clear", "--all", "--serial", SerialA}, "--all belongs"}),
    [](const auto& info) { return std::string(info.param.name); });

// A named COM port whose device is absent is a module unplugged, not a mistake in the command:
// the scan finds nothing there and says so.
struct AbsentPortCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expectedPart;  // of standard output
};

void PrintTo(const AbsentPortCase& c, std::ostream* os) {
    *os << c.name;
}

class CliAbsentPortTest : public CliBenchTest,
                          public ::testing::WithParamInterface<AbsentPortCase> {};

TEST_P(CliAbsentPortTest, FindsNoModuleThere) {
    const AbsentPortCase& c = GetParam();
    StartModuleAt(1, SerialA, "4800,n,8,1");
    // A precondition of the cases: if something stood at COM7, a status of 1 would no longer show
    // how an absent device is handled.
    ASSERT_FALSE(std::filesystem::exists(ports_.PortPath(7)));
    const ProgramResult result = RunCli(c.arguments);
    // Status 1 with nothing on standard error sets this apart from the mistakes in the command,
    // which give 64 and a message there. COM7 is a known port without a device, while COM99 is not
    // a port at all.
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find(c.expectedPart), std::string::npos) << result.out;
    // In clear_json the serial named is that of the module on COM1. It still receives nothing,
    // because --port limits the run to COM7.
    EXPECT_TRUE(FramesAt(1).empty());
}

// scan_json types the port in lower case and expects COM7 back. Its pattern starts with the
// opening brace, so "absent" has to be the first key of its object.
INSTANTIATE_TEST_SUITE_P(
    Ports, CliAbsentPortTest,
    ::testing::Values(AbsentPortCase{"scan_text",
                                     {"scan", "--port", "COM7"},
                                     "Module Not Find\nS/N : ________\nVER : __.__-__\nCustomer : "
                                     "******************************\nCOM7: no such device\n"},
                      AbsentPortCase{"scan_json",
                                     {"scan", "--port", "com7", "--json"},
                                     "{\"absent\":[\"COM7\"],"},
                      AbsentPortCase{"clear_json",
                                     {"clear", "--serial", SerialA, "--port", "COM7", "--json"},
                                     "\"outcome\":\"not_found\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A scan that finds no module tells where it looked in vain, then what to check.
struct UnansweredCase {
    const char* name;
    std::vector<int> silent;  // a module there never answers
    std::vector<std::string> arguments;
    int expectedStatus;
    std::string expectedOut;
};

void PrintTo(const UnansweredCase& c, std::ostream* os) {
    *os << c.name;
}

class CliUnansweredTest : public CliBenchTest,
                          public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(CliUnansweredTest, HintSaysWhereTheScanLookedInVain) {
    const UnansweredCase& c = GetParam();
    // These simulators are started by hand because StartModuleAt has no way to pass --silent. Both
    // vectors are still filled, so that the pairing of port and module holds.
    for (int port : c.silent) {
        auto& module = modules_.emplace_back(std::make_unique<SimProcess>());
        module->Start(ports_.PortPath(port), {"--silent", "S01"});
        modulePorts_.push_back(port);
    }
    // COM9 has an answering module in each case, but only found_module names it. In the others the
    // exact output would show it if the scan went beyond the ports named.
    StartModuleAt(9, SerialA, "4800,n,8,1");
    const ProgramResult result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, c.expectedStatus) << result.err;
    EXPECT_EQ(result.out, c.expectedOut);
    EXPECT_EQ(result.err, "");
}

const std::string NothingRead =
    "Module Not Find\nS/N : ________\nVER : __.__-__\nCustomer : "
    "******************************\n";
const std::string NextStep =
    "Check that the module is powered and its cable is on one of these ports; a module found "
    "before is tried first at its last place.\n";

// Absent ports are told before silent ones, whatever the order of the options: COM4, COM3, COM5,
// COM6 gives the absent line first and COM3 after it. Three absent ports in a row are joined as
// "COM4 to COM6", while two are listed as "COM7, COM8". In found_module the status stays 1
// although COM9 answered, since COM3 did not.
INSTANTIATE_TEST_SUITE_P(
    Hints, CliUnansweredTest,
    ::testing::Values(
        UnansweredCase{"absent_named",
                       {},
                       {"scan", "--port", "COM7", "--port", "COM8"},
                       1,
                       NothingRead + "COM7, COM8: no such device\n" + NextStep},
        UnansweredCase{"silent_named",
                       {3},
                       {"scan", "--port", "COM3"},
                       1,
                       NothingRead + "COM3: no answer at any of the 12 line settings\n" + NextStep},
        UnansweredCase{
            "silent_beside_absent",
            {3},
            {"scan", "--port", "COM4", "--port", "COM3", "--port", "COM5", "--port", "COM6"},
            1,
            NothingRead +
                "COM4 to COM6: no such device\n"
                "COM3: no answer at any of the 12 line settings\n" +
                NextStep},
        UnansweredCase{"clear_simplified",
                       {3},
                       {"clear", "--serial", SerialB, "--port", "COM3", "--port", "COM7",
                        "--language", "chinesegb"},
                       1,
                       "模组没有连线\n序号 : ________\n版本 : __.__-__\n注册单位 : "
                       "******************************\n"
                       "COM7: 没有此设备\nCOM3: 全部 12 种线路设置下均无应答\n"
                       "请检查模组是否已通电，其线缆是否接在上述某个串口上；"
                       "之前找到过的模组会先在其上次的位置尝试。\n"},
        // Each port named has its outcome: the silent one's, then the module's.
        UnansweredCase{"found_module",
                       {3},
                       {"scan", "--port", "COM3", "--port", "COM9"},
                       1,
                       NothingRead + "COM3: no answer at any of the 12 line settings\n" + NextStep +
                           "\nGet Module Info Ok. (COM : #9)\nS/N : MKAAAA01\nVER : 03.20-01\n"
                           "Customer : TELQUIN DEMO CUSTOMER 00000001\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A port another program holds is reported as in use; the all-port run leaves it as it was.
TEST_F(CliBenchTest, HeldPortIsLeftAlone) {
    PtyPair held;
    held.Open();
    // A fatal assertion inside Open returns only from Open, so the test has to ask whether one
    // failed before it uses the terminal.
    ASSERT_FALSE(HasFatalFailure());
    ports_.Link(2, held.terminalPath());
    // The test process itself plays the other program: it holds COM2 through the CommPort object
    // while razidoziv-cli runs as a separate process.
    ASSERT_TRUE(OpenCommPort(2, "19200,e,8,1"));
    // Taken after the port is opened, so it holds the holder's settings, which the scans must
    // leave untouched.
    const termios before = held.TerminalSettings();
    // Output the holder wrote and the line has not taken yet is the holder's, not to be dropped.
    const std::string pending = "holder's output";
    ASSERT_TRUE(
        CommPort.Write(reinterpret_cast<const std::uint8_t*>(pending.data()), pending.size()));
    StartModuleAt(3, SerialA, "4800,n,8,1");
    const ProgramResult result = RunCli({"scan", "--all", "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Named alone, it is passed over as in use.
    const ProgramResult named = RunCli({"scan", "--port", "COM2"});
    EXPECT_EQ(named.exitCode, 1) << named.out << named.err;
    EXPECT_NE(named.out.find("COM2 (" + held.terminalPath() + "): busy"), std::string::npos)
        << named.out;
    // Asks for one byte more than the 15 that were written. A lost byte makes the result shorter
    // and a byte sent by a scan makes it longer, so one comparison catches both.
    const std::vector<std::uint8_t> out = held.ReadFromMaster(pending.size() + 1, 200);
    EXPECT_EQ(std::string(out.begin(), out.end()), pending)
        << "the holder's output was dropped, or something was sent on the held port";
    ExpectSameSettings(before, held.TerminalSettings());
    EXPECT_TRUE(CommPort.isOpen);
    // CommPort is shared by the tests of this process, so it is closed before the next one might
    // open it.
    CloseCommPort();
}

// Two runs on one bench, each with its own port, work side by side.
TEST_F(CliBenchTest, TwoRunsSideBySide) {
    StartModuleAt(1, SerialA, "9600,n,8,1");
    StartModuleAt(2, SerialB, "9600,n,8,1");
    // ProgramRun is used directly because RunCli returns only when the program has ended. Both
    // runs are started before either is waited for, so that they can overlap.
    ProgramRun first(
        RAZIDOZIV_CLI, {"clear", "--serial", SerialA, "--port", "COM1"},
        EnvironmentWithoutDisplay({"RAZIDOZIV_RECORD_DIR=" + record_.machine().string()}));
    ProgramRun second(
        RAZIDOZIV_CLI, {"clear", "--serial", SerialB, "--port", "COM2"},
        EnvironmentWithoutDisplay({"RAZIDOZIV_RECORD_DIR=" + record_.machine().string()}));
    const ProgramResult one = first.Wait(Generous);
    const ProgramResult two = second.Wait(Generous);
    EXPECT_EQ(one.exitCode, 0) << one.out << one.err;
    EXPECT_EQ(two.exitCode, 0) << two.out << two.err;
    EXPECT_TRUE(Has(FramesAt(1), "F06"));
    EXPECT_TRUE(Has(FramesAt(2), "F06"));
    // Both runs were given the same record folder, so two whole ",cleared," fields mean that
    // neither run's line was lost to the other's.
    EXPECT_EQ(Count(ReadFile(record_.machineFile()), ",cleared,"), 2u);
}

}  // namespace
}  // namespace razidoziv::test
