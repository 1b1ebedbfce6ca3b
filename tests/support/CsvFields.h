/*
 * Splits one CSV line in a single pass, a flag telling whether a comma ends the field or belongs
 * to it.
 */
#pragma once

#include <string>
#include <vector>

namespace razidoziv::test {

// The fields of one CSV line (RFC 4180), quotes undone.
inline std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before the plain quote, so "a""b" gives a"b and the field stays quoted.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace razidoziv::test
