#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClearJournal.h"
#include "ClearRecordReader.h"
#include "KeyedDigest.h"

namespace razidoziv {

// The record of clears held against the journal: every line the programs wrote was also sent
// to the journal as an entry with the same columns as fields, and the journal's files cannot
// be changed by the operators who may append to the record. So each line must have its entry,
// equal column by column, and each of the programs' entries its line.

// Whose entries are the tool's own: one rule for record --verify and for the certificates.
// journald itself records who sent an entry (_COMM, _EXE, _UID, which no sender can set), so
// an entry counts only when its _COMM is razidoziv or razidoziv-cli, its _EXE is the program of
// that name where the tool is installed, and, in the machine's own journal, the user it names
// is the one journald saw. Any program can be named razidoziv-cli, and journald records no
// _EXE for a sender that ended before it was read, so the name alone never suffices.
// Where the service razidozivd runs the clears, it alone is their witness: whatever an
// operator runs can be made to send any entry (a library preloaded into the genuine program),
// so there an entry counts only when journald saw the service's program send it as the
// service's user, from the service's unit where journald names one. The service names its
// caller in the entry's user, so that is not held against _UID.
struct ServiceSender {
    std::string uid;  // the service's user, as journald records it (_UID)
};

struct TrustRule {
    // The programs' paths (_EXE) whose entries count: the tool's own where it runs
    // (ToolProgramsHere), and any other build of them the administrator names.
    std::vector<std::string> programs;
    // Whether the user an entry names is held against _UID through this machine's user
    // database (the machine's own journal; a collector's entries come from other machines).
    bool usersOfThisMachine = true;
    // Set on a machine where the service runs: only its entries count (ServiceSender).
    std::optional<ServiceSender> service;
};

struct SenderVerdict {
    enum Refusal {
        Trusted,
        NotTheProgram,   // another program sent it, or one named like the tool from elsewhere
        ProgramUnknown,  // journald could not see the program (it had ended before)
        NotTheUser,      // the user it names is not the one journald saw
        NotTheService,   // where the service runs: sent by anything but the service
    } refusal = Trusted;
    // NotTheProgram: the paths the rule expected the entry from (those of the program it was
    // sent under, or every program of the tool when its name is none of theirs);
    // NotTheService: the service's program where the tool is installed.
    std::vector<std::string> expected;
};

// The rule applied to one entry. Where the log does not name the sender (Windows' event log),
// every entry is trusted.
SenderVerdict JudgeSender(const JournalClearEntry& entry, const TrustRule& rule);

// The service's sender on this machine: set where the user database has the service's user
// (the package makes it with the service), else none, and every entry is judged as where no
// service runs.
std::optional<ServiceSender> ServiceSenderHere();

// The rule for this machine: the tool's programs here and the others named; for the machine's
// own journal (collectorDir empty) its users and its service, where it runs, too.
TrustRule TrustRuleHere(const std::vector<std::string>& otherPrograms,
                        const std::string& collectorDir);

// The tool's programs as journald records them, where this program runs: its own file (as
// /proc/self/exe names it) and razidoziv and razidoziv-cli beside it and in the tool's libexec
// folder relative to it, so that an installation anywhere trusts its own programs.
std::vector<std::string> ToolProgramsHere();

// The same for a program at the path, for the tests.
std::vector<std::string> ToolProgramsBeside(const std::string& program);

// What does not match.
struct VerificationFinding {
    enum Kind {
        Added,    // a line without an entry of the programs
        Changed,  // a line whose entry differs in some columns
        Removed,  // an entry of the programs without a line
        Forged,   // an entry under the programs' MESSAGE_IDs that they did not send
    } kind = Added;
    // Added and Changed: the line.
    const RecordEvent* line = nullptr;
    // Changed, Removed and Forged: the entry.
    const JournalClearEntry* entry = nullptr;
    // Changed: the columns that differ (RecordColumn), in order.
    std::vector<int> columns;
    // Forged: why the rule refused it.
    SenderVerdict sender;
};

struct RecordVerification {
    std::size_t lines = 0;    // lines held against the journal
    std::size_t entries = 0;  // the programs' own entries among them
    std::size_t matched = 0;  // lines with their entry, equal in every column
    // Lines (Added, Changed) in the order of the lines given, then entries (Removed, Forged)
    // oldest first.
    std::vector<VerificationFinding> findings;
};

// The column of a line as the entry gives it; false when the entry lacks the field. The
// module's fields are shown as the record shows them (behind an apostrophe when they would
// read as a spreadsheet formula).
bool ColumnOfEntry(const JournalClearEntry& entry, int column, std::string& value);

// Whether the log names which program sent an entry (the journal does; Windows' event log does
// not, and there every entry of the programs' source counts).
bool LogNamesTheSender();

// Whether the system's log can witness the clears on this machine: a journal runs (or keeps
// its files) here; none does (a container, a program built without libsystemd); or the log
// names no sender (Windows' event log), so an entry of another program cannot be told.
enum class LogWitness { Journal, NoLog, NamesNoSender };
LogWitness LogWitnessHere();

// Whether the line and the entry agree in every column of the line.
bool EveryColumnEqual(const RecordEvent& line, const JournalClearEntry& entry);

// The columns (RecordColumn) in which the line and the entry differ, in order.
std::vector<int> DifferingColumns(const RecordEvent& line, const JournalClearEntry& entry);

// The user's name as the programs write it in their lines, for the user id the log recorded
// (_UID) on this machine: the name in the user database, else the number; a _UID that is not
// a uid in decimal digits names no user and is given back as it is.
std::string UserOfSender(const std::string& uid);

// Holds the lines (of any records, with their file and line number) against the entries. The
// findings point into lines and entries.
RecordVerification VerifyRecord(const std::vector<RecordEvent>& lines,
                                const std::vector<JournalClearEntry>& entries,
                                const TrustRule& rule);

// VerifyRecord for a record and a journal of any size, read as they stream by, with the same
// findings. Of each line only a digest of its columns is kept (KeyedDigest, 24 bytes a line
// with its place), sorted once; each entry, as it is read, takes the first line still alone
// whose digest its fields give, and is let go. What is left (the lines and entries that are
// not equal, the forged entries) is what VerifyRecord then pairs by time and by clear, so
// memory grows with the record by 24 bytes a line and otherwise with what differs; time is
// n log n.
//   1. AddLine for every line, in the order of the lines given;
//   2. AddEntry for every entry, oldest first;
//   3. the lines that IsAlone names read again, in order, and given to Finish.
class StreamedVerification {
  public:
    explicit StreamedVerification(TrustRule rule);

    // The records' size in bytes, before their lines, so that room for every line's digest is
    // set aside at once rather than copied as it grows: what is set aside beyond the lines is
    // never touched, and takes no memory.
    void ExpectBytes(std::uint64_t bytes);
    // record: which of the records given (their order), from 0.
    void AddLine(std::size_t record, const RecordEvent& line);
    void AddEntry(JournalClearEntry&& entry);

    // Whether the line of the record is one no entry was equal to, so that its columns are
    // needed again; asked in the order of the lines.
    bool IsAlone(std::size_t record, std::size_t line);

    // The lines IsAlone named, read again. False when they are not the lines first read (the
    // record changed in between): nothing is verified then. The findings point into lines and
    // into the entries this keeps.
    bool Finish(const std::vector<RecordEvent>& lines, RecordVerification& verification);

  private:
    struct KeyedLine {
        Digest128 digest;
        std::uint64_t place;  // the record, the line's number, and whether an entry took it
    };
    void Sort();
    void Settle();

    TrustRule rule_;
    KeyedDigest digest_;
    std::vector<KeyedLine> lines_;
    bool sorted_ = false;
    bool settled_ = false;
    std::size_t total_ = 0;
    std::size_t matched_ = 0;
    std::vector<JournalClearEntry> kept_;  // forged, or equal to no line, oldest first
    std::vector<std::string> packed_;      // their fields until Finish
    std::string key_;                      // the last line's or entry's columns, reused
    // Once the entries are read: the places of the lines alone, in order, and their digests.
    std::vector<KeyedLine> alone_;
    std::size_t asked_ = 0;
};

}  // namespace razidoziv
