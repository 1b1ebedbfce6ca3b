// Who holds a serial device on Linux, found as fuser finds it: every process's open files in
// /proc/PID/fd, each compared by device number with the port's device. The files of another
// user's process can be read only with privileges; such a process may hold the port unseen.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PortHolders.h"

namespace razidoziv {
namespace {

constexpr char Proc[] = "/proc";

struct DirClose {
    void operator()(DIR* folder) const { closedir(folder); }
};
using Folder = std::unique_ptr<DIR, DirClose>;

bool IsNumber(const char* name) {
    if (*name == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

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

enum class Holding { No, Yes, Unseen };

// Only descriptors that lead into /dev are looked at closer: a stat of a file on a network
// share that no longer answers could wait for ever.
Holding HoldsDevice(const std::string& process, dev_t device) {
    const std::string folder = process + "/fd";
    const Folder descriptors(opendir(folder.c_str()));
    if (!descriptors) return errno == EACCES || errno == EPERM ? Holding::Unseen : Holding::No;
    while (const dirent* entry = readdir(descriptors.get())) {
        if (!IsNumber(entry->d_name)) continue;
        const std::string link = folder + "/" + entry->d_name;
        char target[64];
        const ssize_t length = readlink(link.c_str(), target, sizeof target);
        if (length < 5 || std::string(target, 5) != "/dev/") continue;
        struct stat info {};
        if (stat(link.c_str(), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device)
            return Holding::Yes;
    }
    return Holding::No;
}

}  // namespace

std::vector<PortHolder> FindPortHolders(const std::string& path) {
    std::vector<PortHolder> holders;
    struct stat port {};
    if (path.empty() || stat(path.c_str(), &port) != 0 || !S_ISCHR(port.st_mode)) return holders;
    const Folder processes(opendir(Proc));
    if (!processes) return holders;
    const long self = static_cast<long>(geteuid());
    bool unseen = false;
    while (const dirent* entry = readdir(processes.get())) {
        if (!IsNumber(entry->d_name)) continue;
        const std::string process = std::string(Proc) + "/" + entry->d_name;
        const Holding holding = HoldsDevice(process, port.st_rdev);
        if (holding == Holding::Unseen) unseen = true;
        if (holding != Holding::Yes) continue;
        const long uid = EffectiveUid(process);
        holders.push_back(
            {std::atoi(entry->d_name), FirstLine(process + "/comm"), UserName(uid), uid != self});
    }
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    if (holders.empty() && unseen) holders.push_back({0, {}, {}, true});
    return holders;
}

}  // namespace razidoziv
