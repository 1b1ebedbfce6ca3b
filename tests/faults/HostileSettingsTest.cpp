// Settings another program may have left on a line: the exchange works in spite of them, and
// exactly those settings are back once the tool has closed the port.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "FaultFixture.h"
#include "Frame.h"
#include "SameSettings.h"
#include "SerialPort.h"

namespace razidoziv::test {
namespace {

// A serial reply carrying the bytes each setting acts on: XON and XOFF, the literal-next,
// reprint and word-erase keys, end of file, line feed and erase; the end byte is a CR.
const std::string Reply =
    "\x0FS01\x11\x13\x16\x12\x17\x04\x0A\x7F"
    "3D\r";

struct HostileCase {
    const char* name;
    void (*apply)(termios&);
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

const HostileCase HostileCases[] = {
    {"canonical", [](termios& mode) { mode.c_lflag |= ICANON; }},
    {"icrnl", [](termios& mode) { mode.c_iflag |= ICRNL; }},
    {"ixon", [](termios& mode) { mode.c_iflag |= IXON; }},
    {"echo", [](termios& mode) { mode.c_lflag |= ECHO; }},
    {"iexten", [](termios& mode) { mode.c_lflag |= IEXTEN; }},
    {"vmin_1",
     [](termios& mode) {
         mode.c_cc[VMIN] = 1;
         mode.c_cc[VTIME] = 0;
     }},
    {"all",
     [](termios& mode) {
         mode.c_lflag |= ICANON | ECHO | IEXTEN;
         mode.c_iflag |= ICRNL | IXON;
         mode.c_cc[VMIN] = 1;
         mode.c_cc[VTIME] = 0;
     }},
};

class HostileSettingsTest : public ScriptedLineTest,
                            public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSettingsTest, ExchangeWorksAndExactlyThoseSettingsComeBack) {
    // Raw first, so that each row leaves only its own setting on the line.
    termios seeded = pty_.TerminalSettings();
    cfmakeraw(&seeded);
    GetParam().apply(seeded);
    pty_.SetTerminalSettings(seeded);
    const termios before = pty_.TerminalSettings();
    script_.Start({Whole(Bytes(Reply.begin(), Reply.end()))});

    OpenPort();
    EXPECT_TRUE(window_.Transact("S01"));
    EXPECT_EQ(window_.ReplyLength, 15);
    EXPECT_EQ(window_.LastReply, Reply);
    CloseCommPort();

    ExpectSameSettings(pty_.TerminalSettings(), before);
    script_.Stop();
    Bytes wire = script_.Received();
    const Bytes late = pty_.ReadFromMaster(64, 50);
    wire.insert(wire.end(), late.begin(), late.end());
    EXPECT_EQ(wire, BuildFrame("S01")) << "the reply was echoed, or the request changed";
}

INSTANTIATE_TEST_SUITE_P(Settings, HostileSettingsTest, ::testing::ValuesIn(HostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
