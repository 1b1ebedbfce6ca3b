#pragma once

#include "ModuleView.h"

namespace razidoziv {

// Finds the module (last known place, else a sweep) and shows its identity.
void ScanModule(ModuleView& view);

}  // namespace razidoziv
