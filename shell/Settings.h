#pragma once

#include <string>

#include "LineSettings.h"

namespace razidoziv {

// The line setting assumed until a sweep finds the module, as its index in LineSettingsTable.
inline constexpr int DefaultLineSettingsIndex = 5;

// Where the module was last found.
struct TScanSettings {
    int commNo = 0;  // 0 or less: none
    std::string baudRate = LineSettingsTable[DefaultLineSettingsIndex];
    int baudRateNo = DefaultLineSettingsIndex;
};

extern TScanSettings ScanSettings;
extern std::string LanguageName;  // as stored in LanguageFlag
extern int LanguageIndex;         // 0 English, 1 simplified Chinese, 2 traditional Chinese
// The organisation a certificate of clearing names: [Certificate] Organisation, from the
// machine-wide store alone, as the administrator set it; empty when not set.
extern std::string CertificateOrganisation;

void LoadSettings();
void SaveScanSettings();
void SaveLanguage();

// Puts the settings in memory back to their defaults (start of the program, tests).
void ResetSettingsState();

}  // namespace razidoziv
