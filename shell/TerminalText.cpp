#include "TerminalText.h"

#include <cstddef>

namespace razidoziv {

namespace {

void AppendEscape(std::string& out, unsigned value) {
    constexpr char Digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[(value >> 4) & 0x0F];
    out += Digits[value & 0x0F];
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at, unsigned& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

void AppendShownOnTerminal(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        unsigned code = 0;
        const std::size_t length = Utf8SequenceLength(text, at, code);
        if (length == 0) {
            AppendEscape(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            AppendEscape(out, code);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
}

bool IsUtf8(std::string_view text) {
    unsigned code = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at, code);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string ShownOnTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendShownOnTerminal(out, text);
    return out;
}

}  // namespace razidoziv
