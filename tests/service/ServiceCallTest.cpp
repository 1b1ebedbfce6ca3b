// The service's calls read as the work they ask for, and every call the interface does not
// take refused with razidoziv-cli's own words.
#include <gtest/gtest.h>

#include <QStringList>

#include "ServiceCall.h"

namespace razidoziv::service {
namespace {

// values stand for the D-Bus arguments and signature for their types, such as asbs for a list of
// strings, a boolean and a string. arguments is the command line the call must turn into, and
// error the exact words of a refusal.
struct CallCase {
    const char* name;
    const char* member;
    const char* signature;
    QList<QVariant> values;
    std::vector<std::string> arguments;  // empty: refused
    std::string error;
};

// Keeps failure output to the case's name instead of a dump of the struct's bytes.
void PrintTo(const CallCase& c, std::ostream* out) {
    *out << c.name;
}

class ServiceCallTest : public ::testing::TestWithParam<CallCase> {};

// An empty arguments list doubles as the sign of refusal, which works because an accepted call has
// at least the command word, as in {"ports"}.
TEST_P(ServiceCallTest, ReadsAsTheWorkOrIsRefused) {
    const CallCase& c = GetParam();
    ServiceCall call;
    std::string error;
    const bool taken = ServiceCallOf(QString::fromLatin1(c.member),
                                     QString::fromLatin1(c.signature), c.values, call, error);
    EXPECT_EQ(taken, !c.arguments.empty());
    // Compared for accepted calls as well: their error must still be empty afterwards.
    EXPECT_EQ(error, c.error);
    // The arguments are looked at only after success; what a refused call leaves in them is not
    // laid down here.
    if (taken) {
        EXPECT_EQ(call.arguments, c.arguments);
    }
}

// Gives distinct, plausible names, ttyUSB0 up to ttyUSB64 for a count of 65, so that the number of
// ports is the only thing wrong with the list.
QStringList Many(int count) {
    QStringList ports;
    for (int i = 0; i < count; ++i) ports << QStringLiteral("ttyUSB%1").arg(i);
    return ports;
}

// Lists turn into one option per entry, so two serial numbers and a port become --serial twice and
// --port once, in that order. A false flag or an empty language adds nothing. Joining name and
// value with an equals sign is what keeps a serial number such as --all from being read as an
// option of its own. The signature must match exactly, and the limits are tested one past the end:
// COM17 where the ports stop at COM16, and 65 ports where 64 are allowed. An empty port name is
// refused, though an empty language is not.
INSTANTIATE_TEST_SUITE_P(
    Calls, ServiceCallTest,
    ::testing::Values(CallCase{"Ports", "Ports", "bs", {false, QString()}, {"ports"}, ""},
                      CallCase{"PortsAllInChinese",
                               "Ports",
                               "bs",
                               {true, QStringLiteral("chinesegb")},
                               {"ports", "--all", "--language=chinesegb"},
                               ""},
                      CallCase{"ScanOfTwoPorts",
                               "Scan",
                               "asbs",
                               {QStringList{"COM5", "/dev/ttyUSB0"}, false, QString()},
                               {"scan", "--port=COM5", "--port=/dev/ttyUSB0"},
                               ""},
                      CallCase{"ClearOfTwoModules",
                               "Clear",
                               "asass",
                               {QStringList{"MK200417", "MK200418"}, QStringList{"COM5"},
                                QStringLiteral("english")},
                               {"clear", "--serial=MK200417", "--serial=MK200418", "--port=COM5",
                                "--language=english"},
                               ""},
                      // A value that starts as an option is still the value it is given as.
                      CallCase{"SerialLikeAnOption",
                               "Clear",
                               "asass",
                               {QStringList{"--all"}, QStringList{}, QString()},
                               {"clear", "--serial=--all"},
                               ""},
                      CallCase{"OtherSignature",
                               "Scan",
                               "s",
                               {QStringLiteral("COM5")},
                               {},
                               "Scan takes (asbs), not (s)"},
                      CallCase{"UnknownMethod", "Format", "", {}, {}, "no method Format"},
                      CallCase{"PortPastSixteen",
                               "Scan",
                               "asbs",
                               {QStringList{"COM17"}, false, QString()},
                               {},
                               "unknown port 'COM17'; the ports are COM1 to COM16"},
                      CallCase{"NoSerialNumber",
                               "Clear",
                               "asass",
                               {QStringList{}, QStringList{"COM5"}, QString()},
                               {},
                               "Clear needs the serial number of each module to clear"},
                      CallCase{
                          "ControlCharacterInSerial",
                          "Clear",
                          "asass",
                          {QStringList{QStringLiteral("MK\x01")}, QStringList{}, QString()},
                          {},
                          "--serial 'MK\x01': control characters are no part of a serial number"},
                      CallCase{"UnknownLanguage",
                               "Ports",
                               "bs",
                               {false, QStringLiteral("klingon")},
                               {},
                               "unknown language 'klingon'"},
                      CallCase{"EmptyPortName",
                               "Scan",
                               "asbs",
                               {QStringList{QString()}, false, QString()},
                               {},
                               "an empty or overlong value among the ports"},
                      CallCase{"TooManyPorts",
                               "Scan",
                               "asbs",
                               {Many(65), false, QString()},
                               {},
                               "more than 64 ports"}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

// What a call claims decides which others may run beside it. claimsPorts false means it touches no
// port; true with devices listed means just those, and true with an empty list means every port.
// The one call object is used throughout, so each reading must also replace what the one before
// left in it.
TEST(ServiceCallClaims, NamedPortsClaimTheirDevicesAndTheRestEveryPort) {
    ServiceCall call;
    std::string error;
    // /dev/null serves as a device path that is there on any Linux machine, with or without serial
    // ports.
    ASSERT_TRUE(
        ServiceCallOf("Scan", "asbs", {QStringList{"/dev/null"}, false, QString()}, call, error));
    EXPECT_TRUE(call.claimsPorts);
    EXPECT_EQ(call.devices, std::vector<std::string>{"/dev/null"});
    // The same port is named again but with the flag for all set, and the flag wins: devices must
    // come back empty although the previous call had filled it.
    ASSERT_TRUE(
        ServiceCallOf("Scan", "asbs", {QStringList{"/dev/null"}, true, QString()}, call, error));
    EXPECT_TRUE(call.devices.empty()) << "scan --all works every port";
    // With true, Ports only lists devices and needs no claim; with false it does claim, and as it
    // names no device it claims every port.
    ASSERT_TRUE(ServiceCallOf("Ports", "bs", {true, QString()}, call, error));
    EXPECT_FALSE(call.claimsPorts) << "the list of devices opens none";
    ASSERT_TRUE(ServiceCallOf("Ports", "bs", {false, QString()}, call, error));
    EXPECT_TRUE(call.claimsPorts);
    EXPECT_TRUE(call.devices.empty());
    // The action is the name polkit is asked about. Ports shares the one of Scan, while Clear has
    // its own, so the right to scan does not bring the right to clear.
    EXPECT_STREQ(call.action, "com.telquin.razidoziv.scan");
    ASSERT_TRUE(ServiceCallOf("Clear", "asass", {QStringList{"MK200417"}, QStringList{}, QString()},
                              call, error));
    EXPECT_STREQ(call.action, "com.telquin.razidoziv.clear");
}

// The record's calls open no port and are allowed by the record's action.
INSTANTIATE_TEST_SUITE_P(
    RecordCalls, ServiceCallTest,
    ::testing::Values(
        CallCase{"Record", "Record", "ass", {QStringList{}, QString()}, {"record"}, ""},
        CallCase{"RecordLinesOfOneModuleInChinese",
                 "Record",
                 "ass",
                 {QStringList{"--lines", "--serial=MK200417"}, QStringLiteral("chinesebig5")},
                 {"record", "--lines", "--serial=MK200417", "--language=chinesebig5"},
                 ""},
        CallCase{"VerifySince",
                 "Verify",
                 "ass",
                 {QStringList{"--since=2026-12-15T08:00:00Z"}, QString()},
                 {"record", "--verify", "--since=2026-12-15T08:00:00Z"},
                 ""},
        CallCase{"VerifyWithNewest",
                 "Verify",
                 "ass",
                 {QStringList{"--newest=3"}, QString()},
                 {},
                 "-n/--newest belongs to record (not --verify)"},
        CallCase{"RecordOfAnotherCommand",
                 "Record",
                 "ass",
                 {QStringList{"--all"}, QString()},
                 {},
                 "--all belongs to scan and ports"},
        CallCase{"RecordVerifying",
                 "Record",
                 "ass",
                 {QStringList{"--verify"}, QString()},
                 {},
                 "--verify is the method Verify"},
        CallCase{"RecordOfOwnRecords",
                 "Record",
                 "ass",
                 {QStringList{"--own-records"}, QString()},
                 {},
                 "Record takes neither --json (both forms are given), --own-records, "
                 "--journal-dir, --trusted-program nor --direct"},
        CallCase{"VerifyOfAnotherSignature",
                 "Verify",
                 "as",
                 {QStringList{}},
                 {},
                 "Verify takes (ass), not (as)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading the record must stay possible while a scan or a clear holds the ports, so neither method
// may ask for a claim. Both share one action, and both must be known to IsServiceMethod as well as
// to ServiceCallOf.
TEST(ServiceCallClaims, TheRecordsCallsClaimNoPort) {
    ServiceCall call;
    std::string error;
    for (const char* member : {"Record", "Verify"}) {
        // The lists are empty here, since options play no part in the claim; error is streamed so
        // that a refusal tells its reason.
        ASSERT_TRUE(
            ServiceCallOf(QLatin1String(member), "ass", {QStringList{}, QString()}, call, error))
            << error;
        EXPECT_FALSE(call.claimsPorts);
        EXPECT_STREQ(call.action, "com.telquin.razidoziv.record");
        EXPECT_TRUE(IsServiceMethod(QLatin1String(member)));
    }
}

}  // namespace
}  // namespace razidoziv::service
