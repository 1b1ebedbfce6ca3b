#pragma once

#include <QJsonObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClearJournal.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"

namespace razidoziv::cli {

// The certificates of clearing of the named modules, as data: every field of each clear found
// in the record, the journal entry that witnesses its outcome, and which clears get a page. The
// same object is what --json prints and what the program that draws the pages reads.

struct CertificateRequest {
    std::vector<std::string> serials;  // as the operator typed them, each once
    std::optional<std::int64_t> sinceMs;
    std::string organisation;  // the machine-wide [Certificate] Organisation
    int language = 0;
    std::string program;  // the program that issues the certificate, and its version
    std::string version;
    std::int64_t issuedMs = 0;  // when, milliseconds since 1970, UTC
    std::string output;         // the file the pages go to
    // The programs (paths) whose journal entries count as witnesses.
    std::vector<std::string> programs;
};

struct CertificateSet {
    QJsonObject document;
    int certificates = 0;  // clears that get a page of their own
    int pages = 0;         // with the summary, when there is one
    bool everySerialCertified = false;
};

// The clears of the named modules among lines (merged by time, every line of the records) and
// their clears, at or after sinceMs by their first line; journal holds the tool's entries, as
// ReadClearJournal gives them.
CertificateSet MakeCertificates(const std::vector<RecordEvent>& lines,
                                const std::vector<RecordClear>& clears,
                                const std::vector<JournalClearEntry>& journal,
                                const CertificateRequest& request);

// The entry the tool wrote for the line: its clear id and event (for a line without an id, its
// time, machine and event), and every other column equal too, so that what the certificate
// says is what the journal witnessed; only an entry the log says one of programs sent (where
// the log names the sender). Null when there is none.
const JournalClearEntry* WitnessOf(const RecordEvent& line,
                                   const std::vector<JournalClearEntry>& journal,
                                   const std::vector<std::string>& programs);

// A time in UTC as ISO 8601 with milliseconds ("2026-12-15T22:30:01.123Z") and in the system's
// time zone with its offset ("2026-12-16T06:30:01.123+08:00").
std::string UtcText(std::int64_t ms);
std::string LocalText(std::int64_t ms);

// The field as the module gave it: the apostrophe that kept it from reading as a formula in a
// spreadsheet taken off.
std::string WithoutFormulaGuard(std::string_view field);

}  // namespace razidoziv::cli
