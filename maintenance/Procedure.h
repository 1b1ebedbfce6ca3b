#pragma once

#include "ModuleView.h"
#include "PortLink.h"

namespace razidoziv {

// What the scan and the clear share: the pause before a command and the outcome signals.

inline constexpr unsigned CommandPauseMs = 100;
inline constexpr int ToneOkHz = 1000;
inline constexpr int ToneFailHz = 300;
inline constexpr int ToneMs = 300;

// The pause before a command; other ports (and the window's events) go on meanwhile.
Task<bool> PauseBeforeCommand(PortLink& link);
void ShowIndicator(ModuleView& view, bool ok);
void SoundOutcome(ModuleView& view, bool ok);

}  // namespace razidoziv
