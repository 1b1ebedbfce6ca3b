#include "PortScan.h"

#include "Commands.h"
#include "LineSettings.h"
#include "Procedure.h"

namespace razidoziv {
namespace {

constexpr int LastPlaceTries = 3;
constexpr int SweepTries = 2;
constexpr int InfoTries = 2;

enum class TryOutcome { NotOpened, NotFound, Found };

bool OpenPort(PortLink& link, const BenchPort& port, const std::string& settings) {
    return link.port.OpenDevice(port.device, port.number, settings);
}

// One place: open the port with the setting, ask for the serial number, close.
Task<TryOutcome> TryPlace(PortLink& link, const BenchPort& port, const std::string& settings,
                          int tries, SweepProgress& progress, PortFinding& finding) {
    if (!OpenPort(link, port, settings)) {
        finding.openFailure = link.port.lastFailure;
        finding.openFailureText = link.port.lastFailureText;
        co_return TryOutcome::NotOpened;
    }
    finding.openFailure = OpenFailure::None;
    finding.openFailureText.clear();
    bool found = false;
    for (int i = 0; i < tries && !found; ++i) {
        progress.Trying(port, settings, i + 1);
        found = co_await RequestSerial(link);
    }
    if (found) finding.serial = ReplyField(link.reply.text, SerialFieldLength);
    link.port.Close();
    co_return found ? TryOutcome::Found : TryOutcome::NotFound;
}

// Each line setting in turn; a port that will not open is given up at once.
Task<bool> Sweep(PortLink& link, const BenchPort& port, SweepProgress& progress,
                 PortFinding& finding) {
    for (int index = 0; index < static_cast<int>(LineSettingsTable.size()); ++index) {
        const std::string settings = LineSettingsTable[index];
        const TryOutcome outcome =
            co_await TryPlace(link, port, settings, SweepTries, progress, finding);
        if (outcome == TryOutcome::NotOpened) co_return false;
        if (outcome == TryOutcome::Found) {
            finding.lineIndex = index;
            finding.lineSettings = settings;
            co_return true;
        }
    }
    co_return false;
}

// Version, then customer; a good version ends the tries whatever the customer does.
Task<bool> ReadVersionAndCustomer(PortLink& link, PortFinding& finding) {
    for (int i = 0; i < InfoTries; ++i) {
        co_await PauseBeforeCommand(link);
        const bool version = co_await RequestVersion(link);
        if (!version) continue;
        co_await PauseBeforeCommand(link);
        finding.version = ReplyField(link.reply.text, VersionFieldLength);
        const bool customer = co_await RequestCustomer(link);
        if (!customer) co_return false;
        finding.customer = ReplyField(link.reply.text, CustomerFieldLength);
        co_return true;
    }
    co_return false;
}

Task<bool> ReadModule(PortLink& link, const BenchPort& port, PortFinding& finding) {
    if (!OpenPort(link, port, finding.lineSettings)) co_return false;
    const bool read = co_await ReadVersionAndCustomer(link, finding);
    link.port.Close();
    co_return read;
}

}  // namespace

Task<bool> ScanPort(PortLink& link, const BenchPort& port, std::optional<StoredPlace> stored,
                    SweepProgress& progress, PortFinding& finding) {
    finding = {};
    finding.port = port;
    if (stored) {
        const TryOutcome outcome =
            co_await TryPlace(link, port, stored->lineSettings, LastPlaceTries, progress, finding);
        if (outcome == TryOutcome::Found) {
            finding.found = true;
            finding.lineSettings = stored->lineSettings;
        }
    }
    if (!finding.found) finding.found = co_await Sweep(link, port, progress, finding);
    if (finding.found) finding.infoRead = co_await ReadModule(link, port, finding);
    progress.Finished(port);
    co_return finding.found;
}

}  // namespace razidoziv
