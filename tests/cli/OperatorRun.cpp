/*
 * Prepares a folder that another user can enter and starts programs from it as that user. The
 * constructor works step by step and stops at the first failure, leaving the reason in failure_,
 * so callers check failure() before they start anything. The paths and sanitizer options it stores
 * are what Environment later builds on, and Start hands that environment to a ProgramRun. The
 * destructor removes the folder, so a program started from it has to end first.
 */
#include "OperatorRun.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "InstalledCopy.h"
#include "TestFolders.h"

extern char** environ;

namespace razidoziv::test {

namespace fs = std::filesystem;

namespace {

// ToolsOwn does not pass these on; the operator gets them only as CopySanitizerFiles rewrote them.
constexpr const char* SanitizerVariables[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

// The '=' right after the name keeps a longer name from matching: "TZ" finds "TZ=UTC" but not
// "TZDIR=/x". The size check comes first so that the index is in range.
bool Named(const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '=';
}

// Every variable of this process the tool itself reads, and the test's settings folders.
bool ToolsOwn(const char* entry) {
    // The counts are the lengths of the literals and must change with them. The first has no '='
    // and so takes every variable with that prefix; the second takes one exact name.
    return std::strncmp(entry, "RAZIDOZIV_", 10) == 0 ||
           std::strncmp(entry, "XDG_CONFIG_DIRS=", 16) == 0;
}

}  // namespace

OperatorPlace::OperatorPlace(RunAs as) : as_(std::move(as)) {
    if (as_.uid == 0) {
        failure_ = "no user id of the test's own is mapped in this user namespace";
        return;
    }
    folder_ = MakeTestFolder("razidoziv-operator");
    fs::path stop;
    // With an empty folder_ the reach test is not run and stop stays empty, which selects the
    // message "cannot make one".
    if (folder_.empty() || !OthersReach(TestFolderBase(), &stop)) {
        failure_ = "no folder an operator can reach: " +
                   (stop.empty() ? std::string("cannot make one")
                                 : stop.string() + " is closed to others");
        return;
    }
    std::error_code error;
    fs::permissions(folder_, fs::perms(0755), error);
    const InstalledCopy copy(folder_ / "usr");
    if (copy.cli.empty()) {
        failure_ = "cannot copy the build's programs into " + folder_.string();
        return;
    }
    cli_ = copy.cli;
    home_ = folder_ / "home";
    fs::create_directories(home_ / ".config", error);
    // chown is not recursive, so .config is given away separately.
    if (error || chown(home_.c_str(), as_.uid, as_.gid) != 0 ||
        chown((home_ / ".config").c_str(), as_.uid, as_.gid) != 0) {
        failure_ = "cannot give " + home_.string() + " to the operator";
        return;
    }
    fs::permissions(home_, fs::perms(0700), error);
    if (!CopySanitizerFiles()) failure_ = "cannot copy the sanitizers' suppression files";
}

OperatorPlace::~OperatorPlace() {
    // The error_code overload keeps remove_all from throwing out of a destructor for a file it
    // cannot remove.
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

// Each "suppressions=PATH" of the sanitizers' options is a file the operator may not reach:
// it reads a copy.
bool OperatorPlace::CopySanitizerFiles() {
    std::error_code error;
    for (const char* name : SanitizerVariables) {
        const char* value = std::getenv(name);
        if (value == nullptr) continue;
        std::string options;
        std::string rest = value;
        // Rebuilds the colon-separated list one option at a time. "a=1:suppressions=/src/x.supp"
        // in LSAN_OPTIONS becomes "a=1:suppressions=FOLDER/LSAN_OPTIONS-x.supp"; options without a
        // file pass unchanged.
        while (!rest.empty()) {
            const std::size_t end = rest.find(':');
            std::string option = rest.substr(0, end);
            rest = end == std::string::npos ? "" : rest.substr(end + 1);
            constexpr char Suppressions[] = "suppressions=";
            if (option.rfind(Suppressions, 0) == 0) {
                const fs::path file = option.substr(std::strlen(Suppressions));
                // The variable's name in front keeps files of the same name, given by two
                // variables, from overwriting each other.
                const fs::path copy =
                    folder_ / (std::string(name) + "-" + file.filename().string());
                fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
                if (error) return false;
                fs::permissions(copy, fs::perms(0644), error);
                option = Suppressions + copy.string();
            }
            options += (options.empty() ? "" : ":") + option;
        }
        sanitizers_.push_back(std::string(name) + "=" + options);
    }
    return true;
}

std::vector<std::string> OperatorPlace::Environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                                            "TZ=UTC", "HOME=" + home_.string(),
                                            "XDG_CONFIG_HOME=" + (home_ / ".config").string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (ToolsOwn(*entry)) environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), sanitizers_.begin(), sanitizers_.end());
    for (const std::string& entry : extra) {
        const std::string name = entry.substr(0, entry.find('='));
        // Removes the default before extra is appended, so no name from extra also keeps its old
        // value: "TZ=Asia/Kolkata" takes out "TZ=UTC".
        std::erase_if(environment, [&](const std::string& own) { return Named(own, name); });
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

std::unique_ptr<ProgramRun> OperatorPlace::Start(const std::string& program,
                                                 const std::vector<std::string>& arguments,
                                                 const std::vector<std::string>& extra) const {
    std::vector<std::string> command = {"--reuid=" + std::to_string(as_.uid),
                                        "--regid=" + std::to_string(as_.gid)};
    // setpriv wants the supplementary groups settled when it changes the group id; otherwise the
    // test's own groups would stay with the operator and widen what it can reach.
    if (as_.groups.empty()) {
        command.push_back("--clear-groups");
    } else {
        std::string groups;
        for (const gid_t group : as_.groups) {
            groups += (groups.empty() ? "" : ",") + std::to_string(group);
        }
        command.push_back("--groups=" + groups);
    }
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    // setpriv replaces itself with the program, so the process id, signals and exit status that
    // ProgramRun sees are the program's own.
    return std::make_unique<ProgramRun>("/usr/bin/setpriv", command, Environment(extra));
}

ProgramResult OperatorPlace::Run(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& extra, int timeoutMs) const {
    // The temporary ProgramRun lives until Wait has returned its result; its destructor then kills
    // a program that outran timeoutMs.
    return Start(program, arguments, extra)->Wait(timeoutMs);
}

}  // namespace razidoziv::test
