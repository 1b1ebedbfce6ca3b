// The record of each clear: its starting line is on disk before F06 goes out, its outcome
// follows, and a clear whose record cannot be written sends nothing at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QSysInfo>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "Clear.h"
#include "ClearRecord.h"
#include "FileText.h"
#include "MaintenanceFixture.h"
#include "Scan.h"
#include "SerialPort.h"
#include "Texts.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The in-process modules' device, keeping each write the tool made with the record's content
// at that moment.
class RecordWatchingDevice final : public SerialDevice {
  public:
    struct Sent {
        std::string bytes;
        std::string record;
    };

    RecordWatchingDevice(Clock& clock, fs::path record) : modules(clock), record_(record) {}

    bool Open(const std::string& path) override { return modules.Open(path); }
    OpenFailure LastOpenFailure() const override { return modules.LastOpenFailure(); }
    std::string LastOpenFailureText() const override { return modules.LastOpenFailureText(); }
    void ApplyWorkingMode() override { modules.ApplyWorkingMode(); }
    void ApplyLineSettings(const LineSettings& settings) override {
        modules.ApplyLineSettings(settings);
    }
    bool Write(const std::uint8_t* bytes, std::size_t count) override {
        const std::string record = fs::is_regular_file(record_) ? ReadFile(record_) : "";
        writes.push_back({std::string(reinterpret_cast<const char*>(bytes), count), record});
        if (takeRecordTo && writes.back().bytes.find("F06") != std::string::npos) {
            TakeRecordAway();
        }
        return modules.Write(bytes, count);
    }
    void DiscardInput() override { modules.DiscardInput(); }
    bool ReadByte(std::uint8_t& value) override { return modules.ReadByte(value); }
    void Close() override { modules.Close(); }

    ModuleSerialDevice modules;
    std::vector<Sent> writes;
    // Where the record goes as the first F06 goes out, a folder taking its place, so that the
    // record takes no more lines.
    std::optional<fs::path> takeRecordTo;

  private:
    void TakeRecordAway() {
        std::error_code error;
        fs::rename(record_, *takeRecordTo, error);
        EXPECT_FALSE(error) << error.message();
        EXPECT_TRUE(fs::create_directory(record_, error)) << error.message();
        takeRecordTo.reset();
    }

    fs::path record_;
};

const std::string Header =
    "\xEF\xBB\xBF"
    "time,user,machine,face,port,device,line setting,serial number,version,customer,"
    "customer hex,event,check,reason,detail,clear,adapter link,adapter usb,adapter product,"
    "adapter serial\r\n";
const std::regex ClearId("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
// The register as the scan read it: its first 30 bytes.
const std::string DemoRegisterHex = "54454C5155494E2044454D4F20435553544F4D4552203030303030303031";

class ClearRecordTest : public MaintenanceTest {
  protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        auto watching = std::make_unique<RecordWatchingDevice>(clock, records.machineFile());
        device = watching.get();
        UseSerialDevice(std::move(watching));
        UseClock(&clock);
    }

    // Scans the module at COM3; what the tool wrote for the scan is forgotten.
    void ScanTheModule(sim::ModuleConfig config = {}) {
        device->modules.AddModule(ports.PortPath(3), config);
        KnowPlace(3, "19200,e,8,1", 5);
        window.Scan(view);
        ASSERT_TRUE(window.ModuleReady()) << view.Caption(Panel::Msg) << "\n" << view.Hint();
        view = ViewRecorder{};
        device->writes.clear();
        opensBeforeClear = device->modules.openedPaths.size();
    }

    // The line the record must hold for this clear, after its time, with its id as <id>; the
    // window's outcome is the module's confirmation.
    // The reason and its words follow the check on a failed clear's line.
    std::string LineAfterTime(const std::string& event) const {
        const std::string check = event == "cleared" ? "module confirmed" : "";
        const std::string why =
            event == "failed" ? "no_confirmation,the module did not confirm the clear" : ",";
        return "," + RecordUserName() + "," + QSysInfo::machineHostName().toStdString() +
               ",window,COM3," + ports.PortPath(3) +
               ",\"19200,e,8,1\",MK200417,03.20-01,TELQUIN DEMO CUSTOMER 00000001," +
               DemoRegisterHex + "," + event + "," + check + "," + why + ",<id>,,,,\r\n";
    }

    // The clear ids of the record's lines, in order.
    static Lines IdsOf(const std::string& record) {
        Lines ids;
        for (auto it = std::sregex_iterator(record.begin(), record.end(), ClearId);
             it != std::sregex_iterator(); ++it) {
            ids.push_back(it->str());
        }
        return ids;
    }

    // The record's lines after the header with their times taken off and their ids shown as
    // <id>; the times must be UTC with milliseconds.
    Lines RecordWithoutTimes(const std::string& record) const {
        EXPECT_EQ(record.rfind(Header, 0), 0u) << "no header first";
        const std::regex time("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z");
        Lines lines;
        std::istringstream in(record.size() > Header.size() ? record.substr(Header.size()) : "");
        for (std::string line; std::getline(in, line);) {
            EXPECT_TRUE(std::regex_search(line, time)) << line;
            lines.push_back(
                std::regex_replace(std::regex_replace(line, time, ""), ClearId, "<id>") + "\n");
        }
        return lines;
    }

    // The record as each F06 went out.
    Lines RecordsAtClear() const {
        Lines seen;
        for (const auto& write : device->writes) {
            if (write.bytes.find("F06") != std::string::npos) seen.push_back(write.record);
        }
        return seen;
    }

    RecordWatchingDevice* device = nullptr;
    std::size_t opensBeforeClear = 0;
};

struct OutcomeCase {
    const char* name;
    sim::ModuleFaults faults;
    std::size_t clears;  // F06 frames on the wire
    const char* event;
    const char* message;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.name;
}

class ClearOutcomeRecordTest : public ClearRecordTest,
                               public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ClearOutcomeRecordTest, StartingIsOnDiskBeforeF06AndTheOutcomeFollows) {
    const OutcomeCase& c = GetParam();
    ScanTheModule();
    device->modules.ModuleAt(ports.PortPath(3))->config().faults = c.faults;

    window.Clear(view);

    const Lines atClear = RecordsAtClear();
    ASSERT_EQ(atClear.size(), c.clears);
    for (const std::string& record : atClear) {
        EXPECT_EQ(RecordWithoutTimes(record), Lines{LineAfterTime("starting")});
    }
    EXPECT_EQ(RecordWithoutTimes(ReadFile(records.machineFile())),
              (Lines{LineAfterTime("starting"), LineAfterTime(c.event)}));
    const Lines ids = IdsOf(ReadFile(records.machineFile()));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], ids[1]) << "the outcome is not the starting line's clear";
    EXPECT_EQ(view.Caption(Panel::Msg), c.message);
    EXPECT_EQ(view.Hint(), "");
}

sim::ModuleFaults ClearNeverAnswered() {
    sim::ModuleFaults faults;
    faults.silent = {{"F06", -1}};
    return faults;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ClearOutcomeRecordTest,
    ::testing::Values(OutcomeCase{"cleared", {}, 1, "cleared", "Clear Customer Register Ok"},
                      OutcomeCase{"clear_never_confirmed", ClearNeverAnswered(), 2, "failed",
                                  "Clear Customer Register Error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClearRecordTest, RecordsKeepEveryClearInTurn) {
    ScanTheModule();
    window.Clear(view);
    window.Clear(view);

    // Without a new scan, the second line tells the register as the scan read it.
    EXPECT_EQ(RecordWithoutTimes(ReadFile(records.machineFile())),
              (Lines{LineAfterTime("starting"), LineAfterTime("cleared"), LineAfterTime("starting"),
                     LineAfterTime("cleared")}));
    // Each clear has an id of its own, on both its lines.
    const Lines ids = IdsOf(ReadFile(records.machineFile()));
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[2], ids[3]);
    EXPECT_NE(ids[0], ids[2]);
}

TEST_F(ClearRecordTest, AClearBeforeAnyScanWritesNothing) {
    device->modules.AddModule(ports.PortPath(3), {});
    KnowPlace(3, "19200,e,8,1", 5);

    window.Clear(view);

    EXPECT_EQ(view.Caption(Panel::Msg), "Start Scan Module!");
    EXPECT_FALSE(fs::exists(records.machine()));
    EXPECT_FALSE(fs::exists(records.own()));
}

// Neither record takes the starting line: a folder stands at each path.
struct UnwritableCase {
    const char* name;
    int language;
    const char* heading;
    const char* reason;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableRecordTest : public ClearRecordTest,
                             public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableRecordTest, NothingGoesOutAndTheHintSaysWhy) {
    const UnwritableCase& c = GetParam();
    ScanTheModule();
    fs::create_directories(records.machineFile());
    fs::create_directories(records.ownFile());
    LanguageIndex = c.language;

    EXPECT_EQ(window.Clear(view), WindowClearOutcome::NotStarted);

    // Root keeps no record of its own; anyone else's is tried after the machine-wide one.
    std::string hint =
        std::string(c.heading) + "\n" + records.machineFile().string() + ": " + c.reason;
    if (geteuid() != 0) hint += "\n" + records.ownFile().string() + ": " + c.reason;
    EXPECT_EQ(
        view.Lines(),
        (Lines{"Hourglass", "Disabled", "Customer: " + CustomerPlaceholder(c.language),
               "Hint: " + hint, "Indicator red", "Msg: " + Text(TextId::txtClearError, c.language),
               "Tone 300 300", "Enabled", "Default cursor"}));
    EXPECT_TRUE(device->writes.empty());
    EXPECT_EQ(device->modules.openedPaths.size(), opensBeforeClear) << "the port was opened";
    EXPECT_EQ(device->modules.ModuleAt(ports.PortPath(3))->customerRegister(),
              "TELQUIN DEMO CUSTOMER 00000001  ");
    EXPECT_TRUE(fs::is_empty(records.machineFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, UnwritableRecordTest,
    ::testing::Values(
        UnwritableCase{"english", LanguageEnglish,
                       "The register was not cleared: the record of clears could not be written.",
                       "not a regular file (a device, FIFO, socket or folder, or a link out of "
                       "its folder, stands there)"},
        UnwritableCase{"simplified_chinese", LanguageChineseGB,
                       "未清除注册单位：无法写入清除记录。",
                       "不是普通文件 (该位置是设备、管道、套接字、文件夹或指向其文件夹之外的链接)"},
        UnwritableCase{
            "traditional_chinese", LanguageChineseBIG5, "未清除註冊單位：無法寫入清除記錄。",
            "不是一般檔案 (該位置是裝置、管道、通訊端、資料夾或指向其資料夾之外的連結)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The record takes the starting line and then no more. The module's clear is not undone, but
// it is never Ok: the hint says what the module did and that its outcome is not recorded.
struct UnrecordedCase {
    const char* name;
    sim::ModuleFaults faults;
    int language;
    const char* hint;
    std::string registerAfter;
};

void PrintTo(const UnrecordedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnrecordedOutcomeTest : public ClearRecordTest,
                              public ::testing::WithParamInterface<UnrecordedCase> {};

TEST_P(UnrecordedOutcomeTest, IsAnErrorWhoseHintSaysWhatTheModuleDid) {
    const UnrecordedCase& c = GetParam();
    ScanTheModule();
    device->modules.ModuleAt(ports.PortPath(3))->config().faults = c.faults;
    const fs::path taken = records.machine() / "clears.csv.taken";
    device->takeRecordTo = taken;
    LanguageIndex = c.language;

    EXPECT_EQ(window.Clear(view), WindowClearOutcome::OutcomeNotRecorded);

    EXPECT_EQ(view.Lines(),
              (Lines{"Hourglass", "Disabled", "Customer: " + CustomerPlaceholder(c.language),
                     "Hint: ", std::string("Hint: ") + c.hint, "Indicator red",
                     "Msg: " + Text(TextId::txtClearError, c.language), "Tone 300 300", "Enabled",
                     "Default cursor"}));
    EXPECT_EQ(RecordWithoutTimes(ReadFile(taken)), Lines{LineAfterTime("starting")});
    EXPECT_TRUE(fs::is_empty(records.machineFile()));
    EXPECT_FALSE(fs::exists(records.ownFile())) << "the outcome went to another record";
    EXPECT_EQ(device->modules.ModuleAt(ports.PortPath(3))->customerRegister(), c.registerAfter);
}

const std::string Cleared(32, '*');
const std::string Kept = "TELQUIN DEMO CUSTOMER 00000001  ";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, UnrecordedOutcomeTest,
    ::testing::Values(
        UnrecordedCase{"cleared",
                       {},
                       LanguageEnglish,
                       "The register was cleared, but the record of clears could not take the "
                       "clear's outcome.",
                       Cleared},
        UnrecordedCase{"never_confirmed", ClearNeverAnswered(), LanguageEnglish,
                       "The register was not cleared, and the record of clears could not take "
                       "the clear's outcome.",
                       Kept},
        UnrecordedCase{"cleared_simplified_chinese",
                       {},
                       LanguageChineseGB,
                       "注册单位已清除，但清除记录无法写入清除结果。",
                       Cleared},
        UnrecordedCase{"never_confirmed_traditional_chinese", ClearNeverAnswered(),
                       LanguageChineseBIG5, "未清除註冊單位，且清除記錄無法寫入清除結果。", Kept}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program holds the lock on the machine's record. One that lets it go within
// RecordLockWait is waited for and the clear goes to the machine's record; one that holds it
// longer sends the clear to the operator's own record, and the hint says so. The holder is a
// child that takes the lock and lets it go when the test says; the clear runs as an operator
// (root keeps no record of its own) in a child of its own.
class RecordHolder {
  public:
    explicit RecordHolder(const fs::path& record) {
        int held[2];
        int release[2];
        if (pipe(held) != 0) return;
        if (pipe(release) != 0) {
            close(held[0]);
            close(held[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(held[0]);
            close(release[1]);
            const int fd = open(record.c_str(), O_RDONLY | O_CLOEXEC);
            char go = 0;
            const bool took = fd >= 0 && flock(fd, LOCK_EX) == 0 && write(held[1], "h", 1) == 1;
            _exit(took && read(release[0], &go, 1) == 1 ? 0 : 1);
        }
        close(held[1]);
        close(release[0]);
        release_ = release[1];
        char h = 0;
        holding_ = pid_ > 0 && read(held[0], &h, 1) == 1;
        close(held[0]);
    }
    ~RecordHolder() { Release(); }
    RecordHolder(const RecordHolder&) = delete;
    RecordHolder& operator=(const RecordHolder&) = delete;

    bool holding() const { return holding_; }
    // Returns once the holder has ended, and so let the lock go. The word is written, not the
    // pipe closed, since a child forked meanwhile holds its end too.
    void Release() {
        if (release_ >= 0 && write(release_, "r", 1) != 1) {
            ADD_FAILURE() << "cannot tell the holder";
        }
        if (release_ >= 0) close(release_);
        release_ = -1;
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

// The process has the record open and sleeps: it has tried the lock and waits to try again.
bool WaitsForTheLock(pid_t pid, const fs::path& record) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t name = text.rfind(')');
    if (name == std::string::npos || name + 2 >= text.size() || text[name + 2] != 'S') return false;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(proc + "/fd", error)) {
        std::error_code unread;
        if (fs::read_symlink(fd.path(), unread) == record) return true;
    }
    return false;
}

struct HeldLockCase {
    const char* name;
    bool releasedWhileWaiting;
};

void PrintTo(const HeldLockCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldRecordTest : public ClearRecordTest, public ::testing::WithParamInterface<HeldLockCase> {
  protected:
    void SetUp() override {
        ClearRecordTest::SetUp();
        // The operator may pass through the test's folder and write the records in it.
        fs::permissions(records.path(), fs::perms(0755));
        for (const fs::path& folder : {records.machine(), records.own()}) {
            fs::create_directory(folder);
            ASSERT_EQ(chown(folder.c_str(), user.uid, user.gid), 0);
        }
        WriteFile(records.machineFile(), "");
        ASSERT_EQ(chown(records.machineFile().c_str(), user.uid, user.gid), 0);
    }

    const RunAs user = UnprivilegedUser();
};

TEST_P(HeldRecordTest, ALockIsWaitedForAndAClearKeptElsewhereIsTold) {
    const HeldLockCase& c = GetParam();
    ScanTheModule();
    const fs::path machine = fs::canonical(records.machineFile());
    RecordHolder holder(machine);
    ASSERT_TRUE(holder.holding());

    const auto start = std::chrono::steady_clock::now();
    ClearRecordEntry module;
    module.port = 3;
    module.device = window.scanned.finding.port.device;
    module.line = window.scanned.finding.lineSettings;
    module.serial = window.Serial();
    const StartedChild clear = StartInChild(
        [module] {
            ClearRecord record;
            const bool started = record.Start(module);
            return std::to_string(started) + "\n" + record.Hint(LanguageEnglish);
        },
        user);
    ASSERT_GT(clear.pid, 0);
    if (c.releasedWhileWaiting) {
        while (!WaitsForTheLock(clear.pid, machine) &&
               std::chrono::steady_clock::now() - start < RecordLockWait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(WaitsForTheLock(clear.pid, machine)) << "the clear did not wait for the lock";
        holder.Release();
    }
    const ChildOutcome outcome = AwaitChild(clear, RecordLockWait * 3);
    const auto took = std::chrono::steady_clock::now() - start;
    holder.Release();

    ASSERT_TRUE(outcome.finished) << "the clear waited for the lock without end";
    ASSERT_TRUE(outcome.dropped);
    const std::string machineRecord = ReadFile(records.machineFile());
    const std::string ownRecord = ReadFile(records.ownFile());
    if (c.releasedWhileWaiting) {
        EXPECT_EQ(outcome.output, "1\n");
        EXPECT_NE(machineRecord.find(",starting,"), std::string::npos) << machineRecord;
        EXPECT_FALSE(fs::exists(records.ownFile()));
    } else {
        EXPECT_EQ(outcome.output, "1\nThe clear is kept in your own record of clears, " +
                                      records.ownFile().string() +
                                      ", not in the machine's; tell the administrator.\n" +
                                      records.machineFile().string() +
                                      ": another program kept it locked for longer than 3 s");
        EXPECT_EQ(machineRecord, "");
        EXPECT_NE(ownRecord.find(",starting,"), std::string::npos) << ownRecord;
        EXPECT_GE(took, RecordLockWait);
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldRecordTest,
                         ::testing::Values(HeldLockCase{"released_while_waiting", true},
                                           HeldLockCase{"held_past_the_wait", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
