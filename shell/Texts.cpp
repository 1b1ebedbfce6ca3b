/*
 * Keeps the program's wording in three languages and hands it out in each language's own byte
 * encoding. BuildTextTable converts the UTF-8 sources into a shared table, which Text reads until
 * ReleaseTextTable empties it. DecodeText goes the other way, from such bytes back to UTF-8, using
 * the same list of encodings.
 */
#include "Texts.h"

#include <array>
#include <cstddef>

#include "CodePage.h"

namespace razidoziv {

namespace {

constexpr int LanguageCount = 3;
// Taken from the last id, so txtClearError must stay at the end of TextId.
constexpr std::size_t TextCount = static_cast<std::size_t>(TextId::txtClearError) + 1;

// The texts as written, UTF-8; the Chinese ones become GB2312 and Big5 bytes in the table.
struct TextSource {
    TextId id;
    const char* english;
    const char* simplified;
    const char* traditional;
};

constexpr TextSource Sources[] = {
    {TextId::txtCompany, "TELQUIN Technology Corp.   www.telquin.com",
     "TELQUIN股份有限公司   www.telquin.com", "TELQUIN股份有限公司   www.telquin.com"},
    {TextId::txtTitle, "TELQUIN MARLOK-F Module Clear V3.20-01",
     "TELQUIN MARLOK-F 加密转换模组清除程式 V3.20-01",
     "TELQUIN MARLOK-F 加密轉換模組清除程式 V3.20-01"},
    {TextId::txtScanFirst, "Start Scan Module!", "请先扫描模组!", "請先掃描模組!"},
    {TextId::txtExit, "Exit", "结束", "結束"},
    {TextId::txtScanModule, "Scan Module", "扫描模组", "掃描模組"},
    {TextId::txtSerial, "S/N", "序号", "序號"},
    {TextId::txtVersion, "VER", "版本", "版本"},
    {TextId::txtScanCom, "Scan COM", "扫描串口", "掃描串口"},
    {TextId::txtInfoOk, "Get Module Info Ok. (COM", "读取模组资讯完成. (串口",
     "讀取模組資訊完成. (串口"},
    {TextId::txtInfoError, "Get Module Info Error. (COM", "读取模组资讯错误. (串口",
     "讀取模組資訊錯誤. (串口"},
    {TextId::txtNotFound, "Module Not Find", "模组没有连线", "模組沒有連線"},
    {TextId::txtCustomer, "Customer", "注册单位", "註冊單位"},
    {TextId::txtClearRegister, "Clear Customer Register", "清除注册单位", "清除註冊單位"},
    {TextId::txtClearOk, "Clear Customer Register Ok", "清除注册单位完成", "清除註冊單位完成"},
    {TextId::txtClearError, "Clear Customer Register Error", "清除注册单位错误",
     "清除註冊單位錯誤"},
};
// Compares the number of rows only; each id must still appear exactly once, since BuildRow files a
// row by its id and not by its position.
static_assert(std::size(Sources) == TextCount);

// The encoding of each language's texts, by LanguageIndex.
// English is read as the Western code page, so a stray byte from a module still shows.
constexpr const char* Encodings[LanguageCount] = {"CP1252", "GB2312", "BIG5"};

using TextTableRows = std::array<std::array<std::string, LanguageCount>, TextCount>;
TextTableRows TextTable;
bool TableBuilt = false;

bool KnownLanguage(int language) {
    return language >= 0 && language < LanguageCount;
}

bool BuildRow(const TextSource& source) {
    auto& row = TextTable[static_cast<std::size_t>(source.id)];
    const char* written[LanguageCount] = {source.english, source.simplified, source.traditional};
    bool ok = true;
    for (int language = 0; language < LanguageCount; ++language) {
        // The conversion stands before "&& ok" so that one failure does not skip the languages
        // after it.
        ok = ConvertEncoding(written[language], "UTF-8", Encodings[language], row[language]) && ok;
    }
    return ok;
}

}  // namespace

bool BuildTextTable() {
    bool ok = true;
    for (const TextSource& source : Sources) ok = BuildRow(source) && ok;
    // Set even after a failed conversion, so Text still serves the rest of the table; the failure
    // shows only in the result.
    TableBuilt = true;
    return ok;
}

// References obtained from Text earlier stay bound to the same strings, which are empty from here
// on.
void ReleaseTextTable() {
    TextTable = {};
    TableBuilt = false;
}

// An unbuilt table or an id or language out of range gives an empty text; it is static because the
// caller receives a reference.
const std::string& Text(TextId id, int language) {
    static const std::string empty;
    const auto index = static_cast<std::size_t>(id);
    if (!TableBuilt || index >= TextCount || !KnownLanguage(language)) return empty;
    return TextTable[index][language];
}

// The match is exact, and a name not in the list counts as English.
int LanguageIndexOf(const std::string& name) {
    for (int language = 0; language < static_cast<int>(LanguageNames.size()); ++language) {
        if (name == LanguageNames[language]) return language;
    }
    return LanguageEnglish;
}

std::string DecodeText(const std::string& bytes, int language) {
    // Must come before Encodings is indexed: language 7, for example, is read as CP1252, whereas
    // Text would return nothing for it.
    if (!KnownLanguage(language)) language = LanguageEnglish;
    return DecodeToUtf8(bytes, Encodings[language]);
}

}  // namespace razidoziv
