#include "Run.h"

#include "ConsoleView.h"
#include "ExitStatus.h"
#include "PortSurvey.h"
#include "ProgressLine.h"
#include "RecordCommand.h"
#include "Reports.h"
#include "ScanAndClear.h"

namespace razidoziv::cli {
namespace {

int Report(const ModuleReport& report, bool json) {
    if (json) {
        PrintJson(report);
    } else {
        PrintText(report);
    }
    return ExitStatusOf(report.outcome);
}

ModuleReport RunProcedure(const CliOptions& options) {
    ProgressLine progress;
    ConsoleView view(progress);
    return options.command == Command::Clear ? RunClear(view, options.serial) : RunScan(view);
}

}  // namespace

int RunCommand(const CliOptions& options) {
    if (options.command == Command::Record) return RunRecord(options);
    if (options.command != Command::Ports) return Report(RunProcedure(options), options.json);
    const std::vector<PortReport> ports = SurveyPorts();
    if (options.json) {
        PrintJson(ports);
    } else {
        PrintText(ports);
    }
    return ExitDone;
}

}  // namespace razidoziv::cli
