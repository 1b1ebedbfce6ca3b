#pragma once

namespace razidoziv {

// True only after a scan read the module's serial number, version and customer register.
extern bool ModuleReady;

}  // namespace razidoziv
