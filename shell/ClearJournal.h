#pragma once

#include <cstdint>
#include <map>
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
    std::uint64_t realtimeUs = 0;               // __REALTIME_TIMESTAMP
    std::map<std::string, std::string> fields;  // every field of the entry, by name
};

struct JournalReading {
    bool opened = false;
    std::string error;  // why not, in the system's words
    // entries with one of the tool's four MESSAGE_IDs, oldest first
    std::vector<JournalClearEntry> entries;
};

// The system journal when dir is empty, else the journal files in dir (a collector's).
JournalReading ReadClearJournal(const std::string& dir);

}  // namespace razidoziv
