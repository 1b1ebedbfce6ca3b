// The record of clears that razidoziv-cli leaves: a starting line before F06, the outcome
// after, and no F06 at all when the record cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "CsvFields.h"
#include "FileText.h"

namespace razidoziv::test {
namespace {

using Fields = std::vector<std::string>;

// Each line after the header as face, port, line setting, serial, customer hex, event and the
// clear's id.
std::vector<Fields> RecordLines(const std::filesystem::path& file) {
    std::vector<Fields> lines;
    std::istringstream text(ReadFile(file));
    std::string line;
    bool header = true;
    while (std::getline(text, line)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "not a CRLF line: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        const Fields f = SplitCsv(line);
        if (f.size() != 20) {
            ADD_FAILURE() << "not 20 fields: " << line;
            continue;
        }
        lines.push_back({f[3], f[4], f[6], f[7], f[10], f[11], f[15]});
    }
    return lines;
}

const std::string DemoCustomerHex = "54454C5155494E2044454D4F20435553544F4D4552203030303030303031";

struct RecordCase {
    const char* name;
    std::vector<std::string> moduleOptions;
    std::string serial;
    int expectedStatus;
    std::vector<std::string> events;  // in the record, in order
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class CliRecordTest : public CliFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CliRecordTest, EveryClearTriedIsRecordedWithItsOutcome) {
    const RecordCase& c = GetParam();
    std::vector<std::string> options = {"--line", "4800,n,8,1"};
    options.insert(options.end(), c.moduleOptions.begin(), c.moduleOptions.end());
    StartModule(1, options);

    const ProgramResult result = RunCli({"clear", "--serial", c.serial});
    StopModule();

    EXPECT_EQ(result.exitCode, c.expectedStatus) << result.out << result.err;
    if (c.events.empty()) {
        EXPECT_FALSE(std::filesystem::exists(record_.machineFile()));
        return;
    }
    const std::vector<Fields> lines = RecordLines(record_.machineFile());
    ASSERT_FALSE(lines.empty());
    // One clear: the id of its starting line on every line.
    const std::string id = lines.front().back();
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << id;
    std::vector<Fields> expected;
    for (const std::string& event : c.events) {
        expected.push_back(
            {"command line", "COM1", "4800,n,8,1", "MK200417", DemoCustomerHex, event, id});
    }
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CliRecordTest,
    ::testing::Values(
        RecordCase{"cleared", {}, "MK200417", 0, {"starting", "cleared"}},
        RecordCase{"never_confirmed", {"--silent", "F06"}, "MK200417", 2, {"starting", "failed"}},
        RecordCase{"other_module_not_tried", {}, "MK999999", 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither the machine-wide record (a FIFO stands there) nor an operator's own (a file stands
// where its folder should be) can be written: the clear is not started and the output says why.
TEST_F(CliFixture, UnwritableRecordSendsNoClear) {
    std::filesystem::create_directories(record_.machine());
    ASSERT_EQ(mkfifo(record_.machineFile().c_str(), 0600), 0);
    std::ofstream(record_.path() / "razidoziv") << "in the way";
    StartModule(1, {"--line", "4800,n,8,1"});

    const ProgramResult result = RunCli({"clear", "--serial", "MK200417"});

    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_EQ(StopModule(), (std::vector<std::string>{"S01", "V01", "G06"}));
    EXPECT_EQ(result.out.find("Clear Customer Register Ok"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Clear Customer Register Error\nThe register was not cleared: the "
                              "record of clears could not be written.\n" +
                              record_.machineFile().string() + ": not a regular file"),
              std::string::npos)
        << result.out;
}

}  // namespace
}  // namespace razidoziv::test
