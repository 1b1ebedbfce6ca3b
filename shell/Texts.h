#pragma once

#include <array>
#include <string>

namespace razidoziv {

enum class TextId {
    txtCompany,
    txtTitle,
    txtScanFirst,
    txtExit,
    txtScanModule,
    txtSerial,
    txtVersion,
    txtScanCom,
    txtInfoOk,
    txtInfoError,
    txtNotFound,
    txtCustomer,
    txtClearRegister,
    txtClearOk,
    txtClearError,
};

inline constexpr int LanguageEnglish = 0;
inline constexpr int LanguageChineseGB = 1;
inline constexpr int LanguageChineseBIG5 = 2;
// The row of a table written in the three languages, in this order, for the language; English
// for a language the program does not know.
inline constexpr int LanguageRow(int language) {
    return language == LanguageChineseGB || language == LanguageChineseBIG5 ? language
                                                                            : LanguageEnglish;
}
// Each language's name as the store keeps it, by LanguageIndex.
inline constexpr std::array<const char*, 3> LanguageNames = {"English", "ChineseGB", "ChineseBIG5"};

// Builds the table once, converting the written texts to each language's encoding; false if a
// text did not convert (it stays empty). Text() before it returns empty strings.
bool BuildTextTable();
void ReleaseTextTable();

// The text in the language's own encoding: ASCII, GB2312 or Big5 bytes.
const std::string& Text(TextId id, int language);
int LanguageIndexOf(const std::string& name);

// The language's bytes as UTF-8, for the screen; a byte the encoding does not know shows as
// U+FFFD. English bytes are read as the Western code page (CP1252).
std::string DecodeText(const std::string& bytes, int language);

// Status lines, in the language's encoding.
std::string ScanningLine(int language);
std::string SerialPlaceholder(int language);
std::string VersionPlaceholder(int language);
std::string CustomerPlaceholder(int language);
std::string PortLine(int language, int port);
std::string SerialLine(int language, const std::string& serial);
std::string VersionLine(int language, const std::string& version);
std::string CustomerLine(int language, const std::string& customer);
std::string InfoOkLine(int language, int port);
std::string InfoErrorLine(int language, int port);

}  // namespace razidoziv
