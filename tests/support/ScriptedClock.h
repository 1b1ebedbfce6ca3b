#pragma once

#include <cstdint>
#include <vector>

#include "Clock.h"

namespace razidoziv::test {

// A clock that only moves when the link pauses or a test advances it, so transactions that
// wait 250 ms run at once and their timing is exact. It counts microseconds, so that costs
// below a millisecond (a byte on a fast line) add up as they would in real time.
class ScriptedClock final : public Clock {
  public:
    explicit ScriptedClock(std::uint64_t startMs = 0) : nowUs_(startMs * 1000) {}

    std::uint64_t NowMs() override { return nowUs_ / 1000; }
    void SleepMs(unsigned ms) override {
        sleeps_.push_back(ms);
        nowUs_ += std::uint64_t{ms} * 1000;
    }

    void Advance(std::uint64_t ms) { nowUs_ += ms * 1000; }
    void AdvanceUs(std::uint64_t us) { nowUs_ += us; }
    std::uint64_t now() const { return nowUs_ / 1000; }
    std::uint64_t nowUs() const { return nowUs_; }
    // Every pause asked for, in order.
    const std::vector<unsigned>& sleeps() const { return sleeps_; }
    void ForgetSleeps() { sleeps_.clear(); }

  private:
    std::uint64_t nowUs_;
    std::vector<unsigned> sleeps_;
};

}  // namespace razidoziv::test
