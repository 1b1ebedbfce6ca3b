#pragma once

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace razidoziv::test {

// True where umockdev-run is installed.
bool HaveUmockdev();

// razidoziv-cli run under umockdev, which shows it a sysfs and udev database of its own (the
// bench, a .umockdev file) read by the program's own libudev; environment holds the extra
// "NAME=value" entries.
ProgramResult RunCliOnBench(const std::string& bench, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, int timeoutMs);

}  // namespace razidoziv::test
