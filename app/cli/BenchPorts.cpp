#include "BenchPorts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "SerialDevice.h"
#include "SerialPort.h"

namespace razidoziv::cli {
namespace {

constexpr int FirstPort = 1;
constexpr int LastPort = 16;

// "COM5", "com23": the number; 0 for anything else.
int ComNumberOf(const std::string& value) {
    // One to nine digits after the prefix, so std::stoi cannot overflow an int: the largest is
    // 999999999.
    if (value.size() < 4 || value.size() > 12) return 0;
    std::string prefix = value.substr(0, 3);
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string digits = value.substr(3);
    // A leading zero makes this no COM name: "COM05" gives 0, and NamedPort then takes it as a
    // path.
    if (prefix != "COM" || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    return std::stoi(digits);
}

// "COM", in any case, and digits: a port's name, never a device's.
bool ComShaped(const std::string& value) {
    return value.size() > 3 &&
           std::equal(
               value.begin(), value.begin() + 3, "COM",
               [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }) &&
           std::all_of(value.begin() + 3, value.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

// The COM port among COM1 to COM16 whose device is this one; 0 when none is.
int ComNumberOfDevice(const std::string& device) {
    const std::string behind = DeviceBehind(device);
    // Only COM1 to COM16 are searched, so a path to the device of COM20 gets 0.
    for (int port = FirstPort; port <= LastPort; ++port) {
        const std::string path = DevicePathOf(port);
        if (!path.empty() && DeviceBehind(path) == behind) return port;
    }
    return 0;
}

// Where a bare device name such as ttyUSB0 is looked for.
constexpr char DeviceFolder[] = "/dev/";

// Opened and closed again as `ports` does, nothing sent: a device path that is missing or no
// serial device is a mistake in the command; one in use or refused is reported by the work
// itself, and so is a COM port whose device is absent, as a module unplugged is.
bool UsableName(const BenchPort& port, const std::string& value, std::string& error) {
    SerialPort probe;
    if (probe.OpenDevice(port.device, port.number, {})) probe.Close();
    switch (probe.lastFailure) {
        case OpenFailure::NoDevice:
            if (ComNumberOf(value) > 0) return true;
            error = "--port " + value + ": no such device (" + port.device + ")";
            return false;
        case OpenFailure::NotATerminal:
            error = "--port " + value + ": not a serial device (" + port.device + ")";
            return false;
        default:
            return true;
    }
}

void AddOnce(std::vector<BenchPort>& ports, const BenchPort& port) {
    const std::string device = DeviceBehind(port.device);
    const bool known = std::any_of(ports.begin(), ports.end(), [&](const BenchPort& p) {
        // Two ports are the same by number or by the device their paths lead to; number 0 matches
        // nothing by number.
        return (port.number > 0 && p.number == port.number) || DeviceBehind(p.device) == device;
    });
    if (!known) ports.push_back(port);
}

}  // namespace

std::string PortNameMistake(const std::string& value) {
    if (!ComShaped(value)) return {};
    const int number = ComNumberOf(value);
    if (number >= FirstPort && number <= LastPort) return {};
    return "unknown port '" + value + "'; the ports are COM" + std::to_string(FirstPort) +
           " to COM" + std::to_string(LastPort);
}

bool NamedPort(const std::string& value, BenchPort& port) {
    if (const int number = ComNumberOf(value); number > 0) {
        port = {number, DevicePathOf(number)};
        return !port.device.empty();
    }
    if (value.find('/') == std::string::npos) {
        port.device = DeviceFolder + value;
        port.number = ComNumberOfDevice(port.device);
        return true;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(value, error);
    port.device = error ? value : absolute.string();
    port.number = ComNumberOfDevice(port.device);
    return true;
}

bool BenchPortsOf(const CliOptions& options, std::vector<BenchPort>& ports, std::string& error) {
    // After a false return the list may be only partly filled.
    ports.clear();
    if (options.ports.empty() || options.all) {
        for (int number = FirstPort; number <= LastPort; ++number) {
            // These go in even with an empty device path; only named ports are probed.
            ports.push_back({number, DevicePathOf(number)});
        }
    }
    for (const std::string& value : options.ports) {
        BenchPort port;
        if (!NamedPort(value, port)) {
            error = "--port " + value + ": this system has no device for it";
            return false;
        }
        if (!UsableName(port, value, error)) return false;
        AddOnce(ports, port);
    }
    return true;
}

}  // namespace razidoziv::cli
