#pragma once

#include <string>

namespace razidoziv {

// Points the machine-wide settings of QSettings at this platform's folder for them; called
// before each use, so a changed environment is followed.
void PrepareSystemSettingsLocation();

// The folder machine-wide settings files go in; empty where the platform keeps them elsewhere.
std::string SystemSettingsFolder();

}  // namespace razidoziv
