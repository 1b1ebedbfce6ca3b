#pragma once

#include <cstdint>
#include <string>

#include "ClearMessageIds.h"

namespace razidoziv::test {

// The MESSAGE_ID the tool's programs send with a record line of the event (a word the
// programs do not write takes the last event's).
inline const char* ClearMessageId(const std::string& event) {
    return razidoziv::ClearMessageId(
        FromStored<ClearEventKind>(event).value_or(ClearEventKind::NotCleared));
}

// A field of journald's export format: NAME=value on a line, or, for a value with a line
// break, NAME, a line break, its length as 64-bit little endian, the bytes, a line break.
inline void AppendExportField(std::string& out, const std::string& name, const std::string& value) {
    if (value.find('\n') == std::string::npos) {
        out += name + '=' + value + '\n';
        return;
    }
    out += name + '\n';
    const std::uint64_t size = value.size();
    for (int i = 0; i < 8; ++i) out += static_cast<char>(size >> (8 * i) & 0xFF);
    out += value + '\n';
}

}  // namespace razidoziv::test
