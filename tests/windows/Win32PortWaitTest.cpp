// The one wait over every port's event, on events of its own: it lasts until its time is up
// without input, and a wait over more events than the system takes still ends at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <vector>

#include "PortWait.h"

namespace razidoziv {
namespace {

using Clock = std::chrono::steady_clock;

class Events {
  public:
    explicit Events(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            events_.push_back(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        }
    }
    ~Events() {
        for (HANDLE event : events_) ::CloseHandle(event);
    }
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    std::vector<int> Handles() const {
        std::vector<int> handles;
        for (HANDLE event : events_) handles.push_back(HandleToLong(event));
        return handles;
    }
    void Signal(std::size_t i) { ::SetEvent(events_[i]); }

  private:
    std::vector<HANDLE> events_;
};

TEST(Win32PortWait, EventsSignalledDuringTheWaitAreAllNamed) {
    Events events(4);
    events.Signal(1);
    events.Signal(3);
    std::vector<bool> ready;
    const auto start = Clock::now();
    WaitForInput(events.Handles(), 2000, ready);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(ready, (std::vector<bool>{false, true, false, true}));
}

TEST(Win32PortWait, WithoutInputTheWaitLastsItsTime) {
    Events events(16);
    std::vector<bool> ready;
    const auto start = Clock::now();
    WaitForInput(events.Handles(), 100, ready);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(95));
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    EXPECT_EQ(ready, std::vector<bool>(16, false));
}

// More than MAXIMUM_WAIT_OBJECTS cannot be waited on at once: every port is read after a
// millisecond, as a port that cannot be watched is, and the wait neither sleeps its time away
// nor returns without that millisecond.
TEST(Win32PortWait, MoreEventsThanOneWaitTakesAreAllReadAfterAMillisecond) {
    Events events(MAXIMUM_WAIT_OBJECTS + 1);
    std::vector<bool> ready;
    const auto start = Clock::now();
    WaitForInput(events.Handles(), 2000, ready);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1));
    EXPECT_LT(took, std::chrono::milliseconds(500));
    EXPECT_EQ(ready, std::vector<bool>(MAXIMUM_WAIT_OBJECTS + 1, true));
}

}  // namespace
}  // namespace razidoziv
