#pragma once

#include "ModuleView.h"
#include "SweepProgress.h"

namespace razidoziv {

// Finds the module (last known place, else a sweep of COM1 to COM16) and shows its identity,
// one port at a time on the window's port. progress hears each step as it happens.
void ScanModule(ModuleView& view, SweepProgress& progress);
void ScanModule(ModuleView& view);

}  // namespace razidoziv
