// The clear's events in Windows' Application event log. The source is registered by the
// installer with a message file whose every message is its first insertion string, so the
// Event Viewer shows the message with its fields; tools read the fields one by one from the
// strings that follow.
#include "Win32ClearEventLog.h"

#include "ClearMessageIds.h"
#include "Win32Wide.h"

namespace razidoziv {

namespace {

// The source, registered once and kept; null where the log cannot be reached.
HANDLE EventSource() {
    static const HANDLE source = RegisterEventSourceW(nullptr, EventLogSource);
    return source;
}

}  // namespace

DWORD EventLogId(ClearEventKind kind) {
    return ClearEventLogId(kind);
}

WORD EventLogType(ClearEventKind kind) {
    return IsErrorEvent(kind) ? EVENTLOG_ERROR_TYPE : EVENTLOG_INFORMATION_TYPE;
}

std::vector<std::wstring> EventLogStrings(const ClearEvent& event) {
    std::string shown = event.message + "\r\n";
    for (const ClearEventField& field : event.fields) {
        shown += "\r\n" + field.name + '=' + field.value;
    }
    std::vector<std::wstring> strings = {WideOfUtf8(shown), WideOfUtf8(event.program)};
    for (const ClearEventField& field : event.fields) strings.push_back(WideOfUtf8(field.value));
    return strings;
}

bool SendToSystemLog(const ClearEvent& event) {
    const HANDLE source = EventSource();
    if (source == nullptr) return false;
    const std::vector<std::wstring> strings = EventLogStrings(event);
    std::vector<LPCWSTR> pointers;
    for (const std::wstring& text : strings) pointers.push_back(text.c_str());
    return ReportEventW(source, EventLogType(event.kind), 0, EventLogId(event.kind), nullptr,
                        static_cast<WORD>(pointers.size()), 0, pointers.data(), nullptr) != FALSE;
}

}  // namespace razidoziv
