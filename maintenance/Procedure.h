#pragma once

#include <functional>

#include "ModuleView.h"
#include "PortLink.h"

namespace razidoziv {

// What the scan and the clear share: the pause before a command, the outcome signals, and
// the view's event loop standing in for the link's waits.

inline constexpr unsigned CommandPauseMs = 100;
inline constexpr int ToneOkHz = 1000;
inline constexpr int ToneFailHz = 300;
inline constexpr int ToneMs = 300;

void PauseBeforeCommand();
// The same pause for one of several ports worked at once: the others go on meanwhile.
Task<bool> PauseBeforeCommand(PortLink& link);
void ShowIndicator(ModuleView& view, bool ok);
void SoundOutcome(ModuleView& view, bool ok);

// While a procedure runs, a transaction waiting for the module lets the view's pending
// events run, so the window repaints and the busy indicator blinks.
class ViewEventPump {
  public:
    explicit ViewEventPump(ModuleView& view);
    ~ViewEventPump();
    ViewEventPump(const ViewEventPump&) = delete;
    ViewEventPump& operator=(const ViewEventPump&) = delete;

  private:
    std::function<void()> previous_;
};

}  // namespace razidoziv
