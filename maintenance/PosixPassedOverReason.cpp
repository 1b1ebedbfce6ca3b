// On a POSIX system access to a serial device comes from its group, so the reason for a
// refused open names that group, the operator and whether this session has it yet; the reason
// for a busy one names the programs that hold it.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PassedOverReason.h"
#include "Translation.h"

namespace razidoziv {

namespace {

// {G} stands for the device's group, {U} for the operator's user name.
struct ReasonTexts {
    const char* notInGroup;
    const char* logInAgain;     // in the group by the group database, not in this session
    const char* groupKeptOut;   // in the group, and still refused
    const char* accessDenied;   // nothing known of the device
    const char* busy;           // nothing could be said of the holder
    const char* heldBy;         // {H}: the holders, each as holder says
    const char* holder;         // {P} its program, {N} its process id, {U} its user
    const char* holderBetween;  // between two holders
    const char* heldByOtherUser;
    const char* notATerminal;
    const char* other;
};

constexpr ReasonTexts English = {
    QT_TRANSLATE_NOOP("PosixPassedOverReason",
                      "permission denied; the device belongs to the group {G}: add your user to it "
                      "(sudo adduser {U} {G}) and log in again"),
    QT_TRANSLATE_NOOP(
        "PosixPassedOverReason",
        "permission denied; the device belongs to the group {G} and you ({U}) are in that "
        "group; log out and in again"),
    QT_TRANSLATE_NOOP(
        "PosixPassedOverReason",
        "permission denied; you ({U}) are in the device's group {G}, but the device does not "
        "let that group read and write it"),
    QT_TRANSLATE_NOOP("PosixPassedOverReason", "permission denied"),
    QT_TRANSLATE_NOOP(
        "PosixPassedOverReason",
        "busy; another program holds it (a modem manager, a braille driver or a terminal)"),
    QT_TRANSLATE_NOOP("PosixPassedOverReason", "busy; held by {H}"),
    QT_TRANSLATE_NOOP("PosixPassedOverReason", "{P} (pid {N}, user {U})"),
    QT_TRANSLATE_NOOP("PosixPassedOverReason", ", "),
    QT_TRANSLATE_NOOP("PosixPassedOverReason", "busy; held by a process of another user"),
    QT_TRANSLATE_NOOP("PosixPassedOverReason", "not a serial device"),
    QT_TRANSLATE_NOOP("PosixPassedOverReason", "could not be opened"),
};

struct GroupAccess {
    std::string group;  // its name, or its number where the database has no name
    std::string user;
    bool userInGroup = false;     // by the group database, as the next login would give it
    bool sessionInGroup = false;  // this process has the group now
};

bool SessionHasGroup(gid_t group) {
    if (getegid() == group) return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0 || getgroups(count, groups.data()) != count) return false;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool UserHasGroup(const passwd& user, gid_t group) {
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool AccessOf(const std::string& device, GroupAccess& access) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return false;
    const group* owner = getgrgid(info.st_gid);
    access.group = owner != nullptr ? owner->gr_name : std::to_string(info.st_gid);
    const passwd* user = getpwuid(getuid());
    access.user = user != nullptr ? user->pw_name : std::to_string(getuid());
    access.userInGroup = user != nullptr && UserHasGroup(*user, info.st_gid);
    access.sessionInGroup = SessionHasGroup(info.st_gid);
    return true;
}

std::string ReplaceAll(std::string text, const std::string& mark, const std::string& value) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), value);
        at += value.size();
    }
    return text;
}

std::string Filled(const char* text, const GroupAccess& access) {
    return ReplaceAll(ReplaceAll(text, "{G}", access.group), "{U}", access.user);
}

std::string AccessDeniedReason(const ReasonTexts& texts, const std::string& device) {
    GroupAccess access;
    if (!AccessOf(device, access)) return texts.accessDenied;
    if (access.sessionInGroup) return Filled(texts.groupKeptOut, access);
    if (access.userInGroup) return Filled(texts.logInAgain, access);
    return Filled(texts.notInGroup, access);
}

// The holders by name where they are known; a process of another user that could not be
// looked into is still one; the old guess only where nothing at all is known.
std::string BusyReason(const ReasonTexts& texts, const std::vector<PortHolder>& holders) {
    if (holders.empty()) return texts.busy;
    std::string named;
    for (const PortHolder& holder : holders) {
        if (holder.pid == 0) return texts.heldByOtherUser;
        if (!named.empty()) named += texts.holderBetween;
        // The program's own name last, so that nothing in it is taken for a mark.
        named += ReplaceAll(ReplaceAll(ReplaceAll(texts.holder, "{N}", std::to_string(holder.pid)),
                                       "{U}", holder.user),
                            "{P}", holder.program);
    }
    return ReplaceAll(texts.heldBy, "{H}", named);
}

}  // namespace

std::string PassedOverReason(const PassedOverPort& port, int language) {
    static const TranslatedWords<ReasonTexts> table(English, "PosixPassedOverReason");
    const ReasonTexts& texts = table[language];
    switch (port.reason) {
        case OpenFailure::AccessDenied:
            return AccessDeniedReason(texts, port.device);
        case OpenFailure::Busy:
            return BusyReason(texts, port.holders);
        case OpenFailure::NotATerminal:
            return texts.notATerminal;
        default:
            if (port.systemText.empty()) return texts.other;
            return std::string(texts.other) + " (" + port.systemText + ")";
    }
}

}  // namespace razidoziv
