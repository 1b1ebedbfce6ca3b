#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace razidoziv {

// Speed, parity, data bits and stop bits of the serial line.
struct LineSettings {
    unsigned baud = 0;
    char parity = 'n';  // 'n' none, 'e' even, 'o' odd
    int dataBits = 8;
    int stopBits = 1;
    bool operator==(const LineSettings&) const = default;
};

// The line settings a port sweep tries, in order; the index is what the store keeps.
inline constexpr std::array<const char*, 12> LineSettingsTable = {
    "4800,n,8,1",  "4800,e,8,1",  "9600,n,8,1",  "9600,e,8,1",  "19200,n,8,1",  "19200,e,8,1",
    "38400,n,8,1", "38400,e,8,1", "57600,n,8,1", "57600,e,8,1", "115200,n,8,1", "115200,e,8,1",
};

// Reads "speed,parity,databits,stopbits" ("19200,e,8,1"); nothing for anything else.
std::optional<LineSettings> ParseLineSettings(std::string_view text);

}  // namespace razidoziv
