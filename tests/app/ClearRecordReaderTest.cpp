// The record of clears read back: RFC 4180 as the writer writes it, every line that breaks the
// rules named with its line number while the others are still read, the filters, and the
// merge of two records by time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "Texts.h"

namespace razidoziv {
namespace {

// Feeds hand-built record texts to the parser and checks which lines come out as events, which are
// named unreadable and why. The line builders make text in today's shape or the first one,
// Parsed() runs ParseClearRecord() over it, and Summary() or Columns() flattens the result so that
// one comparison covers it. Two tables drive the parameterised suites, one for record texts and
// one for times. The remaining tests cover the round trip through ClearRecordLine(), the filters
// and the merge. The constants here feed ParseCases during start-up, which runs top to bottom
// within a source file, so they must stay above that table.
const std::string Header = ClearRecordHeader();
// The first seven columns of a line, up to and including the comma before the serial number. A
// case adds the rest by hand when it needs a broken or odd tail, so the tail's fields plus seven
// give the column count.
const std::string Head =
    "2026-12-15T22:30:01.123Z,ann,bench,window,COM3,/dev/ttyS2,\"19200,e,8,1\",";

// A plain line of the record: at the time, of the module, the event.
std::string Line(const std::string& time, const std::string& serial, const std::string& event) {
    // Seven columns come before the serial number; the line setting is quoted because it holds
    // commas and counts as one. Serial, version, customer, its hex and the event make twelve, and
    // the eight commas after the event add eight empty columns, twenty in all. A new column in the
    // record needs another comma here.
    return time + ",ann,bench,window,COM3,/dev/ttyS2,\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41434D45," + event + ",,,,,,,,\r\n";
}

// A line of the first shape, twelve columns up to the event, as the record's first writer wrote.
std::string FirstShapeLine(const std::string& time, const std::string& serial,
                           const std::string& event) {
    // Ends right after the event, so the line has twelve columns. The values match those of
    // Line(), which leaves the missing later columns as the only difference between the two
    // shapes.
    return time + ",ann,bench,window,COM3,/dev/ttyS2,\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41434D45," + event + "\r\n";
}

// Spelled out instead of taken from ClearRecordHeader(), so that it keeps its twelve names when
// today's header changes.
const std::string FirstShapeHeader =
    "time,user,machine,face,port,device,line setting,serial number,version,customer,"
    "customer hex,event\r\n";

// Gathers an event's columns into one array of strings, so that two events, or an event and a list
// of expected values, compare with a single ==. A line of the first shape fills the array too,
// with empty strings past its event.
std::array<std::string, RecordColumns> Columns(const RecordEvent& event) {
    std::array<std::string, RecordColumns> columns;
    for (int i = 0; i < RecordColumns; ++i) columns[static_cast<std::size_t>(i)] = event.Column(i);
    return columns;
}

// Each event as "line:serial:event", each unreadable line as "line:reason".
std::string Summary(const RecordReading& reading) {
    std::string seen;
    for (const RecordEvent& e : reading.events) {
        seen += std::to_string(e.line) + ":" + std::string(e.Column(ColumnSerial)) + ":" +
                std::string(e.Column(ColumnEvent)) + " ";
    }
    for (const UnreadableLine& u : reading.unreadable) {
        seen += "!" + std::to_string(u.line) + ":" + std::to_string(u.reason) +
                (u.reason == UnreadableLine::ColumnCount ? "/" + std::to_string(u.columns) : "") +
                " ";
    }
    return seen;
}

// Starts from a fresh reading on each call, so nothing carries over between texts. With the
// default filter no event is held back, and the file name and scope are fixed because Summary()
// shows neither.
RecordReading Parsed(const std::string& text, const RecordFilter& filter = {}) {
    RecordReading reading;
    ParseClearRecord(text, "clears.csv", RecordScope::Machine, filter, reading);
    return reading;
}

// One text and the Summary() expected of it. The name becomes part of the test's name, so it must
// be unique in the table and hold only letters, digits and underscores.
struct ParseCase {
    const char* name;
    std::string text;
    std::string summary;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

// Three ascending times: T1 and T2 lie 1.333 seconds apart on one day, T3 falls on the next
// morning. The filter and merge tests depend on this order.
const std::string T1 = "2026-12-15T22:30:01.123Z";
const std::string T2 = "2026-12-15T22:30:02.456Z";
const std::string T3 = "2026-12-16T08:00:00.000Z";

const ParseCase ParseCases[] = {
    {"empty_file", "", ""},
    {"header_only", Header, ""},
    {"two_lines", Header + Line(T1, "MK1", "starting") + Line(T2, "MK1", "cleared"),
     "2:MK1:starting 3:MK1:cleared "},
    {"line_feeds_only",
     "time,user,machine,face,port,device,line setting,serial number,version,customer,"
     "customer hex,event\n" +
         T1 + ",ann,bench,window,COM3,/dev/ttyS2,\"19200,e,8,1\",MK1,v,c,63,starting\n",
     "2:MK1:starting "},
    // A record begun by the first writer keeps its header and goes on with lines of today's
    // shape; both are read, line by line.
    {"first_shape_record_goes_on_in_the_new_shape",
     FirstShapeHeader + FirstShapeLine(T1, "MK1", "starting") +
         FirstShapeLine(T2, "MK1", "cleared") + Line(T3, "MK2", "starting") +
         Line(T3, "MK2", "failed"),
     "2:MK1:starting 3:MK1:cleared 4:MK2:starting 5:MK2:failed "},
    {"new_header_then_a_first_shape_line",
     Header + FirstShapeLine(T1, "MK1", "starting") + Line(T2, "MK1", "cleared"),
     "2:MK1:starting 3:MK1:cleared "},
    {"columns_between_the_two_shapes",
     Header + Head + "MK1,03.20-01,ACME,41,starting,read back\r\n" + Head +
         "MK1,03.20-01,ACME,41,starting,,,,,,,,,\r\n" + Head +
         "MK1,03.20-01,ACME,41,starting,,,,,,,\r\n" + Line(T2, "MK2", "cleared"),
     "5:MK2:cleared !2:2/13 !3:2/21 !4:2/19 "},
    {"blank_lines_and_a_second_header_passed_over",
     Header + "\r\n" + Line(T1, "MK1", "starting") + Header + "\r\n" + Line(T2, "MK1", "cleared"),
     "3:MK1:starting 6:MK1:cleared "},
    // The writer never puts a raw line end in a field: one in quotes ends the line there, and
    // both halves are named while the next line is read.
    {"line_break_inside_quotes_ends_the_line",
     Header + Head + "MK1,03.20-01,\"a\r\nb\",610D0A62,starting\r\n" + Line(T2, "MK1", "cleared"),
     "4:MK1:cleared !2:0 !3:0 "},
    {"half_written_last_line", Header + Line(T1, "MK1", "starting") + Head + "MK2,03.20-01,AC",
     "2:MK1:starting !3:1 "},
    {"last_line_without_its_line_end",
     Header + Line(T1, "MK1", "starting") +
         Line(T2, "MK2", "cleared").substr(0, Line(T2, "MK2", "cleared").size() - 2),
     "2:MK1:starting !3:1 "},
    {"last_line_cut_after_its_carriage_return",
     Header + Line(T1, "MK1", "starting") +
         Line(T2, "MK2", "cleared").substr(0, Line(T2, "MK2", "cleared").size() - 1),
     "2:MK1:starting !3:1 "},
    {"last_line_cut_after_a_comma", Header + Line(T1, "MK1", "starting") + Head,
     "2:MK1:starting !3:1 "},
    {"quote_never_closed_hides_only_itself",
     Header + Line(T1, "MK1", "starting") + Head + "MK2,03.20-01,\"ACME\r\n" +
         Line(T2, "MK1", "cleared"),
     "2:MK1:starting 4:MK1:cleared !3:0 "},
    {"quote_inside_a_plain_field",
     Header + Head + "MK1,03.20-01,AC\"ME,41,starting\r\n" + Line(T2, "MK2", "cleared"),
     "3:MK2:cleared !2:0 "},
    {"text_after_a_closing_quote",
     Header + Head + "MK1,03.20-01,\"ACME\"x,41,starting\r\n" + Line(T2, "MK2", "cleared"),
     "3:MK2:cleared !2:0 "},
    {"carriage_return_inside_a_plain_field",
     Header + Head + "MK1,03.20-01,AC\rME,41,starting\r\n" + Line(T2, "MK2", "cleared"),
     "3:MK2:cleared !2:0 "},
    {"too_few_and_too_many_columns",
     Header + Head + "MK1,03.20-01,ACME,starting\r\n" + Head +
         "MK1,03.20-01,ACME,41,x,starting\r\n" + Line(T2, "MK2", "cleared"),
     "4:MK2:cleared !2:2/11 !3:2/13 "},
    {"time_that_is_no_time",
     Header + Line("yesterday", "MK1", "starting") +
         Line("2026-13-01T00:00:00.000Z", "MK1", "cleared") + Line(T2, "MK2", "cleared"),
     "4:MK2:cleared !2:3 !3:3 "},
    {"edited_line_in_the_middle",
     Header + Line(T1, "MK1", "starting") + "some words an editor left\r\n" +
         Line(T2, "MK1", "cleared"),
     "2:MK1:starting 4:MK1:cleared !3:2/1 "},
};

class RecordParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RecordParseTest, ReadsEveryGoodLineAndNamesEveryBadOne) {
    EXPECT_EQ(Summary(Parsed(GetParam().text)), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Texts, RecordParseTest, ::testing::ValuesIn(ParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the writer writes, the reader gives back column for column, as written.
TEST(RecordRoundTripTest, ColumnsComeBackAsWritten) {
    // The values are picked to need treatment on the way out: quotes and commas inside fields, a
    // leading "+" and "=" that a spreadsheet would take for a formula, and a line break in the
    // customer.
    ClearRecordEntry entry;
    entry.time = T1;
    entry.user = "ann \"the\" operator";
    entry.machine = "bench, left";
    entry.face = ProgramFace::CommandLine;
    entry.port = 12;
    entry.device = "/dev/ttyUSB0";
    entry.line = "4800,n,8,1";
    entry.serial = "+1234567";
    entry.version = "03.20-01";
    entry.customer = "=SUM(A1)\r\n\"x\", y";
    entry.event = "not cleared";
    entry.check = ClearCheck::ReadBack;
    entry.reason = "read_back_different";
    entry.detail = "not cleared: the register reads back \"x, y\" (782C2079)";
    entry.clear = "0f8fad5b-d9cb-469f-a165-70867728950e";
    entry.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
    entry.adapterUsb = "0403:6001";
    entry.adapterProduct = "FTDI, \"FT232R\"";
    entry.adapterSerial = "A10K3ZQ1";

    const RecordReading reading = Parsed(Header + ClearRecordLine(entry) + ClearRecordLine(entry));

    // Stops the test here when the count is wrong, since events[0] and events[1] are indexed
    // below.
    ASSERT_EQ(reading.events.size(), 2u) << Summary(reading);
    EXPECT_TRUE(reading.unreadable.empty()) << Summary(reading);
    // Not quite the entry's own values: the reader returns what the writer put in the file and
    // undoes only the CSV quoting. The apostrophe before "+" and "=" stays, and the customer's
    // line break stays as the text \x0D\x0A. The hex column holds the customer's bytes without the
    // apostrophe: it starts with 3D, the "=", and has 0D0A where the line break was.
    const std::array<std::string, RecordColumns> expected = {T1,
                                                             "ann \"the\" operator",
                                                             "bench, left",
                                                             "command line",
                                                             "COM12",
                                                             "/dev/ttyUSB0",
                                                             "4800,n,8,1",
                                                             "'+1234567",
                                                             "03.20-01",
                                                             "'=SUM(A1)\\x0D\\x0A\"x\", y",
                                                             "3D53554D284131290D0A2278222C2079",
                                                             "not cleared",
                                                             "read back",
                                                             "read_back_different",
                                                             "not cleared: the register reads "
                                                             "back \"x, y\" (782C2079)",
                                                             "0f8fad5b-d9cb-469f-a165-70867728950e",
                                                             "/dev/serial/by-id/usb-FTDI_FT232R_"
                                                             "USB_UART_A10K3ZQ1-if00-port0",
                                                             "0403:6001",
                                                             "FTDI, \"FT232R\"",
                                                             "A10K3ZQ1"};
    EXPECT_EQ(Columns(reading.events[0]), expected);
    EXPECT_EQ(reading.events[0].columns, RecordColumns);
    EXPECT_EQ(reading.events[0].line, 2u);
    EXPECT_EQ(reading.events[1].line, 3u);
}

// A record cut anywhere, as a write cut short or a copy stopped early leaves it: the lines
// before the cut are read as they are, and at most the one cut is named.
TEST(RecordRoundTripTest, ARecordCutAnywhereKeepsEveryWholeLine) {
    // Its customer has a comma, quotes and a line break, so some cuts fall inside a quoted field,
    // between doubled quotes or within an escape.
    ClearRecordEntry tricky;
    tricky.time = T2;
    tricky.customer = "a,\"b\"\r\nc";
    tricky.event = "cleared";
    const std::string text =
        Header + Line(T1, "MK1", "starting") + ClearRecordLine(tricky) + Line(T3, "MK3", "failed");
    // The uncut reading is the yardstick for the cuts, so it must itself hold three events before
    // the loop relies on it.
    const RecordReading whole = Parsed(text);
    ASSERT_EQ(whole.events.size(), 3u) << Summary(whole);

    // Runs from the empty text to the whole one, both included, and so passes through the header
    // and each line end as well.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const RecordReading reading = Parsed(text.substr(0, cut));
        // Keeps the index into whole.events below within its three entries.
        ASSERT_LE(reading.events.size(), 3u) << "cut at " << cut;
        for (std::size_t i = 0; i < reading.events.size(); ++i) {
            // Comparing by position shows that the events of a cut text are the first ones of the
            // whole text, unchanged and in order.
            ASSERT_EQ(Columns(reading.events[i]), Columns(whole.events[i])) << "cut at " << cut;
        }
        ASSERT_LE(reading.unreadable.size(), 1u) << "cut at " << cut << ": " << Summary(reading);
    }
}

// A line of the first shape reads as today's with its later columns empty.
TEST(RecordRoundTripTest, AFirstShapeLineHasEmptyLaterColumns) {
    const RecordReading reading =
        Parsed(FirstShapeHeader + FirstShapeLine(T1, "MK1", "cleared") + Line(T2, "MK1", "x"));
    ASSERT_EQ(reading.events.size(), 2u) << Summary(reading);
    const RecordEvent& old = reading.events[0];
    // The count is that of the line as read, twelve, not the number of columns that can be asked
    // for.
    EXPECT_EQ(old.columns, FirstShapeColumns);
    EXPECT_EQ(old.Column(ColumnEvent), "cleared");
    EXPECT_EQ(old.Column(ColumnCustomerHex), "41434D45");
    // The check is the first column after the event; asking for it or a later one on a
    // twelve-column line gives an empty text.
    for (int column = ColumnCheck; column < RecordColumns; ++column) {
        EXPECT_EQ(old.Column(column), "") << column;
    }
    EXPECT_EQ(reading.events[1].columns, RecordColumns);
}

TEST(RecordFilterTest, KeepsOneModulesLinesAndTheRecentOnes) {
    // The last serial number is given as it stands in the file, with the apostrophe already in
    // front.
    const std::string text = Header + Line(T1, "MK1", "starting") + Line(T2, "MK2", "starting") +
                             Line(T3, "MK1", "cleared") + Line(T3, "'+MK3", "cleared");

    EXPECT_EQ(Summary(Parsed(text, {"MK1", std::nullopt})), "2:MK1:starting 4:MK1:cleared ");
    // The serial number must match whole: "MK" is the start of both MK1 and MK2 and still finds
    // nothing.
    EXPECT_EQ(Summary(Parsed(text, {"MK", std::nullopt})), "");
    // The serial number as the operator types it finds the one kept from reading as a formula.
    EXPECT_EQ(Summary(Parsed(text, {"+MK3", std::nullopt})), "5:'+MK3:cleared ");
    // At or after the time, to the millisecond.
    EXPECT_EQ(Summary(Parsed(text, {{}, IsoTimeMs(T2)})),
              "3:MK2:starting 4:MK1:cleared 5:'+MK3:cleared ");
    EXPECT_EQ(Summary(Parsed(text, {{}, IsoTimeMs("2026-12-15T22:30:02.457Z")})),
              "4:MK1:cleared 5:'+MK3:cleared ");
    EXPECT_EQ(Summary(Parsed(text, {"MK1", IsoTimeMs("2026-12-16")})), "4:MK1:cleared ");
    EXPECT_EQ(Summary(Parsed(text, {{}, IsoTimeMs("2026-12-17")})), "");
}

// A text and the UTC milliseconds since 1970 it stands for, or nullopt when it must be refused.
struct TimeCase {
    const char* name;
    std::string text;
    std::optional<std::int64_t> ms;
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.name;
}

// 2026-12-15T00:00:00Z
constexpr std::int64_t Day = 1797292800000;

// A zone's offset is subtracted to reach UTC: 08:00+08:00 is midnight of the 15th, and 18:30-0530
// on the 14th becomes 24:00, the same instant. Digits past the milliseconds are cut, not rounded,
// so .1239 gives 123. Refused texts yield nullopt rather than a nearby time; hour 24 does not roll
// over to the next day.
const TimeCase TimeCases[] = {
    {"date_is_midnight_utc", "2026-12-15", Day},
    {"date_and_minutes", "2026-12-15T08:30", Day + (8 * 60 + 30) * 60000},
    {"space_for_t", "2026-12-15 08:30:15", Day + ((8 * 60 + 30) * 60 + 15) * 1000},
    {"milliseconds_and_z", "2026-12-15T08:30:15.250Z",
     Day + ((8 * 60 + 30) * 60 + 15) * 1000 + 250},
    {"fraction_longer_than_milliseconds", "2026-12-15T00:00:00.1239Z", Day + 123},
    {"zone_east", "2026-12-15T08:00+08:00", Day},
    {"zone_west_without_colon", "2026-12-14T18:30-0530", Day},
    {"zone_hours_only", "2026-12-15T02:00+02", Day},
    {"epoch", "1970-01-01T00:00:00Z", 0},
    {"leap_day", "2024-02-29", 1709164800000},
    {"no_leap_day", "2025-02-29", std::nullopt},
    {"month_13", "2026-13-01", std::nullopt},
    {"hour_24", "2026-12-15T24:00", std::nullopt},
    {"words", "yesterday", std::nullopt},
    {"empty", "", std::nullopt},
    {"short_year", "26-12-15", std::nullopt},
    {"trailing_text", "2026-12-15T08:00Zulu", std::nullopt},
    {"hour_without_minutes", "2026-12-15T08", std::nullopt},
    {"empty_fraction", "2026-12-15T08:00:00.Z", std::nullopt},
};

class IsoTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(IsoTimeTest, ReadsIso8601AsUtcMilliseconds) {
    // Compares optionals, so a refused text equals nullopt and is kept apart from the epoch, which
    // is a valid 0.
    EXPECT_EQ(IsoTimeMs(GetParam().text), GetParam().ms);
}

INSTANTIATE_TEST_SUITE_P(Texts, IsoTimeTest, ::testing::ValuesIn(TimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two records interleave by time, whatever zone a line was written in; of two lines of the
// same millisecond, the first record's comes first, and within a record the earlier line.
TEST(RecordMergeTest, InterleavesByTimeAndKeepsTheOrderOfEqualTimes) {
    // The position in this vector settles ties: readings[0] goes first when two records have a
    // line of the same millisecond.
    std::vector<RecordReading> readings(2);
    ParseClearRecord(
        Header + Line(T1, "M1", "starting") + Line(T3, "M3", "cleared") + Line(T3, "M4", "cleared"),
        "machine.csv", RecordScope::Machine, {}, readings[0]);
    // 06:30:02+08:00 is 22:30:02 UTC on the 15th, which puts O2 between M1 at 22:30:01.123 and M3
    // on the next morning. O0 is the last line of its file but the earliest time of all, so the
    // merge cannot take a record to be in time order already.
    ParseClearRecord(Header + Line("2026-12-16T06:30:02+08:00", "O2", "starting") +
                         Line(T3, "O3", "cleared") + Line("2026-12-15T00:00:00Z", "O0", "failed"),
                     "own.csv", RecordScope::Operator, {}, readings[1]);

    std::string order;
    for (const RecordEvent& e : MergedByTime(readings)) {
        order += std::string(e.Column(ColumnSerial)) +
                 (e.scope == RecordScope::Machine ? "m" : "o") + std::to_string(e.line) + " ";
    }
    // M3, M4 and O3 share T3: the first record's two lines come in file order, then the second
    // record's. The letter gives the scope and the number the line in its own file, so O0 shows as
    // o4.
    EXPECT_EQ(order, "O0o4 M1m2 O2o2 M3m3 M4m4 O3o3 ");
}

}  // namespace
}  // namespace razidoziv
