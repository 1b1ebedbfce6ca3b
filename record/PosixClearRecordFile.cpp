// The record of clears on a POSIX system. Lines are only ever appended, each in one write under
// an flock, so records written by two programs at once never mix; the file is opened only when
// it is a regular file in the record's folder, without following a link and without blocking,
// so nothing planted at the path can be written or hold the clear up.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ClearRecordPlace.h"
#include "PosixSettingsFile.h"

namespace razidoziv {

namespace {

// The first try comes again soon, since a writer holds the lock for one line; then less often.
constexpr auto FirstLockRetry = std::chrono::milliseconds(5);
constexpr auto LongestLockRetry = std::chrono::milliseconds(50);

// Who may use what the program makes for a record. The register a clear destroys is in each
// line, so no one else may read either record: the machine's is shared with its folder's group
// (dialout, as the package sets the folder up), the operator's own is theirs alone.
struct Rights {
    mode_t folder;
    mode_t file;
};

Rights RightsOf(RecordScope scope) {
    return scope == RecordScope::Machine ? Rights{0770, 0660} : Rights{0700, 0600};
}

// Folders on the way to the machine's record are passed through by every operator.
constexpr mode_t PassedThrough = 0755;

// Each folder made is given its rights whatever the umask.
bool MakeFolders(const std::filesystem::path& folder, RecordScope scope, RecordFailure& failure) {
    const Rights rights = RightsOf(scope);
    const mode_t onTheWay = scope == RecordScope::Machine ? PassedThrough : rights.folder;
    std::filesystem::path made;
    for (auto part = folder.begin(); part != folder.end(); ++part) {
        made /= *part;
        const mode_t mode = std::next(part) == folder.end() ? rights.folder : onTheWay;
        if (mkdir(made.c_str(), mode) == 0) {
            if (chmod(made.c_str(), mode) != 0) {
                failure = {RecordFailure::NoFolder, std::strerror(errno)};
                return false;
            }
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

// Rights wider than the scope's are taken back from a record, or an operator's folder, that
// the program's user owns; another's is left to its owner. A record the package or an earlier
// version left readable by all stops being so at its owner's next clear.
bool Narrow(int fd, mode_t allowed, RecordFailure& failure) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        failure = {RecordFailure::NotWritten, std::strerror(errno)};
        return false;
    }
    const mode_t mode = info.st_mode & 07777;
    if (info.st_uid != geteuid() || (mode & ~allowed & 0777) == 0) return true;
    if (fchmod(fd, mode & (allowed | 07000)) == 0) return true;
    failure = {RecordFailure::NotWritten, std::strerror(errno)};
    return false;
}

bool Give(int fd, mode_t mode, RecordFailure& failure) {
    if (fchmod(fd, mode) == 0) return true;
    failure = {RecordFailure::NotWritten, std::strerror(errno)};
    return false;
}

bool NarrowOwnFolder(const std::string& target, RecordFailure& failure) {
    const std::string parent = std::filesystem::path(target).parent_path().string();
    const int folder = open(parent.empty() ? "." : parent.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return true;  // the record itself was opened: its folder is there
    const bool narrowed = Narrow(folder, RightsOf(RecordScope::Operator).folder, failure);
    close(folder);
    return narrowed;
}

// Opened for reading too, so that the record's last byte can be seen before a line is added.
int OpenRegularFile(const std::string& path, RecordScope scope, RecordFailure& failure) {
    const std::string target = SettingsSaveTarget(path);
    if (target.empty()) {
        failure = {RecordFailure::NotAFile, {}};
        return -1;
    }
    const Rights rights = RightsOf(scope);
    constexpr int Flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(target.c_str(), Flags | O_CREAT | O_EXCL, rights.file);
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
    // What the umask kept back is given, and only what the scope allows is kept.
    const bool rightsSet = made ? Give(fd, rights.file, failure) : Narrow(fd, rights.file, failure);
    if (!rightsSet || (scope == RecordScope::Operator && !NarrowOwnFolder(target, failure))) {
        close(fd);
        return -1;
    }
    return fd;
}

// Another writer holds the lock for one write; one that holds it longer than RecordLockWait is
// not waited for.
bool Lock(int fd) {
    const auto end = std::chrono::steady_clock::now() + RecordLockWait;
    auto retry = FirstLockRetry;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(retry, end - now));
        retry = std::min<std::chrono::milliseconds>(retry * 2, LongestLockRetry);
    }
}

// What goes before a line so that it starts one: nothing when the record ends with a line end,
// else what completes CRLF. A line end alone (LF) is one, as the reader takes it.
bool LineEndWanted(int fd, off_t size, std::string& wanted, RecordFailure& failure) {
    wanted.clear();
    if (size == 0) return true;
    char last = 0;
    ssize_t got = -1;
    do {
        got = pread(fd, &last, 1, size - 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1) {
        failure = {RecordFailure::NotWritten, got < 0 ? std::strerror(errno) : "the record shrank"};
        return false;
    }
    if (last == '\r') wanted = "\n";
    if (last != '\r' && last != '\n') wanted = "\r\n";
    return true;
}

// Every byte, as many writes as the system needs (a write may take part and report how much);
// the count that went out in written.
bool WriteAll(int fd, const std::string& bytes, std::size_t& written, RecordFailure& failure) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = {RecordFailure::NotWritten, n < 0 ? std::strerror(errno) : "no room"};
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A line that did not go out whole, or not onto the disk, is taken back to where the record
// ended at a line end: the end it had, or the line end put after a line cut short before.
void TakeBack(int fd, off_t size, std::size_t lineEnd, std::size_t written,
              RecordFailure& failure) {
    const off_t keep = size + static_cast<off_t>(written >= lineEnd ? lineEnd : 0);
    if (ftruncate(fd, keep) != 0) {
        failure.systemText += std::string("; what went out stays: ") + std::strerror(errno);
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
    std::string lineEnd;
    if (!LineEndWanted(fd, info.st_size, lineEnd, failure)) return false;
    const std::string bytes = info.st_size == 0 ? header + text : lineEnd + text;
    std::size_t written = 0;
    if (!WriteAll(fd, bytes, written, failure)) {
        TakeBack(fd, info.st_size, lineEnd.size(), written, failure);
        return false;
    }
    if (fdatasync(fd) != 0) {
        failure = {RecordFailure::NotWritten, std::strerror(errno)};
        TakeBack(fd, info.st_size, lineEnd.size(), written, failure);
        return false;
    }
    return true;
}

}  // namespace

bool AppendToRecord(const std::string& path, const std::string& header, const std::string& text,
                    RecordFailure& failure, RecordScope scope) {
    failure = {};
    if (!MakeFolders(std::filesystem::path(path).parent_path(), scope, failure)) return false;
    const int fd = OpenRegularFile(path, scope, failure);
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
