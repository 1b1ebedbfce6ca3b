#pragma once

#include <map>
#include <string>

namespace razidoziv {

// The port numbers an administrator may pin to a device path.
inline constexpr int FirstMappablePort = 1;
inline constexpr int LastMappablePort = 16;

// Port numbers pinned to device paths, as the machine-wide settings give them; a mapped port
// is that path whatever the platform would name it, so it stays with its adapter when
// adapters are plugged in another order.
using PortMap = std::map<int, std::string>;

// Keeps the entries of ports COM1 to COM16 whose value PortMapPath accepts and that hold no zero
// byte; drops the others.
// An empty map puts every port back to the platform's own device.
void SetPortMap(const PortMap& map);
// The path pinned to COMn; empty when the port is not mapped.
std::string MappedPathOf(int portNumber);

// The device path a value of the map stands for, the platform's way; empty when the value
// cannot name a device (empty, a relative path).
std::string PortMapPath(const std::string& value);

}  // namespace razidoziv
