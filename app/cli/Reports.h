#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CliWords.h"
#include "LateAnswers.h"
#include "PassedOverPorts.h"
#include "PortHolders.h"
#include "PortIdentity.h"
#include "RecordWords.h"
#include "UnansweredPorts.h"

namespace razidoziv::cli {

// How a scan or a clear ended, as scripts read it.
enum class Outcome {
    Found,
    NotFound,
    InfoFailed,
    Cleared,
    ClearFailed,
    OtherModule,
    AnsweredTwice,  // the named module answered on more than one port; nothing was cleared
    NotCleared      // the module confirmed the clear, but the register does not read back so
};

// A port that was there but would not open, so the module may still be behind it.
struct PassedOverReport {
    std::string portName;  // COMn, or the device when no port number stands for it
    std::string device;
    const char* reason = "other";  // a word of the reasons' table: access_denied, busy, ...
    std::string reasonText;        // UTF-8, with advice
    std::vector<PortHolder> holders;
};

// What a scan (and a clear after it) found and did.
struct ModuleReport {
    const char* command = "scan";
    Outcome outcome = Outcome::NotFound;
    std::vector<std::string> lines;  // what the window would show, UTF-8, the outcome first
    std::string outcomeLine;         // the last line displayed, UTF-8
    std::string hint;                // UTF-8; empty when there is none
    std::optional<int> port;         // where the module answered
    std::string portName;            // COMn, or the device when no port number stands for it
    std::string device;
    std::string lineSettings;
    std::optional<std::string> serial;  // the module's bytes, as read by the scan
    std::optional<std::string> version;
    std::optional<std::string> customer;
    std::string requestedSerial;               // clear only
    std::vector<std::string> answeredOn;       // the ports a named module answered on, when several
    std::vector<PassedOverReport> passedOver;  // every port passed over on the way
    // Where a module answered, but only after its tries had given up (no module found there).
    std::vector<LateAnswer> answeredLate;
    // No module found: the ports with no device, and those that opened but stayed silent.
    std::vector<BenchPort> absent;
    std::vector<SilentPort> silent;
    // clear: why it did not clear, as the record keys it; or RecordFailed: the record did not
    // take its outcome
    ClearReason clearReason = ClearReason::None;
    std::string clearDetail;              // clear: the same in words (English)
    ClearCheck check = ClearCheck::None;  // clear: how the clear was checked
    bool outcomeRecorded = true;          // clear: false when the record did not take its outcome
    // Work on several ports: one report per module found (scan --all), per port named (scan)
    // or per module named (clear).
    std::vector<ModuleReport> modules;
    std::string summary;  // clear of several modules: which were cleared and which not, UTF-8
};

struct PortReport {
    int port = 0;
    std::string device;
    bool mapped = false;  // the port map pins the port to device
    PortState state = PortState::Absent;
    // For ports in use or refused: why, as a word of the reasons' table, and the same in words
    // with advice (UTF-8).
    const char* reason = nullptr;
    std::string reasonText;
    std::vector<PortHolder> holders;  // for a port in use, who has it open, where known
    PortIdentity identity;
    std::vector<PortGrab> grabbers;  // programs of the system that may take the adapter
};

// One serial device of the system and the ports that lead to it (ports --all).
struct DeviceReport {
    PortIdentity identity;
    std::vector<PortGrab> grabbers;
    std::vector<int> ports;
};

// A clear whose outcome the record did not take has a status of its own, whatever the module
// did. Work on several modules ends with the gravest status of them (GravestOf).
int ExitStatusOf(const ModuleReport& report);
// The ports passed over, each with its reason in the language.
std::vector<PassedOverReport> PassedOverReports(const PassedOverPorts& ports, int language);
const char* OutcomeWord(Outcome outcome);
// Why a port would not open, as the reasons' table spells it.
const char* PassedOverReasonWord(OpenFailure failure);
const char* PortStateName(PortState state);

// Printed on standard output in the current language, as text or as one JSON object.
void PrintText(const ModuleReport& report);
void PrintText(const std::vector<PortReport>& ports);
void PrintJson(const ModuleReport& report);
void PrintJson(const std::vector<PortReport>& ports);
void PrintText(const std::vector<DeviceReport>& devices);
void PrintJson(const std::vector<DeviceReport>& devices);

}  // namespace razidoziv::cli
