#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SettingsLocation.h"

namespace razidoziv {

// A key that holds the program's four values (the machine-wide one, or the operator's own), as
// the settings code sees it: open, test, read, write, close. A read fails on a value of the
// other kind.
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

// nullptr where the scope has no store.
using SettingsStoreFactory = std::function<std::unique_ptr<SettingsStore>(SettingsScope)>;

// The store of the scope the settings code uses: the one a test put in place, else the system's.
std::unique_ptr<SettingsStore> MakeSettingsStore(SettingsScope scope);
// An empty factory puts the system's store back.
void SetSettingsStoreFactory(SettingsStoreFactory factory);

// The system's store of the scope (QSettings, TELQUIN / RaziDoziv); nullptr where it has none.
std::unique_ptr<SettingsStore> MakeSystemSettingsStore(SettingsScope scope);

}  // namespace razidoziv
