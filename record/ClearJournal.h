#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace razidoziv {

// The clears' entries read back from the system's log: the systemd journal on Linux (the
// machine's, or the journal files a collector such as systemd-journal-remote wrote), the
// Application event log on Windows. Each entry keeps what the log itself recorded about its
// sender beside the fields the program sent, so that an entry another program sent under the
// tool's MESSAGE_ID can be told from the tool's own.

struct JournalClearEntry {
    std::string cursor;
    std::string bootId;                         // _BOOT_ID
    std::string uid, comm, exe;                 // _UID, _COMM, _EXE as journald recorded them
    std::string unit;                           // _SYSTEMD_UNIT, where journald gives one
    std::uint64_t realtimeUs = 0;               // __REALTIME_TIMESTAMP
    std::map<std::string, std::string> fields;  // every field of the entry, by name
};

struct JournalReading {
    bool opened = false;
    std::string error;  // why not, in the system's words
    // entries with one of the tool's four MESSAGE_IDs, oldest first
    std::vector<JournalClearEntry> entries;
};

// Which of the tool's entries to read. The journal finds them by its own index of the fields
// (sd_journal_add_match, sd_journal_seek_realtime_usec), so a few clears among a million
// entries cost what reading those few costs; a log without such an index (Windows' event log)
// reads every event and passes over the others.
struct JournalSelection {
    std::string serial;  // RAZIDOZIV_SERIAL as sent; empty: every module
    // The entries of these clears (RAZIDOZIV_CLEAR_ID) and of these times (RAZIDOZIV_TIME, for
    // the lines of the first shape, which have no id); both empty: every entry.
    std::vector<std::string> clears;
    std::vector<std::string> times;
    std::optional<std::uint64_t> sinceUs;  // received at or after (microseconds since 1970)
};

// Given each selected entry in turn, oldest first; the entry is the visitor's to keep.
using ClearEntryVisitor = std::function<void(JournalClearEntry&& entry)>;

// Reads the selected entries of the system journal when dir is empty, else of the journal files
// in dir (a collector's), one at a time, so that nothing but the entry at hand is held; false,
// with the system's words in error, when the journal cannot be opened or read.
bool ReadClearEntries(const std::string& dir, const JournalSelection& selection,
                      const ClearEntryVisitor& visit, std::string& error);

// Every entry of the tool at once.
JournalReading ReadClearJournal(const std::string& dir);

}  // namespace razidoziv
