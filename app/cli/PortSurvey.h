#pragma once

#include <vector>

#include "Reports.h"

namespace razidoziv::cli {

// COM1 to COM16, each with what the system knows of its device, and each opened and closed again
// (its settings put back) to learn whether it can be used; nothing is sent.
std::vector<PortReport> SurveyPorts();

// Every serial device of the system, each with the ports among COM1 to COM16 that lead to it;
// nothing is opened.
std::vector<DeviceReport> SurveyDevices();

}  // namespace razidoziv::cli
