#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "RecordFolder.h"

namespace razidoziv::test {

// The build's programs copied under another prefix, laid out as an installation is: razidoziv-cli
// in PREFIX/bin, the drawing program in PREFIX/libexec/razidoziv. Empty paths when the copy
// failed.
struct InstalledCopy {
    std::filesystem::path cli;

    explicit InstalledCopy(const std::filesystem::path& prefix) {
        namespace fs = std::filesystem;
        const fs::path built = fs::path(RAZIDOZIV_CLI).parent_path();
        std::error_code error;
        fs::create_directories(prefix / "bin", error);
        fs::create_directories(prefix / "libexec" / "razidoziv", error);
        fs::copy_file(built / "razidoziv-cli", prefix / "bin" / "razidoziv-cli", error);
        if (error) return;
        fs::copy_file(built / "razidoziv-certificate",
                      prefix / "libexec" / "razidoziv" / "razidoziv-certificate", error);
        if (error) return;
        for (const fs::path& folder :
             {prefix, prefix / "bin", prefix / "libexec", prefix / "libexec" / "razidoziv"}) {
            fs::permissions(folder, fs::perms(0755), error);
        }
        cli = fs::canonical(prefix / "bin" / "razidoziv-cli");
    }
};

// A program run as RunCli runs razidoziv-cli: the test's own records, and UTC for local time.
inline ProgramResult RunWithRecords(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const RecordFolder& record,
                                    const std::vector<std::string>& environment = {}) {
    std::vector<std::string> private_ = {"RAZIDOZIV_RECORD_DIR=" + record.machine().string(),
                                         "XDG_DATA_HOME=" + record.path().string(), "TZ=UTC"};
    private_.insert(private_.end(), environment.begin(), environment.end());
    ProgramRun run(program, arguments, EnvironmentWithoutDisplay(private_));
    return run.Wait(60000);
}

}  // namespace razidoziv::test
