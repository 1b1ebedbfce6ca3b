// Whatever stands where the settings files live, the program reads only regular files and
// replaces only regular files in the store's folder: anything else reads as no value, is left
// as it was, and never holds the program up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "FileText.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "SpecialFiles.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

// Loads as "ChineseGB 3", which differs from the "English 0" expected where nothing could be read.
const std::string Stored = "[General]\nScanCommNo=3\nLanguageFlag=ChineseGB\n";

// A file far larger than any real one, whose first values would otherwise load.
const std::string Oversized = Stored + std::string(2 * 1024 * 1024, ';') + "\n";

// The two texts test reading and saving apart. "English 0" twice means neither worked, "ChineseGB
// 3" twice means the file was read but the save did not take, and "ChineseGB 3" then "ChineseBIG5
// 4" means both worked.
struct PathCase {
    const char* name;
    bool (*plant)(const SettingsFolder&);  // false: this machine cannot make the object
    const char* loaded;                    // language and port after loading
    const char* reloaded;                  // the same after a save and a fresh load
    bool (*unchanged)(const SettingsFolder&);
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

// The suffix is added to the whole file name and replaces no extension, so the lock stands beside
// the store.
fs::path Lock(const SettingsFolder& f) {
    return f.file().string() + ".lock";
}

const PathCase PathCases[] = {
    {"fifo_as_store", [](const SettingsFolder& f) { return MakeFifo(f.file()); }, "English 0",
     "English 0", [](const SettingsFolder& f) { return fs::is_fifo(f.file()); }},
    {"device_as_store", [](const SettingsFolder& f) { return MakeDevice(f.file()); }, "English 0",
     "English 0", [](const SettingsFolder& f) { return fs::is_character_file(f.file()); }},
    {"socket_as_store", [](const SettingsFolder& f) { return MakeSocket(f.file()); }, "English 0",
     "English 0", [](const SettingsFolder& f) { return fs::is_socket(f.file()); }},
    {"folder_as_store", [](const SettingsFolder& f) { return fs::create_directories(f.file()); },
     "English 0", "English 0", [](const SettingsFolder& f) { return fs::is_directory(f.file()); }},
    {"link_to_device_elsewhere",
     [](const SettingsFolder& f) {
         // The device is reached through a link, so a check of the link alone would not reveal
         // what stands behind it.
         return MakeDevice(f.path() / "dev" / "null") && Link(f.file(), f.path() / "dev" / "null");
     },
     "English 0", "English 0",
     [](const SettingsFolder& f) {
         return fs::is_symlink(f.file()) && fs::is_character_file(f.path() / "dev" / "null");
     }},
    {"link_to_fifo_beside",
     [](const SettingsFolder& f) {
         // A relative target, resolved from the link's folder: the place is allowed, the type is
         // not.
         return MakeFifo(f.file().parent_path() / "pipe") && Link(f.file(), "pipe");
     },
     "English 0", "English 0",
     [](const SettingsFolder& f) { return fs::is_fifo(f.file().parent_path() / "pipe"); }},
    {"link_to_file_elsewhere",
     [](const SettingsFolder& f) {
         // Reading follows the link out of the folder, but saving does not: both loads give the
         // stored values, and the target keeps its text.
         WriteFile(f.path() / "elsewhere.conf", Stored);
         return Link(f.file(), f.path() / "elsewhere.conf");
     },
     "ChineseGB 3", "ChineseGB 3",
     [](const SettingsFolder& f) {
         return fs::is_symlink(f.file()) && ReadFile(f.path() / "elsewhere.conf") == Stored;
     }},
    {"link_to_file_beside",
     [](const SettingsFolder& f) {
         // Within the folder the save goes through, so the second load sees the new values; the
         // link itself must survive and not be replaced by a file.
         WriteFile(f.file().parent_path() / "kept.conf", Stored);
         return Link(f.file(), "kept.conf");
     },
     "ChineseGB 3", "ChineseBIG5 4",
     [](const SettingsFolder& f) { return fs::is_symlink(f.file()); }},
    {"oversized_store",
     [](const SettingsFolder& f) {
         // The valid values come first, so "English 0" shows that the file is refused as a whole
         // and not read up to some limit.
         WriteFile(f.file(), Oversized);
         return true;
     },
     "English 0", "English 0",
     [](const SettingsFolder& f) { return ReadFile(f.file()) == Oversized; }},
    {"fifo_as_organisation_file",
     [](const SettingsFolder& f) {
         // The store itself is sound here: a FIFO in the other file's place must neither block the
         // load nor stop the save.
         WriteFile(f.file(), Stored);
         return MakeFifo(f.path() / "TELQUIN.conf");
     },
     "ChineseGB 3", "ChineseBIG5 4",
     [](const SettingsFolder& f) { return fs::is_fifo(f.path() / "TELQUIN.conf"); }},
    {"fifo_as_lock",
     [](const SettingsFolder& f) {
         // Loading still works, but without a usable lock file the save must give up, so the store
         // keeps its old text.
         WriteFile(f.file(), Stored);
         return MakeFifo(Lock(f));
     },
     "ChineseGB 3", "ChineseGB 3",
     [](const SettingsFolder& f) { return fs::is_fifo(Lock(f)) && ReadFile(f.file()) == Stored; }},
    {"link_to_fifo_as_lock",
     [](const SettingsFolder& f) {
         // The same through a link, which must not lead the save into opening the FIFO behind it.
         WriteFile(f.file(), Stored);
         return MakeFifo(f.path() / "pipe") && Link(Lock(f), f.path() / "pipe");
     },
     "ChineseGB 3", "ChineseGB 3",
     [](const SettingsFolder& f) {
         return fs::is_fifo(f.path() / "pipe") && ReadFile(f.file()) == Stored;
     }},
};

// Loads, then saves a place and a language, in a child that must be done well within the limit.
std::string LoadAndSave() {
    LoadSettings();
    // Taken before the globals are overwritten, so the child reports what it loaded and not what
    // it is about to save.
    const std::string loaded = LanguageName + " " + std::to_string(ScanSettings.commNo);
    // Port and language both differ from Stored, so a save that went through is visible in either
    // half of the reloaded text.
    ScanSettings = {4, "38400,e,8,1", 7};
    LanguageName = "ChineseBIG5";
    SaveScanSettings();
    SaveLanguage();
    return loaded;
}

// Runs in a second child, which does not share the first one's globals, so the saved values can
// reach it only through the files.
std::string Load() {
    LoadSettings();
    return LanguageName + " " + std::to_string(ScanSettings.commNo);
}

class HostileSettingsPathTest : public ::testing::TestWithParam<PathCase> {
  protected:
    SettingsFolder folder;
};

TEST_P(HostileSettingsPathTest, ReadsAsNoValueLeavesItAsItWasAndNeverBlocks) {
    const PathCase& c = GetParam();
    if (!c.plant(folder)) GTEST_SKIP() << "this machine cannot make the object";
    // Applies to each child separately, so a case may take up to twice this long.
    constexpr std::chrono::seconds limit(5);

    const ChildOutcome first = RunInChild(LoadAndSave, limit);
    ASSERT_TRUE(first.finished) << "loading or saving blocked";
    EXPECT_EQ(first.output, c.loaded);
    const ChildOutcome second = RunInChild(Load, limit);
    ASSERT_TRUE(second.finished) << "loading blocked";
    EXPECT_EQ(second.output, c.reloaded);
    // Checked last, after the save and both loads have had their chance to disturb the object.
    EXPECT_TRUE(c.unchanged(folder));
}

INSTANTIATE_TEST_SUITE_P(Objects, HostileSettingsPathTest, ::testing::ValuesIn(PathCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
