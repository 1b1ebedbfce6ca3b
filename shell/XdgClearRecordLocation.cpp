// The record of clears on a POSIX system: the administrator's in /var/lib, where programs keep
// their state for the whole machine (or in RAZIDOZIV_RECORD_DIR, for a trial set-up that must
// leave the machine's record alone); an operator's in XDG_DATA_HOME, as desktops keep a user's
// data.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "ClearRecordPlace.h"
#include "XdgUserFolder.h"

namespace razidoziv {

namespace {

constexpr char MachineFolder[] = "/var/lib/razidoziv";
constexpr char OwnFolder[] = "/razidoziv";

// Only an absolute folder is taken, as with the XDG variables.
std::string MachineRecordFolder() {
    const char* instead = std::getenv("RAZIDOZIV_RECORD_DIR");
    return instead != nullptr && instead[0] == '/' ? instead : MachineFolder;
}

}  // namespace

std::string SystemClearRecordFolder(RecordScope scope) {
    if (scope == RecordScope::Machine) return MachineRecordFolder();
    if (geteuid() == 0) return {};
    const std::string data = XdgUserFolder("XDG_DATA_HOME", "/.local/share");
    return data.empty() ? std::string() : data + OwnFolder;
}

std::string RecordUserName() {
    const passwd* user = getpwuid(geteuid());
    return user != nullptr && user->pw_name != nullptr ? user->pw_name : std::to_string(geteuid());
}

}  // namespace razidoziv
