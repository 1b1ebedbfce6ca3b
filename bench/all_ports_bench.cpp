// all_ports_bench: razidoziv-cli working every port at once. A scan --all past four silent
// ports to a module on a fifth, and past sixteen silent ports, each beside one silent port's
// sweep alone (goal: at most 1.1 times it); the CPU they use while waiting beside a program
// that only waits as long (goal: within one point of it); peak memory. Beside them, the same
// ports worked the other ways: one after another (the window's sweep) and one process per
// port. Medians of several runs. Not a test; run it on a quiet machine.
//
//   all_ports_bench [RUNS]   runs of each (default 3; each takes 6 to 7 s, the sweep one 26 s)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Measure.h"
#include "PtyModule.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using razidoziv::bench::Median;
using razidoziv::bench::Milliseconds;

struct Figures {
    double wallMs = 0;
    double cpuMs = 0;        // user and system, all processes
    double peakMb = 0;       // the largest process
    double totalPeakMb = 0;  // all processes together
    bool ok = true;
};

double CpuMs(const rusage& usage) {
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Starts all the command lines at once and waits for all of them.
Figures RunTogether(const std::vector<std::vector<std::string>>& commands,
                    const std::string& session, int expectedStatus) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
    variables.push_back("RAZIDOZIV_PORT_DIR=" + session + "/ports");
    variables.push_back("XDG_CONFIG_DIRS=" + session + "/settings");
    variables.push_back("XDG_CONFIG_HOME=" + session + "/own");
    variables.push_back("RAZIDOZIV_RECORD_DIR=" + session + "/record");
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 1, 0);

    Figures figures;
    const auto start = Clock::now();
    std::vector<pid_t> children;
    for (const std::vector<std::string>& command : commands) {
        std::vector<std::string> words = command;
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        if (posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), envp.data()) == 0) {
            children.push_back(child);
        } else {
            figures.ok = false;
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        figures.ok = figures.ok && WIFEXITED(status) && WEXITSTATUS(status) == expectedStatus;
        figures.cpuMs += CpuMs(usage);
        const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
        figures.peakMb = std::max(figures.peakMb, peak);
        figures.totalPeakMb += peak;
    }
    figures.wallMs = Milliseconds(Clock::now() - start);
    posix_spawn_file_actions_destroy(&quiet);
    return figures;
}

razidoziv::sim::ModuleConfig ModuleAt(const char* line, bool silent) {
    razidoziv::sim::ModuleConfig config;
    config.compareSpeedOnly = true;
    config.line = *razidoziv::ParseLineSettings(line);
    if (silent) config.faults.silent["S01"] = -1;
    return config;
}

// Modules on COM1 to COMn, silent but for the one on answering (0: none).
class Bench {
  public:
    Bench(const std::string& session, int ports, int answering) {
        for (int port = 1; port <= ports; ++port) {
            auto& module = modules_.emplace_back(std::make_unique<razidoziv::sim::PtyModule>(
                ModuleAt("4800,n,8,1", port != answering)));
            std::string error;
            if (!module->Start(error) ||
                !module->LinkAs(session + "/ports/COM" + std::to_string(port))) {
                std::fprintf(stderr, "all_ports_bench: no simulated module: %s\n", error.c_str());
                std::exit(1);
            }
        }
    }
    ~Bench() {
        for (auto& module : modules_) module->Stop();
    }

  private:
    std::vector<std::unique_ptr<razidoziv::sim::PtyModule>> modules_;
};

struct Series {
    std::vector<double> wallMs, cpuPercent, peakMb, totalPeakMb;
    int failed = 0;
    void Add(const Figures& f) {
        if (!f.ok) {
            ++failed;
            return;
        }
        wallMs.push_back(f.wallMs);
        cpuPercent.push_back(100.0 * f.cpuMs / f.wallMs);
        peakMb.push_back(f.peakMb);
        totalPeakMb.push_back(f.totalPeakMb);
    }
};

Series Repeat(int runs, const std::vector<std::vector<std::string>>& commands,
              const std::string& session, int expectedStatus) {
    Series series;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(session + "/settings");
        std::filesystem::remove_all(session + "/own");
        series.Add(RunTogether(commands, session, expectedStatus));
    }
    return series;
}

void Print(const char* what, const Series& s, double against = 0) {
    if (s.wallMs.empty()) {
        std::printf("%-52s never finished (%d failed runs)\n", what, s.failed);
        return;
    }
    std::printf("%-52s %8.1f ms %6.2f %% %7.1f MB %7.1f MB", what, Median(s.wallMs),
                Median(s.cpuPercent), Median(s.peakMb), Median(s.totalPeakMb));
    if (against > 0) std::printf("   %.2fx", Median(s.wallMs) / against);
    std::printf("\n");
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::string session =
        (std::filesystem::temp_directory_path() / "all-ports-bench-XXXXXX").string();
    if (mkdtemp(session.data()) == nullptr) {
        std::perror("all_ports_bench: mkdtemp");
        return 1;
    }
    std::filesystem::create_directories(session + "/ports");
    const std::string cli = RAZIDOZIV_CLI;
    const auto scanOf = [&](std::vector<std::string> options) {
        std::vector<std::string> command = {cli, "scan"};
        command.insert(command.end(), options.begin(), options.end());
        return command;
    };

    Series one, four, sixteen, sequential, perProcess, waiting;
    {
        const Bench bench(session, 1, 0);
        one = Repeat(runs, {scanOf({"--port", "COM1"})}, session, 1);
    }
    {
        const Bench bench(session, 5, 5);
        four = Repeat(runs, {scanOf({"--all"})}, session, 0);
        sequential = Repeat(1, {scanOf({})}, session, 0);
    }
    {
        const Bench bench(session, 16, 0);
        sixteen = Repeat(runs, {scanOf({"--all"})}, session, 1);
        std::vector<std::vector<std::string>> each;
        for (int port = 1; port <= 16; ++port) {
            each.push_back(scanOf({"--port", "COM" + std::to_string(port)}));
        }
        perProcess = Repeat(runs, each, session, 1);
    }
    // The floor: a program that does nothing but wait as long as one silent port's sweep.
    const double sweepMs = Median(one.wallMs);
    waiting = Repeat(runs, {{"/bin/sleep", std::to_string(sweepMs / 1000.0)}}, session, 0);
    std::filesystem::remove_all(session);

    std::printf("all_ports_bench: %d runs of each (the sweep one after another: 1)\n\n", runs);
    std::printf("%-52s %11s %8s %10s %10s\n", "work (median)", "time", "CPU", "peak", "all procs");
    Print("one silent port (scan --port COM1)", one);
    Print("scan --all: 4 silent ports, module on COM5", four, sweepMs);
    Print("scan --all: 16 silent ports", sixteen, sweepMs);
    Print("window's sweep, one port after another: 4 silent, COM5", sequential, sweepMs);
    Print("one process per port: 16 silent ports", perProcess, sweepMs);
    Print("floor: a program that only waits as long", waiting);

    const double fourRatio = Median(four.wallMs) / sweepMs;
    const double sixteenRatio = Median(sixteen.wallMs) / sweepMs;
    const double cpuOver = Median(sixteen.cpuPercent) - Median(waiting.cpuPercent);
    std::printf("\n4 silent ports then the module: %.2fx one port's sweep (goal <= 1.10): %s\n",
                fourRatio, Verdict(fourRatio <= 1.1));
    std::printf("16 silent ports: %.2fx one port's sweep (goal <= 1.10): %s\n", sixteenRatio,
                Verdict(sixteenRatio <= 1.1));
    std::printf("CPU while waiting on 16 ports: %.2f points over the floor (goal <= 1): %s\n",
                cpuOver, Verdict(cpuOver <= 1.0));
    return fourRatio <= 1.1 && sixteenRatio <= 1.1 && cpuOver <= 1.0 ? 0 : 1;
}
