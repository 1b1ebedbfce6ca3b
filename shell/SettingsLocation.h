#pragma once

#include <QSettings>
#include <memory>
#include <string>

namespace razidoziv {

// The machine-wide store, and the operator's own that takes the values the machine-wide one
// cannot take from an operator without the right to write it.
enum class SettingsScope { Machine, Operator };

// One store of the program's values while it is open, seen through a QSettings.
class SettingsPlace {
  public:
    virtual ~SettingsPlace() = default;
    // The store's values, or nullptr: without create when there is nothing usable to read,
    // with create when the values may not or cannot be written there.
    virtual QSettings* Open(bool create) = 0;
    // Puts what was written through Open(true) in place; false when it could not be stored.
    virtual bool Commit() = 0;
};

// nullptr where the scope has no store for this user: the administrator writes the
// machine-wide store only.
std::unique_ptr<SettingsPlace> MakeSettingsPlace(SettingsScope scope);

// The folder machine-wide settings files go in; empty where the platform keeps them elsewhere.
std::string SystemSettingsFolder();
// The folder of the operator's own settings files; empty where there is none.
std::string OperatorSettingsFolder();

}  // namespace razidoziv
