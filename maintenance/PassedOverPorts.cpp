#include "PassedOverPorts.h"

#include <algorithm>
#include <filesystem>

#include "Texts.h"

namespace razidoziv {

namespace {

struct HintTexts {
    const char* heading;
    const char* accessDenied;
    const char* busy;
    const char* notATerminal;
    const char* other;
};

// UTF-8: the tooltip is handed to the window as such, unlike the status lines.
constexpr HintTexts English{
    "Ports passed over:",
    "permission denied; add your user to the dialout group "
    "(sudo adduser $USER dialout) and log in again",
    "busy; another program holds it (a modem manager, a braille driver or a terminal)",
    "not a serial device",
    "could not be opened",
};

constexpr HintTexts SimplifiedChinese{
    "以下串口未能打开：",
    "没有权限，请将用户加入 dialout 组 (sudo adduser $USER dialout) 后重新登录",
    "被占用，另一个程序正在使用它 (如调制解调器管理程序、盲文驱动程序或终端)",
    "不是串口设备",
    "无法打开",
};

constexpr HintTexts TraditionalChinese{
    "以下串口未能開啟：",
    "沒有權限，請將使用者加入 dialout 群組 (sudo adduser $USER dialout) 後重新登入",
    "被佔用，另一個程式正在使用它 (如數據機管理程式、點字驅動程式或終端機)",
    "不是串口裝置",
    "無法開啟",
};

const HintTexts& TextsOf(int language) {
    if (language == LanguageChineseGB) return SimplifiedChinese;
    if (language == LanguageChineseBIG5) return TraditionalChinese;
    return English;
}

const char* ReasonText(const HintTexts& texts, OpenFailure reason) {
    switch (reason) {
        case OpenFailure::AccessDenied:
            return texts.accessDenied;
        case OpenFailure::Busy:
            return texts.busy;
        case OpenFailure::NotATerminal:
            return texts.notATerminal;
        default:
            return texts.other;
    }
}

// The device a port name leads to, so that the operator can look it up (ls -l, fuser).
std::string ResolvedDevice(const std::string& path) {
    std::error_code error;
    std::filesystem::path device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

}  // namespace

void PassedOverPorts::Note(int port, const std::string& device, OpenFailure reason) {
    if (reason == OpenFailure::None || reason == OpenFailure::NoDevice) return;
    auto samePort = [port](const PassedOverPort& p) { return p.port == port; };
    if (std::any_of(ports_.begin(), ports_.end(), samePort)) return;
    ports_.push_back({port, ResolvedDevice(device), reason, {}});
}

std::string PassedOverPorts::Hint(int language) const {
    if (ports_.empty()) return {};
    const HintTexts& texts = TextsOf(language);
    std::string hint = texts.heading;
    for (const PassedOverPort& p : ports_) {
        hint += "\nCOM" + std::to_string(p.port) + " (" + p.device + "): ";
        hint += ReasonText(texts, p.reason);
    }
    return hint;
}

}  // namespace razidoziv
