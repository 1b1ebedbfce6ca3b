#pragma once

#include <string>
#include <vector>

namespace razidoziv::service {

// One call's work, in a process of its own that the service starts: arguments as
// razidoziv-cli takes them (ports, scan or clear, with their ports, serial numbers and
// language). Prints the JSON document on the first line of standard output and the text
// report after it, progress on standard error (ProgressLine), and returns the exit status
// razidoziv-cli would give. callers names who asked, for the record.
int RunWork(const std::vector<std::string>& arguments, const std::string& caller);

}  // namespace razidoziv::service
