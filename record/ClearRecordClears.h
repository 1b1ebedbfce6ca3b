#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ClearRecordReader.h"
#include "RecordWords.h"

namespace razidoziv {

// The record's lines taken together as clears: each clear's starting line with its outcome.
// Lines that carry the clear's id go together by it. A line of the first shape has none: its
// starting line goes with the next outcome of the same machine, user, face, device and serial
// number, and a second starting line before that outcome leaves the first without one.

// The columns a line of the first shape is paired by: the same machine, user, face, device and
// serial number.
inline constexpr RecordColumn OwnerColumns[] = {ColumnMachine, ColumnUser, ColumnFace, ColumnDevice,
                                                ColumnSerial};

struct RecordClear {
    static constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::size_t starting = None;  // index of its starting line among the lines; None: not seen
    std::size_t outcome = None;   // index of its outcome line; None: the program ended first

    using Outcome = ClearOutcome;

    bool HasOutcome() const { return outcome != None; }
};

// The clears of lines merged by time, in the order their first line appears. A line whose
// event is neither starting nor an outcome is no part of any clear.
std::vector<RecordClear> ClearsOfLines(const std::vector<RecordEvent>& lines);

// What the clear came to, from its outcome line's event.
RecordClear::Outcome OutcomeOf(const RecordClear& clear, const std::vector<RecordEvent>& lines);

// The line that tells the clear's module, port and people: its starting line, else its outcome.
const RecordEvent& FirstLineOf(const RecordClear& clear, const std::vector<RecordEvent>& lines);

// From the starting line's time to the outcome's; nothing when either is missing.
std::optional<std::int64_t> DurationMs(const RecordClear& clear,
                                       const std::vector<RecordEvent>& lines);

// The record's word for the outcome (Stored).
std::string_view OutcomeName(RecordClear::Outcome outcome);

}  // namespace razidoziv
