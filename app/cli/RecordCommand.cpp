#include "RecordCommand.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"
#include "ExitStatus.h"
#include "RecordReport.h"
#include "Settings.h"

namespace razidoziv::cli {

bool RecordOptionsValid(const CliOptions& options, std::string& error) {
    if (options.since.empty() || IsoTimeMs(options.since)) return true;
    error = "--since needs an ISO 8601 date or time (2026-12-15, 2026-12-15T08:00Z), not '" +
            options.since + "'";
    return false;
}

namespace {

// With --own-records, every user's own record beside the machine's and the running user's, so
// that the administrator sees the clears an operator could not write to the machine's record;
// a user without one is passed over without a word.
void ReadOwnRecords(const RecordFilter& filter, std::vector<RecordReading>& readings,
                    std::vector<std::string>& paths) {
    for (const std::string& path : OperatorClearRecordPaths()) {
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
        RecordReading reading = ReadClearRecord(path, RecordScope::Operator, filter);
        PrintNotRead(path, reading, LanguageIndex);
        PrintUnreadable(reading.unreadable, LanguageIndex);
        if (reading.state == RecordReading::Missing) continue;
        paths.push_back(path);
        readings.push_back(std::move(reading));
    }
}

}  // namespace

// The machine's record first, so of two lines of the same millisecond its line comes first.
// A clear takes seconds, so the lines of a day before --since are read too, and a clear that
// started after it is whole: --since then keeps the clears that started at or after it, and
// the lines of that time.
int RunRecord(const CliOptions& options) {
    if (options.verify) return RunRecordVerify(options);
    RecordFilter filter;
    if (!options.serials.empty()) filter.serial = options.serials.front();
    std::optional<std::int64_t> since;
    if (!options.since.empty()) since = IsoTimeMs(options.since);
    constexpr std::int64_t ClearsEndWithin = 24 * 60 * 60 * 1000;
    if (since) filter.sinceMs = *since - ClearsEndWithin;

    std::vector<std::string> paths;
    std::vector<RecordReading> readings = ReadRecords(filter, LanguageIndex, paths);
    if (options.ownRecords) ReadOwnRecords(filter, readings, paths);
    const std::vector<RecordEvent> lines = MergedByTime(readings);
    std::vector<RecordClear> clears = ClearsOfLines(lines);
    std::size_t firstLine = 0;
    if (since) {
        std::erase_if(clears, [&](const RecordClear& clear) {
            return FirstLineOf(clear, lines).timeMs < *since;
        });
        firstLine = static_cast<std::size_t>(
            std::partition_point(lines.begin(), lines.end(),
                                 [&](const RecordEvent& line) { return line.timeMs < *since; }) -
            lines.begin());
    }
    if (options.json) {
        PrintRecordJson(lines, firstLine, clears);
    } else if (options.lines) {
        PrintRecordText(lines, firstLine, LanguageIndex);
    } else {
        PrintClearsText(lines, clears, LanguageIndex);
    }
    const bool anyLine = firstLine < lines.size();
    const bool shown = options.json    ? anyLine || !clears.empty()
                       : options.lines ? anyLine
                                       : !clears.empty();
    return shown ? ExitDone : ExitNoLine;
}

}  // namespace razidoziv::cli
