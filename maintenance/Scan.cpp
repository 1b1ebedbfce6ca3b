#include "Scan.h"

#include <memory>
#include <string>

#include "Commands.h"
#include "HintLines.h"
#include "PassedOverPorts.h"
#include "PortScan.h"
#include "Procedure.h"
#include "SerialPort.h"
#include "Texts.h"

namespace razidoziv {

namespace {

constexpr int FirstSweepPort = 1;
constexpr int LastSweepPort = 16;

// The panels follow the scan's steps; whoever else listens hears them too.
class PanelProgress final : public SweepProgress {
  public:
    PanelProgress(ModuleView& view, int language, SweepProgress& also)
        : view_(view), language_(language), also_(also) {}

    void Opened(const BenchPort& port, const std::string& settings) override {
        view_.SetCaption(Panel::Msg, PortLine(language_, port.number));
        also_.Opened(port, settings);
    }
    void Trying(const BenchPort& port, const std::string& settings, int tryNumber) override {
        also_.Trying(port, settings, tryNumber);
    }
    void SerialRead(const BenchPort& port, const std::string& serial) override {
        view_.SetCaption(Panel::Serial, SerialLine(language_, serial));
        also_.SerialRead(port, serial);
    }
    void VersionRead(const BenchPort& port, const std::string& version) override {
        view_.SetCaption(Panel::Version, VersionLine(language_, version));
        also_.VersionRead(port, version);
    }
    void CustomerRead(const BenchPort& port, const std::string& customer) override {
        view_.SetCaption(Panel::Customer, CustomerLine(language_, customer));
        also_.CustomerRead(port, customer);
    }
    void Finished(const BenchPort& port) override { also_.Finished(port); }

  private:
    ModuleView& view_;
    int language_;
    SweepProgress& also_;
};

// The window shows that a scan runs and forgets what the last one found.
void Prepare(ModuleView& view, int language) {
    view.SetHourglass(true);
    view.ProcessPendingEvents();
    view.SetBusy(true);
    view.SetMsgHint({});
    view.SetCaption(Panel::Msg, ScanningLine(language));
    view.SetCaption(Panel::Serial, SerialPlaceholder(language));
    view.SetCaption(Panel::Version, VersionPlaceholder(language));
    view.SetCaption(Panel::Customer, CustomerPlaceholder(language));
    view.ProcessPendingEvents();
}

BenchPort WindowPort(int number) {
    return {number, DevicePathOf(number)};
}

// A port that is there but would not open is noted for the operator.
void NotePassedOver(const PortFinding& finding, PassedOverPorts& passedOver) {
    if (finding.openFailure == OpenFailure::None) return;
    passedOver.Note(finding.port.number, finding.port.device, finding.openFailure,
                    finding.openFailureText);
}

// First the place where the module was found last time, then every port from the first with
// every line setting.
Task<bool> FindModule(PortLink& link, const TScanSettings& stored, SweepProgress& progress,
                      PassedOverPorts& passedOver, UnansweredPorts& unanswered,
                      PortFinding& finding) {
    if (stored.commNo > 0) {
        const BenchPort port = WindowPort(stored.commNo);
        // Named, not a temporary in the co_await: GCC 12 destroys such a temporary twice.
        const StoredPlace place{stored.baudRate};
        const bool found = co_await TryStoredPlace(link, port, place, progress, finding);
        NotePassedOver(finding, passedOver);
        progress.Finished(finding.port);
        if (found) co_return true;
    }
    for (int number = FirstSweepPort; number <= LastSweepPort; ++number) {
        finding = {};
        const BenchPort port = WindowPort(number);
        const bool found = co_await SweepPort(link, port, progress, finding);
        NotePassedOver(finding, passedOver);
        unanswered.Note(finding);
        progress.Finished(finding.port);
        if (found) co_return true;
    }
    finding = {};
    co_return false;
}

// The module answered: its serial number, then version and customer from the reopened port.
// A module that answered too late is named in the hint.
void ReportModule(ModuleView& view, int language, int port, bool info, const LateAnswers& late) {
    if (info) {
        view.SetCaption(Panel::Msg, InfoOkLine(language, port));
    } else {
        if (!late.empty()) view.SetMsgHint(late.Hint(language));
        view.SetCaption(Panel::Msg, InfoErrorLine(language, port));
    }
    view.SetBusy(false);
    ShowIndicator(view, info);
    SoundOutcome(view, info);
}

// No module: ports that were there but would not open, modules that answered too late, and the
// ports that had no device or stayed silent are named in the hint.
void ReportNotFound(ModuleView& view, int language, const PassedOverPorts& passedOver,
                    const LateAnswers& late, const UnansweredPorts& unanswered) {
    view.SetBusy(false);
    ShowIndicator(view, false);
    view.SetCaption(Panel::Msg, Text(TextId::txtNotFound, language));
    std::string hint = passedOver.Hint(language);
    AddHintLines(hint, late.Hint(language));
    AddHintLines(hint, unanswered.Hint(language));
    view.SetMsgHint(hint);
    SoundOutcome(view, false);
}

}  // namespace

std::string ScannedSerial(const ModuleScan& scan) {
    return scan.finding.found ? scan.finding.serial : std::string();
}

std::string ScannedVersion(const ModuleScan& scan) {
    return scan.finding.version.value_or(std::string());
}

std::string ScannedCustomer(const ModuleScan& scan) {
    return scan.finding.customer.value_or(std::string());
}

ModuleScan ScanModule(ModuleView& view, const ScanRequest& request, SweepProgress& progress,
                      PassedOverPorts& passedOver, LateAnswers& late, UnansweredPorts& unanswered) {
    const int language = request.language;
    PanelProgress panels(view, language, progress);
    std::unique_ptr<SerialPort> own;
    SerialPort* port = request.port;
    if (port == nullptr) port = (own = std::make_unique<SerialPort>()).get();
    PortLoop loop;
    PortLink link(loop, *port);
    const auto events = [&view] { view.ProcessPendingEvents(); };
    passedOver = {};
    late = {};
    unanswered = {};
    ModuleScan scan;
    Prepare(view, language);
    const bool found = RunToEnd(
        loop, FindModule(link, request.stored, panels, passedOver, unanswered, scan.finding),
        events);
    if (found && link.ReplyLength == SerialReplyLength) {
        scan.ready = RunToEnd(loop, ReadModule(link, panels, scan.finding), events);
        late.NoteFrom(link);
        ReportModule(view, language, scan.finding.port.number, scan.ready, late);
    } else {
        scan.finding.found = false;
        late.NoteFrom(link);
        unanswered.Forget(late);
        ReportNotFound(view, language, passedOver, late, unanswered);
    }
    view.SetHourglass(false);
    return scan;
}

ModuleScan ScanModule(ModuleView& view, const ScanRequest& request) {
    NoProgress none;
    PassedOverPorts passedOver;
    LateAnswers late;
    UnansweredPorts unanswered;
    return ScanModule(view, request, none, passedOver, late, unanswered);
}

}  // namespace razidoziv
