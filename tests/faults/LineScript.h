#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LineEnd.h"
#include "PtyPair.h"

namespace razidoziv::test {

using Bytes = std::vector<std::uint8_t>;

// Plays the far end of a bare pseudo-terminal from a script, on a thread of its own, for the
// faults the simulated module has no switch for. Each request frame the tool sends (up to its
// end byte) is answered by the next answer of the script, written in pieces at given times
// after the request came in; requests beyond the script go unanswered. What the tool wrote is
// kept for the test. The times are those of a clock given before Start (a LineTime, so that the
// pieces come when they are due by the tool's own clock), else the steady clock's.
class LineScript final : public LineEnd {
  public:
    struct Piece {
        Bytes bytes;
        int atMs = 0;  // after the request's end byte came in
    };
    struct Answer {
        std::vector<Piece> pieces;
    };

    explicit LineScript(PtyPair& pty) : pty_(pty) {}
    ~LineScript() override;
    LineScript(const LineScript&) = delete;
    LineScript& operator=(const LineScript&) = delete;

    void UseClock(std::function<std::uint64_t()> nowMs) { nowMs_ = std::move(nowMs); }
    void Start(std::vector<Answer> answers);
    void Stop();

    Bytes Received();  // every byte the tool wrote so far
    bool WritesFailed() const { return writesFailed_; }

    std::string TerminalPath() const override { return pty_.terminalPath(); }
    bool Serving() const override { return running_; }
    std::uint64_t FramesTaken() const override { return framesTaken_; }
    std::uint64_t BytesSent() const override { return bytesSent_; }
    bool Owes() const override;

  private:
    void Run(std::vector<Answer> answers);
    bool AwaitRequest();  // false when stopped or the line is gone
    void Play(const Answer& answer);
    std::uint64_t NowMs() const;

    PtyPair& pty_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> writesFailed_{false};
    std::function<std::uint64_t()> nowMs_;
    std::atomic<bool> busy_{false};        // taking a request or writing a piece
    std::atomic<std::int64_t> dueMs_{-1};  // when the next piece is due; -1: none waits
    std::atomic<std::uint64_t> framesTaken_{0};
    std::atomic<std::uint64_t> bytesSent_{0};
    std::mutex mutex_;
    Bytes received_;
};

// Answers for the script.
LineScript::Answer Whole(const Bytes& bytes, int atMs = 0);
LineScript::Answer OneByteEvery(const Bytes& bytes, int everyMs);
LineScript::Answer SplitAt(const Bytes& bytes, std::size_t offset, int gapMs);

}  // namespace razidoziv::test
