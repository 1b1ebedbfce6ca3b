#include "Procedure.h"

#include "Clock.h"
#include "Frame.h"

namespace razidoziv {

void PauseBeforeCommand() {
    LinkClock().SleepMs(CommandPauseMs);
}

void ShowIndicator(ModuleView& view, bool ok) {
    view.SetIndicator(ok ? IndicatorColour::Yellow : IndicatorColour::Red);
}

void SoundOutcome(ModuleView& view, bool ok) {
    view.Tone(ok ? ToneOkHz : ToneFailHz, ToneMs);
}

ViewEventPump::ViewEventPump(ModuleView& view) {
    SetEventPump([&view] { view.ProcessPendingEvents(); });
}

ViewEventPump::~ViewEventPump() {
    SetEventPump({});
}

}  // namespace razidoziv
