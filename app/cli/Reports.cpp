#include "Reports.h"

#include "ExitStatus.h"
#include "JsonWords.h"
#include "PassedOverReason.h"

namespace razidoziv::cli {

namespace {

int StatusOfOne(const ModuleReport& report) {
    if (!report.outcomeRecorded) return ExitNotRecorded;
    switch (report.outcome) {
        case Outcome::Found:
        case Outcome::Cleared:
            return ExitDone;
        case Outcome::NotFound:
            return ExitNoModule;
        case Outcome::OtherModule:
        case Outcome::AnsweredTwice:
            return ExitOtherModule;
        default:
            return ExitModuleFailed;
    }
}

}  // namespace

int ExitStatusOf(const ModuleReport& report) {
    if (report.modules.empty()) return StatusOfOne(report);
    int status = ExitDone;
    for (const ModuleReport& module : report.modules) {
        status = GravestOf(status, StatusOfOne(module));
    }
    return status;
}

// Words a script may compare; they never change with the language. The table lists Outcome's
// values in their order.
const char* OutcomeWord(Outcome outcome) {
    return WordAt(WordKind::Outcome, static_cast<std::size_t>(outcome));
}

// The table lists the reasons a port is passed over for in OpenFailure's order, from
// NotATerminal on.
const char* PassedOverReasonWord(OpenFailure failure) {
    if (failure < OpenFailure::NotATerminal) failure = OpenFailure::Other;
    return WordAt(WordKind::Reason, static_cast<std::size_t>(failure) -
                                        static_cast<std::size_t>(OpenFailure::NotATerminal));
}

std::vector<PassedOverReport> PassedOverReports(const PassedOverPorts& ports, int language) {
    std::vector<PassedOverReport> reports;
    for (const PassedOverPort& port : ports.ports()) {
        PassedOverReport report;
        report.portName = port.port > 0 ? "COM" + std::to_string(port.port) : port.device;
        report.device = port.device;
        report.reason = PassedOverReasonWord(port.reason);
        report.reasonText = PassedOverReason(port, language);
        report.holders = port.holders;
        reports.push_back(std::move(report));
    }
    return reports;
}

// The table lists PortState's values in their order.
const char* PortStateName(PortState state) {
    return WordAt(WordKind::State, static_cast<std::size_t>(state));
}

}  // namespace razidoziv::cli
