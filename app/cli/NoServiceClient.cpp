// Where there is no razidozivd (Windows), the command line always opens the ports itself.
#include "ServiceClient.h"

namespace razidoziv::cli {

bool ServiceOnBus() {
    return false;
}

ServiceAnswer CallService(const ServiceRequest&, SweepProgress&) {
    return {};
}

}  // namespace razidoziv::cli
