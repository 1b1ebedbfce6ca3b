#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "SweepProgress.h"

namespace razidoziv::cli {

// While several ports are worked at once, one line per port still being swept on standard
// error (port, line setting, try), rewritten in place; only where standard error is a
// terminal, so logs and pipes stay quiet. The lines go when the work is over.
class ProgressBoard final : public SweepProgress {
  public:
    explicit ProgressBoard(int language);
    ~ProgressBoard() override;  // takes the lines away
    ProgressBoard(const ProgressBoard&) = delete;
    ProgressBoard& operator=(const ProgressBoard&) = delete;

    void Trying(const BenchPort& port, const std::string& lineSettings, int tryNumber) override;
    void Finished(const BenchPort& port) override;
    // Takes the lines away, so that what is printed next starts on a clean line.
    void Clear();

  private:
    struct Line {
        std::string port;
        std::string text;  // UTF-8
    };
    void Draw(bool now);

    bool enabled_;
    int language_;
    std::vector<Line> lines_;
    std::size_t shown_ = 0;  // lines on the terminal now
    std::chrono::steady_clock::time_point drawn_{};
    ProgressBoard* before_;  // the board that was on the terminal before this one
};

// Takes away the lines of the board on the terminal now, if any: before a signal ends the
// program, which leaves no board to its end.
void ClearProgressOnScreen();

}  // namespace razidoziv::cli
