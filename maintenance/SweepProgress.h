#pragma once

#include <string>

#include "BenchPort.h"

namespace razidoziv {

// What a scan tells while it runs, port by port: which port it opened with which setting, each
// try, what it read of the module, and when the port's work is over. The window shows it in its
// panels; the command line on a terminal; elsewhere nothing listens.
class SweepProgress {
  public:
    virtual ~SweepProgress() = default;
    virtual void Opened(const BenchPort&, const std::string& /*lineSettings*/) {}
    virtual void Trying(const BenchPort&, const std::string& /*lineSettings*/, int /*tryNumber*/) {}
    // The module's fields as received, each as soon as it has been read.
    virtual void SerialRead(const BenchPort&, const std::string& /*serial*/) {}
    virtual void VersionRead(const BenchPort&, const std::string& /*version*/) {}
    virtual void CustomerRead(const BenchPort&, const std::string& /*customer*/) {}
    // The port's work is over (module found and read, nothing there, or not opened).
    virtual void Finished(const BenchPort&) {}
};

class NoProgress final : public SweepProgress {};

}  // namespace razidoziv
