#include "ScanAndClear.h"

#include <QCoreApplication>
#include <algorithm>

#include "BenchReports.h"
#include "ClearNamed.h"
#include "Interrupted.h"
#include "ProgressBoard.h"
#include "Scan.h"
#include "ScanPorts.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

std::string Shown(const ConsoleView& view, Panel panel) {
    return DecodeText(view.Caption(panel), LanguageIndex);
}

Outcome OutcomeOfScan(const ModuleScan& scan) {
    if (scan.ready) return Outcome::Found;
    return scan.finding.found ? Outcome::InfoFailed : Outcome::NotFound;
}

// A place a sweep found is the window's from now on, as the window's own scan has it.
void KeepFoundPlace(const PortFinding& finding) {
    if (RememberFoundPlace(finding, ScanSettings)) SaveScanSettings();
}

// A clear that an ending signal stopped: its outcome is in the record; the operator is told
// whether F06 had gone out to any of the modules, and the program ends as the signal does.
void EndIfInterrupted(const BenchClear& bench) {
    if (bench.endingSignal == 0) return;
    const bool clearSent = std::any_of(bench.clears.begin(), bench.clears.end(),
                                       [](const NamedClear& c) { return c.attempt.clearSent; });
    EndInterrupted(clearSent ? ClearInterruptedAfterF06Words(LanguageIndex)
                             : InterruptedWords(Command::Clear, LanguageIndex),
                   bench.endingSignal);
}

std::optional<std::string> IfRead(const std::string& field) {
    if (field.empty()) return std::nullopt;
    return field;
}

// An ending signal that came meanwhile is handled between the waits.
void ProcessEvents() {
    QCoreApplication::processEvents();
}

}  // namespace

ModuleReport RunScan(ConsoleView& view) {
    ProgressBoard progress(LanguageIndex);
    PassedOverPorts passedOver;
    LateAnswers late;
    UnansweredPorts unanswered;
    const ModuleScan scan = ScanModule(view, {ScanSettings, LanguageIndex, nullptr}, progress,
                                       passedOver, late, unanswered);
    KeepFoundPlace(scan.finding);
    progress.Clear();
    ModuleReport report;
    report.outcome = OutcomeOfScan(scan);
    report.outcomeLine = Shown(view, Panel::Msg);
    report.lines = {report.outcomeLine, Shown(view, Panel::Serial), Shown(view, Panel::Version),
                    Shown(view, Panel::Customer)};
    report.hint = view.Hint();
    // Every outcome names the ports passed over, where the module may still be.
    report.passedOver = PassedOverReports(passedOver, LanguageIndex);
    if (report.hint.empty()) report.hint = passedOver.Hint(LanguageIndex);
    if (report.outcome != Outcome::Found) report.answeredLate = late.answers();
    if (report.outcome == Outcome::NotFound) {
        report.absent = unanswered.absent();
        report.silent = unanswered.silent();
    }
    if (report.outcome != Outcome::NotFound) {
        const int port = scan.finding.port.number;
        report.port = port;
        report.portName = "COM" + std::to_string(port);
        report.device = scan.finding.port.device;
        report.lineSettings = scan.finding.lineSettings;
    }
    report.serial = IfRead(ScannedSerial(scan));
    report.version = IfRead(ScannedVersion(scan));
    report.customer = IfRead(ScannedCustomer(scan));
    return report;
}

ModuleReport RunBenchScan(const std::vector<BenchPort>& ports, bool all) {
    ProgressBoard progress(LanguageIndex);
    const std::vector<PortFinding> findings =
        ScanPorts(ports, ScanSettings, progress, ProcessEvents);
    progress.Clear();
    const auto first = std::find_if(findings.begin(), findings.end(),
                                    [](const PortFinding& f) { return f.found; });
    if (first != findings.end()) KeepFoundPlace(*first);
    return ReportOfScan(findings, all);
}

ModuleReport RunBenchClear(const std::vector<BenchPort>& ports,
                           const std::vector<std::string>& serials) {
    ProgressBoard progress(LanguageIndex);
    const BenchClear bench =
        ClearNamedModules(serials, ports, ScanSettings, progress, ProcessEvents, LanguageIndex,
                          ProgramFace::CommandLine);
    progress.Clear();
    EndIfInterrupted(bench);
    for (const NamedClear& clear : bench.clears) {
        if (clear.where.size() != 1) continue;
        KeepFoundPlace(clear.where.front());
        break;
    }
    return ReportOfClear(bench);
}

}  // namespace razidoziv::cli
