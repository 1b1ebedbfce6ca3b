#pragma once

#include <functional>
#include <vector>

#include "BenchPort.h"
#include "PortScan.h"
#include "Settings.h"
#include "SweepProgress.h"

namespace razidoziv {

// Scans all the ports at the same time, each as the window scans one port: the stored place
// first on its own port, then the line settings in the table's order, then version and
// customer. stored is where the module was found last time. One finding per port, in the order
// of the ports. events runs between waits.
std::vector<PortFinding> ScanPorts(const std::vector<BenchPort>& ports, const TScanSettings& stored,
                                   SweepProgress& progress, const std::function<void()>& events);

// Makes where the module was found the window's place, as the window's sweep does: only for
// COM1 to COM16 and only when a sweep found it (not at the stored place). True when place
// changed so, for the caller to store it.
bool RememberFoundPlace(const PortFinding& finding, TScanSettings& place);

}  // namespace razidoziv
