// startup_bench: time to the first painted window and peak memory of razidoziv, each against a
// bare Qt 6 window program built the same way, and the time also against that window with one
// line of text on it (text_window), in one run. All three run unchanged: a probe library
// preloaded into each reports its first paint over a pipe and ends it there. Prints the
// medians of several runs and their ratios beside the goals, and where the time to the first
// paint goes in each program, phase by phase (the probe marks the phases). Not a test; run it
// on a quiet machine.
//
//   startup_bench [RUNS [PROGRAM]]   runs of each program, alternating (default 15); PROGRAM
//                                    in place of the razidoziv built here (another build of it)
//
// Without a display the programs draw on Qt's offscreen platform; with QT_QPA_PLATFORM or
// DISPLAY set (for example under xvfb-run) they use that.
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
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Measure.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using razidoziv::bench::Median;

constexpr double Goal = 1.15;
constexpr double MemoryGoal = 1.3;
constexpr int PaintTimeoutMs = 20000;

// The phases between the probe's marks, in order; the last ends at the first paint.
constexpr const char* PhaseNames[] = {
    "start to application",  // loading, linking, the program's set-up before Qt's
    "application to show",   // the application object, the window's making
    "show to first paint",   // polishing, layout, the platform's exposure
    "first paint",           // drawing the window and its children
};
constexpr int Phases = 4;

struct Run {
    bool painted = false;
    double firstPaintMs = 0;
    double phaseMs[Phases] = {};
    double peakMemoryMb = 0;
};

// The environment of the child: ours, plus the probe, its descriptor and a private session.
std::vector<std::string> ChildEnvironment(int paintFd, const std::string& session) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
    variables.push_back(std::string("LD_PRELOAD=") + FIRST_PAINT_PROBE);
    variables.push_back("FIRST_PAINT_FD=" + std::to_string(paintFd));
    variables.push_back("XDG_CONFIG_DIRS=" + session);
    variables.push_back("XDG_CONFIG_HOME=" + session);
    variables.push_back("RAZIDOZIV_PORT_DIR=" + session);
    variables.push_back("RAZIDOZIV_NO_TONE=1");
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr)
        variables.push_back("XDG_RUNTIME_DIR=" + session);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        variables.push_back("QT_QPA_PLATFORM=offscreen");
    }
    return variables;
}

// The probe's line: "p" and the steady clock's readings at its marks, in nanoseconds.
bool AwaitMarks(int fd, Clock::time_point start, Run& run) {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        pollfd waiting{fd, POLLIN, 0};
        char buffer[128];
        if (poll(&waiting, 1, PaintTimeoutMs) <= 0) return false;
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) return false;
        line.append(buffer, static_cast<std::size_t>(count));
    }
    long long marks[Phases] = {};
    if (std::sscanf(line.c_str(), "p %lld %lld %lld %lld", &marks[0], &marks[1], &marks[2],
                    &marks[3]) != Phases) {
        return false;
    }
    double previous = 0;
    for (int i = 0; i < Phases; ++i) {
        const Clock::time_point at{std::chrono::nanoseconds(marks[i])};
        const double ms = std::chrono::duration<double, std::milli>(at - start).count();
        run.phaseMs[i] = ms - previous;
        previous = ms;
    }
    return true;
}

Run RunOnce(const char* program, const std::string& session) {
    Run run;
    int ends[2];
    if (pipe(ends) != 0) return run;
    std::vector<std::string> variables = ChildEnvironment(ends[1], session);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    const auto start = Clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, nullptr, nullptr, argv, envp.data());
    close(ends[1]);
    if (spawned == 0) {
        run.painted = AwaitMarks(ends[0], start, run);
        run.firstPaintMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!run.painted) kill(child, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        run.peakMemoryMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.painted = run.painted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(ends[0]);
    return run;
}

struct Figures {
    std::vector<double> paintMs;
    std::vector<double> phaseMs[Phases];
    std::vector<double> memoryMb;
    int failed = 0;

    void Add(const Run& run) {
        if (!run.painted) {
            ++failed;
            return;
        }
        paintMs.push_back(run.firstPaintMs);
        for (int i = 0; i < Phases; ++i) phaseMs[i].push_back(run.phaseMs[i]);
        memoryMb.push_back(run.peakMemoryMb);
    }
};

void PrintLine(const char* what, double tool, double other, const char* unit, double goal) {
    const double ratio = tool / other;
    std::printf("%-26s %9.1f %-3s %9.1f %-3s %7.2f   <= %.2f %s\n", what, tool, unit, other, unit,
                ratio, goal, ratio <= goal ? "met" : "NOT MET");
}

// Each phase's median in the three programs, and what the tool spends in it beyond each.
void PrintPhases(const Figures& tool, const Figures& bare, const Figures& text) {
    std::printf("%-26s %11s %11s %11s %10s %10s\n", "phase (median, ms)", "razidoziv", "bare",
                "text", "-bare", "-text");
    for (int i = 0; i < Phases; ++i) {
        const double t = Median(tool.phaseMs[i]);
        const double b = Median(bare.phaseMs[i]);
        const double x = Median(text.phaseMs[i]);
        std::printf("  %-24s %11.1f %11.1f %11.1f %+10.1f %+10.1f\n", PhaseNames[i], t, b, x, t - b,
                    t - x);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const char* program = argc > 2 ? argv[2] : RAZIDOZIV_PROGRAM;
    std::string session =
        (std::filesystem::temp_directory_path() / "startup-bench-XXXXXX").string();
    if (mkdtemp(session.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }

    // One unmeasured run each brings the programs and Qt's libraries into the file cache.
    const char* const programs[] = {program, BARE_WINDOW_PROGRAM, TEXT_WINDOW_PROGRAM};
    for (const char* each : programs) RunOnce(each, session);
    Figures tool;
    Figures bare;
    Figures text;
    for (int i = 0; i < runs; ++i) {
        tool.Add(RunOnce(program, session));
        bare.Add(RunOnce(BARE_WINDOW_PROGRAM, session));
        text.Add(RunOnce(TEXT_WINDOW_PROGRAM, session));
    }
    std::filesystem::remove_all(session);

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("startup_bench: %d runs of each, alternating; platform %s\n", runs,
                platform != nullptr ? platform : (std::getenv("DISPLAY") ? "xcb" : "offscreen"));
    if (tool.paintMs.empty() || bare.paintMs.empty() || text.paintMs.empty()) {
        std::printf("a program never painted its window (razidoziv %d, bare %d, text %d failed)\n",
                    tool.failed, bare.failed, text.failed);
        return 1;
    }
    std::printf("%-26s %13s %13s %7s   %s\n", "median", "razidoziv", "bare window", "ratio",
                "goal");
    PrintLine("time to first paint", Median(tool.paintMs), Median(bare.paintMs), "ms", Goal);
    PrintLine("peak memory (ru_maxrss)", Median(tool.memoryMb), Median(bare.memoryMb), "MB",
              MemoryGoal);
    // The bare window draws no text, so it never sets up fonts; one line of text on it shows
    // what that set-up costs any window, and what the tool spends beyond it.
    std::printf("%-26s %13s %13s %7s\n", "", "razidoziv", "text window", "ratio");
    PrintLine("time to first paint", Median(tool.paintMs), Median(text.paintMs), "ms", Goal);
    std::printf("%-26s %13s %13s %7s\n", "", "text window", "bare window", "ratio");
    std::printf("%-26s %9.1f ms  %9.1f ms  %7.2f   (one line of text)\n", "time to first paint",
                Median(text.paintMs), Median(bare.paintMs),
                Median(text.paintMs) / Median(bare.paintMs));
    PrintPhases(tool, bare, text);
    if (tool.failed + bare.failed + text.failed > 0) {
        std::printf("runs that did not paint or end cleanly: razidoziv %d, bare %d, text %d\n",
                    tool.failed, bare.failed, text.failed);
    }
    return 0;
}
