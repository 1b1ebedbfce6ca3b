// What Linux knows of a serial device, asked of udev through libudev: the device's links and,
// for a USB adapter, the identity its USB device gives.
#include <libudev.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

#include "PortIdentity.h"

namespace razidoziv {
namespace {

struct UdevRelease {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
    void operator()(udev_enumerate* enumeration) const { udev_enumerate_unref(enumeration); }
};
using Udev = std::unique_ptr<udev, UdevRelease>;
using UdevDevice = std::unique_ptr<udev_device, UdevRelease>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevRelease>;

constexpr const char* LinkFolders[] = {"/dev/serial/by-id", "/dev/serial/by-path"};

std::optional<std::string> Text(const char* value) {
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    return std::string(value);
}

std::string Resolved(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// Without udev's database (a container, a chroot where udevd does not run) udev knows the
// device from sysfs but not its links; the links udev made outside may still stand in
// /dev/serial, so those that lead to the device's number are taken.
std::vector<std::string> LinksInDevSerial(dev_t number) {
    std::vector<std::string> links;
    for (const char* folder : LinkFolders) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            struct stat info {};
            if (stat(entry->path().c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
                info.st_rdev == number)
                links.push_back(entry->path().string());
        }
    }
    return links;
}

// udev keeps the links in its database, and gives them as the property DEVLINKS too, which is
// all a database written by other tools (a test bed) may hold.
std::vector<std::string> UdevLinks(udev_device* device) {
    std::vector<std::string> links;
    for (udev_list_entry* entry = udev_device_get_devlinks_list_entry(device); entry != nullptr;
         entry = udev_list_entry_get_next(entry)) {
        links.emplace_back(udev_list_entry_get_name(entry));
    }
    if (!links.empty()) return links;
    const char* property = udev_device_get_property_value(device, "DEVLINKS");
    std::istringstream words(property != nullptr ? property : "");
    for (std::string link; words >> link;) links.push_back(link);
    if (links.empty()) links = LinksInDevSerial(udev_device_get_devnum(device));
    return links;
}

std::optional<std::string> FirstOf(std::initializer_list<std::optional<std::string>> values) {
    for (const auto& value : values) {
        if (value) return value;
    }
    return std::nullopt;
}

// The adapter's own strings (its USB descriptors) first; udev's properties (with "_" for
// blanks) where the USB device is not in sysfs; its hardware database's names last.
void ReadUsbIdentity(udev_device* device, PortIdentity& identity) {
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    const auto property = [device](const char* name) {
        return Text(udev_device_get_property_value(device, name));
    };
    const auto attribute = [usb](const char* name) {
        return usb != nullptr ? Text(udev_device_get_sysattr_value(usb, name)) : std::nullopt;
    };
    if (usb == nullptr && property("ID_BUS") != "usb") return;
    identity.usb = true;
    identity.vendorId = FirstOf({attribute("idVendor"), property("ID_VENDOR_ID")});
    identity.productId = FirstOf({attribute("idProduct"), property("ID_MODEL_ID")});
    identity.manufacturer = FirstOf(
        {attribute("manufacturer"), property("ID_VENDOR"), property("ID_VENDOR_FROM_DATABASE")});
    identity.product =
        FirstOf({attribute("product"), property("ID_MODEL"), property("ID_MODEL_FROM_DATABASE")});
    identity.serialNumber = FirstOf({attribute("serial"), property("ID_SERIAL_SHORT")});
}

// ModemManager reads its tags from the port's own properties and from the USB device's and
// interface's above it.
bool ModemManagerIgnores(udev_device* device) {
    for (udev_device* at = device; at != nullptr; at = udev_device_get_parent(at)) {
        for (const char* tag : {"ID_MM_DEVICE_IGNORE", "ID_MM_PORT_IGNORE"}) {
            const char* value = udev_device_get_property_value(at, tag);
            if (value != nullptr && std::strcmp(value, "1") == 0) return true;
        }
    }
    return false;
}

bool IsTty(udev_device* device) {
    const char* subsystem = udev_device_get_subsystem(device);
    return subsystem != nullptr && std::strcmp(subsystem, "tty") == 0;
}

// A terminal with hardware behind it; the 8250 driver also lists the UARTs it looked for and
// did not find, with port type 0.
bool IsSerialDevice(udev_device* device) {
    if (!IsTty(device) || udev_device_get_parent(device) == nullptr) return false;
    const char* type = udev_device_get_sysattr_value(device, "type");
    return type == nullptr || std::strcmp(type, "0") != 0;
}

// ttyS2 before ttyS10: the name without its number, then the number.
std::pair<std::string, unsigned long> DeviceOrder(const std::string& device) {
    const std::size_t digits = device.find_last_not_of("0123456789") + 1;
    if (digits == device.size()) return {device, 0};
    return {device.substr(0, digits), std::strtoul(device.c_str() + digits, nullptr, 10)};
}

PortIdentity IdentityOf(udev_device* device, const std::string& path) {
    PortIdentity identity;
    identity.known = true;
    identity.device = Text(udev_device_get_devnode(device)).value_or(path);
    identity.links = UdevLinks(device);
    std::sort(identity.links.begin(), identity.links.end());
    ReadUsbIdentity(device, identity);
    identity.modemManagerIgnores = ModemManagerIgnores(device);
    return identity;
}

}  // namespace

// A device udev knows is named by its node without resolving the path: the node is where
// the links lead.
PortIdentity IdentifyPort(const std::string& path) {
    PortIdentity identity;
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) return identity;
    if (S_ISCHR(info.st_mode)) {
        const Udev context(udev_new());
        const UdevDevice device(
            context ? udev_device_new_from_devnum(context.get(), 'c', info.st_rdev) : nullptr);
        if (device && IsTty(device.get())) return IdentityOf(device.get(), path);
    }
    identity.device = Resolved(path);
    return identity;
}

std::vector<PortIdentity> ListSerialDevices() {
    std::vector<PortIdentity> devices;
    const Udev context(udev_new());
    if (!context) return devices;
    const UdevEnumerate enumeration(udev_enumerate_new(context.get()));
    if (!enumeration) return devices;
    udev_enumerate_add_match_subsystem(enumeration.get(), "tty");
    udev_enumerate_scan_devices(enumeration.get());
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumeration.get());
         entry != nullptr; entry = udev_list_entry_get_next(entry)) {
        const UdevDevice device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device || !IsSerialDevice(device.get())) continue;
        const char* node = udev_device_get_devnode(device.get());
        if (node == nullptr) continue;
        devices.push_back(IdentityOf(device.get(), node));
    }
    std::sort(devices.begin(), devices.end(), [](const PortIdentity& a, const PortIdentity& b) {
        return DeviceOrder(a.device) < DeviceOrder(b.device);
    });
    return devices;
}

}  // namespace razidoziv
