// Qt 6 puts system-scope settings files in a folder fixed when Qt was built; desktops look in
// the first folder of XDG_CONFIG_DIRS and keep each user's own in XDG_CONFIG_HOME.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "PosixSettingsFile.h"
#include "SettingsLocation.h"

namespace razidoziv {

namespace {

constexpr char StoreFile[] = "/TELQUIN/RaziDoziv.conf";

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    const passwd* user = getpwuid(geteuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string SystemSettingsFolder() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string_view rest = dirs ? dirs : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view first = rest.substr(0, colon);
        if (!first.empty()) return std::string(first);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return "/etc/xdg";
}

// A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
std::string OperatorSettingsFolder() {
    if (const char* own = std::getenv("XDG_CONFIG_HOME"); own != nullptr && own[0] == '/') {
        return own;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::unique_ptr<SettingsPlace> MakeSettingsPlace(SettingsScope scope) {
    if (scope == SettingsScope::Machine)
        return MakeSettingsFilePlace(SystemSettingsFolder() + StoreFile);
    if (geteuid() == 0) return nullptr;
    const std::string folder = OperatorSettingsFolder();
    return folder.empty() ? nullptr : MakeSettingsFilePlace(folder + StoreFile);
}

}  // namespace razidoziv
