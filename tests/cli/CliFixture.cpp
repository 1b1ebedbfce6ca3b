#include "CliFixture.h"

namespace razidoziv::test {

ProgramResult CliFixture::RunCli(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment) {
    std::vector<std::string> private_ = {"RAZIDOZIV_RECORD_DIR=" + record_.machine().string(),
                                         "XDG_DATA_HOME=" + record_.path().string()};
    private_.insert(private_.end(), environment.begin(), environment.end());
    ProgramRun run(RAZIDOZIV_CLI, arguments, EnvironmentWithoutDisplay(private_));
    EXPECT_TRUE(run.started()) << RAZIDOZIV_CLI;
    ProgramResult result = run.Wait(Generous);
    EXPECT_TRUE(result.exited) << "still running " << result.running << ", signal "
                               << result.signal;
    return result;
}

void CliFixture::StartModule(int port, const std::vector<std::string>& options) {
    module_.Start(ports_.PortPath(port), options);
}

std::vector<std::string> CliFixture::StopModule() {
    return CommandsOf(module_.Stop());
}

std::vector<std::string> CommandsOf(const std::vector<sim::ReceivedFrame>& frames) {
    std::vector<std::string> commands;
    for (const sim::ReceivedFrame& frame : frames) commands.push_back(frame.payload.substr(0, 3));
    return commands;
}

}  // namespace razidoziv::test
