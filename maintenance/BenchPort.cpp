/*
 * A positive number 3 gives COM3; otherwise the device names the port.
 */
#include "BenchPort.h"

namespace razidoziv {

std::string PortName(const BenchPort& port) {
    return port.number > 0 ? "COM" + std::to_string(port.number) : port.device;
}

}  // namespace razidoziv
