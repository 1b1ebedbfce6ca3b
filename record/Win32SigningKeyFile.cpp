// Windows keeps no owner/group/other bits: who may read the key is its folder's access list,
// which the administrator sets.
#include <fstream>
#include <iterator>

#include "SigningKeyFile.h"

namespace razidoziv {

bool ReadSigningKeyFile(const std::string& path, std::string& key, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "it cannot be opened";
        return false;
    }
    key.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ForgetKey(key);
        reason = "it cannot be read";
        return false;
    }
    return true;
}

}  // namespace razidoziv
