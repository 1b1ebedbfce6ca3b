#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClearRecordPlace.h"
#include "RecordColumns.h"

namespace razidoziv {

// The record of clears read back: each line's columns as written (the apostrophe that keeps a
// field from reading as a formula stays), lines that cannot be read named with their file and
// line number, the lines of several records merged by time.

// What a new record begins with, before its header: UTF-8's byte-order mark, by which a
// spreadsheet knows the encoding. A record begun without one reads the same.
inline constexpr std::string_view RecordByteOrderMark = "\xEF\xBB\xBF";

// A text as the record writes it in a column (quotes aside): control bytes, bytes that are not
// UTF-8 and backslashes as escapes, and behind an apostrophe where a spreadsheet would take it for
// a formula or a number (ClearRecordLine.cpp tells the rule). The columns read back are in this
// form.
std::string ClearRecordField(std::string_view text);

// One line, kept compact, for a record may hold a hundred thousand: its columns one after the
// other in one string.
struct RecordEvent {
    std::string fields;
    std::array<std::uint32_t, RecordColumns + 1> starts{};  // each column's start; then the end
    std::int64_t timeMs = 0;  // the time column as milliseconds since 1970, UTC
    RecordScope scope = RecordScope::Machine;
    std::shared_ptr<const std::string> file;
    std::size_t line = 0;         // where the line starts, counting from 1 (the header is line 1)
    int columns = RecordColumns;  // as written: FirstShapeColumns or RecordColumns

    std::string_view Column(int column) const {
        return std::string_view(fields).substr(starts[column], starts[column + 1] - starts[column]);
    }
};

struct UnreadableLine {
    std::string file;
    std::size_t line = 0;
    enum Reason {
        BadQuoting,   // a quote inside a field or left open, text after a closing quote, a CR
        Unfinished,   // the file ends inside the line (a write that was cut short)
        ColumnCount,  // neither the first shape's 12 columns nor today's 20
        BadTime,      // the time column is not an ISO 8601 time
        NotUtf8,      // bytes that are not UTF-8 (an edit in another encoding)
    } reason = BadQuoting;
    std::size_t columns = 0;  // ColumnCount: how many there were
};

// Which lines to keep: one module's, and those at or after a time.
struct RecordFilter {
    std::string serial;                   // empty: every module
    std::optional<std::int64_t> sinceMs;  // milliseconds since 1970, UTC
    std::optional<std::int64_t> untilMs;  // lines before it only, likewise
};

struct RecordReading {
    enum State {
        Missing,  // nothing at the path: no record yet
        Read,
        Refused,  // a device, FIFO, socket, folder, or a link out of the folder
        Failed,   // the system would not read it
    } state = Missing;
    std::string systemText;  // Failed: the system's words
    std::vector<RecordEvent> events;
    std::vector<UnreadableLine> unreadable;
};

// What a record's reading gives as it goes: each line that passes the filter, and each line
// that cannot be read. wanted, when given, names the lines (by number) to read at all; the
// others are counted and passed over unread. lastLine, when not 0, is the last line wanted: the
// bytes after it are passed over without being cut into lines.
struct RecordLineVisitor {
    std::function<void(RecordEvent&& line)> event;
    std::function<void(UnreadableLine&& line)> unreadable;
    std::function<bool(std::size_t line)> wanted;
    std::size_t lastLine = 0;
};

// Reads the record at path line by line, by the rules ReadClearRecord keeps, in memory that does
// not grow with the record; Read when it was read to its end.
RecordReading::State ForEachRecordLine(const std::string& path, RecordScope scope,
                                       const RecordFilter& filter, const RecordLineVisitor& visit,
                                       std::string& systemText);

// Reads the lines of a record's text that pass the filter; file and scope label them.
void ParseClearRecord(const std::string& text, const std::string& file, RecordScope scope,
                      const RecordFilter& filter, RecordReading& reading);

// Reads the record at path, by the rules the writer keeps: only a regular file in the record's
// folder is opened, never following a link out of it and never blocking.
RecordReading ReadClearRecord(const std::string& path, RecordScope scope,
                              const RecordFilter& filter);

// The events of the records in order of time; of two at the same time, the one from the record
// read first, then the earlier line, comes first.
std::vector<RecordEvent> MergedByTime(std::vector<RecordReading>& readings);

// An ISO 8601 date (YYYY-MM-DD) or date and time (THH:MM[:SS[.fff]], optionally Z or +HH:MM),
// as milliseconds since 1970; a time without a zone is UTC. Nothing when it is not one.
std::optional<std::int64_t> IsoTimeMs(const std::string& text);

}  // namespace razidoziv
