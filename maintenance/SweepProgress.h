#pragma once

#include <string>

#include "BenchPort.h"

namespace razidoziv {

// What a scan of several ports at once tells while it runs: which setting and which try each
// port is at. The command line shows it on a terminal; elsewhere nothing listens.
class SweepProgress {
  public:
    virtual ~SweepProgress() = default;
    virtual void Trying(const BenchPort& port, const std::string& lineSettings, int tryNumber) = 0;
    // The port's work is over (module found and read, nothing there, or not opened).
    virtual void Finished(const BenchPort& port) = 0;
};

class NoProgress final : public SweepProgress {
  public:
    void Trying(const BenchPort&, const std::string&, int) override {}
    void Finished(const BenchPort&) override {}
};

}  // namespace razidoziv
