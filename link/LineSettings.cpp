/*
 * Turns a comma-separated line setting into a LineSettings, or into nothing when any part is off.
 * The text is cut into views of the caller's characters, each field is read strictly by itself,
 * and only then are the numbers held against the table's speeds and the ranges for data and stop
 * bits. Nothing is kept between calls.
 */
#include "LineSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace razidoziv {
namespace {

// Gives one field more than there are commas, so empty text yields one empty field and a trailing
// comma an empty last one.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Only decimal digits, nothing else (from_chars alone would accept a sign or stop early).
std::optional<unsigned> ReadNumber(std::string_view field) {
    // Nine digits reach 999999999 at most, which fits a 32-bit unsigned, so from_chars below
    // cannot overflow and its result needs no check.
    if (field.empty() || field.size() > 9) return std::nullopt;
    if (!std::all_of(field.begin(), field.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    unsigned value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

std::optional<char> ReadParity(std::string_view field) {
    if (field.size() != 1) return std::nullopt;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(field[0])));
    if (letter != 'n' && letter != 'e' && letter != 'o') return std::nullopt;
    return letter;
}

}  // namespace

std::optional<LineSettings> ParseLineSettings(std::string_view text) {
    const std::vector<std::string_view> fields = SplitFields(text);
    if (fields.size() != 4) return std::nullopt;
    const std::optional<unsigned> baud = ReadNumber(fields[0]);
    const std::optional<char> parity = ReadParity(fields[1]);
    const std::optional<unsigned> dataBits = ReadNumber(fields[2]);
    const std::optional<unsigned> stopBits = ReadNumber(fields[3]);
    if (!baud || !parity || !dataBits || !stopBits) return std::nullopt;
    if (std::find(LineSpeeds.begin(), LineSpeeds.end(), *baud) == LineSpeeds.end())
        return std::nullopt;
    // The length check refuses "08", which ReadNumber reads as 8.
    if (fields[2].size() != 1 || *dataBits < 5 || *dataBits > 8) return std::nullopt;
    if (fields[3].size() != 1 || (*stopBits != 1 && *stopBits != 2)) return std::nullopt;
    return LineSettings{*baud, *parity, static_cast<int>(*dataBits), static_cast<int>(*stopBits)};
}

}  // namespace razidoziv
