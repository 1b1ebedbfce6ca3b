// A system without a log the program knows: there is nothing to read the clears back from.
#include "ClearJournal.h"
#include "RecordVerification.h"

namespace razidoziv {

bool ReadClearEntries(const std::string&, const JournalSelection&, const ClearEntryVisitor&,
                      std::string& error) {
    error = "this program was built without the system's journal (libsystemd)";
    return false;
}

bool LogNamesTheSender() {
    return true;
}

// Built without the journal, the programs sent no entry that could witness a clear.
LogWitness LogWitnessHere() {
    return LogWitness::NoLog;
}

// No service runs the clears here.
std::optional<ServiceSender> ServiceSenderHere() {
    return std::nullopt;
}

std::string UserOfSender(const std::string& uid) {
    return uid;
}

}  // namespace razidoziv
