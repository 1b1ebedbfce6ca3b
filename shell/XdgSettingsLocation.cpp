// Qt 6 puts system-scope settings files in a folder fixed when Qt was built; desktops look in
// the first folder of XDG_CONFIG_DIRS and keep each user's own in XDG_CONFIG_HOME.
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "PosixSettingsFile.h"
#include "SettingsLocation.h"
#include "XdgUserFolder.h"

namespace razidoziv {

namespace {

constexpr char StoreFile[] = "/TELQUIN/RaziDoziv.conf";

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

std::string OperatorSettingsFolder() {
    return XdgUserFolder("XDG_CONFIG_HOME", "/.config");
}

std::unique_ptr<SettingsPlace> MakeSettingsPlace(SettingsScope scope) {
    if (scope == SettingsScope::Machine)
        return MakeSettingsFilePlace(SystemSettingsFolder() + StoreFile);
    if (geteuid() == 0) return nullptr;
    const std::string folder = OperatorSettingsFolder();
    return folder.empty() ? nullptr : MakeSettingsFilePlace(folder + StoreFile);
}

}  // namespace razidoziv
