#include "Run.h"

#include <QCoreApplication>
#include <cstdio>

#include "BenchPorts.h"
#include "CertificateCommand.h"
#include "ConsoleView.h"
#include "ExitStatus.h"
#include "Interrupted.h"
#include "PortReaders.h"
#include "PortSurvey.h"
#include "RecordCommand.h"
#include "Reports.h"
#include "ScanAndClear.h"
#include "Settings.h"
#include "ThroughService.h"

namespace razidoziv::cli {
namespace {

int Report(const ModuleReport& report, bool json) {
    if (json) {
        PrintJson(report);
    } else {
        PrintText(report);
    }
    return ExitStatusOf(report);
}

// The window's own scan, unless ports are named or every module is asked for.
ModuleReport RunWindowScan() {
    ConsoleView view;
    return RunScan(view);
}

// The ports are settled before any work, so a choice that fails ends in ExitUsage with nothing
// scanned or cleared. Whatever is not Clear runs as a scan; callers must have dealt with other
// commands.
int RunOnPorts(const CliOptions& options) {
    std::vector<BenchPort> ports;
    std::string error;
    if (!BenchPortsOf(options, ports, error)) {
        std::fprintf(stderr, "razidoziv-cli: %s\n", error.c_str());
        return ExitUsage;
    }
    if (options.command == Command::Clear) {
        return Report(RunBenchClear(ports, options.serials), options.json);
    }
    return Report(RunBenchScan(ports, options.all), options.json);
}

int ReportDevices(bool json) {
    const std::vector<DeviceReport> devices = SurveyDevices();
    if (json) {
        PrintJson(devices);
    } else {
        PrintText(devices);
    }
    return ExitDone;
}

int RunTheCommand(const CliOptions& options) {
    if (GoesThroughService(options)) return RunThroughService(options);
    if (options.command == Command::Record) return RunRecord(options);
    if (options.command == Command::Certificate) return RunCertificate(options);
    // One procedure from the check of the ports named to the end of the work.
    const PortReaders run;
    if (options.command == Command::Scan && options.ports.empty() && !options.all) {
        return Report(RunWindowScan(), options.json);
    }
    if (options.command != Command::Ports) return RunOnPorts(options);
    if (options.all) return ReportDevices(options.json);
    const std::vector<PortReport> ports = SurveyPorts();
    if (options.json) {
        PrintJson(ports);
    } else {
        PrintText(ports);
    }
    return ExitDone;
}

}  // namespace

int RunCommand(const CliOptions& options) {
    SayInterruptedOnEndingSignal(options.command, LanguageIndex);
    const int status = RunTheCommand(options);
    // A scan or a clear takes a signal between its waits; the other commands never wait, and
    // one that came while they ran is taken now, as their interruption.
    if (options.command != Command::Scan && options.command != Command::Clear) {
        QCoreApplication::processEvents();
    }
    // The command is over and has said so: a signal now ends the program without a word.
    SayInterruptedOnEndingSignal(Command::None, LanguageIndex);
    return status;
}

}  // namespace razidoziv::cli
