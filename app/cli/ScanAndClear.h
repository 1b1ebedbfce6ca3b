#pragma once

#include <string>

#include "ConsoleView.h"
#include "Reports.h"

namespace razidoziv::cli {

// The window's Scan Module, exactly: last place first, then the sweep, which stores the place.
ModuleReport RunScan(ConsoleView& view);
// A complete scan, then the clear, only when the module found has exactly that serial number.
ModuleReport RunClear(ConsoleView& view, const std::string& serial);

}  // namespace razidoziv::cli
