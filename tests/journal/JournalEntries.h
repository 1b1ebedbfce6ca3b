#pragma once

#include <map>
#include <string>
#include <vector>

namespace razidoziv::test {

// One journal entry: every field's exact bytes by name.
using JournalEntry = std::map<std::string, std::string>;

// The entries journalctl finds for the matches (FIELD=value) in the journal of this namespace,
// or in the journal files of folder when one is given, oldest first. Waits up to timeoutMs
// for at least count entries: the journal takes an entry after its sender has gone on.
std::vector<JournalEntry> JournalEntries(const std::vector<std::string>& matches, std::size_t count,
                                         int timeoutMs, const std::string& folder = {});

// The journal's process (RAZIDOZIV_JOURNALD_PID from tests/journal/in-private-journal); 0
// when the test does not run beside a private journal.
int PrivateJournalProcess();

}  // namespace razidoziv::test
