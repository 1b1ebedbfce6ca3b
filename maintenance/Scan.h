#pragma once

#include "LateAnswers.h"
#include "ModuleView.h"
#include "PassedOverPorts.h"
#include "SweepProgress.h"
#include "UnansweredPorts.h"

namespace razidoziv {

// Finds the module (last known place, else a sweep of COM1 to COM16) and shows its identity,
// one port at a time on the window's port. progress hears each step as it happens.
void ScanModule(ModuleView& view, SweepProgress& progress);
// The same, telling which ports were there but would not open, where a module answered only
// after its tries had given up, and, when no module was found, which ports had no device or
// stayed silent.
void ScanModule(ModuleView& view, SweepProgress& progress, PassedOverPorts& passedOver,
                LateAnswers& late, UnansweredPorts& unanswered);
void ScanModule(ModuleView& view, SweepProgress& progress, PassedOverPorts& passedOver,
                LateAnswers& late);
void ScanModule(ModuleView& view, SweepProgress& progress, PassedOverPorts& passedOver);
void ScanModule(ModuleView& view);

}  // namespace razidoziv
