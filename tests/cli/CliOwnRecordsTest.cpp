// razidoziv-cli record --own-records: the administrator reads every operator's own record beside
// the machine's, so a clear an operator could not write to the machine's record is not out of
// their sight. The test's records stand for the machine's (RAZIDOZIV_RECORD_DIR) and for the
// operators' (XDG_DATA_HOME): nothing of the machine's own homes is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

std::string Line(const std::string& time, const std::string& user, const std::string& event) {
    return time + "," + user +
           ",bench,command line,COM3,/dev/ttyS2,\"19200,e,8,1\",MK1,03.20-01,"
           "ACME,41434D45," +
           event + "\r\n";
}

struct OwnRecordsCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    bool operatorsShown;
};

void PrintTo(const OwnRecordsCase& c, std::ostream* out) {
    *out << c.name;
}

class CliOwnRecordsTest : public CliFixture,
                          public ::testing::WithParamInterface<OwnRecordsCase> {};

TEST_P(CliOwnRecordsTest, RootReadsTheOperatorsRecordsOnlyWhenAsked) {
    if (geteuid() != 0) GTEST_SKIP() << "the operators' records are root's to read";
    const OwnRecordsCase& c = GetParam();
    WriteFile(record_.machineFile(),
              ClearRecordHeader() + Line("2026-12-15T08:00:00.000Z", "ann", "starting"));
    WriteFile(record_.path() / "razidoziv" / "clears.csv",
              ClearRecordHeader() + Line("2026-12-15T09:00:00.000Z", "cy", "starting"));

    const ProgramResult result = RunCli(c.arguments);

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode != 0) return;
    EXPECT_NE(result.out.find("ann@bench"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("cy@bench") != std::string::npos, c.operatorsShown) << result.out;
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, CliOwnRecordsTest,
    ::testing::Values(
        OwnRecordsCase{"machine_record_alone", {"record", "--lines"}, 0, false},
        OwnRecordsCase{"with_own_records", {"record", "--lines", "--own-records"}, 0, true},
        OwnRecordsCase{"not_beside_verify", {"record", "--verify", "--own-records"}, 64, false},
        OwnRecordsCase{"record_only", {"ports", "--own-records"}, 64, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
