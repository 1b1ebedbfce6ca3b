// An operator without the right to write the machine-wide store keeps the place and the
// language in a store of their own. Each case runs the program's settings code in a child
// process as such an operator: root drops to an unprivileged user (root itself ignores file
// modes), anyone else is one already and finds the machine-wide folder made read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "FileText.h"
#include "ProgramStateGuard.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "SettingsStore.h"

namespace razidoziv {
namespace {

namespace fs = std::filesystem;
using test::ChildOutcome;
using test::ReadFile;
using test::RunInChild;
using test::SettingsFolder;
using test::WriteFile;

std::string Loaded() {
    LoadSettings();
    return std::to_string(ScanSettings.commNo) + " " + ScanSettings.baudRate + " " +
           std::to_string(ScanSettings.baudRateNo) + " " + LanguageName + " " +
           std::to_string(LanguageIndex);
}

class OperatorSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        test::ResetProgramState();
        // The operator may pass through every folder and write only its own.
        fs::permissions(folder.path(), fs::perms(0755));
        ASSERT_EQ(chown((folder.path() / "own").c_str(), user.uid, user.gid), 0);
    }
    void TearDown() override {
        for (const fs::path& path : {folder.path(), folder.path() / "TELQUIN"}) {
            std::error_code ignored;
            if (fs::exists(path)) fs::permissions(path, fs::perms(0755), ignored);
        }
        test::ResetProgramState();
    }

    // What root would write there; for a test run without root the folder is then closed.
    void WriteMachineFile(const std::string& text) {
        WriteFile(folder.file(), text);
        CloseMachineFolder();
    }
    void CloseMachineFolder() {
        if (geteuid() == 0) return;
        if (fs::exists(folder.path() / "TELQUIN")) {
            fs::permissions(folder.path() / "TELQUIN", fs::perms(0555));
        }
        fs::permissions(folder.path(), fs::perms(0555));
    }

    // Runs body as the operator; the test stops when it blocks or the user cannot be taken.
    std::string AsOperator(const std::function<std::string()>& body) {
        if (geteuid() == 0) folder.OpenMachineStore();
        const ChildOutcome outcome = RunInChild(body, std::chrono::seconds(10), user);
        EXPECT_TRUE(outcome.finished) << "the operator's run blocked";
        EXPECT_TRUE(outcome.dropped) << "could not become the unprivileged user";
        return outcome.output;
    }

    SettingsFolder folder;
    const test::RunAs user = test::UnprivilegedUser();
};

TEST_F(OperatorSettingsTest, LanguageAndPlaceSurviveARestart) {
    CloseMachineFolder();
    AsOperator([] {
        LoadSettings();
        ScanSettings = {4, "38400,e,8,1", 7};
        SaveScanSettings();
        LanguageName = "ChineseBIG5";
        SaveLanguage();
        return std::string();
    });

    EXPECT_EQ(AsOperator(Loaded), "4 38400,e,8,1 7 ChineseBIG5 2");
    EXPECT_FALSE(fs::exists(folder.file()));
    EXPECT_TRUE(fs::is_regular_file(folder.ownFile()));
}

TEST_F(OperatorSettingsTest, MachineFileIsTheDefaultUntilTheOperatorChooses) {
    const std::string machine =
        "[General]\nScanCommNo=3\nScanBaudRate=\"9600,n,8,1\"\nScanBaudRateNo=2\n"
        "LanguageFlag=ChineseGB\n";
    WriteMachineFile(machine);
    EXPECT_EQ(AsOperator(Loaded), "3 9600,n,8,1 2 ChineseGB 1");

    AsOperator([] {
        LoadSettings();
        LanguageName = "English";
        SaveLanguage();
        return std::string();
    });

    EXPECT_EQ(AsOperator(Loaded), "3 9600,n,8,1 2 English 0");
    EXPECT_EQ(ReadFile(folder.file()), machine);
}

TEST_F(OperatorSettingsTest, StartingCreatesNothing) {
    CloseMachineFolder();
    EXPECT_EQ(AsOperator(Loaded), "0 19200,e,8,1 5 English 0");
    EXPECT_TRUE(fs::is_empty(folder.path() / "own"));
    EXPECT_FALSE(fs::exists(folder.path() / "TELQUIN"));
}

TEST_F(OperatorSettingsTest, OwnStoreKeepsToRegularFilesToo) {
    CloseMachineFolder();
    const std::string body = "[General]\nLanguageFlag=ChineseGB\n";
    const fs::path elsewhere = folder.path() / "own" / "elsewhere.conf";
    WriteFile(elsewhere, body);
    ASSERT_EQ(chown(elsewhere.c_str(), user.uid, user.gid), 0);
    fs::create_directories(folder.ownFile().parent_path());
    ASSERT_EQ(chown(folder.ownFile().parent_path().c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(mkfifo((folder.ownFile().string() + ".lock").c_str(), 0666), 0);
    fs::create_symlink(elsewhere, folder.ownFile());

    const std::string loaded = AsOperator([] {
        const std::string before = Loaded();
        LanguageName = "ChineseBIG5";
        SaveLanguage();
        return before;
    });

    EXPECT_EQ(loaded, "0 19200,e,8,1 5 ChineseGB 1");
    EXPECT_EQ(ReadFile(elsewhere), body);
    EXPECT_TRUE(fs::is_fifo(folder.ownFile().string() + ".lock"));
}

TEST_F(OperatorSettingsTest, AdministratorWritesTheMachineWideStoreOnly) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    LanguageName = "ChineseGB";
    SaveLanguage();
    EXPECT_EQ(ReadFile(folder.file()), "[General]\nLanguageFlag=ChineseGB\n");
    EXPECT_TRUE(fs::is_empty(folder.path() / "own"));

    // A machine-wide store that refuses the save is not made up for by a store of root's own.
    fs::remove(folder.file());
    ASSERT_TRUE(fs::create_directory(folder.file()));
    SaveLanguage();
    EXPECT_TRUE(fs::is_empty(folder.path() / "own"));
}

// Each store's reading ends at its first value of the wrong kind; what the operator's store
// gave before that stands over the machine-wide values.
struct LayerCase {
    const char* name;
    const char* machine;  // nullptr: no file
    const char* own;
    const char* loaded;
};

void PrintTo(const LayerCase& c, std::ostream* out) {
    *out << c.name;
}

class OperatorLayerTest : public OperatorSettingsTest,
                          public ::testing::WithParamInterface<LayerCase> {};

TEST_P(OperatorLayerTest, OwnValuesStandOverMachineWideOnesValueByValue) {
    const LayerCase& c = GetParam();
    WriteFile(folder.ownFile(), c.own);
    // The operator's own, as the operator would have saved it.
    ASSERT_EQ(chown(folder.ownFile().parent_path().c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(chown(folder.ownFile().c_str(), user.uid, user.gid), 0);
    if (c.machine) {
        WriteMachineFile(c.machine);
    } else {
        CloseMachineFolder();
    }
    EXPECT_EQ(AsOperator(Loaded), c.loaded);
}

constexpr char Machine[] =
    "[General]\nScanCommNo=3\nScanBaudRate=\"9600,n,8,1\"\nScanBaudRateNo=2\n"
    "LanguageFlag=ChineseGB\n";

const LayerCase LayerCases[] = {
    {"OwnLanguageOverMachinePlace", Machine, "[General]\nLanguageFlag=ChineseBIG5\n",
     "3 9600,n,8,1 2 ChineseBIG5 2"},
    {"OwnPlaceOverMachineLanguage", Machine,
     "[General]\nScanCommNo=6\nScanBaudRate=\"57600,e,8,1\"\nScanBaudRateNo=9\n",
     "6 57600,e,8,1 9 ChineseGB 1"},
    {"OwnWrongKindFirstKeepsAllMachineValues", Machine,
     "[General]\nScanCommNo=abc\nLanguageFlag=ChineseBIG5\n", "3 9600,n,8,1 2 ChineseGB 1"},
    {"OwnWrongKindLaterKeepsWhatWasRead", Machine,
     "[General]\nScanCommNo=6\nScanBaudRateNo=x\nLanguageFlag=ChineseBIG5\n",
     "6 9600,n,8,1 2 ChineseGB 1"},
    {"MachineWrongKindDoesNotStopOwn", "[General]\nScanCommNo=abc\nLanguageFlag=ChineseGB\n",
     "[General]\nScanBaudRateNo=11\n", "0 19200,e,8,1 11 English 0"},
    {"OwnOnly", nullptr, "[General]\nScanCommNo=2\nLanguageFlag=ChineseGB\n",
     "2 19200,e,8,1 5 ChineseGB 1"},
};

INSTANTIATE_TEST_SUITE_P(Stores, OperatorLayerTest, ::testing::ValuesIn(LayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv
