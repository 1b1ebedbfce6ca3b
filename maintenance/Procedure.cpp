#include "Procedure.h"

#include <utility>

#include "Clock.h"
#include "Frame.h"

namespace razidoziv {

void PauseBeforeCommand() {
    LinkClock().SleepMs(CommandPauseMs);
}

Task<bool> PauseBeforeCommand(PortLink& link) {
    co_await link.loop.Sleep(CommandPauseMs);
    co_return true;
}

void ShowIndicator(ModuleView& view, bool ok) {
    view.SetIndicator(ok ? IndicatorColour::Yellow : IndicatorColour::Red);
}

void SoundOutcome(ModuleView& view, bool ok) {
    view.Tone(ok ? ToneOkHz : ToneFailHz, ToneMs);
}

ViewEventPump::ViewEventPump(ModuleView& view)
    : previous_(SetEventPump([&view] { view.ProcessPendingEvents(); })) {}

ViewEventPump::~ViewEventPump() {
    SetEventPump(std::move(previous_));
}

}  // namespace razidoziv
