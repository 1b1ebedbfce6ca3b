/*
 * Collects the entries a one-at-a-time read hands over into a single list in memory.
 */
#include "ClearJournal.h"

#include <utility>

namespace razidoziv {

JournalReading ReadClearJournal(const std::string& dir) {
    JournalReading reading;
    reading.opened = ReadClearEntries(
        dir, {},
        [&reading](JournalClearEntry&& entry) { reading.entries.push_back(std::move(entry)); },
        reading.error);
    // Entries visited before the failure would pass for a whole reading.
    if (!reading.opened) reading.entries.clear();
    return reading;
}

}  // namespace razidoziv
