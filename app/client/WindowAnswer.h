#pragma once

#include <string>

#include "Clear.h"
#include "Scan.h"

namespace razidoziv::client {

// What the window's procedures in razidozivd found, as their answers carry it: one line of
// JSON each, the module's bytes in hex (they are the module's, not text).

std::string ModuleScanJson(const ModuleScan& scan);
// False, scan untouched, for a document that is not one ModuleScanJson writes.
bool ModuleScanOf(const std::string& json, ModuleScan& scan);

std::string ClearOutcomeJson(WindowClearOutcome outcome);
bool ClearOutcomeOf(const std::string& json, WindowClearOutcome& outcome);

}  // namespace razidoziv::client
