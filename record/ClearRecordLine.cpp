// A line of the record of clears, as RFC 4180 writes a CSV record. Every field is outside input
// for a spreadsheet, and is written so that opened in one, whichever separator (comma,
// semicolon, tab) and trimming it is opened with, it stays the text it was:
// - A control byte (0x00-0x1F, 0x7F), and a byte that is not part of UTF-8 (a device path or a
//   name in another encoding), is written as \xHH and a backslash as \\, so that no raw line
//   end, tab or escape sequence is ever in the file, every line is UTF-8 as the reader takes it,
//   and the text reads back exactly.
// - A field is guarded when its first character after any spaces or tabs is = + - or @, when it
//   holds a ; or tab followed (after spaces) by one of them, or when it is a number (digits,
//   perhaps a decimal part and an exponent: a serial number 00001234, a register of digits and
//   its hex), which a spreadsheet would take as one and lose its zeros. A guarded field is
//   shown behind an apostrophe, which spreadsheets take as the mark of text; an apostrophe
//   also goes after each such ; or tab, since a spreadsheet that splits there reads the rest
//   as a cell of its own.
// - A field holding a comma or a quote is quoted.
// The columns' texts are RecordColumns.cpp's: the hex column is the register's exact bytes,
// guarded as any field; the module's fields are shown as the window shows them.
#include <string>
#include <string_view>

#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "TerminalText.h"

namespace razidoziv {

namespace {

constexpr char LineEnd[] = "\r\n";

std::string Quoted(std::string_view field) {
    if (field.find_first_of(",\"") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Escaped(std::string_view text) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        unsigned code = 0;
        const std::size_t length = byte < 0x80 ? 1 : Utf8SequenceLength(text, at, code);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F || length == 0) {
            escaped += "\\x";
            escaped += Digits[byte >> 4];
            escaped += Digits[byte & 0x0F];
        } else {
            escaped.append(text.substr(at, length));
            at += length;
            continue;
        }
        ++at;
    }
    return escaped;
}

bool StartsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@';
}

// Whether a formula starts at text[at], after the characters of skipped.
bool FormulaAt(std::string_view text, std::size_t at, std::string_view skipped) {
    const std::size_t first = text.find_first_not_of(skipped, at);
    return first != std::string_view::npos && StartsFormula(text[first]);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Spaces, digits, a decimal part, an exponent, spaces.
bool NumberLike(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    const auto digits = [&text, &at] {
        const std::size_t first = at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        return at > first;
    };
    if (!digits()) return false;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        if (!digits()) return false;
    }
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        if (!digits()) return false;
    }
    return text.find_first_not_of(' ', at) == std::string_view::npos;
}

// Kept from reading as a formula or a number, by the rule above; a text guarded once is left
// as it is.
std::string Guarded(std::string text) {
    bool guard = NumberLike(text) || FormulaAt(text, 0, " \t");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == ';' || text[i] == '\t') && FormulaAt(text, i + 1, " ")) {
            text.insert(i + 1, 1, '\'');
            guard = true;
        }
    }
    if (guard) text.insert(0, 1, '\'');
    return text;
}

std::string Field(std::string_view text) {
    return Quoted(ClearRecordField(text));
}

}  // namespace

std::string ClearRecordField(std::string_view text) {
    return Guarded(Escaped(text));
}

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
    return Stored(check);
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
    entry.adapterProduct = Guarded(product);
    entry.adapterSerial =
        Guarded(identity.usb ? identity.serialNumber.value_or("") : std::string());
}

const char* ClearRecordFaceName(ProgramFace face) {
    return Stored(face);
}

std::string ClearRecordPort(int port) {
    return port > 0 ? "COM" + std::to_string(port) : std::string();
}

std::string ClearRecordHeader() {
    std::string header(RecordByteOrderMark);
    for (const char* name : RecordColumnNames)
        header += (header.size() == RecordByteOrderMark.size() ? "" : ",") + std::string(name);
    return header + LineEnd;
}

std::string ClearRecordLine(const ClearRecordEntry& entry) {
    std::string line;
    for (int column = 0; column < RecordColumns; ++column) {
        if (column > 0) line += ',';
        line += Field(ColumnRow(column).text(entry));
    }
    return line + LineEnd;
}

}  // namespace razidoziv
