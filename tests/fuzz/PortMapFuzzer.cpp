// Fuzzes the port map: arbitrary bytes are read twice. Once as the machine-wide settings file
// (in a private folder), through the store the program uses: ReadPortMap, then LoadSettings,
// which hands the map to the link. Once as lines of "COMn=value" (any number, any value, the
// line's bytes as they are) handed to SetPortMap directly, as a store of another platform could
// give them. Whatever comes: only COM1 to COM16 are mapped, each to the path the map's rule
// makes of its value, never a relative path, and a port the map does not pin keeps the
// platform's own device.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzSettingsFolder.h"
#include "PortMap.h"
#include "PortMapSettings.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "SettingsStore.h"

namespace {

using namespace razidoziv;

constexpr char Target[] = "port map fuzzer";

void Check(bool holds, const char* what) {
    fuzz::Check(Target, holds, what);
}

// The devices ports have with no map, as the fuzzer started.
const std::map<int, std::string>& PlatformDevices() {
    static const std::map<int, std::string> devices = [] {
        SetPortMap({});
        std::map<int, std::string> platform;
        for (int port = FirstMappablePort - 2; port <= LastMappablePort + 2; ++port)
            platform[port] = DevicePathOf(port);
        return platform;
    }();
    return devices;
}

// "COMn=value" lines, n any decimal integer that fits (the letters before it are dropped, so
// "COM-3", "5" and "x17" all name ports); the value is the rest of the line, as it is.
PortMap ReadLines(std::string_view text) {
    PortMap map;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view key = line.substr(0, equals);
        const std::size_t number = key.find_first_of("-0123456789");
        if (number == std::string_view::npos) continue;
        key.remove_prefix(number);
        int port = 0;
        const auto [rest, error] = std::from_chars(key.data(), key.data() + key.size(), port);
        if (error != std::errc() || rest != key.data() + key.size()) continue;
        map[port] = std::string(line.substr(equals + 1));
    }
    return map;
}

// What the map holds after SetPortMap(given), port by port, against the rule: the ports asked
// about are those given, those of the map's range and its edges, and the ends of int.
void CheckMapped(const PortMap& given) {
    std::set<int> ports = {INT_MIN, -1, INT_MAX};
    for (int port = FirstMappablePort - 2; port <= LastMappablePort + 2; ++port) ports.insert(port);
    for (const auto& entry : given) ports.insert(entry.first);
    for (const int port : ports) {
        const std::string mapped = MappedPathOf(port);
        const bool inRange = port >= FirstMappablePort && port <= LastMappablePort;
        if (!inRange) {
            Check(mapped.empty(), "no port outside COM1 to COM16 is mapped");
            continue;
        }
        const auto entry = given.find(port);
        // A value with a zero byte would open only the path before it: it maps nothing.
        const bool usable = entry != given.end() && entry->second.find('\0') == std::string::npos;
        const std::string expected = usable ? PortMapPath(entry->second) : "";
        if (mapped != expected) {
            std::fprintf(stderr, "COM%d: mapped to \"%s\", the rule makes \"%s\"\n", port,
                         mapped.c_str(), expected.c_str());
        }
        Check(mapped == expected, "a port is mapped to what the rule makes of its value");
        if (mapped.empty()) {
            Check(DevicePathOf(port) == PlatformDevices().at(port),
                  "a port the map does not pin keeps the platform's device");
            continue;
        }
        Check(mapped.front() == '/', "a mapped path is never relative");
        Check(mapped.find('\0') == std::string::npos, "a mapped path holds no zero byte");
        Check(PortMapPath(mapped) == mapped, "a mapped path is one the map's rule keeps");
        Check(DevicePathOf(port) == mapped, "a mapped port opens its mapped path");
    }
}

// The rule on its own: a value becomes an absolute path or nothing.
void CheckRule(const PortMap& given) {
    for (const auto& [port, value] : given) {
        const std::string path = PortMapPath(value);
        Check(path.empty() || path.front() == '/', "the rule makes no relative path");
        if (value.empty() || value.front() != '/') {
            Check(path.empty(), "an empty or relative value is no path");
        }
    }
}

void FuzzLines(std::string_view text) {
    const PortMap given = ReadLines(text);
    CheckRule(given);
    SetPortMap(given);
    CheckMapped(given);
    SetPortMap({});
    CheckMapped({});
}

// The map as the machine-wide store holds it when LoadSettings reads it; none when the store
// does not open. Qt reads a file's groups as they are asked for, and a key written as
// "Ports/COMn" under [General] is seen only once [General] has been read, as LoadSettings always
// has (its first value) by the time it reads the map.
// portStored: whether the store holds the stored port at all.
PortMap StoredMap(bool& portStored) {
    portStored = false;
    const auto store = MakeSettingsStore(SettingsScope::Machine);
    Check(store != nullptr, "the machine-wide store is there");
    if (!store->Open(false)) return {};
    portStored = store->ValueExists("ScanCommNo");
    PortMap stored = ReadPortMap(*store);
    Check(!store->Close(), "a store opened to read commits nothing");
    return stored;
}

// The map as the machine-wide store holds it, then as LoadSettings hands it to the link.
void FuzzFile(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzSettingsFolder& folder = fuzz::FuzzSettingsFolder::Get();
    SetSettingsStoreFactory({});
    folder.Write(Target, data, size);
    bool portStored = false;
    const PortMap stored = StoredMap(portStored);
    for (const auto& entry : stored) {
        Check(entry.first >= FirstMappablePort && entry.first <= LastMappablePort,
              "the store's map holds COM1 to COM16 only");
    }
    CheckRule(stored);
    LoadSettings();
    CheckMapped(stored);
    if (!portStored) Check(ScanSettings.commNo == 0, "without a stored port, the port is none");
    Check(folder.HoldsOnlyTheFile(), "reading the map leaves no file behind");
    SetPortMap({});
    ResetSettingsState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlatformDevices();
    FuzzLines(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzFile(data, size);
    return 0;
}
