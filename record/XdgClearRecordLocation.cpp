// The record of clears on a POSIX system: the administrator's in /var/lib, where programs keep
// their state for the whole machine (or in RAZIDOZIV_RECORD_DIR, for a trial set-up that must
// leave the machine's record alone); an operator's in XDG_DATA_HOME, as desktops keep a user's
// data.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "ClearRecordPlace.h"
#include "XdgUserFolder.h"

namespace razidoziv {

namespace {

constexpr char MachineFolder[] = "/var/lib/razidoziv";
constexpr char OwnFolder[] = "/razidoziv";
constexpr char DataUnderHome[] = "/.local/share";

// Only an absolute folder is taken, as with the XDG variables.
const char* RecordFolderInstead() {
    const char* instead = std::getenv(RecordFolderVariable);
    return instead != nullptr && instead[0] == '/' ? instead : nullptr;
}

std::string MachineRecordFolder() {
    const char* instead = RecordFolderInstead();
    return instead != nullptr ? instead : MachineFolder;
}

std::string RunningUsersFolder() {
    const std::string data = XdgUserFolder("XDG_DATA_HOME", DataUnderHome);
    return data.empty() ? std::string() : data + OwnFolder;
}

// Each user's XDG_DATA_HOME is theirs to set, in their own session: the administrator finds
// their records where XDG puts them by default. Root keeps none.
std::vector<std::string> FoldersOfTheUserDatabase() {
    std::set<std::string> homes;
    setpwent();
    for (const passwd* user = getpwent(); user != nullptr; user = getpwent()) {
        if (user->pw_uid != 0 && user->pw_dir != nullptr && user->pw_dir[0] == '/' &&
            std::string(user->pw_dir) != "/") {
            homes.insert(user->pw_dir);
        }
    }
    endpwent();
    std::vector<std::string> folders;
    for (const std::string& home : homes) folders.push_back(home + DataUnderHome + OwnFolder);
    return folders;
}

}  // namespace

std::string SystemClearRecordFolder(RecordScope scope) {
    if (scope == RecordScope::Machine) return MachineRecordFolder();
    if (geteuid() == 0) return {};
    return RunningUsersFolder();
}

std::vector<std::string> OperatorClearRecordFolders() {
    if (RecordFolderInstead() == nullptr) return FoldersOfTheUserDatabase();
    const std::string own = RunningUsersFolder();
    return own.empty() ? std::vector<std::string>() : std::vector<std::string>{own};
}

std::string RecordUserName() {
    const passwd* user = getpwuid(geteuid());
    return user != nullptr && user->pw_name != nullptr ? user->pw_name : std::to_string(geteuid());
}

}  // namespace razidoziv
