#pragma once

#include <vector>

#include "ClearNamed.h"
#include "PassedOverPorts.h"
#include "PortScan.h"
#include "Reports.h"

namespace razidoziv::cli {

// The reports of work on several ports at once, in the current language, with the window's
// lines for each module.

// One module as the window would show it after its scan.
ModuleReport ReportOfFinding(const PortFinding& finding);

// A scan of several ports: the first module found in the order of the ports, or with all,
// every module found (one report each in modules); no module: the window's Module Not Find,
// with the ports passed over in the hint.
ModuleReport ReportOfScan(const std::vector<PortFinding>& findings, bool all);

// A clear of named modules: one report per serial number named, in modules; the report
// itself is that of the first named module that was not cleared (which gives the exit status),
// else that of the first named.
ModuleReport ReportOfClear(const BenchClear& bench);

// The ports that were there but would not open.
PassedOverPorts PassedOverOf(const std::vector<PortFinding>& findings);

}  // namespace razidoziv::cli
