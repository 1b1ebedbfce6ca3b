#pragma once

#include <string>
#include <vector>

#include "BenchPort.h"
#include "CliOptions.h"

namespace razidoziv::cli {

// The ports a scan or a clear works: the named ones (--port), else COM1 to COM16; with --all,
// COM1 to COM16 and the named ones. A port named twice, or named by two names of one device,
// is worked once. False, with the reason in error and nothing opened for the work, when a
// named device path has no device or is no serial device; a port that is there but in use or
// refused stays, to be reported as such, and so does a COM port whose device is absent.
bool BenchPortsOf(const CliOptions& options, std::vector<BenchPort>& ports, std::string& error);

// Why a --port value cannot name a port ("unknown port 'COM17'; the ports are COM1 to COM16"):
// a COM port past the ones the program works. Empty when it can.
std::string PortNameMistake(const std::string& value);

// The port a --port value names: COMn, or a device: a bare name such as ttyUSB0 is the one in
// /dev, a path (./ttyUSB0 too) is taken as it is. A device takes the number of the COM port
// that leads to the same device, if one does. False when COMn has no device path.
bool NamedPort(const std::string& value, BenchPort& port);

}  // namespace razidoziv::cli
