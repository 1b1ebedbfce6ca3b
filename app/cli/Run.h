#pragma once

#include "CliOptions.h"

namespace razidoziv::cli {

// Runs the command with settings loaded and the language chosen; prints its report and
// returns the exit status.
int RunCommand(const CliOptions& options);

}  // namespace razidoziv::cli
