#include "Scan.h"

#include <string>

#include "Commands.h"
#include "HintLines.h"
#include "PassedOverPorts.h"
#include "PortScan.h"
#include "Procedure.h"
#include "ProgramState.h"
#include "ScanPorts.h"
#include "SerialPort.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv {

namespace {

constexpr int FirstSweepPort = 1;
constexpr int LastSweepPort = 16;

// The window's panels follow the scan's steps; whoever else listens hears them too.
class PanelProgress final : public SweepProgress {
  public:
    PanelProgress(ModuleView& view, SweepProgress& also) : view_(view), also_(also) {}

    void Opened(const BenchPort& port, const std::string& settings) override {
        view_.SetCaption(Panel::Msg, PortLine(LanguageIndex, port.number));
        also_.Opened(port, settings);
    }
    void Trying(const BenchPort& port, const std::string& settings, int tryNumber) override {
        also_.Trying(port, settings, tryNumber);
    }
    void SerialRead(const BenchPort& port, const std::string& serial) override {
        ScannedModule.serial = serial;
        view_.SetCaption(Panel::Serial, SerialLine(LanguageIndex, serial));
        also_.SerialRead(port, serial);
    }
    void VersionRead(const BenchPort& port, const std::string& version) override {
        ScannedModule.version = version;
        view_.SetCaption(Panel::Version, VersionLine(LanguageIndex, version));
        also_.VersionRead(port, version);
    }
    void CustomerRead(const BenchPort& port, const std::string& customer) override {
        ScannedModule.customer = customer;
        view_.SetCaption(Panel::Customer, CustomerLine(LanguageIndex, customer));
        also_.CustomerRead(port, customer);
    }
    void Finished(const BenchPort& port) override { also_.Finished(port); }

  private:
    ModuleView& view_;
    SweepProgress& also_;
};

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
// every line setting; a place the sweep found is stored.
Task<bool> FindModule(PortLink& link, SweepProgress& progress, PassedOverPorts& passedOver,
                      UnansweredPorts& unanswered, PortFinding& finding) {
    if (ScanSettings.commNo > 0) {
        const BenchPort port = WindowPort(ScanSettings.commNo);
        const StoredPlace stored{ScanSettings.baudRate};
        const bool found = co_await TryStoredPlace(link, port, stored, progress, finding);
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
        if (found) {
            RememberFoundPlace(finding);
            co_return true;
        }
    }
    co_return false;
}

// The module answered: its serial number, then version and customer from the reopened port.
// A module that answered too late is named in the hint.
void ReportModule(ModuleView& view, bool info, const LateAnswers& late) {
    if (info) {
        view.SetCaption(Panel::Msg, InfoOkLine(LanguageIndex, ScanSettings.commNo));
        ModuleReady = true;
    } else {
        if (!late.empty()) view.SetMsgHint(late.Hint(LanguageIndex));
        view.SetCaption(Panel::Msg, InfoErrorLine(LanguageIndex, ScanSettings.commNo));
    }
    view.SetBusy(false);
    ShowIndicator(view, info);
    SoundOutcome(view, info);
}

// No module: ports that were there but would not open, modules that answered too late, and the
// ports that had no device or stayed silent are named in the hint.
void ReportNotFound(ModuleView& view, const PassedOverPorts& passedOver, const LateAnswers& late,
                    const UnansweredPorts& unanswered) {
    view.SetBusy(false);
    ShowIndicator(view, false);
    view.SetCaption(Panel::Msg, Text(TextId::txtNotFound, LanguageIndex));
    std::string hint = passedOver.Hint(LanguageIndex);
    AddHintLines(hint, late.Hint(LanguageIndex));
    AddHintLines(hint, unanswered.Hint(LanguageIndex));
    view.SetMsgHint(hint);
    SoundOutcome(view, false);
}

}  // namespace

void ScanModule(ModuleView& view, SweepProgress& progress, PassedOverPorts& passedOver,
                LateAnswers& late, UnansweredPorts& unanswered) {
    PanelProgress panels(view, progress);
    PortLoop loop;
    PortLink link(loop, CommPort);
    const auto events = [&view] { view.ProcessPendingEvents(); };
    passedOver = {};
    late = {};
    unanswered = {};
    PortFinding finding;
    Prepare(view);
    const bool found =
        RunToEnd(loop, FindModule(link, panels, passedOver, unanswered, finding), events);
    if (found && link.ReplyLength == SerialReplyLength) {
        const bool info = RunToEnd(loop, ReadModule(link, panels, finding), events);
        late.NoteFrom(link);
        ReportModule(view, info, late);
    } else {
        late.NoteFrom(link);
        unanswered.Forget(late);
        ReportNotFound(view, passedOver, late, unanswered);
    }
    view.SetHourglass(false);
}

void ScanModule(ModuleView& view, SweepProgress& progress, PassedOverPorts& passedOver,
                LateAnswers& late) {
    UnansweredPorts unanswered;
    ScanModule(view, progress, passedOver, late, unanswered);
}

void ScanModule(ModuleView& view, SweepProgress& progress, PassedOverPorts& passedOver) {
    LateAnswers late;
    ScanModule(view, progress, passedOver, late);
}

void ScanModule(ModuleView& view, SweepProgress& progress) {
    PassedOverPorts passedOver;
    ScanModule(view, progress, passedOver);
}

void ScanModule(ModuleView& view) {
    NoProgress none;
    ScanModule(view, none);
}

}  // namespace razidoziv
