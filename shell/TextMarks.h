#pragma once

#include <string>

namespace razidoziv {

// The words with their first mark ("{PORT}") put in by the value; a mark not in them leaves
// them as they are.
std::string Replaced(std::string text, const std::string& mark, const std::string& value);

}  // namespace razidoziv
