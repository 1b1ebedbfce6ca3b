// link_bench: times the module link against the simulated module on a pseudo-terminal and
// prints the figures beside their goals. Not a test; run it on a quiet machine.
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Frame.h"
#include "Measure.h"
#include "PortLink.h"
#include "PtyModule.h"
#include "SerialPort.h"

namespace {

using namespace razidoziv;
using namespace razidoziv::bench;
using Clock = std::chrono::steady_clock;

// StartModule links the module as COM5 in the temporary folder. FailedOpenMs tries the next
// number, COM6, which this bench never creates there.
constexpr int Port = 5;
constexpr const char* Line = "19200,e,8,1";
constexpr double PausesMs = 9.0;
constexpr double UnansweredMs = 259.0;

struct Transactions {
    // Median over the runs whose port opened, whether or not they succeeded; stays 0 when none
    // opened.
    double medianMs = 0;
    double cpuShare = 0;  // CPU time of this thread over wall time, all runs together
    int succeeded = 0;
};

// Opens the window's port for every transaction and asks through a link of its own, as each
// procedure does.
Transactions Run(int count) {
    Transactions result;
    std::vector<double> times;
    double cpu = 0;
    double wall = 0;
    for (int i = 0; i < count; ++i) {
        // A run whose port does not open adds no time and no success, so main's check that every
        // answered run succeeded then fails.
        if (!OpenCommPort(Port, Line)) continue;
        PortLoop loop;
        PortLink link(loop, CommPort);
        // Both clocks start once the port is open and the link built, so the cost of opening stays
        // out of the figures.
        const double cpuBefore = ThreadCpuMs();
        const auto start = Clock::now();
        if (RunToEnd(loop, Transact(link, "S01"))) ++result.succeeded;
        const double took = Milliseconds(Clock::now() - start);
        cpu += ThreadCpuMs() - cpuBefore;
        wall += took;
        times.push_back(took);
        CloseCommPort();
    }
    if (!times.empty()) result.medianMs = Median(times);
    // Summed CPU over summed wall time, so long runs weigh more: 1 ms of 10 and 1 ms of 190 give 2
    // / 200, or 1 %.
    if (wall > 0) result.cpuShare = cpu / wall;
    return result;
}

// Times the open alone: the close after an unexpected success falls outside the measured span.
double FailedOpenMs(int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const bool opened = OpenCommPort(Port + 1, Line);
        times.push_back(Milliseconds(Clock::now() - start));
        if (opened) CloseCommPort();
    }
    return Median(times);
}

bool StartModule(sim::PtyModule& module, const std::string& folder) {
    std::string error;
    if (!module.Start(error) || !module.LinkAs(folder + "/COM" + std::to_string(Port))) {
        std::fprintf(stderr, "link_bench: cannot start the simulated module: %s\n", error.c_str());
        return false;
    }
    return true;
}

// With asRatio the goal limits value / reference: 9.90 ms against 9.0 gives 1.100x, met under 1.2.
// Otherwise it limits the value itself and the reference is unused, so callers pass 0.
void Row(const char* figure, double value, const char* unit, double reference, double goal,
         bool asRatio) {
    const double measure = asRatio ? value / reference : value;
    const char* verdict = measure <= goal ? "met" : "MISSED";
    if (asRatio) {
        std::printf("%-36s %9.2f %-2s  %6.3fx of %3.0f ms   goal <= %.2fx    %s\n", figure, value,
                    unit, measure, reference, goal, verdict);
    } else {
        std::printf("%-36s %9.2f %-2s  %18s   goal <= %.0f %-2s   %s\n", figure, value, unit, "",
                    goal, unit, verdict);
    }
}

// What 250 bare waits of 1 ms cost this machine: what a link that looked at the line every
// millisecond would cost at the least; the loop waits on the port's descriptor instead.
double BareWaitCpuShare() {
    const double cpuBefore = ThreadCpuMs();
    const auto start = Clock::now();
    // With no descriptors to watch, poll only sleeps until its timeout.
    for (int i = 0; i < 250; ++i) poll(nullptr, 0, 1);
    return (ThreadCpuMs() - cpuBefore) / Milliseconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    const int answeredRuns = argc > 1 ? std::atoi(argv[1]) : 60;
    const int unansweredRuns = argc > 2 ? std::atoi(argv[2]) : 20;

    std::string folder = (std::filesystem::temp_directory_path() / "link-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on folder holds the real name.
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("link_bench: mkdtemp");
        return 1;
    }
    setenv("RAZIDOZIV_PORT_DIR", folder.c_str(), 1);

    sim::ModuleConfig config;
    // The same settings as Line, with which Run opens the port.
    config.line = {19200, 'e', 8, 1};
    config.compareSpeedOnly = true;
    sim::PtyModule module(config);
    if (!StartModule(module, folder)) return 1;

    const Transactions answered = Run(answeredRuns);
    // Only after the answered runs: from here the module leaves S01 without a reply, and main
    // expects no transaction to succeed.
    module.Configure([](sim::ModuleConfig& c) { c.faults.silent["S01"] = -1; });
    const Transactions unanswered = Run(unansweredRuns);
    const double failedOpen = FailedOpenMs(1000);
    const double bareWait = BareWaitCpuShare();
    module.Stop();
    std::filesystem::remove_all(folder);

    std::printf("link_bench: S01 against the simulated module on a pseudo-terminal\n");
    std::printf("  %d answered (%d true), %d unanswered (%d true), 1000 failed opens\n\n",
                answeredRuns, answered.succeeded, unansweredRuns, unanswered.succeeded);
    Row("answered S01, median", answered.medianMs, "ms", PausesMs, 1.2, true);
    Row("unanswered S01, median", unanswered.medianMs, "ms", UnansweredMs, 1.02, true);
    // Milliseconds to microseconds: a median of 0.004 ms shows as 4.00 us, against a goal of 1000
    // us.
    Row("failed open of an absent device", failedOpen * 1000, "us", 0, 1000.0, false);
    Row("CPU per unanswered S01 (of wall)", unanswered.cpuShare * 100, "%", 0, 3.0, false);
    std::printf("%-36s %9.2f %%   (the floor: this machine's cost of waking every 1 ms)\n",
                "CPU of 250 bare 1 ms waits", bareWait * 100);
    // The exit status rests on the transaction counts alone; a row that prints MISSED does not
    // change it.
    const bool allMet = answered.succeeded == answeredRuns && unanswered.succeeded == 0;
    return allMet ? 0 : 1;
}
