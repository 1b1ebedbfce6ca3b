#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "OperatorRun.h"
#include "PortFolder.h"
#include "ProgramRun.h"
#include "ProgramStateGuard.h"
#include "RecordFolder.h"
#include "SettingsFolder.h"
#include "SimProcess.h"

namespace razidoziv::test {

// razidoziv-cli run as a program with private ports (RAZIDOZIV_PORT_DIR), private settings
// (XDG_CONFIG_DIRS, XDG_CONFIG_HOME) and a private record of clears (RAZIDOZIV_RECORD_DIR for
// the machine-wide one, XDG_DATA_HOME for the operator's) and UTC for its local time (TZ), so
// that what it shows does not hang on the machine's zone; marlok-sim plays the module on one
// of the ports.
class CliFixture : public ::testing::Test {
  protected:
    // Generous: a whole sweep past one silent port takes about 6 s on a quiet machine.
    static constexpr int Generous = 60000;

    // Runs razidoziv-cli to its end; standard error is a file, so no progress line appears. An
    // entry of environment replaces the fixture's variable of its name.
    ProgramResult RunCli(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});
    // The fixture's own variables (the records' folders, the zone) for a program the test
    // starts itself.
    std::vector<std::string> PrivateEnvironment() const;
    // An operator of the test's own for a test run as root (OwnUser(0)).
    static RunAs OwnOperator();
    // Runs razidoziv-cli to its end as OwnOperator(), from a copy the operator can reach; its
    // home is the test's record folder, which it may read, as it may the port folder.
    ProgramResult RunCliAsOperator(const std::vector<std::string>& arguments);
    // Starts marlok-sim as COMn with the options.
    void StartModule(int port, const std::vector<std::string>& options);
    // The frames the module received, as "S01", "V01", ... in order; stops it.
    std::vector<std::string> StopModule();
    // True once the module has received a frame of the command ("F06"), within Generous.
    bool ModuleReceived(const std::string& command);

    ProgramStateGuard guard_;
    PortFolder ports_;
    SettingsFolder store_;
    RecordFolder record_;
    SimProcess module_;
    std::unique_ptr<OperatorPlace> operator_;  // made by the first run as the operator
};

// Every frame's command (its first three characters).
std::vector<std::string> CommandsOf(const std::vector<sim::ReceivedFrame>& frames);

}  // namespace razidoziv::test
