#include "Reports.h"

#include "ExitStatus.h"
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

// Words a script may compare; they never change with the language.
const char* OutcomeWord(Outcome outcome) {
    switch (outcome) {
        case Outcome::Found:
            return "found";
        case Outcome::NotFound:
            return "not_found";
        case Outcome::InfoFailed:
            return "info_failed";
        case Outcome::Cleared:
            return "cleared";
        case Outcome::ClearFailed:
            return "clear_failed";
        case Outcome::AnsweredTwice:
            return "answered_twice";
        case Outcome::NotCleared:
            return "not_cleared";
        default:
            return "other_module";
    }
}

namespace {

const char* ReasonWord(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::AccessDenied:
            return "access_denied";
        case OpenFailure::Busy:
            return "busy";
        case OpenFailure::NotATerminal:
            return "not_a_terminal";
        default:
            return "other";
    }
}

}  // namespace

std::vector<PassedOverReport> PassedOverReports(const PassedOverPorts& ports, int language) {
    std::vector<PassedOverReport> reports;
    for (const PassedOverPort& port : ports.ports()) {
        PassedOverReport report;
        report.portName = port.port > 0 ? "COM" + std::to_string(port.port) : port.device;
        report.device = port.device;
        report.reason = ReasonWord(port.reason);
        report.reasonText = PassedOverReason(port, language);
        report.holders = port.holders;
        reports.push_back(std::move(report));
    }
    return reports;
}

const char* PortStateName(PortState state) {
    switch (state) {
        case PortState::Absent:
            return "absent";
        case PortState::Usable:
            return "usable";
        case PortState::InUse:
            return "in_use";
        default:
            return "refused";
    }
}

}  // namespace razidoziv::cli
