#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BenchPort.h"
#include "ClearRecord.h"
#include "PortClear.h"
#include "PortScan.h"
#include "Settings.h"
#include "SweepProgress.h"

namespace razidoziv {

// How the clear of one module named by its serial number ended.
enum class NamedClearOutcome {
    Cleared,
    ClearFailed,   // the record refused its starting line, the port, S01 or F06 failed
    InfoFailed,    // it answered, but its version or customer could not be read
    NoModule,      // no module answered on any port
    OtherModules,  // modules answered, none with this serial number
    AnsweredTwice  // it answered on more than one port: which one is meant cannot be told
};

struct NamedClear {
    std::string serial;
    NamedClearOutcome outcome = NamedClearOutcome::NoModule;
    std::vector<PortFinding> where;  // the ports it answered on
    std::string hint;                // UTF-8: why the record refused the clear, if it did
    std::string recordHint;          // UTF-8: where the clear was kept, when not the machine's
    ClearAttempt attempt;            // how the clear on its port went, when it was tried
    bool outcomeRecorded = true;     // false: the clear ran, but the record refused its outcome
};

struct BenchClear {
    std::vector<PortFinding> findings;  // what the scan found on every port
    std::vector<NamedClear> clears;     // one per serial number named, in the order named
    int endingSignal = 0;               // the ending signal that stopped the clears; 0: none
};

// Scans every port at once (ScanPorts), then clears exactly the named modules that answered
// on one port and were read completely, all at the same time, and sends F06 to no other: each
// clear is recorded first, checks on its port that the same module still answers S01, and
// has the window's two tries; a confirmed clear is read back before it counts, and its outcome
// is recorded after it. stored is where the module was found last time; language is the one
// the record's hint and line are given in, face the program the record names, caller who asked
// the service that runs the clear (empty for a program's own user). An ending signal
// during the scan ends the program as ClosePortOnEndingSignals has it; one during the clears
// stops them as interrupted, recorded so, and is given in endingSignal for the caller to end
// the program with.
BenchClear ClearNamedModules(const std::vector<std::string>& serials,
                             const std::vector<BenchPort>& ports, const TScanSettings& stored,
                             SweepProgress& progress, const std::function<void()>& events,
                             int language, ProgramFace face, const ClearCaller& caller = {});

}  // namespace razidoziv
