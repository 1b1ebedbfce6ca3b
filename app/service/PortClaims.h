#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace razidoziv::service {

// The ports the service's calls are working now, so that no port has two procedures at once:
// a call names the devices it works, or none for every port.
class PortClaims {
  public:
    // The claim's number when none of the devices (any, for every port) is claimed now;
    // nothing, with the device already claimed in busy ("" for every port), when one is.
    std::optional<int> Claim(const std::vector<std::string>& devices, std::string& busy);
    void Release(int claim);
    bool Empty() const { return claims_.empty(); }

  private:
    std::map<int, std::vector<std::string>> claims_;  // empty devices: every port
    int next_ = 1;
};

}  // namespace razidoziv::service
