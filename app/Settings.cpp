#include "Settings.h"

#include <utility>

#include "SettingsStore.h"
#include "Texts.h"

namespace razidoziv {

TScanSettings ScanSettings;
std::string LanguageName = "English";
int LanguageIndex = LanguageEnglish;

namespace {

constexpr char ScanCommNoName[] = "ScanCommNo";
constexpr char ScanBaudRateName[] = "ScanBaudRate";
constexpr char ScanBaudRateNoName[] = "ScanBaudRateNo";
constexpr char LanguageFlagName[] = "LanguageFlag";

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
    if (!ReadStringValue(store, LanguageFlagName, LanguageName)) return false;
    LanguageIndex = LanguageIndexOf(LanguageName);
    return true;
}

}  // namespace

std::unique_ptr<SettingsStore> MakeSettingsStore() {
    const SettingsStoreFactory& factory = StoreFactory();
    return factory ? factory() : MakeSystemSettingsStore();
}

void SetSettingsStoreFactory(SettingsStoreFactory factory) {
    StoreFactory() = std::move(factory);
}

void ResetSettingsState() {
    ScanSettings = TScanSettings{};
    LanguageName = "English";
    LanguageIndex = LanguageEnglish;
}

void LoadSettings() {
    ResetSettingsState();
    const auto store = MakeSettingsStore();
    if (!store || !store->Open(false)) return;
    ReadValues(*store);
    store->Close();
}

// Failures are swallowed: the values in memory stay and the program goes on with them.
void SaveScanSettings() {
    const auto store = MakeSettingsStore();
    if (!store || !store->Open(true)) return;
    if (store->WriteInteger(ScanCommNoName, ScanSettings.commNo) &&
        store->WriteInteger(ScanBaudRateNoName, ScanSettings.baudRateNo)) {
        store->WriteString(ScanBaudRateName, ScanSettings.baudRate);
    }
    store->Close();
}

void SaveLanguage() {
    const auto store = MakeSettingsStore();
    if (!store || !store->Open(true)) return;
    store->WriteString(LanguageFlagName, LanguageName);
    store->Close();
}

}  // namespace razidoziv
