// Ctrl-C, SIGTERM or a closed SSH session in the middle of a sweep: razidoziv-cli puts the port
// back as it found it (settings, exclusive use, lock) and ends as the signal ends a program; in
// the middle of a clear it says how far the clear went, and the record keeps it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ClearRecordReader.h"
#include "CliFixture.h"
#include "CsvFields.h"
#include "FileText.h"
#include "PtyPair.h"
#include "SerialPort.h"
#include "SignalledPort.h"

namespace razidoziv::test {
namespace {

using Clock = std::chrono::steady_clock;

class CliSignalTest : public CliFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CliSignalTest, PortIsPutBackAndTheProgramEndsAsSignalled) {
    const int signal = GetParam();
    PtyPair silent;
    silent.Open();
    ASSERT_FALSE(HasFatalFailure());
    silent.SetTerminalSettings(UsedLine(silent.TerminalSettings()));
    const termios before = silent.TerminalSettings();
    ports_.Link(1, silent.terminalPath());

    ProgramRun run(RAZIDOZIV_CLI, {"scan"}, EnvironmentWithoutDisplay());
    ASSERT_TRUE(run.started());
    // The sweep starts on COM1 and stays there for 24 tries: wait until it holds the line.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!HeldExclusively(silent.terminal()) && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(HeldExclusively(silent.terminal())) << "the scan never opened the port";
    ASSERT_EQ(run.Signal(signal), 0);
    const ProgramResult result = run.Wait(Generous);

    ASSERT_FALSE(result.running) << "the program did not end";
    EXPECT_FALSE(result.exited) << "exit status " << result.exitCode;
    EXPECT_EQ(result.signal, signal);
    EXPECT_EQ(result.err, "razidoziv-cli: scan interrupted.\n");
    ExpectPutBackAndReleased(silent, before);
}

// Every port a scan of all ports holds at once is put back and released.
TEST_F(CliFixture, EveryPortOfAScanOfAllIsPutBack) {
    PtyPair silent[3];
    termios before[3];
    for (int i = 0; i < 3; ++i) {
        silent[i].Open();
        ASSERT_FALSE(HasFatalFailure());
        silent[i].SetTerminalSettings(UsedLine(silent[i].TerminalSettings()));
        before[i] = silent[i].TerminalSettings();
        ports_.Link(2 * i + 1, silent[i].terminalPath());
    }
    ProgramRun run(RAZIDOZIV_CLI, {"scan", "--all"}, EnvironmentWithoutDisplay());
    ASSERT_TRUE(run.started());
    const auto allHeld = [&] {
        for (const PtyPair& pty : silent) {
            if (!HeldExclusively(pty.terminal())) return false;
        }
        return true;
    };
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!allHeld() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(allHeld()) << "the scan never held the three ports at once";
    ASSERT_EQ(run.Signal(SIGTERM), 0);
    const ProgramResult result = run.Wait(Generous);
    ASSERT_FALSE(result.running) << "the program did not end";
    EXPECT_EQ(result.signal, SIGTERM);
    for (int i = 0; i < 3; ++i) {
        ExpectSameSettings(silent[i].TerminalSettings(), before[i]);
        EXPECT_FALSE(HeldExclusively(silent[i].terminal())) << "COM" << 2 * i + 1;
        SerialPort again;
        EXPECT_TRUE(again.OpenDevice(silent[i].terminalPath(), 0, "19200,e,8,1"))
            << "COM" << 2 * i + 1 << " still locked";
    }
}

// A command that never waits on a port takes a signal when its work is over: record, held up by
// a reader that does not read, is interrupted meanwhile and says so once it has printed all.
TEST_F(CliFixture, RecordInterruptedWhileItPrintsSaysSo) {
    std::string record = ClearRecordHeader();
    for (int i = 0; i < 1000; ++i) {
        const std::string id = "6f1c1a52-6d0e-4d4f-9a55-" + std::to_string(100000000000 + i);
        for (const char* event : {"starting", "cleared"}) {
            record +=
                "2026-12-15T08:00:00.250Z,ann,bench,command line,COM3,/dev/ttyUSB0,"
                "\"19200,e,8,1\",MK200417,03.20-01,ACME,41434D45," +
                std::string(event) + ",,,," + id + ",,,,\r\n";
        }
    }
    WriteFile(record_.machineFile(), record);
    int out[2];
    int err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> arguments = {RAZIDOZIV_CLI, "record"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = EnvironmentWithoutDisplay(PrivateEnvironment());
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, RAZIDOZIV_CLI, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    // Standard output is full: the program waits to write the rest.
    const int capacity = fcntl(out[0], F_GETPIPE_SZ);
    int waiting = 0;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while ((ioctl(out[0], FIONREAD, &waiting) != 0 || waiting < capacity) && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(waiting, capacity) << "the program never filled its standard output";
    EXPECT_EQ(kill(pid, SIGINT), 0);
    std::string printed;
    char buffer[65536];
    for (ssize_t count = 0; (count = read(out[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(count));
    }
    std::string said;
    for (ssize_t count = 0; (count = read(err[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(count));
    }
    close(out[0]);
    close(err[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(said, "razidoziv-cli: record interrupted.\n");
    // All of it, as the record is printed without a signal.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1000);
    const ProgramResult whole = RunCli({"record"});
    EXPECT_EQ(printed, whole.out);
}

// Ctrl-C, SIGTERM or SIGHUP during a clear: the operator is told whether F06 had gone out, the
// record's outcome line says the clear was interrupted and how far it went, and the program
// still ends as signalled. Each signal is sent once the module has received the frame of the
// moment, while the program still has seconds of work before it.
struct InterruptCase {
    const char* name;
    int signal;
    std::vector<std::string> moduleOptions;  // beside the line setting
    std::string waitFor;                     // the frame the module has received then
    std::string expectedErr;
    // The events after the header, and the outcome line's check, reason and detail; none for a
    // clear interrupted before its starting line.
    std::vector<std::string> expectedEvents;
    std::string expectedOutcome;  // "check|reason|detail"
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string NothingCleared =
    "razidoziv-cli: clear interrupted before F06 went out to the module: nothing was cleared.\n";
const std::string MayBeCleared =
    "razidoziv-cli: clear interrupted after F06 went out to the module, which did not answer: the "
    "register may be cleared; 'razidoziv-cli scan' tells what it holds.\n";

std::string AfterF06(const char* signal) {
    return std::string("|interrupted|interrupted by ") + signal +
           " after F06 went out, before the module answered: the register may be cleared";
}

class CliInterruptTest : public CliFixture, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(CliInterruptTest, SaysHowFarTheClearWentAndRecordsIt) {
    const InterruptCase& c = GetParam();
    std::vector<std::string> options = {"--line", "4800,n,8,1"};
    options.insert(options.end(), c.moduleOptions.begin(), c.moduleOptions.end());
    StartModule(1, options);
    ProgramRun run(RAZIDOZIV_CLI, {"clear", "--serial", "MK200417", "--port", "COM1"},
                   EnvironmentWithoutDisplay(PrivateEnvironment()));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(ModuleReceived(c.waitFor)) << "the module never received " << c.waitFor;
    ASSERT_EQ(run.Signal(c.signal), 0);
    const ProgramResult result = run.Wait(Generous);

    ASSERT_FALSE(result.running) << "the program did not end";
    EXPECT_FALSE(result.exited) << "exit status " << result.exitCode;
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(result.err, c.expectedErr);
    EXPECT_EQ(result.out, "");

    std::vector<std::string> events;
    std::string outcome;
    if (std::filesystem::exists(record_.machineFile())) {
        std::istringstream lines(ReadFile(record_.machineFile()));
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::vector<std::string> fields = SplitCsv(line);
            ASSERT_EQ(fields.size(), static_cast<std::size_t>(RecordColumns)) << line;
            events.push_back(fields[ColumnEvent]);
            outcome = fields[ColumnCheck] + "|" + fields[ColumnReason] + "|" + fields[ColumnDetail];
        }
    }
    EXPECT_EQ(events, c.expectedEvents);
    if (c.expectedEvents.size() > 1) {
        EXPECT_EQ(outcome, c.expectedOutcome);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SignalsAndMoments, CliInterruptTest,
    ::testing::Values(
        // A module that never answers S01: the scan sweeps on; nothing was started, nor sent.
        InterruptCase{
            "INT_during_scan", SIGINT, {"--silent", "S01"}, "S01", NothingCleared, {}, ""},
        InterruptCase{
            "TERM_during_scan", SIGTERM, {"--silent", "S01"}, "S01", NothingCleared, {}, ""},
        InterruptCase{
            "HUP_during_scan", SIGHUP, {"--silent", "S01"}, "S01", NothingCleared, {}, ""},
        // F06 went out to a module that never confirms it.
        InterruptCase{"INT_after_F06_unanswered",
                      SIGINT,
                      {"--silent", "F06"},
                      "F06",
                      MayBeCleared,
                      {"starting", "failed"},
                      AfterF06("SIGINT")},
        InterruptCase{"TERM_after_F06_unanswered",
                      SIGTERM,
                      {"--silent", "F06"},
                      "F06",
                      MayBeCleared,
                      {"starting", "failed"},
                      AfterF06("SIGTERM")},
        InterruptCase{"HUP_after_F06_unanswered",
                      SIGHUP,
                      {"--silent", "F06"},
                      "F06",
                      MayBeCleared,
                      {"starting", "failed"},
                      AfterF06("SIGHUP")},
        // F06 went out to a module that confirms it after its time.
        InterruptCase{"INT_after_F06_late",
                      SIGINT,
                      {"--late", "F06:900"},
                      "F06",
                      MayBeCleared,
                      {"starting", "failed"},
                      AfterF06("SIGINT")},
        InterruptCase{"TERM_after_F06_late",
                      SIGTERM,
                      {"--late", "F06:900"},
                      "F06",
                      MayBeCleared,
                      {"starting", "failed"},
                      AfterF06("SIGTERM")},
        InterruptCase{"HUP_after_F06_late",
                      SIGHUP,
                      {"--late", "F06:900"},
                      "F06",
                      MayBeCleared,
                      {"starting", "failed"},
                      AfterF06("SIGHUP")}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace razidoziv::test
