#include "PortMapSettings.h"

#include <string>

#include "PortMap.h"
#include "SettingsStore.h"

namespace razidoziv {

void LoadPortMap() {
    PortMap map;
    const auto store = MakeSettingsStore(SettingsScope::Machine);
    if (store && store->Open(false)) {
        for (int port = FirstMappablePort; port <= LastMappablePort; ++port) {
            const std::string name = "Ports/COM" + std::to_string(port);
            std::string value;
            if (store->ValueExists(name) && store->ReadString(name, value)) map[port] = value;
        }
        store->Close();
    }
    SetPortMap(map);
}

}  // namespace razidoziv
