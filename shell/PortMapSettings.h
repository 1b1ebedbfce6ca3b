#pragma once

namespace razidoziv {

// Reads the port map (group Ports, keys COM1 to COM16, each a device path) from the
// machine-wide store alone, so that only the administrator pins ports, and hands it to the
// link; LoadSettings does this with the other values. A port without a usable value keeps the
// platform's own device.
void LoadPortMap();

}  // namespace razidoziv
