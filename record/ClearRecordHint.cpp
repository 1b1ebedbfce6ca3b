// What the message panel's hint says of the record: the clear is refused when its record cannot
// be written, and the operator is told which file and what stood in the way; a clear kept in the
// operator's own record instead of the machine's is told too, with why, since the administrator
// reads the machine's.
#include <string>

#include "ClearRecord.h"
#include "TextMarks.h"
#include "Texts.h"

namespace razidoziv {

namespace {

// UTF-8, as the window takes hints. {FILE} stands for the record that took the clear, {SECONDS}
// for how long a lock is waited for.
struct HintTexts {
    const char* heading;
    const char* keptElsewhere;
    const char* noFolder;
    const char* notAFile;
    const char* denied;
    const char* locked;
    const char* notWritten;
};

constexpr HintTexts Texts[] = {
    {
        "The register was not cleared: the record of clears could not be written.",
        "The clear is kept in your own record of clears, {FILE}, not in the machine's; tell "
        "the administrator.",
        "its folder could not be made",
        "not a regular file (a device, FIFO, socket or folder, or a link out of its folder, "
        "stands there)",
        "permission denied",
        "another program kept it locked for longer than {SECONDS} s",
        "could not be written",
    },
    {
        "未清除注册单位：无法写入清除记录。",
        "本次清除记录在您自己的清除记录 {FILE} 中，而不在本机的清除记录中；请告知管理员。",
        "无法建立其文件夹",
        "不是普通文件 (该位置是设备、管道、套接字、文件夹或指向其文件夹之外的链接)",
        "没有写入权限",
        "另一个程序锁定该文件超过 {SECONDS} 秒",
        "无法写入",
    },
    {
        "未清除註冊單位：無法寫入清除記錄。",
        "本次清除記錄在您自己的清除記錄 {FILE} 中，而不在本機的清除記錄中；請告知管理員。",
        "無法建立其資料夾",
        "不是一般檔案 (該位置是裝置、管道、通訊端、資料夾或指向其資料夾之外的連結)",
        "沒有寫入權限",
        "另一個程式鎖定該檔案超過 {SECONDS} 秒",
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
            reason =
                Replaced(texts.locked, "{SECONDS}", std::to_string(RecordLockWait.count() / 1000));
            break;
        default:
            reason = texts.notWritten;
            break;
    }
    if (!failure.systemText.empty()) reason += " (" + failure.systemText + ")";
    return reason;
}

std::string Heading(const HintTexts& texts, const std::string& kept) {
    return kept.empty() ? texts.heading : Replaced(texts.keptElsewhere, "{FILE}", kept);
}

}  // namespace

std::string ClearRecordHint(const std::vector<RecordAttempt>& failed, int language,
                            const std::string& kept) {
    const HintTexts& texts = Texts[LanguageRow(language)];
    std::string hint = Heading(texts, kept);
    for (const RecordAttempt& attempt : failed) {
        hint += "\n" + attempt.path + ": " + Reason(attempt.failure, texts);
    }
    return hint;
}

}  // namespace razidoziv
