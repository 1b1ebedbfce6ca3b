#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "PtyPair.h"

namespace razidoziv::test {

using Bytes = std::vector<std::uint8_t>;

// Plays the far end of a bare pseudo-terminal from a script, on a thread of its own, for the
// faults the simulated module has no switch for. Each request frame the tool sends (up to its
// end byte) is answered by the next answer of the script, written in pieces at given times
// after the request came in; requests beyond the script go unanswered. What the tool wrote is
// kept for the test.
class LineScript {
  public:
    struct Piece {
        Bytes bytes;
        int atMs = 0;  // after the request's end byte came in
    };
    struct Answer {
        std::vector<Piece> pieces;
    };

    explicit LineScript(PtyPair& pty) : pty_(pty) {}
    ~LineScript();
    LineScript(const LineScript&) = delete;
    LineScript& operator=(const LineScript&) = delete;

    void Start(std::vector<Answer> answers);
    void Stop();

    Bytes Received();  // every byte the tool wrote so far
    bool WritesFailed() const { return writesFailed_; }

  private:
    void Run(std::vector<Answer> answers);
    bool AwaitRequest();  // false when stopped or the line is gone
    void Play(const Answer& answer);

    PtyPair& pty_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> writesFailed_{false};
    std::mutex mutex_;
    Bytes received_;
};

// Answers for the script.
LineScript::Answer Whole(const Bytes& bytes, int atMs = 0);
LineScript::Answer OneByteEvery(const Bytes& bytes, int everyMs);
LineScript::Answer SplitAt(const Bytes& bytes, std::size_t offset, int gapMs);

}  // namespace razidoziv::test
