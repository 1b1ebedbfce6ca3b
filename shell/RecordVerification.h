#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ClearJournal.h"
#include "ClearRecordReader.h"

namespace razidoziv {

// The record of clears held against the journal: every line the programs wrote was also sent
// to the journal as an entry with the same columns as fields, and the journal's files cannot
// be changed by the operators who may append to the record. So each line must have its entry,
// equal column by column, and each of the programs' entries its line.
//
// Only an entry the journal itself marks as sent by one of the programs counts: its _COMM is
// razidoziv or razidoziv-cli and its _EXE one of the programs' paths; in the machine's own
// journal the user it names is also the user journald saw (_UID). Any other entry under one of
// the programs' MESSAGE_IDs is a forgery, and so is one without _EXE: any program can be named
// razidoziv-cli, and journald records no _EXE for a sender that ended before it was read.

struct VerificationSettings {
    // The programs' paths (_EXE) whose entries count: the installed programs, and any other
    // build of them the administrator names.
    std::vector<std::string> programs;
    // Whether the user an entry names is held against _UID through this machine's user
    // database (the machine's own journal; a collector's entries come from other machines).
    bool usersOfThisMachine = true;
};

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
    // Forged: why it is not the programs' own: another program sent it; or one named like
    // them that journald could not see (it had ended before journald read its program, as a
    // forger's program may); or the user it names is not the one journald saw.
    enum Why { NotTheProgram, ProgramUnknown, NotTheUser } why = NotTheProgram;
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

// The user's name as the programs write it in their lines, for the user id the log recorded
// (_UID) on this machine: the name in the user database, else the number.
std::string UserOfSender(const std::string& uid);

// Holds the lines (of any records, with their file and line number) against the entries. The
// findings point into lines and entries.
RecordVerification VerifyRecord(const std::vector<RecordEvent>& lines,
                                const std::vector<JournalClearEntry>& entries,
                                const VerificationSettings& settings);

}  // namespace razidoziv
