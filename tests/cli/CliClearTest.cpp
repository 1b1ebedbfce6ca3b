// razidoziv-cli clear: a complete scan, then the clear, only of the module the command names.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "CliFixture.h"
#include "CsvFields.h"
#include "FileText.h"
#include "HeldTerminal.h"

namespace razidoziv::test {
namespace {

// What a complete scan of the simulated module on COM1 prints. Expected outputs that begin with it
// add only what the clear says, and its size is the offset at which the confirmation has to start.
const std::string ScanLines =
    "Get Module Info Ok. (COM : #1)\nS/N : MK200417\nVER : 03.20-01\n"
    "Customer : TELQUIN DEMO CUSTOMER 00000001\n";

struct ClearCase {
    const char* name;
    std::vector<std::string> moduleOptions;  // beside the line setting
    std::string serial;
    // 0 when the clear was confirmed and read back, 3 when the module found has another serial, 2
    // when the scan or the clear failed.
    int expectedStatus;
    std::string expectedOut;
    // Compared whole and in order, so one request too many fails the case just as a missing one
    // does.
    std::vector<std::string> expectedFrames;
};

// GoogleTest finds this through the namespace of ClearCase and prints the short name instead of
// the object's bytes.
void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

class CliClearTest : public CliFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(CliClearTest, ClearsOnlyTheNamedModule) {
    const ClearCase& c = GetParam();
    // The frame lists below have a single S01 before V01, so the module has to sit at a line
    // setting the scan gets an answer on at its first attempt; one tried later would add the
    // frames sent at the silent settings.
    std::vector<std::string> options = {"--line", "4800,n,8,1"};
    options.insert(options.end(), c.moduleOptions.begin(), c.moduleOptions.end());
    StartModule(1, options);
    const ProgramResult result = RunCli({"clear", "--serial", c.serial});
    EXPECT_EQ(result.exitCode, c.expectedStatus) << result.err;
    EXPECT_EQ(result.out, c.expectedOut);
    // On success the confirmation follows the scan lines directly; otherwise find must give npos,
    // which the "Clear Customer Register Error" text also does, as it lacks the Ok.
    EXPECT_EQ(result.out.find("Clear Customer Register Ok"),
              c.expectedStatus == 0 ? ScanLines.size() : std::string::npos);
    EXPECT_EQ(StopModule(), c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Serials, CliClearTest,
    ::testing::Values(
        ClearCase{"named_module",
                  {},
                  "MK200417",
                  0,
                  ScanLines + "Clear Customer Register Ok\n",
                  {"S01", "V01", "G06", "S01", "F06", "G06"}},
        ClearCase{"other_module",
                  {},
                  "MK999999",
                  3,
                  "Found module MK200417, not MK999999; MK999999 was not cleared.\n",
                  {"S01", "V01", "G06"}},
        ClearCase{"clear_never_confirmed",
                  {"--silent", "F06"},
                  "MK200417",
                  2,
                  ScanLines + "Clear Customer Register Error\n"
                              "the module did not confirm the clear\n",
                  {"S01", "V01", "G06", "S01", "F06", "S01", "F06"}},
        // The module confirms F06 but keeps its register: read back, it is not cleared.
        ClearCase{"confirmed_but_kept",
                  {"--clear-keeps", "32"},
                  "MK200417",
                  2,
                  ScanLines +
                      "not cleared: the register reads back \"TELQUIN DEMO CUSTOMER 00000001  \" "
                      "(54454C5155494E2044454D4F20435553544F4D45522030303030303030312020)\n",
                  {"S01", "V01", "G06", "S01", "F06", "G06"}},
        ClearCase{"confirmed_but_half_kept",
                  {"--clear-keeps", "16"},
                  "MK200417",
                  2,
                  ScanLines +
                      "not cleared: the register reads back \"TELQUIN DEMO CUS****************\" "
                      "(54454C5155494E2044454D4F204355532A2A2A2A2A2A2A2A2A2A2A2A2A2A2A2A)\n",
                  {"S01", "V01", "G06", "S01", "F06", "G06"}},
        ClearCase{"module_without_customer",
                  {"--silent", "G06"},
                  "MK200417",
                  2,
                  "Get Module Info Error. (COM : #1)\nS/N : MK200417\nVER : 03.20-01\n"
                  "Customer : ******************************\n",
                  {"S01", "V01", "G06"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The record takes a clear's starting line and then no more, as on a disk that fills up: the
// program runs under a file-size limit at what the record holds once that line is in. The
// module is cleared all the same, but the clear is not Ok, and it says so.
class CliUnrecordedTest : public CliFixture {
  protected:
    ProgramResult RunCliWithFileLimit(const std::vector<std::string>& arguments,
                                      std::size_t limit) {
        std::vector<std::string> command = {"--fsize=" + std::to_string(limit), "--",
                                            RAZIDOZIV_CLI};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // A write past the limit then fails as on a full disk instead of ending the program.
        struct sigaction ignore {};
        struct sigaction before {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &before);
        ProgramRun run(
            "/usr/bin/prlimit", command,
            EnvironmentWithoutDisplay({"RAZIDOZIV_RECORD_DIR=" + record_.machine().string(),
                                       "XDG_DATA_HOME=" + record_.path().string()}));
        sigaction(SIGXFSZ, &before, nullptr);
        EXPECT_TRUE(run.started());
        ProgramResult result = run.Wait(Generous);
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        return result;
    }

    std::string Record() const { return ReadFile(record_.machineFile()); }

    // The length of the record's first starting line, after its header: the next clear of the
    // same module at the same place writes one as long.
    std::size_t StartingLength() const {
        const std::string record = Record();
        const std::size_t header = record.find("\r\n") + 2;
        return record.find("\r\n", header) + 2 - header;
    }
};

// The frames of three clears of the module, each with its scan and read-back.
std::vector<std::string> ThreeClears() {
    const std::vector<std::string> clear = {"S01", "V01", "G06", "S01", "F06", "G06"};
    std::vector<std::string> frames;
    for (int i = 0; i < 3; ++i) frames.insert(frames.end(), clear.begin(), clear.end());
    return frames;
}

TEST_F(CliUnrecordedTest, ClearWhoseOutcomeIsNotRecordedIsNeverOk) {
    StartModule(1, {"--line", "4800,n,8,1"});
    ASSERT_EQ(RunCli({"clear", "--serial", "MK200417"}).exitCode, 0);
    const std::string before = Record();
    const std::size_t startingLength = StartingLength();

    const std::size_t limit = before.size() + startingLength;
    const ProgramResult text = RunCliWithFileLimit({"clear", "--serial", "MK200417"}, limit);

    EXPECT_EQ(text.exitCode, 7) << text.err;
    EXPECT_EQ(text.out,
              "Get Module Info Ok. (COM : #1)\nS/N : MK200417\nVER : 03.20-01\n"
              "Customer : ******************************\n"
              "Clear Customer Register Error\n"
              "The register was cleared, but the record of clears could not take the clear's "
              "outcome.\n");
    const std::string after = Record();
    ASSERT_EQ(after.size(), limit) << after;
    std::string starting = after.substr(before.size());
    starting.resize(starting.size() - 2);
    EXPECT_EQ(SplitCsv(starting).at(11), "starting");

    const ProgramResult json =
        RunCliWithFileLimit({"clear", "--json", "--serial", "MK200417"}, limit + startingLength);

    EXPECT_EQ(json.exitCode, 7) << json.err;
    EXPECT_NE(json.out.find("\"check\":\"read_back\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"outcome\":\"cleared\",\"outcome_text\":\"Clear Customer Register "
                            "Error\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"reason\":\"record_failed\",\"reason_text\":\"the register was "
                            "cleared, but the record of clears did not take the clear's outcome\""),
              std::string::npos)
        << json.out;
    EXPECT_EQ(Record().size(), limit + startingLength);
    EXPECT_EQ(StopModule(), ThreeClears());
}

TEST_F(CliUnrecordedTest, NotClearedAndNotRecordedSaysBoth) {
    StartModule(1, {"--line", "4800,n,8,1", "--clear-keeps", "32"});
    ASSERT_EQ(RunCli({"clear", "--serial", "MK200417"}).exitCode, 2);
    const std::size_t limit = Record().size() + StartingLength();
    const std::string readBack =
        "not cleared: the register reads back \"TELQUIN DEMO CUSTOMER 00000001  \" "
        "(54454C5155494E2044454D4F20435553544F4D45522030303030303030312020)";

    const ProgramResult text = RunCliWithFileLimit({"clear", "--serial", "MK200417"}, limit);

    EXPECT_EQ(text.exitCode, 7) << text.err;
    EXPECT_EQ(text.out, ScanLines + readBack +
                            "\nThe register was not cleared, and the record of clears could not "
                            "take the clear's outcome.\n");
    EXPECT_EQ(Record().size(), limit);

    const ProgramResult json =
        RunCliWithFileLimit({"clear", "--json", "--serial", "MK200417"}, limit + StartingLength());

    EXPECT_EQ(json.exitCode, 7) << json.err;
    EXPECT_NE(json.out.find("\"outcome\":\"not_cleared\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"reason\":\"record_failed\",\"reason_text\":\"the record of "
                            "clears did not take the clear's outcome; not cleared: the register "
                            "reads back \\\"TELQUIN DEMO CUSTOMER 00000001  \\\" "
                            "(54454C5155494E2044454D4F20435553544F4D45522030303030303030312020)\""),
              std::string::npos)
        << json.out;
    EXPECT_EQ(StopModule(), ThreeClears());
}

// A module whose every reply leaves it 10 ms after the limit, and that goes on receiving
// meanwhile, answers each request during the next one's wait. It is never shown with another
// reply's fields, and no clear is reported or recorded on a reply that was not its confirmation.
TEST_F(CliFixture, SlowModuleIsNeverCrossedNorCleared) {
    StartModule(5, {"--line", "4800,n,8,1", "--delay", "260", "--silent", "F06"});
    const ProgramResult scan = RunCli({"scan", "--json", "--port", "COM5"});
    EXPECT_NE(scan.exitCode, 0) << scan.out;
    // A version beginning with MK would be the late serial number reply taken as the answer to
    // V01.
    EXPECT_EQ(scan.out.find("\"version\":\"MK"), std::string::npos) << scan.out;
    // The doubled backslash makes this search for the escape as JSON prints it, not for the
    // control character itself.
    EXPECT_EQ(scan.out.find("\"customer\":\"\\u000f"), std::string::npos) << scan.out;
    const ProgramResult clear = RunCli({"clear", "--serial", "MK200417"});
    EXPECT_NE(clear.exitCode, 0) << clear.out;
    EXPECT_EQ(clear.out.find("Clear Customer Register Ok"), std::string::npos) << clear.out;
    // Stricter than the output check: F06 must not even be sent, because the scan before it did
    // not succeed.
    for (const std::string& frame : StopModule()) EXPECT_NE(frame, "F06");
    EXPECT_EQ(ReadFile(record_.machineFile()).find(",cleared"), std::string::npos);
}

// A clear whose port is held by another program at the scan says so: the module may be there.
TEST_F(CliFixture, NotFoundNamesThePortPassedOver) {
    StartModule(1, {"--line", "4800,n,8,1"});
    // Declared in the test body so that the terminal stays held through both runs below.
    HeldTerminal held;
    ASSERT_TRUE(held.Start("port-holder")) << "cannot hold a terminal";
    ports_.Link(2, held.terminalPath());
    // COM1 answers with MK200417, so the serial asked for is not there, and COM2 could not be
    // looked at. The status is 3, as for another module, and only the passed over list tells that
    // the search was incomplete.
    const ProgramResult json =
        RunCli({"clear", "--json", "--serial", "MK200623", "--port", "COM1", "--port", "COM2"});
    EXPECT_EQ(json.exitCode, 3) << json.err;
    EXPECT_NE(json.out.find("\"passed_over\":[{\"device\":"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"port_name\":\"COM2\",\"reason\":\"busy\""), std::string::npos)
        << json.out;
    const ProgramResult text =
        RunCli({"clear", "--serial", "MK200623", "--port", "COM1", "--port", "COM2"});
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_NE(text.out.find("Ports passed over:\nCOM2 ("), std::string::npos) << text.out;
}

// After a clear the next scan, at the place the first one stored, reads asterisks.
TEST_F(CliFixture, ClearedRegisterReadsAsAsterisks) {
    StartModule(1, {"--line", "4800,n,8,1"});
    // The module is not restarted between the two runs, so the scan reads the register this clear
    // left behind.
    ASSERT_EQ(RunCli({"clear", "--serial", "MK200417"}).exitCode, 0);
    const ProgramResult scan = RunCli({"scan", "--json"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_NE(scan.out.find("\"customer\":\"" + std::string(30, '*') + "\""), std::string::npos)
        << scan.out;
    EXPECT_NE(scan.out.find("\"outcome\":\"found\""), std::string::npos) << scan.out;
}

// In the other module's language, and for scripts.
TEST_F(CliFixture, OtherModuleInChineseAndJson) {
    StartModule(1, {"--line", "4800,n,8,1"});
    const ProgramResult text =
        RunCli({"clear", "--serial", "MK000001", "--language", "chinesebig5"});
    EXPECT_EQ(text.exitCode, 3);
    const std::string last = "找到的模組序號為 MK200417，不是 MK000001；MK000001 未清除。\n";
    ASSERT_GE(text.out.size(), last.size()) << text.out;
    EXPECT_EQ(text.out.substr(text.out.size() - last.size()), last);
    const ProgramResult json = RunCli({"clear", "--json", "--serial", "MK000001"});
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_NE(json.out.find("\"outcome\":\"other_module\",\"outcome_text\":\"Found module "
                            "MK200417, not MK000001; MK000001 was not cleared.\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"requested_serial\":\"MK000001\""), std::string::npos) << json.out;
    for (const std::string& frame : StopModule()) EXPECT_NE(frame, "F06");
}

}  // namespace
}  // namespace razidoziv::test
