/*
 * Pairs starting and outcome lines in one pass and keeps indexes into the caller's lines instead
 * of copies. Two maps hold the clears still open; an outcome line closes the one it matches. The
 * functions that later tell a clear's outcome, first line or duration look its lines up by index,
 * so they need the same vector, unchanged, that was paired.
 */
#include "ClearRecordClears.h"

#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace razidoziv {

namespace {

// A line's event; nothing for a word the programs do not write.
std::optional<ClearEventKind> EventOf(const RecordEvent& line) {
    return FromStored<ClearEventKind>(line.Column(ColumnEvent));
}

// What a line of the first shape is paired by.
using Owner = std::array<std::string, std::size(OwnerColumns)>;

Owner OwnerOf(const RecordEvent& line) {
    Owner owner;
    for (std::size_t i = 0; i < owner.size(); ++i) owner[i] = line.Column(OwnerColumns[i]);
    return owner;
}

}  // namespace

std::vector<RecordClear> ClearsOfLines(const std::vector<RecordEvent>& lines) {
    std::vector<RecordClear> clears;
    // The clear still waiting for its outcome, by id or, without one, by its owner.
    std::map<std::string, std::size_t, std::less<>> openById;
    std::map<Owner, std::size_t> openByOwner;
    // With ids, the lines start A, start B, outcome A give the clears {0, 2} and {1, None}.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const RecordEvent& line = lines[i];
        const std::optional<ClearEventKind> event = EventOf(line);
        const std::string_view id = line.Column(ColumnClear);
        if (!event) continue;
        if (*event == ClearEventKind::Starting) {
            // A second start under the same key takes over the map entry below; the earlier clear
            // stays in the result without an outcome.
            clears.push_back({i, RecordClear::None});
            if (id.empty()) {
                openByOwner[OwnerOf(line)] = clears.size() - 1;
            } else {
                openById[std::string(id)] = clears.size() - 1;
            }
            continue;
        }
        std::size_t open = RecordClear::None;
        if (id.empty()) {
            const auto found = openByOwner.find(OwnerOf(line));
            if (found != openByOwner.end()) {
                open = found->second;
                // Closed by its first outcome, so a repeated one becomes a clear of its own
                // instead of overwriting this one.
                openByOwner.erase(found);
            }
        } else {
            // The map's std::less<> lets the string_view be looked up without building a string.
            const auto found = openById.find(id);
            if (found != openById.end()) {
                open = found->second;
                openById.erase(found);
            }
        }
        if (open == RecordClear::None) {
            clears.push_back({RecordClear::None, i});
        } else {
            clears[open].outcome = i;
        }
    }
    return clears;
}

RecordClear::Outcome OutcomeOf(const RecordClear& clear, const std::vector<RecordEvent>& lines) {
    if (!clear.HasOutcome()) return RecordClear::Outcome::NoOutcome;
    // The fallback is not reached for clears from ClearsOfLines, which passes over lines with an
    // unknown event.
    switch (EventOf(lines[clear.outcome]).value_or(ClearEventKind::Failed)) {
        case ClearEventKind::Cleared:
            return RecordClear::Outcome::Cleared;
        case ClearEventKind::NotCleared:
            return RecordClear::Outcome::NotCleared;
        case ClearEventKind::Starting:
        case ClearEventKind::Failed:
            break;
    }
    return RecordClear::Outcome::Failed;
}

// At least one of the two indexes must be set, as ClearsOfLines does for each clear; with neither,
// None itself would be the index.
const RecordEvent& FirstLineOf(const RecordClear& clear, const std::vector<RecordEvent>& lines) {
    return lines[clear.starting != RecordClear::None ? clear.starting : clear.outcome];
}

std::optional<std::int64_t> DurationMs(const RecordClear& clear,
                                       const std::vector<RecordEvent>& lines) {
    if (clear.starting == RecordClear::None || clear.outcome == RecordClear::None) {
        return std::nullopt;
    }
    return lines[clear.outcome].timeMs - lines[clear.starting].timeMs;
}

std::string_view OutcomeName(RecordClear::Outcome outcome) {
    return Stored(outcome);
}

}  // namespace razidoziv
