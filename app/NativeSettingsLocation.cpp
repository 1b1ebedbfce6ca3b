// Where the platform has a machine-wide store of its own (the registry's HKEY_LOCAL_MACHINE),
// QSettings goes there by itself and nothing needs pointing.
#include "SettingsLocation.h"

namespace razidoziv {

std::string SystemSettingsFolder() {
    return {};
}

void PrepareSystemSettingsLocation() {}

}  // namespace razidoziv
