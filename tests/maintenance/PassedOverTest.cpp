// When the scan finds nothing, the message panel's tooltip names the ports that were there
// but could not be opened, and why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "HeldTerminal.h"
#include "MaintenanceFixture.h"
#include "Scan.h"
#include "Texts.h"

namespace razidoziv::test {
namespace {

using Lines = std::vector<std::string>;
using PassedOverTest = MaintenanceTest;

const char NextStep[] =
    "Check that the module is powered and its cable is on one of these ports; a module found "
    "before is tried first at its last place.";

// Holds a device the way another program would: open, with an exclusive lock.
class HeldDevice {
  public:
    explicit HeldDevice(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~HeldDevice() {
        if (fd_ >= 0) close(fd_);
    }
    bool Lock() { return fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0; }

  private:
    int fd_;
};

TEST_F(PassedOverTest, PortHeldByAnotherProgramIsNamedAsBusy) {
    sim::PtyModule& module = PlugModule(2);
    HeldDevice holder(module.TerminalPath());
    ASSERT_TRUE(holder.Lock());

    window.Scan(view);

    // The holder is this test's own process.
    const std::string hint = "Ports passed over:\nCOM2 (" + module.TerminalPath() +
                             "): busy; held by " + OwnCommandName() + " (pid " +
                             std::to_string(getpid()) + ", user " + UserNameOf(geteuid()) +
                             ")\nCOM1, COM3 to COM16: no such device\n" + NextStep;
    const Lines lines = view.Lines();
    EXPECT_EQ(Lines(lines.end() - 6, lines.end()),
              (Lines{"Busy off", "Indicator red", "Msg: Module Not Find", "Hint: " + hint,
                     "Tone 300 300", "Default cursor"}));
    EXPECT_EQ(view.Caption(Panel::Msg), "Module Not Find");
    EXPECT_TRUE(module.Log().empty());
}

// Reasons as a device reports them, in each language: COM2 stored and refused, COM6 busy,
// COM9 no terminal, COM11 some other failure in the system's words; every other port has no
// device. COM2's device is not there to be asked for its group, so the reason stays bare; nor
// is COM6's there to be asked who holds it, so the reason says what usually does.
struct ReasonCase {
    const char* name;
    int language;
    const char* hint;  // with DEV standing for the port folder
};

void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.name;
}

class PassedOverReasonTest : public MaintenanceTest,
                             public ::testing::WithParamInterface<ReasonCase> {};

// The search goes on after the folder put in: a folder whose random name holds "DEV" would
// otherwise be replaced in again and again.
std::string WithFolder(std::string text, const std::string& folder) {
    for (std::size_t at = text.find("DEV"); at != std::string::npos;
         at = text.find("DEV", at + folder.size())) {
        text.replace(at, 3, folder);
    }
    return text;
}

TEST_P(PassedOverReasonTest, HintNamesPortDeviceAndReasonInTheLanguage) {
    const ReasonCase& c = GetParam();
    ModuleSerialDevice& device = UseModuleDevices();
    device.SetOpenFailure(ports.PortPath(2), OpenFailure::AccessDenied);
    device.SetOpenFailure(ports.PortPath(6), OpenFailure::Busy);
    device.SetOpenFailure(ports.PortPath(9), OpenFailure::NotATerminal);
    device.SetOpenFailure(ports.PortPath(11), OpenFailure::Other, "Input/output error");
    KnowPlace(2, "19200,e,8,1", 5);
    LanguageIndex = c.language;

    window.Scan(view);

    EXPECT_EQ(view.Hint(), WithFolder(c.hint, ports.path()));
    EXPECT_EQ(view.Caption(Panel::Msg), Text(TextId::txtNotFound, c.language));
    EXPECT_EQ(view.HintCalls(), 2);  // removed at the start, set at the end
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PassedOverReasonTest,
    ::testing::Values(
        ReasonCase{"english", 0,
                   "Ports passed over:\n"
                   "COM2 (DEV/COM2): permission denied\n"
                   "COM6 (DEV/COM6): busy; another program holds it (a modem manager, a braille "
                   "driver or a terminal)\n"
                   "COM9 (DEV/COM9): not a serial device\n"
                   "COM11 (DEV/COM11): could not be opened (Input/output error)\n"
                   "COM1, COM3 to COM5, COM7, COM8, COM10, COM12 to COM16: no such device\n"
                   "Check that the module is powered and its cable is on one of these ports; a "
                   "module found before is tried first at its last place."},
        ReasonCase{"simplified", 1,
                   "以下串口未能打开：\n"
                   "COM2 (DEV/COM2): 没有权限\n"
                   "COM6 (DEV/COM6): 被占用，另一个程序正在使用它 "
                   "(如调制解调器管理程序、盲文驱动程序或终端)\n"
                   "COM9 (DEV/COM9): 不是串口设备\n"
                   "COM11 (DEV/COM11): 无法打开 (Input/output error)\n"
                   "COM1, COM3 至 COM5, COM7, COM8, COM10, COM12 至 COM16: 没有此设备\n"
                   "请检查模组是否已通电，其线缆是否接在上述某个串口上；"
                   "之前找到过的模组会先在其上次的位置尝试。"},
        ReasonCase{"traditional", 2,
                   "以下串口未能開啟：\n"
                   "COM2 (DEV/COM2): 沒有權限\n"
                   "COM6 (DEV/COM6): 被佔用，另一個程式正在使用它 "
                   "(如數據機管理程式、點字驅動程式或終端機)\n"
                   "COM9 (DEV/COM9): 不是串口裝置\n"
                   "COM11 (DEV/COM11): 無法開啟 (Input/output error)\n"
                   "COM1, COM3 至 COM5, COM7, COM8, COM10, COM12 至 COM16: 沒有此裝置\n"
                   "請檢查模組是否已通電，其線纜是否接在上述某個串口上；"
                   "之前找到過的模組會先在其上次的位置嘗試。"}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

TEST_F(PassedOverTest, NextScanStartsWithoutTheHint) {
    ModuleSerialDevice& device = UseModuleDevices();
    device.SetOpenFailure(ports.PortPath(2), OpenFailure::AccessDenied);
    window.Scan(view);
    ASSERT_FALSE(view.Hint().empty());

    device.AddModule(ports.PortPath(2), sim::ModuleConfig{});  // the operator fixed the access
    device.SetOpenFailure(ports.PortPath(2), OpenFailure::None);
    view = ViewRecorder{};
    window.Scan(view);

    EXPECT_EQ(view.Lines()[2], "Hint: ");
    EXPECT_EQ(view.HintCalls(), 1);
    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Ok. (COM : #2)");
}

TEST_F(PassedOverTest, NoHintWhenTheModuleWasFoundButCouldNotBeRead) {
    ModuleSerialDevice& device = UseModuleDevices();
    device.SetOpenFailure(ports.PortPath(2), OpenFailure::Busy);
    sim::ModuleConfig config;
    config.faults.silent = {{"G06", -1}};
    device.AddModule(ports.PortPath(5), config);

    window.Scan(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Get Module Info Error. (COM : #5)");
    EXPECT_EQ(view.Hint(), "");
    EXPECT_EQ(view.HintCalls(), 1);
}

// Where the sweep looked in vain: the ports with no device in short, each port that opened
// but never answered with how many line settings it was tried at, then what to check. Every
// port not set up has no device.
struct UnansweredCase {
    const char* name;
    int language;
    std::vector<int> silent;  // a device with a module that never answers
    std::vector<int> busy;
    std::vector<int> answering;  // a module that answers
    const char* hint;            // with DEV standing for the port folder
};

void PrintTo(const UnansweredCase& c, std::ostream* out) {
    *out << c.name;
}

class UnansweredTest : public MaintenanceTest,
                       public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(UnansweredTest, HintNamesWhereTheScanLookedInVain) {
    const UnansweredCase& c = GetParam();
    ModuleSerialDevice& device = UseModuleDevices();
    sim::ModuleConfig mute;
    mute.faults.silent = {{"S01", -1}};
    for (int port : c.silent) device.AddModule(ports.PortPath(port), mute);
    for (int port : c.busy) device.SetOpenFailure(ports.PortPath(port), OpenFailure::Busy);
    for (int port : c.answering) device.AddModule(ports.PortPath(port), sim::ModuleConfig{});
    LanguageIndex = c.language;

    window.Scan(view);

    EXPECT_EQ(view.Hint(), WithFolder(c.hint, ports.path()));
    const TextId outcome = c.answering.empty() ? TextId::txtNotFound : TextId::txtInfoOk;
    EXPECT_EQ(view.Caption(Panel::Msg).substr(0, Text(outcome, c.language).size()),
              Text(outcome, c.language));
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, UnansweredTest,
    ::testing::Values(
        UnansweredCase{"absent_only",
                       0,
                       {},
                       {},
                       {},
                       "COM1 to COM16: no such device\n"
                       "Check that the module is powered and its cable is on one of these ports; "
                       "a module found before is tried first at its last place."},
        UnansweredCase{"silent_at_all_twelve",
                       0,
                       {5},
                       {},
                       {},
                       "COM1 to COM4, COM6 to COM16: no such device\n"
                       "COM5: no answer at any of the 12 line settings\n"
                       "Check that the module is powered and its cable is on one of these ports; "
                       "a module found before is tried first at its last place."},
        UnansweredCase{"busy_beside_silent",
                       0,
                       {5},
                       {4},
                       {},
                       "Ports passed over:\n"
                       "COM4 (DEV/COM4): busy; another program holds it (a modem manager, a "
                       "braille driver or a terminal)\n"
                       "COM1 to COM3, COM6 to COM16: no such device\n"
                       "COM5: no answer at any of the 12 line settings\n"
                       "Check that the module is powered and its cable is on one of these ports; "
                       "a module found before is tried first at its last place."},
        UnansweredCase{"two_apart",
                       0,
                       {2, 3},
                       {},
                       {},
                       "COM1, COM4 to COM16: no such device\n"
                       "COM2: no answer at any of the 12 line settings\n"
                       "COM3: no answer at any of the 12 line settings\n"
                       "Check that the module is powered and its cable is on one of these ports; "
                       "a module found before is tried first at its last place."},
        UnansweredCase{"simplified",
                       1,
                       {5},
                       {},
                       {},
                       "COM1 至 COM4, COM6 至 COM16: 没有此设备\n"
                       "COM5: 全部 12 种线路设置下均无应答\n"
                       "请检查模组是否已通电，其线缆是否接在上述某个串口上；"
                       "之前找到过的模组会先在其上次的位置尝试。"},
        UnansweredCase{"traditional",
                       2,
                       {5},
                       {},
                       {},
                       "COM1 至 COM4, COM6 至 COM16: 沒有此裝置\n"
                       "COM5: 全部 12 種線路設定下均無應答\n"
                       "請檢查模組是否已通電，其線纜是否接在上述某個串口上；"
                       "之前找到過的模組會先在其上次的位置嘗試。"},
        UnansweredCase{"found_module", 0, {3}, {}, {7}, ""}),
    [](const ::testing::TestParamInfo<UnansweredCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace razidoziv::test
