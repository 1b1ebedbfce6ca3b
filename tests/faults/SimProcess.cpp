/*
 * Runs the simulator as a child process and reads back, over a pipe on its standard output, which
 * frames it received. Start spawns it and waits for its link to appear. WaitForFrame moves output
 * from the pipe into logged_ as it looks for a command, and Stop joins that text with the rest
 * before parsing, so no frame is lost between the two.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace razidoziv::test {
namespace {

// "frame "S01" at 19200 baud: answered" as the program logs it.
bool ReadFrameLine(const std::string& line, sim::ReceivedFrame& frame) {
    const std::string start = "frame \"";
    if (line.rfind(start, 0) != 0) return false;
    const std::size_t close = line.find("\" at ", start.size());
    if (close == std::string::npos) return false;
    frame.payload = line.substr(start.size(), close - start.size());
    // Skips the five characters of the closing quote and " at "; stoul then stops at the first
    // non-digit, so "19200 baud: answered" gives 19200.
    frame.seen.baud = static_cast<unsigned>(std::stoul(line.substr(close + 5)));
    frame.answered = line.size() >= 10 && line.compare(line.size() - 10, 10, ": answered") == 0;
    return true;
}

}  // namespace

SimProcess::~SimProcess() {
    Stop();
}

void SimProcess::Start(const std::string& linkPath, const std::vector<std::string>& options) {
    logged_.clear();
    int pipeEnds[2];
    // Both ends close on exec, but the copy made on standard output does not, so the child keeps
    // only that one.
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<std::string> arguments = {MARLOK_SIM, "--link", linkPath, "--log"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, MARLOK_SIM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this end left open here, the read loop in Stop would never see end of file.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    ASSERT_EQ(spawned, 0) << "cannot start " << MARLOK_SIM;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(linkPath) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(linkPath)) << "the simulated module did not come up";
}

bool SimProcess::WaitForFrame(const std::string& command, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Searches the whole log again each round, so a frame read by an earlier call counts, and
        // a line split between two reads is matched once joined.
        std::istringstream lines(logged_);
        std::string line;
        sim::ReceivedFrame frame;
        while (std::getline(lines, line)) {
            // Compares just the payload's first three characters, so the command must be exactly
            // three long.
            if (ReadFrameLine(line, frame) && frame.payload.compare(0, 3, command) == 0) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (output_ < 0 || left.count() <= 0) return false;
        pollfd waiting{output_, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t count = read(output_, buffer, sizeof buffer);
        if (count <= 0) return false;
        logged_.append(buffer, static_cast<std::size_t>(count));
    }
}

std::vector<sim::ReceivedFrame> SimProcess::Stop() {
    std::vector<sim::ReceivedFrame> frames;
    if (pid_ < 0) return frames;
    // The signal goes first, then the pipe is drained to its end before waitpid: a child blocked
    // on a full pipe could not exit.
    kill(pid_, SIGTERM);
    std::string output = std::move(logged_);
    logged_.clear();
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(output_, buffer, sizeof buffer)) > 0) output.append(buffer, count);
    close(output_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    output_ = -1;
    std::istringstream lines(output);
    std::string line;
    sim::ReceivedFrame frame;
    while (std::getline(lines, line)) {
        if (ReadFrameLine(line, frame)) frames.push_back(frame);
    }
    return frames;
}

}  // namespace razidoziv::test
