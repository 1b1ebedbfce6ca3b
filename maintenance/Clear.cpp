#include "Clear.h"

#include "ClearRecord.h"
#include "PortClear.h"
#include "Procedure.h"
#include "ProgramState.h"
#include "SerialDevice.h"
#include "SerialPort.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv {

namespace {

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

// Nothing is kept of the register a clear destroys but its record: a clear that cannot say
// it is starting does not start, and the hint tells the operator why.
bool RecordStart(ModuleView& view, ClearRecord& record) {
    // Why it did not start, or where the clear is kept when not in the machine's record.
    const bool started = record.Start();
    view.SetMsgHint(record.Hint(LanguageIndex));
    return started;
}

// On the port and line setting the scan used, only to the module the scan read there, with
// the module's word for it: the window does not read the register back. A clear whose outcome
// the record did not take is not Ok, whatever the module did; the hint says what it did.
bool ClearScannedModule(ModuleView& view) {
    view.SetCaption(Panel::Customer, CustomerPlaceholder(LanguageIndex));
    ClearRecord record;
    if (!RecordStart(view, record)) return false;
    PortLoop loop;
    PortLink link(loop, CommPort);
    ClearAttempt attempt;
    const BenchPort port{ScanSettings.commNo, DevicePathOf(ScanSettings.commNo)};
    const bool done = RunToEnd(
        loop, ClearOnPort(link, port, ScanSettings.baudRate, ScannedModule.serial, false, attempt),
        [&view] { view.ProcessPendingEvents(); });
    if (!record.Finish(ResultOf(attempt))) {
        view.SetMsgHint(OutcomeNotRecordedHint(done, LanguageIndex));
        return false;
    }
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

void ClearCustomerRegister(ModuleView& view) {
    Begin(view);
    if (ModuleReady) {
        Report(view, ClearScannedModule(view));
    } else {
        AskForScanFirst(view);
    }
    End(view);
}

}  // namespace razidoziv
