#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "ChildProcess.h"

namespace razidoziv::test {

// A terminal that a child process has open, under a command name the test chooses: either a
// pseudo-terminal of its own whose terminal end only the child has open, locked (flock) as a
// program that wants a port alone locks it (the test keeps only the master end, so the child
// is the one holder), or a terminal that is already there, open as a program that takes no
// lock opens it (a terminal program, a getty, a cat).
class HeldTerminal {
  public:
    HeldTerminal() = default;
    ~HeldTerminal();  // ends the child and closes the master end
    HeldTerminal(const HeldTerminal&) = delete;
    HeldTerminal& operator=(const HeldTerminal&) = delete;

    // Starts the holder and waits until it has the terminal locked; it becomes the user given
    // (root can) once it holds it. The terminal is left readable and writable by every user,
    // so that an unprivileged program gets as far as the lock. False when anything failed.
    bool Start(const std::string& program, std::optional<RunAs> as = std::nullopt);
    // Starts a holder of the terminal at path, open with the flags (O_RDONLY, O_WRONLY, O_RDWR,
    // O_PATH) and not locked, and waits until it has it open. False when anything failed.
    bool Hold(const std::string& path, const std::string& program, int flags);
    // Ends the holder; the terminal is left to the others that have it open.
    void Stop();

    pid_t pid() const { return child_; }
    const std::string& terminalPath() const { return path_; }

  private:
    bool StartChild(const std::string& program, int flags, bool lock, std::optional<RunAs> as);

    int master_ = -1;
    pid_t child_ = -1;
    std::string path_;
};

// The command name of this process, as the system shows it (at most 15 characters).
std::string OwnCommandName();

// The name of the user with this id, or the number where there is none.
std::string UserNameOf(uid_t uid);

}  // namespace razidoziv::test
