#include "PortScan.h"

#include "Commands.h"
#include "LineSettings.h"
#include "Procedure.h"

namespace razidoziv {
namespace {

constexpr int LastPlaceTries = 3;
constexpr int SweepTries = 2;
constexpr int InfoTries = 2;

// NotOpened is kept apart from NotFound because the sweep stops at the first and goes on to the
// next line setting after the second.
enum class TryOutcome { NotOpened, NotFound, Found };

bool OpenPort(PortLink& link, const BenchPort& port, const std::string& settings,
              PortFinding& finding) {
    const bool opened = link.port.OpenDevice(port.device, port.number, settings);
    // Copied after a successful open too, so the finding reflects the latest open and not an
    // earlier one.
    finding.openFailure = link.port.lastFailure;
    finding.openFailureText = link.port.lastFailureText;
    return opened;
}

// One place: open the port with the setting, ask for the serial number, close.
Task<TryOutcome> TryPlace(PortLink& link, const BenchPort& port, const std::string& settings,
                          int tries, SweepProgress& progress, PortFinding& finding) {
    if (!OpenPort(link, port, settings, finding)) co_return TryOutcome::NotOpened;
    progress.Opened(port, settings);
    bool found = false;
    for (int i = 0; i < tries && !found; ++i) {
        progress.Trying(port, settings, i + 1);
        const bool answered = co_await RequestSerial(link);
        found = answered;
    }
    if (found) {
        finding.found = true;
        finding.lineSettings = settings;
        finding.serial = SerialNumberField(link);
    }
    // Closed even when the module was found: the next place, or ReadModule, opens the port anew
    // with its own settings.
    link.port.Close();
    co_return found ? TryOutcome::Found : TryOutcome::NotFound;
}

// Version, then customer; a good version ends the tries whatever the customer does.
Task<bool> ReadVersionAndCustomer(PortLink& link, SweepProgress& progress, PortFinding& finding) {
    for (int i = 0; i < InfoTries; ++i) {
        co_await PauseBeforeCommand(link);
        const bool version = co_await RequestVersion(link);
        // Only a failed version leads to another try.
        if (!version) continue;
        co_await PauseBeforeCommand(link);
        // Stored before the customer is requested, so a customer that fails leaves a finding with
        // a version, no customer and infoRead false.
        finding.version = VersionField(link);
        progress.VersionRead(finding.port, *finding.version);
        const bool customer = co_await RequestCustomer(link);
        if (!customer) co_return false;
        finding.customer = CustomerField(link);
        progress.CustomerRead(finding.port, *finding.customer);
        co_return true;
    }
    co_return false;
}

}  // namespace

Task<bool> TryStoredPlace(PortLink& link, const BenchPort& port, const StoredPlace& stored,
                          SweepProgress& progress, PortFinding& finding) {
    finding.port = port;
    const TryOutcome outcome =
        co_await TryPlace(link, port, stored.lineSettings, LastPlaceTries, progress, finding);
    // A port that would not open and a module that did not answer both give false; ScanPort sweeps
    // the port in either case.
    co_return outcome == TryOutcome::Found;
}

Task<bool> SweepPort(PortLink& link, const BenchPort& port, SweepProgress& progress,
                     PortFinding& finding) {
    finding.port = port;
    for (int index = 0; index < static_cast<int>(LineSettingsTable.size()); ++index) {
        const std::string settings = LineSettingsTable[index];
        const TryOutcome outcome =
            co_await TryPlace(link, port, settings, SweepTries, progress, finding);
        if (outcome == TryOutcome::NotOpened) co_return false;
        ++finding.settingsTried;
        if (outcome == TryOutcome::Found) {
            finding.lineIndex = index;
            co_return true;
        }
    }
    co_return false;
}

Task<bool> ReadModule(PortLink& link, SweepProgress& progress, PortFinding& finding) {
    progress.SerialRead(finding.port, finding.serial);
    // If the reopening fails, found stays true and infoRead false, and the finding carries the
    // reason.
    if (!OpenPort(link, finding.port, finding.lineSettings, finding)) co_return false;
    const bool read = co_await ReadVersionAndCustomer(link, progress, finding);
    link.port.Close();
    finding.infoRead = read;
    co_return read;
}

Task<bool> ScanPort(PortLink& link, const BenchPort& port, std::optional<StoredPlace> stored,
                    SweepProgress& progress, PortFinding& finding) {
    finding = {};
    finding.port = port;
    bool found = false;
    if (stored) {
        const bool atStoredPlace = co_await TryStoredPlace(link, port, *stored, progress, finding);
        found = atStoredPlace;
    }
    if (!found) {
        const bool swept = co_await SweepPort(link, port, progress, finding);
        found = swept;
    }
    if (found) {
        const bool read = co_await ReadModule(link, progress, finding);
        static_cast<void>(read);  // the finding tells
    }
    finding.late.NoteFrom(link);
    progress.Finished(port);
    co_return found;
}

}  // namespace razidoziv
