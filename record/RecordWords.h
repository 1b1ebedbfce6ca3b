#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace razidoziv {

// The values the record of clears keeps as words, each with the one spelling the record's
// column and the journal's field keep (an older record keeps them so too) and the word every
// JSON document spells it with. The words a person reads are the texts', not these.

// What a line of the record tells: a clear starts, or its outcome.
enum class ClearEventKind { Starting, Cleared, Failed, NotCleared };

// How a clear's outcome was known: the command line reads the register again after the clear;
// the window takes the module's confirmation of F06.
enum class ClearCheck { None, ReadBack, ModuleConfirmed };

// Which program ran the clear.
enum class ProgramFace { Window, CommandLine };

// The program of each face, as it names itself to the system's log (and as the log's own
// record of the sender names it), in the order of ProgramFace.
inline constexpr const char* FacePrograms[] = {"razidoziv", "razidoziv-cli"};

// The system service that runs the command line's clears for its callers: a program of the
// tool's too, whose entries name it so.
inline constexpr char ServiceProgram[] = "razidozivd";
// The system user the service runs as, and the systemd unit that runs it.
inline constexpr char ServiceUser[] = "razidozivd";
inline constexpr char ServiceUnit[] = "razidozivd.service";

constexpr const char* ProgramOf(ProgramFace face) {
    return FacePrograms[static_cast<int>(face)];
}

// Why a clear was not made, or not made as it should have been.
enum class ClearReason {
    None,
    PortTaken,
    PortUnavailable,
    OtherModule,
    NoAnswer,
    LateConfirmation,
    NoConfirmation,
    NoReadBack,
    ReadBackDifferent,
    Interrupted,    // an ending signal (Ctrl-C, SIGTERM, SIGHUP) stopped the clear
    RecordRefused,  // no record took the starting line: the clear was not made, nothing stored
    RecordFailed,   // the record did not take the outcome line, which so holds no reason
};

// What a clear came to, as its lines in the record tell it.
enum class ClearOutcome {
    Cleared,
    Failed,
    NotCleared,
    NoOutcome,  // a starting line alone: the register may or may not have been cleared
};

template <typename Value>
struct StoredWord {
    Value value;
    const char* stored;   // in the record and the journal; nullptr: never stored
    const char* json;     // nullptr: JSON's null
    const char* meaning;  // English, for the documentation of the JSON
};

// Each value once, in the order of its enumeration.
inline constexpr StoredWord<ClearEventKind> EventWords[] = {
    {ClearEventKind::Starting, "starting", "starting", "a clear starts"},
    {ClearEventKind::Cleared, "cleared", "cleared", "the clear's outcome: cleared"},
    {ClearEventKind::Failed, "failed", "clear_failed", "the clear's outcome: not made"},
    {ClearEventKind::NotCleared, "not cleared", "not_cleared",
     "the clear's outcome: confirmed, but not read back cleared"},
};

inline constexpr StoredWord<ClearCheck> CheckWords[] = {
    {ClearCheck::None, "", nullptr, "no check: a starting line, or a clear never confirmed"},
    {ClearCheck::ReadBack, "read back", "read_back", "the register was read again after the clear"},
    {ClearCheck::ModuleConfirmed, "module confirmed", "module_confirmed",
     "the module confirmed the clear (the window)"},
};

inline constexpr StoredWord<ProgramFace> FaceWords[] = {
    {ProgramFace::Window, "window", "window", "the window, razidoziv"},
    {ProgramFace::CommandLine, "command line", "command_line", "the command line, razidoziv-cli"},
};

inline constexpr StoredWord<ClearReason> ReasonWords[] = {
    {ClearReason::None, "", nullptr, "cleared, or no outcome yet"},
    {ClearReason::PortTaken, "port_taken", "port_taken",
     "another program took the port before the clear"},
    {ClearReason::PortUnavailable, "port_unavailable", "port_unavailable",
     "the port could not be opened for the clear"},
    {ClearReason::OtherModule, "other_module", "other_module",
     "another module answers on the port"},
    {ClearReason::NoAnswer, "no_answer", "no_answer", "the module no longer answers"},
    {ClearReason::LateConfirmation, "late_confirmation", "late_confirmation",
     "the module confirmed the clear too late"},
    {ClearReason::NoConfirmation, "no_confirmation", "no_confirmation",
     "the module did not confirm the clear"},
    {ClearReason::NoReadBack, "no_read_back", "no_read_back",
     "the register could not be read back after the clear"},
    {ClearReason::ReadBackDifferent, "read_back_different", "read_back_different",
     "the register read back is not what the clear writes"},
    {ClearReason::Interrupted, "interrupted", "interrupted",
     "an ending signal (Ctrl-C, SIGTERM, SIGHUP) stopped the clear"},
    {ClearReason::RecordRefused, nullptr, "record_refused",
     "the record of clears did not take the clear's first line"},
    {ClearReason::RecordFailed, nullptr, "record_failed",
     "the record of clears did not take the clear's outcome"},
};

inline constexpr StoredWord<ClearOutcome> OutcomeWords[] = {
    {ClearOutcome::Cleared, "cleared", "cleared", "the register was cleared, as its check tells"},
    {ClearOutcome::Failed, "failed", "clear_failed", "the clear was not made"},
    {ClearOutcome::NotCleared, "not cleared", "not_cleared",
     "the module confirmed the clear, but the register does not read back cleared"},
    {ClearOutcome::NoOutcome, "no outcome", "no_outcome",
     "the record has the clear's starting line alone: the program ended before the module "
     "answered"},
};

constexpr std::span<const StoredWord<ClearEventKind>> WordsOf(ClearEventKind) {
    return EventWords;
}
constexpr std::span<const StoredWord<ClearCheck>> WordsOf(ClearCheck) {
    return CheckWords;
}
constexpr std::span<const StoredWord<ProgramFace>> WordsOf(ProgramFace) {
    return FaceWords;
}
constexpr std::span<const StoredWord<ClearReason>> WordsOf(ClearReason) {
    return ReasonWords;
}
constexpr std::span<const StoredWord<ClearOutcome>> WordsOf(ClearOutcome) {
    return OutcomeWords;
}

template <typename Value>
constexpr const StoredWord<Value>& WordRow(Value value) {
    return WordsOf(value)[static_cast<std::size_t>(value)];
}

// As the record and the journal write the value; "" for one never stored.
template <typename Value>
constexpr const char* Stored(Value value) {
    const char* stored = WordRow(value).stored;
    return stored != nullptr ? stored : "";
}

// As JSON spells the value; nullptr for null.
template <typename Value>
constexpr const char* JsonWordOf(Value value) {
    return WordRow(value).json;
}

// The value a stored word names; nothing for a word this program does not know (an edited
// record). The empty word is the value without one (no check, no reason) where there is such.
template <typename Value>
constexpr std::optional<Value> FromStored(std::string_view word) {
    for (const StoredWord<Value>& row : WordsOf(Value{})) {
        if (row.stored != nullptr && word == row.stored) return row.value;
    }
    return std::nullopt;
}

// The same for a JSON word.
template <typename Value>
constexpr std::optional<Value> FromJsonWord(std::string_view word) {
    for (const StoredWord<Value>& row : WordsOf(Value{})) {
        if (row.json != nullptr && word == row.json) return row.value;
    }
    return std::nullopt;
}

}  // namespace razidoziv
