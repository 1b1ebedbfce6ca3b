/*
 * Builds the map by probing the store for each mappable port.
 */
#include "PortMapSettings.h"

#include <string>

namespace razidoziv {

PortMap ReadPortMap(SettingsStore& store) {
    PortMap map;
    for (int port = FirstMappablePort; port <= LastMappablePort; ++port) {
        const std::string name = "Ports/COM" + std::to_string(port);
        std::string value;
        // Existence is tested first because QSettingsStore's ReadString returns true even for an
        // absent name.
        if (store.ValueExists(name) && store.ReadString(name, value)) map[port] = value;
    }
    return map;
}

}  // namespace razidoziv
