// The tool's programs where the running one is installed, found at run time: an installation
// under any prefix, a Debian package or a build trusts the programs it consists of, never a
// path fixed when it was built. The programs sit in one folder (bin), and the tool's own
// programs beside them in its libexec folder, as GNUInstallDirs lays them out.
#include <QCoreApplication>
#include <QString>
#include <filesystem>
#include <ranges>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "RecordVerification.h"
#include "RecordWords.h"

namespace razidoziv {
namespace {

namespace fs = std::filesystem;

// What the system shows for a running program whose file was replaced (a package upgrade).
constexpr std::string_view Replaced = " (deleted)";

// The running program's file. Where /proc names it (Linux), as journald reads it for _EXE;
// elsewhere as Qt finds it.
std::string RunningProgram() {
    std::error_code error;
    std::string path = fs::read_symlink("/proc/self/exe", error).string();
    if (!error && !path.empty()) {
        if (std::string_view(path).ends_with(Replaced)) path.resize(path.size() - Replaced.size());
        return path;
    }
    if (QCoreApplication::instance() == nullptr) return {};
    return QCoreApplication::applicationFilePath().toStdString();
}

void AddOnce(std::vector<std::string>& programs, const std::string& program) {
    for (const std::string& known : programs) {
        if (known == program) return;
    }
    programs.push_back(program);
}

// The program in the folder, and the file it is a link to (journald names the file).
void AddProgram(std::vector<std::string>& programs, const fs::path& folder, const char* name) {
    const fs::path program = (folder / name).lexically_normal();
    AddOnce(programs, program.string());
    std::error_code error;
    const fs::path real = fs::canonical(program, error);
    if (!error) AddOnce(programs, real.string());
}

}  // namespace

std::vector<std::string> ToolProgramsBeside(const std::string& program) {
    std::vector<std::string> programs;
    if (program.empty()) return programs;
    AddOnce(programs, program);
    const fs::path folder = fs::path(program).parent_path();
    for (const fs::path& place :
         {folder, (folder / RAZIDOZIV_LIBEXEC_FROM_BINDIR).lexically_normal()}) {
        // The command line's first, as the programs have always been listed.
        for (const char* name : std::views::reverse(FacePrograms))
            AddProgram(programs, place, name);
        AddProgram(programs, place, ServiceProgram);
    }
    return programs;
}

std::vector<std::string> ToolProgramsHere() {
    return ToolProgramsBeside(RunningProgram());
}

}  // namespace razidoziv
