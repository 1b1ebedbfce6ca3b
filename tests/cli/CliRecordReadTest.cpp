// razidoziv-cli record --lines: the machine's record and the operator's own merged by time,
// filtered, as text or JSON; damaged lines and records that are not files named on standard
// error while the rest is shown, control characters never raw on the terminal; the exit status says
// whether a line matched. Root has no record of its own, so a test run as root reads the records as
// an operator of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <string>
#include <vector>

#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"
#include "SpecialFiles.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

// Taken from ClearRecordHeader() instead of being typed out, so the records below follow the
// header if it changes. It has to end with its own line break, because the first Line() is
// appended straight to it. Constants in one source file are initialised in the order they stand,
// so it must stay above the records built from it.
const std::string Header = ClearRecordHeader();

// One entry in the form of 12 columns, ended by CRLF. The line setting is quoted because it holds
// commas of its own. Arguments are pasted in as they are, so a customer with a comma, quote or
// line break must come already quoted, as MK3's does. The hex column stays the same whatever
// customer is given.
std::string Line(const std::string& time, const std::string& user, const std::string& serial,
                 const std::string& customer, const std::string& event) {
    return time + "," + user + ",bench,command line,COM3,/dev/ttyS2,\"19200,e,8,1\"," + serial +
           ",03.20-01," + customer + ",41434D45," + event + "\r\n";
}

const std::string MachineRecord =
    Header + Line("2026-12-15T08:00:00.000Z", "ann", "MK1", "ACME", "starting") +
    Line("2026-12-15T08:00:01.500Z", "ann", "MK1", "ACME", "cleared") +
    Line("2026-12-16T09:00:00.000Z", "bob", "MK3", "\"x, \"\"y\"\"\\x0D\\x0Az\"", "failed");

// 16:30 at +08:00 is 08:30 UTC, so this entry belongs after both of ann's and before bob's. The
// apostrophe before =1+1 is part of the stored text and is expected back unchanged in text and
// JSON.
const std::string OwnRecord =
    Header + Line("2026-12-15T16:30:00+08:00", "cy", "MK2", "'=1+1", "starting");

// The lines as text shows them, in order of time.
const std::string Ann1 =
    "2026-12-15 08:00:00 +00:00  starting  MK1  version 03.20-01  customer \"ACME\"  ann@bench  "
    "command line  COM3 /dev/ttyS2 19200,e,8,1\n";
const std::string Ann2 =
    "2026-12-15 08:00:01 +00:00  cleared  MK1  version 03.20-01  customer \"ACME\"  ann@bench  "
    "command line  COM3 /dev/ttyS2 19200,e,8,1\n";
const std::string Cy =
    "2026-12-15 08:30:00 +00:00  starting  MK2  version 03.20-01  customer \"'=1+1\"  cy@bench  "
    "command line  COM3 /dev/ttyS2 19200,e,8,1  (own record)\n";
const std::string Bob =
    "2026-12-16 09:00:00 +00:00  failed  MK3  version 03.20-01  customer \"x, \"y\"\\x0D\\x0Az\"  "
    "bob@bench  command line  COM3 /dev/ttyS2 19200,e,8,1\n";

// Goes to standard output together with status 1; with --json an object with empty arrays takes
// its place.
const std::string NoLine = "No line of the record of clears matches.\n";

class CliRecordReadTest : public CliFixture {
  protected:
    fs::path OwnFile() const { return record_.path() / "razidoziv" / "clears.csv"; }

    // Must run before Record(), since the program reads the files as they are when it starts. A
    // test that needs a missing, damaged or refused record plants its own files instead.
    void WriteRecords() {
        WriteFile(record_.machineFile(), MachineRecord);
        WriteFile(OwnFile(), OwnRecord);
    }

    // razidoziv-cli record as an operator; root has no record of its own.
    ProgramResult Record(std::vector<std::string> arguments) {
        // Callers pass options only; the command is put in front here.
        arguments.insert(arguments.begin(), "record");
        return geteuid() != 0 ? RunCli(arguments) : RunCliAsOperator(arguments);
    }
};

TEST_F(CliRecordReadTest, MergesBothRecordsByTime) {
    WriteRecords();

    const ProgramResult result = Record({"--lines"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, Ann1 + Ann2 + Cy + Bob);
    EXPECT_EQ(result.err, "");
}

// One set of options, given without --lines, and what it must leave of the four entries that
// WriteRecords() plants.
struct FilterCase {
    const char* name;
    std::vector<std::string> arguments;
    // 0 when at least one entry is shown, 1 when the filters leave none.
    int status;
    std::string out;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in a failure
// instead of the bytes of the struct, so it has to stay in the same namespace as FilterCase.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class CliRecordFilterTest : public CliRecordReadTest,
                            public ::testing::WithParamInterface<FilterCase> {};

TEST_P(CliRecordFilterTest, ShowsTheLinesThatMatch) {
    WriteRecords();

    std::vector<std::string> arguments = GetParam().arguments;
    arguments.push_back("--lines");
    const ProgramResult result = Record(arguments);

    ASSERT_EQ(result.exitCode, GetParam().status) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Filters, CliRecordFilterTest,
    ::testing::Values(
        FilterCase{"serial_in_the_machines_record", {"--serial", "MK1"}, 0, Ann1 + Ann2},
        FilterCase{"serial_in_the_own_record", {"--serial=MK2"}, 0, Cy},
        FilterCase{"serial_nowhere", {"--serial", "MK9"}, 1, NoLine},
        FilterCase{"since_a_date", {"--since", "2026-12-16"}, 0, Bob},
        FilterCase{"since_a_time_in_utc", {"--since", "2026-12-15T08:00:01.5"}, 0, Ann2 + Cy + Bob},
        FilterCase{"since_a_time_in_a_zone", {"--since", "2026-12-15T16:30+08:00"}, 0, Cy + Bob},
        FilterCase{
            "serial_and_since", {"--serial", "MK1", "--since", "2026-12-15T08:00:01Z"}, 0, Ann2},
        FilterCase{"since_after_everything", {"--since", "2027-01-01"}, 1, NoLine},
        FilterCase{"nothing_in_json",
                   {"--since", "2027-01-01", "--json"},
                   1,
                   "{\"schema\":\"razidoziv-record\",\"schema_version\":2,\"clears\":[],"
                   "\"lines\":[]}\n"},
        FilterCase{"chinese",
                   {"--serial", "MK1", "--language", "chinesegb"},
                   0,
                   "2026-12-15 08:00:00 +00:00  开始清除  MK1  版本 03.20-01  客户 \"ACME\"  "
                   "ann@bench  命令行  COM3 /dev/ttyS2 19200,e,8,1\n"
                   "2026-12-15 08:00:01 +00:00  已清除  MK1  版本 03.20-01  客户 \"ACME\"  "
                   "ann@bench  命令行  COM3 /dev/ttyS2 19200,e,8,1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRecordReadTest, JsonGivesEveryColumnAndTheRecordOfEachLine) {
    WriteRecords();

    const ProgramResult result = Record({"--json", "--since", "2026-12-15T08:00:01Z"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
    ASSERT_TRUE(document.isObject()) << result.out;
    const QJsonArray lines = document.object()["lines"].toArray();
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject own = lines[1].toObject();
    const QJsonObject expected{
        {"time", "2026-12-15T16:30:00+08:00"},
        {"user", "cy"},
        {"machine", "bench"},
        {"face", "command_line"},
        {"port", "COM3"},
        {"device", "/dev/ttyS2"},
        {"line_setting", "19200,e,8,1"},
        {"serial", "MK2"},
        {"version", "03.20-01"},
        {"customer", "'=1+1"},
        // Hex in lower case, as in every JSON the program prints; the record keeps its own.
        {"customer_hex", "41434d45"},
        {"event", "starting"},
        {"check", QJsonValue()},
        {"reason", QJsonValue()},
        {"reason_text", QJsonValue()},
        {"clear", ""},
        {"adapter_link", ""},
        {"adapter_usb", ""},
        {"adapter_product", ""},
        {"adapter_serial", ""},
        {"record", "own"},
        {"file", QString::fromStdString(OwnFile().string())},
        {"line_number", 2},
    };
    EXPECT_EQ(own, expected) << result.out;
    EXPECT_EQ(lines[0].toObject()["record"].toString(), "machine");
    EXPECT_EQ(lines[2].toObject()["customer"].toString(), "x, \"y\"\\x0D\\x0Az");
    EXPECT_EQ(lines[2].toObject()["line_number"].toInt(), 4);
}

// A record with a control character typed in: the text stays on one line and reaches the
// terminal with no raw control character, the JSON keeps the character, escaped as JSON.
TEST_F(CliRecordReadTest, ControlCharactersReachNoTerminal) {
    WriteFile(record_.machineFile(),
              Header + Line("2026-12-15T08:00:00.000Z", "ann\x1B]0;owned\x07", "MK1",
                            "caf\xC3\xA9\x01\t\x1B[2J\xC2\x9B", "cleared"));

    const ProgramResult text = Record({"--lines"});
    const ProgramResult json = Record({"--json"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;

    EXPECT_EQ(text.out,
              "2026-12-15 08:00:00 +00:00  cleared  MK1  version 03.20-01  customer "
              "\"caf\xC3\xA9\\x01\\t\\x1B[2J\\x9B\"  ann\\x1B]0;owned\\x07@bench  command line  "
              "COM3 /dev/ttyS2 19200,e,8,1\n");
    EXPECT_EQ(text.err, "");
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    const QJsonArray lines = document.object()["lines"].toArray();
    ASSERT_EQ(lines.size(), 1) << json.out;
    EXPECT_EQ(lines[0].toObject()["customer"].toString(),
              QString::fromUtf8("caf\xC3\xA9\x01\t\x1B[2J\xC2\x9B"));
}

TEST_F(CliRecordReadTest, BrokenLinesAreNamedAndTheRestShown) {
    WriteFile(record_.machineFile(),
              Header + Line("2026-12-15T08:00:00.000Z", "ann", "MK1", "ACME", "starting") +
                  "2026-12-15T08:00:01.000Z,ann,bench,AC\"ME\r\n" +
                  "2026-12-15T08:00:01.200Z,ann,bench,\"ACME\r\n" +
                  Line("2026-12-15T08:00:01.500Z", "ann", "MK1", "ACME", "cleared") +
                  "2026-12-15T08:00:02.000Z,ann,bench,window,COM3");
    WriteFile(OwnFile(), OwnRecord + "not,a,line\r\n" +
                             Line("2026-12-15T16:31:00+08:00", "cy", "MK2", "caf\xE9", "failed"));

    const ProgramResult result = Record({"--lines"});

    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, Ann1 + Ann2 + Cy);
    const std::string machine = record_.machineFile().string();
    const std::string own = OwnFile().string();
    EXPECT_EQ(result.err,
              "razidoziv-cli: " + machine +
                  ":3: this line cannot be read (a quote out of place) and is passed over\n"
                  "razidoziv-cli: " +
                  machine +
                  ":4: this line cannot be read (a quote out of place) and is passed over\n"
                  "razidoziv-cli: " +
                  machine +
                  ":6: this line cannot be read (the file ends inside it) and is passed over\n"
                  "razidoziv-cli: " +
                  own +
                  ":3: this line cannot be read (3 columns instead of 12 or 20) and is passed "
                  "over\n"
                  "razidoziv-cli: " +
                  own +
                  ":4: this line cannot be read (bytes that are not UTF-8) and is passed over\n");
}

// A record begun by an earlier version has no byte-order mark; one begun now has it. Both read
// the same.
TEST_F(CliRecordReadTest, ReadsRecordsWithAndWithoutTheByteOrderMark) {
    ASSERT_EQ(Header.substr(0, 3), "\xEF\xBB\xBF");
    WriteFile(record_.machineFile(), Header.substr(3) + Line("2026-12-15T08:00:00.000Z", "ann",
                                                             "MK1", "ACME", "starting"));
    WriteFile(OwnFile(), OwnRecord);

    const ProgramResult result = Record({"--lines"});

    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, Ann1 + Cy);
    EXPECT_EQ(result.err, "");
}

// A serial number of digits is written behind the apostrophe that keeps its zeros in a
// spreadsheet; the operator types it without.
TEST_F(CliRecordReadTest, ASerialNumberOfDigitsIsFoundAsTyped) {
    WriteFile(record_.machineFile(),
              Header + Line("2026-12-15T08:00:00.000Z", "ann", "'00001234", "ACME", "cleared"));

    const ProgramResult result = Record({"--lines", "--serial", "00001234"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        result.out,
        "2026-12-15 08:00:00 +00:00  cleared  '00001234  version 03.20-01  customer \"ACME\"  "
        "ann@bench  command line  COM3 /dev/ttyS2 19200,e,8,1\n");
}

TEST_F(CliRecordReadTest, MissingRecordsAreNoError) {
    const ProgramResult result = Record({});

    ASSERT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, NoLine);
    EXPECT_EQ(result.err, "");
}

// An object that is not a plain file, put where the machine's record belongs.
struct RefusedCase {
    const char* name;
    // Puts the object at record and tells whether that worked; elsewhere is a readable record that
    // a link can point to. As a plain function pointer it takes only lambdas without captures.
    bool (*plant)(const fs::path& record, const fs::path& elsewhere);
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class CliRefusedRecordTest : public CliRecordReadTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

// The machine's record is not a file of its folder: it is refused at once, the operator's own
// is still shown.
TEST_P(CliRefusedRecordTest, RefusesWithoutBlockingAndShowsTheOther) {
    WriteFile(OwnFile(), OwnRecord);
    WriteFile(record_.path() / "elsewhere.csv", MachineRecord);
    ASSERT_TRUE(GetParam().plant(record_.machineFile(), record_.path() / "elsewhere.csv"));

    const ProgramResult result = Record({"--lines"});

    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, Cy);
    EXPECT_EQ(result.err, "razidoziv-cli: " + record_.machineFile().string() +
                              ": not read: not a regular file (a device, FIFO, socket or folder, "
                              "or a link out of its folder)\n");
}

// Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a reader
// that opened it in the plain way would hang.
INSTANTIATE_TEST_SUITE_P(
    Objects, CliRefusedRecordTest,
    ::testing::Values(RefusedCase{"fifo", [](const fs::path& record,
                                             const fs::path&) { return MakeFifo(record); }},
                      RefusedCase{"link_elsewhere",
                                  [](const fs::path& record, const fs::path& elsewhere) {
                                      return Link(record, elsewhere);
                                  }},
                      RefusedCase{"folder",
                                  [](const fs::path& record, const fs::path&) {
                                      // True only when a folder was newly made, which is what the
                                      // test asserts.
                                      return fs::create_directories(record);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;  // the first line of standard error
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

// The cases bring their own command, since some use scan, so Record(), which puts record in front,
// does not fit here.
class CliRecordUsageTest : public CliFixture, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliRecordUsageTest, WrongUsageIs64) {
    WriteFile(record_.machineFile(), MachineRecord);

    const ProgramResult result = RunCli(GetParam().arguments);

    ASSERT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Usage, CliRecordUsageTest,
    ::testing::Values(
        UsageCase{"since_not_a_date",
                  {"record", "--since", "yesterdy"},
                  "razidoziv-cli: --since needs a time (YYYY-MM-DD, 'YYYY-MM-DD HH:MM[:SS]' or "
                  "YYYY-MM-DDTHH:MM[:SS], local time unless Z or +hh:mm follows; now, today, "
                  "yesterday or tomorrow), not 'yesterdy'; did you mean 'yesterday'?"},
        UsageCase{"since_no_such_day",
                  {"record", "--since=2026-02-30"},
                  "razidoziv-cli: --since needs a time (YYYY-MM-DD, 'YYYY-MM-DD HH:MM[:SS]' or "
                  "YYYY-MM-DDTHH:MM[:SS], local time unless Z or +hh:mm follows; now, today, "
                  "yesterday or tomorrow), not '2026-02-30'"},
        UsageCase{"since_without_value",
                  {"record", "--since"},
                  "razidoziv-cli: missing value after '--since'"},
        UsageCase{"since_with_scan",
                  {"scan", "--since", "2026-12-15"},
                  "razidoziv-cli: --since belongs to record and certificate"},
        UsageCase{
            "second_command", {"record", "scan"}, "razidoziv-cli: unexpected argument 'scan'"},
        UsageCase{
            "lines_with_scan", {"scan", "--lines"}, "razidoziv-cli: --lines belongs to record"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
