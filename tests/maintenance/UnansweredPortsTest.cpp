// The ports a scan went through in vain, as the hint tells them: a port that stopped opening
// part way through the sweep, a device no port number stands for, a module that answered late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PortLink.h"
#include "UnansweredPorts.h"

namespace razidoziv::test {
namespace {

// number 0 marks a device that no port number stands for; the hint then has to name the device
// path, as with /dev/ttyUSB0, where a port numbered 3 reads as COM3.
PortFinding Absent(int number, const std::string& device) {
    PortFinding finding;
    finding.port = {number, device};
    finding.openFailure = OpenFailure::NoDevice;
    return finding;
}

// settingsTried and failure together tell how the sweep ended: 12 with None went through the whole
// sweep unanswered, 3 with Other broke off part way, and 0 with Busy never got as far as trying a
// setting.
PortFinding Silent(int number, const std::string& device, int settingsTried,
                   OpenFailure failure = OpenFailure::None) {
    PortFinding finding;
    finding.port = {number, device};
    finding.settingsTried = settingsTried;
    finding.openFailure = failure;
    return finding;
}

// hint is the whole text compared, closing advice and line breaks included, so any change of
// wording in the program has to be made here too. In language, 0 gives the English text and 2 the
// traditional Chinese one.
struct UnansweredPortsCase {
    const char* name;
    int language;
    std::vector<PortFinding> findings;
    std::string hint;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name on
// failure; without it the struct would be shown as raw bytes.
void PrintTo(const UnansweredPortsCase& c, std::ostream* out) {
    *out << c.name;
}

class UnansweredPortsTest : public ::testing::TestWithParam<UnansweredPortsCase> {};

// The findings are noted in the order listed, and the hint is asked for once after the last, so
// grouping and the dropping of repeats show in a single text.
TEST_P(UnansweredPortsTest, HintInTheLanguage) {
    const UnansweredPortsCase& c = GetParam();
    UnansweredPorts unanswered;
    for (const PortFinding& finding : c.findings) unanswered.Note(finding);
    EXPECT_EQ(unanswered.Hint(c.language), c.hint);
}

// Three devices numbered 0 and port 3 share one "no such device" line, joined by commas in the
// order noted. In noted_once four findings give two lines, since a port noted twice is told once.
// A port that was only refused as busy gives an empty hint, without even the closing advice.
INSTANTIATE_TEST_SUITE_P(
    Findings, UnansweredPortsTest,
    ::testing::Values(
        UnansweredPortsCase{"stopped_opening",
                            0,
                            {Silent(5, "/dev/ttyS4", 3, OpenFailure::Other)},
                            "COM5: no answer at 3 of the 12 line settings; then it would not "
                            "open any more\n"
                            "Check that the module is powered and its cable is on one of these "
                            "ports; a module found before is tried first at its last place."},
        UnansweredPortsCase{"stopped_opening_traditional",
                            2,
                            {Silent(5, "/dev/ttyS4", 3, OpenFailure::Other)},
                            "COM5: 12 種線路設定中試了 3 種均無應答，之後無法再開啟\n"
                            "請檢查模組是否已通電，其線纜是否接在上述某個串口上；"
                            "之前找到過的模組會先在其上次的位置嘗試。"},
        UnansweredPortsCase{"device_without_number",
                            0,
                            {Absent(0, "/dev/ttyUSB0"), Absent(0, "/dev/ttyUSB1"),
                             Absent(0, "/dev/ttyUSB2"), Absent(3, "/dev/ttyS2")},
                            "/dev/ttyUSB0, /dev/ttyUSB1, /dev/ttyUSB2, COM3: no such device\n"
                            "Check that the module is powered and its cable is on one of these "
                            "ports; a module found before is tried first at its last place."},
        UnansweredPortsCase{"noted_once",
                            0,
                            {Absent(2, "/dev/ttyS1"), Absent(2, "/dev/ttyS1"),
                             Silent(4, "/dev/ttyS3", 12), Silent(4, "/dev/ttyS3", 12)},
                            "COM2: no such device\n"
                            "COM4: no answer at any of the 12 line settings\n"
                            "Check that the module is powered and its cable is on one of these "
                            "ports; a module found before is tried first at its last place."},
        UnansweredPortsCase{
            "refused_only", 0, {Silent(6, "/dev/ttyS5", 0, OpenFailure::Busy)}, ""}),
    [](const ::testing::TestParamInfo<UnansweredPortsCase>& info) {
        // The names become part of the test's name, where GoogleTest takes only letters, digits
        // and underscores and no duplicates within one instantiation.
        return std::string(info.param.name);
    });

// A module that answered, if too late, is no silent port: the late answer tells of it.
class UnansweredPortsLateTest : public ::testing::TestWithParam<bool> {};

// Port 4 swept all 12 settings in vain and would get a line of its own, but a late reply from its
// device is known. Both ways of telling the collector so must give the same hint.
TEST_P(UnansweredPortsLateTest, PortWhereAModuleAnsweredLateIsNotSilent) {
    const bool forgotten = GetParam();  // else the finding carries the late answer
    PortLoop loop;
    PortLink link(loop);
    LateReply reply;
    reply.command = "S01";
    reply.device = "/dev/ttyS3";
    reply.portNumber = 4;
    reply.settings = "9600,n,8,1";
    reply.afterMs = 300;
    // The reply is put into the link by hand, so the case needs neither a device nor any waiting.
    link.cameLate.push_back(reply);
    LateAnswers late;
    late.NoteFrom(link);
    PortFinding silent = Silent(4, "/dev/ttyS3", 12);
    // This has to come before Note, which must see the late answer within the finding itself.
    if (!forgotten) silent.late = late;
    UnansweredPorts unanswered;
    unanswered.Note(Absent(2, "/dev/ttyS1"));
    unanswered.Note(silent);
    unanswered.Note(Silent(5, "/dev/ttyS4", 12));
    // Here port 4 has already been noted as silent, and Forget must take it out again afterwards.
    if (forgotten) unanswered.Forget(late);
    // COM2 and COM5 stay on either side of the missing COM4, which shows that a late answer
    // removes its own port and leaves its neighbours and their order alone.
    EXPECT_EQ(unanswered.Hint(0),
              "COM2: no such device\n"
              "COM5: no answer at any of the 12 line settings\n"
              "Check that the module is powered and its cable is on one of these ports; a module "
              "found before is tried first at its last place.");
}

INSTANTIATE_TEST_SUITE_P(Ways, UnansweredPortsLateTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "forgotten" : "in_the_finding");
                         });

}  // namespace
}  // namespace razidoziv::test
