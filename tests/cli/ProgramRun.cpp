/*
 * Runs a program with its standard output and error on two pipes and gathers both texts. The
 * constructor spawns it, and Wait checks for its end in turns with Collect, which empties the
 * pipes so that a program writing more than a pipe holds is not stuck. A positive pid_ means a
 * child not yet reaped: Wait sets it to -1 after reaping, and the destructor kills and reaps one
 * that is left.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace razidoziv::test {
namespace {

bool LeadsToDisplay(const char* entry) {
    for (const char* name : {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="}) {
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    }
    return false;
}

// The pointers lead into strings, which must outlive the result and stay unchanged while it is
// used. The closing nullptr marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::vector<std::string> EnvironmentWithoutDisplay(const std::vector<std::string>& extra) {
    const auto setByExtra = [&extra](const char* entry) {
        return std::any_of(extra.begin(), extra.end(), [entry](const std::string& own) {
            // Length of the name with its '=': 3 for "TZ=UTC", so only an entry starting "TZ=" is
            // replaced. Entries of extra need the form NAME=value.
            const std::size_t name = own.find('=') + 1;
            return std::strncmp(entry, own.c_str(), name) == 0;
        });
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!LeadsToDisplay(*entry) && !setByExtra(*entry)) environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
    int out[2];
    int err[2];
    // With O_CLOEXEC the child keeps only the copies on descriptors 1 and 2, since dup2 clears the
    // flag on those. A program started later does not inherit these ends and hold the pipe open.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);
    // program is used as a path; PATH is not searched. The call returns an error number rather
    // than setting errno.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argvPointers.data(),
                    envpPointers.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, read would never report the end of the output.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    // Lets Collect read until nothing is left without blocking there.
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
}

ProgramRun::~ProgramRun() {
    // The check matters: kill with -1 would signal every process this one may signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

int ProgramRun::Signal(int signal) {
    return pid_ > 0 ? kill(pid_, signal) : -1;
}

void ProgramRun::Collect(int timeoutMs) {
    pollfd ends[] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // Nothing is left to read, but the pause still paces Wait's loop.
    if (out_ < 0 && err_ < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return;
    }
    if (poll(ends, 2, timeoutMs) <= 0) return;
    char buffer[65536];
    // Pointers to the members, so closing a pipe sets out_ or err_ itself to -1, which poll then
    // ignores.
    for (auto [fd, text] : {std::pair{&out_, &outText_}, std::pair{&err_, &errText_}}) {
        while (*fd >= 0) {
            const ssize_t got = read(*fd, buffer, sizeof buffer);
            if (got < 0) break;  // nothing more for now
            if (got == 0) {      // the program's end closed
                close(*fd);
                *fd = -1;
                break;
            }
            text->append(buffer, static_cast<std::size_t>(got));
        }
    }
}

ProgramResult ProgramRun::Wait(int timeoutMs) {
    ProgramResult result;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            // The text gathered so far stays in the object for a later Wait.
            result.running = true;
            return result;
        }
        Collect(10);
    }
    if (pid_ <= 0) return result;
    pid_ = -1;
    // What the program wrote before it ended; a process it left behind with the pipes open is
    // not waited for.
    Collect(0);
    result.exited = WIFEXITED(status);
    // A program killed by SIGKILL gives exited false, exitCode -1 and signal 9; one that returned
    // 1 gives true, 1 and 0.
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = outText_;
    result.err = errText_;
    return result;
}

}  // namespace razidoziv::test
