#pragma once

#include <string>
#include <vector>

namespace razidoziv {

// A process that has a serial device open.
struct PortHolder {
    int pid = 0;             // 0: a process of another user that could not be looked into
    std::string program;     // its command name; empty when unknown
    std::string user;        // its user's name, or the number where the system has no name
    bool otherUser = false;  // runs as another user than this program
};

// The processes that have the device behind the path open for reading, as fuser finds them,
// ordered by process id; one that only writes to it takes nothing from the line and is no
// holder. A process of another user whose open files cannot be read may hold it too: when
// there is such a process and no holder could be named, one holder with pid 0 stands for it.
// Empty where the system tells nothing (Windows).
std::vector<PortHolder> FindPortHolders(const std::string& path);

}  // namespace razidoziv
