// What an ending signal does once it has reached the event loop, the same on every platform:
// the platform's files bring it there (PosixSignals.cpp, Win32SessionEnd.cpp).
#include <utility>

#include "ProgramSignals.h"

namespace razidoziv {
namespace {

struct SignalState {
    int holds = 0;
    int noted = 0;
    std::function<void(int)> say;
};

SignalState& State() {
    static SignalState state;
    return state;
}

}  // namespace

void SayBeforeEndingSignal(std::function<void(int signal)> say) {
    State().say = std::move(say);
}

EndingSignalHold::EndingSignalHold() {
    ++State().holds;
}

// The work that held the signal has seen it; the next hold starts afresh.
EndingSignalHold::~EndingSignalHold() {
    SignalState& state = State();
    if (--state.holds == 0) state.noted = 0;
}

int EndingSignalNoted() {
    return State().noted;
}

// A second signal while held is the same request: the work under way is already ending.
void TakeEndingSignal(int signal) {
    SignalState& state = State();
    if (state.holds > 0) {
        if (state.noted == 0) state.noted = signal;
        return;
    }
    if (state.say) state.say(signal);
    EndAsSignalled(signal);
}

}  // namespace razidoziv
