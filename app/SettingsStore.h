#pragma once

#include <functional>
#include <memory>
#include <string>

namespace razidoziv {

// The machine-wide key that holds the program's four values, as the settings code sees it:
// open, test, read, write, close. A read fails on a value of the other kind.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // Without create, a key that is missing or cannot be read does not open.
    virtual bool Open(bool create) = 0;
    virtual bool ValueExists(const std::string& name) = 0;
    virtual bool ReadInteger(const std::string& name, int& value) = 0;
    virtual bool ReadString(const std::string& name, std::string& value) = 0;
    virtual bool WriteInteger(const std::string& name, int value) = 0;
    virtual bool WriteString(const std::string& name, const std::string& value) = 0;
    // Puts the written values in place; false when they could not be stored.
    virtual bool Close() = 0;
};

using SettingsStoreFactory = std::function<std::unique_ptr<SettingsStore>()>;

// The store the settings code uses: the one a test put in place, else the system's.
std::unique_ptr<SettingsStore> MakeSettingsStore();
// An empty factory puts the system's store back.
void SetSettingsStoreFactory(SettingsStoreFactory factory);

// The system's machine-wide store (QSettings, system scope, TELQUIN / RaziDoziv).
std::unique_ptr<SettingsStore> MakeSystemSettingsStore();

}  // namespace razidoziv
