#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "Clock.h"
#include "PortReaders.h"
#include "PortTask.h"

namespace razidoziv {

class SerialPort;

// Works several ports at the same time on one thread. Each port's work is a Task that waits
// for its input or for a pause through this loop; the loop makes one wait for all of them, up
// to the nearest deadline of any, on the link's clock. A procedure has one loop, which keeps
// what it learns of other programs reading its ports (PortReaders) unless the procedure already
// keeps that (the command line's run).
class PortLoop {
  public:
    // The loop wakes at least this often, so that the program's own events are never held up.
    static constexpr unsigned LongestWaitMs = 20;

    explicit PortLoop(Clock& clock = LinkClock()) : clock_(clock) {}
    PortLoop(const PortLoop&) = delete;
    PortLoop& operator=(const PortLoop&) = delete;

    // Gives the loop a task to run; the caller keeps it until Run returns and reads its result
    // then.
    template <typename T>
    void Start(Task<T>& task) {
        ready_.push_back(task.Handle());
        started_.push_back([&task] { return task.Done(); });
    }
    // Runs until every task started is done; events run after each wait (an ending signal, the
    // window's repainting).
    void Run(const std::function<void()>& events = {});

    std::uint64_t NowMs() { return clock_.NowMs(); }

    // co_await loop.Sleep(ms): lets the time pass for this task alone.
    struct Pause {
        PortLoop& loop;
        std::uint64_t until;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            loop.Park({handle, until, nullptr, nullptr});
        }
        void await_resume() const {}
    };
    Pause Sleep(unsigned ms) { return {*this, NowMs() + ms}; }

    // co_await loop.Input(port, deadline): true when input may be waiting on the port, false
    // when the deadline came first.
    struct InputWait {
        PortLoop& loop;
        const SerialPort& port;
        std::uint64_t deadline;
        bool input = false;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            loop.Park({handle, deadline, &port, &input});
        }
        bool await_resume() const { return input; }
    };
    InputWait Input(const SerialPort& port, std::uint64_t deadlineMs) {
        return {*this, port, deadlineMs};
    }

  private:
    struct Parked {
        std::coroutine_handle<> handle;
        std::uint64_t deadline;
        const SerialPort* port;  // waits for this port's input; nullptr for a pause
        bool* input;
    };

    void Park(const Parked& parked) { parked_.push_back(parked); }
    bool AllDone() const;
    void ResumeReady();
    void WaitForAny();

    Clock& clock_;
    std::deque<std::coroutine_handle<>> ready_;
    std::vector<Parked> parked_;
    std::vector<std::function<bool()>> started_;
    PortReaders readers_;
};

}  // namespace razidoziv
