// The record printed: each clear once, or each line. The fields are shown as the record has them
// (the apostrophe that kept one from reading as a formula included); text keeps each clear and
// each event on one line, JSON gives each column under its own key, as valid UTF-8.
#include "RecordReport.h"

#include <QString>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ClearRecord.h"
#include "JsonWords.h"
#include "LocalTime.h"
#include "TerminalText.h"
#include "TextMarks.h"
#include "Translation.h"

namespace razidoziv::cli {
namespace {

// UTF-8, in the language asked for.
struct RecordWords {
    const char* starting;
    const char* cleared;
    const char* failed;
    const char* window;
    const char* commandLine;
    const char* version;
    const char* customer;
    const char* own;
    const char* none;
    const char* unreadable;  // {REASON} stands for one of the five below
    const char* badQuoting;
    const char* unfinished;
    const char* columns;  // {N} stands for the number of columns
    const char* badTime;
    const char* notUtf8;
    const char* refused;
    const char* failedToRead;
    const char* notCleared;
    const char* readBack;
    const char* moduleConfirmed;
    const char* noOutcome;
    const char* took;  // {S} stands for the seconds
    const char* noStart;
    const char* interrupted;  // follows the outcome of a clear an ending signal stopped
};

constexpr RecordWords English = {
    QT_TRANSLATE_NOOP("RecordReport", "starting"),
    QT_TRANSLATE_NOOP("RecordReport", "cleared"),
    QT_TRANSLATE_NOOP("RecordReport", "failed"),
    QT_TRANSLATE_NOOP("RecordReport", "window"),
    QT_TRANSLATE_NOOP("RecordReport", "command line"),
    QT_TRANSLATE_NOOP("RecordReport", "version"),
    QT_TRANSLATE_NOOP("RecordReport", "customer"),
    QT_TRANSLATE_NOOP("RecordReport", "(own record)"),
    QT_TRANSLATE_NOOP("RecordReport", "No line of the record of clears matches."),
    QT_TRANSLATE_NOOP("RecordReport", "this line cannot be read ({REASON}) and is passed over"),
    QT_TRANSLATE_NOOP("RecordReport", "a quote out of place"),
    QT_TRANSLATE_NOOP("RecordReport", "the file ends inside it"),
    QT_TRANSLATE_NOOP("RecordReport", "{N} columns instead of 12 or 20"),
    QT_TRANSLATE_NOOP("RecordReport", "its time is not an ISO 8601 time"),
    QT_TRANSLATE_NOOP("RecordReport", "bytes that are not UTF-8"),
    QT_TRANSLATE_NOOP(
        "RecordReport",
        "not read: not a regular file (a device, FIFO, socket or folder, or a link out of its "
        "folder)"),
    QT_TRANSLATE_NOOP("RecordReport", "could not be read"),
    QT_TRANSLATE_NOOP("RecordReport", "not cleared"),
    QT_TRANSLATE_NOOP("RecordReport", "read back"),
    QT_TRANSLATE_NOOP("RecordReport", "module confirmed"),
    QT_TRANSLATE_NOOP("RecordReport", "no outcome: the program ended before the module answered"),
    QT_TRANSLATE_NOOP("RecordReport", "took {S} s"),
    QT_TRANSLATE_NOOP("RecordReport", "(its starting line is not in the record)"),
    QT_TRANSLATE_NOOP("RecordReport", "interrupted")};

const RecordWords& WordsOf(int language) {
    static const TranslatedWords<RecordWords> words(English, "RecordReport");
    return words[language];
}

std::string_view EventWord(std::string_view event, const RecordWords& words) {
    const std::optional<ClearEventKind> known = FromStored<ClearEventKind>(event);
    if (!known) return event;
    switch (*known) {
        case ClearEventKind::Starting:
            return words.starting;
        case ClearEventKind::Cleared:
            return words.cleared;
        case ClearEventKind::Failed:
            return words.failed;
        case ClearEventKind::NotCleared:
            return words.notCleared;
    }
    return event;
}

std::string_view CheckWord(std::string_view check, const RecordWords& words) {
    switch (FromStored<ClearCheck>(check).value_or(ClearCheck::None)) {
        case ClearCheck::ReadBack:
            return words.readBack;
        case ClearCheck::ModuleConfirmed:
            return words.moduleConfirmed;
        case ClearCheck::None:
            break;
    }
    return check;
}

// The outcome's event, the check it had and whether an ending signal stopped the clear.
void AppendOutcome(std::string& out, const RecordEvent& line, const RecordWords& words) {
    AppendOneLine(out, EventWord(line.Column(ColumnEvent), words));
    if (FromStored<ClearReason>(line.Column(ColumnReason)) == ClearReason::Interrupted) {
        out += ", ";
        out += words.interrupted;
    }
    if (!line.Column(ColumnCheck).empty()) {
        out += " (";
        AppendOneLine(out, CheckWord(line.Column(ColumnCheck), words));
        out += ')';
    }
}

std::string_view FaceWord(std::string_view face, const RecordWords& words) {
    const std::optional<ProgramFace> known = FromStored<ProgramFace>(face);
    if (!known) return face;
    return *known == ProgramFace::Window ? words.window : words.commandLine;
}

// A field as a JSON string; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view field) {
    constexpr char Digits[] = "0123456789abcdef";
    // Pure ASCII is valid UTF-8 already and skips the way through QString, which is what replaces
    // malformed bytes.
    bool ascii = true;
    // Without the cast, a signed char of 0x80 or more would be negative and pass as ASCII.
    for (const char c : field) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    const std::string text =
        ascii ? std::string(field)
              : QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()))
                    .toUtf8()
                    .toStdString();
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

void Flush(std::string& out, std::FILE* stream) {
    std::fwrite(out.data(), 1, out.size(), stream);
    out.clear();
}

// 65536 bytes. The loops test it only after a whole line or clear, so the buffer can grow past it
// by one of them and no line is split between two calls of Flush.
constexpr std::size_t FlushAt = 1 << 16;

// The module, the operator, the program and the port, as a line or a clear shows them.
void AppendModuleAndPlace(std::string& out, const RecordEvent& line, const RecordWords& words) {
    const auto c = [&line](int column) { return line.Column(column); };
    AppendOneLine(out, c(ColumnSerial));
    out += "  ";
    out += words.version;
    out += ' ';
    AppendOneLine(out, c(ColumnVersion));
    out += "  ";
    out += words.customer;
    out += " \"";
    AppendOneLine(out, c(ColumnCustomer));
    out += "\"  ";
    AppendOneLine(out, c(ColumnUser));
    out += '@';
    AppendOneLine(out, c(ColumnMachine));
    out += "  ";
    AppendOneLine(out, FaceWord(c(ColumnFace), words));
    out += "  ";
    AppendOneLine(out, c(ColumnPort));
    out += ' ';
    AppendOneLine(out, c(ColumnDevice));
    out += ' ';
    AppendOneLine(out, c(ColumnLineSetting));
    if (line.scope == RecordScope::Operator) {
        out += "  ";
        out += words.own;
    }
}

// Why a clear was not made, in the record's English words.
void AppendDetail(std::string& out, const RecordEvent& line) {
    if (line.Column(ColumnDetail).empty()) return;
    out += "  ";
    AppendOneLine(out, line.Column(ColumnDetail));
}

void AppendJsonKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

void AppendRecordAndFile(std::string& out, const RecordEvent& line) {
    out += "\"record\":";
    AppendJsonString(out, WordAt(WordKind::Scope, static_cast<std::size_t>(line.scope)));
    out += ",\"file\":";
    AppendJsonString(out, *line.file);
}

// The columns that hold a word of the record: JSON spells them as the words' tables do.
std::optional<WordKind> WordsOfColumn(int column) {
    switch (column) {
        case ColumnFace:
            return WordKind::Face;
        case ColumnEvent:
            return WordKind::Event;
        case ColumnCheck:
            return WordKind::Check;
        case ColumnReason:
            return WordKind::Reason;
        default:
            return std::nullopt;
    }
}

// A column of the line: a word of the record as its table's word (null when the column is
// empty), the register's hex in lower case, the reason's words null when there are none, any
// other column as it is.
void AppendJsonValue(std::string& out, const RecordEvent& line, int column) {
    const std::string_view value = line.Column(column);
    if (const std::optional<WordKind> kind = WordsOfColumn(column)) {
        const char* word = WordOf(*kind, value);
        if (word == nullptr) {
            out += "null";
        } else {
            AppendJsonString(out, word);
        }
    } else if (ColumnRow(column).shape == ColumnShape::Prose && value.empty()) {
        out += "null";
    } else {
        const bool hex = ColumnRow(column).shape == ColumnShape::Hex;
        AppendJsonString(out, hex ? JsonHex(value) : std::string(value));
    }
}

// A column of the line, or null when there is no line.
void AppendJsonColumn(std::string& out, const RecordEvent* line, int column) {
    if (line == nullptr) {
        out += "null";
    } else {
        AppendJsonValue(out, *line, column);
    }
}

// The clear: its outcome, check and time taken, the module, people and port of its first line,
// and where its lines are.
void AppendClearJson(std::string& out, const RecordClear& clear,
                     const std::vector<RecordEvent>& lines) {
    const RecordEvent& first = FirstLineOf(clear, lines);
    const RecordEvent* starting =
        clear.starting == RecordClear::None ? nullptr : &lines[clear.starting];
    const RecordEvent* outcome = clear.HasOutcome() ? &lines[clear.outcome] : nullptr;
    out += "{\"clear\":";
    AppendJsonString(out, first.Column(ColumnClear));
    out += ",\"outcome\":";
    AppendJsonString(out, WordOf(WordKind::Outcome, OutcomeName(OutcomeOf(clear, lines))));
    for (const int column : {ColumnCheck, ColumnReason, ColumnDetail}) {
        out += ',';
        AppendJsonKey(out, ColumnRow(column).jsonKey);
        AppendJsonColumn(out, outcome, column);
    }
    out += ",\"started\":";
    AppendJsonColumn(out, starting, ColumnTime);
    out += ",\"ended\":";
    AppendJsonColumn(out, outcome, ColumnTime);
    const std::optional<std::int64_t> took = DurationMs(clear, lines);
    out += ",\"duration_ms\":" + (took ? std::to_string(*took) : std::string("null"));
    for (int column = ColumnUser; column < RecordColumns; ++column) {
        if (column == ColumnEvent || column == ColumnCheck || column == ColumnReason ||
            column == ColumnDetail || column == ColumnClear) {
            continue;
        }
        out += ',';
        AppendJsonKey(out, ColumnRow(column).jsonKey);
        AppendJsonValue(out, first, column);
    }
    out += ',';
    AppendRecordAndFile(out, first);
    out += ",\"line_numbers\":[";
    if (starting != nullptr) out += std::to_string(starting->line);
    if (starting != nullptr && outcome != nullptr) out += ',';
    if (outcome != nullptr) out += std::to_string(outcome->line);
    out += "]}";
}

}  // namespace

void AppendOneLine(std::string& out, std::string_view field) {
    AppendShownOnTerminal(out, field);
}

std::string DurationText(std::int64_t ms) {
    // Kept apart from the digits, since the whole seconds of -50 ms are 0 and would lose it; the
    // result is "-0.050".
    const char* sign = ms < 0 ? "-" : "";
    const std::int64_t magnitude = ms < 0 ? -ms : ms;
    std::string thousandths = std::to_string(magnitude % 1000);
    // The remainder has one to three digits; 2050 ms leaves "50", padded to "050" for "2.050".
    thousandths.insert(0, 3 - thousandths.size(), '0');
    return sign + std::to_string(magnitude / 1000) + "." + thousandths;
}

void PrintNothingMatches(int language) {
    std::printf("%s\n", WordsOf(language).none);
}

void PrintRecordTextBatch(const std::vector<RecordEvent>& lines,
                          const std::vector<std::size_t>& shown, const QTimeZone& zone,
                          int language) {
    const RecordWords& words = WordsOf(language);
    std::string out;
    for (const std::size_t i : shown) {
        const RecordEvent& line = lines[i];
        out += ShownTime(line.timeMs, zone);
        out += "  ";
        AppendOutcome(out, line, words);
        out += "  ";
        AppendModuleAndPlace(out, line, words);
        AppendDetail(out, line);
        out += '\n';
        if (out.size() >= FlushAt) Flush(out, stdout);
    }
    Flush(out, stdout);
}

void PrintRecordText(const std::vector<RecordEvent>& lines, const std::vector<std::size_t>& shown,
                     const QTimeZone& zone, int language) {
    if (shown.empty()) {
        PrintNothingMatches(language);
        return;
    }
    PrintRecordTextBatch(lines, shown, zone, language);
}

void PrintClearsTextBatch(const std::vector<RecordEvent>& lines,
                          const std::vector<RecordClear>& clears, const QTimeZone& zone,
                          int language) {
    const RecordWords& words = WordsOf(language);
    std::string out;
    for (const RecordClear& clear : clears) {
        const RecordEvent& first = FirstLineOf(clear, lines);
        out += ShownTime(first.timeMs, zone);
        out += "  ";
        if (!clear.HasOutcome()) {
            out += words.noOutcome;
        } else {
            AppendOutcome(out, lines[clear.outcome], words);
        }
        if (const std::optional<std::int64_t> took = DurationMs(clear, lines)) {
            out += "  ";
            out += Replaced(words.took, "{S}", DurationText(*took));
        }
        out += "  ";
        AppendModuleAndPlace(out, first, words);
        if (clear.HasOutcome()) AppendDetail(out, lines[clear.outcome]);
        if (clear.starting == RecordClear::None) {
            out += "  ";
            out += words.noStart;
        }
        out += '\n';
        if (out.size() >= FlushAt) Flush(out, stdout);
    }
    Flush(out, stdout);
}

void PrintClearsText(const std::vector<RecordEvent>& lines, const std::vector<RecordClear>& clears,
                     const QTimeZone& zone, int language) {
    if (clears.empty()) {
        PrintNothingMatches(language);
        return;
    }
    PrintClearsTextBatch(lines, clears, zone, language);
}

void PrintJsonStart() {
    const JsonSchema& schema = SchemaOf(Document::Record);
    std::string out = "{\"schema\":";
    AppendJsonString(out, schema.name);
    out += ",\"schema_version\":" + std::to_string(schema.version) + ",\"clears\":[";
    Flush(out, stdout);
}

void PrintJsonClearsBatch(const std::vector<RecordEvent>& lines,
                          const std::vector<RecordClear>& clears, bool first) {
    std::string out;
    for (std::size_t i = 0; i < clears.size(); ++i) {
        out += i == 0 && first ? "\n" : ",\n";
        AppendClearJson(out, clears[i], lines);
        if (out.size() >= FlushAt) Flush(out, stdout);
    }
    Flush(out, stdout);
}

void PrintJsonBetween(bool anyClear) {
    std::string out = anyClear ? "\n],\n\"lines\":[" : "],\"lines\":[";
    Flush(out, stdout);
}

void PrintJsonLinesBatch(const std::vector<RecordEvent>& lines,
                         const std::vector<std::size_t>& shown, bool first) {
    std::string out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const RecordEvent& line = lines[shown[i]];
        out += i == 0 && first ? "\n{" : ",\n{";
        for (int column = 0; column < RecordColumns; ++column) {
            AppendJsonKey(out, ColumnRow(column).jsonKey);
            AppendJsonValue(out, line, column);
            out += ',';
        }
        AppendRecordAndFile(out, line);
        out += ",\"line_number\":" + std::to_string(line.line) + "}";
        if (out.size() >= FlushAt) Flush(out, stdout);
    }
    Flush(out, stdout);
}

void PrintJsonEnd(bool anyLine) {
    std::string out = anyLine ? "\n]}\n" : "]}\n";
    Flush(out, stdout);
}

void PrintRecordJson(const std::vector<RecordEvent>& lines, const std::vector<std::size_t>& shown,
                     const std::vector<RecordClear>& clears) {
    PrintJsonStart();
    PrintJsonClearsBatch(lines, clears, true);
    PrintJsonBetween(!clears.empty());
    PrintJsonLinesBatch(lines, shown, true);
    PrintJsonEnd(!shown.empty());
}

void PrintUnreadable(const std::vector<UnreadableLine>& lines, int language) {
    const RecordWords& words = WordsOf(language);
    std::string out;
    for (const UnreadableLine& line : lines) {
        std::string reason;
        switch (line.reason) {
            case UnreadableLine::BadQuoting:
                reason = words.badQuoting;
                break;
            case UnreadableLine::Unfinished:
                reason = words.unfinished;
                break;
            case UnreadableLine::ColumnCount:
                reason = Replaced(words.columns, "{N}", std::to_string(line.columns));
                break;
            case UnreadableLine::BadTime:
                reason = words.badTime;
                break;
            case UnreadableLine::NotUtf8:
                reason = words.notUtf8;
                break;
        }
        out += "razidoziv-cli: " + ShownOnTerminal(line.file) + ":" + std::to_string(line.line) +
               ": " + Replaced(words.unreadable, "{REASON}", reason) + "\n";
        if (out.size() >= FlushAt) Flush(out, stderr);
    }
    Flush(out, stderr);
}

void PrintNotRead(const std::string& file, const RecordReading& reading, int language) {
    const RecordWords& words = WordsOf(language);
    if (reading.state == RecordReading::Refused) {
        std::fprintf(stderr, "razidoziv-cli: %s: %s\n", ShownOnTerminal(file).c_str(),
                     words.refused);
    } else if (reading.state == RecordReading::Failed) {
        std::fprintf(stderr, "razidoziv-cli: %s: %s (%s)\n", ShownOnTerminal(file).c_str(),
                     words.failedToRead, ShownOnTerminal(reading.systemText).c_str());
    }
}

std::vector<std::pair<std::string, RecordScope>> RecordsToRead() {
    std::vector<std::pair<std::string, RecordScope>> records;
    for (const RecordScope scope : {RecordScope::Machine, RecordScope::Operator}) {
        const std::string path = ClearRecordPath(scope);
        if (path.empty() || (!records.empty() && records.front().first == path)) continue;
        records.emplace_back(path, scope);
    }
    return records;
}

std::vector<RecordReading> ReadRecords(const RecordFilter& filter, int language,
                                       std::vector<std::string>& paths) {
    std::vector<RecordReading> readings;
    paths.clear();
    for (const auto& [path, scope] : RecordsToRead()) {
        paths.push_back(path);
        readings.push_back(ReadClearRecord(path, scope, filter));
        PrintNotRead(path, readings.back(), language);
        PrintUnreadable(readings.back().unreadable, language);
    }
    return readings;
}

}  // namespace razidoziv::cli
