// A line of the record of clears, as RFC 4180 writes a CSV record. The module's fields are
// outside input: they are quoted where a spreadsheet would split them, and one that a
// spreadsheet would take for a formula is shown behind an apostrophe; the hex column keeps
// the register's exact bytes.
#include <iterator>
#include <string>
#include <string_view>

#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "Texts.h"

namespace razidoziv {

namespace {

constexpr char LineEnd[] = "\r\n";

std::string Quoted(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string KeptFromFormulas(std::string text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text.insert(0, 1, '\'');
    return text;
}

// As the window shows the module's bytes: in the language's encoding, decoded to UTF-8.
std::string Shown(const std::string& bytes, int language) {
    return Quoted(KeptFromFormulas(DecodeText(bytes, language)));
}

}  // namespace

std::string ClearRecordHex(const std::string& bytes) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0x0F];
    }
    return hex;
}

const char* ClearRecordCheckName(ClearCheck check) {
    switch (check) {
        case ClearCheck::ReadBack:
            return "read back";
        case ClearCheck::ModuleConfirmed:
            return "module confirmed";
        case ClearCheck::None:
            break;
    }
    return "";
}

// The adapter's strings are the adapter's own words, outside input as the module's fields are;
// they are kept from reading as a formula in the values themselves, so that the journal's
// fields say exactly what the record's columns say.
void SetClearRecordAdapter(ClearRecordEntry& entry, const PortIdentity& identity) {
    entry.adapterLink.clear();
    for (const std::string& link : identity.links) {
        if (link.find("/by-id/") != std::string::npos) {
            entry.adapterLink = link;
            break;
        }
    }
    entry.adapterUsb.clear();
    if (identity.usb && identity.vendorId && identity.productId)
        entry.adapterUsb = *identity.vendorId + ':' + *identity.productId;
    std::string product = identity.usb ? identity.manufacturer.value_or("") : std::string();
    if (identity.usb && identity.product && !identity.product->empty())
        product += (product.empty() ? "" : " ") + *identity.product;
    entry.adapterProduct = KeptFromFormulas(product);
    entry.adapterSerial =
        KeptFromFormulas(identity.usb ? identity.serialNumber.value_or("") : std::string());
}

const char* ClearRecordFaceName(ProgramFace face) {
    return face == ProgramFace::CommandLine ? "command line" : "window";
}

std::string ClearRecordPort(int port) {
    return port > 0 ? "COM" + std::to_string(port) : std::string();
}

std::string ClearRecordHeader() {
    std::string header;
    for (const char* name : RecordColumnNames)
        header += (header.empty() ? "" : ",") + std::string(name);
    return header + LineEnd;
}

std::string ClearRecordLine(const ClearRecordEntry& entry) {
    const std::string fields[] = {
        Quoted(entry.time),
        Quoted(entry.user),
        Quoted(entry.machine),
        ClearRecordFaceName(entry.face),
        ClearRecordPort(entry.port),
        Quoted(entry.device),
        Quoted(entry.line),
        Shown(entry.serial, entry.language),
        Shown(entry.version, entry.language),
        Shown(entry.customer, entry.language),
        ClearRecordHex(entry.customer),
        Quoted(entry.event),
        ClearRecordCheckName(entry.check),
        Quoted(entry.reason),
        Quoted(entry.detail),
        Quoted(entry.clear),
        Quoted(entry.adapterLink),
        Quoted(entry.adapterUsb),
        Quoted(entry.adapterProduct),
        Quoted(entry.adapterSerial),
    };
    std::string line = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i) line += ',' + fields[i];
    return line + LineEnd;
}

}  // namespace razidoziv
