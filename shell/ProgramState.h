#pragma once

#include <string>

namespace razidoziv {

// True only after a scan read the module's serial number, version and customer register.
extern bool ModuleReady;

// What the last scan read from the module, exactly as received (no trimming, no conversion);
// a field the scan did not reach is empty. A new scan starts with all three empty.
struct TScannedModule {
    std::string serial;
    std::string version;
    std::string customer;
};
extern TScannedModule ScannedModule;

}  // namespace razidoziv
