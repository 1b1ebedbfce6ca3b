// A line of the record of clears as an event of the system's log. Unlike the CSV, the fields
// need no quoting: the log keeps each field apart, byte for byte.
#include <string>

#include "ClearRecord.h"
#include "Texts.h"

namespace razidoziv {

namespace {

// The module's bytes inside a one-line message: what would break the line shows as '?'.
std::string OnOneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text;
}

std::string Message(ClearEventKind kind, const std::string& serial, const ClearRecordEntry& entry) {
    const std::string port = entry.port > 0 ? ClearRecordPort(entry.port) : entry.device;
    const std::string what =
        "the customer register of module " + OnOneLine(serial) + " on " + OnOneLine(port);
    switch (kind) {
        case ClearEventKind::Cleared:
            return "Cleared " + what;
        case ClearEventKind::Failed:
            return "Clearing " + what + " failed";
        case ClearEventKind::NotCleared:
            return "Not cleared: " + what;
        case ClearEventKind::Starting:
            break;
    }
    return "Clearing " + what;
}

}  // namespace

ClearEvent ClearRecordEvent(const ClearRecordEntry& entry) {
    const std::string serial = DecodeText(entry.serial, entry.language);
    ClearEvent event;
    event.kind = FromStored<ClearEventKind>(entry.event).value_or(ClearEventKind::Starting);
    event.program = ProgramOf(entry.face);
    event.message = Message(event.kind, serial, entry);
    for (const RecordColumn column : JournalFieldOrder) {
        const RecordColumnRow& row = ColumnRow(column);
        event.fields.push_back({row.field, row.text(entry)});
        if (row.hexField != nullptr)
            event.fields.push_back({row.hexField, ClearRecordHex(*row.bytes(entry))});
    }
    event.fields.push_back({RecordPathField, entry.record});
    if (!entry.caller.empty()) event.fields.push_back({CallerField, entry.caller.said});
    return event;
}

}  // namespace razidoziv
