#include "RecordCommand.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"
#include "ExitStatus.h"
#include "LocalTime.h"
#include "RecordReport.h"
#include "Settings.h"

namespace razidoziv::cli {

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

// The newest count of items in order of time, still in that order.
template <typename Item>
void KeepNewest(std::vector<Item>& items, std::size_t count) {
    if (items.size() > count)
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(count));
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

    std::vector<std::string> paths;
    std::vector<RecordReading> readings = ReadRecords(filter, LanguageIndex, paths);
    if (options.ownRecords) ReadOwnRecords(filter, readings, paths);
    const std::vector<RecordEvent> lines = MergedByTime(readings);
    std::vector<RecordClear> clears = ClearsOfLines(lines);
    const auto outside = [&options](std::int64_t ms) {
        return (options.sinceMs && ms < *options.sinceMs) ||
               (options.untilMs && ms >= *options.untilMs);
    };
    std::erase_if(clears, [&](const RecordClear& clear) {
        return outside(FirstLineOf(clear, lines).timeMs);
    });
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!outside(lines[i].timeMs)) shown.push_back(i);
    }
    if (options.newest) {
        KeepNewest(clears, *options.newest);
        KeepNewest(shown, *options.newest);
    }
    if (options.reverse) {
        std::reverse(clears.begin(), clears.end());
        std::reverse(shown.begin(), shown.end());
    }
    if (options.json) {
        PrintRecordJson(lines, shown, clears);
    } else if (options.lines) {
        PrintRecordText(lines, shown, LocalZone(), LanguageIndex);
    } else {
        PrintClearsText(lines, clears, LocalZone(), LanguageIndex);
    }
    const bool shownAny = options.json    ? !shown.empty() || !clears.empty()
                          : options.lines ? !shown.empty()
                                          : !clears.empty();
    return shownAny ? ExitDone : ExitNoLine;
}

}  // namespace razidoziv::cli
