#pragma once

#include <chrono>

namespace razidoziv {

// Waits until the deadline of the steady clock, to within about a millisecond.
void PauseUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace razidoziv
