#include "PassedOverPorts.h"

#include <algorithm>

#include "PassedOverReason.h"
#include "TerminalText.h"
#include "Translation.h"

namespace razidoziv {

namespace {

// UTF-8: the tooltip is handed to the window as such, unlike the status lines.
constexpr const char* Heading = QT_TRANSLATE_NOOP("PassedOverPorts", "Ports passed over:");

}  // namespace

void PassedOverPorts::Note(int port, const std::string& device, OpenFailure reason,
                           const std::string& systemText) {
    if (reason == OpenFailure::None || reason == OpenFailure::NoDevice) return;
    const std::string resolved = DeviceBehind(device);
    // A device no port number stands for is known by its path alone.
    auto samePort = [&](const PassedOverPort& p) {
        return port > 0 ? p.port == port : p.port == 0 && p.device == resolved;
    };
    if (std::any_of(ports_.begin(), ports_.end(), samePort)) return;
    ports_.push_back(
        {port, resolved, reason, systemText,
         reason == OpenFailure::Busy ? FindPortHolders(resolved) : std::vector<PortHolder>{}});
}

std::string PassedOverPorts::Hint(int language) const {
    if (ports_.empty()) return {};
    // One line a port: the device's path and the holders' names are shown with any control
    // character as an escape, so that none breaks the hint's lines or reaches a terminal.
    std::string hint = Translated("PassedOverPorts", Heading, language);
    for (const PassedOverPort& p : ports_) {
        const std::string device = ShownOnTerminal(p.device);
        hint += p.port > 0 ? "\nCOM" + std::to_string(p.port) + " (" + device + "): "
                           : "\n" + device + ": ";
        hint += ShownOnTerminal(PassedOverReason(p, language));
    }
    return hint;
}

}  // namespace razidoziv
