#include "RecordCommand.h"

#include <QTimeZone>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"
#include "ExitStatus.h"
#include "KeyedDigest.h"
#include "LocalTime.h"
#include "RecordReport.h"
#include "Settings.h"
#include "VerifyReport.h"

namespace razidoziv::cli {

namespace {

// The listing holds each line of the records as an entry of the index alone, 32 bytes: the
// clears are paired, filtered and counted on the index, and then only the lines shown are read
// again, a batch at a time, to be printed.
struct IndexedLine {
    std::int64_t timeMs = 0;
    std::uint32_t line = 0;    // its number in its record
    std::uint16_t record = 0;  // which record, in the order they were read
    enum Kind : std::uint8_t { Other, Starting, Outcome } kind = Other;
    bool byId = false;  // key is the clear id's digest; else its owner's (ClearsOfLines tells)
    Digest128 key;
};
static_assert(sizeof(IndexedLine) == 32);

// A clear as indices among the index's entries.
struct IndexedClear {
    static constexpr std::uint32_t None = static_cast<std::uint32_t>(-1);
    std::uint32_t starting = None;
    std::uint32_t outcome = None;
};

struct DigestHash {
    std::size_t operator()(const Digest128& digest) const {
        return static_cast<std::size_t>(digest.high ^ digest.low);
    }
};

struct RecordIndex {
    std::vector<std::pair<std::string, RecordScope>> records;
    std::vector<IndexedLine> lines;
    std::vector<std::size_t> recordStarts;  // each record's first entry
};

void AppendKeyField(std::string& key, std::string_view field) {
    key += std::to_string(field.size());
    key += ':';
    key += field;
}

IndexedLine EntryOf(const RecordEvent& line, std::uint16_t record, const KeyedDigest& digest,
                    std::string& key) {
    IndexedLine entry;
    entry.timeMs = line.timeMs;
    entry.line = static_cast<std::uint32_t>(line.line);
    entry.record = record;
    const std::optional<ClearEventKind> event =
        FromStored<ClearEventKind>(line.Column(ColumnEvent));
    if (!event) return entry;
    entry.kind = *event == ClearEventKind::Starting ? IndexedLine::Starting : IndexedLine::Outcome;
    const std::string_view id = line.Column(ColumnClear);
    entry.byId = !id.empty();
    if (entry.byId) {
        entry.key = digest.Of(id);
        return entry;
    }
    key.clear();
    for (const RecordColumn column : OwnerColumns)
        AppendKeyField(key, line.Column(column));
    entry.key = digest.Of(key);
    return entry;
}

// Reads the record into the index; what could not be read is said on standard error. Whether
// there was a record at the path.
bool IndexRecord(const std::string& path, RecordScope scope, const RecordFilter& filter,
                 const KeyedDigest& digest, RecordIndex& index) {
    // The index numbers its records in 16 bits; a machine with more users' own records than
    // that has the rest named, not read.
    if (index.records.size() > std::numeric_limits<std::uint16_t>::max()) {
        std::fprintf(stderr, "razidoziv-cli: %s: not read: a listing reads at most %u records\n",
                     path.c_str(), std::numeric_limits<std::uint16_t>::max() + 1u);
        return false;
    }
    const auto record = static_cast<std::uint16_t>(index.records.size());
    const std::size_t first = index.lines.size();
    RecordReading reading;
    std::string key;
    RecordLineVisitor visit;
    visit.event = [&](RecordEvent&& line) {
        index.lines.push_back(EntryOf(line, record, digest, key));
    };
    visit.unreadable = [&reading](UnreadableLine&& line) {
        reading.unreadable.push_back(std::move(line));
    };
    reading.state = ForEachRecordLine(path, scope, filter, visit, reading.systemText);
    if (reading.state != RecordReading::Read) {
        reading.unreadable.clear();
        index.lines.resize(first);
    }
    PrintNotRead(path, reading, LanguageIndex);
    PrintUnreadable(reading.unreadable, LanguageIndex);
    if (reading.state == RecordReading::Missing) return false;
    index.records.emplace_back(path, scope);
    index.recordStarts.push_back(first);
    return true;
}

// The machine's record, then the operator's own, then, with --own-records, every user's own
// record beside them, so that the administrator sees the clears an operator could not write to
// the machine's record; a user without one is passed over without a word.
RecordIndex IndexRecords(const CliOptions& options, const RecordFilter& filter) {
    const KeyedDigest digest;
    RecordIndex index;
    std::vector<std::string> paths;
    for (const auto& [path, scope] : RecordsToRead()) {
        paths.push_back(path);
        IndexRecord(path, scope, filter, digest, index);
    }
    if (!options.ownRecords) return index;
    for (const std::string& path : OperatorClearRecordPaths()) {
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
        if (IndexRecord(path, RecordScope::Operator, filter, digest, index)) paths.push_back(path);
    }
    return index;
}

// In order of time as MergedByTime puts the lines: each record, already in order unless an edit
// or a clock put it out of it, merged one after the other.
void MergeByTime(RecordIndex& index) {
    const auto earlier = [](const IndexedLine& a, const IndexedLine& b) {
        return a.timeMs < b.timeMs;
    };
    auto& lines = index.lines;
    for (std::size_t r = 0; r < index.recordStarts.size(); ++r) {
        const auto begin = lines.begin() + static_cast<std::ptrdiff_t>(index.recordStarts[r]);
        const auto end =
            r + 1 < index.recordStarts.size()
                ? lines.begin() + static_cast<std::ptrdiff_t>(index.recordStarts[r + 1])
                : lines.end();
        if (!std::is_sorted(begin, end, earlier)) std::stable_sort(begin, end, earlier);
        if (r > 0) std::inplace_merge(lines.begin(), begin, end, earlier);
    }
}

// The clears of the index, by the rules ClearsOfLines keeps.
std::vector<IndexedClear> ClearsOfIndex(const std::vector<IndexedLine>& lines) {
    std::vector<IndexedClear> clears;
    std::unordered_map<Digest128, std::uint32_t, DigestHash> openById;
    std::unordered_map<Digest128, std::uint32_t, DigestHash> openByOwner;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const IndexedLine& line = lines[i];
        if (line.kind == IndexedLine::Other) continue;
        auto& open = line.byId ? openById : openByOwner;
        const auto at = static_cast<std::uint32_t>(i);
        if (line.kind == IndexedLine::Starting) {
            clears.push_back({at, IndexedClear::None});
            open[line.key] = static_cast<std::uint32_t>(clears.size() - 1);
            continue;
        }
        const auto found = open.find(line.key);
        if (found == open.end()) {
            clears.push_back({IndexedClear::None, at});
        } else {
            clears[found->second].outcome = at;
            open.erase(found);
        }
    }
    return clears;
}

const IndexedLine& FirstOf(const IndexedClear& clear, const std::vector<IndexedLine>& lines) {
    return lines[clear.starting != IndexedClear::None ? clear.starting : clear.outcome];
}

// The newest count of items in order of time, still in that order.
template <typename Item>
void KeepNewest(std::vector<Item>& items, std::size_t count) {
    if (items.size() > count)
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(count));
}

// The lines of the index's entries given, read again from their records: lines gets them in the
// order of the entries, and at the index of each entry among them, or None where the line was
// not there to read (the record changed since).
class LinesReadAgain {
  public:
    LinesReadAgain(const RecordIndex& index, const RecordFilter& filter)
        : index_(index), filter_(filter) {}

    // entries: indices into the index. Whether every one was read.
    bool Read(std::vector<std::uint32_t> entries) {
        std::sort(entries.begin(), entries.end(), [this](std::uint32_t a, std::uint32_t b) {
            const IndexedLine& x = index_.lines[a];
            const IndexedLine& y = index_.lines[b];
            return std::pair(x.record, x.line) < std::pair(y.record, y.line);
        });
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        wanted_ = std::move(entries);
        lines.clear();
        recordOfFile_.clear();
        lines.reserve(wanted_.size());
        std::size_t from = 0;
        while (from < wanted_.size()) {
            const std::uint16_t record = index_.lines[wanted_[from]].record;
            std::size_t to = from;
            while (to < wanted_.size() && index_.lines[wanted_[to]].record == record) ++to;
            ReadRecord(record, from, to);
            from = to;
        }
        return lines.size() == wanted_.size();
    }

    // Where the entry's line is in lines, or None.
    std::size_t At(std::uint32_t entry) const {
        const IndexedLine& wanted = index_.lines[entry];
        const auto found =
            std::lower_bound(lines.begin(), lines.end(), wanted,
                             [this](const RecordEvent& line, const IndexedLine& x) {
                                 return std::pair(RecordOf(line), line.line) <
                                        std::pair(x.record, static_cast<std::size_t>(x.line));
                             });
        if (found == lines.end() || found->line != wanted.line || RecordOf(*found) != wanted.record)
            return RecordClear::None;
        return static_cast<std::size_t>(found - lines.begin());
    }

    std::vector<RecordEvent> lines;

  private:
    std::uint16_t RecordOf(const RecordEvent& line) const {
        return recordOfFile_.at(line.file.get());
    }

    void ReadRecord(std::uint16_t record, std::size_t from, std::size_t to) {
        const auto& [path, scope] = index_.records[record];
        std::size_t next = from;
        RecordLineVisitor visit;
        visit.wanted = [&](std::size_t line) {
            while (next < to && index_.lines[wanted_[next]].line < line) ++next;
            return next < to && index_.lines[wanted_[next]].line == line;
        };
        visit.lastLine = index_.lines[wanted_[to - 1]].line;
        const std::size_t first = lines.size();
        visit.event = [&](RecordEvent&& line) {
            recordOfFile_[line.file.get()] = record;
            lines.push_back(std::move(line));
        };
        std::string systemText;
        if (ForEachRecordLine(path, scope, filter_, visit, systemText) != RecordReading::Read)
            lines.resize(first);
    }

    const RecordIndex& index_;
    const RecordFilter& filter_;
    std::vector<std::uint32_t> wanted_;
    std::unordered_map<const std::string*, std::uint16_t> recordOfFile_;
};

// How many lines are read again at once: about 30 MB of them.
constexpr std::size_t LinesAtOnce = 1 << 16;

// The clears, a batch at a time: print is given each batch's lines and its clears among them.
template <typename Print>
bool PrintClearsInBatches(const RecordIndex& index, const RecordFilter& filter,
                          const std::vector<IndexedClear>& clears, Print print) {
    bool whole = true;
    LinesReadAgain again(index, filter);
    for (std::size_t from = 0; from < clears.size(); from += LinesAtOnce / 2) {
        const std::size_t to = std::min(clears.size(), from + LinesAtOnce / 2);
        std::vector<std::uint32_t> entries;
        for (std::size_t i = from; i < to; ++i) {
            if (clears[i].starting != IndexedClear::None) entries.push_back(clears[i].starting);
            if (clears[i].outcome != IndexedClear::None) entries.push_back(clears[i].outcome);
        }
        whole = again.Read(std::move(entries)) && whole;
        std::vector<RecordClear> batch;
        for (std::size_t i = from; i < to; ++i) {
            RecordClear clear;
            if (clears[i].starting != IndexedClear::None)
                clear.starting = again.At(clears[i].starting);
            if (clears[i].outcome != IndexedClear::None)
                clear.outcome = again.At(clears[i].outcome);
            const bool gone =
                (clears[i].starting != IndexedClear::None && clear.starting == RecordClear::None) ||
                (clears[i].outcome != IndexedClear::None && !clear.HasOutcome());
            if (!gone) batch.push_back(clear);
        }
        print(again.lines, batch, from == 0);
    }
    return whole;
}

// The lines shown, a batch at a time, likewise.
template <typename Print>
bool PrintLinesInBatches(const RecordIndex& index, const RecordFilter& filter,
                         const std::vector<std::uint32_t>& shown, Print print) {
    bool whole = true;
    LinesReadAgain again(index, filter);
    for (std::size_t from = 0; from < shown.size(); from += LinesAtOnce) {
        const std::size_t to = std::min(shown.size(), from + LinesAtOnce);
        whole = again.Read({shown.begin() + static_cast<std::ptrdiff_t>(from),
                            shown.begin() + static_cast<std::ptrdiff_t>(to)}) &&
                whole;
        std::vector<std::size_t> batch;
        for (std::size_t i = from; i < to; ++i) {
            const std::size_t at = again.At(shown[i]);
            if (at != RecordClear::None) batch.push_back(at);
        }
        print(again.lines, batch, from == 0);
    }
    return whole;
}

}  // namespace

// The machine's record first, so of two lines of the same millisecond its line comes first.
// A clear takes seconds, so the lines of a day before --since are read too, and a clear that
// started after it is whole: --since and --until then keep the clears that started at or after
// the one and before the other, and the lines of those times. -n counts what is shown, clears
// or lines (in JSON each list on its own), from the newest.
int RunRecord(const CliOptions& options) {
    if (options.verify) return RunRecordVerify(options);
    RecordFilter filter;
    if (!options.serials.empty()) filter.serial = options.serials.front();
    constexpr std::int64_t ClearsEndWithin = 24 * 60 * 60 * 1000;
    if (options.sinceMs) filter.sinceMs = *options.sinceMs - ClearsEndWithin;

    RecordIndex index = IndexRecords(options, filter);
    MergeByTime(index);
    const std::vector<IndexedLine>& lines = index.lines;
    std::vector<IndexedClear> clears = ClearsOfIndex(lines);
    const auto outside = [&options](std::int64_t ms) {
        return (options.sinceMs && ms < *options.sinceMs) ||
               (options.untilMs && ms >= *options.untilMs);
    };
    std::erase_if(clears,
                  [&](const IndexedClear& clear) { return outside(FirstOf(clear, lines).timeMs); });
    std::vector<std::uint32_t> shown;
    if (options.json || options.lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!outside(lines[i].timeMs)) shown.push_back(static_cast<std::uint32_t>(i));
        }
    }
    if (options.newest) {
        KeepNewest(clears, *options.newest);
        KeepNewest(shown, *options.newest);
    }
    if (options.reverse) {
        std::reverse(clears.begin(), clears.end());
        std::reverse(shown.begin(), shown.end());
    }
    const QTimeZone zone = LocalZone();
    bool whole = true;
    if (options.json) {
        PrintJsonStart();
        whole = PrintClearsInBatches(
            index, filter, clears,
            [](const std::vector<RecordEvent>& read, const std::vector<RecordClear>& batch,
               bool first) { PrintJsonClearsBatch(read, batch, first); });
        PrintJsonBetween(!clears.empty());
        whole = PrintLinesInBatches(
                    index, filter, shown,
                    [](const std::vector<RecordEvent>& read, const std::vector<std::size_t>& batch,
                       bool first) { PrintJsonLinesBatch(read, batch, first); }) &&
                whole;
        PrintJsonEnd(!shown.empty());
    } else if (options.lines) {
        if (shown.empty()) PrintNothingMatches(LanguageIndex);
        whole = PrintLinesInBatches(
            index, filter, shown,
            [&zone](const std::vector<RecordEvent>& read, const std::vector<std::size_t>& batch,
                    bool) { PrintRecordTextBatch(read, batch, zone, LanguageIndex); });
    } else {
        if (clears.empty()) PrintNothingMatches(LanguageIndex);
        whole = PrintClearsInBatches(
            index, filter, clears,
            [&zone](const std::vector<RecordEvent>& read, const std::vector<RecordClear>& batch,
                    bool) { PrintClearsTextBatch(read, batch, zone, LanguageIndex); });
    }
    if (!whole) PrintRecordChanged(LanguageIndex);
    const bool shownAny = options.json    ? !shown.empty() || !clears.empty()
                          : options.lines ? !shown.empty()
                                          : !clears.empty();
    return shownAny ? ExitDone : ExitNoLine;
}

}  // namespace razidoziv::cli
