// The record of clears read back as its writer writes it: fields separated by commas, a field in
// quotes holding commas and doubled quotes, lines ended by CRLF (a bare LF is taken too, as an
// editor may leave). The writer never puts a raw line end inside a field (it writes control
// bytes as escapes), so every LF ends a line: a line that breaks the rules (a quote left open
// or out of place, the wrong number of columns, bytes that are not UTF-8) is named on its own
// line number and passed over, and the reading goes on at the next line, so one damaged line
// never hides the next. A UTF-8 byte-order mark at the start of the file, which a new record
// begins with so that spreadsheets take it as UTF-8, is passed over; a record without one reads
// the same.
#include "ClearRecordReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "ClearRecordFileRead.h"
#include "TerminalText.h"

namespace razidoziv {

namespace {

enum class LineResult { Fields, BadQuoting, Unfinished, NotUtf8 };

// The line's fields, quotes undone; false when a quote is out of place or left open, or a CR
// stands inside the line.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
    // The strings of the last line are written over, so a line of the same shape allocates
    // nothing.
    std::size_t count = 0;
    const auto next = [&fields, &count]() -> std::string& {
        if (count == fields.size()) fields.emplace_back();
        std::string& field = fields[count++];
        field.clear();
        return field;
    };
    std::size_t at = 0;
    bool read = true;
    for (;;) {
        std::string& field = next();
        if (at < line.size() && line[at] == '"') {
            ++at;
            for (;;) {
                const std::size_t quote = line.find('"', at);
                if (quote == std::string_view::npos) {
                    read = false;
                    break;
                }
                field.append(line.substr(at, quote - at));
                at = quote + 1;
                if (at < line.size() && line[at] == '"') {
                    field += '"';
                    ++at;
                    continue;
                }
                break;
            }
            if (!read) break;
        } else {
            std::size_t stop = at;
            while (stop < line.size() && line[stop] != ',' && line[stop] != '"') ++stop;
            field.assign(line.substr(at, stop - at));
            at = stop;
        }
        if (at >= line.size()) break;
        if (line[at] != ',') {
            read = false;
            break;
        }
        ++at;
    }
    fields.resize(count);
    if (!read) return false;
    for (const std::string& field : fields) {
        if (field.find('\r') != std::string::npos) return false;
    }
    return true;
}

// Most lines are ASCII through and through, which is UTF-8; looked at eight bytes at a time.
bool IsAscii(std::string_view text) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (word & HighBits) return false;
    }
    for (; at < text.size(); ++at) {
        if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
    }
    return true;
}

// One line without its LF; finished is false for the file's last bytes when no LF ends them.
LineResult ReadLine(std::string_view line, bool finished, std::vector<std::string>& fields) {
    if (!finished) return LineResult::Unfinished;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!IsAscii(line) && !IsUtf8(line)) return LineResult::NotUtf8;
    return SplitFields(line, fields) ? LineResult::Fields : LineResult::BadQuoting;
}

UnreadableLine::Reason UnreadableOf(LineResult result) {
    switch (result) {
        case LineResult::Unfinished:
            return UnreadableLine::Unfinished;
        case LineResult::NotUtf8:
            return UnreadableLine::NotUtf8;
        case LineResult::BadQuoting:
        case LineResult::Fields:
            break;
    }
    return UnreadableLine::BadQuoting;
}

// The header of either shape: a record begun by the first keeps its header and takes lines of
// both. A header inside the file may have its byte-order mark, where records were put together.
bool IsHeader(const std::vector<std::string>& fields) {
    if (fields.size() != RecordColumns && fields.size() != FirstShapeColumns) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = fields[i];
        if (i == 0 && field.starts_with(RecordByteOrderMark))
            field.remove_prefix(RecordByteOrderMark.size());
        if (field != RecordColumnNames[i]) return false;
    }
    return true;
}

// The serial number as the writer wrote it: behind an apostrophe when it began like a formula.
bool SameSerial(const std::string& written, const std::string& wanted) {
    return written == wanted || (written.size() == wanted.size() + 1 && written.front() == '\'' &&
                                 written.compare(1, std::string::npos, wanted) == 0);
}

bool Kept(const std::vector<std::string>& fields, std::int64_t timeMs, const RecordFilter& filter) {
    if (!filter.serial.empty() && !SameSerial(fields[ColumnSerial], filter.serial)) return false;
    return (!filter.sinceMs || timeMs >= *filter.sinceMs) &&
           (!filter.untilMs || timeMs < *filter.untilMs);
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
    constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : Days[m - 1];
}

// Reads count digits at text[at], advancing at.
bool Digits(const std::string& text, std::size_t& at, int count, unsigned& value) {
    value = 0;
    for (int i = 0; i < count; ++i, ++at) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
    }
    return true;
}

bool Expect(const std::string& text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// Z, +HH, +HH:MM or +HHMM (or -) at the end, in minutes east of UTC.
bool Zone(const std::string& text, std::size_t& at, std::int64_t& minutes) {
    minutes = 0;
    if (at == text.size()) return true;
    if (text[at] == 'Z' || text[at] == 'z') return ++at == text.size();
    if (text[at] != '+' && text[at] != '-') return false;
    const int sign = text[at++] == '-' ? -1 : 1;
    unsigned hours = 0;
    unsigned mins = 0;
    if (!Digits(text, at, 2, hours)) return false;
    if (at < text.size()) {
        if (text[at] == ':') ++at;
        if (!Digits(text, at, 2, mins)) return false;
    }
    minutes = sign * static_cast<std::int64_t>(hours * 60 + mins);
    return at == text.size() && hours <= 23 && mins <= 59;
}

}  // namespace

std::optional<std::int64_t> IsoTimeMs(const std::string& text) {
    std::size_t at = 0;
    unsigned year = 0, month = 0, day = 0;
    if (!Digits(text, at, 4, year) || !Expect(text, at, '-') || !Digits(text, at, 2, month) ||
        !Expect(text, at, '-') || !Digits(text, at, 2, day)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    unsigned hour = 0, minute = 0, second = 0, ms = 0;
    std::int64_t zone = 0;
    if (at < text.size()) {
        if (text[at] != 'T' && text[at] != 't' && text[at] != ' ') return std::nullopt;
        ++at;
        if (!Digits(text, at, 2, hour) || !Expect(text, at, ':') || !Digits(text, at, 2, minute)) {
            return std::nullopt;
        }
        if (at < text.size() && text[at] == ':') {
            ++at;
            if (!Digits(text, at, 2, second)) return std::nullopt;
            if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
                ++at;
                const std::size_t first = at;
                unsigned scale = 100;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                    ms += static_cast<unsigned>(text[at] - '0') * scale;
                    scale /= 10;
                    ++at;
                }
                if (at == first) return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59 || !Zone(text, at, zone)) return std::nullopt;
    }
    const std::int64_t days = DaysFromCivil(year, month, day);
    return ((days * 24 + hour) * 60 + minute - zone) * 60000 + second * 1000 + ms;
}

namespace {

// The record's bytes as they come, a piece at a time, cut into lines: a line that runs over
// from one piece into the next is carried, every other one is read where it stands.
class RecordLines {
  public:
    RecordLines(const std::string& file, RecordScope scope, const RecordFilter& filter,
                const RecordLineVisitor& visit)
        : file_(file),
          shared_(std::make_shared<const std::string>(file)),
          scope_(scope),
          filter_(filter),
          visit_(visit) {}

    // Whether the bytes after these are still wanted.
    bool Take(std::string_view bytes) {
        if (!begun_) {
            // The byte-order mark may come in pieces of its own.
            const std::size_t wanted = RecordByteOrderMark.size() - carried_.size();
            const std::string_view head = bytes.substr(0, wanted);
            carried_ += head;
            bytes.remove_prefix(head.size());
            if (carried_.size() < RecordByteOrderMark.size() &&
                RecordByteOrderMark.starts_with(carried_)) {
                return true;
            }
            begun_ = true;
            const std::string start = std::move(carried_);
            carried_.clear();
            TakeLines(start == RecordByteOrderMark ? std::string_view() : std::string_view(start));
        }
        TakeLines(bytes);
        return !PastLast();
    }

    // The file's end: what follows its last LF is a line cut short.
    void Finish() {
        if (!carried_.empty() && !PastLast()) Line(carried_, false);
        carried_.clear();
    }

  private:
    bool PastLast() const { return visit_.lastLine != 0 && line_ > visit_.lastLine; }

    void TakeLines(std::string_view bytes) {
        while (!bytes.empty() && !PastLast()) {
            const std::size_t end = bytes.find('\n');
            if (end == std::string_view::npos) {
                carried_ += bytes;
                return;
            }
            if (carried_.empty()) {
                Line(bytes.substr(0, end), true);
            } else {
                carried_ += bytes.substr(0, end);
                Line(carried_, true);
                carried_.clear();
            }
            bytes.remove_prefix(end + 1);
        }
    }

    void Line(std::string_view text, bool finished) {
        const std::size_t line = line_++;
        if (visit_.wanted && !visit_.wanted(line)) return;
        const LineResult result = ReadLine(text, finished, fields_);
        if (result != LineResult::Fields) {
            Unreadable({file_, line, UnreadableOf(result)});
            return;
        }
        if ((fields_.size() == 1 && fields_.front().empty()) || IsHeader(fields_)) return;
        if (fields_.size() != RecordColumns && fields_.size() != FirstShapeColumns) {
            Unreadable({file_, line, UnreadableLine::ColumnCount, fields_.size()});
            return;
        }
        const std::optional<std::int64_t> time = IsoTimeMs(fields_[ColumnTime]);
        if (!time) {
            Unreadable({file_, line, UnreadableLine::BadTime});
            return;
        }
        if (!Kept(fields_, *time, filter_)) return;
        RecordEvent event;
        std::size_t size = 0;
        for (const std::string& field : fields_) size += field.size();
        event.fields.reserve(size);
        for (int column = 0; column < RecordColumns; ++column) {
            event.starts[column] = static_cast<std::uint32_t>(event.fields.size());
            if (static_cast<std::size_t>(column) < fields_.size())
                event.fields += fields_[static_cast<std::size_t>(column)];
        }
        event.starts[RecordColumns] = static_cast<std::uint32_t>(event.fields.size());
        event.columns = static_cast<int>(fields_.size());
        event.timeMs = *time;
        event.scope = scope_;
        event.file = shared_;
        event.line = line;
        if (visit_.event) visit_.event(std::move(event));
    }

    void Unreadable(UnreadableLine&& line) {
        if (visit_.unreadable) visit_.unreadable(std::move(line));
    }

    const std::string& file_;
    std::shared_ptr<const std::string> shared_;
    RecordScope scope_;
    const RecordFilter& filter_;
    const RecordLineVisitor& visit_;
    bool begun_ = false;
    std::string carried_;
    std::size_t line_ = 1;
    std::vector<std::string> fields_;
};

RecordLineVisitor KeepingIn(RecordReading& reading) {
    RecordLineVisitor visit;
    visit.event = [&reading](RecordEvent&& event) { reading.events.push_back(std::move(event)); };
    visit.unreadable = [&reading](UnreadableLine&& line) {
        reading.unreadable.push_back(std::move(line));
    };
    return visit;
}

}  // namespace

void ParseClearRecord(const std::string& text, const std::string& file, RecordScope scope,
                      const RecordFilter& filter, RecordReading& reading) {
    const RecordLineVisitor visit = KeepingIn(reading);
    RecordLines lines(file, scope, filter, visit);
    if (lines.Take(text)) lines.Finish();
}

RecordReading::State ForEachRecordLine(const std::string& path, RecordScope scope,
                                       const RecordFilter& filter, const RecordLineVisitor& visit,
                                       std::string& systemText) {
    RecordLines lines(path, scope, filter, visit);
    const RecordFileState state = ReadRecordFile(
        path, [&lines](std::string_view bytes) { return lines.Take(bytes); }, systemText);
    switch (state) {
        case RecordFileState::Missing:
            return RecordReading::Missing;
        case RecordFileState::Refused:
            return RecordReading::Refused;
        case RecordFileState::Failed:
            return RecordReading::Failed;
        case RecordFileState::Read:
            break;
    }
    lines.Finish();
    return RecordReading::Read;
}

RecordReading ReadClearRecord(const std::string& path, RecordScope scope,
                              const RecordFilter& filter) {
    RecordReading reading;
    reading.state = ForEachRecordLine(path, scope, filter, KeepingIn(reading), reading.systemText);
    if (reading.state != RecordReading::Read) {
        reading.events.clear();
        reading.unreadable.clear();
    }
    return reading;
}

// Each record is written in order of time, so it is sorted only when an edit or a clock put it
// out of order; the records are then merged one after the other.
std::vector<RecordEvent> MergedByTime(std::vector<RecordReading>& readings) {
    const auto earlier = [](const RecordEvent& a, const RecordEvent& b) {
        return a.timeMs < b.timeMs;
    };
    std::vector<RecordEvent> merged;
    for (RecordReading& reading : readings) {
        if (!std::is_sorted(reading.events.begin(), reading.events.end(), earlier)) {
            std::stable_sort(reading.events.begin(), reading.events.end(), earlier);
        }
        if (merged.empty()) {
            merged = std::move(reading.events);
        } else {
            const auto middle = static_cast<std::ptrdiff_t>(merged.size());
            std::move(reading.events.begin(), reading.events.end(), std::back_inserter(merged));
            std::inplace_merge(merged.begin(), merged.begin() + middle, merged.end(), earlier);
        }
        reading.events = {};
    }
    return merged;
}

}  // namespace razidoziv
