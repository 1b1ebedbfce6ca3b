#include "Clear.h"

#include "ClearRecord.h"
#include "Commands.h"
#include "Procedure.h"
#include "ProgramState.h"
#include "SerialPort.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv {

namespace {

constexpr int ClearTries = 2;

// No input while the clear runs; the indicator does not blink.
void Begin(ModuleView& view) {
    view.SetHourglass(true);
    view.SetWindowEnabled(false);
    view.ProcessPendingEvents();
}

// Without a complete scan there is no known module to clear.
void AskForScanFirst(ModuleView& view) {
    ShowIndicator(view, false);
    view.SetCaption(Panel::Msg, Text(TextId::txtScanFirst, LanguageIndex));
    SoundOutcome(view, false);
}

// Each try checks that a module still answers before the register is written; when a serial
// number is named, only that module is cleared.
bool SendClear(const std::string& onlySerial) {
    for (int i = 0; i < ClearTries; ++i) {
        PauseBeforeCommand();
        if (!RequestSerial()) continue;
        if (!onlySerial.empty() && SerialNumberField() != onlySerial) return false;
        PauseBeforeCommand();
        if (RequestClear()) return true;
    }
    return false;
}

// Nothing is kept of the register a clear destroys but its record: a clear that cannot say
// it is starting does not start, and the hint tells the operator why.
bool RecordStart(ModuleView& view, ClearRecord& record) {
    const bool started = record.Start();
    view.SetMsgHint(started ? std::string() : record.Hint(LanguageIndex));
    return started;
}

// On the port and line setting the scan used; the register is not read back.
bool SendOnScannedPort(const std::string& onlySerial) {
    if (!OpenCommPort(ScanSettings.commNo, ScanSettings.baudRate)) return false;
    const bool done = SendClear(onlySerial);
    CloseCommPort();
    return done;
}

bool ClearScannedModule(ModuleView& view, const std::string& onlySerial) {
    view.SetCaption(Panel::Customer, CustomerPlaceholder(LanguageIndex));
    ClearRecord record;
    if (!RecordStart(view, record)) return false;
    const bool done = SendOnScannedPort(onlySerial);
    record.Finish(done);
    return done;
}

void Report(ModuleView& view, bool done) {
    ShowIndicator(view, done);
    const TextId line = done ? TextId::txtClearOk : TextId::txtClearError;
    view.SetCaption(Panel::Msg, Text(line, LanguageIndex));
    SoundOutcome(view, done);
}

void End(ModuleView& view) {
    view.SetWindowEnabled(true);
    view.SetHourglass(false);
}

}  // namespace

void ClearCustomerRegister(ModuleView& view, const std::string& onlySerial) {
    ViewEventPump pump(view);
    Begin(view);
    if (ModuleReady) {
        Report(view, ClearScannedModule(view, onlySerial));
    } else {
        AskForScanFirst(view);
    }
    End(view);
}

}  // namespace razidoziv
