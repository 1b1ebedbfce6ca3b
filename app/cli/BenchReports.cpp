#include "BenchReports.h"

#include <algorithm>

#include "ExitStatus.h"
#include "HintLines.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

// Window texts pass through here before they enter a report's lines. The results of
// OtherModuleWords and AnsweredTwiceWords do not, so FoundModules decodes each serial itself.
std::string Shown(const std::string& line) {
    return DecodeText(line, LanguageIndex);
}

// "#5)" as the window closes its info lines, or the device where no port number stands for it.
std::string InfoLine(TextId id, const BenchPort& port) {
    const std::string place = port.number > 0 ? "#" + std::to_string(port.number) : port.device;
    return Text(id, LanguageIndex) + " : " + place + ")";
}

std::string FoundModules(const std::vector<PortFinding>& findings) {
    std::string list;
    for (const PortFinding& finding : findings) {
        if (!finding.found) continue;
        if (!list.empty()) list += ", ";
        list += Shown(finding.serial);
    }
    return list;
}

std::string PortList(const std::vector<PortFinding>& where) {
    std::string list;
    for (const PortFinding& finding : where) {
        if (!list.empty()) list += ", ";
        list += PortName(finding.port);
    }
    return list;
}

ModuleReport NotFoundReport() {
    ModuleReport report;
    report.outcome = Outcome::NotFound;
    report.outcomeLine = Shown(Text(TextId::txtNotFound, LanguageIndex));
    report.lines = {report.outcomeLine, Shown(SerialPlaceholder(LanguageIndex)),
                    Shown(VersionPlaceholder(LanguageIndex)),
                    Shown(CustomerPlaceholder(LanguageIndex))};
    return report;
}

// Where no module was found, the ports with no device and those that stayed silent.
void NameUnanswered(ModuleReport& report, const std::vector<PortFinding>& findings) {
    UnansweredPorts unanswered;
    for (const PortFinding& finding : findings) unanswered.Note(finding);
    report.absent = unanswered.absent();
    report.silent = unanswered.silent();
    AddHintLines(report.hint, unanswered.Hint(LanguageIndex));
}

// Every outcome names the ports passed over, where the module may still be; one that found no
// module, or could not read it, names where a module answered too late, and one that found no
// module where it looked in vain.
void NamePassedOver(ModuleReport& report, const std::vector<PortFinding>& findings) {
    const PassedOverPorts passedOver = PassedOverOf(findings);
    report.passedOver = PassedOverReports(passedOver, LanguageIndex);
    if (report.hint.empty()) report.hint = passedOver.Hint(LanguageIndex);
    if (report.outcome != Outcome::NotFound && report.outcome != Outcome::InfoFailed) return;
    for (const PortFinding& finding : findings) {
        if (finding.infoRead) continue;
        for (const LateAnswer& late : finding.late.answers()) {
            report.answeredLate.push_back(late);
            AddHintLines(report.hint, LateAnswerWords(late, LanguageIndex));
        }
    }
    if (report.outcome == Outcome::NotFound) NameUnanswered(report, findings);
}

// Replaces the outcome but appends its line: the scan's lines stay above, and the clear's result
// follows them.
void Conclude(ModuleReport& report, Outcome outcome, const std::string& line) {
    report.outcome = outcome;
    report.outcomeLine = line;
    report.lines.push_back(line);
}

bool AnyFound(const std::vector<PortFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const PortFinding& f) { return f.found; });
}

// The first of the modules whose status is the gravest: the one that gives the exit status.
const ModuleReport& GravestModule(const std::vector<ModuleReport>& modules) {
    const ModuleReport* gravest = &modules.front();
    for (const ModuleReport& module : modules) {
        if (GravityOf(ExitStatusOf(module)) > GravityOf(ExitStatusOf(*gravest))) gravest = &module;
    }
    return *gravest;
}

// The serial numbers named, those cleared and those not, each a list.
std::string ClearSummary(const std::vector<ModuleReport>& modules) {
    std::string cleared;
    std::string notCleared;
    for (const ModuleReport& module : modules) {
        std::string& list = module.outcome == Outcome::Cleared ? cleared : notCleared;
        if (!list.empty()) list += ", ";
        list += module.requestedSerial;
    }
    return ClearSummaryWords(LanguageIndex, cleared, notCleared);
}

// A port named where no module was found: the window's Module Not Find, for that port alone.
ModuleReport ReportOfEmptyPort(const PortFinding& finding) {
    ModuleReport report = NotFoundReport();
    if (finding.port.number > 0) report.port = finding.port.number;
    report.portName = PortName(finding.port);
    report.device = finding.port.device;
    return report;
}

// What the scan of one named port found, with what it tells of that port.
ModuleReport ReportOfNamedPort(const PortFinding& finding) {
    ModuleReport report = finding.found ? ReportOfFinding(finding) : ReportOfEmptyPort(finding);
    NamePassedOver(report, {finding});
    return report;
}

// Ports named, a module found on one at least: one report per port, in the order named; the
// report itself is the gravest of them, with every port passed over.
ModuleReport ReportOfNamedPorts(const std::vector<PortFinding>& findings) {
    std::vector<ModuleReport> modules;
    for (const PortFinding& finding : findings) modules.push_back(ReportOfNamedPort(finding));
    if (modules.size() == 1) return modules.front();
    ModuleReport report = GravestModule(modules);
    report.passedOver = PassedOverReports(PassedOverOf(findings), LanguageIndex);
    report.modules = std::move(modules);
    return report;
}

// Every module found, one report each; the report itself is the gravest of them.
ModuleReport ReportOfEveryModule(const std::vector<PortFinding>& findings) {
    std::vector<ModuleReport> modules;
    for (const PortFinding& finding : findings) {
        if (finding.found) modules.push_back(ReportOfFinding(finding));
    }
    ModuleReport report = GravestModule(modules);
    NamePassedOver(report, findings);
    report.modules = std::move(modules);
    return report;
}

// A clear that ran but whose outcome the record did not take is never Ok: its outcome line is
// the window's error, and the reason and the hint say what the module did.
void ReportNotRecorded(ModuleReport& report, const NamedClear& clear, bool cleared) {
    constexpr char NotRecorded[] = "the record of clears did not take the clear's outcome";
    report.outcomeRecorded = false;
    report.clearReason = ClearReason::RecordFailed;
    report.clearDetail = cleared ? std::string("the register was cleared, but ") + NotRecorded
                                 : std::string(NotRecorded) + "; " + clear.attempt.detail;
    report.hint = OutcomeNotRecordedHint(cleared, LanguageIndex);
}

// A named module's report shows only what it answered itself: one that did not answer where
// others did shows none of theirs, which have reports of their own when they are named too.
ModuleReport StartOfNamed(const NamedClear& clear) {
    if (!clear.where.empty()) return ReportOfFinding(clear.where.front());
    if (clear.outcome == NamedClearOutcome::NoModule) return NotFoundReport();
    return {};
}

ModuleReport ReportOfNamed(const NamedClear& clear, const std::vector<PortFinding>& findings) {
    ModuleReport report = StartOfNamed(clear);
    report.command = "clear";
    report.requestedSerial = clear.serial;
    switch (clear.outcome) {
        case NamedClearOutcome::Cleared:
            report.check = ClearCheck::ReadBack;
            report.hint = clear.recordHint;
            if (!clear.outcomeRecorded) {
                Conclude(report, Outcome::Cleared,
                         Shown(Text(TextId::txtClearError, LanguageIndex)));
                ReportNotRecorded(report, clear, true);
                break;
            }
            Conclude(report, Outcome::Cleared, Shown(Text(TextId::txtClearOk, LanguageIndex)));
            break;
        case NamedClearOutcome::ClearFailed:
            report.clearReason =
                FromStored<ClearReason>(clear.attempt.reason).value_or(ClearReason::None);
            report.clearDetail = clear.attempt.detail;
            if (clear.attempt.confirmed) {
                // The module took the clear, but its register does not read back cleared.
                report.check = ClearCheck::ReadBack;
                Conclude(report, Outcome::NotCleared, clear.attempt.detail);
            } else {
                Conclude(report, Outcome::ClearFailed,
                         Shown(Text(TextId::txtClearError, LanguageIndex)));
                if (!clear.attempt.detail.empty()) report.lines.push_back(clear.attempt.detail);
            }
            if (!clear.hint.empty()) {
                // The record did not take the clear's first line: nothing was sent.
                report.clearReason = ClearReason::RecordRefused;
                report.clearDetail = "the record of clears did not take the clear's first line";
                report.hint = clear.hint;
            } else if (!clear.outcomeRecorded) {
                ReportNotRecorded(report, clear, false);
            } else if (!clear.recordHint.empty()) {
                report.hint = clear.recordHint;
            }
            break;
        case NamedClearOutcome::OtherModules:
            Conclude(report, Outcome::OtherModule,
                     OtherModuleWords(LanguageIndex, FoundModules(findings), clear.serial));
            break;
        case NamedClearOutcome::AnsweredTwice:
            for (const PortFinding& finding : clear.where) {
                report.answeredOn.push_back(PortName(finding.port));
            }
            Conclude(report, Outcome::AnsweredTwice,
                     AnsweredTwiceWords(LanguageIndex, clear.serial, PortList(clear.where)));
            break;
        default:  // info failed, or no module: the scan's own report says it
            break;
    }
    NamePassedOver(report, findings);
    return report;
}

}  // namespace

// Each finding is handed to Note, whether its port opened or not; the loop filters nothing itself.
PassedOverPorts PassedOverOf(const std::vector<PortFinding>& findings) {
    PassedOverPorts passedOver;
    for (const PortFinding& finding : findings) {
        passedOver.Note(finding.port.number, finding.port.device, finding.openFailure,
                        finding.openFailureText);
    }
    return passedOver;
}

ModuleReport ReportOfFinding(const PortFinding& finding) {
    ModuleReport report;
    // infoRead settles the outcome, its line and whether the customer appears. The version is
    // shown whenever it was read, even if the scan failed later.
    report.outcome = finding.infoRead ? Outcome::Found : Outcome::InfoFailed;
    report.outcomeLine =
        Shown(InfoLine(finding.infoRead ? TextId::txtInfoOk : TextId::txtInfoError, finding.port));
    const std::string version = finding.version ? VersionLine(LanguageIndex, *finding.version)
                                                : VersionPlaceholder(LanguageIndex);
    // The window shows the customer only when the whole scan went through.
    const std::string customer = finding.infoRead && finding.customer
                                     ? CustomerLine(LanguageIndex, *finding.customer)
                                     : CustomerPlaceholder(LanguageIndex);
    report.lines = {report.outcomeLine, Shown(SerialLine(LanguageIndex, finding.serial)),
                    Shown(version), Shown(customer)};
    // A port known only by its device path leaves port unset; portName and device still tell where
    // the module is.
    if (finding.port.number > 0) report.port = finding.port.number;
    report.portName = PortName(finding.port);
    report.device = finding.port.device;
    report.lineSettings = finding.lineSettings;
    report.serial = finding.serial;
    report.version = finding.version;
    // Left out after a failed scan even if the finding holds a value, so the field agrees with the
    // placeholder in the lines.
    if (finding.infoRead) report.customer = finding.customer;
    return report;
}

ModuleReport ReportOfScan(const std::vector<PortFinding>& findings, bool all) {
    if (!AnyFound(findings)) {
        ModuleReport report = NotFoundReport();
        NamePassedOver(report, findings);
        return report;
    }
    return all ? ReportOfEveryModule(findings) : ReportOfNamedPorts(findings);
}

ModuleReport ReportOfClear(const BenchClear& bench) {
    std::vector<ModuleReport> modules;
    for (const NamedClear& clear : bench.clears)
        modules.push_back(ReportOfNamed(clear, bench.findings));
    ModuleReport report = GravestModule(modules);
    if (modules.size() > 1) report.summary = ClearSummary(modules);
    report.modules = std::move(modules);
    return report;
}

}  // namespace razidoziv::cli
