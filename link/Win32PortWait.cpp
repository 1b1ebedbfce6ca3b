// One WaitForMultipleObjects over the events of every port that waits for a reply: each port
// keeps a one-byte read pending while it waits, and its event is signalled when that read ends,
// with a byte or because the line hung up.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>

#include "Pause.h"
#include "PortWait.h"

namespace razidoziv {

void WaitForInput(const std::vector<int>& handles, unsigned timeoutMs, std::vector<bool>& ready) {
    std::vector<HANDLE> events;
    events.reserve(handles.size());
    for (const int handle : handles) events.push_back(LongToHandle(handle));
    const DWORD count = static_cast<DWORD>(events.size());
    const DWORD woke = ::WaitForMultipleObjects(count, events.data(), FALSE, timeoutMs);
    ready.assign(handles.size(), false);
    // A wait the system refuses (more than MAXIMUM_WAIT_OBJECTS events) reads every port after
    // a millisecond, as ports that cannot be watched are.
    if (woke == WAIT_FAILED) {
        PauseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
        ready.assign(handles.size(), true);
        return;
    }
    if (woke >= WAIT_OBJECT_0 + count) return;  // the time is up
    // The wait names the first event signalled; those after it may be signalled too, and stay
    // so until their port reads again.
    const std::size_t first = woke - WAIT_OBJECT_0;
    ready[first] = true;
    for (std::size_t i = first + 1; i < events.size(); ++i) {
        ready[i] = ::WaitForSingleObject(events[i], 0) == WAIT_OBJECT_0;
    }
}

}  // namespace razidoziv
