/*
 * Finds a base folder that other users can pass through and makes uniquely named folders in it.
 * TestFolderBase keeps its first answer for the rest of the process, so a later change of TMPDIR
 * has no effect.
 */
#include "TestFolders.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <system_error>

namespace razidoziv::test {

namespace fs = std::filesystem;

bool OthersReach(const fs::path& path, fs::path* stop) {
    std::error_code error;
    // Links are resolved first, so the walk checks the real folders: for /tmp/a these are /, /tmp
    // and /tmp/a.
    const fs::path full = fs::weakly_canonical(path, error);
    if (error) return false;
    fs::path walked;
    for (const fs::path& part : full) {
        walked /= part;
        struct stat info {};
        if (stat(walked.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            (info.st_mode & S_IXOTH) == 0) {
            if (stop != nullptr) *stop = walked;
            return false;
        }
    }
    return true;
}

fs::path TestFolderBase() {
    static const fs::path base = [] {
        std::error_code error;
        const fs::path temporary = fs::temp_directory_path(error);
        if (!error && OthersReach(temporary)) return temporary;
        if (OthersReach("/tmp")) return fs::path("/tmp");
        return fs::path();
    }();
    return base;
}

fs::path MakeTestFolder(const std::string& prefix) {
    const fs::path base = TestFolderBase();
    if (base.empty()) return {};
    // mkdtemp writes the final name over the X characters, so it needs a writable string, which
    // then is the result.
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace razidoziv::test
