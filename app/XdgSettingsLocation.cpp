// Qt 6 puts system-scope settings files in a folder fixed when Qt was built; desktops look in
// the first folder of XDG_CONFIG_DIRS, so the store follows that variable here.
#include <QSettings>
#include <QString>
#include <cstdlib>
#include <string_view>

#include "SettingsLocation.h"

namespace razidoziv {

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

void PrepareSystemSettingsLocation() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       QString::fromStdString(SystemSettingsFolder()));
}

}  // namespace razidoziv
