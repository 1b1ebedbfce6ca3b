// A walk over /proc is made on the first open of each port in a procedure, so it makes as few
// calls as it can: each folder of descriptors is read straight from the kernel, each link in
// it with a call relative to it, and a descriptor's flags only where they are asked for.
#include "ProcOpenFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace razidoziv {
namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool IsNumber(const char* name) {
    if (*name == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

// Calls each(name) for every entry of the folder whose name is a number, until it returns
// false; false when the folder could not be read to its end.
template <typename Each>
bool EachNumberedEntry(int folder, Each each) {
    alignas(dirent64) char entries[16384];
    for (;;) {
        const long length = syscall(SYS_getdents64, folder, entries, sizeof entries);
        if (length < 0) return false;
        if (length == 0) return true;
        for (long at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (IsNumber(entry->d_name) && !each(entry->d_name)) return true;
        }
    }
}

}  // namespace

void EachProcess(int passedOver, const std::function<bool(int pid)>& each) {
    const Descriptor processes(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (processes.get() < 0) return;
    EachNumberedEntry(processes.get(), [&](const char* name) {
        const int pid = std::atoi(name);
        return pid == passedOver || each(pid);
    });
}

// Only descriptors that lead into /dev are looked at closer: a stat of a file on a network
// share that no longer answers could wait for ever.
bool EachOpenDevice(int pid,
                    const std::function<bool(const char* descriptor, dev_t device)>& each) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/fd", pid);
    const Descriptor fds(open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fds.get() < 0) return errno != EACCES && errno != EPERM;
    EachNumberedEntry(fds.get(), [&](const char* descriptor) {
        char target[64];
        const ssize_t length = readlinkat(fds.get(), descriptor, target, sizeof target);
        if (length < 5 || std::memcmp(target, "/dev/", 5) != 0) return true;
        struct stat info {};
        if (fstatat(fds.get(), descriptor, &info, 0) != 0 || !S_ISCHR(info.st_mode)) return true;
        return each(descriptor, info.st_rdev);
    });
    return true;
}

// fdinfo gives the flags in octal, on a line "flags:".
bool DescriptorReads(int pid, const char* descriptor) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/fdinfo/%.20s", pid, descriptor);
    const Descriptor info(open(path, O_RDONLY | O_CLOEXEC));
    if (info.get() < 0) return false;
    char text[256];
    const ssize_t length = read(info.get(), text, sizeof text - 1);
    if (length <= 0) return false;
    text[length] = '\0';
    const char* flags = std::strstr(text, "flags:");
    if (flags == nullptr) return false;
    const long mode = std::strtol(flags + 6, nullptr, 8);
    return (mode & O_PATH) == 0 && (mode & O_ACCMODE) != O_WRONLY;
}

}  // namespace razidoziv
