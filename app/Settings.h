#pragma once

#include <string>

namespace razidoziv {

// Where the module was last found.
struct TScanSettings {
    int commNo = 0;  // 0 or less: none
    std::string baudRate = "19200,e,8,1";
    int baudRateNo = 5;
};

extern TScanSettings ScanSettings;
extern std::string LanguageName;  // as stored in LanguageFlag
extern int LanguageIndex;         // 0 English, 1 simplified Chinese, 2 traditional Chinese

void LoadSettings();
void SaveScanSettings();
void SaveLanguage();

// Puts the settings in memory back to their defaults (start of the program, tests).
void ResetSettingsState();

}  // namespace razidoziv
