#pragma once

#include <string>
#include <vector>

#include "RecordWords.h"

namespace razidoziv {

// The system's own log of events, beside the record of clears: the journal on Linux, the
// Application event log on Windows. An administrator gathers a fleet's clears from there with
// the system's tools. It never decides whether a clear runs: an event the log does not take at
// once is left out.

// One column of the record, under its name in the log (RAZIDOZIV_SERIAL, ...). Values are
// UTF-8 text or hex digits.
struct ClearEventField {
    std::string name;
    std::string value;
};

// One event of a clear as the log shows it.
struct ClearEvent {
    ClearEventKind kind = ClearEventKind::Starting;
    std::string program;  // the program's name, as it names itself to the log
    std::string message;  // readable English, one line
    std::vector<ClearEventField> fields;
};

// Hands the event to the system's log without waiting for it: true when the log took it;
// false where there is no log or it would have had to wait.
bool SendToSystemLog(const ClearEvent& event);

}  // namespace razidoziv
