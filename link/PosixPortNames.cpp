// Port numbers name devices the Windows way ("COM5"); on POSIX systems this file decides
// which device file stands behind each number.
#include <cstdlib>
#include <string>

#include "PortMap.h"
#include "SerialDevice.h"

namespace razidoziv {
namespace {

struct DeviceRange {
    int firstPort;
    int lastPort;
    const char* prefix;
};

constexpr DeviceRange SystemRanges[] = {
    {1, 4, "/dev/ttyS"},      // on-board serial ports
    {5, 12, "/dev/ttyUSB"},   // USB serial adapters
    {13, 16, "/dev/ttyACM"},  // USB modem-class adapters
};

}  // namespace

// Only an absolute path: a relative one would depend on the folder the program started in.
std::string PortMapPath(const std::string& value) {
    return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string DevicePathOf(int portNumber) {
    if (portNumber < 1) return {};
    const std::string mapped = MappedPathOf(portNumber);
    if (!mapped.empty()) return mapped;
    const char* folder = std::getenv(PortFolderVariable);
    if (folder != nullptr && folder[0] != '\0') {
        return std::string(folder) + "/COM" + std::to_string(portNumber);
    }
    for (const DeviceRange& range : SystemRanges) {
        if (portNumber >= range.firstPort && portNumber <= range.lastPort) {
            return range.prefix + std::to_string(portNumber - range.firstPort);
        }
    }
    return {};
}

}  // namespace razidoziv
