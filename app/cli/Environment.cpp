#include "Environment.h"

#include <cstdlib>
#include <filesystem>

#include "ClearRecordPlace.h"

namespace razidoziv::cli {

std::string EnvironmentMistake() {
    const char* folder = std::getenv(RecordFolderVariable);
    if (folder == nullptr || folder[0] == '\0' || std::filesystem::path(folder).is_absolute()) {
        return {};
    }
    return std::string(RecordFolderVariable) + " '" + folder + "': must be an absolute folder";
}

}  // namespace razidoziv::cli
