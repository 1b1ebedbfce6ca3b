// Windows has no program that takes serial adapters the way ModemManager and brltty do on a
// Linux desktop; one that holds a port is told of as "in use" when the port is opened.
#include "PortGrabbers.h"

namespace razidoziv {

std::vector<PortGrab> FindPortGrabbers(const PortIdentity&) {
    return {};
}

}  // namespace razidoziv
