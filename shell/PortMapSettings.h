#pragma once

#include "PortMap.h"
#include "SettingsStore.h"

namespace razidoziv {

// The port map as the machine-wide store holds it: group Ports, keys COM1 to COM16, each a
// device path. LoadSettings reads it from the machine-wide store alone, so that only the
// administrator pins ports, and hands it to the link; a port without a usable value keeps the
// platform's own device.
PortMap ReadPortMap(SettingsStore& store);

}  // namespace razidoziv
