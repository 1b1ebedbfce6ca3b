// The record of clears read back on a POSIX system, by the writer's rules: only a regular file
// in the record's folder is opened, without following a link and without blocking, so a FIFO
// or a device planted there can neither hold the reader up nor be disturbed by it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "ClearRecordFileRead.h"
#include "PosixSettingsFile.h"

namespace razidoziv {

namespace {

constexpr auto LockWait = std::chrono::seconds(1);
constexpr auto LockRetry = std::chrono::milliseconds(10);

// A writer holds its lock for one write; waiting for it keeps a line being written from reading
// as cut short. A lock held longer is not waited for: the record is read as it stands.
void WaitForWriters(int fd) {
    const auto end = std::chrono::steady_clock::now() + LockWait;
    while (flock(fd, LOCK_SH | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(LockRetry);
    }
}

bool ReadPieces(int fd, const RecordBytesVisitor& take, std::string& systemText) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            systemText = std::strerror(errno);
            return false;
        }
        if (got == 0) return true;
        if (!take(std::string_view(buffer, static_cast<std::size_t>(got)))) return true;
    }
}

}  // namespace

RecordFileState ReadRecordFile(const std::string& path, const RecordBytesVisitor& take,
                               std::string& systemText) {
    systemText.clear();
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return RecordFileState::Missing;
        systemText = std::strerror(errno);
        return RecordFileState::Failed;
    }
    const std::string target = SettingsSaveTarget(path);
    if (target.empty()) return RecordFileState::Refused;
    const int fd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR) return RecordFileState::Refused;
        systemText = std::strerror(errno);
        return RecordFileState::Failed;
    }
    RecordFileState state = RecordFileState::Refused;
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        WaitForWriters(fd);
        state = ReadPieces(fd, take, systemText) ? RecordFileState::Read : RecordFileState::Failed;
    }
    close(fd);
    return state;
}

}  // namespace razidoziv
