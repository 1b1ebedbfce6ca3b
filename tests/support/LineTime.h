#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "LineEnd.h"

namespace razidoziv::sim {
class PtyModule;
}

namespace razidoziv::test {

// The link's clock for tests on real pseudo-terminals whose outcome must not depend on how the
// machine schedules the tool and the far end. The tool's port is the system's own device,
// watched: every empty read that waits costs one millisecond of this clock, and every pause its
// length, as on a quiet machine; a read that does not wait (the port loop's) costs nothing, the
// loop's own pauses being its time. But while the far end behind the open port owes something
// (a request the tool sent and it has not taken, an answer it is making or that is due, bytes it
// sent that the tool has not read yet) the clock stands still, and a read that does not wait
// waits for it. So a far end kept from running for a while is waited for, a silent one costs
// exactly the limit, and an answer held back on purpose (timed by this clock) comes exactly
// when it is due. The device gives no handle to wait on, so the loop looks at it every
// millisecond of this clock. A far end that owes for more than
// Patience of real time is no longer waited for, so a fault cannot hang the test.
class LineTime final : public Clock {
  public:
    static constexpr std::chrono::seconds Patience{20};

    // Becomes the link's clock and puts the watched system device in as the port's device; a
    // later ResetProgramState takes both out again.
    LineTime();
    ~LineTime() override;
    LineTime(const LineTime&) = delete;
    LineTime& operator=(const LineTime&) = delete;

    // Waits on this far end whenever the tool's port leads to it. A module is timed by this
    // clock from then on: call before starting it.
    void Watch(LineEnd& end);
    void Watch(sim::PtyModule& module);

    // For a far end it cannot watch (a module in a process of its own) that answers every
    // request: from a request until the first byte back, empty reads cost nothing.
    void ExpectEveryRequestAnswered() { expectAnswers_ = true; }
    // Pauses of at least this length cost this clock their length but take no real time.
    void SkipPausesFrom(unsigned ms) { skipPausesFrom_ = ms; }

    std::uint64_t NowMs() override { return nowUs_ / 1000; }
    void SleepMs(unsigned ms) override;

  private:
    class WatchedDevice;
    friend class WatchedDevice;

    void Opened(const std::string& path);
    void Sending(const std::uint8_t* bytes, std::size_t count);
    void Sent(const std::uint8_t* bytes, std::size_t count);
    void EmptyRead();
    // Between requests, bytes left unread (a reply sent twice, bytes after a frame's end) are
    // no debt: the next request drops them.
    bool Owed(bool unreadBytes);

    std::atomic<std::uint64_t> nowUs_{0};
    std::vector<LineEnd*> ends_;
    std::vector<std::unique_ptr<LineEnd>> modules_;
    WatchedDevice* device_ = nullptr;
    bool expectAnswers_ = false;
    unsigned skipPausesFrom_ = 0;  // 0: every pause takes its real time
    // The far end behind the open port, and what the tool did since it opened it.
    bool portOpen_ = false;
    LineEnd* open_ = nullptr;
    std::uint64_t framesSent_ = 0;
    std::uint64_t framesTakenBefore_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t sentAtRequest_ = 0;  // the far end's bytes when the last request went out
    std::uint64_t readAtRequest_ = 0;  // the tool's bytes read then
    std::chrono::steady_clock::time_point owedSince_{};
    bool owing_ = false;
};

}  // namespace razidoziv::test
