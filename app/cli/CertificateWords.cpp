#include "CertificateWords.h"

#include <QJsonArray>
#include <QString>

#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "JsonWords.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

// Whether the document's word is the one the JSON spells the record's value with.
bool Is(std::string_view word, WordKind kind, std::string_view recorded) {
    const char* spelled = WordOf(kind, recorded);
    return spelled != nullptr && word == spelled;
}

bool IsOutcome(std::string_view word, RecordClear::Outcome outcome) {
    return Is(word, WordKind::Outcome, OutcomeName(outcome));
}

bool IsCheck(std::string_view word, ClearCheck check) {
    return Is(word, WordKind::Check, ClearRecordCheckName(check));
}

constexpr CertificateWords Table[] = {
    {
        "Certificate of Clearing",
        "Summary of Clearing",
        "The customer register of the module below was cleared, as the record of clears and the "
        "system journal show.",
        "The customer register of the module below was cleared, as the record of clears shows. "
        "No system journal witnessed it: this certificate rests on the record alone.",
        "Organisation",
        "Station",
        "Operator",
        "Started",
        "Completed",
        "Time taken",
        "{S} s",
        "UTC",
        "local time",
        "Module",
        "Maker",
        "Model",
        "Serial number",
        "Version",
        "Cleared",
        "the customer register",
        "Content before the clear",
        "Content before the clear (hex)",
        "Method",
        "overwrite with asterisks: the module's clear command (F06) writes 32 asterisks over "
        "the register",
        "Check",
        "read back: the register, read again after the clear (G06), holds what the clear writes",
        "the module's confirmation of the clear (F06)",
        "not recorded",
        "read back",
        "module confirmed",
        "Organisation, station and operator",
        "What was cleared, and how",
        "Tool, port and adapter",
        "Evidence",
        "Outcome",
        "cleared",
        "failed",
        "not cleared: the register read back is not what the clear writes",
        "no outcome: the program ended before the module answered",
        "Tool",
        "cleared with {PROGRAM} ({FACE})",
        "certificate issued by {ISSUER}",
        "window",
        "command line",
        "Port",
        "Device",
        "Line setting",
        "Adapter",
        "By-id link",
        "USB vendor:product",
        "Maker and product",
        "Adapter serial number",
        "none",
        "Journal entry",
        "Journal entry: cursor",
        "Journal entry: boot id",
        "Journal entry: sent by",
        "none: no system journal runs on this machine, so this certificate rests on the record "
        "of clears alone",
        "none: the system journal was left out (RAZIDOZIV_NO_SYSTEM_LOG), so this certificate "
        "rests on the record of clears alone",
        "none: Windows' event log does not name the program that wrote an event, so this "
        "certificate rests on the record of clears alone",
        "the record of clears; each certified clear's lines held against the entries the tool "
        "sent to the system journal",
        "line {LINE} of the record has no entry of the tool in the system journal",
        "the journal entry for line {LINE} of the record was not sent by the tool's programs "
        "(sent by {SENDER})",
        "line {LINE} of the record differs from its journal entry in: {COLUMNS}",
        "the system journal could not be read",
        "Clear id",
        "Record of clears",
        "Signatures",
        "Cleared by",
        "Checked by",
        "Name",
        "Signature",
        "Date",
        "Issued",
        "Page {N} of {M}",
        "#",
        "Certificate",
        "page {N}",
        "no certificate of clearing",
        "{SERIAL}: no clear of this module in the record",
        "Certificate of clearing written to {FILE} ({PAGES} pages)",
        "Certificate of clearing written to {FILE} (1 page)",
        "No certificate of clearing written to {FILE}",
        "{SERIAL}  {TIME}  certificate of clearing, page {N}",
        "{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing",
        "{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing: {WHY}",
        "Signed: its data is {JSON} (SHA-256 {SHA}), signed by {SIGNER} in {SIGNATURE}. Check "
        "it with: razidoziv-cli certificate --verify {JSON} --ca ORG.pem, or openssl cms -verify "
        "-binary -inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null",
        "Signed: {JSON} (SHA-256 {SHA}) and its signature {SIGNATURE} written",
        "{FILE}: verified",
        "{FILE}: NOT verified: {WHY}",
        "Signed by: {SIGNER}",
        "Signed at: {TIME}",
        "SHA-256 of {FILE}: {SHA}",
        "Certifies: {SERIAL}  {TIME}  clear {CLEAR}",
        "unknown",
        "the file is not what was signed: it changed after signing",
        "the signature was not made with the key of the certificate it names",
        "the signer is not trusted: its certificate is not the organisation's given with --ca, "
        "nor issued by it",
        "the signature cannot be read",
        "the trusted certificates (--ca) hold no certificate",
        "this build of the tool checks no signatures",
        "{FILE} cannot be read",
    },
    {
        "清除证明",
        "清除汇总",
        "兹证明下列模组的注册单位已被清除，如清除记录及系统日志所示。",
        "兹证明下列模组的注册单位已被清除，如清除记录所示。没有系统日志为此作证：本证明仅以清除记录"
        "为据。",
        "机构",
        "工作站",
        "操作员",
        "开始时间",
        "完成时间",
        "用时",
        "{S} 秒",
        "UTC",
        "本地时间",
        "模组",
        "制造商",
        "型号",
        "序号",
        "版本",
        "清除对象",
        "注册单位",
        "清除前内容",
        "清除前内容 (十六进制)",
        "方法",
        "以星号覆写：模组的清除指令 (F06) 以 32 个星号覆写注册单位",
        "核对",
        "读回：清除后再次读取 (G06) 的注册单位与清除写入的内容相符",
        "模组对清除指令 (F06) 的确认",
        "未记录",
        "读回核对",
        "模组确认",
        "机构、工作站及操作员",
        "清除内容及方法",
        "工具、串口及适配器",
        "证据",
        "结果",
        "已清除",
        "清除失败",
        "未清除：读回的注册单位与清除写入的内容不符",
        "无结果：程序在模组应答之前已结束",
        "工具",
        "以 {PROGRAM} ({FACE}) 清除",
        "证明由 {ISSUER} 出具",
        "窗口",
        "命令行",
        "串口",
        "设备",
        "线路设置",
        "适配器",
        "by-id 链接",
        "USB 厂商:产品",
        "制造商及产品",
        "适配器序号",
        "无",
        "系统日志条目",
        "系统日志条目：游标",
        "系统日志条目：启动 ID",
        "系统日志条目：发送程序",
        "无：本机没有运行系统日志，本证明仅以清除记录为据",
        "无：未使用系统日志 (RAZIDOZIV_NO_SYSTEM_LOG)，本证明仅以清除记录为据",
        "无：Windows 事件日志不记录事件由哪个程序写入，本证明仅以清除记录为据",
        "清除记录；每个获证明的清除，其记录行均与本工具写入系统日志的条目核对一致",
        "记录第 {LINE} 行在系统日志中没有本工具的条目",
        "记录第 {LINE} 行的系统日志条目不是本工具的程序发送的 (发送者 {SENDER})",
        "记录第 {LINE} 行与其系统日志条目不同的列：{COLUMNS}",
        "无法读取系统日志",
        "清除 ID",
        "清除记录",
        "签名",
        "清除人",
        "核对人",
        "姓名",
        "签名",
        "日期",
        "出具时间",
        "第 {N} 页，共 {M} 页",
        "#",
        "证明",
        "第 {N} 页",
        "无清除证明",
        "{SERIAL}：记录中没有此模组的清除",
        "清除证明已写入 {FILE} (共 {PAGES} 页)",
        "清除证明已写入 {FILE} (共 1 页)",
        "未写入清除证明 {FILE}",
        "{SERIAL}  {TIME}  清除证明，第 {N} 页",
        "{SERIAL}  {TIME}  {OUTCOME}：无清除证明",
        "{SERIAL}  {TIME}  {OUTCOME}：无清除证明：{WHY}",
        "已签名：其数据为 {JSON} (SHA-256 {SHA})，由 {SIGNER} 签名于 {SIGNATURE}。核验方法："
        "razidoziv-cli certificate --verify {JSON} --ca ORG.pem，或 openssl cms -verify -binary "
        "-inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null",
        "已签名：已写入 {JSON} (SHA-256 {SHA}) 及其签名 {SIGNATURE}",
        "{FILE}：核验通过",
        "{FILE}：核验未通过：{WHY}",
        "签名者：{SIGNER}",
        "签名时间：{TIME}",
        "{FILE} 的 SHA-256：{SHA}",
        "证明：{SERIAL}  {TIME}  清除 {CLEAR}",
        "未知",
        "文件与签名时的内容不符：签名后已被更改",
        "签名不是以其所列证书的密钥作出的",
        "签名者不受信任：其证书既不是以 --ca 给出的机构证书，也不是由其签发的",
        "无法读取签名",
        "受信任的证书 (--ca) 中没有证书",
        "本工具的此版本不核验签名",
        "无法读取 {FILE}",
    },
    {
        "清除證明",
        "清除彙總",
        "茲證明下列模組的註冊單位已被清除，如清除記錄及系統日誌所示。",
        "茲證明下列模組的註冊單位已被清除，如清除記錄所示。沒有系統日誌為此作證：本證明僅以清除記錄"
        "為據。",
        "機構",
        "工作站",
        "操作員",
        "開始時間",
        "完成時間",
        "耗時",
        "{S} 秒",
        "UTC",
        "本地時間",
        "模組",
        "製造商",
        "型號",
        "序號",
        "版本",
        "清除對象",
        "註冊單位",
        "清除前內容",
        "清除前內容 (十六進位)",
        "方法",
        "以星號覆寫：模組的清除指令 (F06) 以 32 個星號覆寫註冊單位",
        "核對",
        "讀回：清除後再次讀取 (G06) 的註冊單位與清除寫入的內容相符",
        "模組對清除指令 (F06) 的確認",
        "未記錄",
        "讀回核對",
        "模組確認",
        "機構、工作站及操作員",
        "清除內容及方法",
        "工具、串口及轉接器",
        "證據",
        "結果",
        "已清除",
        "清除失敗",
        "未清除：讀回的註冊單位與清除寫入的內容不符",
        "無結果：程式在模組回應之前已結束",
        "工具",
        "以 {PROGRAM} ({FACE}) 清除",
        "證明由 {ISSUER} 出具",
        "視窗",
        "命令列",
        "串口",
        "裝置",
        "線路設定",
        "轉接器",
        "by-id 連結",
        "USB 廠商:產品",
        "製造商及產品",
        "轉接器序號",
        "無",
        "系統日誌項目",
        "系統日誌項目：游標",
        "系統日誌項目：開機 ID",
        "系統日誌項目：傳送程式",
        "無：本機沒有執行系統日誌，本證明僅以清除記錄為據",
        "無：未使用系統日誌 (RAZIDOZIV_NO_SYSTEM_LOG)，本證明僅以清除記錄為據",
        "無：Windows 事件記錄不記錄事件由哪個程式寫入，本證明僅以清除記錄為據",
        "清除記錄；每個獲證明的清除，其記錄行均與本工具寫入系統日誌的項目核對一致",
        "記錄第 {LINE} 行在系統日誌中沒有本工具的項目",
        "記錄第 {LINE} 行的系統日誌項目不是本工具的程式傳送的 (傳送者 {SENDER})",
        "記錄第 {LINE} 行與其系統日誌項目不同的欄：{COLUMNS}",
        "無法讀取系統日誌",
        "清除 ID",
        "清除記錄",
        "簽名",
        "清除人",
        "核對人",
        "姓名",
        "簽名",
        "日期",
        "出具時間",
        "第 {N} 頁，共 {M} 頁",
        "#",
        "證明",
        "第 {N} 頁",
        "無清除證明",
        "{SERIAL}：記錄中沒有此模組的清除",
        "清除證明已寫入 {FILE} (共 {PAGES} 頁)",
        "清除證明已寫入 {FILE} (共 1 頁)",
        "未寫入清除證明 {FILE}",
        "{SERIAL}  {TIME}  清除證明，第 {N} 頁",
        "{SERIAL}  {TIME}  {OUTCOME}：無清除證明",
        "{SERIAL}  {TIME}  {OUTCOME}：無清除證明：{WHY}",
        "已簽章：其資料為 {JSON} (SHA-256 {SHA})，由 {SIGNER} 簽章於 {SIGNATURE}。驗證方法："
        "razidoziv-cli certificate --verify {JSON} --ca ORG.pem，或 openssl cms -verify -binary "
        "-inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null",
        "已簽章：已寫入 {JSON} (SHA-256 {SHA}) 及其簽章 {SIGNATURE}",
        "{FILE}：驗證通過",
        "{FILE}：驗證未通過：{WHY}",
        "簽章者：{SIGNER}",
        "簽章時間：{TIME}",
        "{FILE} 的 SHA-256：{SHA}",
        "證明：{SERIAL}  {TIME}  清除 {CLEAR}",
        "未知",
        "檔案與簽章時的內容不符：簽章後已被更改",
        "簽章不是以其所列憑證的金鑰作出的",
        "簽章者不受信任：其憑證既不是以 --ca 給出的機構憑證，也不是由其簽發的",
        "無法讀取簽章",
        "受信任的憑證 (--ca) 中沒有憑證",
        "本工具的此版本不驗證簽章",
        "無法讀取 {FILE}",
    },
};

}  // namespace

const CertificateWords& CertificateWordsOf(int language) {
    return Table[LanguageRow(language)];
}

const char* CertificateOutcomeWord(std::string_view outcome, const CertificateWords& words) {
    if (IsOutcome(outcome, RecordClear::Outcome::Cleared)) return words.outcomeCleared;
    if (IsOutcome(outcome, RecordClear::Outcome::Failed)) return words.outcomeFailed;
    if (IsOutcome(outcome, RecordClear::Outcome::NotCleared)) return words.outcomeNotCleared;
    return words.outcomeNone;
}

const char* CertificateCheckWord(std::string_view check, const CertificateWords& words) {
    if (IsCheck(check, ClearCheck::ReadBack)) return words.checkReadBack;
    if (IsCheck(check, ClearCheck::ModuleConfirmed)) return words.checkModuleConfirmed;
    return words.checkNotRecorded;
}

const char* CertificateCheckShortWord(std::string_view check, const CertificateWords& words) {
    if (IsCheck(check, ClearCheck::ReadBack)) return words.checkReadBackShort;
    if (IsCheck(check, ClearCheck::ModuleConfirmed)) return words.checkModuleConfirmedShort;
    return words.checkNotRecorded;
}

const char* CertificateFaceWord(std::string_view face, const CertificateWords& words) {
    const char* window = WordOf(WordKind::Face, ClearRecordFaceName(ProgramFace::Window));
    return face == window ? words.faceWindow : words.faceCommandLine;
}

std::string NotWitnessedWhy(const QJsonObject& clear, const CertificateWords& words) {
    const QString witness = clear[QStringLiteral("witness")].toString();
    const std::string line = std::to_string(clear[QStringLiteral("witness_line")].toInt());
    if (witness == QStringLiteral("no_entry")) return WithValue(words.whyNoEntry, "LINE", line);
    if (witness == QStringLiteral("not_the_tool")) {
        const QJsonObject sender = clear[QStringLiteral("witness_sender")].toObject();
        QString who = sender[QStringLiteral("exe")].toString();
        if (who.isEmpty()) who = sender[QStringLiteral("comm")].toString();
        if (who.isEmpty()) who = QStringLiteral("?");
        who += QStringLiteral(", uid ") + sender[QStringLiteral("uid")].toString();
        return WithValue(WithValue(words.whyNotTheTool, "LINE", line), "SENDER", who.toStdString());
    }
    if (witness == QStringLiteral("differs")) {
        QStringList columns;
        for (const QJsonValue column : clear[QStringLiteral("witness_columns")].toArray())
            columns << column.toString();
        return WithValue(WithValue(words.whyDiffers, "LINE", line), "COLUMNS",
                         columns.join(QStringLiteral(", ")).toStdString());
    }
    return words.whyJournalUnread;
}

const char* WitnessWords(const QJsonObject& document, const CertificateWords& words) {
    const QString witness = document[QStringLiteral("witness")].toString();
    if (witness == QStringLiteral("no_journal")) return words.recordAloneNoJournal;
    if (witness == QStringLiteral("no_system_log")) return words.recordAloneNoSystemLog;
    if (witness == QStringLiteral("event_log")) return words.recordAloneEventLog;
    if (witness == QStringLiteral("journal")) return words.witnessJournal;
    return words.whyJournalUnread;
}

std::string WithValue(std::string text, std::string_view name, std::string_view value) {
    const std::string mark = "{" + std::string(name) + "}";
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace razidoziv::cli
