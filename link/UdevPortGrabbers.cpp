// The well-known grabbers of USB serial adapters on a Linux desktop. ModemManager probes every
// port udev does not tag for it to ignore, as long as it runs. brltty starts for any USB device
// its udev rules name by vendor and product, and some of those ids are common serial chips.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PortGrabbers.h"

namespace razidoziv {
namespace {

namespace fs = std::filesystem;

// udev's own order: a file in /etc replaces one of the same name in /run, which replaces one
// in the library folders.
constexpr const char* RulesFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                        "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};

std::string SystemRoot() {
    const char* root = std::getenv("RAZIDOZIV_SYSTEM_ROOT");
    return root != nullptr && root[0] == '/' ? root : "";
}

bool ModemManagerRuns(const std::string& root) {
    std::error_code error;
    for (fs::directory_iterator entry(root + "/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream comm(entry->path() / "comm");
        std::string program;
        if (std::getline(comm, program) && program == "ModemManager") return true;
    }
    return false;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value a rule line compares KEY with (KEY=="value"); empty when it does not.
std::string Compared(const std::string& line, const std::string& key) {
    const std::string start = key + "==\"";
    const std::size_t at = line.find(start);
    if (at == std::string::npos) return {};
    const std::size_t from = at + start.size();
    const std::size_t to = line.find('"', from);
    return to == std::string::npos ? std::string() : line.substr(from, to - from);
}

bool SameHexNumber(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    char* endA = nullptr;
    char* endB = nullptr;
    const unsigned long x = std::strtoul(a.c_str(), &endA, 16);
    const unsigned long y = std::strtoul(b.c_str(), &endB, 16);
    return *endA == '\0' && *endB == '\0' && x == y;
}

// brltty's generated rules name a device as ENV{PRODUCT}=="vendor/product/*" (hex without
// leading zeros); older ones and hand-written ones by its attributes.
bool RuleNames(const std::string& line, const std::string& vendor, const std::string& product) {
    const std::size_t text = line.find_first_not_of(" \t");
    if (text == std::string::npos || line[text] == '#') return false;
    const std::string usbProduct = Compared(line, "ENV{PRODUCT}");
    if (!usbProduct.empty()) {
        const std::size_t slash = usbProduct.find('/');
        const std::size_t second = usbProduct.find('/', slash + 1);
        return slash != std::string::npos && SameHexNumber(usbProduct.substr(0, slash), vendor) &&
               SameHexNumber(usbProduct.substr(slash + 1, second - slash - 1), product);
    }
    for (const char* kind : {"ATTRS", "ATTR", "SYSFS"}) {
        const std::string k(kind);
        if (SameHexNumber(Compared(line, k + "{idVendor}"), vendor) &&
            SameHexNumber(Compared(line, k + "{idProduct}"), product))
            return true;
    }
    return false;
}

// The rules files that count, by name: a file masked in /etc (a link to /dev/null, or empty)
// counts as none.
std::vector<fs::path> BrlttyRules(const std::string& root) {
    std::vector<std::string> names;
    std::vector<fs::path> files;
    for (const char* folder : RulesFolders) {
        std::error_code error;
        for (fs::directory_iterator entry(root + folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.find("brltty") == std::string::npos || !name.ends_with(".rules")) continue;
            if (std::find(names.begin(), names.end(), name) != names.end()) continue;
            names.push_back(name);
            std::error_code ignored;
            const bool masked = fs::read_symlink(entry->path(), ignored) == "/dev/null" ||
                                fs::file_size(entry->path(), ignored) == 0;
            if (!masked) files.push_back(entry->path());
        }
    }
    return files;
}

std::string BrlttyRuleFor(const std::string& root, const PortIdentity& identity) {
    if (!identity.vendorId || !identity.productId) return {};
    for (const fs::path& file : BrlttyRules(root)) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (RuleNames(line, *identity.vendorId, *identity.productId))
                return file.string().substr(root.size());
        }
    }
    return {};
}

// A line for a rules file of the administrator's: the adapter's vendor and product where they
// are known, else the device's kernel name.
std::string ModemManagerRule(const PortIdentity& identity) {
    const std::string tag = "ENV{ID_MM_DEVICE_IGNORE}=\"1\"";
    if (identity.vendorId && identity.productId) {
        return "ATTRS{idVendor}==\"" + Lower(*identity.vendorId) + "\", ATTRS{idProduct}==\"" +
               Lower(*identity.productId) + "\", " + tag;
    }
    return "KERNEL==\"" + fs::path(identity.device).filename().string() + "\", " + tag;
}

}  // namespace

std::vector<PortGrab> FindPortGrabbers(const PortIdentity& identity) {
    std::vector<PortGrab> grabs;
    if (!identity.known || !identity.usb) return grabs;
    const std::string root = SystemRoot();
    if (!identity.modemManagerIgnores && ModemManagerRuns(root)) {
        grabs.push_back({PortGrabber::ModemManager, {}, ModemManagerRule(identity)});
    }
    const std::string rules = BrlttyRuleFor(root, identity);
    if (!rules.empty()) grabs.push_back({PortGrabber::Brltty, rules, "sudo apt remove brltty"});
    return grabs;
}

}  // namespace razidoziv
