#include "PortMap.h"

#include <utility>

namespace razidoziv {
namespace {

PortMap& CurrentMap() {
    static PortMap map;
    return map;
}

}  // namespace

void SetPortMap(const PortMap& map) {
    PortMap kept;
    for (const auto& [port, value] : map) {
        if (port < FirstMappablePort || port > LastMappablePort) continue;
        // The system would open only the path before a zero byte, not the one the map shows.
        if (value.find('\0') != std::string::npos) continue;
        const std::string path = PortMapPath(value);
        if (!path.empty()) kept[port] = path;
    }
    CurrentMap() = std::move(kept);
}

std::string MappedPathOf(int portNumber) {
    const PortMap& map = CurrentMap();
    const auto entry = map.find(portNumber);
    return entry == map.end() ? std::string() : entry->second;
}

}  // namespace razidoziv
