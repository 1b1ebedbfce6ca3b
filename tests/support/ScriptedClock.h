#pragma once

#include <cstdint>
#include <vector>

#include "Clock.h"

namespace razidoziv::test {

// A clock that only moves when the link pauses or a test advances it, so transactions that
// wait 250 ms run at once and their timing is exact.
class ScriptedClock final : public Clock {
  public:
    explicit ScriptedClock(std::uint64_t startMs = 0) : now_(startMs) {}

    std::uint64_t NowMs() override { return now_; }
    void SleepMs(unsigned ms) override {
        sleeps_.push_back(ms);
        now_ += ms;
    }

    void Advance(std::uint64_t ms) { now_ += ms; }
    std::uint64_t now() const { return now_; }
    // Every pause asked for, in order.
    const std::vector<unsigned>& sleeps() const { return sleeps_; }
    void ForgetSleeps() { sleeps_.clear(); }

  private:
    std::uint64_t now_;
    std::vector<unsigned> sleeps_;
};

}  // namespace razidoziv::test
