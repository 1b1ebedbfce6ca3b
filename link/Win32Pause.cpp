// Pauses on Windows: MinGW's sleep_until returns at once for less than a millisecond left,
// and Sleep keeps to the 15.6 ms system tick unless the fine timer is asked for.
#include <windows.h>
// The fine timer, which needs the types of windows.h.
#include <mmsystem.h>

#include "Pause.h"

namespace razidoziv {

void PauseUntil(std::chrono::steady_clock::time_point deadline) {
    using std::chrono::steady_clock;
    const bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
    for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        ::Sleep(static_cast<DWORD>(left.count()));
    }
    if (fine) timeEndPeriod(1);
}

}  // namespace razidoziv
