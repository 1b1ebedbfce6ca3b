// Port names that lead to things that are no serial line: a regular file, a folder, a link to
// nothing, /dev/null. A scan passes over them without writing to them, and goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FaultFixture.h"
#include "Scan.h"
#include "Settings.h"
#include "SpecialFiles.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

// Bytes a careless open would answer or damage: a whole serial reply among binary ones.
const std::string FileContent("\x0FS01MK2004175B\r\x00\xFF\x0D\x0A junk \x11\x13", 27);

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PortPathTest : public FaultTest {
  protected:
    // COM1 a regular file, COM2 a folder, COM3 a link to nothing, COM4 /dev/null.
    void LinkOddPaths() {
        file_ = ports.path() + "/data.bin";
        std::ofstream(file_, std::ios::binary) << FileContent;
        ASSERT_EQ(ReadAll(file_), FileContent);
        ASSERT_EQ(stat(file_.c_str(), &fileBefore_), 0);
        folder_ = ports.path() + "/folder";
        ASSERT_TRUE(fs::create_directory(folder_));
        ports.Link(1, file_);
        ports.Link(2, folder_);
        ports.Link(3, ports.path() + "/gone");
        ports.Link(4, "/dev/null");
    }

    void ExpectUntouched() {
        EXPECT_EQ(ReadAll(file_), FileContent);
        struct stat after {};
        ASSERT_EQ(stat(file_.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, fileBefore_.st_size);
        EXPECT_EQ(after.st_mode, fileBefore_.st_mode);
        EXPECT_EQ(after.st_mtim.tv_sec, fileBefore_.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, fileBefore_.st_mtim.tv_nsec);
        EXPECT_TRUE(fs::is_empty(folder_));
        EXPECT_FALSE(fs::exists(ports.path() + "/gone"));
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }

    std::string file_;
    std::string folder_;
    struct stat fileBefore_ {};
};

TEST_F(PortPathTest, PassedOverOnTheWayToTheModule) {
    LinkOddPaths();
    ASSERT_FALSE(HasFatalFailure());
    sim::ModuleConfig config;
    config.line = {4800, 'n', 8, 1};
    PlugModule(5, config);

    window.Scan(view);

    EXPECT_EQ(view.Captions(Panel::Msg),
              (std::vector<std::string>{ScanningText, "Scan COM : #5",
                                        "Get Module Info Ok. (COM : #5)"}));
    EXPECT_TRUE(window.ModuleReady());
    EXPECT_EQ(ScanSettings.commNo, 5);
    EXPECT_EQ(ScanSettings.baudRate, "4800,n,8,1");
    EXPECT_EQ(ScanSettings.baudRateNo, 0);
    ExpectUntouched();
}

// With nothing else there the scan finds nothing, and the hint names what was there but is no
// serial line; the link to nothing is an absent port, named only as having no device.
TEST_F(PortPathTest, NothingElseIsNotFoundAndTheOddPathsAreNamed) {
    LinkOddPaths();
    ASSERT_FALSE(HasFatalFailure());
    KnowPlace(1, "19200,e,8,1", 5);  // the stored place is the file itself

    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Module Not Find");
    EXPECT_FALSE(window.ModuleReady());
    const std::string hint = view.Hint();
    const std::string file = fs::canonical(file_).string();
    const std::string folder = fs::canonical(folder_).string();
    EXPECT_NE(hint.find("COM1 (" + file + "): not a serial device"), std::string::npos) << hint;
    EXPECT_NE(hint.find("COM2 (" + folder + "): not a serial device"), std::string::npos) << hint;
    EXPECT_NE(hint.find("COM4 (/dev/null): not a serial device"), std::string::npos) << hint;
    // COM3 is not among the ports passed over, only among those with no device.
    EXPECT_EQ(hint.find("COM3 ("), std::string::npos) << hint;
    EXPECT_NE(hint.find("\nCOM3, COM5 to COM16: no such device\n"), std::string::npos) << hint;
    EXPECT_FALSE(store.HoldsAnyFile());
    ExpectUntouched();
}

// The port map leads the window's scan too, and a mapped path is held to the same rules: a
// FIFO, a regular file and a folder are passed over without a byte written, and the module is
// found through the port mapped to its link.
TEST_F(PortPathTest, MappedPathsKeepTheSameRules) {
    LinkOddPaths();
    ASSERT_FALSE(HasFatalFailure());
    const std::string fifo = ports.path() + "/fifo";
    ASSERT_TRUE(MakeFifo(fifo));
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    sim::ModuleConfig config;
    config.line = {4800, 'n', 8, 1};
    PlugModule(9, config);
    store.Write("[Ports]\nCOM1=" + fifo + "\nCOM2=" + file_ + "\nCOM3=" + folder_ +
                "\nCOM4=" + ports.PortPath(9) + "\n");
    LoadSettings();

    window.Scan(view);

    EXPECT_EQ(view.Captions(Panel::Msg),
              (std::vector<std::string>{ScanningText, "Scan COM : #4",
                                        "Get Module Info Ok. (COM : #4)"}));
    EXPECT_EQ(ScanSettings.commNo, 4);
    char byte = 0;
    EXPECT_EQ(read(reader, &byte, 1), 0) << "something was written to the FIFO";
    close(reader);
    ExpectUntouched();
}

}  // namespace
}  // namespace razidoziv::test
