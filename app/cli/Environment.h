#pragma once

#include <string>

namespace razidoziv::cli {

// Why the environment cannot be run in: a variable that names a folder (the record's, the
// ports') names a relative one. Empty when it can.
std::string EnvironmentMistake();

}  // namespace razidoziv::cli
