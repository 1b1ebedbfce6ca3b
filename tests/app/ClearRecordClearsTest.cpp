// The record's lines taken together as clears: by the clear's id, or for lines of the first
// shape by machine, user, face, device and serial number; a starting line alone is a clear
// without an outcome, an outcome alone one without its starting line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"

namespace razidoziv {
namespace {

// A line of today's shape with the clear's id.
std::string Line(const std::string& time, const std::string& serial, const std::string& event,
                 const std::string& id) {
    return time + ",ann,bench,command line,COM3,/dev/ttyUSB0,\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41," + event + ",,,," + id + ",,,,\r\n";
}

// A line of the first shape by the user on the device.
std::string Old(const std::string& time, const std::string& user, const std::string& device,
                const std::string& event, const std::string& machine = "bench",
                const std::string& face = "window", const std::string& serial = "MK1") {
    return time + "," + user + "," + machine + "," + face + ",COM3," + device +
           ",\"19200,e,8,1\"," + serial + ",03.20-01,ACME,41," + event + "\r\n";
}

// Each clear as "starting line>outcome line (outcome, ms)", lines by their line numbers.
std::string Clears(const std::string& text) {
    RecordReading reading;
    ParseClearRecord(ClearRecordHeader() + text, "clears.csv", RecordScope::Machine, {}, reading);
    EXPECT_TRUE(reading.unreadable.empty());
    std::vector<RecordReading> readings{std::move(reading)};
    const std::vector<RecordEvent> lines = MergedByTime(readings);
    std::string seen;
    for (const RecordClear& clear : ClearsOfLines(lines)) {
        seen +=
            clear.starting == RecordClear::None ? "-" : std::to_string(lines[clear.starting].line);
        seen += ">";
        seen += clear.HasOutcome() ? std::to_string(lines[clear.outcome].line) : "-";
        seen += " (" + std::string(OutcomeName(OutcomeOf(clear, lines)));
        if (const auto took = DurationMs(clear, lines)) seen += ", " + std::to_string(*took);
        seen += ") ";
    }
    return seen;
}

struct PairCase {
    const char* name;
    std::string text;
    std::string clears;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string T0 = "2026-12-15T08:00:00.000Z";
const std::string T1 = "2026-12-15T08:00:01.000Z";
const std::string T2 = "2026-12-15T08:00:02.500Z";
const std::string T3 = "2026-12-15T08:00:03.000Z";

const PairCase PairCases[] = {
    {"by_id", Line(T0, "MK1", "starting", "a") + Line(T1, "MK1", "cleared", "a"),
     "2>3 (cleared, 1000) "},
    {"by_id_interleaved",
     Line(T0, "MK1", "starting", "a") + Line(T1, "MK1", "starting", "b") +
         Line(T2, "MK1", "not cleared", "a") + Line(T3, "MK1", "failed", "b"),
     "2>4 (not cleared, 2500) 3>5 (failed, 2000) "},
    {"starting_alone", Line(T0, "MK1", "starting", "a"), "2>- (no outcome) "},
    {"outcome_alone", Line(T1, "MK1", "cleared", "a"), "->2 (cleared) "},
    // An outcome whose id no starting line has is no clear's outcome but its own.
    {"outcome_of_another_id", Line(T0, "MK1", "starting", "a") + Line(T1, "MK1", "cleared", "b"),
     "2>- (no outcome) ->3 (cleared) "},
    // A second outcome of the same clear (a line copied) stands on its own.
    {"second_outcome_of_a_clear",
     Line(T0, "MK1", "starting", "a") + Line(T1, "MK1", "cleared", "a") +
         Line(T2, "MK1", "cleared", "a"),
     "2>3 (cleared, 1000) ->4 (cleared) "},
    {"other_events_are_no_clear",
     Line(T0, "MK1", "starting", "a") + Line(T1, "MK1", "paused", "a") +
         Line(T2, "MK1", "cleared", "a"),
     "2>4 (cleared, 2500) "},
    {"first_shape_by_owner",
     Old(T0, "ann", "/dev/ttyS0", "starting") + Old(T1, "bob", "/dev/ttyS0", "starting") +
         Old(T2, "ann", "/dev/ttyS0", "cleared") + Old(T3, "bob", "/dev/ttyS0", "failed"),
     "2>4 (cleared, 2500) 3>5 (failed, 2000) "},
    {"first_shape_other_device",
     Old(T0, "ann", "/dev/ttyS0", "starting") + Old(T1, "ann", "/dev/ttyS1", "cleared"),
     "2>- (no outcome) ->3 (cleared) "},
    {"first_shape_other_machine",
     Old(T0, "ann", "/dev/ttyS0", "starting") + Old(T1, "ann", "/dev/ttyS0", "cleared", "other"),
     "2>- (no outcome) ->3 (cleared) "},
    {"first_shape_other_face",
     Old(T0, "ann", "/dev/ttyS0", "starting") +
         Old(T1, "ann", "/dev/ttyS0", "cleared", "bench", "command line"),
     "2>- (no outcome) ->3 (cleared) "},
    {"first_shape_other_serial",
     Old(T0, "ann", "/dev/ttyS0", "starting") +
         Old(T1, "ann", "/dev/ttyS0", "cleared", "bench", "window", "MK2"),
     "2>- (no outcome) ->3 (cleared) "},
    // A program killed before its outcome: the next clear of the same owner starts anew.
    {"first_shape_starting_twice",
     Old(T0, "ann", "/dev/ttyS0", "starting") + Old(T1, "ann", "/dev/ttyS0", "starting") +
         Old(T2, "ann", "/dev/ttyS0", "cleared"),
     "2>- (no outcome) 3>4 (cleared, 1500) "},
    // A line with an id never takes a first-shape line's outcome, nor the other way round.
    {"shapes_do_not_mix",
     Old(T0, "ann", "/dev/ttyUSB0", "starting", "bench", "command line") +
         Line(T1, "MK1", "cleared", "a"),
     "2>- (no outcome) ->3 (cleared) "},
};

class ClearsOfLinesTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ClearsOfLinesTest, PairsEachStartingLineWithItsOutcome) {
    EXPECT_EQ(Clears(GetParam().text), GetParam().clears);
}

INSTANTIATE_TEST_SUITE_P(Records, ClearsOfLinesTest, ::testing::ValuesIn(PairCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv
