// The record of clears through Windows' own file calls: the folder made, the header once,
// lines only appended, a folder at the path refused, and a lock held elsewhere waited for a
// second at most.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "ClearRecordPlace.h"

namespace razidoziv {
namespace {

// Calls AppendToRecord on real files and compares the bytes left on disk, or the kind of failure
// reported. SetUp only works out the paths; each test creates what it needs beforehand, and
// TearDown removes whatever is left. The header and lines carry their own line ends, so the
// expected content is simply their concatenation.
const std::string Header = "time,event\r\n";
const std::string First = "2026-12-15T22:30:01.123Z,starting\r\n";
const std::string Second = "2026-12-15T22:30:02.456Z,cleared\r\n";

// Binary mode keeps each "\r\n" as two characters. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of the test's own below the temporary folder; its record lies two folders deeper.
class Win32RecordFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        // GetTempPathA ends its path with a backslash, so none is added here. The process number
        // and test name keep parallel runs and other tests out of this folder.
        root = std::string(temp) + "razidoziv-record-" + std::to_string(GetCurrentProcessId()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        record = root + "\\TELQUIN\\RaziDoziv\\clears.csv";
    }
    void TearDown() override {
        // DeleteFileA fails on a folder and RemoveDirectoryA on a file, so between them the two
        // calls remove either kind of record. The folders follow from the innermost outwards,
        // since only an empty one can be removed.
        DeleteFileA(record.c_str());
        RemoveDirectoryA(record.c_str());
        RemoveDirectoryA((root + "\\TELQUIN\\RaziDoziv").c_str());
        RemoveDirectoryA((root + "\\TELQUIN").c_str());
        RemoveDirectoryA(root.c_str());
    }

    std::string root;
    std::string record;
};

TEST_F(Win32RecordFile, MakesTheFoldersWritesTheHeaderOnceAndAppends) {
    RecordFailure failure;
    ASSERT_TRUE(AppendToRecord(record, Header, First, failure)) << failure.systemText;
    ASSERT_TRUE(AppendToRecord(record, Header, Second, failure)) << failure.systemText;
    EXPECT_EQ(ReadAll(record), Header + First + Second);
}

TEST_F(Win32RecordFile, EarlierLinesStay) {
    // CreateDirectoryA makes one level at a time and needs the parent to exist, hence three calls
    // from the outside in.
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\TELQUIN").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\TELQUIN\\RaziDoziv").c_str(), nullptr));
    // The unnamed stream is closed at the end of this statement, so the content is written before
    // AppendToRecord opens the file.
    std::ofstream(record, std::ios::binary) << Header << First;

    RecordFailure failure;
    ASSERT_TRUE(AppendToRecord(record, Header, Second, failure)) << failure.systemText;
    EXPECT_EQ(ReadAll(record), Header + First + Second);
}

TEST_F(Win32RecordFile, AFolderAtThePathIsNoRecord) {
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\TELQUIN").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\TELQUIN\\RaziDoziv").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(record.c_str(), nullptr));

    RecordFailure failure;
    EXPECT_FALSE(AppendToRecord(record, Header, First, failure));
    EXPECT_EQ(failure.kind, RecordFailure::NotAFile);
}

TEST_F(Win32RecordFile, ALockHeldElsewhereFailsTheLineWithinTheWait) {
    RecordFailure failure;
    ASSERT_TRUE(AppendToRecord(record, Header, First, failure)) << failure.systemText;
    // Sharing both reading and writing lets others open the file, so the append meets the lock and
    // not a sharing violation.
    const HANDLE held =
        CreateFileA(record.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Zeroed, it starts the lock at offset 0; the two MAXDWORD lengths stretch it far past the end
    // of the file, over the place where a line would be appended.
    OVERLAPPED whole{};
    // The lock belongs to this handle, so it also holds back other handles in the same process.
    ASSERT_TRUE(LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(AppendToRecord(record, Header, Second, failure));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Released before the checks, because the lock would keep ReadAll from reading the file too.
    UnlockFileEx(held, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(held);

    EXPECT_EQ(failure.kind, RecordFailure::Locked);
    EXPECT_LT(waited, std::chrono::seconds(10)) << "the lock was waited for without end";
    EXPECT_EQ(ReadAll(record), Header + First);
}

}  // namespace
}  // namespace razidoziv
