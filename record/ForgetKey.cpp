#include "SigningKeyFile.h"

namespace razidoziv {

void ForgetKey(std::string& key) {
    // Through a volatile pointer, so that the compiler keeps the stores to bytes about to be freed.
    volatile char* bytes = key.data();
    for (std::size_t i = 0; i < key.size(); ++i) bytes[i] = 0;
    key.clear();
    key.shrink_to_fit();
}

}  // namespace razidoziv
