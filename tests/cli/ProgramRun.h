#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace razidoziv::test {

// How a program run ended and what it printed.
struct ProgramResult {
    bool running = false;  // still running when the wait ended
    bool exited = false;   // ended by exit()
    int exitCode = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

// The environment of this process without the variables that lead Qt to a window system
// (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY), plus extra "NAME=value" entries, each in the
// place of this process's variable of its name.
std::vector<std::string> EnvironmentWithoutDisplay(const std::vector<std::string>& extra = {});

// A program started with its output captured through pipes into this process's memory, so
// that what it prints never depends on space on a disk it shares; killed when the object ends.
class ProgramRun {
  public:
    ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0; }
    // Sends the signal to the running program; the result of kill().
    int Signal(int signal);
    // Waits up to timeoutMs for the end; a program still running is left running.
    ProgramResult Wait(int timeoutMs);

  private:
    // Reads what is waiting on the pipes, waiting up to timeoutMs for something to come.
    void Collect(int timeoutMs);

    int out_ = -1;
    int err_ = -1;
    std::string outText_;
    std::string errText_;
    pid_t pid_ = -1;
};

}  // namespace razidoziv::test
