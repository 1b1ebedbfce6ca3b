// The simulated module wired to a chip QEMU emulates: it learns the line from QEMU's trace
// events, here recorded lines as QEMU 7.2 writes them, and must tell parity apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MarlokModule.h"
#include "QemuTrace.h"
#include "ReferenceFrame.h"

namespace razidoziv::sim {
namespace {

// The lines are applied in order to one TracedLine. An empty expected means that the line must
// still be unknown after the last of them.
struct TraceCase {
    const char* name;
    TracedChip chip;
    std::vector<std::string> lines;
    std::optional<LineSettings> expected;
};

// GoogleTest prints a parameter through this operator when a test fails. It is found by argument
// lookup, so it has to stay in the namespace of TraceCase.
std::ostream& operator<<(std::ostream& out, const TraceCase& c) {
    return out << c.name;
}

class TraceLines : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceLines, GiveTheChipsLine) {
    TracedLine line;
    // The same line object goes through the whole loop, so a later event can complete, replace or
    // clear what earlier ones left.
    for (const std::string& text : GetParam().lines) ApplyTraceLine(GetParam().chip, text, line);
    // Both sides are optionals: an unknown line equals only std::nullopt, so it cannot pass for a
    // line with default values.
    EXPECT_EQ(line.Known(), GetParam().expected);
}

// The UART event carries the whole line at once, with the parity as a capital letter that becomes
// the small one LineSettings uses.
const std::string Uart57600E = "serial_update_parameters baudrate=57600 parity='E' data=8 stop=1";
// The FTDI chip reports its speed and its frame in two separate events, so the line is known only
// once both have come.
const std::string FtdiBaud9600 = "usb_serial_set_baud dev 0:1 baud rate 9600";
const std::string FtdiEven = "usb_serial_set_data dev 0:1 parity E, data bits 8, stop bits 1";

// In the cut-line row 9600 could be read before the text ends, yet the expected line keeps 57600:
// an event counts as a whole or not at all. The reset row names dev 0:2 after events from dev 0:1
// and still clears the line, so the address plays no part there.
INSTANTIATE_TEST_SUITE_P(
    Recorded, TraceLines,
    ::testing::Values(
        TraceCase{"UartEven", TracedChip::Uart16550, {Uart57600E}, LineSettings{57600, 'e', 8, 1}},
        TraceCase{"UartWithThreadAndTime",
                  TracedChip::Uart16550,
                  {"4242@1702680000.123456:serial_update_parameters baudrate=9600 parity='O' "
                   "data=7 stop=2"},
                  LineSettings{9600, 'o', 7, 2}},
        // The driver writes the divisor and the line control one register at a time.
        TraceCase{
            "UartLastWriteCounts",
            TracedChip::Uart16550,
            {Uart57600E, "serial_update_parameters baudrate=57600 parity='N' data=8 stop=1\n"},
            LineSettings{57600, 'n', 8, 1}},
        TraceCase{"UartIgnoresOtherEvents",
                  TracedChip::Uart16550,
                  {"serial_write write addr 0x03 val 0x1b", FtdiBaud9600, FtdiEven},
                  std::nullopt},
        TraceCase{"UartIgnoresCutLine",
                  TracedChip::Uart16550,
                  {Uart57600E, "serial_update_parameters baudrate=9600 parity="},
                  LineSettings{57600, 'e', 8, 1}},
        TraceCase{"FtdiSpeedThenFrame",
                  TracedChip::Ftdi,
                  {FtdiBaud9600, FtdiEven},
                  LineSettings{9600, 'e', 8, 1}},
        TraceCase{"FtdiSpeedAloneIsNotEnough", TracedChip::Ftdi, {FtdiBaud9600}, std::nullopt},
        TraceCase{"FtdiResetForgets",
                  TracedChip::Ftdi,
                  {FtdiBaud9600, FtdiEven, "usb_serial_reset dev 0:2 reset"},
                  std::nullopt},
        TraceCase{
            "FtdiRefusedParityIsUnknown",
            TracedChip::Ftdi,
            {FtdiBaud9600, FtdiEven, "usb_serial_unsupported_parity dev 0:1 unsupported parity 3"},
            std::nullopt},
        TraceCase{"FtdiIgnoresUart", TracedChip::Ftdi, {Uart57600E}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

using test::Framed;

// Like TraceCase, but judged by what the module sends back instead of by the line that was read
// from the trace.
struct WireCase {
    const char* name;
    TracedChip chip;
    std::vector<std::string> lines;
    std::string reply;
};

std::ostream& operator<<(std::ostream& out, const WireCase& c) {
    return out << c.name;
}

class ModuleOnTracedChip : public ::testing::TestWithParam<WireCase> {};

// The module answers on "57600,e,8,1" only: a frame sent with any one part of the line
// different is noise to it.
TEST_P(ModuleOnTracedChip, AnswersOnlyOnItsWholeLine) {
    ModuleConfig config;
    // The rows that differ in one part are built around this line, so changing it here means
    // changing the table as well.
    config.line = {57600, 'e', 8, 1};
    MarlokModule module(config);
    TracedLine line;
    for (const std::string& text : GetParam().lines) ApplyTraceLine(GetParam().chip, text, line);
    const std::string frame = Framed("S01");
    // A line not yet known is passed as 0 baud with 0 data bits, which cannot match the module's
    // own. The row without any trace lines relies on this to get no answer.
    const auto answers =
        module.Receive(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size(),
                       line.Known().value_or(LineSettings{0, 'n', 0, 0}));
    // This holds for the silent rows too: Receive gives one entry there as well, and only its
    // bytes tell silence from a reply.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(std::string(answers[0].bytes.begin(), answers[0].bytes.end()), GetParam().reply);
}

// Each UART row that differs changes one field of the module's line, so a comparison that skipped
// that field would fail exactly one kind of row. For the FTDI, 24,000,000 / 417 is about 57,553,
// which is 47 baud or 0.08 percent below 57600 and is accepted; 56000 is 1600 baud or 2.8 percent
// below and is not. The margin has to lie between the two.
INSTANTIATE_TEST_SUITE_P(
    Recorded, ModuleOnTracedChip,
    ::testing::Values(
        WireCase{"UartSameLine", TracedChip::Uart16550, {Uart57600E}, "\x0FS01MK2004175B\r"},
        WireCase{"UartOnlyParityDiffers",
                 TracedChip::Uart16550,
                 {"serial_update_parameters baudrate=57600 parity='N' data=8 stop=1"},
                 ""},
        WireCase{"UartOnlyOddParity",
                 TracedChip::Uart16550,
                 {"serial_update_parameters baudrate=57600 parity='O' data=8 stop=1"},
                 ""},
        WireCase{"UartOnlyDataBitsDiffer",
                 TracedChip::Uart16550,
                 {"serial_update_parameters baudrate=57600 parity='E' data=7 stop=1"},
                 ""},
        WireCase{"UartOnlyStopBitsDiffer",
                 TracedChip::Uart16550,
                 {"serial_update_parameters baudrate=57600 parity='E' data=8 stop=2"},
                 ""},
        WireCase{"UartOnlySpeedDiffers",
                 TracedChip::Uart16550,
                 {"serial_update_parameters baudrate=38400 parity='E' data=8 stop=1"},
                 ""},
        WireCase{"UartNothingSetYet", TracedChip::Uart16550, {}, ""},
        // 24 MHz / 417, the nearest the FTDI divisor comes to 57600: within a UART's margin.
        WireCase{"FtdiDivisorSpeed",
                 TracedChip::Ftdi,
                 {"usb_serial_set_baud dev 0:1 baud rate 57553",
                  "usb_serial_set_data dev 0:1 parity E, data bits 8, stop bits 1"},
                 "\x0FS01MK2004175B\r"},
        WireCase{"FtdiOnlyParityDiffers",
                 TracedChip::Ftdi,
                 {"usb_serial_set_baud dev 0:1 baud rate 57553",
                  "usb_serial_set_data dev 0:1 parity N, data bits 8, stop bits 1"},
                 ""},
        WireCase{"FtdiSpeedOutsideTheMargin",
                 TracedChip::Ftdi,
                 {"usb_serial_set_baud dev 0:1 baud rate 56000",
                  "usb_serial_set_data dev 0:1 parity E, data bits 8, stop bits 1"},
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// QEMU writes its trace as the guest runs; the follower must take whole lines only, and the
// file may appear after the module started.
TEST(TraceFollower, ReadsWholeLinesAsTheyAreWritten) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/qemu-trace-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/trace";
    TraceFollower follower(path, TracedChip::Uart16550);
    // The file does not exist yet: Update has to take that as nothing to read, and the follower
    // must still find the file on a later call.
    follower.Update();
    EXPECT_EQ(follower.Line().Known(), std::nullopt);

    std::ofstream file(path);
    // The second event is cut in the middle of "data" and has no newline. The flush matters, since
    // the follower reads the file itself and would not see text still held in the stream's buffer.
    file << "serial_update_parameters baudrate=57600 parity='E' data=8 stop=1\n"
         << "serial_update_parameters baudrate=57600 parity='N' da" << std::flush;
    follower.Update();
    // Parity is still even, although the unfinished line already shows 'N' in the file.
    EXPECT_EQ(follower.Line().Known(), (LineSettings{57600, 'e', 8, 1}));
    // Completes "da" to "data=8 stop=1". The follower must join this to the part written before;
    // reading on from the end of the file alone would give only a fragment that matches no event.
    file << "ta=8 stop=1\n" << std::flush;
    follower.Update();
    EXPECT_EQ(follower.Line().Known(), (LineSettings{57600, 'n', 8, 1}));

    file.close();
    // rmdir removes only an empty folder, so the trace file has to go first.
    std::remove(path.c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace razidoziv::sim
