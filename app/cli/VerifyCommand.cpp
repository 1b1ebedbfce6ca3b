// record --verify: the machine's record of clears (and the operator's own, as record shows
// them) held against the journal, or against a collector's journal files.
#include <cstdio>
#include <vector>

#include "ClearJournal.h"
#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "ExitStatus.h"
#include "RecordCommand.h"
#include "RecordReport.h"
#include "RecordVerification.h"
#include "Settings.h"
#include "VerifyReport.h"

namespace razidoziv::cli {
namespace {

// The entries of the lines the options ask for: one module's, at or after a time and before
// another.
bool Kept(const JournalClearEntry& entry, const RecordFilter& filter,
          std::optional<std::int64_t> until) {
    const auto field = [&entry](const char* name) {
        const auto found = entry.fields.find(name);
        return found == entry.fields.end() ? std::string() : found->second;
    };
    if (!filter.serial.empty() && field("RAZIDOZIV_SERIAL") != filter.serial) return false;
    if (!filter.sinceMs && !until) return true;
    const std::optional<std::int64_t> time = IsoTimeMs(field("RAZIDOZIV_TIME"));
    return !time || ((!filter.sinceMs || *time >= *filter.sinceMs) && (!until || *time < *until));
}

}  // namespace

int RunRecordVerify(const CliOptions& options) {
    RecordFilter filter;
    if (!options.serials.empty()) filter.serial = options.serials.front();
    filter.sinceMs = options.sinceMs;

    std::vector<std::string> paths;
    std::vector<RecordReading> readings = ReadRecords(filter, LanguageIndex, paths);
    std::vector<std::string> read;
    std::vector<RecordEvent> lines;
    std::size_t unreadable = 0;
    bool everyRecordRead = true;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        RecordReading& reading = readings[i];
        everyRecordRead = everyRecordRead && (reading.state == RecordReading::Read ||
                                              reading.state == RecordReading::Missing);
        if (reading.state != RecordReading::Missing) read.push_back(paths[i]);
        unreadable += reading.unreadable.size();
        for (RecordEvent& event : reading.events) {
            if (!options.untilMs || event.timeMs < *options.untilMs)
                lines.push_back(std::move(event));
        }
    }
    if (!everyRecordRead) return ExitNotVerified;

    JournalReading journal = ReadClearJournal(options.journalDir);
    if (!journal.opened) {
        PrintJournalNotRead(journal.error, LanguageIndex);
        return ExitNotVerified;
    }
    std::vector<JournalClearEntry> entries;
    entries.reserve(journal.entries.size());
    for (JournalClearEntry& entry : journal.entries) {
        if (Kept(entry, filter, options.untilMs)) entries.push_back(std::move(entry));
    }
    journal.entries.clear();

    TrustRule rule;
    rule.programs = ToolProgramsHere();
    rule.programs.insert(rule.programs.end(), options.trustedPrograms.begin(),
                         options.trustedPrograms.end());
    rule.usersOfThisMachine = options.journalDir.empty();
    const RecordVerification verification = VerifyRecord(lines, entries, rule);

    VerifyReport report;
    report.records = read;
    report.journal = options.journalDir;
    report.verification = &verification;
    report.unreadable = unreadable;
    report.senderKnown = LogNamesTheSender();
    if (!report.senderKnown) PrintSendersUnknown(LanguageIndex);
    if (options.json) {
        PrintVerifyJson(report);
    } else {
        PrintVerifyText(report, LanguageIndex);
    }
    const bool matches = verification.findings.empty() && unreadable == 0;
    return matches ? ExitDone : ExitRecordDiffers;
}

}  // namespace razidoziv::cli
