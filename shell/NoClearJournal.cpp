// A system without a log the program knows: there is nothing to read the clears back from.
#include "ClearJournal.h"
#include "RecordVerification.h"

namespace razidoziv {

JournalReading ReadClearJournal(const std::string&) {
    JournalReading reading;
    reading.error = "this program was built without the system's journal (libsystemd)";
    return reading;
}

bool LogNamesTheSender() {
    return true;
}

// Built without the journal, the programs sent no entry that could witness a clear.
LogWitness LogWitnessHere() {
    return LogWitness::NoLog;
}

std::string UserOfSender(const std::string& uid) {
    return uid;
}

}  // namespace razidoziv
