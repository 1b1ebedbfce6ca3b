// cli_bench: razidoziv-cli's start-up and peak memory against a bare Qt Core program, and two
// scans (at the stored place; a sweep past one silent port) beside the wire's floor, each
// beside the window's figure for the same work. Medians of several runs, alternating. Not a
// test; run it on a quiet machine.
//
//   cli_bench [RUNS]   runs of each program (default 7; the sweeps take about 7 s a run)
//
// The window runs on Qt's offscreen platform unless QT_QPA_PLATFORM or DISPLAY names another.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Measure.h"
#include "PtyModule.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using razidoziv::bench::Median;
using razidoziv::bench::Milliseconds;

constexpr int LimitMs = 60000;
constexpr double CommandPausesMs = 9;  // a frame's writes: start, payload, digits, end
constexpr double ReplyLimitMs = 250;
constexpr double InfoPausesMs = 200;  // before V01 and before G06
constexpr int SilentTries = 24;       // 12 line settings, 2 tries each
// Bytes on the wire: S01, V01 and G06 with their replies.
constexpr double ScanBytes = (7 + 15) + (7 + 15) + (7 + 39);

struct Run {
    bool ok = false;
    double markMs = 0;  // first output, or the first paint
    double endMs = 0;
    double peakMb = 0;
};

// The program's environment: ours, with the session's ports and settings and no tone.
std::vector<std::string> Environment(const std::string& session,
                                     const std::vector<std::string>& extra) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
    variables.push_back("RAZIDOZIV_PORT_DIR=" + session + "/ports");
    variables.push_back("XDG_CONFIG_DIRS=" + session + "/settings");
    variables.push_back("XDG_CONFIG_HOME=" + session + "/own");
    variables.push_back("RAZIDOZIV_NO_TONE=1");
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        variables.push_back("XDG_RUNTIME_DIR=" + session);
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        variables.push_back("QT_QPA_PLATFORM=offscreen");
    }
    variables.insert(variables.end(), extra.begin(), extra.end());
    return variables;
}

// The first byte, or the end of the output of a program that prints nothing.
bool AwaitByte(int fd, const Clock::time_point& end) {
    const int left = static_cast<int>(Milliseconds(end - Clock::now()));
    pollfd waiting{fd, POLLIN, 0};
    char byte = 0;
    return left > 0 && poll(&waiting, 1, left) > 0 && read(fd, &byte, 1) >= 0;
}

// Runs the program; the mark is its first byte on standard output, or with paintProbe the
// first paint the probe reports (the probe then ends the program).
Run RunOnce(const char* program, const std::vector<std::string>& arguments,
            const std::string& session, bool paintProbe = false, int expectedStatus = 0) {
    Run run;
    int ends[2];
    if (pipe(ends) != 0) return run;
    std::vector<std::string> extra;
    if (paintProbe) {
        extra = {std::string("LD_PRELOAD=") + FIRST_PAINT_PROBE,
                 "FIRST_PAINT_FD=" + std::to_string(ends[1])};
    }
    std::vector<std::string> variables = Environment(session, extra);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argvText) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!paintProbe) posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);

    const auto start = Clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned == 0) {
        const bool marked = AwaitByte(ends[0], start + std::chrono::milliseconds(LimitMs));
        run.markMs = Milliseconds(Clock::now() - start);
        if (!marked) kill(child, SIGKILL);
        char rest[4096];
        while (marked && read(ends[0], rest, sizeof rest) > 0) {
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        run.endMs = Milliseconds(Clock::now() - start);
        run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.ok = marked && WIFEXITED(status) && WEXITSTATUS(status) == expectedStatus;
    }
    close(ends[0]);
    return run;
}

struct Figures {
    std::vector<double> markMs, endMs, peakMb;
    int failed = 0;

    void Add(const Run& run) {
        if (!run.ok) {
            ++failed;
            return;
        }
        markMs.push_back(run.markMs);
        endMs.push_back(run.endMs);
        peakMb.push_back(run.peakMb);
    }
};

// Runs each program in turn, runs times, with prepare before every run.
std::vector<Figures> Alternate(int runs, const std::vector<std::function<Run()>>& programs,
                               const std::function<void()>& prepare) {
    std::vector<Figures> figures(programs.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            prepare();
            figures[p].Add(programs[p]());
        }
    }
    return figures;
}

void WriteSettings(const std::string& session, const std::string& text) {
    std::filesystem::create_directories(session + "/settings/TELQUIN");
    std::ofstream(session + "/settings/TELQUIN/RaziDoziv.conf", std::ios::trunc) << text;
}

void ForgetSettings(const std::string& session) {
    std::filesystem::remove_all(session + "/settings");
    std::filesystem::remove_all(session + "/own");
}

bool StartModule(razidoziv::sim::PtyModule& module, const std::string& link) {
    std::string error;
    if (module.Start(error) && module.LinkAs(link)) return true;
    std::fprintf(stderr, "cli_bench: cannot start the simulated module: %s\n", error.c_str());
    return false;
}

razidoziv::sim::ModuleConfig ModuleAt(const char* line) {
    razidoziv::sim::ModuleConfig config;
    config.compareSpeedOnly = true;
    config.line = *razidoziv::ParseLineSettings(line);
    return config;
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}

bool Complete(const std::vector<Figures>& figures, const char* what) {
    for (const Figures& f : figures) {
        if (f.endMs.empty()) {
            std::printf("%s: a program never finished (%d failed runs)\n", what, f.failed);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::string session = (std::filesystem::temp_directory_path() / "cli-bench-XXXXXX").string();
    if (mkdtemp(session.data()) == nullptr) {
        std::perror("cli_bench: mkdtemp");
        return 1;
    }
    std::filesystem::create_directories(session + "/ports");
    const auto cli = [&](std::vector<std::string> arguments) {
        return [&session, arguments] { return RunOnce(RAZIDOZIV_CLI, arguments, session); };
    };
    const auto nothing = [] {};

    // Start-up: no module anywhere, so a scan is sixteen failed opens and ends with status 1.
    RunOnce(RAZIDOZIV_CLI, {"--version"}, session);  // into the file cache
    RunOnce(RAZIDOZIV_PROGRAM, {}, session, true);
    const std::vector<Figures> start =
        Alternate(runs,
                  {cli({"--version"}), [&] { return RunOnce(BARE_CORE_PROGRAM, {}, session); },
                   [&] { return RunOnce(RAZIDOZIV_CLI, {"scan"}, session, false, 1); },
                   [&] { return RunOnce(RAZIDOZIV_PROGRAM, {}, session, true); }},
                  nothing);
    if (!Complete(start, "start-up")) return 1;

    // The module where the settings say: S01, V01, G06 and the pauses between them.
    razidoziv::sim::PtyModule stored(ModuleAt("115200,n,8,1"));
    if (!StartModule(stored, session + "/ports/COM1")) return 1;
    const std::string storedPlace =
        "[General]\nScanCommNo=1\nScanBaudRate=\"115200,n,8,1\"\nScanBaudRateNo=10\n";
    const std::vector<Figures> atPlace =
        Alternate(runs, {cli({"scan"}), [&] { return RunOnce(WINDOW_SCAN_PROGRAM, {}, session); }},
                  [&] { WriteSettings(session, storedPlace); });
    stored.Stop();
    std::filesystem::remove(session + "/ports/COM1");

    // No stored place: COM1 opens and stays silent for 24 tries, COM2 answers at once.
    razidoziv::sim::ModuleConfig silentConfig = ModuleAt("4800,n,8,1");
    silentConfig.faults.silent["S01"] = -1;
    razidoziv::sim::PtyModule silent(silentConfig);
    razidoziv::sim::PtyModule found(ModuleAt("4800,n,8,1"));
    if (!StartModule(silent, session + "/ports/COM1") ||
        !StartModule(found, session + "/ports/COM2")) {
        return 1;
    }
    const std::vector<Figures> sweep =
        Alternate(runs, {cli({"scan"}), [&] { return RunOnce(WINDOW_SCAN_PROGRAM, {}, session); }},
                  [&] { ForgetSettings(session); });
    silent.Stop();
    found.Stop();
    std::filesystem::remove_all(session);

    const double bareMs = Median(start[1].endMs);
    const double versionMs = Median(start[0].endMs);
    const double scanOutputMs = Median(start[2].markMs);
    const double windowPaintMs = Median(start[3].markMs);
    std::printf("cli_bench: %d runs of each, alternating\n\n", runs);
    std::printf("%-44s %10s %10s   %s\n", "start-up (median)", "time", "peak", "against");
    std::printf("%-44s %7.1f ms %7.1f MB\n", "bare Qt Core program, to its end", bareMs,
                Median(start[1].peakMb));
    std::printf("%-44s %7.1f ms %7.1f MB   %.2fx the bare program\n",
                "razidoziv-cli --version, to its end", versionMs, Median(start[0].peakMb),
                versionMs / bareMs);
    std::printf("%-44s %7.1f ms %7.1f MB   %.2fx the bare program\n",
                "razidoziv-cli scan, no port: first output", scanOutputMs, Median(start[2].peakMb),
                scanOutputMs / bareMs);
    std::printf("%-44s %7.1f ms %7.1f MB   cli's first output <= it: %s\n",
                "razidoziv window: first paint", windowPaintMs, Median(start[3].peakMb),
                Verdict(scanOutputMs <= windowPaintMs));

    if (!Complete(atPlace, "stored place") || !Complete(sweep, "sweep")) return 1;
    // The floors: the link's own pauses and reply limits and the bytes at the line's speed;
    // a pseudo-terminal carries the bytes at once, so a run can come in under the byte time.
    const double floorAtPlace = 3 * CommandPausesMs + InfoPausesMs + ScanBytes * 10 * 1000 / 115200;
    const double floorSweep = SilentTries * (CommandPausesMs + ReplyLimitMs) + 3 * CommandPausesMs +
                              InfoPausesMs + ScanBytes * 10 * 1000 / 4800;
    std::printf("\n%-40s %10s %10s %10s %8s\n", "scan, whole run (median)", "cli", "window",
                "floor", "verdict");
    const double cliPlace = Median(atPlace[0].endMs);
    const double windowPlace = Median(atPlace[1].endMs);
    std::printf("%-40s %7.1f ms %7.1f ms %7.1f ms %8s\n", "at the stored place (COM1, 115200)",
                cliPlace, windowPlace, floorAtPlace, Verdict(cliPlace <= windowPlace));
    const double cliSweep = Median(sweep[0].endMs);
    const double windowSweep = Median(sweep[1].endMs);
    std::printf("%-40s %7.1f ms %7.1f ms %7.1f ms %8s\n", "sweep past silent COM1 to COM2",
                cliSweep, windowSweep, floorSweep, Verdict(cliSweep <= windowSweep));
    std::printf("%-40s %7.1f MB %7.1f MB\n", "peak memory, sweep", Median(sweep[0].peakMb),
                Median(sweep[1].peakMb));
    return scanOutputMs <= windowPaintMs && cliPlace <= windowPlace && cliSweep <= windowSweep ? 0
                                                                                               : 1;
}
