#pragma once

#include <optional>
#include <string>

#include "BenchPort.h"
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
    std::string serial;        // the module's bytes, exactly as received
    bool infoRead = false;     // version and customer were read
    std::optional<std::string> version;
    std::optional<std::string> customer;
};

// Where the module was found last time, when it is this port: tried first.
struct StoredPlace {
    std::string lineSettings;
};

// The window's scan on one port: the stored place first (when given), then each line
// setting of the table in turn, giving the port up at once when it will not open; then, on a
// reopened port, version and customer. The same tries, pauses and limits as the window's.
Task<bool> ScanPort(PortLink& link, const BenchPort& port, std::optional<StoredPlace> stored,
                    SweepProgress& progress, PortFinding& finding);

}  // namespace razidoziv
