#include "Environment.h"

#include <cstdlib>
#include <filesystem>

#include "ClearRecordPlace.h"
#include "SerialDevice.h"

namespace razidoziv::cli {

namespace {

// A relative folder would depend on the folder the program started in.
std::string RelativeFolder(const char* variable) {
    const char* folder = std::getenv(variable);
    if (folder == nullptr || folder[0] == '\0' || std::filesystem::path(folder).is_absolute()) {
        return {};
    }
    return std::string(variable) + " '" + folder + "': must be an absolute folder";
}

}  // namespace

std::string EnvironmentMistake() {
    for (const char* variable : {RecordFolderVariable, PortFolderVariable}) {
        std::string mistake = RelativeFolder(variable);
        if (!mistake.empty()) return mistake;
    }
    return {};
}

}  // namespace razidoziv::cli
