#pragma once

#include <string>
#include <vector>

#include "BenchPort.h"
#include "CliOptions.h"

namespace razidoziv::cli {

// The ports a scan or a clear works: the named ones (--port), else COM1 to COM16; with --all,
// COM1 to COM16 and the named ones. A port named twice, or named by two names of one device,
// is worked once. False, with the reason in error and nothing opened for the work, when a
// named port has no device or is no serial device; a port that is there but in use or refused
// stays, to be reported as such.
bool BenchPortsOf(const CliOptions& options, std::vector<BenchPort>& ports, std::string& error);

// The port a --port value names: COMn (any n), or a device path, which takes the number of the
// COM port that leads to the same device, if one does. False when COMn has no device.
bool NamedPort(const std::string& value, BenchPort& port);

}  // namespace razidoziv::cli
