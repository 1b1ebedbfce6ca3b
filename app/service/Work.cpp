#include "Work.h"

#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "BenchPorts.h"
#include "BenchReports.h"
#include "ClearNamed.h"
#include "ClearRecord.h"
#include "CliOptions.h"
#include "ExitStatus.h"
#include "PortReaders.h"
#include "PortSurvey.h"
#include "ProgressLine.h"
#include "RecordCommand.h"
#include "Reports.h"
#include "ScanPorts.h"
#include "Settings.h"

namespace razidoziv::service {
namespace {

using cli::CliOptions;
using cli::Command;

// Every try and every port's end, at once, for the service to pass on to its caller.
class ProgressToService final : public SweepProgress {
  public:
    void Trying(const BenchPort& port, const std::string& lineSettings, int tryNumber) override {
        Say({false, port, lineSettings, tryNumber});
    }
    void Finished(const BenchPort& port) override { Say({true, port, {}, 0}); }

  private:
    static void Say(const ProgressStep& step) {
        const std::string line = ProgressLineOf(step);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
};

// An ending signal (the service stopping) is handled between the waits.
void ProcessEvents() {
    QCoreApplication::processEvents();
}

// The JSON document's one line first, then the text.
template <typename Report>
void PrintBoth(const Report& report) {
    cli::PrintJson(report);
    cli::PrintText(report);
}

int Usage(const std::string& error) {
    std::fprintf(stdout, "%s\n", error.c_str());
    return cli::ExitUsage;
}

int RunPorts(const CliOptions& options) {
    if (options.all) {
        PrintBoth(cli::SurveyDevices());
    } else {
        PrintBoth(cli::SurveyPorts());
    }
    return cli::ExitDone;
}

// A place a sweep found is the window's from now on, as the command line keeps it.
void KeepFoundPlace(const PortFinding& finding) {
    if (RememberFoundPlace(finding, ScanSettings)) SaveScanSettings();
}

int RunOnPorts(const CliOptions& options, const ClearCaller& caller) {
    std::vector<BenchPort> ports;
    std::string error;
    if (!cli::BenchPortsOf(options, ports, error)) return Usage(error);
    ProgressToService progress;
    cli::ModuleReport report;
    if (options.command == Command::Clear) {
        const BenchClear bench =
            ClearNamedModules(options.serials, ports, ScanSettings, progress, ProcessEvents,
                              LanguageIndex, ProgramFace::CommandLine, caller);
        for (const NamedClear& clear : bench.clears) {
            if (clear.where.size() != 1) continue;
            KeepFoundPlace(clear.where.front());
            break;
        }
        report = cli::ReportOfClear(bench);
    } else {
        const std::vector<PortFinding> findings =
            ScanPorts(ports, ScanSettings, progress, ProcessEvents);
        const auto first = std::find_if(findings.begin(), findings.end(),
                                        [](const PortFinding& f) { return f.found; });
        if (first != findings.end()) KeepFoundPlace(*first);
        report = cli::ReportOfScan(findings, options.all);
    }
    PrintBoth(report);
    return cli::ExitStatusOf(report);
}

// What the command printed to standard output, run with standard output in a file of its own.
bool Captured(const std::function<int()>& command, std::string& out, int& status) {
    std::FILE* held = std::tmpfile();
    if (held == nullptr) return false;
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const bool moved = saved >= 0 && dup2(fileno(held), STDOUT_FILENO) >= 0;
    if (moved) status = command();
    std::fflush(stdout);
    const bool back = saved >= 0 && dup2(saved, STDOUT_FILENO) >= 0;
    if (saved >= 0) close(saved);
    std::rewind(held);
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, held)) > 0;)
        out.append(buffer, got);
    std::fclose(held);
    return moved && back;
}

// record and record --verify in both forms: the JSON document on one line (its line ends are
// only between its values, never in a string), then the text.
int RunRecordBoth(CliOptions options) {
    options.json = true;
    std::string json;
    int status = cli::ExitNotVerified;
    if (!Captured([&options] { return cli::RunRecord(options); }, json, status)) {
        std::fprintf(stderr, "razidozivd: the record's report could not be held\n");
        return status;
    }
    std::erase(json, '\n');
    json += '\n';
    std::fwrite(json.data(), 1, json.size(), stdout);
    options.json = false;
    return cli::RunRecord(options);
}

}  // namespace

int RunWork(const std::vector<std::string>& arguments, const ClearCaller& caller) {
    CliOptions options;
    std::string error;
    if (!cli::ParseCliOptions(arguments, options, error)) return Usage(error);
    if (options.language) LanguageIndex = *options.language;
    // One procedure from the check of the ports named to the end of the work.
    const PortReaders run;
    switch (options.command) {
        case Command::Ports:
            return RunPorts(options);
        case Command::Scan:
        case Command::Clear:
            return RunOnPorts(options, caller);
        case Command::Record:
            return RunRecordBoth(options);
        default:
            return Usage("the service runs ports, scan, clear and record only");
    }
}

}  // namespace razidoziv::service
