// razidoziv-cli record in a person's time: each time shown in the zone TZ names, to the second
// with its offset, while the JSON keeps the record's UTC; --since and --until read as local time
// unless a zone is named, --since keeping what is at or after it and --until what is before it;
// -n the newest clears (or lines), oldest first unless -r turns them round. The zone is set for
// each run, so the machine's own plays no part.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <utility>
#include <vector>

#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"

namespace razidoziv::test {
namespace {

const std::string Header = ClearRecordHeader();

std::string Line(const std::string& time, const std::string& serial, const std::string& event,
                 const std::string& id) {
    const std::string check = event == "starting" ? "" : "read back";
    return time + ",ann,bench,command line,COM3,/dev/ttyUSB0,\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41434D45," + event + "," + check + ",,," + id +
           ",,0403:6001,FTDI FT232R USB UART,A10K3ZQ1\r\n";
}

// A clear of the module with the number: its starting line and its outcome a second later.
std::string Clear(int number, const std::string& serial, const std::string& started,
                  const std::string& ended) {
    const std::string id = "00000000-0000-4000-8000-00000000000" + std::to_string(number);
    return Line(started, serial, "starting", id) + Line(ended, serial, "cleared", id);
}

const std::string Place =
    "  version 03.20-01  customer \"ACME\"  ann@bench  command line  COM3 /dev/ttyUSB0 "
    "19200,e,8,1\n";

// A clear as text shows it, at the time shown.
std::string Shown(const std::string& time, const std::string& serial) {
    return time + "  cleared (read back)  took 1.000 s  " + serial + Place;
}

// A line as record --lines shows it.
std::string ShownLine(const std::string& time, const std::string& event,
                      const std::string& serial) {
    return time + "  " + (event == "starting" ? std::string("starting") : event + " (read back)") +
           "  " + serial + Place;
}

const std::string NoLine = "No line of the record of clears matches.\n";

struct TimeCase {
    const char* name;
    std::string zone;  // TZ
    std::vector<std::string> arguments;
    int status;
    std::string out;
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.name;
}

class CliRecordTimeTest : public CliFixture, public ::testing::WithParamInterface<TimeCase> {
  protected:
    void Check(const std::string& record) {
        WriteFile(record_.machineFile(), record);
        std::vector<std::string> arguments = GetParam().arguments;
        arguments.insert(arguments.begin(), "record");

        const ProgramResult result = RunCli(arguments, {"TZ=" + GetParam().zone});

        EXPECT_EQ(result.exitCode, GetParam().status) << result.err;
        EXPECT_EQ(result.out, GetParam().out);
        EXPECT_EQ(result.err, "");
    }
};

// A clear in winter, one in summer.
const std::string TwoSeasons =
    Header + Clear(1, "MK1", "2027-01-03T17:00:05.250Z", "2027-01-03T17:00:06.250Z") +
    Clear(2, "MK2", "2027-07-01T09:30:00.000Z", "2027-07-01T09:30:01.000Z");

class CliRecordShownTimeTest : public CliRecordTimeTest {};

TEST_P(CliRecordShownTimeTest, ShowsTimesInTheZone) {
    Check(TwoSeasons);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CliRecordShownTimeTest,
    ::testing::Values(TimeCase{"berlin",
                               "Europe/Berlin",
                               {},
                               0,
                               Shown("2027-01-03 18:00:05 +01:00", "MK1") +
                                   Shown("2027-07-01 11:30:00 +02:00", "MK2")},
                      TimeCase{"new_york",
                               "America/New_York",
                               {},
                               0,
                               Shown("2027-01-03 12:00:05 -05:00", "MK1") +
                                   Shown("2027-07-01 05:30:00 -04:00", "MK2")},
                      TimeCase{"utc",
                               "UTC",
                               {},
                               0,
                               Shown("2027-01-03 17:00:05 +00:00", "MK1") +
                                   Shown("2027-07-01 09:30:00 +00:00", "MK2")},
                      TimeCase{"kolkata",
                               "Asia/Kolkata",
                               {},
                               0,
                               Shown("2027-01-03 22:30:05 +05:30", "MK1") +
                                   Shown("2027-07-01 15:00:00 +05:30", "MK2")},
                      TimeCase{"tz_with_a_colon",
                               ":Asia/Kolkata",
                               {},
                               0,
                               Shown("2027-01-03 22:30:05 +05:30", "MK1") +
                                   Shown("2027-07-01 15:00:00 +05:30", "MK2")},
                      TimeCase{"lines_in_new_york",
                               "America/New_York",
                               {"--lines", "--serial", "MK1"},
                               0,
                               ShownLine("2027-01-03 12:00:05 -05:00", "starting", "MK1") +
                                   ShownLine("2027-01-03 12:00:06 -05:00", "cleared", "MK1")}),
    [](const auto& info) { return std::string(info.param.name); });

// The JSON, like the record and the journal, keeps UTC whatever the zone.
TEST_F(CliRecordTimeTest, JsonKeepsTheRecordsUtc) {
    WriteFile(record_.machineFile(), TwoSeasons);

    const ProgramResult result = RunCli({"record", "--json"}, {"TZ=Asia/Kolkata"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    const QJsonArray clears = document["clears"].toArray();
    ASSERT_EQ(clears.size(), 2) << result.out;
    EXPECT_EQ(clears[0].toObject()["started"].toString(), "2027-01-03T17:00:05.250Z");
    EXPECT_EQ(clears[1].toObject()["ended"].toString(), "2027-07-01T09:30:01.000Z");
    const QJsonArray lines = document["lines"].toArray();
    ASSERT_EQ(lines.size(), 4) << result.out;
    EXPECT_EQ(lines[0].toObject()["time"].toString(), "2027-01-03T17:00:05.250Z");
}

// In Berlin (UTC+1 in January): a clear a millisecond before 18:00, one at 18:00, one at
// 23:59:59 and one at midnight.
const std::string Evening =
    Header + Clear(1, "MK1", "2027-01-03T16:59:59.999Z", "2027-01-03T17:00:00.999Z") +
    Clear(2, "MK2", "2027-01-03T17:00:00.000Z", "2027-01-03T17:00:01.000Z") +
    Clear(3, "MK3", "2027-01-03T22:59:59.000Z", "2027-01-03T23:00:00.000Z") +
    Clear(4, "MK4", "2027-01-03T23:00:00.000Z", "2027-01-03T23:00:01.000Z");

const std::string Mk1 = Shown("2027-01-03 17:59:59 +01:00", "MK1");
const std::string Mk2 = Shown("2027-01-03 18:00:00 +01:00", "MK2");
const std::string Mk3 = Shown("2027-01-03 23:59:59 +01:00", "MK3");
const std::string Mk4 = Shown("2027-01-04 00:00:00 +01:00", "MK4");

class CliRecordWindowTest : public CliRecordTimeTest {};

TEST_P(CliRecordWindowTest, KeepsTheClearsFromSinceToBeforeUntil) {
    Check(Evening);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CliRecordWindowTest,
    ::testing::Values(
        TimeCase{"since_local_is_inclusive",
                 "Europe/Berlin",
                 {"--since", "2027-01-03 18:00"},
                 0,
                 Mk2 + Mk3 + Mk4},
        TimeCase{"since_local_with_t_and_seconds",
                 "Europe/Berlin",
                 {"--since=2027-01-03T18:00:00"},
                 0,
                 Mk2 + Mk3 + Mk4},
        TimeCase{"since_z_is_utc", "Europe/Berlin", {"--since", "2027-01-03T18:00Z"}, 0, Mk3 + Mk4},
        TimeCase{"since_with_an_offset",
                 "Europe/Berlin",
                 {"--since", "2027-01-03T12:00-05:00"},
                 0,
                 Mk2 + Mk3 + Mk4},
        TimeCase{"since_in_another_zone",
                 "America/New_York",
                 {"--since", "2027-01-03 12:00"},
                 0,
                 Shown("2027-01-03 12:00:00 -05:00", "MK2") +
                     Shown("2027-01-03 17:59:59 -05:00", "MK3") +
                     Shown("2027-01-03 18:00:00 -05:00", "MK4")},
        TimeCase{"until_is_exclusive", "Europe/Berlin", {"--until", "2027-01-03 18:00"}, 0, Mk1},
        TimeCase{"until_a_date_is_its_midnight",
                 "Europe/Berlin",
                 {"--until", "2027-01-04"},
                 0,
                 Mk1 + Mk2 + Mk3},
        TimeCase{
            "since_a_date_is_its_midnight", "Europe/Berlin", {"--since", "2027-01-04"}, 0, Mk4},
        TimeCase{"one_local_day",
                 "Europe/Berlin",
                 {"--since", "2027-01-03", "--until", "2027-01-04"},
                 0,
                 Mk1 + Mk2 + Mk3},
        TimeCase{"since_and_until_one_clear",
                 "Europe/Berlin",
                 {"--since", "2027-01-03 18:00", "--until", "2027-01-03 18:00:01"},
                 0,
                 Mk2},
        TimeCase{
            "until_before_everything", "Europe/Berlin", {"--until", "2027-01-03 17:59"}, 1, NoLine},
        TimeCase{"lines_end_before_until",
                 "Europe/Berlin",
                 {"--lines", "--since", "2027-01-03 23:59:59", "--until", "2027-01-04 00:00:01"},
                 0,
                 ShownLine("2027-01-03 23:59:59 +01:00", "starting", "MK3") +
                     ShownLine("2027-01-04 00:00:00 +01:00", "cleared", "MK3") +
                     ShownLine("2027-01-04 00:00:00 +01:00", "starting", "MK4")}),
    [](const auto& info) { return std::string(info.param.name); });

// Berlin's clocks go from 02:00 to 03:00 on 2027-03-28 and from 03:00 back to 02:00 on
// 2027-10-31: a clear just before and one at 03:30 summer time on the first day, one at 02:30
// summer time and one at 02:30 winter time on the second.
const std::string ClockChanges =
    Header + Clear(1, "MK1", "2027-03-28T01:29:59.000Z", "2027-03-28T01:30:00.000Z") +
    Clear(2, "MK2", "2027-03-28T01:30:00.000Z", "2027-03-28T01:30:01.000Z") +
    Clear(3, "MK3", "2027-10-31T00:30:00.000Z", "2027-10-31T00:30:01.000Z") +
    Clear(4, "MK4", "2027-10-31T01:30:00.000Z", "2027-10-31T01:30:01.000Z");

const std::string Spring1 = Shown("2027-03-28 03:29:59 +02:00", "MK1");
const std::string Spring2 = Shown("2027-03-28 03:30:00 +02:00", "MK2");
const std::string AutumnSummer = Shown("2027-10-31 02:30:00 +02:00", "MK3");
const std::string AutumnWinter = Shown("2027-10-31 02:30:00 +01:00", "MK4");

class CliRecordClockChangeTest : public CliRecordTimeTest {};

TEST_P(CliRecordClockChangeTest, ReadsSkippedAndRepeatedHoursOneWay) {
    Check(ClockChanges);
}

INSTANTIATE_TEST_SUITE_P(
    ClockChanges, CliRecordClockChangeTest,
    ::testing::Values(
        TimeCase{"all_shown_with_their_offsets",
                 "Europe/Berlin",
                 {},
                 0,
                 Spring1 + Spring2 + AutumnSummer + AutumnWinter},
        TimeCase{"skipped_time_moves_forward_by_the_skip",
                 "Europe/Berlin",
                 {"--since", "2027-03-28 02:30", "--until", "2027-04-01"},
                 0,
                 Spring2},
        TimeCase{
            "until_a_skipped_time", "Europe/Berlin", {"--until", "2027-03-28 02:30"}, 0, Spring1},
        TimeCase{"repeated_time_is_the_earlier",
                 "Europe/Berlin",
                 {"--since", "2027-10-31 02:30"},
                 0,
                 AutumnSummer + AutumnWinter},
        TimeCase{"until_a_repeated_time",
                 "Europe/Berlin",
                 {"--since", "2027-10-01", "--until", "2027-10-31 02:30"},
                 1,
                 NoLine},
        TimeCase{"repeated_time_named_by_its_offset",
                 "Europe/Berlin",
                 {"--since", "2027-10-31 02:30+01:00"},
                 0,
                 AutumnWinter}),
    [](const auto& info) { return std::string(info.param.name); });

// Four clears an hour apart in UTC, the first and the last of the same module.
const std::string Morning =
    Header + Clear(1, "MK1", "2027-01-03T08:00:00.000Z", "2027-01-03T08:00:01.000Z") +
    Clear(2, "MK2", "2027-01-03T09:00:00.000Z", "2027-01-03T09:00:01.000Z") +
    Clear(3, "MK3", "2027-01-03T10:00:00.000Z", "2027-01-03T10:00:01.000Z") +
    Clear(4, "MK1", "2027-01-03T11:00:00.000Z", "2027-01-03T11:00:01.000Z");

const std::string At8 = Shown("2027-01-03 08:00:00 +00:00", "MK1");
const std::string At9 = Shown("2027-01-03 09:00:00 +00:00", "MK2");
const std::string At10 = Shown("2027-01-03 10:00:00 +00:00", "MK3");
const std::string At11 = Shown("2027-01-03 11:00:00 +00:00", "MK1");

class CliRecordOrderTest : public CliRecordTimeTest {};

TEST_P(CliRecordOrderTest, ShowsTheNewestInTheOrderAskedFor) {
    Check(Morning);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CliRecordOrderTest,
    ::testing::Values(
        TimeCase{"oldest_first", "UTC", {}, 0, At8 + At9 + At10 + At11},
        TimeCase{"reverse", "UTC", {"--reverse"}, 0, At11 + At10 + At9 + At8},
        TimeCase{"reverse_short", "UTC", {"-r"}, 0, At11 + At10 + At9 + At8},
        TimeCase{"newest_two_oldest_first", "UTC", {"-n", "2"}, 0, At10 + At11},
        TimeCase{"newest_two_reversed", "UTC", {"-n", "2", "-r"}, 0, At11 + At10},
        TimeCase{"newest_long_form", "UTC", {"--newest=1"}, 0, At11},
        TimeCase{"newest_joined_to_its_letter", "UTC", {"-n3"}, 0, At9 + At10 + At11},
        TimeCase{"newest_more_than_there_are", "UTC", {"-n", "10"}, 0, At8 + At9 + At10 + At11},
        TimeCase{"newest_of_one_module", "UTC", {"--serial", "MK1", "-n", "1"}, 0, At11},
        TimeCase{"newest_before_until", "UTC", {"--until", "2027-01-03T10:00Z", "-n", "1"}, 0, At9},
        TimeCase{"newest_since_reversed",
                 "UTC",
                 {"--since", "2027-01-03 09:00", "-n", "2", "--reverse"},
                 0,
                 At11 + At10},
        TimeCase{"newest_lines",
                 "UTC",
                 {"--lines", "-n", "3"},
                 0,
                 ShownLine("2027-01-03 10:00:01 +00:00", "cleared", "MK3") +
                     ShownLine("2027-01-03 11:00:00 +00:00", "starting", "MK1") +
                     ShownLine("2027-01-03 11:00:01 +00:00", "cleared", "MK1")},
        TimeCase{"newest_lines_reversed",
                 "UTC",
                 {"--lines", "-n", "2", "-r"},
                 0,
                 ShownLine("2027-01-03 11:00:01 +00:00", "cleared", "MK1") +
                     ShownLine("2027-01-03 11:00:00 +00:00", "starting", "MK1")}),
    [](const auto& info) { return std::string(info.param.name); });

// In JSON, -n counts each list on its own and -r turns both round; --until holds for both.
TEST_F(CliRecordTimeTest, JsonTakesTheNewestAndTheOrder) {
    WriteFile(record_.machineFile(), Morning);

    const ProgramResult result = RunCli(
        {"record", "--json", "-n", "2", "-r", "--until", "2027-01-03T11:00:01Z"}, {"TZ=UTC"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    std::vector<std::pair<std::string, std::string>> clears;
    for (const auto& clear : document["clears"].toArray()) {
        clears.emplace_back(clear.toObject()["serial"].toString().toStdString(),
                            clear.toObject()["started"].toString().toStdString());
    }
    const std::vector<std::pair<std::string, std::string>> newestClears = {
        {"MK1", "2027-01-03T11:00:00.000Z"}, {"MK3", "2027-01-03T10:00:00.000Z"}};
    EXPECT_EQ(clears, newestClears) << result.out;
    std::vector<std::string> lines;
    for (const auto& line : document["lines"].toArray()) {
        lines.push_back(line.toObject()["time"].toString().toStdString() + " " +
                        line.toObject()["event"].toString().toStdString());
    }
    const std::vector<std::string> newestLines = {"2027-01-03T11:00:00.000Z starting",
                                                  "2027-01-03T10:00:01.000Z cleared"};
    EXPECT_EQ(lines, newestLines) << result.out;
}

}  // namespace
}  // namespace razidoziv::test
