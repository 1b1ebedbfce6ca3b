// The clears' entries read back from a private systemd journal (tests/journal/in-private-journal)
// and from a collector's journal files: only the tool's MESSAGE_IDs, every field byte for byte,
// and what journald itself recorded about the sender.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ClearJournal.h"
#include "JournalEntries.h"
#include "JournalSend.h"
#include "ProgramRun.h"
#include "RecordFolder.h"

namespace razidoziv::test {
namespace {

constexpr const char* ToolIds[] = {
    "0592482165184920970b49ee65732d55",  // starting
    "e6d5541dfaa244528fc0afec82c0eb96",  // cleared
    "f888f6c5ea844ff29f693b9068f90331",  // failed
    "5053171818204db5942a813c65941e4f",  // not cleared
};
// Bytes no text field would hold: a line break, a byte that is not UTF-8, an equals sign.
const std::string OddValue = std::string("two\nlines \xFF=\x01", 13);

std::vector<JournalClearEntry> Tagged(const std::vector<JournalClearEntry>& entries,
                                      const std::string& tag) {
    std::vector<JournalClearEntry> tagged;
    for (const JournalClearEntry& entry : entries) {
        const auto found = entry.fields.find("RAZIDOZIV_SERIAL");
        if (found != entry.fields.end() && found->second == tag) tagged.push_back(entry);
    }
    return tagged;
}

// The tagged entries once there are count of them (the journal writes an entry after its
// sender has gone on), or what there is after a generous wait.
JournalReading ReadTagged(const std::string& dir, const std::string& tag, std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        JournalReading reading = ReadClearJournal(dir);
        reading.entries = Tagged(reading.entries, tag);
        if (!reading.opened || reading.entries.size() >= count ||
            std::chrono::steady_clock::now() >= end) {
            return reading;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

class ClearJournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (PrivateJournalProcess() == 0) GTEST_SKIP() << "not beside a private journal";
    }

    // One entry of each of the tool's ids, and two that are not the tool's, all tagged; then
    // an entry of the tool's tagged "<tag>-end". The journal keeps a sender's order: once the
    // last is there, every entry before it is.
    void SendEntries(const std::string& tag) {
        int sequence = 0;
        for (const char* id : ToolIds) {
            EXPECT_TRUE(SendJournalEntry({{"MESSAGE", "entry " + std::to_string(sequence)},
                                          {"MESSAGE_ID", id},
                                          {"RAZIDOZIV_SERIAL", tag},
                                          {"RAZIDOZIV_SEQUENCE", std::to_string(sequence)},
                                          {"RAZIDOZIV_CUSTOMER", OddValue},
                                          {"RAZIDOZIV_DETAIL", ""}}));
            ++sequence;
        }
        EXPECT_TRUE(SendJournalEntry({{"MESSAGE", "another id"},
                                      {"MESSAGE_ID", "0592482165184920970b49ee65732d56"},
                                      {"RAZIDOZIV_SERIAL", tag}}));
        EXPECT_TRUE(SendJournalEntry({{"MESSAGE", "no id"}, {"RAZIDOZIV_SERIAL", tag}}));
        EXPECT_TRUE(SendJournalEntry(
            {{"MESSAGE", "end"}, {"MESSAGE_ID", ToolIds[0]}, {"RAZIDOZIV_SERIAL", tag + "-end"}}));
    }

    // The tagged entries, once the last entry SendEntries sent is there.
    static JournalReading ReadAllSent(const std::string& dir, const std::string& tag) {
        JournalReading reading = ReadTagged(dir, tag + "-end", 1);
        EXPECT_EQ(reading.entries.size(), 1u) << "the last entry never came";
        reading = ReadClearJournal(dir);
        reading.entries = Tagged(reading.entries, tag);
        return reading;
    }
};

TEST_F(ClearJournalTest, TheToolsEntriesWithEveryFieldAndWhatJournaldKnowsOfTheSender) {
    SendEntries("CJ000001");
    const JournalReading reading = ReadAllSent({}, "CJ000001");
    ASSERT_TRUE(reading.opened) << reading.error;
    const auto& entries = reading.entries;
    ASSERT_EQ(entries.size(), 4u);
    // The times journald gave them, by cursor, as journalctl reads them.
    std::map<std::string, std::string> times;
    for (const JournalEntry& entry : JournalEntries({"RAZIDOZIV_SERIAL=CJ000001"}, 6, 0)) {
        times[entry.at("__CURSOR")] = entry.at("__REALTIME_TIMESTAMP");
    }

    char exe[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string bootId = FirstLine("/proc/sys/kernel/random/boot_id");
    std::string bootIdHex;
    for (const char c : bootId) {
        if (c != '-') bootIdHex += c;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const JournalClearEntry& entry = entries[i];
        EXPECT_EQ(entry.fields.at("RAZIDOZIV_SEQUENCE"), std::to_string(i));
        EXPECT_EQ(entry.fields.at("MESSAGE_ID"), ToolIds[i]);
        EXPECT_EQ(entry.fields.at("MESSAGE"), "entry " + std::to_string(i));
        EXPECT_EQ(entry.fields.at("RAZIDOZIV_CUSTOMER"), OddValue);
        ASSERT_EQ(entry.fields.count("RAZIDOZIV_DETAIL"), 1u);
        EXPECT_EQ(entry.fields.at("RAZIDOZIV_DETAIL"), "");
        EXPECT_EQ(entry.bootId, bootIdHex);
        EXPECT_EQ(entry.uid, std::to_string(geteuid()));
        EXPECT_EQ(entry.comm, FirstLine("/proc/self/comm"));
        EXPECT_EQ(entry.exe, exe);
        EXPECT_EQ(entry.fields.at("_BOOT_ID"), entry.bootId);
        EXPECT_EQ(entry.fields.at("_UID"), entry.uid);
        EXPECT_EQ(entry.fields.at("_PID"), std::to_string(getpid()));
        EXPECT_EQ(std::to_string(entry.realtimeUs), times[entry.cursor]);
        EXPECT_FALSE(entry.cursor.empty());
        if (i > 0) {
            EXPECT_NE(entry.cursor, entries[i - 1].cursor);
            EXPECT_GE(entry.realtimeUs, entries[i - 1].realtimeUs);
        }
    }
}

// What systemd-journal-remote writes from the journal's export: the same entries, the same
// fields, the same sender; only the cursor is the collector's file's own.
TEST_F(ClearJournalTest, ACollectorsFilesHoldTheSameEntries) {
    SendEntries("CJ000002");
    const JournalReading local = ReadAllSent({}, "CJ000002");
    ASSERT_EQ(local.entries.size(), 4u) << local.error;

    RecordFolder folder;
    const std::string collected = (folder.path() / "collected").string();
    std::filesystem::create_directories(collected);
    const std::string pipeline = std::string(JOURNALCTL) +
                                 " --no-pager -o export RAZIDOZIV_SERIAL=CJ000002 | " +
                                 JOURNAL_REMOTE + " -o " + collected + "/remote.journal -";
    ProgramRun copy("/bin/sh", {"-c", pipeline}, EnvironmentWithoutDisplay());
    const ProgramResult copied = copy.Wait(60000);
    ASSERT_EQ(copied.exitCode, 0) << copied.err;

    const JournalReading remote = ReadClearJournal(collected);
    ASSERT_TRUE(remote.opened) << remote.error;
    ASSERT_EQ(remote.entries.size(), 4u);
    for (std::size_t i = 0; i < remote.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const JournalClearEntry& mine = local.entries[i];
        const JournalClearEntry& theirs = remote.entries[i];
        EXPECT_EQ(theirs.fields, mine.fields);
        EXPECT_EQ(theirs.bootId, mine.bootId);
        EXPECT_EQ(theirs.uid, mine.uid);
        EXPECT_EQ(theirs.comm, mine.comm);
        EXPECT_EQ(theirs.exe, mine.exe);
        EXPECT_EQ(theirs.realtimeUs, mine.realtimeUs);
        EXPECT_FALSE(theirs.cursor.empty());
    }
}

TEST_F(ClearJournalTest, AFolderThatIsNotThereOrNoFolderIsNamed) {
    RecordFolder folder;
    const std::string missing = (folder.path() / "missing").string();
    const JournalReading none = ReadClearJournal(missing);
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(none.error, missing + ": No such file or directory");
    EXPECT_TRUE(none.entries.empty());

    const std::string file = (folder.path() / "remote.journal").string();
    std::ofstream(file) << "not a journal";
    const JournalReading notAFolder = ReadClearJournal(file);
    EXPECT_FALSE(notAFolder.opened);
    EXPECT_EQ(notAFolder.error, file + ": Not a directory");

    // An empty folder is a collector that has received nothing yet.
    const std::filesystem::path nothingYet = folder.path() / "collected";
    std::filesystem::create_directories(nothingYet);
    const JournalReading empty = ReadClearJournal(nothingYet.string());
    EXPECT_TRUE(empty.opened) << empty.error;
    EXPECT_TRUE(empty.entries.empty());
}

}  // namespace
}  // namespace razidoziv::test
