// Port numbers name devices the Windows way; this file gives the name CreateFileA opens,
// in the device namespace, which is the only form that reaches COM10 and above.
#include <string>

#include "SerialDevice.h"

namespace razidoziv {

std::string DevicePathOf(int portNumber) {
    if (portNumber < 1) return {};
    return "\\\\.\\COM" + std::to_string(portNumber);
}

}  // namespace razidoziv
