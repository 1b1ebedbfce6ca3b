// Times in a person's zone: shown to the second with the zone's offset, typed as local time
// unless a zone is named, the hour a clock skips and the hour it passes twice each read one way.
// The zones come from the tz database by name, so the machine's own zone plays no part.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <optional>
#include <string>

#include "ClearRecordReader.h"
#include "LocalTime.h"

namespace razidoziv::cli {
namespace {

// An unknown id gives an invalid QTimeZone, not an exception, so the check names the missing zone
// here instead of leaving a puzzling time mismatch. ASSERT cannot be used in a function that
// returns a value, so the test goes on after the failure.
QTimeZone Zone(const char* name) {
    const QTimeZone zone{QByteArray(name)};
    EXPECT_TRUE(zone.isValid()) << name << " is not in the tz database (tzdata)";
    return zone;
}

// Reads a case's UTC instant with IsoTimeMs. A text it refuses fails the test by name and counts
// as 0, the start of 1970, so an empty optional is not dereferenced.
std::int64_t Utc(const char* iso) {
    const std::optional<std::int64_t> ms = IsoTimeMs(iso);
    EXPECT_TRUE(ms.has_value()) << iso;
    return ms.value_or(0);
}

// Puts a time and a refusal into one text form, so a table column can expect either: no value
// gives "nothing", 0 gives "1970-01-01T00:00:00.000Z". The milliseconds are written even when
// zero, so expected texts need their ".000".
std::string UtcOf(std::optional<std::int64_t> ms) {
    if (!ms) return "nothing";
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

// utc is the instant handed to ShownTime once Utc has read it; shown is the whole text expected
// back, offset included.
struct ShownCase {
    const char* name;
    const char* zone;
    const char* utc;
    const char* shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShownCase.
void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << c.name;
}

class ShownTimeTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTimeTest, ShowsTheLocalTimeToTheSecondWithTheOffset) {
    EXPECT_EQ(ShownTime(Utc(GetParam().utc), Zone(GetParam().zone)), GetParam().shown);
}

// The two October cases are one second apart: 00:59:59Z is 02:59:59 at +02:00, and 01:00:00Z is
// 02:00:00 at +01:00. The local clock goes back while time goes on, so the offset is what tells
// the two passes of that hour apart. Case names become test names: they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Zones, ShownTimeTest,
    ::testing::Values(ShownCase{"berlin_winter", "Europe/Berlin", "2027-01-03T17:00:05Z",
                                "2027-01-03 18:00:05 +01:00"},
                      ShownCase{"berlin_summer", "Europe/Berlin", "2027-07-01T09:30:00Z",
                                "2027-07-01 11:30:00 +02:00"},
                      ShownCase{"new_york_winter", "America/New_York", "2027-01-03T17:00:05Z",
                                "2027-01-03 12:00:05 -05:00"},
                      ShownCase{"new_york_summer", "America/New_York", "2027-07-01T09:30:00Z",
                                "2027-07-01 05:30:00 -04:00"},
                      ShownCase{"utc", "UTC", "2027-01-03T17:00:05Z", "2027-01-03 17:00:05 +00:00"},
                      ShownCase{"kolkata_half_hour", "Asia/Kolkata", "2027-01-03T17:00:05Z",
                                "2027-01-03 22:30:05 +05:30"},
                      ShownCase{"kolkata_next_day", "Asia/Kolkata", "2027-01-03T18:45:00Z",
                                "2027-01-04 00:15:00 +05:30"},
                      ShownCase{"new_york_day_before", "America/New_York", "2027-01-03T03:00:00Z",
                                "2027-01-02 22:00:00 -05:00"},
                      ShownCase{"milliseconds_dropped_not_rounded", "UTC",
                                "2027-01-03T17:00:05.999Z", "2027-01-03 17:00:05 +00:00"},
                      ShownCase{"berlin_last_second_of_summer_time", "Europe/Berlin",
                                "2027-10-31T00:59:59Z", "2027-10-31 02:59:59 +02:00"},
                      ShownCase{"berlin_first_second_of_winter_time", "Europe/Berlin",
                                "2027-10-31T01:00:00Z", "2027-10-31 02:00:00 +01:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// text is what a person types, and zone is the one it is read in when text names none. utc is
// spelt as UtcOf writes it, milliseconds included.
struct TypedCase {
    const char* name;
    const char* zone;
    const char* text;
    const char* utc;  // "nothing" when the text is not a time
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

// Where the words today, yesterday, tomorrow and now count from: a Sunday evening in UTC, when
// it is already Monday in Kolkata.
constexpr char Now[] = "2027-01-03T23:30:00.000Z";

class TypedTimeTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTimeTest, ReadsLocalTimeUnlessAZoneIsNamed) {
    // Now is passed in rather than taken from the clock, so the day words give the same result
    // whatever day the test runs.
    EXPECT_EQ(UtcOf(TypedTimeMs(GetParam().text, Zone(GetParam().zone), Utc(Now))), GetParam().utc);
}

// A skipped time is read with the offset before the change: 02:30 in Berlin at +01:00 is 01:30Z,
// when the clock there shows 03:30. A repeated time also takes the offset before the change: 02:30
// at +02:00 is 00:30Z, and the later one, 01:30Z, needs +01:00 typed. For the day words, Now is
// 00:30 on 4 January in Berlin, 05:00 on the 4th in Kolkata and 18:30 on the 3rd in New York, so
// today starts at a different instant in each.
INSTANTIATE_TEST_SUITE_P(
    Forms, TypedTimeTest,
    ::testing::Values(
        TypedCase{"date_is_local_midnight", "Europe/Berlin", "2027-01-03",
                  "2027-01-02T23:00:00.000Z"},
        TypedCase{"date_in_new_york", "America/New_York", "2027-01-03", "2027-01-03T05:00:00.000Z"},
        TypedCase{"date_in_kolkata", "Asia/Kolkata", "2027-01-03", "2027-01-02T18:30:00.000Z"},
        TypedCase{"date_in_utc", "UTC", "2027-01-03", "2027-01-03T00:00:00.000Z"},
        TypedCase{"space_and_minutes", "Europe/Berlin", "2027-01-03 18:00",
                  "2027-01-03T17:00:00.000Z"},
        TypedCase{"space_and_seconds", "Europe/Berlin", "2027-01-03 18:00:05",
                  "2027-01-03T17:00:05.000Z"},
        TypedCase{"t_and_minutes", "America/New_York", "2027-01-03T12:00",
                  "2027-01-03T17:00:00.000Z"},
        TypedCase{"t_and_seconds_in_summer", "America/New_York", "2027-07-01T05:30:10",
                  "2027-07-01T09:30:10.000Z"},
        TypedCase{"z_is_utc_in_any_zone", "Asia/Kolkata", "2027-01-03T18:00Z",
                  "2027-01-03T18:00:00.000Z"},
        TypedCase{"offset_overrides_the_zone", "Europe/Berlin", "2027-01-03T18:00+05:30",
                  "2027-01-03T12:30:00.000Z"},
        TypedCase{"offset_west", "Asia/Kolkata", "2027-01-03 12:00-05:00",
                  "2027-01-03T17:00:00.000Z"},
        // Europe/Berlin sets its clocks from 02:00 to 03:00 on 2027-03-28 and back from 03:00
        // to 02:00 on 2027-10-31; New York from 02:00 to 03:00 on 2027-03-14 and back from
        // 02:00 to 01:00 on 2027-11-07.
        TypedCase{"skipped_hour_moves_forward", "Europe/Berlin", "2027-03-28 02:30",
                  "2027-03-28T01:30:00.000Z"},
        TypedCase{"first_minute_after_the_skip", "Europe/Berlin", "2027-03-28 03:00",
                  "2027-03-28T01:00:00.000Z"},
        TypedCase{"skipped_hour_in_new_york", "America/New_York", "2027-03-14T02:15",
                  "2027-03-14T07:15:00.000Z"},
        TypedCase{"repeated_hour_is_the_earlier", "Europe/Berlin", "2027-10-31 02:30",
                  "2027-10-31T00:30:00.000Z"},
        TypedCase{"repeated_hour_later_by_its_offset", "Europe/Berlin", "2027-10-31T02:30+01:00",
                  "2027-10-31T01:30:00.000Z"},
        TypedCase{"repeated_hour_in_new_york", "America/New_York", "2027-11-07 01:30",
                  "2027-11-07T05:30:00.000Z"},
        TypedCase{"hour_after_the_repeat", "America/New_York", "2027-11-07 02:00",
                  "2027-11-07T07:00:00.000Z"},
        TypedCase{"now", "Europe/Berlin", "now", "2027-01-03T23:30:00.000Z"},
        TypedCase{"today_in_berlin", "Europe/Berlin", "today", "2027-01-03T23:00:00.000Z"},
        TypedCase{"today_in_new_york", "America/New_York", "today", "2027-01-03T05:00:00.000Z"},
        TypedCase{"today_in_kolkata_is_monday", "Asia/Kolkata", "today",
                  "2027-01-03T18:30:00.000Z"},
        TypedCase{"yesterday", "UTC", "yesterday", "2027-01-02T00:00:00.000Z"},
        TypedCase{"tomorrow_in_any_case", "UTC", "Tomorrow", "2027-01-04T00:00:00.000Z"},
        TypedCase{"not_a_day", "UTC", "2027-02-29", "nothing"},
        TypedCase{"hour_25", "UTC", "2027-01-03 25:00", "nothing"},
        TypedCase{"hour_alone", "UTC", "2027-01-03T18", "nothing"},
        TypedCase{"time_without_date", "UTC", "18:00", "nothing"},
        TypedCase{"zone_after_a_date_alone", "UTC", "2027-01-03Z", "nothing"},
        TypedCase{"offset_out_of_range", "UTC", "2027-01-03T18:00+25:00", "nothing"},
        TypedCase{"word_misspelt", "UTC", "yesterdy", "nothing"},
        TypedCase{"empty", "UTC", "", "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

// The words count from midnight in the zone, whose day may be an hour short or long.
TEST(TypedDayWordTest, CountsDaysFromLocalMidnightAcrossAClockChange) {
    const QTimeZone berlin = Zone("Europe/Berlin");
    // Noon UTC is 14:00 in Berlin, after the change at 01:00Z. The offset is now +02:00 but was
    // +01:00 at midnight, so today must use midnight's own offset: 23:00Z on the 27th, not 22:00Z.
    const std::int64_t now = Utc("2027-03-28T12:00:00Z");
    EXPECT_EQ(UtcOf(TypedTimeMs("yesterday", berlin, now)), "2027-03-26T23:00:00.000Z");
    EXPECT_EQ(UtcOf(TypedTimeMs("today", berlin, now)), "2027-03-27T23:00:00.000Z");
    // This local day lasts 23 hours. Adding 24 to its midnight would give 23:00Z, which is 01:00
    // on the 29th; the next local midnight is 22:00Z.
    EXPECT_EQ(UtcOf(TypedTimeMs("tomorrow", berlin, now)), "2027-03-28T22:00:00.000Z");
}

}  // namespace
}  // namespace razidoziv::cli
