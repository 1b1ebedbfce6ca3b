#pragma once

#include <QJsonObject>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ClearJournal.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"
#include "RecordVerification.h"

namespace razidoziv::cli {

// The certificates of clearing of the named modules, as data: every field of each clear found
// in the record, the journal entries that witness it, and which clears get a page. The same
// object is what --json prints and what the program that draws the pages reads.
//
// Where a journal runs, a clear cleared is certified only when each of its lines has the entry
// one of the tool's programs sent for it (TrustRule), equal in every column; any other is named
// on the summary with why. Where nothing can witness a clear, the pages say that they rest on
// the record alone.

// What can witness the clears here.
enum class CertificateWitness {
    Journal,        // the journal, read
    JournalUnread,  // a journal runs but could not be read: nothing is certified
    NoJournal,      // no journal runs here: the record alone
    NoSystemLog,    // RAZIDOZIV_NO_SYSTEM_LOG keeps the system's log out: the record alone
    EventLog,       // Windows' event log, which names no sender: the record alone
};

// Its key in the JSON's "witness".
const char* CertificateWitnessName(CertificateWitness witness);
bool RestsOnTheRecordAlone(CertificateWitness witness);

struct CertificateRequest {
    std::vector<std::string> serials;  // as the operator typed them, each once
    std::optional<std::int64_t> sinceMs;
    std::string organisation;  // the machine-wide [Certificate] Organisation
    int language = 0;
    std::string program;  // the program that issues the certificate, and its version
    std::string version;
    std::int64_t issuedMs = 0;  // when, milliseconds since 1970, UTC
    std::string output;         // the file the pages go to; empty: none
    CertificateWitness witness = CertificateWitness::Journal;
    // Whose journal entries count as witnesses.
    TrustRule trust;
};

struct CertificateSet {
    QJsonObject document;
    int certificates = 0;  // clears that get a page of their own
    int pages = 0;         // with the summary, when there is one
    bool everySerialCertified = false;
};

// The clears of the named modules among lines (merged by time, every line of the records) and
// their clears, at or after sinceMs by their first line; journal holds the tool's entries that
// may witness them (those WitnessSelections selects, or more), oldest first within each clear.
CertificateSet MakeCertificates(const std::vector<RecordEvent>& lines,
                                const std::vector<RecordClear>& clears,
                                const std::vector<JournalClearEntry>& journal,
                                const CertificateRequest& request);

// Which of request.serials the clear is one of, when the request asks for it: of a named
// module, its first line at or after sinceMs; nothing otherwise.
std::optional<std::size_t> SerialAsked(const RecordClear& clear,
                                       const std::vector<RecordEvent>& lines,
                                       const CertificateRequest& request);

// The entries that may witness the clears asked for, as the journal's own matches find them:
// by the lines' clear ids (their times, for lines of the first shape), a few dozen to each
// selection; the named modules' entries when no clear is asked for. A million entries are
// then not read for ten clears.
std::vector<JournalSelection> WitnessSelections(const std::vector<RecordEvent>& lines,
                                                const std::vector<RecordClear>& clears,
                                                const CertificateRequest& request);

// What the journal says of one line of the record.
struct LineWitness {
    enum State {
        Witnessed,   // the entry the tool sent for it, equal in every column
        NoEntry,     // no entry for it at all
        NotTheTool,  // only entries the trust rule refuses
        Differs,     // the tool's entry for it differs in some columns
    } state = NoEntry;
    // Witnessed, Differs: the tool's entry; NotTheTool: the entry refused.
    const JournalClearEntry* entry = nullptr;
    SenderVerdict sender;      // NotTheTool
    std::vector<int> columns;  // Differs
};

// The key of each state in the JSON's "witness" of a clear.
const char* LineWitnessName(LineWitness::State state);

// The journal's entries found by the line they were sent for: its clear id and event (for a
// line without an id, its time, machine and event).
class JournalWitnesses {
  public:
    explicit JournalWitnesses(const std::vector<JournalClearEntry>& journal);
    // The entry that witnesses the line: of the entries sent for it, the first that the rule
    // trusts and that equals the line in every column.
    LineWitness Of(const RecordEvent& line, const TrustRule& rule) const;

  private:
    std::unordered_map<std::string, std::vector<const JournalClearEntry*>> byLine_;
};

// A time in UTC as ISO 8601 with milliseconds ("2026-12-15T22:30:01.123Z") and in the system's
// time zone with its offset ("2026-12-16T06:30:01.123+08:00").
std::string UtcText(std::int64_t ms);
std::string LocalText(std::int64_t ms);

// The field as the module gave it: the apostrophe that kept it from reading as a formula in a
// spreadsheet taken off.
std::string WithoutFormulaGuard(std::string_view field);

}  // namespace razidoziv::cli
