// Windows tells an opener only that a port is in use, not by whom: a serial port's handle is
// not listed where an ordinary program could find it.
#include "PortHolders.h"

namespace razidoziv {

std::vector<PortHolder> FindPortHolders(const std::string&) {
    return {};
}

}  // namespace razidoziv
