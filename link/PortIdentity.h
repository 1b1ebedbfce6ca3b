#pragma once

#include <optional>
#include <string>
#include <vector>

namespace razidoziv {

// What the system knows of a serial device, to tell one adapter from another whatever number
// it was given this time.
struct PortIdentity {
    std::string device;                   // the device the path leads to; empty when there is none
    bool known = false;                   // the system's device manager knows it as a serial device
    std::vector<std::string> links;       // stable names that lead to it (by id, by place), sorted
    bool usb = false;                     // a USB adapter; the fields below are for those only
    std::optional<std::string> vendorId;  // four hex digits, as the adapter gives them
    std::optional<std::string> productId;  // four hex digits
    std::optional<std::string> manufacturer;
    std::optional<std::string> product;
    std::optional<std::string> serialNumber;  // the adapter's own, not the module's
    // The device manager tells ModemManager to leave the device alone (ID_MM_DEVICE_IGNORE,
    // ID_MM_PORT_IGNORE).
    bool modemManagerIgnores = false;
};

// The device behind the path, through whatever links lead there; never opens it.
PortIdentity IdentifyPort(const std::string& path);

// Every serial device the system has (not its virtual consoles and pseudo-terminals), ordered
// by device.
std::vector<PortIdentity> ListSerialDevices();

}  // namespace razidoziv
