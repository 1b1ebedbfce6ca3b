#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "SettingsLocation.h"

namespace razidoziv {

// Larger than any settings file this program writes by far; such a file is taken as damaged.
inline constexpr std::size_t MaxSettingsFileBytes = 1024 * 1024;

enum class SettingsFileState {
    Missing,   // nothing at the path
    Usable,    // a regular file of sane size
    Unusable,  // a device, FIFO, socket or folder, too large, or unreadable
};

// Reads the file at path when it is a regular file of at most MaxSettingsFileBytes, without
// ever opening anything else (so nothing can block or be disturbed by the read).
SettingsFileState ReadSettingsFile(const std::string& path, std::string& bytes);

// Where a save of path may write: path itself when it is a regular file or absent; the file a
// link leads to when that is, or will be, a regular file in the same folder. Empty otherwise.
std::string SettingsSaveTarget(const std::string& path);

// True when the path holds nothing or a regular file (a lock file may be made there).
bool IsRegularOrMissing(const std::string& path);

// The settings file at path as a store; reads and saves keep to the rules above.
std::unique_ptr<SettingsPlace> MakeSettingsFilePlace(const std::string& path);

}  // namespace razidoziv
