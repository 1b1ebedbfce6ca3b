// record --verify: the machine's record of clears (and the operator's own, as record shows
// them) held against the journal, or against a collector's journal files. Both are read as
// they stream by (StreamedVerification), so a million lines and entries take the memory of
// their digests; the lines that differ are read a second time for their columns.
#include <cstdio>
#include <filesystem>
#include <system_error>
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

// How long before its line's time an entry may have been received by the journal: the clock of
// the journal and that of the line are the same machine's, but a clock set back between them,
// or a collector's files, may put them apart.
constexpr std::int64_t EntryBeforeLineMs = 24 * 60 * 60 * 1000;

// The entries of the lines the options ask for: one module's, at or after a time and before
// another.
bool Kept(const JournalClearEntry& entry, const RecordFilter& filter) {
    const auto field = [&entry](const char* name) {
        const auto found = entry.fields.find(name);
        return found == entry.fields.end() ? std::string() : found->second;
    };
    if (!filter.serial.empty() && field(ColumnRow(ColumnSerial).field) != filter.serial)
        return false;
    if (!filter.sinceMs && !filter.untilMs) return true;
    const std::optional<std::int64_t> time = IsoTimeMs(field(ColumnRow(ColumnTime).field));
    return !time || ((!filter.sinceMs || *time >= *filter.sinceMs) &&
                     (!filter.untilMs || *time < *filter.untilMs));
}

// What the journal is asked for: the same, by its own index; Kept decides at the edge.
JournalSelection SelectionOf(const RecordFilter& filter) {
    JournalSelection selection;
    selection.serial = filter.serial;
    if (filter.sinceMs && *filter.sinceMs > EntryBeforeLineMs) {
        selection.sinceUs = static_cast<std::uint64_t>(*filter.sinceMs - EntryBeforeLineMs) * 1000;
    }
    return selection;
}

}  // namespace

int RunRecordVerify(const CliOptions& options) {
    RecordFilter filter;
    if (!options.serials.empty()) filter.serial = options.serials.front();
    filter.sinceMs = options.sinceMs;
    filter.untilMs = options.untilMs;

    StreamedVerification streamed(TrustRuleHere(options.trustedPrograms, options.journalDir));

    const std::vector<std::pair<std::string, RecordScope>> records = RecordsToRead();
    for (const auto& record : records) {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(record.first, error);
        if (!error) streamed.ExpectBytes(bytes);
    }
    std::vector<std::string> read;
    std::size_t unreadable = 0;
    bool everyRecordRead = true;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& [path, scope] = records[i];
        RecordReading reading;
        RecordLineVisitor visit;
        visit.event = [&streamed, i](RecordEvent&& line) { streamed.AddLine(i, line); };
        visit.unreadable = [&reading](UnreadableLine&& line) {
            reading.unreadable.push_back(std::move(line));
        };
        reading.state = ForEachRecordLine(path, scope, filter, visit, reading.systemText);
        if (reading.state != RecordReading::Read) reading.unreadable.clear();
        PrintNotRead(path, reading, LanguageIndex);
        PrintUnreadable(reading.unreadable, LanguageIndex);
        everyRecordRead = everyRecordRead && (reading.state == RecordReading::Read ||
                                              reading.state == RecordReading::Missing);
        if (reading.state != RecordReading::Missing) read.push_back(path);
        unreadable += reading.unreadable.size();
    }
    if (!everyRecordRead) return ExitNotVerified;

    std::string error;
    const bool journalRead = ReadClearEntries(
        options.journalDir, SelectionOf(filter),
        [&](JournalClearEntry&& entry) {
            if (Kept(entry, filter)) streamed.AddEntry(std::move(entry));
        },
        error);
    if (!journalRead) {
        PrintJournalNotRead(error, LanguageIndex);
        return ExitNotVerified;
    }

    // The lines no entry was equal to, read again for their columns.
    std::vector<RecordEvent> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& [path, scope] = records[i];
        RecordLineVisitor visit;
        visit.wanted = [&streamed, i](std::size_t line) { return streamed.IsAlone(i, line); };
        visit.event = [&lines](RecordEvent&& line) { lines.push_back(std::move(line)); };
        std::string systemText;
        const RecordReading::State state =
            ForEachRecordLine(path, scope, filter, visit, systemText);
        if (state != RecordReading::Read && state != RecordReading::Missing) {
            RecordReading reading;
            reading.state = state;
            reading.systemText = systemText;
            PrintNotRead(path, reading, LanguageIndex);
            return ExitNotVerified;
        }
    }
    RecordVerification verification;
    if (!streamed.Finish(lines, verification)) {
        PrintRecordChanged(LanguageIndex);
        return ExitNotVerified;
    }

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
