#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "ChildProcess.h"

namespace razidoziv::test {

// A pseudo-terminal whose terminal end only a child process has open, locked (flock) as a
// program that wants a port alone locks it, under a command name the test chooses. The test
// keeps only the master end, so the child is the one holder.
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

    pid_t pid() const { return child_; }
    const std::string& terminalPath() const { return path_; }

  private:
    int master_ = -1;
    pid_t child_ = -1;
    std::string path_;
};

// The command name of this process, as the system shows it (at most 15 characters).
std::string OwnCommandName();

// The name of the user with this id, or the number where there is none.
std::string UserNameOf(uid_t uid);

}  // namespace razidoziv::test
