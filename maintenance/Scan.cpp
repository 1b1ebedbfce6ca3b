#include "Scan.h"

#include <string>

#include "Commands.h"
#include "Frame.h"
#include "LineSettings.h"
#include "PassedOverPorts.h"
#include "Procedure.h"
#include "ProgramState.h"
#include "SerialPort.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv {

namespace {

constexpr int LastPlaceTries = 3;
constexpr int SweepTries = 2;
constexpr int InfoTries = 2;
constexpr int FirstSweepPort = 1;
constexpr int LastSweepPort = 16;

// The window shows that a scan runs and forgets what the last one found.
void Prepare(ModuleView& view) {
    view.SetHourglass(true);
    view.ProcessPendingEvents();
    view.SetBusy(true);
    view.SetMsgHint({});
    view.SetCaption(Panel::Msg, ScanningLine(LanguageIndex));
    view.SetCaption(Panel::Serial, SerialPlaceholder(LanguageIndex));
    view.SetCaption(Panel::Version, VersionPlaceholder(LanguageIndex));
    view.SetCaption(Panel::Customer, CustomerPlaceholder(LanguageIndex));
    view.ProcessPendingEvents();
    ModuleReady = false;
    ScannedModule = {};
}

// Opens a port for a try; a port that is there but will not open is noted for the operator.
bool OpenForTry(int port, const std::string& settings, PassedOverPorts& passedOver) {
    if (OpenCommPort(port, settings)) return true;
    passedOver.Note(port, CommPort.path, CommPort.lastFailure, CommPort.lastFailureText);
    return false;
}

bool AskForSerial(int tries) {
    for (int i = 0; i < tries; ++i) {
        if (RequestSerial()) return true;
    }
    return false;
}

enum class TryOutcome { NotOpened, NotFound, Found };

// One place: open the port with the setting, show the port line, ask for the serial number,
// close.
TryOutcome TryPlace(ModuleView& view, int port, const std::string& settings, int tries,
                    PassedOverPorts& passedOver) {
    if (!OpenForTry(port, settings, passedOver)) return TryOutcome::NotOpened;
    view.SetCaption(Panel::Msg, PortLine(LanguageIndex, port));
    const bool found = AskForSerial(tries);
    CloseCommPort();
    return found ? TryOutcome::Found : TryOutcome::NotFound;
}

// First the place where the module was found last time.
bool TryLastKnownPlace(ModuleView& view, PassedOverPorts& passedOver) {
    const int port = ScanSettings.commNo;
    if (port <= 0) return false;
    return TryPlace(view, port, ScanSettings.baudRate, LastPlaceTries, passedOver) ==
           TryOutcome::Found;
}

void RememberPlace(int port, int index) {
    ScanSettings.commNo = port;
    ScanSettings.baudRate = LineSettingsTable[index];
    ScanSettings.baudRateNo = index;
    SaveScanSettings();
}

// One port with each line setting in turn; a port that will not open is given up at once.
bool SweepPort(ModuleView& view, int port, PassedOverPorts& passedOver) {
    for (int index = 0; index < static_cast<int>(LineSettingsTable.size()); ++index) {
        const TryOutcome outcome =
            TryPlace(view, port, LineSettingsTable[index], SweepTries, passedOver);
        if (outcome == TryOutcome::NotOpened) return false;
        if (outcome == TryOutcome::Found) {
            RememberPlace(port, index);
            return true;
        }
    }
    return false;
}

// Then every port from the first, with every line setting.
bool Sweep(ModuleView& view, PassedOverPorts& passedOver) {
    for (int port = FirstSweepPort; port <= LastSweepPort; ++port) {
        if (SweepPort(view, port, passedOver)) return true;
    }
    return false;
}

// Version, then customer; a good version ends the tries whatever the customer does.
bool ReadVersionAndCustomer(ModuleView& view) {
    for (int i = 0; i < InfoTries; ++i) {
        PauseBeforeCommand();
        if (!RequestVersion()) continue;
        PauseBeforeCommand();
        ScannedModule.version = VersionField();
        view.SetCaption(Panel::Version, VersionLine(LanguageIndex, ScannedModule.version));
        if (!RequestCustomer()) return false;
        ScannedModule.customer = CustomerField();
        view.SetCaption(Panel::Customer, CustomerLine(LanguageIndex, ScannedModule.customer));
        view.SetCaption(Panel::Msg, InfoOkLine(LanguageIndex, ScanSettings.commNo));
        ModuleReady = true;
        return true;
    }
    return false;
}

// The module answered: its serial number, then version and customer from a reopened port.
void ReadModule(ModuleView& view) {
    ScannedModule.serial = SerialNumberField();
    view.SetCaption(Panel::Serial, SerialLine(LanguageIndex, ScannedModule.serial));
    bool info = false;
    if (OpenCommPort(ScanSettings.commNo, ScanSettings.baudRate)) {
        info = ReadVersionAndCustomer(view);
        CloseCommPort();
    }
    if (!info) view.SetCaption(Panel::Msg, InfoErrorLine(LanguageIndex, ScanSettings.commNo));
    view.SetBusy(false);
    ShowIndicator(view, info);
    SoundOutcome(view, info);
}

// No module: ports that were there but would not open are named in the hint.
void ReportNotFound(ModuleView& view, const PassedOverPorts& passedOver) {
    view.SetBusy(false);
    ShowIndicator(view, false);
    view.SetCaption(Panel::Msg, Text(TextId::txtNotFound, LanguageIndex));
    view.SetMsgHint(passedOver.Hint(LanguageIndex));
    SoundOutcome(view, false);
}

}  // namespace

void ScanModule(ModuleView& view) {
    ViewEventPump pump(view);
    PassedOverPorts passedOver;
    Prepare(view);
    bool found = TryLastKnownPlace(view, passedOver);
    if (!found) found = Sweep(view, passedOver);
    if (found && ReplyLength == SerialReplyLength) {
        ReadModule(view);
    } else {
        ReportNotFound(view, passedOver);
    }
    view.SetHourglass(false);
}

}  // namespace razidoziv
