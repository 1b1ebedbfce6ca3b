#pragma once

#include "Clear.h"
#include "ModuleView.h"
#include "Scan.h"
#include "Settings.h"

namespace razidoziv {

// Where razidozivd owns the ports, the window's scan and clear run there, and the window
// only shows what they do: every call on the view comes back and is made on the window's.

// Whether the window's procedures go through the service (never with --direct, a trial's own
// ports, or where no service is on the system bus).
bool ProceduresThroughService(bool direct);

// The scan from the stored place; a refusal or a service that does not answer in time ends as
// a scan that found nothing, its reason in the message panel's hint.
ModuleScan ScanThroughService(ModuleView& view, const TScanSettings& stored, int language);
// The clear of the module scanned; a refusal or no answer ends as a clear's error.
WindowClearOutcome ClearThroughService(ModuleView& view, const ModuleScan& module, int language);

}  // namespace razidoziv
