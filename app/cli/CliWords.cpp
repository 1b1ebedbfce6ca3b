#include "CliWords.h"

#include "TextMarks.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

struct Words {
    const char* absent;
    const char* usable;
    const char* inUse;
    const char* refused;
    const char* otherModule;    // {FOUND}: the serial numbers found; {NAMED}, twice: the one named
    const char* answeredTwice;  // {NAMED} the serial number, {PORTS} where it answered
    const char* cleared;        // {LIST}: the serial numbers, or none
    const char* notCleared;     // follows the cleared words as it is, its space included
    const char* none;
    IdentityWords identity;
};

constexpr Words Table[] = {
    {"absent",
     "usable",
     "in use",
     "refused",
     "Found module {FOUND}, not {NAMED}; {NAMED} was not cleared.",
     "Module {NAMED} answered on {PORTS}; nothing was cleared.",
     "Cleared: {LIST}.",
     " Not cleared: {LIST}.",
     "none",
     {"device", "link", "serial number", "port map"}},
    {"不存在",
     "可用",
     "被占用",
     "被拒绝",
     "找到的模组序号为 {FOUND}，不是 {NAMED}；{NAMED} 未清除。",
     "模组 {NAMED} 在 {PORTS} 都有回应；未清除。",
     "已清除: {LIST}。",
     "未清除: {LIST}。",
     "无",
     {"设备", "链接", "序列号", "端口映射"}},
    {"不存在",
     "可用",
     "被佔用",
     "被拒絕",
     "找到的模組序號為 {FOUND}，不是 {NAMED}；{NAMED} 未清除。",
     "模組 {NAMED} 在 {PORTS} 都有回應；未清除。",
     "已清除: {LIST}。",
     "未清除: {LIST}。",
     "無",
     {"裝置", "連結", "序號", "埠對應"}},
};

struct GrabWords {
    const char* modemManager;
    const char* brltty;  // {RULES}: the rules file
};

constexpr GrabWords GrabTable[] = {
    {"warning: ModemManager runs and may probe this adapter, holding the port meanwhile; "
     "this line in a file of /etc/udev/rules.d keeps it away (then plug the adapter in again):",
     "warning: brltty's udev rules ({RULES}) claim this adapter for a braille display; where "
     "none is used:"},
    {"警告: ModemManager 正在运行，可能会探测此适配器并在此期间占用端口；将下面这行写入 "
     "/etc/udev/rules.d 中的文件即可避免 (然后重新插入适配器):",
     "警告: brltty 的 udev 规则 ({RULES}) 会将此适配器当作盲文显示器占用；若本机不用盲文显示器:"},
    {"警告: ModemManager 正在執行，可能會探測此轉接器並在此期間佔用連接埠；將下面這行寫入 "
     "/etc/udev/rules.d 中的檔案即可避免 (然後重新插入轉接器):",
     "警告: brltty 的 udev 規則 ({RULES}) 會將此轉接器當作點字顯示器佔用；若本機不用點字顯示器:"},
};

const Words& WordsOf(int language) {
    return Table[LanguageRow(language)];
}

}  // namespace

std::string AnsweredTwiceWords(int language, const std::string& serial, const std::string& ports) {
    return Replaced(Replaced(WordsOf(language).answeredTwice, "{NAMED}", serial), "{PORTS}", ports);
}

std::string PortStateWord(PortState state, int language) {
    const Words& words = WordsOf(language);
    switch (state) {
        case PortState::Absent:
            return words.absent;
        case PortState::Usable:
            return words.usable;
        case PortState::InUse:
            return words.inUse;
        default:
            return words.refused;
    }
}

// The named serial number stands twice in the words.
std::string OtherModuleWords(int language, const std::string& found, const std::string& named) {
    const std::string words = Replaced(WordsOf(language).otherModule, "{FOUND}", found);
    return Replaced(Replaced(words, "{NAMED}", named), "{NAMED}", named);
}

std::string ClearSummaryWords(int language, const std::string& cleared,
                              const std::string& notCleared) {
    const Words& words = WordsOf(language);
    std::string summary = Replaced(words.cleared, "{LIST}", cleared.empty() ? words.none : cleared);
    if (notCleared.empty()) return summary;
    return summary + Replaced(words.notCleared, "{LIST}", notCleared);
}

const IdentityWords& IdentityWordsOf(int language) {
    return WordsOf(language).identity;
}

std::string PortGrabWords(PortGrabber grabber, const std::string& rules, int language) {
    const GrabWords& words = GrabTable[LanguageRow(language)];
    if (grabber == PortGrabber::ModemManager) return words.modemManager;
    return Replaced(words.brltty, "{RULES}", rules);
}

const char* PortGrabberName(PortGrabber grabber) {
    return grabber == PortGrabber::ModemManager ? "ModemManager" : "brltty";
}

}  // namespace razidoziv::cli
