// The window's methods of the service read as the work they ask for, with the action polkit
// is asked and the ports claimed; every call they do not take refused with its reason.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>

#include "PortFolder.h"
#include "ServiceNames.h"
#include "WindowCall.h"

namespace razidoziv::service {
namespace {

// In the signature i is a number, s a string and ay a byte array, so isayayays stands for port,
// line setting, serial number, version, customer register and language.
struct WindowCallCase {
    const char* name;
    const char* member;
    const char* signature;
    QList<QVariant> values;
    std::vector<std::string> arguments;  // empty: refused
    std::string error;
};

// Lets a failing case be reported by its name rather than by its bytes.
void PrintTo(const WindowCallCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowCallTest : public ::testing::TestWithParam<WindowCallCase> {};

// An empty arguments list means the call must be refused. error is compared either way, so an
// accepted call must leave it empty.
TEST_P(WindowCallTest, ReadsAsTheWorkOrIsRefused) {
    const WindowCallCase& c = GetParam();
    ServiceCall call;
    std::string error;
    const bool taken = WindowCallOf(QString::fromLatin1(c.member), QString::fromLatin1(c.signature),
                                    c.values, call, error);
    EXPECT_EQ(taken, !c.arguments.empty());
    EXPECT_EQ(error, c.error);
    if (taken) EXPECT_EQ(call.arguments, c.arguments);
}

// Bytes rather than text, as the method takes them; in the arguments they become two hex digits
// each, 4d for M and 4b for K, giving 4d4b323030343137.
const QByteArray Serial("MK200417");

// Port 0 means no stored place for a scan: the line setting is then neither checked nor passed on,
// and "anything" becomes an empty argument that keeps its position. For a clear, port 0 is
// refused, since it must know where the module is. Register bytes travel as hex, so the two bytes
// 00 and ff become 00ff; their length is given because the literal would otherwise end at the NUL.
// An empty serial number is refused, while an empty version or customer register is not what stops
// a call. Port 17 and a register of 65 bytes are too much.
INSTANTIATE_TEST_SUITE_P(
    Calls, WindowCallTest,
    ::testing::Values(
        WindowCallCase{"ScanFromTheStoredPlace",
                       "WindowScan",
                       "iss",
                       {5, QStringLiteral("57600,e,8,1"), QStringLiteral("ChineseGB")},
                       {"window-scan", "5", "57600,e,8,1", "ChineseGB"},
                       ""},
        WindowCallCase{"ScanWithNoStoredPlace",
                       "WindowScan",
                       "iss",
                       {0, QStringLiteral("anything"), QStringLiteral("English")},
                       {"window-scan", "0", "", "English"},
                       ""},
        WindowCallCase{"ScanOfAPortPastSixteen",
                       "WindowScan",
                       "iss",
                       {17, QStringLiteral("57600,e,8,1"), QStringLiteral("English")},
                       {},
                       "unknown port 17; the ports are 1 to 16"},
        WindowCallCase{"ScanWithAnUnknownLineSetting",
                       "WindowScan",
                       "iss",
                       {3, QStringLiteral("57601,e,8,1"), QStringLiteral("English")},
                       {},
                       "unknown line setting '57601,e,8,1'"},
        WindowCallCase{"ScanInAnUnknownLanguage",
                       "WindowScan",
                       "iss",
                       {0, QString(), QStringLiteral("Klingon")},
                       {},
                       "unknown language 'Klingon'; the languages are English, ChineseGB and "
                       "ChineseBIG5"},
        WindowCallCase{"ScanOfAnotherSignature",
                       "WindowScan",
                       "s",
                       {QStringLiteral("COM5")},
                       {},
                       "WindowScan takes (iss), not (s)"},
        WindowCallCase{"ClearOfTheScannedModule",
                       "WindowClear",
                       "isayayays",
                       {5, QStringLiteral("19200,e,8,1"), Serial, QByteArray("03.20-01"),
                        QByteArray("\x00\xff", 2), QStringLiteral("English")},
                       {"window-clear", "5", "19200,e,8,1", "4d4b323030343137", "30332e32302d3031",
                        "00ff", "English"},
                       ""},
        WindowCallCase{"ClearWithoutASerialNumber",
                       "WindowClear",
                       "isayayays",
                       {5, QStringLiteral("19200,e,8,1"), QByteArray(), QByteArray(), QByteArray(),
                        QStringLiteral("English")},
                       {},
                       "WindowClear needs the serial number the scan read"},
        WindowCallCase{"ClearOfNoPort",
                       "WindowClear",
                       "isayayays",
                       {0, QStringLiteral("19200,e,8,1"), Serial, QByteArray(), QByteArray(),
                        QStringLiteral("English")},
                       {},
                       "unknown port 0; the ports are 1 to 16"},
        WindowCallCase{"ClearOfAnOverlongRegister",
                       "WindowClear",
                       "isayayays",
                       {5, QStringLiteral("19200,e,8,1"), Serial, QByteArray(), QByteArray(65, '*'),
                        QStringLiteral("English")},
                       {},
                       "an overlong customer register"}),
    [](const ::testing::TestParamInfo<WindowCallCase>& info) {
        // GoogleTest needs names of letters, digits and underscores that differ from one another.
        return std::string(info.param.name);
    });

// A clear works on one known port and leaves the others free, but a scan may go on to any port, so
// it claims them all even when it is given a stored place.
TEST(WindowCallsTest, TheScanClaimsEveryPortAndTheClearItsOwn) {
    // Comes before the calls because the device claimed for port 5 is expected to be the path
    // inside this folder, and it has to outlive the last comparison.
    test::PortFolder ports;
    ServiceCall call;
    std::string error;
    // Port 5 is only where the scan begins; the empty device list below stands for every port, not
    // for none, as claimsPorts is true.
    ASSERT_TRUE(WindowCallOf("WindowScan", "iss", {5, "57600,e,8,1", "English"}, call, error));
    EXPECT_STREQ(call.action, cli::ScanAction);
    EXPECT_TRUE(call.claimsPorts);
    EXPECT_EQ(call.devices, std::vector<std::string>{});  // every port
    // call still holds the scan's reading, so action and devices must both be replaced.
    ASSERT_TRUE(WindowCallOf("WindowClear", "isayayays",
                             {5, "19200,e,8,1", Serial, QByteArray(), QByteArray(), "English"},
                             call, error));
    EXPECT_STREQ(call.action, cli::ClearAction);
    EXPECT_TRUE(call.claimsPorts);
    // Exactly one device, found from the port number: the caller passes 5 and never a path.
    EXPECT_EQ(call.devices, std::vector<std::string>{ports.PortPath(5)});
}

// Names are matched by case, so windowscan is unknown, and Scan belongs to the service's other
// methods, which ServiceCallOf reads.
TEST(WindowCallsTest, OnlyTheWindowsMethodsAreItsOwn) {
    EXPECT_TRUE(IsWindowMethod("WindowScan"));
    EXPECT_TRUE(IsWindowMethod("WindowClear"));
    EXPECT_FALSE(IsWindowMethod("Scan"));
    EXPECT_FALSE(IsWindowMethod("windowscan"));
}

}  // namespace
}  // namespace razidoziv::service
