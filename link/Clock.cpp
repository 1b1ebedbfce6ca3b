#include "Clock.h"

#include <chrono>

#include "Pause.h"

namespace razidoziv {
namespace {

class SteadyClock final : public Clock {
  public:
    std::uint64_t NowMs() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    // Sleeping to an absolute deadline keeps a late wake-up from stretching the pause
    // by more than the wake-up latency itself.
    void SleepMs(unsigned ms) override {
        PauseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
    }
};

Clock* installed = nullptr;

}  // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

Clock& LinkClock() {
    return installed != nullptr ? *installed : SystemClock();
}

void UseClock(Clock* clock) {
    installed = clock;
}

}  // namespace razidoziv
