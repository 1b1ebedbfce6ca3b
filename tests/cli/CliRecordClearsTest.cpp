// razidoziv-cli record shows each clear once: its starting line and its outcome together (by
// the clear's id, or for lines of the first shape by the machine, user, face, device and
// serial number), with its outcome, how it was checked and how long it took; a clear whose
// program ended before the module answered has no outcome and still counts. The JSON gives
// the clears and the lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"
#include "PtyModule.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

const std::string Header = ClearRecordHeader();
const std::string IdA = "6f1c1a52-6d0e-4d4f-9a55-3b0f6f2b7c11";
const std::string IdB = "0b8b9f0e-2f44-4b8e-8f0c-5d7f2a1e9d22";
const std::string Link = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";

// A line of today's shape.
std::string Line(const std::string& time, const std::string& device, const std::string& serial,
                 const std::string& event, const std::string& id, const std::string& check = "",
                 const std::string& reason = "", const std::string& detail = "") {
    return time + ",ann,bench,command line,COM3," + device + ",\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41434D45," + event + "," + check + "," + reason + "," + detail + "," +
           id + "," + Link + ",0403:6001,FTDI FT232R USB UART,A10K3ZQ1\r\n";
}

// A line of the first shape, without an id, by the user on the device.
std::string OldLine(const std::string& time, const std::string& user, const std::string& device,
                    const std::string& serial, const std::string& event) {
    return time + "," + user + ",bench,window,COM3," + device + ",\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41434D45," + event + "\r\n";
}

const std::string FirstShapeHeader =
    "time,user,machine,face,port,device,line setting,serial number,version,customer,"
    "customer hex,event\r\n";

// What text shows after the time and the outcome, for the module and place of Line().
std::string Tail(const std::string& serial) {
    return serial +
           "  version 03.20-01  customer \"ACME\"  ann@bench  command line  COM3 "
           "/dev/ttyUSB0 19200,e,8,1";
}

std::string OldTail(const std::string& user, const std::string& device, const std::string& serial) {
    return serial + "  version 03.20-01  customer \"ACME\"  " + user + "@bench  window  COM3 " +
           device + " 19200,e,8,1";
}

class CliRecordClearsTest : public CliFixture {
  protected:
    ProgramResult Record(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "record");
        return RunCli(arguments);
    }
};

struct ClearsCase {
    const char* name;
    std::string record;
    std::vector<std::string> arguments;
    int status;
    std::string out;
};

void PrintTo(const ClearsCase& c, std::ostream* out) {
    *out << c.name;
}

class CliRecordClearsTextTest : public CliRecordClearsTest,
                                public ::testing::WithParamInterface<ClearsCase> {};

TEST_P(CliRecordClearsTextTest, EachClearOnce) {
    WriteFile(record_.machineFile(), GetParam().record);

    const ProgramResult result = Record(GetParam().arguments);

    EXPECT_EQ(result.exitCode, GetParam().status) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, "");
}

const ClearsCase ClearsCases[] = {
    {"read_back_and_its_time",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:01.750Z", "/dev/ttyUSB0", "MK1", "cleared", IdA, "read back"),
     {},
     0,
     "2026-12-15 08:00:00 +00:00  cleared (read back)  took 1.500 s  " + Tail("MK1") + "\n"},
    // Killed between its starting line and the module's answer: no outcome, shown all the same.
    {"killed_before_the_outcome",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA),
     {},
     0,
     "2026-12-15 08:00:00 +00:00  no outcome: the program ended before the module answered  " +
         Tail("MK1") + "\n"},
    // Interrupted after F06 went out: its outcome line says so, apart from a program that ended
    // unexpectedly, in each clear's way and each line's, in the language.
    {"interrupted_after_f06",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:01.000Z", "/dev/ttyUSB0", "MK1", "failed", IdA, "", "interrupted",
              "\"interrupted by SIGINT after F06 went out, before the module answered: the "
              "register may be cleared\""),
     {},
     0,
     "2026-12-15 08:00:00 +00:00  failed, interrupted  took 0.750 s  " + Tail("MK1") +
         "  interrupted by SIGINT after F06 went out, before the module answered: the register "
         "may be cleared\n"},
    {"interrupted_confirmed_lines_chinese",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:01.000Z", "/dev/ttyUSB0", "MK1", "failed", IdA, "module confirmed",
              "interrupted", "interrupted by SIGTERM"),
     {"--lines", "--language", "chinesegb"},
     0,
     "2026-12-15 08:00:00 +00:00  开始清除  MK1  版本 03.20-01  客户 \"ACME\"  ann@bench  命令行  "
     "COM3 /dev/ttyUSB0 19200,e,8,1\n"
     "2026-12-15 08:00:01 +00:00  清除失败, 已中断 (模组已确认)  MK1  版本 03.20-01  客户 \"ACME\"  "
     "ann@bench  命令行  COM3 /dev/ttyUSB0 19200,e,8,1  interrupted by SIGTERM\n"},
    // Two clears at once on two ports: each outcome goes with its own clear, by id.
    {"interleaved_by_id",
     Header + Line("2026-12-15T08:00:00.000Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:00.100Z", "/dev/ttyUSB0", "MK2", "starting", IdB) +
         Line("2026-12-15T08:00:00.900Z", "/dev/ttyUSB0", "MK2", "not cleared", IdB, "read back",
              "read_back_different",
              "\"not cleared: the register reads back \"\"ACME\"\" (41434D45)\"") +
         Line("2026-12-15T08:00:02.000Z", "/dev/ttyUSB0", "MK1", "failed", IdA, "read back",
              "no_confirmation", "the module did not confirm the clear"),
     {},
     0,
     "2026-12-15 08:00:00 +00:00  failed (read back)  took 2.000 s  " + Tail("MK1") +
         "  the module did not confirm the clear\n"
         "2026-12-15 08:00:00 +00:00  not cleared (read back)  took 0.800 s  " +
         Tail("MK2") + "  not cleared: the register reads back \"ACME\" (41434D45)\n"},
    // Lines of the first shape go together by machine, user, face, device and serial number:
    // two operators' clears interleave, and a starting line followed by another of the same
    // owner has no outcome.
    {"first_shape_paired_by_owner",
     FirstShapeHeader +
         OldLine("2026-12-15T08:00:00.000Z", "ann", "/dev/ttyS0", "MK1", "starting") +
         OldLine("2026-12-15T08:00:00.500Z", "bob", "/dev/ttyS1", "MK1", "starting") +
         OldLine("2026-12-15T08:00:01.000Z", "bob", "/dev/ttyS1", "MK1", "cleared") +
         OldLine("2026-12-15T08:00:02.000Z", "ann", "/dev/ttyS0", "MK1", "starting") +
         OldLine("2026-12-15T08:00:02.400Z", "ann", "/dev/ttyS0", "MK1", "failed"),
     {},
     0,
     "2026-12-15 08:00:00 +00:00  no outcome: the program ended before the module answered  " +
         OldTail("ann", "/dev/ttyS0", "MK1") +
         "\n"
         "2026-12-15 08:00:00 +00:00  cleared  took 0.500 s  " +
         OldTail("bob", "/dev/ttyS1", "MK1") +
         "\n"
         "2026-12-15 08:00:02 +00:00  failed  took 0.400 s  " +
         OldTail("ann", "/dev/ttyS0", "MK1") + "\n"},
    // The record began in the first shape and goes on in today's.
    {"both_shapes_in_one_record",
     FirstShapeHeader +
         OldLine("2026-12-15T08:00:00.000Z", "ann", "/dev/ttyUSB0", "MK1", "starting") +
         OldLine("2026-12-15T08:00:00.300Z", "ann", "/dev/ttyUSB0", "MK1", "cleared") +
         Line("2026-12-16T08:00:00.000Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-16T08:00:00.700Z", "/dev/ttyUSB0", "MK1", "cleared", IdA,
              "module confirmed"),
     {},
     0,
     "2026-12-15 08:00:00 +00:00  cleared  took 0.300 s  " + OldTail("ann", "/dev/ttyUSB0", "MK1") +
         "\n"
         "2026-12-16 08:00:00 +00:00  cleared (module confirmed)  took 0.700 s  " +
         Tail("MK1") + "\n"},
    // The starting line was taken out: the outcome is shown alone, and says so.
    {"outcome_without_its_starting_line",
     Header + Line("2026-12-15T08:00:01.000Z", "/dev/ttyUSB0", "MK1", "cleared", IdA, "read back"),
     {},
     0,
     "2026-12-15 08:00:01 +00:00  cleared (read back)  " + Tail("MK1") +
         "  (its starting line is not in the record)\n"},
    // --since keeps the clears that started at or after it, whole.
    {"since_keeps_whole_clears",
     Header + Line("2026-12-15T08:00:00.000Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:05.000Z", "/dev/ttyUSB0", "MK2", "starting", IdB) +
         Line("2026-12-15T08:00:06.000Z", "/dev/ttyUSB0", "MK1", "cleared", IdA, "read back") +
         Line("2026-12-15T08:00:07.000Z", "/dev/ttyUSB0", "MK2", "cleared", IdB, "read back"),
     {"--since", "2026-12-15T08:00:01Z"},
     0,
     "2026-12-15 08:00:05 +00:00  cleared (read back)  took 2.000 s  " + Tail("MK2") + "\n"},
    {"serial_keeps_one_modules_clears",
     Header + Line("2026-12-15T08:00:00.000Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:05.000Z", "/dev/ttyUSB0", "MK2", "starting", IdB) +
         Line("2026-12-15T08:00:06.000Z", "/dev/ttyUSB0", "MK1", "cleared", IdA, "read back"),
     {"--serial", "MK2"},
     0,
     "2026-12-15 08:00:05 +00:00  no outcome: the program ended before the module answered  " +
         Tail("MK2") + "\n"},
    {"simplified_chinese",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:01.750Z", "/dev/ttyUSB0", "MK1", "cleared", IdA, "read back") +
         Line("2026-12-15T09:00:00.000Z", "/dev/ttyUSB0", "MK2", "starting", IdB),
     {"--language", "chinesegb"},
     0,
     "2026-12-15 08:00:00 +00:00  已清除 (已读回核对)  用时 1.500 秒  MK1  版本 03.20-01  客户 "
     "\"ACME\"  ann@bench  命令行  COM3 /dev/ttyUSB0 19200,e,8,1\n"
     "2026-12-15 09:00:00 +00:00  无结果：程序在模组应答之前已结束  MK2  版本 03.20-01  客户 "
     "\"ACME\"  ann@bench  命令行  COM3 /dev/ttyUSB0 19200,e,8,1\n"},
    {"traditional_chinese",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:01.750Z", "/dev/ttyUSB0", "MK1", "not cleared", IdA, "read back",
              "read_back_different", "x"),
     {"--language", "chinesebig5"},
     0,
     "2026-12-15 08:00:00 +00:00  未清除 (已讀回核對)  耗時 1.500 秒  MK1  版本 03.20-01  客戶 "
     "\"ACME\"  ann@bench  命令列  COM3 /dev/ttyUSB0 19200,e,8,1  x\n"},
    // The lines themselves, each event on its own, as the option asks.
    {"lines_on_request",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
         Line("2026-12-15T08:00:01.750Z", "/dev/ttyUSB0", "MK1", "cleared", IdA, "read back"),
     {"--lines"},
     0,
     "2026-12-15 08:00:00 +00:00  starting  " + Tail("MK1") +
         "\n"
         "2026-12-15 08:00:01 +00:00  cleared (read back)  " +
         Tail("MK1") + "\n"},
    {"no_clear_matches",
     Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA),
     {"--serial", "MK9"},
     1,
     "No line of the record of clears matches.\n"},
};

INSTANTIATE_TEST_SUITE_P(Records, CliRecordClearsTextTest, ::testing::ValuesIn(ClearsCases),
                         [](const auto& info) { return std::string(info.param.name); });

QJsonObject ParsedObject(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

// The JSON has both: each clear with its outcome, check, times and lines, and each line.
TEST_F(CliRecordClearsTest, JsonGivesTheClearsAndTheLines) {
    WriteFile(
        record_.machineFile(),
        Header + Line("2026-12-15T08:00:00.250Z", "/dev/ttyUSB0", "MK1", "starting", IdA) +
            Line("2026-12-15T08:00:01.000Z", "/dev/ttyUSB0", "MK2", "starting", IdB) +
            Line("2026-12-15T08:00:01.750Z", "/dev/ttyUSB0", "MK1", "cleared", IdA, "read back"));

    const ProgramResult result = Record({"--json"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject document = ParsedObject(result.out);
    const QJsonArray clears = document["clears"].toArray();
    ASSERT_EQ(clears.size(), 2);
    const QJsonObject file{{"record", "machine"},
                           {"file", QString::fromStdString(record_.machineFile().string())}};
    QJsonObject cleared{
        {"clear", QString::fromStdString(IdA)},
        {"outcome", "cleared"},
        {"check", "read_back"},
        {"reason", QJsonValue()},
        {"reason_text", QJsonValue()},
        {"started", "2026-12-15T08:00:00.250Z"},
        {"ended", "2026-12-15T08:00:01.750Z"},
        {"duration_ms", 1500},
        {"user", "ann"},
        {"machine", "bench"},
        {"face", "command_line"},
        {"port", "COM3"},
        {"device", "/dev/ttyUSB0"},
        {"line_setting", "19200,e,8,1"},
        {"serial", "MK1"},
        {"version", "03.20-01"},
        {"customer", "ACME"},
        {"customer_hex", "41434d45"},
        {"adapter_link", QString::fromStdString(Link)},
        {"adapter_usb", "0403:6001"},
        {"adapter_product", "FTDI FT232R USB UART"},
        {"adapter_serial", "A10K3ZQ1"},
        {"record", "machine"},
        {"file", file["file"]},
        {"line_numbers", QJsonArray{2, 4}},
    };
    EXPECT_EQ(clears[0].toObject(), cleared) << result.out;
    const QJsonObject killed = clears[1].toObject();
    EXPECT_EQ(killed["outcome"].toString(), "no_outcome");
    EXPECT_TRUE(killed["ended"].isNull());
    EXPECT_TRUE(killed["duration_ms"].isNull());
    EXPECT_TRUE(killed["check"].isNull());
    EXPECT_EQ(killed["started"].toString(), "2026-12-15T08:00:01.000Z");
    EXPECT_EQ(killed["line_numbers"].toArray(), QJsonArray{3});

    const QJsonArray lines = document["lines"].toArray();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].toObject()["event"].toString(), "cleared");
    EXPECT_EQ(lines[2].toObject()["check"].toString(), "read_back");
    EXPECT_EQ(lines[2].toObject()["clear"].toString(), QString::fromStdString(IdA));
    EXPECT_EQ(lines[2].toObject()["line_number"].toInt(), 4);
}

// razidoziv-cli killed for good (SIGKILL, nothing of it runs on) while the module withholds its
// confirmation of F06: the record keeps the starting line alone, and record shows a clear with
// no outcome. The module plays in this process, so the kill comes once it has taken F06; while
// the test holds the record's lock the program cannot write its outcome, so it is surely killed
// before it could.
TEST_F(CliRecordClearsTest, AClearKilledBeforeTheModuleAnswersHasNoOutcome) {
    sim::ModuleConfig config;
    config.compareSpeedOnly = true;
    config.faults.silent = {{"F06", -1}};
    sim::PtyModule module(config);
    std::string error;
    ASSERT_TRUE(module.Start(error)) << error;
    ASSERT_TRUE(module.LinkAs(ports_.PortPath(1)));

    ProgramRun run(RAZIDOZIV_CLI, {"clear", "--serial", "MK200417", "--port", "COM1"},
                   EnvironmentWithoutDisplay({"RAZIDOZIV_RECORD_DIR=" + record_.machine().string(),
                                              "XDG_DATA_HOME=" + record_.path().string(),
                                              "RAZIDOZIV_NO_SYSTEM_LOG=1"}));
    ASSERT_TRUE(run.started());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto waitFor = [&end](const auto& done) {
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(waitFor([this] {
        return ReadFile(record_.machineFile()).find(",starting,") != std::string::npos;
    })) << "no starting line";
    const int lock = open(record_.machineFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    ASSERT_TRUE(waitFor([&module] {
        for (const sim::ReceivedFrame& frame : module.Log()) {
            if (frame.payload.rfind("F06", 0) == 0) return true;
        }
        return false;
    })) << "F06 never came";
    ASSERT_EQ(run.Signal(SIGKILL), 0);
    const ProgramResult killed = run.Wait(Generous);
    close(lock);
    EXPECT_EQ(killed.signal, SIGKILL);
    module.Stop();

    const std::string record = ReadFile(record_.machineFile());
    EXPECT_EQ(record.find(",failed,"), std::string::npos) << record;
    const ProgramResult shown = Record({});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(
        shown.out.find("  no outcome: the program ended before the module answered  MK200417  "),
        std::string::npos)
        << shown.out;
    const QJsonArray clears = ParsedObject(Record({"--json"}).out)["clears"].toArray();
    ASSERT_EQ(clears.size(), 1);
    EXPECT_EQ(clears[0].toObject()["outcome"].toString(), "no_outcome");
    EXPECT_EQ(clears[0].toObject()["serial"].toString(), "MK200417");
}

}  // namespace
}  // namespace razidoziv::test
