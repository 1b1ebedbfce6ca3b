// razidoziv-cli record holds only an index of the records' lines and reads again the lines it
// shows: the machine's record and the operator's own interleaved by time, lines of both shapes
// (with an id and without one, paired by their owner across the two records), a damaged line
// between them, -n, --reverse and --serial, each as text and JSON, to the byte; and a record of
// more lines than are read again at once, whose clears are paired across the batches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

const std::string Header = ClearRecordHeader();
const std::string IdA = "6f1c1a52-6d0e-4d4f-9a55-3b0f6f2b7c11";
const std::string IdB = "0b8b9f0e-2f44-4b8e-8f0c-5d7f2a1e9d22";

// A line of today's shape.
std::string Line(const std::string& time, const std::string& serial, const std::string& event,
                 const std::string& id, const std::string& check = "") {
    return time + ",ann,bench,command line,COM3,/dev/ttyUSB0,\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41434D45," + event + "," + check + ",,," + id + ",,,,\r\n";
}

// A line of the first shape, without an id.
std::string OldLine(const std::string& time, const std::string& serial, const std::string& event) {
    return time + ",ann,bench,window,COM3,/dev/ttyS2,\"19200,e,8,1\"," + serial +
           ",03.20-01,ACME,41434D45," + event + "\r\n";
}

const std::string MachineRecord =
    Header + Line("2026-12-15T08:00:00.000Z", "MK1", "starting", IdA) +
    "2026-12-15T08:00:00.500Z,ann,bench,AC\"ME\r\n" +
    Line("2026-12-15T08:00:02.000Z", "MK1", "cleared", IdA, "read back") +
    OldLine("2026-12-15T09:00:00.000Z", "MK5", "starting") +
    OldLine("2026-12-15T09:00:03.250Z", "MK5", "failed");

const std::string OwnRecord = Header + Line("2026-12-15T08:00:01.000Z", "MK2", "starting", IdB) +
                              Line("2026-12-15T08:30:00.000Z", "MK2", "not cleared", IdB) +
                              OldLine("2026-12-15T09:00:01.000Z", "MK5", "starting");

const std::string Tail1 =
    "MK1  version 03.20-01  customer \"ACME\"  ann@bench  command line  COM3 /dev/ttyUSB0 "
    "19200,e,8,1";
const std::string Tail2 = Tail1.substr(0, 0) + "MK2" + Tail1.substr(3) + "  (own record)";
const std::string Tail5 =
    "MK5  version 03.20-01  customer \"ACME\"  ann@bench  window  COM3 /dev/ttyS2 19200,e,8,1";

// Each clear as text shows it, in order of time.
const std::string ClearA =
    "2026-12-15 08:00:00 +00:00  cleared (read back)  took 2.000 s  " + Tail1 + "\n";
const std::string ClearB =
    "2026-12-15 08:00:01 +00:00  not cleared  took 1799.000 s  " + Tail2 + "\n";
const std::string ClearOld1 =
    "2026-12-15 09:00:00 +00:00  no outcome: the program ended before the module answered  " +
    Tail5 + "\n";
const std::string ClearOld2 =
    "2026-12-15 09:00:01 +00:00  failed  took 2.250 s  " + Tail5 + "  (own record)\n";

// Each line as text shows it, in order of time.
const std::string LineA1 = "2026-12-15 08:00:00 +00:00  starting  " + Tail1 + "\n";
const std::string LineB1 = "2026-12-15 08:00:01 +00:00  starting  " + Tail2 + "\n";
const std::string LineA2 = "2026-12-15 08:00:02 +00:00  cleared (read back)  " + Tail1 + "\n";
const std::string LineB2 = "2026-12-15 08:30:00 +00:00  not cleared  " + Tail2 + "\n";
const std::string LineOld1 = "2026-12-15 09:00:00 +00:00  starting  " + Tail5 + "\n";
const std::string LineOld2 = "2026-12-15 09:00:01 +00:00  starting  " + Tail5 + "  (own record)\n";
const std::string LineOld3 = "2026-12-15 09:00:03 +00:00  failed  " + Tail5 + "\n";

const std::string NoLine = "No line of the record of clears matches.\n";

class CliRecordListingTest : public CliFixture {
  protected:
    fs::path OwnFile() const { return record_.path() / "razidoziv" / "clears.csv"; }

    // razidoziv-cli record as an operator; root has no record of its own.
    ProgramResult Record(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "record");
        return geteuid() != 0 ? RunCli(arguments) : RunCliAsOperator(arguments);
    }
};

struct ListingCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;
};

void PrintTo(const ListingCase& c, std::ostream* out) {
    *out << c.name;
}

class CliRecordListingTableTest : public CliRecordListingTest,
                                  public ::testing::WithParamInterface<ListingCase> {};

TEST_P(CliRecordListingTableTest, ShowsWhatTheWholeRecordsShow) {
    WriteFile(record_.machineFile(), MachineRecord);
    WriteFile(OwnFile(), OwnRecord);

    const ProgramResult result = Record(GetParam().arguments);

    EXPECT_EQ(result.exitCode, GetParam().status) << result.err;
    // JSON names the file of each line; MACHINE stands for the machine's record.
    std::string out = GetParam().out;
    for (std::size_t at = out.find("MACHINE"); at != std::string::npos; at = out.find("MACHINE"))
        out.replace(at, 7, record_.machineFile().string());
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "razidoziv-cli: " + record_.machineFile().string() +
                              ":3: this line cannot be read (a quote out of place) and is passed "
                              "over\n");
}

const ListingCase ListingCases[] = {
    {"clears", {}, 0, ClearA + ClearB + ClearOld1 + ClearOld2},
    {"lines", {"--lines"}, 0, LineA1 + LineB1 + LineA2 + LineB2 + LineOld1 + LineOld2 + LineOld3},
    {"newest_two_clears_reversed", {"-n", "2", "--reverse"}, 0, ClearOld2 + ClearOld1},
    {"newest_three_lines", {"--lines", "-n", "3"}, 0, LineOld1 + LineOld2 + LineOld3},
    {"lines_reversed",
     {"--lines", "-r"},
     0,
     LineOld3 + LineOld2 + LineOld1 + LineB2 + LineA2 + LineB1 + LineA1},
    {"serial_of_the_own_record", {"--serial", "MK2"}, 0, ClearB},
    {"serial_lines_reversed", {"--lines", "--serial", "MK1", "-r"}, 0, LineA2 + LineA1},
    {"serial_without_an_id", {"--serial", "MK5", "-n", "1"}, 0, ClearOld2},
    {"since_a_clear_that_ended_after_it",
     {"--since", "2026-12-15T08:00:01Z"},
     0,
     ClearB + ClearOld1 + ClearOld2},
    {"until_before_the_first", {"--until", "2026-12-15T08:00:00Z"}, 1, NoLine},
    {"serial_of_none", {"--lines", "--serial", "MK9"}, 1, NoLine},
    {"json_newest_clear_and_line",
     {"--json", "-n", "1", "--serial", "MK1"},
     0,
     "{\"schema\":\"razidoziv-record\",\"schema_version\":2,\"clears\":[\n"
     "{\"clear\":\"" +
         IdA +
         "\",\"outcome\":\"cleared\",\"check\":\"read_back\",\"reason\":null,\"reason_text\":"
         "null,\"started\":\"2026-12-15T08:00:00.000Z\",\"ended\":\"2026-12-15T08:00:02.000Z\","
         "\"duration_ms\":2000,\"user\":\"ann\",\"machine\":\"bench\",\"face\":\"command_line\","
         "\"port\":\"COM3\",\"device\":\"/dev/ttyUSB0\",\"line_setting\":\"19200,e,8,1\","
         "\"serial\":\"MK1\",\"version\":\"03.20-01\",\"customer\":\"ACME\",\"customer_hex\":"
         "\"41434d45\",\"adapter_link\":\"\",\"adapter_usb\":\"\",\"adapter_product\":\"\","
         "\"adapter_serial\":\"\",\"record\":\"machine\",\"file\":\"MACHINE\","
         "\"line_numbers\":[2,4]}\n],\n\"lines\":[\n"
         "{\"time\":\"2026-12-15T08:00:02.000Z\",\"user\":\"ann\",\"machine\":\"bench\","
         "\"face\":\"command_line\",\"port\":\"COM3\",\"device\":\"/dev/ttyUSB0\","
         "\"line_setting\":\"19200,e,8,1\",\"serial\":\"MK1\",\"version\":\"03.20-01\","
         "\"customer\":\"ACME\",\"customer_hex\":\"41434d45\",\"event\":\"cleared\","
         "\"check\":\"read_back\",\"reason\":null,\"reason_text\":null,\"clear\":\"" +
         IdA +
         "\",\"adapter_link\":\"\",\"adapter_usb\":\"\",\"adapter_product\":\"\","
         "\"adapter_serial\":\"\",\"record\":\"machine\",\"file\":\"MACHINE\","
         "\"line_number\":4}\n]}\n"},
    {"json_of_none",
     {"--json", "--serial", "MK9"},
     1,
     "{\"schema\":\"razidoziv-record\",\"schema_version\":2,\"clears\":[],\"lines\":[]}\n"},
};

INSTANTIATE_TEST_SUITE_P(Listings, CliRecordListingTableTest, ::testing::ValuesIn(ListingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The time of day at ms since midnight, as the record writes it and as text shows it.
std::string Clock(int ms, bool shown) {
    char text[32];
    const int s = ms / 1000;
    if (shown) {
        std::snprintf(text, sizeof text, "2026-12-15 %02d:%02d:%02d +00:00", s / 3600 % 100,
                      s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "2026-12-15T%02d:%02d:%02d.%03dZ", s / 3600 % 100,
                      s / 60 % 60, s % 60, ms % 1000);
    }
    return text;
}

// More clears than are read again at once, the machine's and the operator's in turn, each
// clear's outcome after the next one's start: every clear is paired and shown once, every line
// in order, across the batches.
TEST_F(CliRecordListingTest, RecordsOfMoreLinesThanABatchAreListedWhole) {
    constexpr int Clears = 33000;
    std::string machine = Header;
    std::string own = Header;
    std::string clears;
    std::vector<std::pair<int, std::string>> lines;
    for (int i = 0; i < Clears; ++i) {
        const bool mine = i % 2 == 1;
        const std::string serial = "MK" + std::to_string(i);
        const std::string id = "clear-" + std::to_string(i);
        const int start = i * 2000;
        const int end = start + 2500;
        (mine ? own : machine) += Line(Clock(start, false), serial, "starting", id) +
                                  Line(Clock(end, false), serial, "cleared", id);
        const std::string tail = Tail1.substr(3) + (mine ? "  (own record)" : "") + "\n";
        clears += Clock(start, true) + "  cleared  took 2.500 s  " + serial + tail;
        lines.emplace_back(start, Clock(start, true) + "  starting  " + serial + tail);
        lines.emplace_back(end, Clock(end, true) + "  cleared  " + serial + tail);
    }
    WriteFile(record_.machineFile(), machine);
    WriteFile(OwnFile(), own);
    std::sort(lines.begin(), lines.end());
    std::string reversed;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) reversed += line->second;

    const ProgramResult each = Record({});
    const ProgramResult every = Record({"--lines", "--reverse"});

    EXPECT_EQ(each.exitCode, 0) << each.err;
    EXPECT_TRUE(each.out == clears) << each.out.substr(0, 2000);
    EXPECT_EQ(each.err, "");
    EXPECT_EQ(every.exitCode, 0) << every.err;
    EXPECT_TRUE(every.out == reversed) << every.out.substr(0, 2000);
    EXPECT_EQ(every.err, "");
}

}  // namespace
}  // namespace razidoziv::test
