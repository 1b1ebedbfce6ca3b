#pragma once

#include <cstdint>
#include <string>

namespace razidoziv::test {

// The MESSAGE_ID the tool's programs send with a record line of the event.
inline const char* ClearMessageId(const std::string& event) {
    if (event == "starting") return "0592482165184920970b49ee65732d55";
    if (event == "cleared") return "e6d5541dfaa244528fc0afec82c0eb96";
    if (event == "failed") return "f888f6c5ea844ff29f693b9068f90331";
    return "5053171818204db5942a813c65941e4f";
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
