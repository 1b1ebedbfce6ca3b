// Fuzzes the settings file as the program reads it: arbitrary bytes are the machine-wide file's
// whole content (in a private folder), and LoadSettings reads it through the store the program
// uses. Whatever the file says: the values loaded are ones the program can use, the port map
// they bring keeps to its rules, loading leaves the folder as it was, a second load gives the
// same values, and saving what was loaded and loading it again gives them once more.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "FuzzSettingsFolder.h"
#include "LineSettings.h"
#include "PortMap.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "Texts.h"

namespace {

using namespace razidoziv;

constexpr char Target[] = "settings fuzzer";

void Check(bool holds, const char* what) {
    fuzz::Check(Target, holds, what);
}

// Everything LoadSettings sets, as it stands after a load.
struct Loaded {
    TScanSettings scan;
    std::string languageName;
    int languageIndex = 0;
    std::string organisation;
    PortMap mapped;

    bool operator==(const Loaded& other) const {
        return scan.commNo == other.scan.commNo && scan.baudRate == other.scan.baudRate &&
               scan.baudRateNo == other.scan.baudRateNo && languageName == other.languageName &&
               languageIndex == other.languageIndex && organisation == other.organisation &&
               mapped == other.mapped;
    }
};

// A value as C would write it, so zero bytes and line ends show.
std::string Escaped(const std::string& value) {
    std::string text;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            text += c;
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        text += escape;
    }
    return text;
}

// What a failed comparison prints, so the saved input says at once which value moved.
void Describe(const char* when, const Loaded& loaded) {
    std::fprintf(stderr,
                 "%s: ScanCommNo %d, ScanBaudRate \"%s\", ScanBaudRateNo %d, LanguageFlag \"%s\" "
                 "(%d), Organisation \"%s\", %zu mapped ports\n",
                 when, loaded.scan.commNo, Escaped(loaded.scan.baudRate).c_str(),
                 loaded.scan.baudRateNo, Escaped(loaded.languageName).c_str(), loaded.languageIndex,
                 Escaped(loaded.organisation).c_str(), loaded.mapped.size());
    for (const auto& [port, path] : loaded.mapped)
        std::fprintf(stderr, "  COM%d=%s\n", port, Escaped(path).c_str());
}

void CheckSame(const Loaded& first, const Loaded& again, const char* what) {
    if (again == first) return;
    Describe("first load", first);
    Describe("then", again);
    Check(false, what);
}

Loaded Load() {
    LoadSettings();
    Loaded loaded{ScanSettings, LanguageName, LanguageIndex, CertificateOrganisation, {}};
    for (int port = FirstMappablePort; port <= LastMappablePort; ++port) {
        const std::string path = MappedPathOf(port);
        if (!path.empty()) loaded.mapped[port] = path;
    }
    return loaded;
}

// The language the window speaks is one of its three, the one the stored name names, else
// English.
void CheckLanguage(const Loaded& loaded) {
    Check(
        loaded.languageIndex >= 0 && loaded.languageIndex < static_cast<int>(LanguageNames.size()),
        "the language index is 0 to 2");
    if (loaded.languageIndex != LanguageEnglish) {
        Check(loaded.languageName == LanguageNames[loaded.languageIndex],
              "a language other than English is the one the file names");
    }
    for (int language = 0; language < static_cast<int>(LanguageNames.size()); ++language) {
        if (loaded.languageName == LanguageNames[language]) {
            Check(loaded.languageIndex == language, "a named language is the one spoken");
        }
    }
}

// The stored line setting is the one a port is opened with: either it parses to a line the
// program sets (a speed of the table, 5 to 8 data bits, 1 or 2 stop bits, a known parity) or it
// is refused; the default is one of the table's own.
void CheckLine(const Loaded& loaded) {
    const std::optional<LineSettings> line = ParseLineSettings(loaded.scan.baudRate);
    if (!line) {
        Check(loaded.scan.baudRate != LineSettingsTable[DefaultLineSettingsIndex],
              "the default line setting parses");
        return;
    }
    bool known = false;
    for (const unsigned speed : LineSpeeds) known = known || speed == line->baud;
    Check(known, "a line setting that parses has a speed of the table");
    Check(line->dataBits >= 5 && line->dataBits <= 8, "a line's data bits are 5 to 8");
    Check(line->stopBits == 1 || line->stopBits == 2, "a line's stop bits are 1 or 2");
    Check(line->parity == 'n' || line->parity == 'e' || line->parity == 'o',
          "a line's parity is none, even or odd");
}

// The stored port is tried first only when it is above 0; whatever number it is, it names a
// device path or nothing, and a port of COM1 to COM16 always names one.
void CheckPort(const Loaded& loaded) {
    const int port = loaded.scan.commNo;
    const std::string device = DevicePathOf(port);
    Check(device.empty() || device.front() == '/', "the stored port's device is an absolute path");
    if (port < 1) Check(device.empty(), "a port below 1 names no device");
    if (port >= FirstMappablePort && port <= LastMappablePort) {
        Check(!device.empty(), "a port of COM1 to COM16 names a device");
    }
}

// Only ports COM1 to COM16, each pinned to an absolute path the map's rule takes as it is.
void CheckPortMap(const Loaded& loaded) {
    for (const auto& [port, path] : loaded.mapped) {
        Check(!path.empty() && path.front() == '/', "a mapped path is absolute");
        Check(PortMapPath(path) == path, "a mapped path is one the map's rule keeps");
        Check(DevicePathOf(port) == path, "a mapped port opens its mapped path");
    }
    Check(MappedPathOf(FirstMappablePort - 1).empty() && MappedPathOf(LastMappablePort + 1).empty(),
          "no port outside COM1 to COM16 is mapped");
}

void CheckUsable(const Loaded& loaded) {
    CheckLanguage(loaded);
    CheckLine(loaded);
    CheckPort(loaded);
    CheckPortMap(loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzSettingsFolder& folder = fuzz::FuzzSettingsFolder::Get();
    SetSettingsStoreFactory({});
    folder.Write(Target, data, size);

    const Loaded first = Load();
    CheckUsable(first);
    Check(folder.HoldsOnlyTheFile(), "loading leaves no file behind and creates none");
    CheckSame(first, Load(), "loading the same file twice gives the same values");

    SaveScanSettings();
    SaveLanguage();
    Check(folder.HoldsOnlyTheFile(), "saving leaves no lock or copy behind");
    CheckSame(first, Load(), "saving what was loaded and loading it again gives the same values");

    SetPortMap({});
    ResetSettingsState();
    return 0;
}
