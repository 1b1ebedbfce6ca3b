#pragma once

#include <string>
#include <vector>

#include "ClearRecord.h"

namespace razidoziv::service {

// How the service tells a work who asked: the caller as the record's detail names it, and the
// caller's user, whom the record's lines name.
inline constexpr char CallerVariable[] = "RAZIDOZIV_CALLER";
inline constexpr char CallerUserVariable[] = "RAZIDOZIV_CALLER_USER";

// One call's work, in a process of its own that the service starts: arguments as
// razidoziv-cli takes them (ports, scan or clear, with their ports, serial numbers and
// language). Prints the JSON document on the first line of standard output and the text
// report after it, progress on standard error (ProgressLine), and returns the exit status
// razidoziv-cli would give. caller names who asked, for the record.
int RunWork(const std::vector<std::string>& arguments, const ClearCaller& caller);

}  // namespace razidoziv::service
