// The record of clears on a POSIX system. Lines are only ever appended, each in one write under
// an flock, so records written by two programs at once never mix; the file is opened only when
// it is a regular file in the record's folder, without following a link and without blocking,
// so nothing planted at the path can be written or hold the clear up.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ClearRecordPlace.h"
#include "PosixSettingsFile.h"

namespace razidoziv {

namespace {

constexpr auto LockWait = std::chrono::seconds(1);
constexpr auto LockRetry = std::chrono::milliseconds(10);

// Each missing folder on the way is made readable by all, so an operator can open the record.
bool MakeFolders(const std::filesystem::path& folder, RecordFailure& failure) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0755) == 0) {
            chmod(made.c_str(), 0755);
        } else if (errno != EEXIST) {
            failure = {RecordFailure::NoFolder, std::strerror(errno)};
            return false;
        }
    }
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    failure = {RecordFailure::NoFolder, {}};
    return false;
}

RecordFailure OpenFailure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return {RecordFailure::Denied, {}};
        case ELOOP:
        case EISDIR:
        case ENXIO:
        case EAGAIN:
        case ENODEV:
            return {RecordFailure::NotAFile, {}};
        default:
            return {RecordFailure::NotWritten, std::strerror(error)};
    }
}

// A folder that hands its group to what is made in it (set-group-ID, as the package makes the
// machine's) is shared by that group: a record made there is writable by the group whatever
// the umask, so every operator of the group can append to it. Elsewhere the file stays as the
// umask leaves it.
void ShareWithTheFolderGroup(int fd, const std::string& path) {
    struct stat folder {};
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (stat(parent.empty() ? "." : parent.c_str(), &folder) == 0 && (folder.st_mode & S_ISGID)) {
        fchmod(fd, 0664);
    }
}

int OpenRegularFile(const std::string& path, RecordFailure& failure) {
    const std::string target = SettingsSaveTarget(path);
    if (target.empty()) {
        failure = {RecordFailure::NotAFile, {}};
        return -1;
    }
    constexpr int Flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(target.c_str(), Flags | O_CREAT | O_EXCL, 0644);
    const bool made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open(target.c_str(), Flags);
    if (fd < 0) {
        failure = OpenFailure(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        failure = {RecordFailure::NotAFile, {}};
        return -1;
    }
    if (made) ShareWithTheFolderGroup(fd, target);
    return fd;
}

// Another writer holds the lock for one write; one that holds it longer is not waited for.
bool Lock(int fd) {
    const auto end = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(LockRetry);
    }
}

// Under the lock, so that of two programs starting a record only one writes the header.
bool WriteAtEnd(int fd, const std::string& header, const std::string& text,
                RecordFailure& failure) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        failure = {RecordFailure::NotWritten, std::strerror(errno)};
        return false;
    }
    const std::string bytes = info.st_size == 0 ? header + text : text;
    ssize_t written = -1;
    do {
        written = write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(bytes.size())) {
        failure = {RecordFailure::NotWritten, written < 0 ? std::strerror(errno) : "disk full"};
        return false;
    }
    if (fdatasync(fd) != 0) {
        failure = {RecordFailure::NotWritten, std::strerror(errno)};
        return false;
    }
    return true;
}

}  // namespace

bool AppendToRecord(const std::string& path, const std::string& header, const std::string& text,
                    RecordFailure& failure) {
    failure = {};
    if (!MakeFolders(std::filesystem::path(path).parent_path(), failure)) return false;
    const int fd = OpenRegularFile(path, failure);
    if (fd < 0) return false;
    bool appended = false;
    if (!Lock(fd)) {
        failure = {RecordFailure::Locked, {}};
    } else {
        appended = WriteAtEnd(fd, header, text, failure);
    }
    close(fd);
    return appended;
}

}  // namespace razidoziv
