// The record's lines printed. The fields are shown as the record has them (the apostrophe that
// kept one from reading as a formula included); text keeps each event on one line, JSON gives
// each column under its own key, as valid UTF-8.
#include "RecordReport.h"

#include <QString>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "Texts.h"

namespace razidoziv::cli {
namespace {

// UTF-8, by LanguageRow.
struct RecordWords {
    const char* starting;
    const char* cleared;
    const char* failed;
    const char* window;
    const char* commandLine;
    const char* version;
    const char* customer;
    const char* own;
    const char* none;
    const char* unreadable;  // {REASON} stands for one of the four below
    const char* badQuoting;
    const char* unfinished;
    const char* columns;  // {N} stands for the number of columns
    const char* badTime;
    const char* refused;
    const char* failedToRead;
};

constexpr RecordWords Table[] = {
    {"starting", "cleared", "failed", "window", "command line", "version", "customer",
     "(own record)", "No line of the record of clears matches.",
     "this line cannot be read ({REASON}) and is passed over", "a quote out of place",
     "the file ends inside it", "{N} columns instead of 12", "its time is not an ISO 8601 time",
     "not read: not a regular file (a device, FIFO, socket or folder, a link out of its folder, "
     "or too large)",
     "could not be read"},
    {"开始清除", "已清除", "清除失败", "窗口", "命令行", "版本", "客户", "(个人记录)",
     "清除记录中没有符合的行。", "无法读取此行 ({REASON})，已跳过", "引号位置错误",
     "文件在此行中结束", "{N} 列而不是 12 列", "时间不是 ISO 8601 时间",
     "未读取：不是普通文件 (设备、管道、套接字、文件夹、指向其文件夹之外的链接或过大)", "无法读取"},
    {"開始清除", "已清除", "清除失敗", "視窗", "命令列", "版本", "客戶", "(個人記錄)",
     "清除記錄中沒有符合的行。", "無法讀取此行 ({REASON})，已略過", "引號位置錯誤",
     "檔案在此行中結束", "{N} 欄而不是 12 欄", "時間不是 ISO 8601 時間",
     "未讀取：不是一般檔案 (裝置、管道、通訊端、資料夾、指向其資料夾之外的連結或過大)", "無法讀取"},
};

std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

std::string_view EventWord(std::string_view event, const RecordWords& words) {
    if (event == "starting") return words.starting;
    if (event == "cleared") return words.cleared;
    if (event == "failed") return words.failed;
    return event;
}

std::string_view FaceWord(std::string_view face, const RecordWords& words) {
    if (face == "window") return words.window;
    if (face == "command line") return words.commandLine;
    return face;
}

// A field on one line: control characters escaped.
void AppendOneLine(std::string& out, std::string_view field) {
    constexpr char Digits[] = "0123456789ABCDEF";
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

// A field as a JSON string; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view field) {
    constexpr char Digits[] = "0123456789abcdef";
    bool ascii = true;
    for (const char c : field) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    const std::string text =
        ascii ? std::string(field)
              : QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()))
                    .toUtf8()
                    .toStdString();
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The record keeps the register's bytes in upper-case hex, as it wrote them; every JSON the
// program prints spells hex in lower case. A column edited into something else stays as written.
std::string JsonHex(std::string_view field) {
    std::string hex(field);
    for (char& c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::string(field);
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return hex;
}

constexpr const char* JsonKeys[RecordColumns] = {
    "time",         "user",   "machine", "face",     "port",         "device",
    "line_setting", "serial", "version", "customer", "customer_hex", "event",
};

void Flush(std::string& out, std::FILE* stream) {
    std::fwrite(out.data(), 1, out.size(), stream);
    out.clear();
}

constexpr std::size_t FlushAt = 1 << 16;

}  // namespace

void PrintRecordText(const std::vector<RecordEvent>& events, int language) {
    const RecordWords& words = Table[LanguageRow(language)];
    if (events.empty()) {
        std::printf("%s\n", words.none);
        return;
    }
    std::string out;
    for (const RecordEvent& event : events) {
        const auto c = [&event](int column) { return event.Column(column); };
        AppendOneLine(out, c(ColumnTime));
        out += "  ";
        AppendOneLine(out, EventWord(c(ColumnEvent), words));
        out += "  ";
        AppendOneLine(out, c(ColumnSerial));
        out += "  ";
        out += words.version;
        out += ' ';
        AppendOneLine(out, c(ColumnVersion));
        out += "  ";
        out += words.customer;
        out += " \"";
        AppendOneLine(out, c(ColumnCustomer));
        out += "\"  ";
        AppendOneLine(out, c(ColumnUser));
        out += '@';
        AppendOneLine(out, c(ColumnMachine));
        out += "  ";
        AppendOneLine(out, FaceWord(c(ColumnFace), words));
        out += "  ";
        AppendOneLine(out, c(ColumnPort));
        out += ' ';
        AppendOneLine(out, c(ColumnDevice));
        out += ' ';
        AppendOneLine(out, c(ColumnLineSetting));
        if (event.scope == RecordScope::Operator) {
            out += "  ";
            out += words.own;
        }
        out += '\n';
        if (out.size() >= FlushAt) Flush(out, stdout);
    }
    Flush(out, stdout);
}

void PrintRecordJson(const std::vector<RecordEvent>& events) {
    std::string out = "[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const RecordEvent& event = events[i];
        out += i == 0 ? "\n{" : ",\n{";
        for (int column = 0; column < RecordColumns; ++column) {
            out += '"';
            out += JsonKeys[column];
            out += "\":";
            if (column == ColumnCustomerHex) {
                AppendJsonString(out, JsonHex(event.Column(column)));
            } else {
                AppendJsonString(out, event.Column(column));
            }
            out += ',';
        }
        out += event.scope == RecordScope::Machine ? "\"record\":\"machine\",\"file\":"
                                                   : "\"record\":\"own\",\"file\":";
        AppendJsonString(out, *event.file);
        out += ",\"line\":" + std::to_string(event.line) + "}";
        if (out.size() >= FlushAt) Flush(out, stdout);
    }
    out += events.empty() ? "]\n" : "\n]\n";
    Flush(out, stdout);
}

void PrintUnreadable(const std::vector<UnreadableLine>& lines, int language) {
    const RecordWords& words = Table[LanguageRow(language)];
    std::string out;
    for (const UnreadableLine& line : lines) {
        std::string reason;
        switch (line.reason) {
            case UnreadableLine::BadQuoting:
                reason = words.badQuoting;
                break;
            case UnreadableLine::Unfinished:
                reason = words.unfinished;
                break;
            case UnreadableLine::ColumnCount:
                reason = Replaced(words.columns, "{N}", std::to_string(line.columns));
                break;
            case UnreadableLine::BadTime:
                reason = words.badTime;
                break;
        }
        out += "razidoziv-cli: " + line.file + ":" + std::to_string(line.line) + ": " +
               Replaced(words.unreadable, "{REASON}", reason) + "\n";
        if (out.size() >= FlushAt) Flush(out, stderr);
    }
    Flush(out, stderr);
}

void PrintNotRead(const std::string& file, const RecordReading& reading, int language) {
    const RecordWords& words = Table[LanguageRow(language)];
    if (reading.state == RecordReading::Refused) {
        std::fprintf(stderr, "razidoziv-cli: %s: %s\n", file.c_str(), words.refused);
    } else if (reading.state == RecordReading::Failed) {
        std::fprintf(stderr, "razidoziv-cli: %s: %s (%s)\n", file.c_str(), words.failedToRead,
                     reading.systemText.c_str());
    }
}

}  // namespace razidoziv::cli
