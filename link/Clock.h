#pragma once

#include <cstdint>

namespace razidoziv {

// Millisecond time and pauses for the link. Monotonic, so that differences never wrap;
// tests and the fuzzer put a scripted clock in its place.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint64_t NowMs() = 0;
    virtual void SleepMs(unsigned ms) = 0;
};

Clock& SystemClock();

// The clock the link uses: the system clock unless UseClock put another one in.
Clock& LinkClock();
void UseClock(Clock* clock);  // nullptr puts the system clock back

}  // namespace razidoziv
