#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MarlokModule.h"

namespace razidoziv::sim {

// Plays a MarlokModule on the master side of a pseudo-terminal, on a thread of its own.
// It keeps the terminal side open itself, so the tool may open and close it at will, and
// reads the line settings from it when a frame comes in. As a real module with a receive
// buffer, it goes on taking frames from the line while it holds replies back: each reply is
// due its delay after its request came in whole, and replies leave in the order of their
// requests, one due early waiting for the one before it.
class PtyModule {
  public:
    explicit PtyModule(ModuleConfig config);
    ~PtyModule();  // stops

    bool Start(std::string& error);
    void Stop();
    // Ends the pseudo-terminal as a module pulled out would; the tool's reads then fail.
    // Start may be called again afterwards: the module is plugged in anew.
    void HangUp();
    // True once the module hung up, on request or by its fault switch, until it starts again.
    bool HungUp() const { return hungUp_; }

    const std::string& TerminalPath() const { return terminalPath_; }
    // Makes linkPath a symbolic link to the terminal, replacing what was there.
    bool LinkAs(const std::string& linkPath);

    // The clock that times the module's delayed answers and stamps the frames it logs, in
    // milliseconds: the steady clock unless replaced, before Start, by the clock of the tool's
    // test, so that a late answer is late by the tool's own measure.
    void UseClock(std::function<std::uint64_t()> nowMs) { nowMs_ = std::move(nowMs); }

    // What a test that waits on the module rather than on the clock needs to know: the
    // requests taken whole so far, the bytes sent so far, and whether an answer is owed now:
    // a request is being taken or answered, or the first of the answers held back is due by
    // the module's clock and not yet sent. A module that hung up owes nothing.
    std::uint64_t FramesTaken() const { return framesTaken_; }
    std::uint64_t BytesSent() const { return bytesSent_; }
    bool Serving() const { return running_ && !hungUp_; }
    bool Owes() const;
    // Where the module learns the line's settings instead of from the terminal, which only
    // shows the speed; nothing means the line is in a state no module would answer on. Set
    // before Start.
    void FollowLine(std::function<std::optional<LineSettings>()> source) {
        lineSource_ = std::move(source);
    }

    std::vector<ReceivedFrame> Log();
    std::string CustomerRegister();
    // Changes the module while it runs.
    template <typename F>
    void Configure(F change) {
        std::lock_guard lock(mutex_);
        change(module_.config());
    }

  private:
    // An answer waiting for its time, or for the answers before it.
    struct HeldAnswer {
        std::vector<std::uint8_t> bytes;
        std::uint64_t dueMs = 0;
        bool hangUp = false;
    };

    void Serve();
    bool Deaf();
    void TakeBytes(const std::uint8_t* bytes, std::size_t count);
    bool SendDueAnswers();
    bool WriteToLine(const std::vector<std::uint8_t>& bytes);
    void HangUpMidReply();
    void AwaitTerminalRead();
    void CloseEnds();
    std::uint64_t NowMs() const;

    std::mutex mutex_;
    MarlokModule module_;
    std::function<std::optional<LineSettings>()> lineSource_;
    int master_ = -1;
    int terminal_ = -1;
    std::string terminalPath_;
    std::vector<std::string> links_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> hungUp_{false};
    std::function<std::uint64_t()> nowMs_;
    std::deque<HeldAnswer> held_;          // the module's thread's own, in request order
    std::atomic<bool> busy_{false};        // taking a request or sending an answer
    std::atomic<std::int64_t> dueMs_{-1};  // when the first answer held back is due; -1: none
    std::atomic<std::uint64_t> framesTaken_{0};
    std::atomic<std::uint64_t> bytesSent_{0};
};

}  // namespace razidoziv::sim
