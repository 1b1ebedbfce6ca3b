#pragma once

#include <string>
#include <vector>

namespace razidoziv {

// One message of a Qt translation file (.ts), its texts in UTF-8.
struct TsMessage {
    std::string context;
    std::string source;
    std::string translation;
    std::string type;  // the translation's type: empty when it is finished
};

struct TsFile {
    std::string language;  // the TS element's
    std::vector<TsMessage> messages;
};

// The file read; false if it cannot be read or is not a well-formed translation file.
bool ReadTsFile(const std::string& path, TsFile& file);

}  // namespace razidoziv
