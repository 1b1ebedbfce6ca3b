#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ClearRecord.h"
#include "TestFolders.h"

namespace razidoziv::test {

// A private folder for the records of clears, so that a test's clears are never written to
// the machine's record: machine/ stands for the machine-wide folder, own/ for the operator's.
// Use() points the program there; ResetProgramState puts the system's folders back.
class RecordFolder {
  public:
    RecordFolder() {
        path_ = MakeTestFolder("razidoziv-record");
        if (path_.empty()) ADD_FAILURE() << "cannot make a folder for the records";
    }
    ~RecordFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    RecordFolder(const RecordFolder&) = delete;
    RecordFolder& operator=(const RecordFolder&) = delete;

    void Use() const { SetClearRecordFolders(machine().string(), own().string()); }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path machine() const { return path_ / "machine"; }
    std::filesystem::path own() const { return path_ / "own"; }
    std::filesystem::path machineFile() const { return machine() / "clears.csv"; }
    std::filesystem::path ownFile() const { return own() / "clears.csv"; }

  private:
    std::filesystem::path path_;
};

}  // namespace razidoziv::test
