#pragma once

#include <string>

namespace razidoziv::cli {

// One line on standard error that shows what is being tried, rewritten in place; only where
// standard error is a terminal, so logs and pipes stay quiet.
class ProgressLine {
  public:
    ProgressLine();
    ~ProgressLine();  // takes the line away
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& text);  // UTF-8
    // Takes the line away, so that what is printed next starts on a clean line.
    void Clear();

  private:
    bool enabled_;
    bool shown_ = false;
};

}  // namespace razidoziv::cli
