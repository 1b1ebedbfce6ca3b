// Why a clear did not start, for the message panel's hint: the clear is refused when its
// record cannot be written, and the operator is told which file and what stood in the way.
#include "ClearRecord.h"
#include "Texts.h"

namespace razidoziv {

namespace {

// UTF-8, as the window takes hints.
struct HintTexts {
    const char* heading;
    const char* noFolder;
    const char* notAFile;
    const char* denied;
    const char* locked;
    const char* notWritten;
};

constexpr HintTexts Texts[] = {
    {
        "The register was not cleared: the record of clears could not be written.",
        "its folder could not be made",
        "not a regular file (a device, FIFO, socket or folder, or a link out of its folder, "
        "stands there)",
        "permission denied",
        "another program kept it locked",
        "could not be written",
    },
    {
        "未清除注册单位：无法写入清除记录。",
        "无法建立其文件夹",
        "不是普通文件 (该位置是设备、管道、套接字、文件夹或指向其文件夹之外的链接)",
        "没有写入权限",
        "另一个程序锁定了该文件",
        "无法写入",
    },
    {
        "未清除註冊單位：無法寫入清除記錄。",
        "無法建立其資料夾",
        "不是一般檔案 (該位置是裝置、管道、通訊端、資料夾或指向其資料夾之外的連結)",
        "沒有寫入權限",
        "另一個程式鎖定了該檔案",
        "無法寫入",
    },
};

std::string Reason(const RecordFailure& failure, const HintTexts& texts) {
    std::string reason;
    switch (failure.kind) {
        case RecordFailure::NoFolder:
            reason = texts.noFolder;
            break;
        case RecordFailure::NotAFile:
            reason = texts.notAFile;
            break;
        case RecordFailure::Denied:
            reason = texts.denied;
            break;
        case RecordFailure::Locked:
            reason = texts.locked;
            break;
        default:
            reason = texts.notWritten;
            break;
    }
    if (!failure.systemText.empty()) reason += " (" + failure.systemText + ")";
    return reason;
}

}  // namespace

std::string ClearRecordHint(const std::vector<RecordAttempt>& failed, int language) {
    const HintTexts& texts = Texts[LanguageRow(language)];
    std::string hint = texts.heading;
    for (const RecordAttempt& attempt : failed) {
        hint += "\n" + attempt.path + ": " + Reason(attempt.failure, texts);
    }
    return hint;
}

}  // namespace razidoziv
