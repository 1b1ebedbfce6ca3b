#pragma once

#include <string>

namespace razidoziv::cli {

// Why the environment cannot be run in: a variable that names a folder names a relative one,
// which the program would otherwise pass over for its default. Empty when it can.
std::string EnvironmentMistake();

}  // namespace razidoziv::cli
