// Pauses on POSIX systems: the standard library's sleep reaches the deadline closely enough.
#include <thread>

#include "Pause.h"

namespace razidoziv {

void PauseUntil(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace razidoziv
