// The key's mode is read from the file opened, so that the file checked is the file read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "SigningKeyFile.h"

namespace razidoziv {
namespace {

// An RSA key of 16384 bits is about 13 KB of PEM.
constexpr off_t MaxKeyBytes = 1 << 20;

}  // namespace

bool ReadSigningKeyFile(const std::string& path, std::string& key, std::string& reason) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool read = false;
    if (fstat(file, &status) != 0) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if ((status.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        reason = std::string("its mode ") + mode +
                 " lets others than its owner at it; a signing key must be its owner's alone "
                 "(chmod 600 " +
                 path + ")";
    } else if (status.st_size > MaxKeyBytes) {
        reason = "larger than any private key";
    } else {
        // Room for the whole key at once, so that no copy of part of it is left behind.
        key.clear();
        key.reserve(static_cast<std::size_t>(status.st_size) + 1);
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(file, buffer, sizeof buffer);
            if (got > 0) {
                key.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            read = got == 0;
            if (!read) reason = std::strerror(errno);
            break;
        }
        std::memset(buffer, 0, sizeof buffer);
        if (!read) ForgetKey(key);
    }
    close(file);
    return read;
}

}  // namespace razidoziv
