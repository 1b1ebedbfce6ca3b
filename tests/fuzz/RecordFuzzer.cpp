// Fuzzes the record of clears as it is read back: any member of the record's group can write
// the file, so its bytes are anything. The input is read three ways.
// - As a record's whole text: every line is an event, an unreadable line named by its number
//   and reason, or a blank line or a header, and nothing else; the lines read plus the lines
//   refused plus the blank lines and headers are the lines of the text. Only a last line without
//   its line end is unfinished. Each line reads the same on its own as among the others, so a
//   broken line never changes how the next one reads.
// - As the fields of a line the writer writes (the input cut at 0xFF bytes, a time made of its
//   first bytes): after a header, that line reads back as one event with the columns the writer
//   gave it, whatever the fields hold.
// - As damage before such a line: the line after the input is still read, on its own number.
// The events read are then merged by time and taken together as clears, each starting line and
// outcome in exactly one clear. The text read as the record's file in a private folder reads the
// same, and one module's lines from a time are exactly those the filter's rule keeps.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"
#include "FuzzBytes.h"
#include "FuzzCheck.h"
#include "RecordFolder.h"
#include "Texts.h"

namespace {

using namespace razidoziv;
using Bytes = fuzz::InputBytes;

constexpr char Target[] = "record fuzzer";
constexpr char File[] = "clears.csv";

void Check(bool holds, const char* what) {
    fuzz::Check(Target, holds, what);
}

// UTF-8 by its own definition: no overlong forms, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned code = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) return false;
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        at += length;
    }
    return true;
}

// The header's first twelve names, as both shapes of the record begin.
std::string FirstShapeHeader() {
    std::string header;
    for (int column = 0; column < FirstShapeColumns; ++column)
        header += (column == 0 ? "" : ",") + std::string(RecordColumnNames[column]);
    return header;
}

// One line of the text, as the reader should take it.
struct Line {
    std::string_view text;  // without its LF
    bool ended = false;     // an LF ends it
};

std::vector<Line> LinesOf(std::string_view text) {
    if (text.starts_with(RecordByteOrderMark)) text.remove_prefix(RecordByteOrderMark.size());
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back({text, false});
            break;
        }
        lines.push_back({text.substr(0, end), true});
        text.remove_prefix(end + 1);
    }
    return lines;
}

// What the reading made of one line.
struct Taken {
    enum Kind { Nothing, Event, Unreadable } kind = Nothing;
    const RecordEvent* event = nullptr;
    const UnreadableLine* unreadable = nullptr;
};

std::vector<Taken> TakenByLine(const RecordReading& reading, std::size_t lines) {
    std::vector<Taken> taken(lines);
    std::size_t previous = 0;
    for (const RecordEvent& event : reading.events) {
        Check(event.line > previous, "the events come in the order of their lines");
        previous = event.line;
        Check(event.line >= 1 && event.line <= lines, "an event's line is a line of the text");
        taken[event.line - 1] = {Taken::Event, &event, nullptr};
    }
    previous = 0;
    for (const UnreadableLine& line : reading.unreadable) {
        Check(line.line > previous, "the unreadable lines come in order, each once");
        previous = line.line;
        Check(line.line >= 1 && line.line <= lines, "an unreadable line is a line of the text");
        Check(taken[line.line - 1].kind == Taken::Nothing,
              "a line is an event or unreadable, never both");
        Check(line.file == File, "an unreadable line names its file");
        taken[line.line - 1] = {Taken::Unreadable, nullptr, &line};
    }
    return taken;
}

bool SameEvent(const RecordEvent& a, const RecordEvent& b) {
    return a.fields == b.fields && a.starts == b.starts && a.timeMs == b.timeMs &&
           a.columns == b.columns;
}

RecordReading Parse(const std::string& text) {
    RecordReading reading;
    ParseClearRecord(text, File, RecordScope::Machine, {}, reading);
    return reading;
}

// The line read alone, behind an empty first line (so that a byte-order mark of its own is the
// line's, as it is inside a text), must read as it did among the others.
// The first line keeps the byte-order mark the text began with.
void CheckAlone(const Line& line, std::string_view before, const Taken& taken) {
    const bool first = before != "\n";
    const std::string text =
        std::string(before) + std::string(line.text) + (line.ended ? "\n" : "");
    const RecordReading alone = Parse(text);
    const std::size_t number = first ? 1 : 2;
    switch (taken.kind) {
        case Taken::Nothing:
            Check(alone.events.empty() && alone.unreadable.empty(),
                  "a line passed over is passed over on its own too");
            break;
        case Taken::Event:
            Check(alone.events.size() == 1 && alone.unreadable.empty() &&
                      alone.events[0].line == number && SameEvent(alone.events[0], *taken.event),
                  "a line reads as the same event on its own");
            break;
        case Taken::Unreadable:
            Check(alone.events.empty() && alone.unreadable.size() == 1 &&
                      alone.unreadable[0].line == number &&
                      alone.unreadable[0].reason == taken.unreadable->reason &&
                      alone.unreadable[0].columns == taken.unreadable->columns,
                  "a line is unreadable for the same reason on its own");
            break;
    }
}

// What holds of a line, by the reader's rules, whatever became of it.
void CheckLine(const Line& line, const Taken& taken) {
    std::string_view text = line.text;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (!line.ended) {
        Check(taken.kind == Taken::Unreadable &&
                  taken.unreadable->reason == UnreadableLine::Unfinished,
              "a line without its line end is unfinished");
        return;
    }
    Check(taken.kind != Taken::Unreadable || taken.unreadable->reason != UnreadableLine::Unfinished,
          "a line with its line end is never unfinished");
    if (!ValidUtf8(text)) {
        Check(
            taken.kind == Taken::Unreadable && taken.unreadable->reason == UnreadableLine::NotUtf8,
            "a line that is not UTF-8 is named as such");
        return;
    }
    Check(taken.kind != Taken::Unreadable || taken.unreadable->reason != UnreadableLine::NotUtf8,
          "a UTF-8 line is never named as not UTF-8");
    if (taken.kind == Taken::Nothing) {
        // A blank line or a header: its text without quotes is empty or the header's names.
        // A header's first name may follow a byte-order mark of its own.
        std::string bare;
        for (const char c : text) {
            if (c != '"') bare += c;
        }
        if (std::string_view(bare).starts_with(RecordByteOrderMark))
            bare.erase(0, RecordByteOrderMark.size());
        Check(bare.empty() || bare.starts_with(FirstShapeHeader()),
              "only blank lines and headers are passed over");
        return;
    }
    if (taken.kind == Taken::Unreadable) {
        if (taken.unreadable->reason == UnreadableLine::ColumnCount) {
            Check(taken.unreadable->columns != RecordColumns &&
                      taken.unreadable->columns != FirstShapeColumns,
                  "a line refused for its columns has neither shape's number");
        }
        return;
    }
    const RecordEvent& event = *taken.event;
    Check(event.columns == RecordColumns || event.columns == FirstShapeColumns,
          "an event has one shape's columns");
    Check(event.starts[0] == 0 && event.starts[RecordColumns] == event.fields.size(),
          "an event's columns cover its fields");
    for (int column = 0; column < RecordColumns; ++column) {
        Check(event.starts[column] <= event.starts[column + 1], "the columns are in order");
        const std::string_view value = event.Column(column);
        if (column >= event.columns) Check(value.empty(), "a column past the shape is empty");
        Check(value.find_first_of("\r\n") == std::string_view::npos, "no column holds a line end");
        Check(ValidUtf8(value), "every column is UTF-8");
    }
    const std::optional<std::int64_t> time = IsoTimeMs(std::string(event.Column(ColumnTime)));
    Check(time.has_value() && *time == event.timeMs, "an event's time is its time column's");
    Check(event.file != nullptr && *event.file == File && event.scope == RecordScope::Machine,
          "an event names its file and scope");
}

bool IsOutcomeEvent(std::string_view event) {
    return event == "cleared" || event == "failed" || event == "not cleared";
}

// The lines merged by time, then taken together as clears: each starting line and each outcome
// in exactly one clear, a clear's outcome after its start and of the same clear (by its id, or
// by machine, user, face, device and serial number without one), in the order of their first
// lines.
void CheckClears(const RecordReading& reading) {
    std::vector<RecordReading> readings(1);
    readings[0].events = reading.events;
    const std::vector<RecordEvent> lines = MergedByTime(readings);
    Check(lines.size() == reading.events.size(), "merging keeps every line");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Check(lines[i - 1].timeMs < lines[i].timeMs ||
                  (lines[i - 1].timeMs == lines[i].timeMs && lines[i - 1].line < lines[i].line),
              "the lines merged are in order of time, then of line");
    }
    const std::vector<RecordClear> clears = ClearsOfLines(lines);
    std::vector<int> inClears(lines.size(), 0);
    std::size_t previousFirst = 0;
    for (std::size_t c = 0; c < clears.size(); ++c) {
        const RecordClear& clear = clears[c];
        Check(clear.starting != RecordClear::None || clear.outcome != RecordClear::None,
              "a clear has a line");
        if (clear.starting != RecordClear::None) {
            Check(clear.starting < lines.size(), "a clear's start is one of the lines");
            Check(lines[clear.starting].Column(ColumnEvent) == "starting",
                  "a clear's start is a starting line");
            ++inClears[clear.starting];
        }
        if (clear.outcome != RecordClear::None) {
            Check(clear.outcome < lines.size(), "a clear's outcome is one of the lines");
            const RecordEvent& outcome = lines[clear.outcome];
            Check(IsOutcomeEvent(outcome.Column(ColumnEvent)), "a clear's outcome is an outcome");
            ++inClears[clear.outcome];
            const RecordClear::Outcome told = OutcomeOf(clear, lines);
            Check(OutcomeName(told) == outcome.Column(ColumnEvent),
                  "a clear's outcome is its outcome line's event");
        } else {
            Check(OutcomeOf(clear, lines) == RecordClear::Outcome::NoOutcome,
                  "a clear without its outcome line has no outcome");
        }
        if (clear.starting != RecordClear::None && clear.outcome != RecordClear::None) {
            const RecordEvent& start = lines[clear.starting];
            const RecordEvent& outcome = lines[clear.outcome];
            Check(clear.starting < clear.outcome, "a clear's outcome comes after its start");
            Check(start.Column(ColumnClear) == outcome.Column(ColumnClear),
                  "a clear's lines carry one id");
            if (start.Column(ColumnClear).empty()) {
                for (const int column :
                     {ColumnMachine, ColumnUser, ColumnFace, ColumnDevice, ColumnSerial}) {
                    Check(start.Column(column) == outcome.Column(column),
                          "a clear's lines without an id are of one machine, user, face, "
                          "device and module");
                }
            }
            Check(DurationMs(clear, lines) == outcome.timeMs - start.timeMs,
                  "a clear lasts from its start to its outcome");
        } else {
            Check(!DurationMs(clear, lines).has_value(), "a clear missing a line has no duration");
        }
        const std::size_t first =
            static_cast<std::size_t>(&FirstLineOf(clear, lines) - lines.data());
        Check(first == std::min(clear.starting, clear.outcome),
              "a clear's first line is its first");
        Check(c == 0 || first > previousFirst, "the clears come in the order of their first lines");
        previousFirst = first;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view event = lines[i].Column(ColumnEvent);
        const bool belongs = event == "starting" || IsOutcomeEvent(event);
        Check(inClears[i] == (belongs ? 1 : 0),
              "each starting line and outcome is in one clear, any other line in none");
    }
}

bool SameUnreadable(const std::vector<UnreadableLine>& a, const std::vector<UnreadableLine>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const UnreadableLine& x, const UnreadableLine& y) {
                          return x.line == y.line && x.reason == y.reason && x.columns == y.columns;
                      });
}

bool SameEvents(const std::vector<RecordEvent>& a, const std::vector<RecordEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RecordEvent& x, const RecordEvent& y) {
                          return x.line == y.line && SameEvent(x, y);
                      });
}

// The text as the record's file in a private folder, read as the programs read it: the same
// lines as the text itself.
void CheckFile(const std::string& text, const RecordReading& reading) {
    static const test::RecordFolder folder;
    static const bool made = std::filesystem::create_directories(folder.machine());
    Check(made, "the record's private folder is made");
    const std::string path = folder.machineFile().string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        Check(static_cast<bool>(out), "the record's file is written");
    }
    const RecordReading file = ReadClearRecord(path, RecordScope::Machine, {});
    Check(file.state == RecordReading::Read, "a regular file in the record's folder is read");
    Check(SameEvents(file.events, reading.events) &&
              SameUnreadable(file.unreadable, reading.unreadable),
          "the record's file reads as its text");
}

// One module's lines at or after a time, the module and the time those of a line read: the
// lines kept are exactly those of the module (as written, perhaps behind an apostrophe) at or
// after the time, and the lines refused are the same.
void CheckFilter(const std::string& text, const RecordReading& reading) {
    if (reading.events.empty()) return;
    const RecordEvent& chosen = reading.events[reading.events.size() / 2];
    RecordFilter filter;
    filter.serial = std::string(chosen.Column(ColumnSerial));
    if (filter.serial.starts_with('\'')) filter.serial.erase(0, 1);
    filter.sinceMs = chosen.timeMs;
    RecordReading kept;
    ParseClearRecord(text, File, RecordScope::Machine, filter, kept);
    std::vector<RecordEvent> expected;
    for (const RecordEvent& event : reading.events) {
        const std::string_view serial = event.Column(ColumnSerial);
        const bool module =
            filter.serial.empty() || serial == filter.serial || serial == "'" + filter.serial;
        if (module && event.timeMs >= *filter.sinceMs) expected.push_back(event);
    }
    Check(SameEvents(kept.events, expected), "the filter keeps the module's lines from the time");
    Check(SameUnreadable(kept.unreadable, reading.unreadable),
          "the filter leaves the lines refused as they are");
}

void FuzzText(const std::string& text) {
    const RecordReading reading = Parse(text);
    const std::vector<Line> lines = LinesOf(text);
    const std::vector<Taken> taken = TakenByLine(reading, lines.size());
    std::size_t passedOver = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CheckLine(lines[i], taken[i]);
        const bool marked = std::string_view(text).starts_with(RecordByteOrderMark);
        CheckAlone(lines[i], i > 0 ? "\n" : marked ? RecordByteOrderMark : "", taken[i]);
        if (taken[i].kind == Taken::Nothing) ++passedOver;
    }
    Check(reading.events.size() + reading.unreadable.size() + passedOver == lines.size(),
          "lines read, lines refused and lines passed over are the text's lines");
    CheckClears(reading);
    CheckFilter(text, reading);
    CheckFile(text, reading);
}

// A time as the writer writes it, and its milliseconds since 1970 by the calendar of <chrono>.
std::string TimeOf(Bytes& bytes, std::int64_t& ms) {
    using namespace std::chrono;
    const int year = 1900 + static_cast<int>((bytes.Next() << 8 | bytes.Next()) % 300);
    const unsigned month = 1 + bytes.Next() % 12;
    const unsigned last = static_cast<unsigned>(
        year_month_day_last(std::chrono::year(year) / std::chrono::month(month) / std::chrono::last)
            .day());
    const unsigned day = 1 + bytes.Next() % last;
    const unsigned hour = bytes.Next() % 24;
    const unsigned minute = bytes.Next() % 60;
    const unsigned second = bytes.Next() % 60;
    const unsigned milli = (bytes.Next() << 8 | bytes.Next()) % 1000;
    const sys_days date{std::chrono::year(year) / std::chrono::month(month) /
                        std::chrono::day(day)};
    ms = duration_cast<milliseconds>(date.time_since_epoch()).count() +
         ((hour * 60 + minute) * 60 + second) * 1000 + milli;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02u.%03uZ", year, month, day, hour,
                  minute, second, milli);
    return text;
}

// The entry the input's bytes make, and the columns the writer gives its line.
struct Written {
    ClearRecordEntry entry;
    std::int64_t timeMs = 0;
    std::string columns[RecordColumns];
};

Written WrittenOf(std::string_view input) {
    Bytes bytes(input);
    Written written;
    ClearRecordEntry& entry = written.entry;
    const unsigned options = bytes.Next();
    entry.face = (options & 1) != 0 ? ProgramFace::CommandLine : ProgramFace::Window;
    entry.check = static_cast<ClearCheck>((options >> 1) % 3);
    entry.language = static_cast<int>((options >> 3) % 3);
    entry.port = static_cast<int>(bytes.Next()) - 8;
    entry.time = TimeOf(bytes, written.timeMs);
    for (std::string* field :
         {&entry.user, &entry.machine, &entry.device, &entry.line, &entry.serial, &entry.version,
          &entry.customer, &entry.event, &entry.reason, &entry.detail, &entry.clear,
          &entry.adapterLink, &entry.adapterUsb, &entry.adapterProduct, &entry.adapterSerial}) {
        *field = bytes.Piece();
    }
    std::string* columns = written.columns;
    columns[ColumnTime] = entry.time;
    columns[ColumnUser] = ClearRecordField(entry.user);
    columns[ColumnMachine] = ClearRecordField(entry.machine);
    columns[ColumnFace] = ClearRecordField(ClearRecordFaceName(entry.face));
    columns[ColumnPort] = ClearRecordField(ClearRecordPort(entry.port));
    columns[ColumnDevice] = ClearRecordField(entry.device);
    columns[ColumnLineSetting] = ClearRecordField(entry.line);
    columns[ColumnSerial] = ClearRecordField(DecodeText(entry.serial, entry.language));
    columns[ColumnVersion] = ClearRecordField(DecodeText(entry.version, entry.language));
    columns[ColumnCustomer] = ClearRecordField(DecodeText(entry.customer, entry.language));
    columns[ColumnCustomerHex] = ClearRecordField(ClearRecordHex(entry.customer));
    columns[ColumnEvent] = ClearRecordField(entry.event);
    columns[ColumnCheck] = ClearRecordField(ClearRecordCheckName(entry.check));
    columns[ColumnReason] = ClearRecordField(entry.reason);
    columns[ColumnDetail] = ClearRecordField(entry.detail);
    columns[ColumnClear] = ClearRecordField(entry.clear);
    columns[ColumnAdapterLink] = ClearRecordField(entry.adapterLink);
    columns[ColumnAdapterUsb] = ClearRecordField(entry.adapterUsb);
    columns[ColumnAdapterProduct] = ClearRecordField(entry.adapterProduct);
    columns[ColumnAdapterSerial] = ClearRecordField(entry.adapterSerial);
    return written;
}

void CheckWrittenEvent(const RecordEvent& event, const Written& written, std::size_t line) {
    Check(event.line == line, "the written line reads on its own number");
    Check(event.columns == RecordColumns, "the written line has today's columns");
    Check(event.timeMs == written.timeMs, "the written line's time reads back");
    for (int column = 0; column < RecordColumns; ++column) {
        if (event.Column(column) != written.columns[column]) {
            std::fprintf(stderr, "column %s: read \"%.*s\", written \"%s\"\n",
                         RecordColumnNames[column], static_cast<int>(event.Column(column).size()),
                         event.Column(column).data(), written.columns[column].c_str());
        }
        Check(event.Column(column) == written.columns[column],
              "each column of the written line reads back as written");
    }
}

void FuzzWritten(const std::string& input) {
    const Written written = WrittenOf(input);
    const std::string line = ClearRecordLine(written.entry);
    Check(line.ends_with("\r\n") && line.find('\n') == line.size() - 1,
          "the writer's line is one line ended by CRLF");
    const RecordReading reading = Parse(ClearRecordHeader() + line);
    Check(reading.unreadable.empty(), "a written line is never unreadable");
    Check(reading.events.size() == 1, "a written line is read");
    CheckWrittenEvent(reading.events[0], written, 2);

    // The same line after the input's bytes, whatever they broke, on the next line.
    const RecordReading after = Parse(input + "\n" + line);
    Check(!after.events.empty(), "a written line after damage is still read");
    const std::size_t number =
        static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 2;
    CheckWrittenEvent(after.events.back(), written, number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    FuzzText(input);
    FuzzWritten(input);
    return 0;
}
