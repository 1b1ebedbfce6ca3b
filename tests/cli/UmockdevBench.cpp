/*
 * Runs razidoziv-cli as the child of umockdev-run and hands back its result. RunCliOnBench builds
 * the command, BenchEnvironment the variables, and ProgramRun does the starting, capturing and
 * waiting.
 */
#include "UmockdevBench.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace razidoziv::test {
namespace {

// umockdev's library is preloaded ahead of everything, AddressSanitizer's runtime too, which
// a sanitized build refuses unless told that this order is meant.
std::vector<std::string> BenchEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> environment = EnvironmentWithoutDisplay(extra);
    const std::string name = "ASAN_OPTIONS=";
    const std::string order = "verify_asan_link_order=0";
    for (std::string& variable : environment) {
        if (variable.rfind(name, 0) == 0) {
            // Options already set are kept, since the list is separated by colons:
            // ASAN_OPTIONS=detect_leaks=0 becomes
            // ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0.
            variable += ":" + order;
            return environment;
        }
    }
    environment.push_back(name + order);
    return environment;
}

}  // namespace

bool HaveUmockdev() {
    return access(UMOCKDEV_RUN, X_OK) == 0;
}

ProgramResult RunCliOnBench(const std::string& bench, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, int timeoutMs) {
    // The "--" ends umockdev-run's own options, so arguments such as --json go to the program.
    std::vector<std::string> command = {"--device", bench, "--", RAZIDOZIV_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ProgramRun run(UMOCKDEV_RUN, command, BenchEnvironment(environment));
    EXPECT_TRUE(run.started());
    ProgramResult result = run.Wait(timeoutMs);
    // A failed expectation does not stop the function: after a timeout the caller still gets a
    // result with running set, and run's destructor kills the child.
    EXPECT_TRUE(result.exited);
    return result;
}

}  // namespace razidoziv::test
