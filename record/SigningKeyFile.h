#pragma once

#include <string>

namespace razidoziv {

// Reads the organisation's private key from its file into key. A key that others than its owner
// may open (group or other permission bits, as ssh refuses them) is refused before it is read,
// as is anything but a regular file; reason then says why, in English.
bool ReadSigningKeyFile(const std::string& path, std::string& key, std::string& reason);

// Wipes the key's bytes from memory before the string lets them go.
void ForgetKey(std::string& key);

}  // namespace razidoziv
