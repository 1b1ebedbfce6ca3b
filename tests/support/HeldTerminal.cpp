#include "HeldTerminal.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace razidoziv::test {
namespace {

// In the forked child only calls that are safe after fork in a threaded process.
[[noreturn]] void HoldInChild(const char* path, const char* program, int flags, bool lock,
                              std::optional<RunAs> as, int ready) {
    const int terminal = open(path, flags | O_NOCTTY);
    bool held = terminal >= 0 && (!lock || flock(terminal, LOCK_EX | LOCK_NB) == 0);
    // Nothing else of the test's process is held on to in its name.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != terminal && fd != ready) close(fd);
    }
    if (held && as) {
        held = setgroups(as->groups.size(), as->groups.data()) == 0 && setgid(as->gid) == 0 &&
               setuid(as->uid) == 0;
    }
    prctl(PR_SET_NAME, program, 0, 0, 0);
    const char answer = held ? 'y' : 'n';
    if (write(ready, &answer, 1) != 1 || !held) _exit(1);
    close(ready);
    for (;;) pause();
}

}  // namespace

HeldTerminal::~HeldTerminal() {
    Stop();
    if (master_ >= 0) close(master_);
}

void HeldTerminal::Stop() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    child_ = -1;
}

bool HeldTerminal::Start(const std::string& program, std::optional<RunAs> as) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
    const char* name = ptsname(master_);
    if (name == nullptr) return false;
    path_ = name;
    if (chmod(path_.c_str(), 0666) != 0) return false;
    return StartChild(program, O_RDWR, true, as);
}

bool HeldTerminal::Hold(const std::string& path, const std::string& program, int flags) {
    path_ = path;
    return StartChild(program, flags, false, std::nullopt);
}

bool HeldTerminal::StartChild(const std::string& program, int flags, bool lock,
                              std::optional<RunAs> as) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    child_ = fork();
    if (child_ == 0) {
        close(ready[0]);
        HoldInChild(path_.c_str(), program.c_str(), flags, lock, as, ready[1]);
    }
    close(ready[1]);
    char answer = 'n';
    const bool held = child_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    return held;
}

std::string OwnCommandName() {
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

std::string UserNameOf(uid_t uid) {
    const passwd* user = getpwuid(uid);
    return user != nullptr ? user->pw_name : std::to_string(uid);
}

}  // namespace razidoziv::test
