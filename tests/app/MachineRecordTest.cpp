// One record of clears per machine: the package makes the machine's folder one that every
// member of dialout can add to, so the clears of every operator in that group and of root go
// into one file, each line naming its user; an operator outside the group keeps a record of
// their own. The operators are user ids of the test's own, without accounts (a line names such
// a user by number); each clear runs as one of them in a child process with a umask that would
// keep the file private.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "FileText.h"
#include "ProgramStateGuard.h"
#include "RecordFolder.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "TestUsers.h"

namespace razidoziv {
namespace {

namespace fs = std::filesystem;
using test::RecordFolder;
using test::RunAs;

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

// Starts and ends the record of a clear as the process's user would; "11" when both lines went.
std::string RecordAClear() {
    umask(077);
    ClearRecord record;
    const bool started = record.Start(ScannedModule());
    return std::to_string(started) + std::to_string(started && record.Finish(true));
}

// The users and events of a record's lines, in order: "alice starting;alice cleared;".
std::string UsersAndEvents(const fs::path& file) {
    const RecordReading reading = ReadClearRecord(file.string(), RecordScope::Machine, {});
    EXPECT_TRUE(reading.unreadable.empty()) << file;
    std::string seen;
    for (const RecordEvent& event : reading.events) {
        seen += std::string(event.Column(ColumnUser)) + " " +
                std::string(event.Column(ColumnEvent)) + ";";
    }
    return seen;
}

std::size_t Headers(const fs::path& file) {
    const std::string text = test::ReadFile(file);
    std::size_t count = 0;
    for (std::size_t at = text.find("time,user,"); at != std::string::npos;
         at = text.find("time,user,", at + 1)) {
        ++count;
    }
    return count;
}

struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    unsigned mode = 0;
    bool operator==(const Owner&) const = default;
};

void PrintTo(const Owner& o, std::ostream* out) {
    *out << "uid " << o.uid << " gid " << o.gid << " mode 0" << std::oct << o.mode;
}

Owner OwnerOf(const fs::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return {};
    return {info.st_uid, info.st_gid, static_cast<unsigned>(info.st_mode & 07777)};
}

// The suite's users: two operators in dialout and one outside it.
struct Operator {
    std::string name;
    RunAs as;
};

class MachineRecordTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (geteuid() != 0) return;
        const group* dialout = getgrnam("dialout");
        if (dialout == nullptr) return;
        Dialout = dialout->gr_gid;
        First = Own(1, true);
        Second = Own(2, true);
        Outsider = Own(3, false);
    }

    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
        ASSERT_NE(Dialout, 0u) << "no dialout group";
        ASSERT_FALSE(First.name.empty() || Second.name.empty() || Outsider.name.empty())
            << "no user id of the test's own is mapped in this user namespace";
        ASSERT_FALSE(folder.path().empty());
        test::ResetProgramState();
        folder.Use();
        fs::permissions(folder.path(), fs::perms(0755));
        // Anyone may write here, so a line that wrongly fell back would show.
        fs::create_directory(folder.own());
        fs::permissions(folder.own(), fs::perms(0777));
    }
    void TearDown() override { test::ResetProgramState(); }

    // The package's set-up of the machine's folder, run as dpkg runs it.
    static int ConfigurePackage(const fs::path& folder) {
        return std::system(("RAZIDOZIV_RECORD_DIR='" + folder.string() + "' sh '" +
                            MACHINE_RECORD_SETUP + "' configure")
                               .c_str());
    }

    static std::string As(const Operator& user) {
        const test::ChildOutcome outcome =
            test::RunInChild(RecordAClear, std::chrono::seconds(10), user.as);
        EXPECT_TRUE(outcome.finished) << user.name << "'s clear blocked";
        EXPECT_TRUE(outcome.dropped) << "could not become " << user.name;
        return outcome.output;
    }

    // In a child too, so the umask of the clear stays there.
    static std::string AsRoot() {
        const test::ChildOutcome outcome = test::RunInChild(RecordAClear, std::chrono::seconds(10));
        EXPECT_TRUE(outcome.finished) << "root's clear blocked";
        return outcome.output;
    }

    RecordFolder folder;
    static inline gid_t Dialout = 0;
    static inline Operator First, Second, Outsider;

  private:
    static Operator Own(unsigned index, bool inDialout) {
        const RunAs as =
            test::OwnUser(index, inDialout ? std::vector<gid_t>{Dialout} : std::vector<gid_t>{});
        if (as.uid == 0) return {};
        return {test::RecordedUser(std::to_string(as.uid)), as};
    }
};

TEST_F(MachineRecordTest, PackageSharesTheFolderWithDialout) {
    ASSERT_EQ(ConfigurePackage(folder.machine()), 0);

    EXPECT_EQ(OwnerOf(folder.machine()), (Owner{0, Dialout, 03770}));
    EXPECT_EQ(OwnerOf(folder.machineFile()), (Owner{0, Dialout, 0660}));
    EXPECT_EQ(test::ReadFile(folder.machineFile()), "");
    // Again, as an upgrade runs it: nothing changes.
    ASSERT_EQ(ConfigurePackage(folder.machine()), 0);
    EXPECT_EQ(OwnerOf(folder.machine()), (Owner{0, Dialout, 03770}));
    EXPECT_EQ(OwnerOf(folder.machineFile()), (Owner{0, Dialout, 0660}));
}

TEST_F(MachineRecordTest, PackageSharesARecordRootWroteBefore) {
    ASSERT_EQ(AsRoot(), "11");
    ASSERT_EQ(OwnerOf(folder.machineFile()).gid, 0u);

    ASSERT_EQ(ConfigurePackage(folder.machine()), 0);
    ASSERT_EQ(As(First), "11");

    EXPECT_EQ(OwnerOf(folder.machineFile()).gid, Dialout);
    EXPECT_EQ(OwnerOf(folder.machineFile()).mode & 0020, 0020u);
    EXPECT_EQ(UsersAndEvents(folder.machineFile()),
              "root starting;root cleared;" + First.name + " starting;" + First.name + " cleared;");
}

TEST_F(MachineRecordTest, OperatorsOfDialoutAndRootWriteOneRecord) {
    ASSERT_EQ(ConfigurePackage(folder.machine()), 0);

    EXPECT_EQ(As(First), "11");
    EXPECT_EQ(As(Second), "11");
    EXPECT_EQ(AsRoot(), "11");
    EXPECT_EQ(As(First), "11");

    EXPECT_EQ(UsersAndEvents(folder.machineFile()),
              First.name + " starting;" + First.name + " cleared;" + Second.name + " starting;" +
                  Second.name + " cleared;root starting;root cleared;" + First.name + " starting;" +
                  First.name + " cleared;");
    EXPECT_EQ(Headers(folder.machineFile()), 1u);
    EXPECT_EQ(OwnerOf(folder.machineFile()), (Owner{0, Dialout, 0660}));
    EXPECT_FALSE(fs::exists(folder.ownFile()));
}

// The record was removed by root: the operator who clears next makes it, for the whole group.
TEST_F(MachineRecordTest, RecordAnOperatorMakesIsTheGroups) {
    ASSERT_EQ(ConfigurePackage(folder.machine()), 0);
    fs::remove(folder.machineFile());

    EXPECT_EQ(As(Second), "11");
    EXPECT_EQ(OwnerOf(folder.machineFile()), (Owner{Second.as.uid, Dialout, 0660}));
    EXPECT_EQ(As(First), "11");

    EXPECT_EQ(UsersAndEvents(folder.machineFile()), Second.name + " starting;" + Second.name +
                                                        " cleared;" + First.name + " starting;" +
                                                        First.name + " cleared;");
    EXPECT_EQ(Headers(folder.machineFile()), 1u);
}

// Without the package, root's program makes the folder and the record root's alone, and its
// group's (root's), whatever the umask: no one else may read them.
TEST_F(MachineRecordTest, FolderRootMakesStaysRoots) {
    const test::ChildOutcome outcome = test::RunInChild(
        [] {
            umask(022);
            ClearRecord record;
            return std::to_string(record.Start(ScannedModule()));
        },
        std::chrono::seconds(10));

    EXPECT_EQ(outcome.output, "1");
    EXPECT_EQ(OwnerOf(folder.machine()), (Owner{0, 0, 0770}));
    EXPECT_EQ(OwnerOf(folder.machineFile()), (Owner{0, 0, 0660}));
    // An operator of dialout cannot add to it, and keeps a record of their own.
    EXPECT_EQ(As(First), "11");
    EXPECT_EQ(UsersAndEvents(folder.ownFile()),
              First.name + " starting;" + First.name + " cleared;");
}

TEST_F(MachineRecordTest, OperatorOutsideDialoutKeepsARecordOfTheirOwn) {
    ASSERT_EQ(ConfigurePackage(folder.machine()), 0);

    EXPECT_EQ(As(Outsider), "11");

    EXPECT_EQ(test::ReadFile(folder.machineFile()), "");
    EXPECT_EQ(UsersAndEvents(folder.ownFile()),
              Outsider.name + " starting;" + Outsider.name + " cleared;");
    EXPECT_EQ(OwnerOf(folder.ownFile()).uid, Outsider.as.uid);
}

}  // namespace
}  // namespace razidoziv
