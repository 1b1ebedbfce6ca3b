#pragma once

#include <string>
#include <vector>

#include "BenchPort.h"
#include "ConsoleView.h"
#include "Reports.h"

namespace razidoziv::cli {

// The window's Scan Module, exactly: last place first, then the sweep, which stores the place.
ModuleReport RunScan(ConsoleView& view);

// A scan of the given ports, all at the same time, each as the window scans a port: the outcome
// of every port named, or every module with all. The first place found is stored as the
// window's when it is on COM1 to COM16.
ModuleReport RunBenchScan(const std::vector<BenchPort>& ports, bool all);

// Each named module cleared on whichever port it answers, all ports at the same time; no other
// module is sent F06.
ModuleReport RunBenchClear(const std::vector<BenchPort>& ports,
                           const std::vector<std::string>& serials);

}  // namespace razidoziv::cli
