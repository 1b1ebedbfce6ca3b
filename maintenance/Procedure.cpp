#include "Procedure.h"

namespace razidoziv {

Task<bool> PauseBeforeCommand(PortLink& link) {
    co_await link.loop.Sleep(CommandPauseMs);
    co_return true;  // a pause cannot fail; a Task carries a value
}

void ShowIndicator(ModuleView& view, bool ok) {
    view.SetIndicator(ok ? IndicatorColour::Yellow : IndicatorColour::Red);
}

void SoundOutcome(ModuleView& view, bool ok) {
    view.Tone(ok ? ToneOkHz : ToneFailHz, ToneMs);
}

}  // namespace razidoziv
