#pragma once

#include <optional>
#include <string>

#include "BenchPort.h"
#include "LateAnswers.h"
#include "PortLink.h"
#include "SerialDevice.h"
#include "SweepProgress.h"

namespace razidoziv {

// What the scan of one port found there.
struct PortFinding {
    BenchPort port;
    OpenFailure openFailure = OpenFailure::None;  // why the port would not open, if it did not
    std::string openFailureText;
    bool found = false;        // a module answered S01 with a valid 15-byte reply
    int lineIndex = -1;        // in LineSettingsTable; -1: the stored place's line settings
    std::string lineSettings;  // where the module answered
    int settingsTried = 0;     // the sweep's line settings at which the port opened
    std::string serial;        // the module's bytes, exactly as received
    bool infoRead = false;     // version and customer were read
    std::optional<std::string> version;
    std::optional<std::string> customer;
    LateAnswers late;  // replies that came only after their tries had given up
};

// Where the module was found last time, when it is this port: tried first.
struct StoredPlace {
    std::string lineSettings;
};

// The steps of a scan on one port, each on the port's link. A port that will not open says why
// in the finding.

// The stored place: up to 3 tries of S01 with its line settings.
Task<bool> TryStoredPlace(PortLink& link, const BenchPort& port, const StoredPlace& stored,
                          SweepProgress& progress, PortFinding& finding);
// Each line setting of the table in turn, 2 tries each, giving the port up at once when it will
// not open.
Task<bool> SweepPort(PortLink& link, const BenchPort& port, SweepProgress& progress,
                     PortFinding& finding);
// On the port reopened where the module answered: version, then customer, 2 tries of the
// version, each after the pause before a command.
Task<bool> ReadModule(PortLink& link, SweepProgress& progress, PortFinding& finding);

// All three on one port: the stored place first (when given), then the sweep, then the read.
Task<bool> ScanPort(PortLink& link, const BenchPort& port, std::optional<StoredPlace> stored,
                    SweepProgress& progress, PortFinding& finding);

}  // namespace razidoziv
