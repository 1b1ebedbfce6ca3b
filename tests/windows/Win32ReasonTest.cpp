// The passed-over hint's reasons in Windows' terms, and the tone through Beep.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PassedOverReason.h"
#include "Texts.h"
#include "Tone.h"

namespace razidoziv {
namespace {

// Checks the wording PassedOverReason gives for a port that could not be opened, and which tones
// PlatformTone accepts. PortWith builds the port, COM5 with a given reason and system text, and
// the tests compare or search the sentence made from it. The table covers reasons with fixed
// wording, the Win32ReasonOther tests the system's own words and the words that must not appear.
// The tone test stands apart and uses no port.
PassedOverPort PortWith(OpenFailure reason, std::string systemText = {}) {
    PassedOverPort port;
    port.port = 5;
    port.device = "\\\\.\\COM5";
    port.reason = reason;
    port.systemText = std::move(systemText);
    return port;
}

// The language is a plain int, so a row can also carry a number that stands for no language.
struct ReasonCase {
    const char* name;
    OpenFailure reason;
    int language;
    std::string expected;
};

// Rows print by name, so the test list stays readable.
void PrintTo(const ReasonCase& row, std::ostream* out) {
    *out << row.name;
}

class Win32Reason : public ::testing::TestWithParam<ReasonCase> {};

// Each row passes the system text "Access is denied.", yet no expected sentence contains it: for
// these reasons the system's words must be left out.
TEST_P(Win32Reason, InTheLanguage) {
    const ReasonCase& c = GetParam();
    EXPECT_EQ(PassedOverReason(PortWith(c.reason, "Access is denied."), c.language), c.expected);
}

// Whole sentences are compared, so a change of wording has to be made here as well. Language 7 in
// the last row must fall back to English.
INSTANTIATE_TEST_SUITE_P(
    Reasons, Win32Reason,
    ::testing::Values(
        ReasonCase{"BusyEnglish", OpenFailure::Busy, LanguageEnglish,
                   "in use; another program has the port open (a terminal program, a modem or "
                   "synchronisation tool): close it and scan again"},
        ReasonCase{"BusySimplified", OpenFailure::Busy, LanguageChineseGB,
                   "端口被占用，另一个程序正在使用该端口 (如终端程序、调制解调器或同步软件)，"
                   "请关闭该程序后重新扫描"},
        ReasonCase{"BusyTraditional", OpenFailure::Busy, LanguageChineseBIG5,
                   "連接埠被佔用，另一個程式正在使用該連接埠 (如終端機程式、數據機或同步軟體)，"
                   "請關閉該程式後重新掃描"},
        ReasonCase{"DeniedEnglish", OpenFailure::AccessDenied, LanguageEnglish,
                   "access denied; Windows does not let this user open the port: ask your "
                   "administrator"},
        ReasonCase{"DeniedTraditional", OpenFailure::AccessDenied, LanguageChineseBIG5,
                   "拒絕存取，Windows 不允許此使用者開啟該連接埠，請聯絡系統管理員"},
        ReasonCase{"NotSerialSimplified", OpenFailure::NotATerminal, LanguageChineseGB, "不是串口"},
        ReasonCase{"NotSerialTraditional", OpenFailure::NotATerminal, LanguageChineseBIG5,
                   "不是序列埠"},
        ReasonCase{"UnknownLanguageIsEnglish", OpenFailure::NotATerminal, 7, "not a serial port"}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// For Other the system text is put in brackets unchanged, whatever its language. The last call
// gives none, and then the brackets must go too, not stay behind empty.
TEST(Win32ReasonOther, CarriesTheSystemsWords) {
    EXPECT_EQ(PassedOverReason(PortWith(OpenFailure::Other, "The device is not ready."), 0),
              "could not be opened (The device is not ready.)");
    EXPECT_EQ(PassedOverReason(PortWith(OpenFailure::Other, "设备未就绪。"), 1),
              "无法打开 (设备未就绪。)");
    EXPECT_EQ(PassedOverReason(PortWith(OpenFailure::Other), 2), "無法開啟");
}

// Four reasons in three languages make 12 sentences. The system text is left empty, so a hit can
// only come from the program's own wording; the dialout group and sudo belong to Linux.
TEST(Win32ReasonOther, NoDialoutAdviceInAnyLanguage) {
    for (int language = 0; language < 3; ++language) {
        for (OpenFailure reason : {OpenFailure::AccessDenied, OpenFailure::Busy,
                                   OpenFailure::NotATerminal, OpenFailure::Other}) {
            const std::string text = PassedOverReason(PortWith(reason), language);
            EXPECT_EQ(text.find("dialout"), std::string::npos) << text;
            EXPECT_EQ(text.find("sudo"), std::string::npos) << text;
        }
    }
}

// Wine's Beep returns at once, so only what reaches it can be checked here.
TEST(Win32Tone, BeepTakesTheProgramsTonesAndRefusesWhatItCannotPlay) {
    // Beep takes 37 to 32767 Hz, so 20 lies below its range and 40000 above it. The last call has
    // a playable pitch and must be refused for its length of zero.
    EXPECT_TRUE(PlatformTone(1000, 30));
    EXPECT_TRUE(PlatformTone(300, 30));
    EXPECT_FALSE(PlatformTone(20, 30));
    EXPECT_FALSE(PlatformTone(40000, 30));
    EXPECT_FALSE(PlatformTone(1000, 0));
}

}  // namespace
}  // namespace razidoziv
