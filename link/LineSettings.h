#pragma once

#include <array>
#include <cstddef>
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

namespace detail {

constexpr unsigned LeadingNumber(const char* text) {
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<unsigned>(*text - '0');
    return value;
}

constexpr std::size_t DistinctSpeedCount() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < LineSettingsTable.size(); ++i) {
        if (i == 0 ||
            LeadingNumber(LineSettingsTable[i]) != LeadingNumber(LineSettingsTable[i - 1]))
            ++count;
    }
    return count;
}

}  // namespace detail

// The speeds of the table, slowest first, each once: the only speeds a line is ever set to.
inline constexpr auto LineSpeeds = [] {
    std::array<unsigned, detail::DistinctSpeedCount()> speeds{};
    std::size_t count = 0;
    for (const char* line : LineSettingsTable) {
        const unsigned speed = detail::LeadingNumber(line);
        if (count == 0 || speeds[count - 1] != speed) speeds[count++] = speed;
    }
    return speeds;
}();

// Reads "speed,parity,databits,stopbits" ("19200,e,8,1"); nothing for anything else.
std::optional<LineSettings> ParseLineSettings(std::string_view text);

}  // namespace razidoziv
