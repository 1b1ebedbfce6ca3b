#pragma once

#include <memory>

#include "LineTime.h"
#include "PortFolder.h"
#include "PtyModule.h"

namespace razidoziv::test {

// A simulated module on a pseudo-terminal, linked as COMn in a private port folder, so the
// tool reaches it through OpenCommPort(n, ...) exactly as it reaches a real one.
class SimulatedPort {
  public:
    // The module of the tests: answers at 19200 baud; on a pseudo-terminal only the speed
    // can be compared.
    static sim::ModuleConfig DefaultConfig();

    SimulatedPort() = default;
    ~SimulatedPort();  // stops the module, then removes the folder
    SimulatedPort(const SimulatedPort&) = delete;
    SimulatedPort& operator=(const SimulatedPort&) = delete;

    // Asserts on failure; callers check HasFatalFailure(). With a LineTime the module is timed
    // by it and the link waits on it.
    void Start(sim::ModuleConfig config = DefaultConfig(), int port = 5, LineTime* time = nullptr);

    sim::PtyModule& module() { return *module_; }
    PortFolder& folder() { return *folder_; }
    int port() const { return port_; }

  private:
    std::unique_ptr<PortFolder> folder_;
    std::unique_ptr<sim::PtyModule> module_;
    int port_ = 0;
};

}  // namespace razidoziv::test
