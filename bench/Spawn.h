#pragma once

// Runs a program of the build to its end, as a bench measures it: standard output and error
// to /dev/null (as a pipe to a pager or a file would take them), the bench's environment with
// some variables added.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "Measure.h"

extern char** environ;

namespace razidoziv::bench {

struct Run {
    bool ok = false;  // it ran to its end; status says how
    int status = -1;
    double ms = 0;
    double cpuMs = 0;   // user and system: the machine may be shared and busy
    double peakMb = 0;  // the larger of its own and that of any child it waited for
};

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Standard output goes to output, a file made anew (the null device unless named).
inline Run Spawn(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment,
                 const std::string& output = "/dev/null") {
    using Clock = std::chrono::steady_clock;
    Run run;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) envp.emplace_back(*entry);
    envp.insert(envp.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const auto begun = Clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                                    envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.ms = Milliseconds(Clock::now() - begun);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.ok = true;
    return run;
}

}  // namespace razidoziv::bench
