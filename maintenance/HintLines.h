#pragma once

#include <string>

namespace razidoziv {

// Adds lines to an operator's hint, on lines of their own; empty ones add nothing.
inline void AddHintLines(std::string& hint, const std::string& lines) {
    if (lines.empty()) return;
    if (!hint.empty()) hint += '\n';
    hint += lines;
}

}  // namespace razidoziv
