#include "Clear.h"

#include <memory>

#include "ClearRecord.h"
#include "PortClear.h"
#include "Procedure.h"
#include "SerialPort.h"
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
void AskForScanFirst(ModuleView& view, int language) {
    ShowIndicator(view, false);
    view.SetCaption(Panel::Msg, Text(TextId::txtScanFirst, language));
    SoundOutcome(view, false);
}

// The record's line of the scanned module, where the scan found it.
ClearRecordEntry EntryOf(const ClearRequest& request) {
    const PortFinding& found = request.module.finding;
    ClearRecordEntry entry;
    entry.port = found.port.number;
    entry.device = found.port.device;
    entry.line = found.lineSettings;
    entry.serial = ScannedSerial(request.module);
    entry.version = ScannedVersion(request.module);
    entry.customer = ScannedCustomer(request.module);
    entry.face = request.face;
    entry.language = request.language;
    entry.caller = request.caller;
    return entry;
}

// Nothing is kept of the register a clear destroys but its record: a clear that cannot say
// it is starting does not start, and the hint tells the operator why.
bool RecordStart(ModuleView& view, const ClearRequest& request, ClearRecord& record) {
    // Why it did not start, or where the clear is kept when not in the machine's record.
    const bool started = record.Start(EntryOf(request));
    view.SetMsgHint(record.Hint(request.language));
    return started;
}

// On the port and line setting the scan found, only to the module the scan read there, with
// the module's word for it: the window does not read the register back. A clear whose outcome
// the record did not take is not Ok, whatever the module did; the hint says what it did.
WindowClearOutcome ClearScannedModule(ModuleView& view, const ClearRequest& request) {
    const int language = request.language;
    view.SetCaption(Panel::Customer, CustomerPlaceholder(language));
    ClearRecord record;
    if (!RecordStart(view, request, record)) return WindowClearOutcome::NotStarted;
    std::unique_ptr<SerialPort> own;
    SerialPort* port = request.port;
    if (port == nullptr) port = (own = std::make_unique<SerialPort>()).get();
    PortLoop loop;
    PortLink link(loop, *port);
    ClearAttempt attempt;
    const PortFinding& found = request.module.finding;
    const std::string serial = ScannedSerial(request.module);
    const bool done = RunToEnd(
        loop, ClearOnPort(link, found.port, found.lineSettings, serial, false, language, attempt),
        [&view] { view.ProcessPendingEvents(); });
    if (!record.Finish(ResultOf(attempt))) {
        view.SetMsgHint(OutcomeNotRecordedHint(done, language));
        return WindowClearOutcome::OutcomeNotRecorded;
    }
    return done ? WindowClearOutcome::Cleared : WindowClearOutcome::Failed;
}

void Report(ModuleView& view, int language, bool done) {
    ShowIndicator(view, done);
    const TextId line = done ? TextId::txtClearOk : TextId::txtClearError;
    view.SetCaption(Panel::Msg, Text(line, language));
    SoundOutcome(view, done);
}

void End(ModuleView& view) {
    view.SetWindowEnabled(true);
    view.SetHourglass(false);
}

}  // namespace

WindowClearOutcome ClearCustomerRegister(ModuleView& view, const ClearRequest& request) {
    Begin(view);
    WindowClearOutcome outcome = WindowClearOutcome::NoModule;
    if (request.module.ready) {
        outcome = ClearScannedModule(view, request);
        Report(view, request.language, outcome == WindowClearOutcome::Cleared);
    } else {
        AskForScanFirst(view, request.language);
    }
    End(view);
    return outcome;
}

}  // namespace razidoziv
