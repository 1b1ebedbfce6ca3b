// Who writes which record of clears: the administrator the machine-wide one only; an operator
// who may not write it keeps one of their own. Each case runs the record's code in a child
// process as such an operator: root drops to an unprivileged user (root itself ignores file
// modes), anyone else is one already and finds the machine-wide folder made read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "ClearRecord.h"
#include "CsvFields.h"
#include "FileText.h"
#include "ProgramStateGuard.h"
#include "RecordFolder.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "TestUsers.h"
#include "Texts.h"

namespace razidoziv {
namespace {

namespace fs = std::filesystem;
using test::ChildOutcome;
using test::ReadFile;
using test::RecordFolder;
using test::RunInChild;

// The module a scan read on COM3, as the window's clear records it.
ClearRecordEntry ScannedModule() {
    ClearRecordEntry entry;
    entry.port = 3;
    entry.device = DevicePathOf(3);
    entry.line = "19200,e,8,1";
    entry.serial = "MK200417";
    entry.version = "03.20-01";
    entry.customer = "ACME";
    return entry;
}

// Starts and ends the record of a clear; says whether each line went in, and the hint.
std::string RecordAClear() {
    ClearRecord record;
    const bool started = record.Start(ScannedModule());
    const bool finished = started && record.Finish(true);
    return std::to_string(started) + std::to_string(finished) +
           (started ? std::string() : "\n" + record.Hint(LanguageEnglish));
}

// The record's lines after the header: the user and the event of each.
std::string UsersAndEvents(const fs::path& file) {
    const std::string record = ReadFile(file);
    std::string seen;
    for (std::size_t at = record.find("\r\n"); at != std::string::npos;) {
        const std::size_t end = record.find("\r\n", at + 2);
        if (end == std::string::npos) break;
        const std::vector<std::string> fields = test::SplitCsv(record.substr(at + 2, end - at - 2));
        seen += fields.size() == 20 ? fields[1] + " " + fields[11] + ";" : "?;";
        at = end;
    }
    return seen;
}

class OperatorRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        test::ResetProgramState();
        folder.Use();
        // The operator may pass through every folder and write only its own.
        fs::permissions(folder.path(), fs::perms(0755));
        fs::create_directory(folder.machine());
        fs::permissions(folder.machine(), fs::perms(0755));
        fs::create_directory(folder.own());
        ASSERT_EQ(chown(folder.own().c_str(), user.uid, user.gid), 0);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder.machine(), fs::perms(0755), ignored);
        test::ResetProgramState();
    }

    // For a test run without root the machine-wide folder is closed as root's would be.
    void CloseMachineFolder() {
        if (geteuid() != 0) fs::permissions(folder.machine(), fs::perms(0555));
    }

    std::string AsOperator(const std::function<std::string()>& body) {
        const ChildOutcome outcome = RunInChild(body, std::chrono::seconds(10), user);
        EXPECT_TRUE(outcome.finished) << "the operator's run blocked";
        EXPECT_TRUE(outcome.dropped) << "could not become the unprivileged user";
        return outcome.output;
    }

    std::string OperatorName() {
        return test::RecordedUser(AsOperator([] { return RecordUserName(); }));
    }

    RecordFolder folder;
    const test::RunAs user = test::UnprivilegedUser();
};

TEST_F(OperatorRecordTest, OperatorWithoutRightsKeepsARecordOfTheirOwn) {
    CloseMachineFolder();

    EXPECT_EQ(AsOperator(RecordAClear), "11");

    const std::string name = OperatorName();
    EXPECT_EQ(UsersAndEvents(folder.ownFile()), name + " starting;" + name + " cleared;");
    EXPECT_FALSE(fs::exists(folder.machineFile()));
}

TEST_F(OperatorRecordTest, OperatorWhoMayWriteTheMachineWideRecordWritesThere) {
    ASSERT_EQ(chown(folder.machine().c_str(), user.uid, user.gid), 0);

    EXPECT_EQ(AsOperator(RecordAClear), "11");

    const std::string name = OperatorName();
    EXPECT_EQ(UsersAndEvents(folder.machineFile()), name + " starting;" + name + " cleared;");
    EXPECT_TRUE(fs::is_empty(folder.own()));
}

TEST_F(OperatorRecordTest, NeitherRecordWritableFailsTheStartNamingBoth) {
    CloseMachineFolder();
    ASSERT_TRUE(AsOperator([this] {
                    return std::to_string(fs::create_directory(folder.ownFile()));
                }) == "1");

    EXPECT_EQ(AsOperator(RecordAClear),
              "00\nThe register was not cleared: the record of clears could not be written.\n" +
                  folder.machineFile().string() + ": permission denied\n" +
                  folder.ownFile().string() +
                  ": not a regular file (a device, FIFO, socket or folder, or a link out of its "
                  "folder, stands there)");
    EXPECT_FALSE(fs::exists(folder.machineFile()));
}

TEST_F(OperatorRecordTest, AdministratorWritesTheMachineWideRecordOnly) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    EXPECT_EQ(RecordAClear(), "11");
    EXPECT_EQ(UsersAndEvents(folder.machineFile()), "root starting;root cleared;");
    EXPECT_TRUE(fs::is_empty(folder.own()));

    // A machine-wide record that refuses the line is not made up for by a record of root's own.
    fs::remove(folder.machineFile());
    ASSERT_TRUE(fs::create_directory(folder.machineFile()));
    EXPECT_EQ(RecordAClear(),
              "00\nThe register was not cleared: the record of clears could not be written.\n" +
                  folder.machineFile().string() +
                  ": not a regular file (a device, FIFO, socket or folder, or a link out of its "
                  "folder, stands there)");
    EXPECT_TRUE(fs::is_empty(folder.own()));
}

// The service clears for its callers: the lines name the caller's user, not the user the
// service runs as, and a clear the machine's record does not take is not made, never kept in
// a record of the service's user's own.
std::string RecordAClearFor(const ClearCaller& caller) {
    ClearRecordEntry entry = ScannedModule();
    entry.caller = caller;
    ClearRecord record;
    const bool started = record.Start(entry);
    const bool finished = started && record.Finish(true);
    return std::to_string(started) + std::to_string(finished);
}

const ClearCaller AnOperator{"ann", "uid 1001, pid 4242, /usr/bin/razidoziv-cli"};

TEST_F(OperatorRecordTest, AClearForTheServicesCallerNamesTheCaller) {
    ASSERT_EQ(chown(folder.machine().c_str(), user.uid, user.gid), 0);

    EXPECT_EQ(AsOperator([] { return RecordAClearFor(AnOperator); }), "11");

    EXPECT_EQ(UsersAndEvents(folder.machineFile()), "ann starting;ann cleared;");
    const std::string record = ReadFile(folder.machineFile());
    EXPECT_NE(record.find("requested by uid 1001, pid 4242, /usr/bin/razidoziv-cli"),
              std::string::npos)
        << record;
    EXPECT_TRUE(fs::is_empty(folder.own()));
}

TEST_F(OperatorRecordTest, AClearForTheServicesCallerIsNeverKeptInARecordOfItsOwn) {
    CloseMachineFolder();

    EXPECT_EQ(AsOperator([] { return RecordAClearFor(AnOperator); }), "00");

    EXPECT_FALSE(fs::exists(folder.machineFile()));
    EXPECT_TRUE(fs::is_empty(folder.own()));
}

}  // namespace
}  // namespace razidoziv
