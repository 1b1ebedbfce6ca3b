#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "MarlokModule.h"

namespace razidoziv::test {

// The marlok-sim program in a process of its own, so that what the tool's process holds
// (descriptors, heap) is the tool's alone. It logs every frame it receives.
class SimProcess {
  public:
    SimProcess() = default;
    ~SimProcess();  // stops it
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts it with its terminal linked as linkPath; asserts on failure.
    void Start(const std::string& linkPath, const std::vector<std::string>& options);
    // Ends it and returns the frames it logged.
    std::vector<sim::ReceivedFrame> Stop();
    // Waits up to timeoutMs until it has logged the frame of the command ("F06"); true once it
    // has. What it logged meanwhile is kept for Stop.
    bool WaitForFrame(const std::string& command, int timeoutMs);

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string logged_;  // what it printed before Stop
};

}  // namespace razidoziv::test
