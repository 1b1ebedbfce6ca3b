// Forward Secure Sealing of the journal that keeps the clears' entries, as an administrator
// sets it up (journalctl --setup-keys, Seal=yes): run by tests/journal/in-private-journal
// --sealed, whose journald seals every second. journalctl --verify with the verification key
// passes the journal file as journald wrote it, and fails it once a byte of an entry is changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "JournalSend.h"
#include "ProgramRun.h"
#include "RecordFolder.h"

namespace razidoziv::test {
namespace {

constexpr char StartingId[] = "0592482165184920970b49ee65732d55";
constexpr char Serial[] = "RAZIDOZIV_SERIAL=SJ000001";
constexpr char Customer[] = "RAZIDOZIV_CUSTOMER=SEALED CUSTOMER";

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint64_t Le64(const std::string& bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Where the time (__REALTIME_TIMESTAMP) of the first entry object after the data object
// holding text is kept in a journal file: the file's objects are walked from the header's end
// (header_size at byte 88), each an 8-aligned object whose header is its type (3: an entry)
// and its size at byte 8; an entry's time follows its header and sequence number.
std::size_t EntryTimeAfter(const std::string& file, const std::string& text) {
    const std::size_t data = file.find(text);
    if (data == std::string::npos || file.size() < 104) return 0;
    std::size_t at = Le64(file, 88);
    const std::size_t end = at + Le64(file, 96);
    while (at + 16 <= end && at + 16 <= file.size()) {
        const std::uint64_t size = Le64(file, at + 8);
        if (size < 16) return 0;
        if (file[at] == 3 && at > data) return at + 24;
        at += (size + 7) & ~std::uint64_t{7};
    }
    return 0;
}

// The journal files journald archived, in the private /var/log/journal.
std::vector<std::filesystem::path> ArchivedFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator("/var/log/journal", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find('@') != std::string::npos && name.ends_with(".journal"))
            files.push_back(entry.path());
    }
    return files;
}

struct Change {
    const char* name;
    // Changes the file's bytes; false when what it changes is not in the file.
    bool (*apply)(std::string& file);
};

void PrintTo(const Change& change, std::ostream* os) {
    *os << change.name;
}

class SealedJournalTest : public ::testing::TestWithParam<Change> {
  protected:
    void SetUp() override {
        const char* key = std::getenv("RAZIDOZIV_JOURNAL_VERIFY_KEY");
        if (key == nullptr || key[0] == '\0') GTEST_SKIP() << "not beside a sealed journal";
        key_ = key;
    }

    // journalctl --verify of one file with the key.
    ProgramResult Verify(const std::filesystem::path& file) {
        ProgramRun verify(JOURNALCTL,
                          {"--verify", "--verify-key=" + key_, "--file=" + file.string()},
                          EnvironmentWithoutDisplay());
        return verify.Wait(60000);
    }

    // Writes the clear's entries, lets a sealing epoch pass so that the next entry makes
    // journald seal them, and has the file archived; the archived file that holds them.
    std::filesystem::path SealedFileWithTheEntries() {
        for (const char* event : {"starting", "cleared"}) {
            EXPECT_TRUE(SendJournalEntry({{"MESSAGE", std::string("clear ") + event},
                                          {"MESSAGE_ID", StartingId},
                                          {"RAZIDOZIV_SERIAL", "SJ000001"},
                                          {"RAZIDOZIV_CUSTOMER", "SEALED CUSTOMER"},
                                          {"RAZIDOZIV_EVENT", event}}));
        }
        // The epoch is one second (in-private-journal --sealed): past it, the next entry makes
        // journald write a seal over everything before.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_TRUE(SendJournalEntry({{"MESSAGE", "after the epoch"}}));
        ProgramRun rotate(JOURNALCTL, {"--rotate"}, EnvironmentWithoutDisplay());
        EXPECT_EQ(rotate.Wait(60000).exitCode, 0);
        for (const auto& file : ArchivedFiles()) {
            if (FileBytes(file).find(Serial) != std::string::npos) return file;
        }
        return {};
    }

    std::string key_;
};

TEST_P(SealedJournalTest, VerifyPassesTheSealedFileAndFailsItChanged) {
    const std::filesystem::path sealed = SealedFileWithTheEntries();
    ASSERT_FALSE(sealed.empty()) << "no archived journal file holds the entries";
    RecordFolder folder;
    const std::filesystem::path copy = folder.path() / "copy.journal";
    const std::string bytes = FileBytes(sealed);
    WriteBytes(copy, bytes);

    const ProgramResult untouched = Verify(copy);
    EXPECT_EQ(untouched.exitCode, 0) << untouched.out << untouched.err;
    // Sealed, not merely intact: journalctl says from when to when the seal covers.
    EXPECT_NE((untouched.out + untouched.err).find("Validated from"), std::string::npos)
        << untouched.out << untouched.err;
    ProgramRun withoutKey(JOURNALCTL, {"--verify", "--file=" + copy.string()},
                          EnvironmentWithoutDisplay());
    const ProgramResult keyless = withoutKey.Wait(60000);
    EXPECT_NE(keyless.exitCode, 0) << "a sealed file asks for its key";

    std::string changed = bytes;
    ASSERT_TRUE(GetParam().apply(changed));
    ASSERT_NE(changed, bytes);
    WriteBytes(copy, changed);
    const ProgramResult verified = Verify(copy);
    EXPECT_NE(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_NE((verified.out + verified.err).find("FAIL"), std::string::npos)
        << verified.out << verified.err;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SealedJournalTest,
    ::testing::Values(
        // The register's text of an entry, one letter.
        Change{"a_field",
               [](std::string& file) {
                   const std::size_t at = file.find(Customer);
                   if (at == std::string::npos) return false;
                   file[at + std::strlen(Customer) - 1] = 'X';
                   return true;
               }},
        // The time of the clear's first entry, one microsecond later: no field changes.
        Change{"an_entry_time",
               [](std::string& file) {
                   const std::size_t at = EntryTimeAfter(file, Serial);
                   if (at == 0) return false;
                   file[at] = static_cast<char>(file[at] ^ 1);
                   return true;
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
