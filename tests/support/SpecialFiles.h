#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace razidoziv::test {

// Things that are not regular files, planted where the program keeps a file of its own; each
// makes the folders on the way and says whether it was made.

inline bool MakeFifo(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    return mkfifo(path.c_str(), 0666) == 0;
}

// A null-like character device of our own, so nothing of the machine is at stake.
inline bool MakeDevice(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

inline bool MakeSocket(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return made;
}

inline bool Link(const std::filesystem::path& link, const std::filesystem::path& target) {
    std::filesystem::create_directories(link.parent_path());
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

}  // namespace razidoziv::test
