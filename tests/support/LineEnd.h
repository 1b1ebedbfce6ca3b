#pragma once

#include <cstdint>
#include <string>

namespace razidoziv::test {

// The far end of a pseudo-terminal the tool talks to in a test (a simulated module, a script),
// as LineTime sees it.
class LineEnd {
  public:
    virtual ~LineEnd() = default;
    virtual std::string TerminalPath() const = 0;
    // False once the far end stopped or hung up: it owes nothing any more.
    virtual bool Serving() const = 0;
    // Requests taken whole so far, and bytes sent so far.
    virtual std::uint64_t FramesTaken() const = 0;
    virtual std::uint64_t BytesSent() const = 0;
    // A request is being taken or answered, or an answer held back is due and not yet sent.
    virtual bool Owes() const = 0;
};

}  // namespace razidoziv::test
