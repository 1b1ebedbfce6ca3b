#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

namespace razidoziv::test {

// A bare pseudo-terminal: the test holds the master end and also keeps the terminal end open
// (write-only, so that it is no other reader of the port), so settings made on the terminal
// stay while the tool opens and closes it.
class PtyPair {
  public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void Open();  // asserts on failure

    int master() const { return master_; }
    int terminal() const { return terminal_; }
    const std::string& terminalPath() const { return terminalPath_; }

    termios TerminalSettings() const;               // asserts on failure
    void SetTerminalSettings(const termios& mode);  // asserts on failure

    // Bytes the tool wrote, waiting until count have come or timeoutMs passed.
    std::vector<std::uint8_t> ReadFromMaster(std::size_t count, int timeoutMs = 1000);
    void WriteToMaster(const std::vector<std::uint8_t>& bytes);  // asserts on failure
    // Closes the master end and the test's own terminal end: the line hangs up.
    void HangUp();

  private:
    int master_ = -1;
    int terminal_ = -1;
    std::string terminalPath_;
};

}  // namespace razidoziv::test
