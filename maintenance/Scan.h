#pragma once

#include "LateAnswers.h"
#include "ModuleView.h"
#include "PassedOverPorts.h"
#include "PortScan.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SweepProgress.h"
#include "Texts.h"
#include "UnansweredPorts.h"

namespace razidoziv {

// What one scan needs, all of it its caller's: nothing of the scan outlives it but what it
// returns.
struct ScanRequest {
    TScanSettings stored;            // where the module was found last time; commNo 0: nowhere
    int language = LanguageEnglish;  // of the panels' lines and the hint
    SerialPort* port = nullptr;      // the port to scan on; nullptr: one of the scan's own
};

// What one scan found. finding.found: a module answered S01 (finding.port, lineSettings and
// serial say where and who; lineIndex >= 0 when a sweep found it, not the stored place).
struct ModuleScan {
    PortFinding finding;
    bool ready = false;  // its serial number, version and customer register were all read
};

// The fields of a module the scan read, exactly as received; empty where it did not reach.
std::string ScannedSerial(const ModuleScan& scan);
std::string ScannedVersion(const ModuleScan& scan);
std::string ScannedCustomer(const ModuleScan& scan);

// Finds the module (the stored place, else a sweep of COM1 to COM16) and shows its identity,
// one port at a time on one port. progress hears each step as it happens; passedOver, late and
// unanswered tell which ports were there but would not open, where a module answered only
// after its tries had given up, and, when no module was found, which ports had no device or
// stayed silent. The caller decides whether a place the sweep found is stored
// (RememberFoundPlace).
ModuleScan ScanModule(ModuleView& view, const ScanRequest& request, SweepProgress& progress,
                      PassedOverPorts& passedOver, LateAnswers& late, UnansweredPorts& unanswered);
ModuleScan ScanModule(ModuleView& view, const ScanRequest& request);

}  // namespace razidoziv
