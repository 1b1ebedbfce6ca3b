#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FuzzCheck.h"
#include "SettingsFolder.h"

namespace razidoziv::fuzz {

// The tests' private settings folder, made once for the fuzzing process: the machine-wide file
// stands in it, never in the machine's own folder. Qt's private copies of the file go to a
// folder of its own (TMPDIR), so what a load or save leaves behind shows. No port folder: ports
// are the platform's own names, and none is opened.
class FuzzSettingsFolder {
  public:
    static FuzzSettingsFolder& Get() {
        static FuzzSettingsFolder folder;
        return folder;
    }

    // Puts bytes in the machine-wide file as the file's whole content.
    void Write(const char* target, const std::uint8_t* data, std::size_t size) const {
        std::FILE* out = std::fopen(file_.c_str(), "wb");
        Check(target, out != nullptr, "the settings file can be written");
        const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
        Check(target, std::fclose(out) == 0 && written, "the settings file is written whole");
    }

    // True when the folder holds the settings file alone: no lock left, no copy, no other
    // file; names the first other file it finds.
    bool HoldsOnlyTheFile() const {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(folder_.path(), error)) {
            if (entry.is_directory() || entry.path() == file_) continue;
            std::fprintf(stderr, "left in the settings folder: %s\n", entry.path().c_str());
            return false;
        }
        return !error;
    }

  private:
    FuzzSettingsFolder() : file_(folder_.file()) {
        const char* target = "fuzz settings folder";
        Check(target, !folder_.path().empty(), "the private settings folder is made");
        const std::filesystem::path copies = folder_.path() / "copies";
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
        Check(target, !error, "the settings file's folder is made");
        std::filesystem::create_directories(copies, error);
        Check(target, !error, "the folder of private copies is made");
        Check(target, setenv("TMPDIR", copies.c_str(), 1) == 0, "private copies go to the folder");
        Check(target, unsetenv("RAZIDOZIV_PORT_DIR") == 0, "ports are the platform's own");
    }

    test::SettingsFolder folder_;
    std::filesystem::path file_;
};

}  // namespace razidoziv::fuzz
