#pragma once

#include <string>
#include <vector>

#include "PortHolders.h"
#include "SerialDevice.h"

namespace razidoziv {

// A port whose device exists but could not be opened, and why.
struct PassedOverPort {
    int port = 0;  // 0 for a device no port number stands for
    std::string device;
    OpenFailure reason = OpenFailure::Other;
    std::string systemText;           // the system's own words for the failure; may be empty
    std::vector<PortHolder> holders;  // for a busy port, who has it open, where that is known
};

// The ports a scan passed over although something was there. When the scan finds nothing,
// they tell the operator the likely cause: no permission, or another program holds the port.
class PassedOverPorts {
  public:
    // Notes a failed open; an absent device is no news, and a port is noted once. Who holds a
    // busy port is asked at once, while the holder still has it.
    void Note(int port, const std::string& device, OpenFailure reason,
              const std::string& systemText = {});
    bool empty() const { return ports_.empty(); }
    const std::vector<PassedOverPort>& ports() const { return ports_; }

    // One line per port in the language (0, 1, 2), UTF-8; empty when nothing was noted.
    std::string Hint(int language) const;

  private:
    std::vector<PassedOverPort> ports_;
};

}  // namespace razidoziv
