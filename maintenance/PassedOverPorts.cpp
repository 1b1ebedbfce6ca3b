#include "PassedOverPorts.h"

#include <algorithm>
#include <filesystem>

#include "PassedOverReason.h"
#include "Texts.h"

namespace razidoziv {

namespace {

// UTF-8: the tooltip is handed to the window as such, unlike the status lines.
constexpr const char* Headings[] = {
    "Ports passed over:",
    "以下串口未能打开：",
    "以下串口未能開啟：",
};

// The device a port name leads to, so that the operator can look it up (ls -l, fuser).
std::string ResolvedDevice(const std::string& path) {
    std::error_code error;
    std::filesystem::path device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

}  // namespace

void PassedOverPorts::Note(int port, const std::string& device, OpenFailure reason,
                           const std::string& systemText) {
    if (reason == OpenFailure::None || reason == OpenFailure::NoDevice) return;
    // A device no port number stands for is known by its path alone.
    auto samePort = [&](const PassedOverPort& p) {
        return port > 0 ? p.port == port : p.port == 0 && p.device == ResolvedDevice(device);
    };
    if (std::any_of(ports_.begin(), ports_.end(), samePort)) return;
    ports_.push_back({port, ResolvedDevice(device), reason, systemText});
}

std::string PassedOverPorts::Hint(int language) const {
    if (ports_.empty()) return {};
    std::string hint = Headings[LanguageRow(language)];
    for (const PassedOverPort& p : ports_) {
        hint += p.port > 0 ? "\nCOM" + std::to_string(p.port) + " (" + p.device + "): "
                           : "\n" + p.device + ": ";
        hint += PassedOverReason(p, language);
    }
    return hint;
}

}  // namespace razidoziv
