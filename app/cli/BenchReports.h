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

// A scan of ports: with several named, one report per port in the order named (Module Not Find
// for one where none was found, with why); with all, one per module found; either in modules,
// the report itself being the first of those with the gravest status (GravestOf). No module
// anywhere: the window's Module Not Find, with the ports passed over and unanswered in the hint.
ModuleReport ReportOfScan(const std::vector<PortFinding>& findings, bool all);

// A clear of named modules: one report per serial number named, in modules, each showing only
// the module that answered to it; the report itself is the first of them with the gravest
// status (GravestOf), and with several named, the summary says which were cleared and which not.
ModuleReport ReportOfClear(const BenchClear& bench);

// The ports that were there but would not open.
PassedOverPorts PassedOverOf(const std::vector<PortFinding>& findings);

}  // namespace razidoziv::cli
