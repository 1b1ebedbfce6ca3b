// On Windows every user may open a serial port; a refused open means another program holds it.
// The reasons use Windows' own terms and say what the operator can do about them.
#include <string>

#include "PassedOverReason.h"
#include "Texts.h"

namespace razidoziv {

namespace {

struct ReasonTexts {
    const char* accessDenied;
    const char* busy;
    const char* notASerialPort;
    const char* other;
};

constexpr ReasonTexts Texts[] = {
    {
        "access denied; Windows does not let this user open the port: ask your administrator",
        "in use; another program has the port open (a terminal program, a modem or "
        "synchronisation tool): close it and scan again",
        "not a serial port",
        "could not be opened",
    },
    {
        "拒绝访问，Windows 不允许此用户打开该端口，请联系管理员",
        "端口被占用，另一个程序正在使用该端口 (如终端程序、调制解调器或同步软件)，"
        "请关闭该程序后重新扫描",
        "不是串口",
        "无法打开",
    },
    {
        "拒絕存取，Windows 不允許此使用者開啟該連接埠，請聯絡系統管理員",
        "連接埠被佔用，另一個程式正在使用該連接埠 (如終端機程式、數據機或同步軟體)，"
        "請關閉該程式後重新掃描",
        "不是序列埠",
        "無法開啟",
    },
};

// The system's words only where the reason alone does not say enough; "Access is denied."
// beside "in use" would only confuse.
std::string WithSystemText(const char* reason, const std::string& systemText) {
    if (systemText.empty()) return reason;
    return std::string(reason) + " (" + systemText + ")";
}

}  // namespace

std::string PassedOverReason(const PassedOverPort& port, int language) {
    const ReasonTexts& texts = Texts[LanguageRow(language)];
    switch (port.reason) {
        case OpenFailure::AccessDenied:
            return texts.accessDenied;
        case OpenFailure::Busy:
            return texts.busy;
        case OpenFailure::NotATerminal:
            return texts.notASerialPort;
        default:
            return WithSystemText(texts.other, port.systemText);
    }
}

}  // namespace razidoziv
