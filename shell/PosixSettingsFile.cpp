// Settings files on a POSIX system: only regular files are read or replaced, so a FIFO, a
// device or a link planted where the store lives can neither block the program nor be written.
#include "PosixSettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace razidoziv {

namespace {

bool SaneRegularFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= MaxSettingsFileBytes;
}

// Reads at most one byte past the limit, so a file that grew after the check still shows.
bool ReadAll(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[16384];
    while (bytes.size() <= MaxSettingsFileBytes) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return false;
}

std::string CanonicalFolderOf(const std::string& path) {
    std::error_code error;
    const auto folder =
        std::filesystem::canonical(std::filesystem::path(path).parent_path(), error);
    return error ? std::string() : folder.string();
}

}  // namespace

SettingsFileState ReadSettingsFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? SettingsFileState::Missing : SettingsFileState::Unusable;
    }
    if (!SaneRegularFile(info)) return SettingsFileState::Unusable;
    // Non-blocking in case something else was put there after the check.
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SettingsFileState::Unusable;
    struct stat opened {};
    const bool read = fstat(fd, &opened) == 0 && SaneRegularFile(opened) && ReadAll(fd, bytes);
    close(fd);
    if (!read) bytes.clear();
    return read ? SettingsFileState::Usable : SettingsFileState::Unusable;
}

std::string SettingsSaveTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? path : std::string();
    if (S_ISREG(info.st_mode)) return path;
    if (!S_ISLNK(info.st_mode)) return {};
    // A link is followed only to an existing regular file beside it, never out of the folder.
    std::error_code error;
    const auto target = std::filesystem::canonical(path, error);
    if (error || target.parent_path().string() != CanonicalFolderOf(path)) return {};
    const std::string resolved = target.string();
    return lstat(resolved.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? resolved : std::string();
}

bool IsRegularOrMissing(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

}  // namespace razidoziv
