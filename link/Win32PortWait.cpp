// A Windows serial handle opened for plain blocking input gives nothing to wait on: the loop
// then tries each port's input every millisecond, so this only lets the time pass.
#include <chrono>

#include "Pause.h"
#include "PortWait.h"

namespace razidoziv {

void WaitForInput(const std::vector<int>& handles, unsigned timeoutMs, std::vector<bool>& ready) {
    ready.assign(handles.size(), false);
    PauseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
}

}  // namespace razidoziv
