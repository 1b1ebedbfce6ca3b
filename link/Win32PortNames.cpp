// Port numbers name devices the Windows way; this file gives the name CreateFileA opens,
// in the device namespace, which is the only form that reaches COM10 and above.
#include <cctype>
#include <string>

#include "PortMap.h"
#include "SerialDevice.h"

namespace razidoziv {
namespace {

constexpr char DeviceNamespace[] = "\\\\.\\";

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "COM" and a number, in any case, as Device Manager names a port.
bool IsPortName(const std::string& value) {
    if (value.size() < 4) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(value[i])) != "COM"[i]) return false;
    }
    for (std::size_t i = 3; i < value.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    }
    return value[3] != '0';
}

}  // namespace

// A port name (COM23) goes to the device namespace; a path already in the device namespace
// stays as it is; anything else names no device.
std::string PortMapPath(const std::string& value) {
    if (IsPortName(value)) return DeviceNamespace + value;
    if (StartsWith(value, DeviceNamespace) || StartsWith(value, "\\\\?\\")) return value;
    return {};
}

std::string DevicePathOf(int portNumber) {
    if (portNumber < 1) return {};
    const std::string mapped = MappedPathOf(portNumber);
    if (!mapped.empty()) return mapped;
    return DeviceNamespace + ("COM" + std::to_string(portNumber));
}

}  // namespace razidoziv
