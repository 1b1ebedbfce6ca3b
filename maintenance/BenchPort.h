#pragma once

#include <string>

namespace razidoziv {

// A port the command line works: COMn, or a device named by its path.
struct BenchPort {
    int number = 0;      // COMn; 0 for a device that no port number stands for
    std::string device;  // the path that is opened
};

// "COM5", or the device's path when no port number stands for it.
std::string PortName(const BenchPort& port);

}  // namespace razidoziv
