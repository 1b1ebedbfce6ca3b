// Whatever stands where the record of clears lives, the record is read back only from a regular
// file in the record's folder: anything else is refused, never blocks the reader and is left
// as it was. Whatever a line of it holds, the lines after it are read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "FileText.h"
#include "RecordFolder.h"
#include "SpecialFiles.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

const std::string Kept = ClearRecordHeader() +
                         "2026-12-14T08:00:00.000Z,ann,bench,window,COM3,/dev/ttyS2,"
                         "\"19200,e,8,1\",MK200417,03.20-01,ACME,41434D45,cleared\r\n";

// Reads in a child process, so a read that blocks is seen instead of hanging the test; the
// child tells the state and how many lines it read, as "state lines".
ChildOutcome ReadInChild(const std::string& path) {
    return RunInChild(
        [&path] {
            const RecordReading reading = ReadClearRecord(path, RecordScope::Machine, {});
            return std::to_string(reading.state) + " " + std::to_string(reading.events.size());
        },
        std::chrono::seconds(5));
}

struct ReadCase {
    const char* name;
    bool (*plant)(const RecordFolder&);  // false: this machine cannot make the object
    RecordReading::State state;
    std::size_t lines;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

const ReadCase ReadCases[] = {
    {"missing_folder", [](const RecordFolder&) { return true; }, RecordReading::Missing, 0},
    {"missing_file", [](const RecordFolder& f) { return fs::create_directories(f.machine()); },
     RecordReading::Missing, 0},
    {"regular_file",
     [](const RecordFolder& f) {
         WriteFile(f.machineFile(), Kept);
         return true;
     },
     RecordReading::Read, 1},
    {"link_to_file_beside",
     [](const RecordFolder& f) {
         WriteFile(f.machine() / "kept.csv", Kept);
         return Link(f.machineFile(), "kept.csv");
     },
     RecordReading::Read, 1},
    {"fifo", [](const RecordFolder& f) { return MakeFifo(f.machineFile()); },
     RecordReading::Refused, 0},
    {"device", [](const RecordFolder& f) { return MakeDevice(f.machineFile()); },
     RecordReading::Refused, 0},
    {"socket", [](const RecordFolder& f) { return MakeSocket(f.machineFile()); },
     RecordReading::Refused, 0},
    {"folder", [](const RecordFolder& f) { return fs::create_directories(f.machineFile()); },
     RecordReading::Refused, 0},
    {"link_to_file_elsewhere",
     [](const RecordFolder& f) {
         WriteFile(f.path() / "elsewhere.csv", Kept);
         return Link(f.machineFile(), f.path() / "elsewhere.csv");
     },
     RecordReading::Refused, 0},
    {"link_to_fifo_beside",
     [](const RecordFolder& f) {
         return MakeFifo(f.machine() / "pipe") && Link(f.machineFile(), "pipe");
     },
     RecordReading::Refused, 0},
    {"dangling_link", [](const RecordFolder& f) { return Link(f.machineFile(), "gone.csv"); },
     RecordReading::Refused, 0},
};

class HostileRecordReadTest : public ::testing::TestWithParam<ReadCase> {
  protected:
    RecordFolder folder;
};

TEST_P(HostileRecordReadTest, ReadsARegularFileOnlyAndNeverBlocks) {
    const ReadCase& c = GetParam();
    ASSERT_FALSE(folder.path().empty());
    if (!c.plant(folder)) GTEST_SKIP() << "this machine cannot make the object";

    const ChildOutcome outcome = ReadInChild(folder.machineFile().string());

    ASSERT_TRUE(outcome.finished) << "the read blocked";
    EXPECT_EQ(outcome.output, std::to_string(c.state) + " " + std::to_string(c.lines));
}

INSTANTIATE_TEST_SUITE_P(Objects, HostileRecordReadTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A writer holds its lock for one write; one that holds it for good delays the reading by a
// second at most, and the record is read as it stands.
TEST(RecordReadLockTest, ALockHeldElsewhereDoesNotStopTheReading) {
    RecordFolder folder;
    ASSERT_FALSE(folder.path().empty());
    WriteFile(folder.machineFile(), Kept);
    const int held = open(folder.machineFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const ChildOutcome outcome = ReadInChild(folder.machineFile().string());
    close(held);

    ASSERT_TRUE(outcome.finished) << "the read waited for the lock without end";
    EXPECT_EQ(outcome.output, std::to_string(RecordReading::Read) + " 1");
}

// A line damaged by hand or by another program is named on its own line number, and the
// reading goes on at its line end: the intact line after it is read intact.
struct DamageCase {
    const char* name;
    std::string text;     // the record's file
    std::string summary;  // each line read as "line:serial", each named one as "!line:reason"
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string Head =
    "2026-12-14T08:00:00.000Z,ann,bench,window,COM3,/dev/ttyS2,\"19200,e,8,1\",";
const std::string Intact = Head + "MK2,03.20-01,ACME,41434D45,cleared,,,,,,,,\r\n";
const std::string OldHeader =
    "time,user,machine,face,port,device,line setting,serial number,version,customer,"
    "customer hex,event\r\n";

std::string Summary(const RecordReading& reading) {
    std::string seen;
    for (const RecordEvent& e : reading.events)
        seen += std::to_string(e.line) + ":" + std::string(e.Column(ColumnSerial)) + " ";
    for (const UnreadableLine& u : reading.unreadable)
        seen += "!" + std::to_string(u.line) + ":" + std::to_string(u.reason) + " ";
    return seen;
}

std::string Named(int line, UnreadableLine::Reason reason) {
    return "!" + std::to_string(line) + ":" + std::to_string(reason) + " ";
}

const DamageCase DamageCases[] = {
    {"open_quote_then_an_intact_line",
     ClearRecordHeader() + Head + "MK1,03.20-01,\"ACME,41434D45,starting\r\n" + Intact,
     "3:MK2 " + Named(2, UnreadableLine::BadQuoting)},
    {"open_quote_last_then_an_intact_line",
     ClearRecordHeader() + Head + "MK1,03.20-01,ACME,41434D45,starting,,,,,,,,\"\n" + Intact,
     "3:MK2 " + Named(2, UnreadableLine::BadQuoting)},
    {"too_few_fields", ClearRecordHeader() + Head + "MK1,03.20-01,ACME,starting\r\n" + Intact,
     "3:MK2 " + Named(2, UnreadableLine::ColumnCount)},
    {"too_many_fields",
     ClearRecordHeader() + Head + "MK1,03.20-01,ACME,41,starting,,,,,,,,,\r\n" + Intact,
     "3:MK2 " + Named(2, UnreadableLine::ColumnCount)},
    {"bytes_that_are_not_utf8",
     ClearRecordHeader() + Head + "MK1,03.20-01,caf\xE9,636166E9,starting,,,,,,,,\r\n" + Intact,
     "3:MK2 " + Named(2, UnreadableLine::NotUtf8)},
    {"carriage_return_alone", ClearRecordHeader() + Head + "MK1,03.20-01,AC\rME\r\n" + Intact,
     "3:MK2 " + Named(2, UnreadableLine::BadQuoting)},
    {"byte_order_mark_then_the_header", "\xEF\xBB\xBF" + OldHeader + Intact, "2:MK2 "},
    {"old_form_without_a_byte_order_mark", OldHeader + Intact, "2:MK2 "},
    // Only at the start of the file is the mark taken as one.
    {"byte_order_mark_inside", OldHeader + "\xEF\xBB\xBF" + Intact + Intact,
     "3:MK2 " + Named(2, UnreadableLine::BadTime)},
};

class HostileRecordLineTest : public ::testing::TestWithParam<DamageCase> {
  protected:
    RecordFolder folder;
};

TEST_P(HostileRecordLineTest, NamesTheDamagedLineAndReadsTheNext) {
    ASSERT_FALSE(folder.path().empty());
    fs::create_directories(folder.machine());
    WriteFile(folder.machineFile(), GetParam().text);

    const RecordReading reading =
        ReadClearRecord(folder.machineFile().string(), RecordScope::Machine, {});

    EXPECT_EQ(reading.state, RecordReading::Read);
    EXPECT_EQ(Summary(reading), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Lines, HostileRecordLineTest, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
