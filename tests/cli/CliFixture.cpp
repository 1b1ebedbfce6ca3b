/*
 * Runs razidoziv-cli on folders that belong to the test and hands back its finished result, either
 * as the test's own user or as an operator. Both ways name the record's folders in the
 * environment, wait up to Generous and report a run that did not exit as a test failure, yet still
 * return its result. A test that needs a module calls StartModule before the run and StopModule
 * after it, which gives the received frames cut down to their commands.
 */
#include "CliFixture.h"

#include "TestUsers.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace razidoziv::test {

std::vector<std::string> CliFixture::PrivateEnvironment() const {
    return {"RAZIDOZIV_RECORD_DIR=" + record_.machine().string(),
            "XDG_DATA_HOME=" + record_.path().string(), "TZ=UTC"};
}

ProgramResult CliFixture::RunCli(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment) {
    std::vector<std::string> private_ = PrivateEnvironment();
    // A variable the test sets takes the place of the fixture's, as the first one of a name is
    // the one a program reads.
    for (const std::string& entry : environment) {
        // The '=' stays in the name, so an entry for TZ drops "TZ=UTC" but would leave a variable
        // such as TZDIR alone. Entries must have the form NAME=value.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(private_, [&](const std::string& own) { return own.starts_with(name); });
    }
    private_.insert(private_.end(), environment.begin(), environment.end());
    ProgramRun run(RAZIDOZIV_CLI, arguments, EnvironmentWithoutDisplay(private_));
    EXPECT_TRUE(run.started()) << RAZIDOZIV_CLI;
    ProgramResult result = run.Wait(Generous);
    EXPECT_TRUE(result.exited) << "still running " << result.running << ", signal "
                               << result.signal;
    return result;
}

namespace {

namespace fs = std::filesystem;

// Every folder below can be looked into and every file read by anyone; links are left alone.
void OpenToOthers(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add,
                    error);
    // increment() sets error anew, so a file whose permissions could not be changed does not end
    // the walk, while a folder that cannot be listed does. A folder gets its rights before the
    // walk goes down into it.
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Asked first, because is_directory() and permissions() follow a link and would act on its
        // target.
        if (entry->is_symlink(error)) continue;
        const fs::perms add = entry->is_directory(error)
                                  ? fs::perms::others_read | fs::perms::others_exec
                                  : fs::perms::others_read;
        fs::permissions(entry->path(), add, fs::perm_options::add, error);
    }
}

}  // namespace

RunAs CliFixture::OwnOperator() {
    return OwnUser(0);
}

ProgramResult CliFixture::RunCliAsOperator(const std::vector<std::string>& arguments) {
    // Whatever the test's umask made of them.
    OpenToOthers(record_.path());
    OpenToOthers(ports_.path());
    if (!operator_) operator_ = std::make_unique<OperatorPlace>(OwnOperator());
    if (!operator_->failure().empty()) {
        ADD_FAILURE() << "cannot run as the operator: " << operator_->failure();
        // ADD_FAILURE() does not end the test, so the caller goes on with an empty result.
        return {};
    }
    ProgramResult result = operator_->Run(operator_->cli(), arguments,
                                          {"RAZIDOZIV_RECORD_DIR=" + record_.machine().string(),
                                           "XDG_DATA_HOME=" + record_.path().string(),
                                           "HOME=" + record_.path().string()},
                                          Generous);
    EXPECT_TRUE(result.exited) << "still running " << result.running << ", signal "
                               << result.signal;
    return result;
}

void CliFixture::StartModule(int port, const std::vector<std::string>& options) {
    module_.Start(ports_.PortPath(port), options);
}

bool CliFixture::ModuleReceived(const std::string& command) {
    return module_.WaitForFrame(command, Generous);
}

std::vector<std::string> CliFixture::StopModule() {
    return CommandsOf(module_.Stop());
}

std::vector<std::string> CommandsOf(const std::vector<sim::ReceivedFrame>& frames) {
    std::vector<std::string> commands;
    // A payload shorter than three characters is kept whole, as substr() from 0 does not throw.
    for (const sim::ReceivedFrame& frame : frames) commands.push_back(frame.payload.substr(0, 3));
    return commands;
}

}  // namespace razidoziv::test
