#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProgramRun.h"

namespace razidoziv::test {

// Where the build's programs run as an operator of the test's own. Nothing of the checkout,
// nor any folder above the system's temporary folder, needs to be open to others: the programs
// are copied, laid out as an installation, into a folder made for the operator that it can
// reach, with the sanitizers' suppression files, and run with an environment of their own.
class OperatorPlace {
  public:
    explicit OperatorPlace(RunAs as);
    ~OperatorPlace();
    OperatorPlace(const OperatorPlace&) = delete;
    OperatorPlace& operator=(const OperatorPlace&) = delete;

    // Why the place could not be made (the folder the operator cannot enter, a copy that
    // failed); empty when it was.
    const std::string& failure() const { return failure_; }
    const RunAs& as() const { return as_; }
    // razidoziv-cli as the operator runs it.
    const std::filesystem::path& cli() const { return cli_; }
    // A folder the operator owns, for HOME and its XDG folders.
    const std::filesystem::path& home() const { return home_; }

    // The operator's environment: PATH, LANG and TZ of its own, HOME and XDG_CONFIG_HOME in its
    // home, this process's RAZIDOZIV_* variables and XDG_CONFIG_DIRS, no display, and the
    // sanitizers' options reading the copies of their files. An entry of extra replaces the
    // variable of its name.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;

    // Starts program as the operator, directly (setpriv, no shell).
    std::unique_ptr<ProgramRun> Start(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& extra) const;
    // The same, to its end.
    ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extra, int timeoutMs) const;

  private:
    bool CopySanitizerFiles();

    RunAs as_;
    std::string failure_;
    std::filesystem::path folder_;
    std::filesystem::path cli_;
    std::filesystem::path home_;
    std::vector<std::string> sanitizers_;  // "NAME=options" with the copies' paths
};

}  // namespace razidoziv::test
