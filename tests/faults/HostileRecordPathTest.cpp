// Whatever stands where the record of clears lives, a line is only ever appended to a regular
// file in the record's folder: anything else fails the line, is left as it was, and never
// holds the program up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "ClearRecordPlace.h"
#include "FileText.h"
#include "RecordFolder.h"
#include "SpecialFiles.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

// The append takes its header and line from the caller, so these fixed texts let the cases compare
// whole files byte for byte.
const std::string Header = "time,event\r\n";
const std::string Line = "2026-12-15T22:30:01.123Z,starting\r\n";
// Already starts with the header, so a header written a second time would show up in the
// comparison.
const std::string Earlier = Header + "2026-12-14T08:00:00.000Z,cleared\r\n";

// Appends the line in a child process, so an append that blocks is seen instead of hanging the
// test; the child tells whether it appended and why not, as "appended kind".
ChildOutcome AppendInChild(const std::string& path, std::chrono::seconds limit) {
    return RunInChild(
        [&path] {
            RecordFailure failure;
            const bool appended = AppendToRecord(path, Header, Line, failure);
            // The outcome crosses the process boundary as text: success gives "1 " and the number
            // of None, a refusal "0 " and the number of its kind.
            return std::to_string(appended) + " " + std::to_string(failure.kind);
        },
        limit);
}

// One object planted at the record's path, with the result the append must give and the state it
// must leave behind.
struct PathCase {
    const char* name;
    bool (*plant)(const RecordFolder&);  // false: this machine cannot make the object
    RecordFailure::Kind failure;         // None: the line is appended
    bool (*after)(const RecordFolder&);  // what must stand there afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

fs::path Beside(const RecordFolder& f, const char* name) {
    return f.machine() / name;
}

const PathCase PathCases[] = {
    {"missing_folder_is_made", [](const RecordFolder&) { return true; }, RecordFailure::None,
     [](const RecordFolder& f) {
         return ReadFile(f.machineFile()) == Header + Line &&
                (fs::status(f.machine()).permissions() & fs::perms::all) == fs::perms(0770);
     }},
    {"empty_file_gets_the_header",
     [](const RecordFolder& f) {
         WriteFile(f.machineFile(), "");
         return true;
     },
     RecordFailure::None,
     [](const RecordFolder& f) { return ReadFile(f.machineFile()) == Header + Line; }},
    {"earlier_lines_stay_and_no_second_header",
     [](const RecordFolder& f) {
         WriteFile(f.machineFile(), Earlier);
         return true;
     },
     RecordFailure::None,
     [](const RecordFolder& f) { return ReadFile(f.machineFile()) == Earlier + Line; }},
    {"link_to_file_beside",
     [](const RecordFolder& f) {
         WriteFile(Beside(f, "kept.csv"), Earlier);
         return Link(f.machineFile(), "kept.csv");
     },
     RecordFailure::None,
     [](const RecordFolder& f) {
         return fs::is_symlink(f.machineFile()) &&
                ReadFile(Beside(f, "kept.csv")) == Earlier + Line;
     }},
    {"fifo_as_record", [](const RecordFolder& f) { return MakeFifo(f.machineFile()); },
     RecordFailure::NotAFile, [](const RecordFolder& f) { return fs::is_fifo(f.machineFile()); }},
    {"device_as_record", [](const RecordFolder& f) { return MakeDevice(f.machineFile()); },
     RecordFailure::NotAFile,
     [](const RecordFolder& f) { return fs::is_character_file(f.machineFile()); }},
    {"socket_as_record", [](const RecordFolder& f) { return MakeSocket(f.machineFile()); },
     RecordFailure::NotAFile, [](const RecordFolder& f) { return fs::is_socket(f.machineFile()); }},
    {"folder_as_record",
     [](const RecordFolder& f) { return fs::create_directories(f.machineFile()); },
     RecordFailure::NotAFile, [](const RecordFolder& f) { return fs::is_empty(f.machineFile()); }},
    {"link_to_file_elsewhere",
     [](const RecordFolder& f) {
         WriteFile(f.path() / "elsewhere.csv", Earlier);
         return Link(f.machineFile(), f.path() / "elsewhere.csv");
     },
     RecordFailure::NotAFile,
     [](const RecordFolder& f) {
         return fs::is_symlink(f.machineFile()) && ReadFile(f.path() / "elsewhere.csv") == Earlier;
     }},
    {"link_to_device_elsewhere",
     [](const RecordFolder& f) {
         return MakeDevice(f.path() / "dev" / "null") &&
                Link(f.machineFile(), f.path() / "dev" / "null");
     },
     RecordFailure::NotAFile,
     [](const RecordFolder& f) { return fs::is_character_file(f.path() / "dev" / "null"); }},
    {"link_to_fifo_beside",
     [](const RecordFolder& f) {
         return MakeFifo(Beside(f, "pipe")) && Link(f.machineFile(), "pipe");
     },
     RecordFailure::NotAFile, [](const RecordFolder& f) { return fs::is_fifo(Beside(f, "pipe")); }},
    {"file_as_folder",
     [](const RecordFolder& f) {
         WriteFile(f.machine(), "not a folder");
         return true;
     },
     RecordFailure::NoFolder,
     [](const RecordFolder& f) { return ReadFile(f.machine()) == "not a folder"; }},
};

class HostileRecordPathTest : public ::testing::TestWithParam<PathCase> {
  protected:
    RecordFolder folder;
};

TEST_P(HostileRecordPathTest, AppendsToARegularFileOnlyAndNeverBlocks) {
    const PathCase& c = GetParam();
    ASSERT_FALSE(folder.path().empty());
    // Planting happens in the test's own process before the child starts; an object this machine
    // cannot make counts as skipped, not as passed.
    if (!c.plant(folder)) GTEST_SKIP() << "this machine cannot make the object";

    const std::string path = folder.machineFile().string();
    const ChildOutcome outcome = AppendInChild(path, std::chrono::seconds(5));

    // Stops here on a blocked child, since its output would say nothing about the append.
    ASSERT_TRUE(outcome.finished) << "the append blocked";
    // Built the same way as the child's text, so the flag and the kind must both match: a NotAFile
    // case expects "0 " and that kind's number.
    EXPECT_EQ(outcome.output,
              std::to_string(c.failure == RecordFailure::None) + " " + std::to_string(c.failure));
    EXPECT_TRUE(c.after(folder));
}

INSTANTIATE_TEST_SUITE_P(Objects, HostileRecordPathTest, ::testing::ValuesIn(PathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that keeps the record locked holds a clear up for RecordLockWait at most.
TEST(RecordLockTest, ALockHeldElsewhereFailsTheLineWithinTheWait) {
    RecordFolder folder;
    ASSERT_FALSE(folder.path().empty());
    WriteFile(folder.machineFile(), Earlier);
    // An flock lock belongs to the open file description, so the append, which is given a path and
    // not this descriptor, has to compete for it. Read access is enough to take an exclusive lock.
    const int held = open(folder.machineFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const std::string path = folder.machineFile().string();
    // Ten seconds leaves ample room above the one-second wait, so a slow machine is not mistaken
    // for an endless wait.
    const ChildOutcome outcome = AppendInChild(path, std::chrono::seconds(10));
    // Let go only after the child has ended, so the append cannot succeed by getting the lock
    // late.
    close(held);

    ASSERT_TRUE(outcome.finished) << "the append waited for the lock without end";
    EXPECT_EQ(outcome.output, "0 " + std::to_string(RecordFailure::Locked));
    // A line that fails on the lock must leave no part of itself in the file.
    EXPECT_EQ(ReadFile(folder.machineFile()), Earlier);
}

// Who may read a record the program makes or writes to, whatever the umask: the machine's its
// owner and group, the operator's own the operator alone. Each case runs in a child, so its
// umask stays there.
struct RightsCase {
    const char* name;
    RecordScope scope;
    mode_t umask;
    // The record's path in the test's folder, and what stands there before.
    fs::path (*plant)(const RecordFolder&);
    const char* rights;  // "file MODE folder MODE" after the line went in
};

void PrintTo(const RightsCase& c, std::ostream* out) {
    *out << c.name;
}

std::string RightsOf(const fs::path& file) {
    struct stat record {};
    struct stat folder {};
    if (stat(file.c_str(), &record) != 0 || stat(file.parent_path().c_str(), &folder) != 0)
        return "none";
    char text[64];
    std::snprintf(text, sizeof text, "file %04o folder %04o", record.st_mode & 07777,
                  folder.st_mode & 07777);
    return text;
}

fs::path Existing(const fs::path& file, mode_t fileMode, mode_t folderMode) {
    WriteFile(file, Earlier);
    fs::permissions(file, fs::perms(fileMode));
    fs::permissions(file.parent_path(), fs::perms(folderMode));
    return file;
}

const RightsCase RightsCases[] = {
    {"new_machine_record_open_umask", RecordScope::Machine, 0,
     [](const RecordFolder& f) { return f.machineFile(); }, "file 0660 folder 0770"},
    {"new_machine_record_closed_umask", RecordScope::Machine, 077,
     [](const RecordFolder& f) { return f.machineFile(); }, "file 0660 folder 0770"},
    {"new_own_record_and_its_folders", RecordScope::Operator, 0,
     [](const RecordFolder& f) { return f.own() / "share" / "razidoziv" / "clears.csv"; },
     "file 0600 folder 0700"},
    {"machine_record_readable_by_all_is_narrowed", RecordScope::Machine, 0,
     [](const RecordFolder& f) { return Existing(f.machineFile(), 0664, 0755); },
     "file 0660 folder 0755"},
    {"own_record_readable_by_all_is_narrowed", RecordScope::Operator, 0,
     [](const RecordFolder& f) { return Existing(f.ownFile(), 0644, 0755); },
     "file 0600 folder 0700"},
    {"machine_record_of_the_group_alone_stays", RecordScope::Machine, 0,
     [](const RecordFolder& f) { return Existing(f.machineFile(), 0640, 0750); },
     "file 0640 folder 0750"},
};

class RecordRightsTest : public ::testing::TestWithParam<RightsCase> {
  protected:
    RecordFolder folder;
};

TEST_P(RecordRightsTest, NoOneElseMayReadTheRecord) {
    const RightsCase& c = GetParam();
    ASSERT_FALSE(folder.path().empty());
    const fs::path file = c.plant(folder);
    const std::string path = file.string();

    const ChildOutcome outcome = RunInChild(
        [&c, &path] {
            umask(c.umask);
            RecordFailure failure;
            return std::to_string(AppendToRecord(path, Header, Line, failure, c.scope));
        },
        std::chrono::seconds(5));

    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "1");
    EXPECT_EQ(RightsOf(file), c.rights);
    // Folders made on the way to an operator's record are theirs alone too.
    if (c.scope == RecordScope::Operator && !fs::exists(folder.ownFile())) {
        EXPECT_EQ(RightsOf(file.parent_path()), "file 0700 folder 0700");
    }
}

INSTANTIATE_TEST_SUITE_P(Scopes, RecordRightsTest, ::testing::ValuesIn(RightsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A record another user owns is theirs to narrow: the program adds its line and leaves the
// rights alone.
TEST(RecordRightsTest, AnotherUsersRecordKeepsItsRights) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the record to another user";
    RecordFolder folder;
    ASSERT_FALSE(folder.path().empty());
    Existing(folder.machineFile(), 0664, 0755);
    const RunAs other = UnprivilegedUser();
    ASSERT_EQ(chown(folder.machineFile().c_str(), other.uid, other.gid), 0);

    RecordFailure failure;
    EXPECT_TRUE(AppendToRecord(folder.machineFile().string(), Header, Line, failure));

    EXPECT_EQ(RightsOf(folder.machineFile()), "file 0664 folder 0755");
    EXPECT_EQ(ReadFile(folder.machineFile()), Earlier + Line);
}

}  // namespace
}  // namespace razidoziv::test
