#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PortMap.h"
#include "ProgramStateGuard.h"
#include "SerialDevice.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "SettingsLocation.h"
#include "SettingsStore.h"
#include "Texts.h"

namespace razidoziv {
namespace {

using test::SettingsFolder;

// Values in memory that no load or default produces, to see what a load overwrites.
void ScrambleSettingsState() {
    ScanSettings = {99, "garbage", 42};
    LanguageName = "garbage";
    // 2 is also the index of ChineseBIG5, so a test that expects that language has to change the
    // index again before it loads.
    LanguageIndex = 2;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    // The scrambling comes after the reset, so that a default seen after a load was put there by
    // the load and not left by the reset.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        test::ResetProgramState();
        ScrambleSettingsState();
    }
    void TearDown() override { test::ResetProgramState(); }

    // Built before SetUp and destroyed after TearDown, so the folder object outlives both resets.
    SettingsFolder folder;
};

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndCreatesNothing) {
    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, 0);
    EXPECT_EQ(ScanSettings.baudRate, "19200,e,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 5);
    EXPECT_EQ(LanguageName, "English");
    EXPECT_EQ(LanguageIndex, LanguageEnglish);
    // Loading must not even make the company folder; only a save opens the store with leave to
    // create it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "TELQUIN"));
}

TEST_F(SettingsFileTest, StoreIsTheFileInTheFirstConfigFolder) {
    EXPECT_EQ(SystemSettingsFolder(), folder.path().string());
    ScanSettings = {4, "38400,e,8,1", 7};
    SaveScanSettings();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file()));
    // A save goes to the first configured folder alone and leaves no copy in the second.
    EXPECT_FALSE(std::filesystem::exists(folder.secondFile()));
}

TEST_F(SettingsFileTest, SavedScanPlaceAndLanguageReadBack) {
    ScanSettings = {4, "38400,e,8,1", 7};
    SaveScanSettings();
    LanguageName = "ChineseBIG5";
    SaveLanguage();
    // Without this the saved values would still be in memory, and the checks would pass even if
    // the load read nothing.
    ScrambleSettingsState();
    // The scrambled index 2 is the very value expected below; starting from 0 proves that the load
    // worked it out from the stored name.
    LanguageIndex = 0;
    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, 4);
    EXPECT_EQ(ScanSettings.baudRate, "38400,e,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 7);
    EXPECT_EQ(LanguageName, "ChineseBIG5");
    EXPECT_EQ(LanguageIndex, LanguageChineseBIG5);
}

TEST_F(SettingsFileTest, UnwritableStoreIsSwallowedAndMemoryStays) {
    // A file where the company folder should be: no one, not even root, can create the store.
    { std::ofstream blocker(folder.file().parent_path()); }
    ASSERT_TRUE(std::filesystem::is_regular_file(folder.file().parent_path()));
    ScanSettings = {4, "38400,e,8,1", 7};
    LanguageName = "ChineseGB";
    LanguageIndex = LanguageChineseGB;
    SaveScanSettings();
    SaveLanguage();
    // The failed saves must leave the choices in memory untouched, so that the running program
    // goes on with them.
    EXPECT_EQ(ScanSettings.commNo, 4);
    EXPECT_EQ(ScanSettings.baudRate, "38400,e,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 7);
    EXPECT_EQ(LanguageName, "ChineseGB");
    EXPECT_EQ(LanguageIndex, LanguageChineseGB);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file().parent_path()));
}

// A settings file as found, and what loading makes of it.
struct LoadCase {
    const char* name;
    const char* file;
    int commNo;
    const char* baudRate;
    int baudRateNo;
    // The name is expected just as stored, even when it is no known language; only the index then
    // falls back to 0.
    const char* languageName;
    int languageIndex;
};

// Test names and failure reports show the case by its name.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

// Inherits the scrambled start, so a default expected by a case must have been written by the
// load.
class SettingsLoadTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, LoadsWhatTheFileHolds) {
    const LoadCase& c = GetParam();
    folder.Write(c.file);
    LoadSettings();
    EXPECT_EQ(ScanSettings.commNo, c.commNo);
    EXPECT_EQ(ScanSettings.baudRate, c.baudRate);
    EXPECT_EQ(ScanSettings.baudRateNo, c.baudRateNo);
    EXPECT_EQ(LanguageName, c.languageName);
    EXPECT_EQ(LanguageIndex, c.languageIndex);
}

const LoadCase LoadCases[] = {
    {"AllFour",
     "[General]\nScanCommNo=4\nScanBaudRate=\"38400,e,8,1\"\nScanBaudRateNo=7\n"
     "LanguageFlag=ChineseGB\n",
     4, "38400,e,8,1", 7, "ChineseGB", 1},
    {"TraditionalChinese", "[General]\nLanguageFlag=ChineseBIG5\n", 0, "19200,e,8,1", 5,
     "ChineseBIG5", 2},
    {"WrongCaseLanguageIsEnglish", "[General]\nLanguageFlag=chinesegb\n", 0, "19200,e,8,1", 5,
     "chinesegb", 0},
    {"UnknownLanguageKeptButEnglish", "[General]\nLanguageFlag=Klingon\n", 0, "19200,e,8,1", 5,
     "Klingon", 0},
    {"EmptyFile", "", 0, "19200,e,8,1", 5, "English", 0},
    {"PortAsTextStopsAtOnce",
     "[General]\nScanCommNo=abc\nScanBaudRate=\"57600,e,8,1\"\nScanBaudRateNo=9\n"
     "LanguageFlag=ChineseGB\n",
     0, "19200,e,8,1", 5, "English", 0},
    {"IndexAsTextKeepsWhatWasRead",
     "[General]\nScanCommNo=3\nScanBaudRate=\"9600,n,8,1\"\nScanBaudRateNo=x7\n"
     "LanguageFlag=ChineseGB\n",
     3, "9600,n,8,1", 5, "English", 0},
    {"PortBeyond32BitsStops", "[General]\nScanCommNo=4294967296\nLanguageFlag=ChineseGB\n", 0,
     "19200,e,8,1", 5, "English", 0},
    {"NegativePortIsNone", "[General]\nScanCommNo=-1\n", -1, "19200,e,8,1", 5, "English", 0},
    {"UnquotedCommasAreOneText", "[General]\nScanBaudRate=57600,e,8,1\nScanBaudRateNo=9\n", 0,
     "57600,e,8,1", 9, "English", 0},
    {"ListWhereANumberBelongsStops", "[General]\nScanCommNo=1,2\nScanBaudRate=\"57600,e,8,1\"\n", 0,
     "19200,e,8,1", 5, "English", 0},
    {"NamesAreCaseSensitive", "[General]\nscancommno=6\nlanguageflag=ChineseGB\n", 0, "19200,e,8,1",
     5, "English", 0},
    // A value Qt would decode from its binary form: a few bytes could ask it for gigabytes.
    {"BinaryValueLeavesTheFileUnread",
     "[General]\nScanCommNo=4\nLanguageFlag=ChineseGB\n[Ports]\n"
     "COM7=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff\\0\\0\\0\\0)\n",
     0, "19200,e,8,1", 5, "English", 0},
    // Half of a UTF-16 pair: Qt reads it, but could not save it again.
    {"HalfASurrogatePairLeavesTheFileUnread",
     "[General]\nScanCommNo=4\nScanBaudRate=\\xd800\nScanBaudRateNo=9\nLanguageFlag=ChineseGB\n", 0,
     "19200,e,8,1", 5, "English", 0},
    {"DoubledAtIsText", "[General]\nScanCommNo=4\nLanguageFlag=@@ChineseGB\n", 4, "19200,e,8,1", 5,
     "@ChineseGB", 0},
    {"OtherGroupsAreNotTheKey", "[Other]\nScanCommNo=6\nLanguageFlag=ChineseGB\n", 0, "19200,e,8,1",
     5, "English", 0},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsLoadTest, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Files Qt reads otherwise than it writes them back: a load after a save gives what the load
// before it gave.
struct RewriteCase {
    const char* name;
    const char* file;
    const char* loaded;  // port, line setting, organisation and COM5's mapped path
};

void PrintTo(const RewriteCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsRewriteTest : public SettingsFileTest,
                            public ::testing::WithParamInterface<RewriteCase> {
  protected:
    static std::string Loaded() {
        LoadSettings();
        return std::to_string(ScanSettings.commNo) + " " + ScanSettings.baudRate + " [" +
               CertificateOrganisation + "] " + MappedPathOf(5);
    }
};

TEST_P(SettingsRewriteTest, ASaveChangesNothingALoadGives) {
    folder.Write(GetParam().file);
    const std::string first = Loaded();
    EXPECT_EQ(first, GetParam().loaded);
    SaveScanSettings();
    SaveLanguage();
    EXPECT_EQ(Loaded(), first);
}

const RewriteCase RewriteCases[] = {
    {"group_named_twice_once_escaped", "[Ports\\]\n[Ports]\nCOM5=/dev/ttyS4\n",
     "0 19200,e,8,1 [] /dev/ttyS4"},
    {"group_with_a_slash_and_an_open_quote", "c\n[/Certificate]\nOrganisation=\"\n",
     "0 19200,e,8,1 [] "},
    // Qt would drop ScanCommNo beside it in a save: the file is not read.
    {"key_of_slashes_before_any_group", "ScanCommNo=5\n//=", "0 19200,e,8,1 [] "},
    {"plain",
     "[General]\nScanCommNo=4\n[Certificate]\nOrganisation=ACME\n[Ports]\nCOM5=/dev/ttyS4\n",
     "4 19200,e,8,1 [ACME] /dev/ttyS4"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsRewriteTest, ::testing::ValuesIn(RewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the settings code asked of the store, in order.
struct StoreLog {
    std::vector<std::string> calls;
    bool openWorks = true;
    std::string failingWrite;                                 // the write of this value fails
    // Seeds for reading only: writes are logged but not added here. Names outside the General
    // group carry their group, as in "Ports/COM3".
    std::vector<std::pair<std::string, std::string>> values;  // name, stored text
};

// Stands in for the real store and appends every call to a log that belongs to the fixture. The
// settings code owns and destroys each store it is given, so the log must live outside it to be
// read afterwards, and successive stores share one log.
class RecordingStore final : public SettingsStore {
  public:
    explicit RecordingStore(StoreLog& log) : log_(log) {}
    bool Open(bool create) override {
        log_.calls.push_back(create ? "Open(create)" : "Open");
        return log_.openWorks;
    }
    bool ValueExists(const std::string& name) override {
        log_.calls.push_back("Exists " + name);
        return Find(name) != nullptr;
    }
    // Find's result is used unchecked, so the name must have been found by ValueExists first; the
    // seeded text must also start with a number, or std::stoi throws.
    bool ReadInteger(const std::string& name, int& value) override {
        log_.calls.push_back("ReadInteger " + name);
        value = std::stoi(*Find(name));
        return true;
    }
    bool ReadString(const std::string& name, std::string& value) override {
        log_.calls.push_back("ReadString " + name);
        value = *Find(name);
        return true;
    }
    bool WriteInteger(const std::string& name, int value) override {
        log_.calls.push_back("WriteInteger " + name + " " + std::to_string(value));
        // The attempt is logged before it is refused, so a failing write still shows in the
        // expected calls.
        return name != log_.failingWrite;
    }
    bool WriteString(const std::string& name, const std::string& value) override {
        log_.calls.push_back("WriteString " + name + " " + value);
        return name != log_.failingWrite;
    }
    bool Close() override {
        log_.calls.push_back("Close");
        return true;
    }

  private:
    // Returns a pointer into the log's values, valid only while that list is unchanged, or null
    // when the name is not seeded.
    const std::string* Find(const std::string& name) const {
        for (const auto& [stored, text] : log_.values) {
            if (stored == name) return &text;
        }
        return nullptr;
    }
    StoreLog& log_;
};

class SettingsOrderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::ResetProgramState();
        // As for the administrator: the machine-wide store only.
        SetSettingsStoreFactory([this](SettingsScope scope) -> std::unique_ptr<SettingsStore> {
            // With no operator store, the log holds the calls to the machine-wide store alone.
            if (scope == SettingsScope::Operator) return nullptr;
            // The factory reaches the log through the captured fixture, so it must not be called
            // once the test object is gone.
            return std::make_unique<RecordingStore>(log);
        });
    }
    void TearDown() override { test::ResetProgramState(); }
    StoreLog log;
};

TEST_F(SettingsOrderTest, SaveScanSettingsWritesPortIndexThenLineSettings) {
    ScanSettings = {4, "38400,e,8,1", 7};
    SaveScanSettings();
    // The index is written before the line settings, whereas a load reads the line settings before
    // the index.
    const std::vector<std::string> expected = {"Open(create)", "WriteInteger ScanCommNo 4",
                                               "WriteInteger ScanBaudRateNo 7",
                                               "WriteString ScanBaudRate 38400,e,8,1", "Close"};
    EXPECT_EQ(log.calls, expected);
}

TEST_F(SettingsOrderTest, SaveLanguageWritesTheFlagOnly) {
    LanguageName = "ChineseBIG5";
    SaveLanguage();
    // LanguageIndex is not stored; a load derives it again from the name.
    const std::vector<std::string> expected = {"Open(create)",
                                               "WriteString LanguageFlag ChineseBIG5", "Close"};
    EXPECT_EQ(log.calls, expected);
}

TEST_F(SettingsOrderTest, FailedWriteEndsTheSaveQuietly) {
    log.failingWrite = "ScanCommNo";
    ScanSettings = {4, "38400,e,8,1", 7};
    SaveScanSettings();
    // The first write fails, so the other two are not tried, but the store that was opened is
    // still closed.
    const std::vector<std::string> expected = {"Open(create)", "WriteInteger ScanCommNo 4",
                                               "Close"};
    EXPECT_EQ(log.calls, expected);
    EXPECT_EQ(ScanSettings.commNo, 4);
}

TEST_F(SettingsOrderTest, StoreThatWillNotOpenIsNeitherWrittenNorRead) {
    log.openWorks = false;
    log.values = {{"ScanCommNo", "3"}};
    ScanSettings = {4, "38400,e,8,1", 7};
    SaveScanSettings();
    LoadSettings();
    // One opening from the save and one from the load; a store that did not open gets no Close.
    const std::vector<std::string> expected = {"Open(create)", "Open"};
    EXPECT_EQ(log.calls, expected);
    // Neither the 4 in memory nor the seeded 3 remains: the load falls back to the default port
    // even when it has nothing to read.
    EXPECT_EQ(ScanSettings.commNo, 0);
}

// The port map follows the four values in the same opening of the store, port by port.
TEST_F(SettingsOrderTest, LoadReadsInTheStoredOrder) {
    // Seeded in another order than the one expected, so the log can only show the order of the
    // settings code. ScanBaudRate is left out to show that a missing value is asked for but not
    // read, and does not stop the values after it.
    log.values = {{"LanguageFlag", "ChineseGB"},
                  {"ScanBaudRateNo", "2"},
                  {"ScanCommNo", "9"},
                  {"Ports/COM3", "/dev/ttyUSB1"}};
    LoadSettings();
    std::vector<std::string> expected = {"Open",
                                         "Exists ScanCommNo",
                                         "ReadInteger ScanCommNo",
                                         "Exists ScanBaudRate",
                                         "Exists ScanBaudRateNo",
                                         "ReadInteger ScanBaudRateNo",
                                         "Exists LanguageFlag",
                                         "ReadString LanguageFlag"};
    // Each of the 16 ports is asked for, but only the seeded COM3 is read.
    for (int port = 1; port <= 16; ++port) {
        expected.push_back("Exists Ports/COM" + std::to_string(port));
        if (port == 3) expected.push_back("ReadString Ports/COM3");
    }
    expected.push_back("Exists Certificate/Organisation");
    expected.push_back("Close");
    EXPECT_EQ(log.calls, expected);
    EXPECT_EQ(DevicePathOf(3), "/dev/ttyUSB1");
    EXPECT_EQ(ScanSettings.commNo, 9);
    EXPECT_EQ(ScanSettings.baudRate, "19200,e,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 2);
    EXPECT_EQ(LanguageIndex, LanguageChineseGB);
}

// The folder of the machine-wide store follows XDG_CONFIG_DIRS; only the path is looked at.
struct FolderCase {
    const char* name;
    const char* dirs;  // nullptr: unset
    const char* expected;
};

// Test names and failure reports show the case by its name.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsFolderNameTest : public ::testing::TestWithParam<FolderCase> {
  protected:
    void SetUp() override {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* old = std::getenv("XDG_CONFIG_DIRS")) old_ = old;
    }
    void TearDown() override {
        if (old_) {
            setenv("XDG_CONFIG_DIRS", old_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_DIRS");
        }
    }
    // Empty when the variable was unset, so TearDown can tell that from a variable set to an empty
    // text and restore either one exactly.
    std::optional<std::string> old_;
};

TEST_P(SettingsFolderNameTest, FirstNonEmptyFolderElseEtcXdg) {
    const FolderCase& c = GetParam();
    if (c.dirs) {
        setenv("XDG_CONFIG_DIRS", c.dirs, 1);
    } else {
        unsetenv("XDG_CONFIG_DIRS");
    }
    EXPECT_EQ(SystemSettingsFolder(), c.expected);
}

// In LeadingEmpty, "::/opt/c" splits at its colons into two empty pieces and "/opt/c"; the empty
// ones are passed over. In TwoFolders the first piece wins and "/opt/b" is ignored.
const FolderCase FolderCases[] = {
    {"Unset", nullptr, "/etc/xdg"},
    {"Empty", "", "/etc/xdg"},
    {"TwoFolders", "/opt/a:/opt/b", "/opt/a"},
    {"LeadingEmpty", "::/opt/c", "/opt/c"},
    {"OneFolder", "/opt/d", "/opt/d"},
};

INSTANTIATE_TEST_SUITE_P(Variable, SettingsFolderNameTest, ::testing::ValuesIn(FolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv
