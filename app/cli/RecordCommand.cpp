#include "RecordCommand.h"

#include <vector>

#include "ClearRecord.h"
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

// The machine's record first, so of two lines of the same millisecond its line comes first.
int RunRecord(const CliOptions& options) {
    if (options.verify) return RunRecordVerify(options);
    RecordFilter filter;
    if (!options.serials.empty()) filter.serial = options.serials.front();
    if (!options.since.empty()) filter.sinceMs = IsoTimeMs(options.since);

    std::vector<RecordReading> readings;
    std::vector<std::string> read;
    for (const RecordScope scope : {RecordScope::Machine, RecordScope::Operator}) {
        const std::string path = ClearRecordPath(scope);
        if (path.empty() || (!read.empty() && read.front() == path)) continue;
        read.push_back(path);
        readings.push_back(ReadClearRecord(path, scope, filter));
    }
    for (std::size_t i = 0; i < readings.size(); ++i) {
        PrintNotRead(read[i], readings[i], LanguageIndex);
        PrintUnreadable(readings[i].unreadable, LanguageIndex);
    }

    const std::vector<RecordEvent> events = MergedByTime(readings);
    if (options.json) {
        PrintRecordJson(events);
    } else {
        PrintRecordText(events, LanguageIndex);
    }
    return events.empty() ? ExitNoLine : ExitDone;
}

}  // namespace razidoziv::cli
