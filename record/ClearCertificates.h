#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ClearJournal.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"
#include "RecordVerification.h"

namespace razidoziv {

// What the certificates of clearing of the named modules rest on: each clear of theirs the
// record holds, what the journal says of each of its lines, and which clears are certified.
// Words and pages are the programs' that show it.
//
// Where a journal runs, a clear cleared is certified only when each of its lines has the entry
// one of the tool's programs sent for it (TrustRule), equal in every column. Where nothing can
// witness a clear, it rests on the record alone.

// The module every certificate is about.
inline constexpr char ModuleMaker[] = "TELQUIN";
inline constexpr char ModuleModel[] = "MARLOK-F";

// What can witness the clears here.
enum class CertificateWitness {
    Journal,        // the journal, read
    JournalUnread,  // a journal runs but could not be read: nothing is certified
    NoJournal,      // no journal runs here: the record alone
    NoSystemLog,    // RAZIDOZIV_NO_SYSTEM_LOG keeps the system's log out: the record alone
    EventLog,       // Windows' event log, which names no sender: the record alone
};

bool RestsOnTheRecordAlone(CertificateWitness witness);

// Which clears to certify, and what may witness them.
struct CertificateQuery {
    std::vector<std::string> serials;  // as the operator typed them, each once
    std::optional<std::int64_t> sinceMs;
    CertificateWitness witness = CertificateWitness::Journal;
    // Whose journal entries count as witnesses.
    TrustRule trust;
};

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

// Which of query.serials the clear is one of, when the query asks for it: of a named module,
// its first line at or after sinceMs; nothing otherwise.
std::optional<std::size_t> SerialAsked(const RecordClear& clear,
                                       const std::vector<RecordEvent>& lines,
                                       const CertificateQuery& query);

// The entries that may witness the clears asked for, as the journal's own matches find them:
// by the lines' clear ids (their times, for lines of the first shape), a few dozen to each
// selection; the named modules' entries when no clear is asked for. A million entries are
// then not read for ten clears.
std::vector<JournalSelection> WitnessSelections(const std::vector<RecordEvent>& lines,
                                                const std::vector<RecordClear>& clears,
                                                const CertificateQuery& query);

// The field as the module gave it: the apostrophe that kept it from reading as a formula in a
// spreadsheet taken off.
std::string WithoutFormulaGuard(std::string_view field);

// One clear of a named module. The lines point into the lines given, the entries into the
// journal given.
struct ClearEvidence {
    RecordClear clear;
    std::size_t serial = 0;  // which of the query's serials
    ClearOutcome outcome = ClearOutcome::NoOutcome;
    const RecordEvent* first = nullptr;     // the line that tells the module, port and people
    const RecordEvent* starting = nullptr;  // nullptr: not in the record
    const RecordEvent* ending = nullptr;    // the outcome's line; nullptr: none
    std::optional<std::int64_t> durationMs;
    // The first of its lines the journal does not witness, with what the journal says of it;
    // nullptr, and Witnessed, when the journal witnesses every line or was not asked.
    const RecordEvent* unwitnessed = nullptr;
    LineWitness witness{LineWitness::Witnessed, nullptr, {}, {}};
    // The tool's entry that witnesses the outcome's line; nullptr where none does.
    const JournalClearEntry* endingEntry = nullptr;
    bool witnessed = false;  // by the journal, every line; or resting on the record alone
    bool certified = false;  // cleared and witnessed: it gets a certificate
};

// How many clears of a named module were found, and how many are certified.
struct SerialEvidence {
    std::string serial;
    int clears = 0;
    int certified = 0;
};

struct CertificateEvidence {
    std::vector<ClearEvidence> clears;    // in the order of the clears given
    std::vector<SerialEvidence> serials;  // in the order of the query's
    int certified = 0;
    bool everySerialCertified = false;  // each named module has a certified clear
};

// The clears of the named modules among lines (merged by time, every line of the records) and
// their clears, at or after sinceMs by their first line; journal holds the tool's entries that
// may witness them (those WitnessSelections selects, or more), oldest first within each clear.
CertificateEvidence GatherEvidence(const std::vector<RecordEvent>& lines,
                                   const std::vector<RecordClear>& clears,
                                   const std::vector<JournalClearEntry>& journal,
                                   const CertificateQuery& query);

}  // namespace razidoziv
