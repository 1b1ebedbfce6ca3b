// A line of the record of clears as an event of the system's log. Unlike the CSV, the fields
// need no quoting: the log keeps each field apart, byte for byte.
#include <string>

#include "ClearRecord.h"
#include "Texts.h"

namespace razidoziv {

namespace {

ClearEventKind KindOf(const std::string& event) {
    if (event == "cleared") return ClearEventKind::Cleared;
    if (event == "failed") return ClearEventKind::Failed;
    if (event == "not cleared") return ClearEventKind::NotCleared;
    return ClearEventKind::Starting;
}

const char* ProgramName(ProgramFace face) {
    return face == ProgramFace::CommandLine ? "razidoziv-cli" : "razidoziv";
}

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
    event.kind = KindOf(entry.event);
    event.program = ProgramName(entry.face);
    event.message = Message(event.kind, serial, entry);
    event.fields = {
        {"RAZIDOZIV_EVENT", entry.event},
        {"RAZIDOZIV_SERIAL", serial},
        {"RAZIDOZIV_SERIAL_HEX", ClearRecordHex(entry.serial)},
        {"RAZIDOZIV_VERSION", DecodeText(entry.version, entry.language)},
        {"RAZIDOZIV_VERSION_HEX", ClearRecordHex(entry.version)},
        {"RAZIDOZIV_CUSTOMER", DecodeText(entry.customer, entry.language)},
        {"RAZIDOZIV_CUSTOMER_HEX", ClearRecordHex(entry.customer)},
        {"RAZIDOZIV_PORT", ClearRecordPort(entry.port)},
        {"RAZIDOZIV_DEVICE", entry.device},
        {"RAZIDOZIV_LINE_SETTING", entry.line},
        {"RAZIDOZIV_FACE", ClearRecordFaceName(entry.face)},
        {"RAZIDOZIV_USER", entry.user},
        {"RAZIDOZIV_MACHINE", entry.machine},
        {"RAZIDOZIV_TIME", entry.time},
        {"RAZIDOZIV_CHECK", ClearRecordCheckName(entry.check)},
        {"RAZIDOZIV_REASON", entry.reason},
        {"RAZIDOZIV_DETAIL", entry.detail},
        {"RAZIDOZIV_CLEAR_ID", entry.clear},
        {"RAZIDOZIV_ADAPTER_LINK", entry.adapterLink},
        {"RAZIDOZIV_ADAPTER_USB", entry.adapterUsb},
        {"RAZIDOZIV_ADAPTER_PRODUCT", entry.adapterProduct},
        {"RAZIDOZIV_ADAPTER_SERIAL", entry.adapterSerial},
        {"RAZIDOZIV_RECORD", entry.record},
    };
    // Only a service's clears have a caller apart from the user.
    if (!entry.caller.empty()) event.fields.push_back({"RAZIDOZIV_CALLER", entry.caller});
    return event;
}

}  // namespace razidoziv
