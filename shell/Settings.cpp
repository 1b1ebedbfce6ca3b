#include "Settings.h"

#include <utility>

#include "PortMapSettings.h"
#include "SettingsStore.h"
#include "Texts.h"

namespace razidoziv {

TScanSettings ScanSettings;
std::string LanguageName = LanguageNames[LanguageEnglish];
int LanguageIndex = LanguageEnglish;
std::string CertificateOrganisation;

namespace {

constexpr char ScanCommNoName[] = "ScanCommNo";
constexpr char ScanBaudRateName[] = "ScanBaudRate";
constexpr char ScanBaudRateNoName[] = "ScanBaudRateNo";
constexpr char LanguageFlagName[] = "LanguageFlag";
constexpr char OrganisationName[] = "Certificate/Organisation";

SettingsStoreFactory& StoreFactory() {
    static SettingsStoreFactory factory;
    return factory;
}

// A missing value leaves the default in place; a value of the wrong kind fails the read.
bool ReadIntegerValue(SettingsStore& store, const char* name, int& target) {
    return !store.ValueExists(name) || store.ReadInteger(name, target);
}

bool ReadStringValue(SettingsStore& store, const char* name, std::string& target) {
    return !store.ValueExists(name) || store.ReadString(name, target);
}

// In the stored order; the first failure ends the reading, and what was read before stays.
bool ReadValues(SettingsStore& store) {
    if (!ReadIntegerValue(store, ScanCommNoName, ScanSettings.commNo)) return false;
    if (!ReadStringValue(store, ScanBaudRateName, ScanSettings.baudRate)) return false;
    if (!ReadIntegerValue(store, ScanBaudRateNoName, ScanSettings.baudRateNo)) return false;
    return ReadStringValue(store, LanguageFlagName, LanguageName);
}

// What a save writes, in the stored order; the first failed write ends it.
bool WriteScanValues(SettingsStore& store) {
    return store.WriteInteger(ScanCommNoName, ScanSettings.commNo) &&
           store.WriteInteger(ScanBaudRateNoName, ScanSettings.baudRateNo) &&
           store.WriteString(ScanBaudRateName, ScanSettings.baudRate);
}

bool WriteLanguageValue(SettingsStore& store) {
    return store.WriteString(LanguageFlagName, LanguageName);
}

// The port map and the organisation are read from the machine-wide store alone, after its
// values and whatever they hold.
void ReadStore(SettingsScope scope) {
    const auto store = MakeSettingsStore(scope);
    if (!store || !store->Open(false)) return;
    ReadValues(*store);
    if (scope == SettingsScope::Machine) {
        SetPortMap(ReadPortMap(*store));
        ReadStringValue(*store, OrganisationName, CertificateOrganisation);
    }
    store->Close();
}

bool SaveTo(SettingsScope scope, bool (*write)(SettingsStore&)) {
    const auto store = MakeSettingsStore(scope);
    if (!store || !store->Open(true)) return false;
    const bool written = write(*store);
    return store->Close() && written;
}

// The machine-wide store first; what it cannot take goes to the operator's own store. Failures
// are swallowed: the values in memory stay and the program goes on with them.
void Save(bool (*write)(SettingsStore&)) {
    if (!SaveTo(SettingsScope::Machine, write)) SaveTo(SettingsScope::Operator, write);
}

}  // namespace

std::unique_ptr<SettingsStore> MakeSettingsStore(SettingsScope scope) {
    const SettingsStoreFactory& factory = StoreFactory();
    return factory ? factory(scope) : MakeSystemSettingsStore(scope);
}

void SetSettingsStoreFactory(SettingsStoreFactory factory) {
    StoreFactory() = std::move(factory);
}

void ResetSettingsState() {
    ScanSettings = TScanSettings{};
    LanguageName = LanguageNames[LanguageEnglish];
    LanguageIndex = LanguageEnglish;
    CertificateOrganisation.clear();
}

// The operator's own values stand over the machine-wide ones, value by value; each store's
// reading ends at its first value of the wrong kind. A store that does not open leaves no port
// map.
void LoadSettings() {
    ResetSettingsState();
    SetPortMap({});
    ReadStore(SettingsScope::Machine);
    ReadStore(SettingsScope::Operator);
    LanguageIndex = LanguageIndexOf(LanguageName);
}

void SaveScanSettings() {
    Save(WriteScanValues);
}

void SaveLanguage() {
    Save(WriteLanguageValue);
}

}  // namespace razidoziv
