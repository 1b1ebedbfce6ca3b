#pragma once

#include <string>
#include <vector>

#include "PortIdentity.h"

namespace razidoziv {

// Programs of a desktop system that take serial adapters for their own devices.
enum class PortGrabber {
    ModemManager,  // probes new ports for modems, holding each for a while
    Brltty,        // its udev rules claim some USB serial chips for braille displays
};

struct PortGrab {
    PortGrabber grabber;
    std::string rules;   // brltty: the udev rules file that claims the adapter
    std::string remedy;  // the one line an administrator needs to keep the program away
};

// What on this system may take the device away from the tool; empty where nothing is known
// to (Windows). RAZIDOZIV_SYSTEM_ROOT, when set to an absolute folder, stands for / where the
// udev rules and the running programs are looked for, so that a trial set-up leaves the
// machine's own out.
std::vector<PortGrab> FindPortGrabbers(const PortIdentity& identity);

}  // namespace razidoziv
