#include "PortLoop.h"

#include <algorithm>

#include "PortWait.h"
#include "SerialPort.h"

namespace razidoziv {

bool PortLoop::AllDone() const {
    return std::all_of(started_.begin(), started_.end(), [](const auto& done) { return done(); });
}

void PortLoop::ResumeReady() {
    while (!ready_.empty()) {
        const std::coroutine_handle<> next = ready_.front();
        ready_.pop_front();
        next.resume();
    }
}

// One wait for every port that waits for input, until the nearest deadline of all. A port that
// cannot be watched is tried again every millisecond.
void PortLoop::WaitForAny() {
    constexpr int Pausing = -1;
    constexpr int Unwatched = -2;
    std::uint64_t now = NowMs();
    std::uint64_t nearest = now + LongestWaitMs;
    std::vector<int> handles;
    std::vector<int> watchedAs;  // per parked task: its place in handles, or how it waits
    for (const Parked& parked : parked_) {
        nearest = std::min(nearest, parked.deadline);
        const int handle = parked.port != nullptr ? parked.port->WaitHandle() : -1;
        if (parked.port == nullptr) {
            watchedAs.push_back(Pausing);
        } else if (handle < 0) {
            watchedAs.push_back(Unwatched);
            nearest = std::min(nearest, now + 1);
        } else {
            watchedAs.push_back(static_cast<int>(handles.size()));
            handles.push_back(handle);
        }
    }
    const auto timeout = static_cast<unsigned>(nearest > now ? nearest - now : 0);
    std::vector<bool> ready;
    if (!handles.empty()) {
        WaitForInput(handles, timeout, ready);
    } else if (timeout > 0) {
        clock_.SleepMs(timeout);
    }
    now = NowMs();
    std::vector<Parked> waiting;
    for (std::size_t i = 0; i < parked_.size(); ++i) {
        const Parked& parked = parked_[i];
        const int as = watchedAs[i];
        const bool input = as == Unwatched || (as >= 0 && ready[static_cast<std::size_t>(as)]);
        if (input || parked.deadline <= now) {
            if (parked.input != nullptr) *parked.input = input;
            ready_.push_back(parked.handle);
        } else {
            waiting.push_back(parked);
        }
    }
    parked_ = std::move(waiting);
}

void PortLoop::Run(const std::function<void()>& events) {
    for (;;) {
        ResumeReady();
        if (AllDone() || parked_.empty()) break;
        WaitForAny();
        readers_.NextStep();
        if (events) events();
    }
    // The tasks given belong to their callers, who may let them go now: a later Run on this
    // loop knows only the tasks given to it.
    started_.clear();
}

}  // namespace razidoziv
