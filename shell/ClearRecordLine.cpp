// A line of the record of clears, as RFC 4180 writes a CSV record. The module's fields are
// outside input: they are quoted where a spreadsheet would split them, and one that a
// spreadsheet would take for a formula is shown behind an apostrophe; the hex column keeps
// the register's exact bytes.
#include <iterator>
#include <string>
#include <string_view>

#include "ClearRecord.h"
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

const char* ClearRecordFaceName(ProgramFace face) {
    return face == ProgramFace::CommandLine ? "command line" : "window";
}

std::string ClearRecordPort(int port) {
    return port > 0 ? "COM" + std::to_string(port) : std::string();
}

std::string ClearRecordHeader() {
    return std::string(
               "time,user,machine,face,port,device,line setting,serial number,version,"
               "customer,customer hex,event") +
           LineEnd;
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
    };
    std::string line = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i) line += ',' + fields[i];
    return line + LineEnd;
}

}  // namespace razidoziv
