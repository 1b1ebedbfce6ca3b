// Who holds a serial device on Linux, found as fuser finds it: every process's open files in
// /proc, each compared by device number with the port's device, and only those that read it:
// a process that only writes to the line (the simulated module keeps its terminal so) takes
// nothing from it. The files of another user's process can be read only with privileges; such
// a process may hold the port unseen.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PortHolders.h"
#include "ProcOpenFiles.h"

namespace razidoziv {
namespace {

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The effective user from the status file, which every user may read; -1 when unknown.
long EffectiveUid(const std::string& process) {
    std::ifstream in(process + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Uid:", 0) != 0) continue;
        std::istringstream ids(line.substr(4));
        long real = -1;
        long effective = -1;
        ids >> real >> effective;
        return effective;
    }
    return -1;
}

std::string UserName(long uid) {
    if (uid < 0) return {};
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

}  // namespace

std::vector<PortHolder> FindPortHolders(const std::string& path) {
    std::vector<PortHolder> holders;
    struct stat port {};
    if (path.empty() || stat(path.c_str(), &port) != 0 || !S_ISCHR(port.st_mode)) return holders;
    const long self = static_cast<long>(geteuid());
    bool unseen = false;
    EachProcess(0, [&](int pid) {
        bool reads = false;
        const bool looked = EachOpenDevice(pid, [&](const char* descriptor, dev_t device) {
            reads = device == port.st_rdev && DescriptorReads(pid, descriptor);
            return !reads;
        });
        if (!looked) unseen = true;
        if (!reads) return true;
        const std::string process = "/proc/" + std::to_string(pid);
        const long uid = EffectiveUid(process);
        holders.push_back({pid, FirstLine(process + "/comm"), UserName(uid), uid != self});
        return true;
    });
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    if (holders.empty() && unseen) holders.push_back({0, {}, {}, true});
    return holders;
}

}  // namespace razidoziv
