#include "PortClaims.h"

#include <algorithm>

namespace razidoziv::service {

std::optional<int> PortClaims::Claim(const std::vector<std::string>& devices, std::string& busy) {
    for (const auto& [number, held] : claims_) {
        if (held.empty() || devices.empty()) {
            busy = held.empty() ? std::string() : held.front();
            return std::nullopt;
        }
        for (const std::string& device : devices) {
            if (std::find(held.begin(), held.end(), device) != held.end()) {
                busy = device;
                return std::nullopt;
            }
        }
    }
    claims_[next_] = devices;
    return next_++;
}

void PortClaims::Release(int claim) {
    claims_.erase(claim);
}

}  // namespace razidoziv::service
