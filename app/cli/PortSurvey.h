#pragma once

#include <vector>

#include "Reports.h"

namespace razidoziv::cli {

// COM1 to COM16, each opened and closed again (its settings put back) to learn whether it can
// be used; nothing is sent.
std::vector<PortReport> SurveyPorts();

}  // namespace razidoziv::cli
