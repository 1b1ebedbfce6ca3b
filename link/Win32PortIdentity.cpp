// What Windows knows of its serial ports, asked of SetupAPI: every present device of the Ports
// class or with the COM port interface, its port name from the device's registry key, and for
// a USB adapter the vendor and product from its hardware id and its serial number from its
// instance id. Windows gives a port its number for good, so there are no links.
#include <windows.h>
// After windows.h, whose types they use.
#include <cfgmgr32.h>
#include <setupapi.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PortIdentity.h"

namespace razidoziv {
namespace {

// GUID_DEVCLASS_PORTS and GUID_DEVINTERFACE_COMPORT, spelled out so no header has to define them.
constexpr GUID PortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
constexpr GUID ComPortInterface = {
    0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};

constexpr char DeviceNamespace[] = "\\\\.\\";

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class DeviceSet {
  public:
    DeviceSet(const GUID& guid, DWORD flags)
        : set_(SetupDiGetClassDevsW(&guid, nullptr, nullptr, flags | DIGCF_PRESENT)) {}
    ~DeviceSet() {
        if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
    }
    DeviceSet(const DeviceSet&) = delete;
    DeviceSet& operator=(const DeviceSet&) = delete;

    bool Next(DWORD index, SP_DEVINFO_DATA& device) const {
        device = {};
        device.cbSize = sizeof device;
        return set_ != INVALID_HANDLE_VALUE && SetupDiEnumDeviceInfo(set_, index, &device);
    }
    HDEVINFO handle() const { return set_; }

  private:
    HDEVINFO set_;
};

// A text property; for a list of texts (REG_MULTI_SZ) the texts joined by spaces.
std::optional<std::string> Property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    DWORD size = 0;
    SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(buffer.data()), size, nullptr))
        return std::nullopt;
    std::wstring text;
    for (const wchar_t* part = buffer.data(); *part != L'\0'; part += wcslen(part) + 1) {
        if (!text.empty()) text += L' ';
        text += part;
    }
    if (text.empty()) return std::nullopt;
    return Utf8(text);
}

std::string PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
    const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[256] = {};
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const LONG read =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? Utf8(name) : std::string();
}

std::string InstanceIdOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, MAX_DEVICE_ID_LEN, nullptr)) return {};
    return Utf8(id);
}

// The four hex digits after "VID_" or "PID_" in a hardware id, in lower case as Linux gives them.
std::optional<std::string> HexAfter(const std::string& ids, const char* tag) {
    const std::size_t at = Upper(ids).find(tag);
    if (at == std::string::npos) return std::nullopt;
    const std::string digits = ids.substr(at + 4, 4);
    if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(),
                                           [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return Lower(digits);
}

// USB\VID_0403&PID_6001\A1B2C3: the last part, unless Windows made it up (it then holds '&').
// FTDIBUS\VID_0403+PID_6001+A1B2C3A\0000: the third field of the middle part.
std::optional<std::string> SerialOfInstance(const std::string& id) {
    const std::size_t first = id.find('\\');
    const std::size_t last = id.rfind('\\');
    if (first == std::string::npos || first == last) return std::nullopt;
    const std::string bus = Upper(id.substr(0, first));
    if (bus == "USB") {
        const std::string serial = id.substr(last + 1);
        if (serial.empty() || serial.find('&') != std::string::npos) return std::nullopt;
        return serial;
    }
    const std::string middle = id.substr(first + 1, last - first - 1);
    const std::size_t plus = middle.find('+', middle.find('+') + 1);
    if (middle.find('+') == std::string::npos || plus == std::string::npos) return std::nullopt;
    const std::string serial = middle.substr(plus + 1);
    return serial.empty() ? std::nullopt : std::optional<std::string>(serial);
}

PortIdentity IdentityOf(HDEVINFO set, SP_DEVINFO_DATA& device, const std::string& portName) {
    PortIdentity identity;
    identity.device = DeviceNamespace + portName;
    identity.known = true;
    const std::string hardware = Property(set, device, SPDRP_HARDWAREID).value_or("");
    identity.vendorId = HexAfter(hardware, "VID_");
    identity.productId = HexAfter(hardware, "PID_");
    identity.usb = identity.vendorId.has_value();
    if (!identity.usb) {
        identity.productId.reset();
        return identity;
    }
    identity.manufacturer = Property(set, device, SPDRP_MFG);
    identity.product = Property(set, device, SPDRP_FRIENDLYNAME);
    if (!identity.product) identity.product = Property(set, device, SPDRP_DEVICEDESC);
    identity.serialNumber = SerialOfInstance(InstanceIdOf(set, device));
    return identity;
}

// Port names in upper case to what the system knows of them.
std::map<std::string, PortIdentity> SystemPorts() {
    std::map<std::string, PortIdentity> ports;
    const DeviceSet classes(PortsClass, 0);
    const DeviceSet interfaces(ComPortInterface, DIGCF_DEVICEINTERFACE);
    for (const DeviceSet* set : {&classes, &interfaces}) {
        SP_DEVINFO_DATA device;
        for (DWORD index = 0; set->Next(index, device); ++index) {
            const std::string name = Upper(PortNameOf(set->handle(), device));
            if (name.rfind("COM", 0) != 0 || ports.count(name) != 0) continue;
            ports[name] = IdentityOf(set->handle(), device, name);
        }
    }
    return ports;
}

unsigned long PortNumber(const std::string& device) {
    const std::size_t digits = device.find_last_not_of("0123456789") + 1;
    return std::strtoul(device.c_str() + digits, nullptr, 10);
}

}  // namespace

PortIdentity IdentifyPort(const std::string& path) {
    PortIdentity identity;
    if (path.rfind(DeviceNamespace, 0) != 0) return identity;
    const std::string name = Upper(path.substr(sizeof DeviceNamespace - 1));
    const auto ports = SystemPorts();
    const auto found = ports.find(name);
    if (found != ports.end()) return found->second;
    wchar_t target[512];
    const std::wstring wide(name.begin(), name.end());
    if (QueryDosDeviceW(wide.c_str(), target, 512) != 0) identity.device = path;
    return identity;
}

std::vector<PortIdentity> ListSerialDevices() {
    std::vector<PortIdentity> devices;
    for (auto& [name, identity] : SystemPorts()) devices.push_back(identity);
    std::sort(devices.begin(), devices.end(), [](const PortIdentity& a, const PortIdentity& b) {
        return PortNumber(a.device) < PortNumber(b.device);
    });
    return devices;
}

}  // namespace razidoziv
