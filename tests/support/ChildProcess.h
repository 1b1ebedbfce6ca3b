#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace razidoziv::test {

// A user to run as: the process drops to it (root can) before the body runs.
struct RunAs {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups = {};  // supplementary groups, none by default
};

struct ChildOutcome {
    bool finished = false;  // false: still running at the limit, so it was killed
    bool dropped = true;    // false: could not become the user asked for
    std::string output;     // what the body returned
};

// Runs body in a forked child, so that a body that blocks cannot hang the test and a user
// dropped to stays in the child; the text the body returns comes back.
ChildOutcome RunInChild(const std::function<std::string()>& body, std::chrono::milliseconds limit,
                        std::optional<RunAs> as = std::nullopt);

// A child started by StartInChild, still running: its process and the end its text comes on.
struct StartedChild {
    pid_t pid = -1;
    int output = -1;
    std::filesystem::path temporary;  // the user's own TMPDIR, removed with the child
};

// RunInChild in two steps, so that the test can act while the body runs: StartInChild forks
// (pid -1 when it could not), AwaitChild reads the body's text and reaps the child.
StartedChild StartInChild(const std::function<std::string()>& body,
                          std::optional<RunAs> as = std::nullopt);
ChildOutcome AwaitChild(StartedChild child, std::chrono::milliseconds limit);

// An unprivileged user for tests run by root (OwnUser(0)); the running user otherwise.
RunAs UnprivilegedUser();

}  // namespace razidoziv::test
