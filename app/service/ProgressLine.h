#pragma once

#include <optional>
#include <string>

#include "BenchPort.h"

namespace razidoziv::service {

// A step of a scan or a clear as the work's process tells the service, one line each on its
// standard error; other lines there are the work's own messages.
struct ProgressStep {
    bool finished = false;  // the port's work is over; else a try
    BenchPort port;
    std::string lineSettings;
    int tryNumber = 0;
};

// The line, newline included.
std::string ProgressLineOf(const ProgressStep& step);
// The step a line tells; nothing for a line that is not one.
std::optional<ProgressStep> ProgressStepOf(const std::string& line);

}  // namespace razidoziv::service
