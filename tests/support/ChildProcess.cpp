#include "ChildProcess.h"

#include "TestFolders.h"
#include "TestUsers.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace razidoziv::test {

namespace {

constexpr char DropFailed[] = "\x01could not drop";

bool Drop(const RunAs& as) {
    if (geteuid() == as.uid) return true;
    // Groups and group id go first: after setuid has given up root, they could no longer be
    // changed.
    return setgroups(as.groups.size(), as.groups.data()) == 0 && setgid(as.gid) == 0 &&
           setuid(as.uid) == 0 && geteuid() == as.uid;
}

[[noreturn]] void RunChild(int out, const std::function<std::string()>& body,
                           std::optional<RunAs> as) {
    const std::string text = (!as || Drop(*as)) ? body() : DropFailed;
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t n = write(out, text.data() + sent, text.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    _exit(0);
}

// Reads until the child closes its end or the limit passes.
bool ReadUntilClosed(int in, std::string& output, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Worked out anew each round, so output that trickles in cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{in, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n <= 0) return true;
        output.append(buffer, static_cast<std::size_t>(n));
    }
}

// A user other than root gets a temporary folder of its own: the test's TMPDIR may be one only
// root may enter, and the program keeps private copies there.
std::filesystem::path OwnTemporaryFolder(const std::optional<RunAs>& as) {
    if (!as || geteuid() != 0 || as->uid == 0) return {};
    const std::filesystem::path folder = MakeTestFolder("razidoziv-operator-tmp");
    if (!folder.empty() && chown(folder.c_str(), as->uid, as->gid) != 0) {
        std::error_code ignored;
        std::filesystem::remove(folder, ignored);
        return {};
    }
    return folder;
}

}  // namespace

StartedChild StartInChild(const std::function<std::string()>& body, std::optional<RunAs> as) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const std::filesystem::path temporary = OwnTemporaryFolder(as);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (!temporary.empty()) setenv("TMPDIR", temporary.c_str(), 1);
        RunChild(ends[1], body, as);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        std::error_code ignored;
        if (!temporary.empty()) std::filesystem::remove_all(temporary, ignored);
        return {};
    }
    return {child, ends[0], temporary};
}

ChildOutcome AwaitChild(StartedChild child, std::chrono::milliseconds limit) {
    ChildOutcome outcome;
    if (child.pid < 0) return outcome;
    outcome.finished = ReadUntilClosed(child.output, outcome.output, limit);
    close(child.output);
    if (!outcome.finished) kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    outcome.dropped = outcome.output != DropFailed;
    std::error_code ignored;
    if (!child.temporary.empty()) std::filesystem::remove_all(child.temporary, ignored);
    return outcome;
}

ChildOutcome RunInChild(const std::function<std::string()>& body, std::chrono::milliseconds limit,
                        std::optional<RunAs> as) {
    return AwaitChild(StartInChild(body, as), limit);
}

RunAs UnprivilegedUser() {
    if (geteuid() != 0) return {geteuid(), getegid()};
    return OwnUser(0);
}

}  // namespace razidoziv::test
