#pragma once

#include <string>
#include <vector>

namespace razidoziv::cli {

// The known word a mistyped one most likely meant: the nearest within two edits (a letter
// added, dropped or changed, or two neighbours swapped), the first of the nearest on a tie;
// empty when none is that near.
std::string NearMiss(const std::string& word, const std::vector<std::string>& known);

}  // namespace razidoziv::cli
