#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ClearEventLog.h"

namespace razidoziv {

// The clear's events in the Application event log, under the source the installer registers.
constexpr wchar_t EventLogSource[] = L"RaziDoziv";

// The event's id and type in the log: 1 starting, 2 cleared (information), 3 failed and
// 4 not cleared (error).
DWORD EventLogId(ClearEventKind kind);
WORD EventLogType(ClearEventKind kind);

// The insertion strings: first the message with every field below it as NAME=value (what the
// Event Viewer shows), then the program's name, then each field's value in the event's order.
std::vector<std::wstring> EventLogStrings(const ClearEvent& event);

}  // namespace razidoziv
