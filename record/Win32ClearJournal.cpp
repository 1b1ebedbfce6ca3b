// The clears' events read back from Windows' Application event log, those of the source the
// installer registers. An event's insertion strings are the message with every field below it
// as NAME=value, then the program's name, then each field's value in the same order: the
// names come from the first string, the values from the strings after the second.
//
// The event log records no sending program: any program may write under the source, so the
// entry's comm and exe stay empty and an event cannot be told from one another program wrote.
#include <windows.h>
// After windows.h:
#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ClearJournal.h"
#include "ClearMessageIds.h"
#include "RecordVerification.h"
#include "Win32ClearEventLog.h"
#include "Win32ClearJournal.h"
#include "Win32Wide.h"

namespace razidoziv {

namespace {

std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    if (text != nullptr) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.'))
        wide.pop_back();
    return wide.empty() ? "error " + std::to_string(error) : Utf8OfWide(wide);
}

std::vector<std::string> InsertionStrings(const EVENTLOGRECORD& record, const BYTE* start) {
    std::vector<std::string> strings;
    const wchar_t* at = reinterpret_cast<const wchar_t*>(start + record.StringOffset);
    for (WORD i = 0; i < record.NumStrings; ++i) {
        const std::wstring text(at);
        strings.push_back(Utf8OfWide(text));
        at += text.size() + 1;
    }
    return strings;
}

std::string SidText(const EVENTLOGRECORD& record, const BYTE* start) {
    if (record.UserSidLength == 0) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(const_cast<BYTE*>(start + record.UserSidOffset), &text)) return {};
    const std::string sid = Utf8OfWide(text);
    LocalFree(text);
    return sid;
}

// The event log has no index of the fields: the selection is applied to each event read.
bool Selected(const JournalClearEntry& entry, const JournalSelection& selection) {
    const auto field = [&entry](const char* name) {
        const auto found = entry.fields.find(name);
        return found == entry.fields.end() ? std::string() : found->second;
    };
    if (!selection.serial.empty() && field(ColumnRow(ColumnSerial).field) != selection.serial)
        return false;
    const auto among = [](const std::vector<std::string>& values, const std::string& value) {
        return std::find(values.begin(), values.end(), value) != values.end();
    };
    // Of the clears or of the times, when either is named.
    if ((!selection.clears.empty() || !selection.times.empty()) &&
        !among(selection.clears, field(ColumnRow(ColumnClear).field)) &&
        !among(selection.times, field(ColumnRow(ColumnTime).field))) {
        return false;
    }
    return !selection.sinceUs || entry.realtimeUs >= *selection.sinceUs;
}

void KeepRecord(const BYTE* start, const JournalSelection& selection,
                const ClearEntryVisitor& visit) {
    const auto& record = *reinterpret_cast<const EVENTLOGRECORD*>(start);
    const auto* source = reinterpret_cast<const wchar_t*>(start + sizeof(EVENTLOGRECORD));
    if (std::wstring(source) != EventLogSource) return;
    const DWORD id = record.EventID & 0xFFFF;
    if (std::find(std::begin(ClearEventLogIds), std::end(ClearEventLogIds), id) ==
        std::end(ClearEventLogIds)) {
        return;
    }
    JournalClearEntry entry;
    entry.cursor = std::to_string(record.RecordNumber);
    entry.realtimeUs = static_cast<std::uint64_t>(record.TimeGenerated) * 1000000;
    entry.uid = SidText(record, start);
    entry.fields["EVENT_ID"] = std::to_string(id);
    KeepEventFields(InsertionStrings(record, start), entry);
    if (Selected(entry, selection)) visit(std::move(entry));
}

}  // namespace

void KeepEventFields(const std::vector<std::string>& strings, JournalClearEntry& entry) {
    if (strings.size() < 2) return;
    const std::string& shown = strings[0];
    const std::size_t end = shown.find("\r\n");
    entry.fields["MESSAGE"] = shown.substr(0, end);
    entry.fields["SYSLOG_IDENTIFIER"] = strings[1];
    std::map<std::string, std::string> fields;
    std::size_t at = end == std::string::npos ? shown.size() : end + 2;
    for (std::size_t i = 2; i < strings.size(); ++i) {
        if (shown.compare(at, 2, "\r\n") != 0) return;
        const std::size_t equals = shown.find('=', at + 2);
        if (equals == std::string::npos) return;
        const std::string& value = strings[i];
        if (shown.compare(equals + 1, value.size(), value) != 0) return;
        fields[shown.substr(at + 2, equals - at - 2)] = value;
        at = equals + 1 + value.size();
    }
    if (at != shown.size()) return;
    entry.fields.merge(fields);
}

bool LogNamesTheSender() {
    return false;
}

LogWitness LogWitnessHere() {
    return LogWitness::NamesNoSender;
}

// No service runs the clears here.
std::optional<ServiceSender> ServiceSenderHere() {
    return std::nullopt;
}

std::string UserOfSender(const std::string& uid) {
    return uid;
}

bool ReadClearEntries(const std::string& dir, const JournalSelection& selection,
                      const ClearEntryVisitor& visit, std::string& error) {
    error.clear();
    if (!dir.empty()) {
        error = "Windows reads no journal files: the Application event log is read instead";
        return false;
    }
    const HANDLE log = OpenEventLogW(nullptr, L"Application");
    if (log == nullptr) {
        error = SystemText(GetLastError());
        return false;
    }
    std::vector<BYTE> buffer(1 << 16);
    for (;;) {
        DWORD read = 0;
        DWORD needed = 0;
        if (!ReadEventLogW(log, EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0, buffer.data(),
                           static_cast<DWORD>(buffer.size()), &read, &needed)) {
            const DWORD failure = GetLastError();
            if (failure == ERROR_INSUFFICIENT_BUFFER) {
                buffer.resize(needed);
                continue;
            }
            if (failure != ERROR_HANDLE_EOF) {
                error = SystemText(failure);
                CloseEventLog(log);
                return false;
            }
            break;
        }
        for (DWORD at = 0; at < read;) {
            KeepRecord(buffer.data() + at, selection, visit);
            at += reinterpret_cast<const EVENTLOGRECORD*>(buffer.data() + at)->Length;
        }
    }
    CloseEventLog(log);
    return true;
}

}  // namespace razidoziv
