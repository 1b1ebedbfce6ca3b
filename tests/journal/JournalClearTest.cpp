// razidoziv-cli's clears in a private systemd journal (run by tests/journal/in-private-journal):
// each event of the record of clears is also one journal entry; a journal that is missing or
// cannot take an entry at once leaves the clear to the record alone, without delay; and a
// collecting machine receives the entries intact through systemd-journal-upload.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CliFixture.h"
#include "JournalEntries.h"
#include "JournalExpect.h"

namespace razidoziv::test {
namespace {

constexpr char JournalSocket[] = "/run/systemd/journal/socket";
const std::string Line = "4800,n,8,1";

// razidoziv-cli beside the private journal, clearing a module of the serial number given.
class JournalCliTest : public CliFixture {
  protected:
    void SetUp() override {
        if (PrivateJournalProcess() == 0) GTEST_SKIP() << "not beside a private journal";
        unsetenv("RAZIDOZIV_NO_SYSTEM_LOG");
    }

    // Clears the module with the serial number; the time the program took, in ms.
    long Clear(const std::string& serial, const std::vector<std::string>& faults,
               int expectedStatus, const std::vector<std::string>& environment = {}) {
        std::vector<std::string> options = {"--line", Line,         "--serial",
                                            serial,   "--customer", Customer};
        options.insert(options.end(), faults.begin(), faults.end());
        StartModule(1, options);
        const auto start = std::chrono::steady_clock::now();
        const ProgramResult result = RunCli({"clear", "--serial", serial}, environment);
        const auto took = std::chrono::steady_clock::now() - start;
        StopModule();
        EXPECT_EQ(result.exitCode, expectedStatus) << result.out << result.err;
        return std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    }

    // The record's lines for the serial number's clear, in order.
    std::vector<std::vector<std::string>> LinesOf(const std::string& serial) {
        std::vector<std::vector<std::string>> lines;
        for (const auto& line : CsvLines(record_.machineFile())) {
            if (line.size() == 20 && line[7] == serial) lines.push_back(line);
        }
        return lines;
    }
};

struct JournalCase {
    const char* name;
    std::string serial;
    std::vector<std::string> faults;
    int status;
    std::vector<ExpectedEntry> entries;
};

void PrintTo(const JournalCase& c, std::ostream* os) {
    *os << c.name;
}

class JournalEntriesTest : public JournalCliTest,
                           public ::testing::WithParamInterface<JournalCase> {};

TEST_P(JournalEntriesTest, EachRecordLineIsAnEntryWithEveryField) {
    const JournalCase& c = GetParam();
    Clear(c.serial, c.faults, c.status);

    const auto lines = LinesOf(c.serial);
    const auto entries =
        JournalEntries({"RAZIDOZIV_SERIAL=" + c.serial}, c.entries.size(), JournalWait);
    ASSERT_EQ(lines.size(), c.entries.size());
    ASSERT_EQ(entries.size(), c.entries.size());
    ExpectOneClear(lines);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(c.entries[i].event);
        ExpectClearEntry(entries[i], c.entries[i], lines[i], "razidoziv-cli", "command line",
                         "COM1", Line, c.serial);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, JournalEntriesTest,
    ::testing::Values(JournalCase{"cleared",
                                  "JR000001",
                                  {},
                                  0,
                                  {{"starting", StartingId, "5",
                                    "Clearing the customer register of module JR000001 on COM1"},
                                   {"cleared", ClearedId, "5",
                                    "Cleared the customer register of module JR000001 on COM1"}}},
                      JournalCase{
                          "never_confirmed",
                          "JR000002",
                          {"--silent", "F06"},
                          2,
                          {{"starting", StartingId, "5",
                            "Clearing the customer register of module JR000002 on COM1"},
                           {"failed", FailedId, "3",
                            "Clearing the customer register of module JR000002 on COM1 failed"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-C after F06 went out to a module that never answers it: the journal's outcome entry says
// what the record's outcome line says, interrupted and how far it went.
TEST_F(JournalCliTest, AnInterruptedClearsEntryCarriesTheRecordsOutcome) {
    StartModule(
        1, {"--line", Line, "--serial", "JR000021", "--customer", Customer, "--silent", "F06"});
    ProgramRun run(RAZIDOZIV_CLI, {"clear", "--serial", "JR000021", "--port", "COM1"},
                   EnvironmentWithoutDisplay(PrivateEnvironment()));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(ModuleReceived("F06")) << "the module never received F06";
    ASSERT_EQ(run.Signal(SIGINT), 0);
    const ProgramResult result = run.Wait(Generous);
    ASSERT_FALSE(result.running);
    EXPECT_EQ(result.signal, SIGINT);

    const auto lines = LinesOf("JR000021");
    const auto entries = JournalEntries({"RAZIDOZIV_SERIAL=JR000021"}, 2, JournalWait);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(entries.size(), 2u);
    ExpectOneClear(lines);
    const ExpectedEntry expected[] = {
        {"starting", StartingId, "5", "Clearing the customer register of module JR000021 on COM1"},
        {"failed", FailedId, "3",
         "Clearing the customer register of module JR000021 on COM1 failed"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].event);
        ExpectClearEntry(entries[i], expected[i], lines[i], "razidoziv-cli", "command line", "COM1",
                         Line, "JR000021");
    }
    EXPECT_EQ(lines[1][13], "interrupted");
    EXPECT_EQ(entries[1].at("RAZIDOZIV_REASON"), "interrupted");
    EXPECT_EQ(entries[1].at("RAZIDOZIV_DETAIL"),
              "interrupted by SIGINT after F06 went out, before the module answered: the register "
              "may be cleared");
    EXPECT_EQ(entries[1].at("RAZIDOZIV_DETAIL"), lines[1][14]);
}

// A trial (the tests outside this folder) keeps its clears out of the system's log.
TEST_F(JournalCliTest, ATrialKeepsItsClearsOutOfTheJournal) {
    Clear("JR000011", {}, 0, {"RAZIDOZIV_NO_SYSTEM_LOG=1"});
    EXPECT_EQ(LinesOf("JR000011").size(), 2u);
    EXPECT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JR000011"}, 1, 2000).size(), 0u);
}

// The record takes no starting line (a FIFO stands where it should be): no clear, and the
// journal hears of none.
TEST_F(JournalCliTest, AClearTheRecordRefusedIsNotInTheJournal) {
    std::filesystem::create_directories(record_.machine());
    ASSERT_EQ(mkfifo(record_.machineFile().c_str(), 0600), 0);
    std::filesystem::create_directories(record_.path() / "razidoziv" / "clears.csv");
    Clear("JR000008", {}, 2);
    EXPECT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JR000008"}, 1, 2000).size(), 0u);
}

// journalctl -x explains each kind of entry from the packaged catalog, with the entry's
// fields put in.
TEST_F(JournalCliTest, TheCatalogExplainsEachEntry) {
    // The namespace's own copy of the folder (in-private-journal).
    std::filesystem::copy_file(RAZIDOZIV_CATALOG, "/usr/lib/systemd/catalog/razidoziv.catalog",
                               std::filesystem::copy_options::overwrite_existing);
    ProgramRun update(JOURNALCTL, {"--update-catalog"}, EnvironmentWithoutDisplay());
    const ProgramResult updated = update.Wait(60000);
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    EXPECT_EQ(updated.err.find("razidoziv"), std::string::npos) << updated.err;
    Clear("JR000009", {}, 0);
    Clear("JR000010", {"--silent", "F06"}, 2);
    ASSERT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JR000010"}, 2, JournalWait).size(), 2u);

    ProgramRun explain(
        JOURNALCTL,
        {"--no-pager", "-x", "RAZIDOZIV_SERIAL=JR000009", "+", "RAZIDOZIV_SERIAL=JR000010"},
        EnvironmentWithoutDisplay());
    const std::string text = explain.Wait(30000).out;
    for (const std::string& subject : std::vector<std::string>{
             "Subject: Clearing the customer register of MARLOK-F module JR000009\n",
             "Subject: Cleared the customer register of MARLOK-F module JR000009\n",
             "Subject: Clearing the customer register of MARLOK-F module JR000010\n",
             "Subject: Clearing the customer register of MARLOK-F module JR000010 failed\n",
             "It held \"" + CustomerShown + "\" (bytes " + CustomerHex + ")"}) {
        EXPECT_NE(text.find(subject), std::string::npos) << subject << "\nin\n" << text;
    }
}

// A datagram socket connected to the journal's; true when it could send at once.
bool JournalWritable(int fd) {
    pollfd ready{fd, POLLOUT, 0};
    return poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

int ConnectedToJournal() {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, JournalSocket, sizeof JournalSocket);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The journal's process stopped and its queue full, as when journald hangs or falls behind:
// a sender on a blocking socket would wait until it reads again.
class StoppedJournal {
  public:
    StoppedJournal() : pid_(PrivateJournalProcess()) {
        kill(pid_, SIGSTOP);
        for (int i = 0; i < 64 && !full_; ++i) {
            const int fd = ConnectedToJournal();
            if (fd < 0) break;
            fillers_.push_back(fd);
            while (send(fd, "\n", 1, MSG_DONTWAIT) == 1) {
            }
            const int probe = ConnectedToJournal();
            full_ = probe >= 0 && !JournalWritable(probe);
            if (probe >= 0) close(probe);
        }
    }
    ~StoppedJournal() {
        kill(pid_, SIGCONT);
        for (const int fd : fillers_) close(fd);
    }
    bool full() const { return full_; }

  private:
    int pid_;
    bool full_ = false;
    std::vector<int> fillers_;
};

// The journal's socket moved away for a while, as on a machine without a journal.
class NoJournal {
  public:
    NoJournal() { moved_ = std::rename(JournalSocket, Away) == 0; }
    ~NoJournal() {
        if (moved_) std::rename(Away, JournalSocket);
    }
    bool moved() const { return moved_; }

  private:
    static constexpr char Away[] = "/run/systemd/journal/socket.away";
    bool moved_ = false;
};

// Without the probe, libsystemd's blocking send would hold the clear until the journal reads
// again: here, until the test ends it. The margin is generous; the fault it catches is a wait
// without end.
TEST_F(JournalCliTest, AJournalThatCannotTakeTheEntryDoesNotHoldTheClear) {
    const long withJournal = Clear("JR000003", {}, 0);
    long stopped = 0;
    {
        StoppedJournal journal;
        ASSERT_TRUE(journal.full()) << "the journal's queue could not be filled";
        stopped = Clear("JR000004", {}, 0);
    }
    EXPECT_LT(stopped, withJournal + 3000) << "with the journal " << withJournal << " ms";
    EXPECT_EQ(LinesOf("JR000004").size(), 2u);
    EXPECT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JR000003"}, 2, JournalWait).size(), 2u);
    // Left out, not sent late: the entries never reach the journal once it reads again.
    EXPECT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JR000004"}, 1, 2000).size(), 0u);
}

TEST_F(JournalCliTest, WithoutAJournalTheRecordAloneKeepsTheClear) {
    const long withJournal = Clear("JR000005", {}, 0);
    long without = 0;
    {
        NoJournal journal;
        ASSERT_TRUE(journal.moved());
        without = Clear("JR000006", {}, 0);
    }
    EXPECT_LT(without, withJournal + 2000) << "with the journal " << withJournal << " ms";
    const auto lines = LinesOf("JR000006");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][11], "starting");
    EXPECT_EQ(lines[1][11], "cleared");
    EXPECT_EQ(JournalEntries({"RAZIDOZIV_SERIAL=JR000006"}, 1, 2000).size(), 0u);
}

// Something accepts connections on the loopback port within a generous while.
bool Listening(int port) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (connected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A fleet: this machine's journal uploaded over HTTP on loopback to a collecting
// systemd-journal-remote, whose journal files then hold the clear's entries field for field.
TEST_F(JournalCliTest, ACollectingMachineReceivesTheEntriesIntact) {
    const std::filesystem::path collected = record_.path() / "collected";
    std::filesystem::create_directories(collected);
    ProgramRun remote(JOURNAL_REMOTE,
                      {"--listen-http=127.0.0.1:19532",
                       "--output=" + (collected / "bench.journal").string(), "--split-mode=none"},
                      EnvironmentWithoutDisplay());
    ASSERT_TRUE(remote.started());
    ASSERT_TRUE(Listening(19532)) << "systemd-journal-remote does not listen";
    Clear("JR000007", {}, 0);
    const auto local = JournalEntries({"RAZIDOZIV_SERIAL=JR000007"}, 2, JournalWait);
    ASSERT_EQ(local.size(), 2u);

    ProgramRun upload(JOURNAL_UPLOAD,
                      {"--url=http://127.0.0.1:19532",
                       "--save-state=" + (record_.path() / "upload-state").string()},
                      EnvironmentWithoutDisplay());
    ASSERT_TRUE(upload.started());
    const auto received =
        JournalEntries({"RAZIDOZIV_SERIAL=JR000007"}, 2, 60000, collected.string());
    ASSERT_EQ(received.size(), 2u);
    for (std::size_t i = 0; i < local.size(); ++i) {
        for (const auto& [name, value] : local[i]) {
            if (name.starts_with("__")) continue;  // the cursor is the collector's own
            const auto found = received[i].find(name);
            ASSERT_NE(found, received[i].end()) << name << " missing";
            EXPECT_EQ(found->second, value) << name;
        }
    }
    EXPECT_EQ(received[1].at("RAZIDOZIV_CUSTOMER_HEX"), CustomerHex);
}

}  // namespace
}  // namespace razidoziv::test
