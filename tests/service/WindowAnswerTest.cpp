// What the window's procedures in razidozivd found, as their answers carry it back.
#include <gtest/gtest.h>

#include "WindowAnswer.h"

namespace razidoziv::client {
namespace {

// A finding with every field compared below filled in, and with bytes that plain JSON text could
// not carry, so that a loss on the way shows.
ModuleScan Found() {
    ModuleScan scan;
    PortFinding& f = scan.finding;
    f.found = true;
    f.port = {5, "/dev/ttyUSB0"};
    f.lineSettings = "57600,e,8,1";
    f.lineIndex = 9;
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // \xff0417 would be read as one escape. The length 9 counts M, K, 2, NUL, 0xff, 0, 4, 1 and 7,
    // and keeps the NUL from ending the string.
    f.serial = std::string(
        "MK2\0\xff"
        "0417",
        9);
    f.infoRead = true;
    f.version = "03.20-01";
    // These four bytes are not valid UTF-8 as a whole, so they come back unchanged only if they
    // are never treated as such text.
    f.customer = std::string("\xc4\xa3\xba\xfe", 4);
    scan.ready = true;
    return scan;
}

// A field added to the answer has to be added here too, or its loss would go unnoticed by the
// tests that compare through this.
void ExpectSame(const ModuleScan& a, const ModuleScan& b) {
    EXPECT_EQ(a.ready, b.ready);
    EXPECT_EQ(a.finding.found, b.finding.found);
    EXPECT_EQ(a.finding.port.number, b.finding.port.number);
    EXPECT_EQ(a.finding.port.device, b.finding.port.device);
    EXPECT_EQ(a.finding.lineSettings, b.finding.lineSettings);
    EXPECT_EQ(a.finding.lineIndex, b.finding.lineIndex);
    EXPECT_EQ(a.finding.infoRead, b.finding.infoRead);
    EXPECT_EQ(a.finding.serial, b.finding.serial);
    EXPECT_EQ(a.finding.version, b.finding.version);
    EXPECT_EQ(a.finding.customer, b.finding.customer);
}

TEST(WindowAnswerTest, AScanComesBackByteForByte) {
    ModuleScan read;
    ASSERT_TRUE(ModuleScanOf(ModuleScanJson(Found()), read));
    ExpectSame(read, Found());
}

// read starts out full, so a field the reader merely skipped would keep its old value and fail the
// comparison.
TEST(WindowAnswerTest, AScanThatFoundNothingComesBackWithoutFields) {
    ModuleScan none;
    ModuleScan read = Found();
    ASSERT_TRUE(ModuleScanOf(ModuleScanJson(none), read));
    ExpectSame(read, none);
    // No value is different from an empty one: a version that was not read must come back as
    // absent.
    EXPECT_FALSE(read.finding.version.has_value());
}

// A line break inside the document would cut it in two for a reader that takes it line by line.
TEST(WindowAnswerTest, TheScansDocumentIsOneLine) {
    EXPECT_EQ(ModuleScanJson(Found()).find('\n'), std::string::npos);
}

struct BadScan {
    const char* name;
    const char* json;
};

void PrintTo(const BadScan& c, std::ostream* out) {
    *out << c.name;
}

class BadScanAnswerTest : public ::testing::TestWithParam<BadScan> {};

// The target starts with a full scan and must still hold it after the refusal, so the reader may
// not fill in fields before the whole document has proved good.
TEST_P(BadScanAnswerTest, IsRefusedAndChangesNothing) {
    ModuleScan scan = Found();
    EXPECT_FALSE(ModuleScanOf(GetParam().json, scan));
    ExpectSame(scan, Found());
}

// Each of the longer documents has a single fault: g is no hex digit, the port is a string, ready
// is missing, or the index is 1.5. The null version and customer are allowed and are not what gets
// them refused.
INSTANTIATE_TEST_SUITE_P(
    Documents, BadScanAnswerTest,
    ::testing::Values(
        BadScan{"Empty", ""}, BadScan{"NotAnObject", "[1]"},
        BadScan{
            "SerialNotHex",
            R"({"found":true,"ready":true,"info_read":true,"port":5,"device":"d",)"
            R"("line_setting":"x","line_index":1,"serial":"4g","version":null,"customer":null})"},
        BadScan{
            "PortNotANumber",
            R"({"found":true,"ready":true,"info_read":true,"port":"5","device":"d",)"
            R"("line_setting":"x","line_index":1,"serial":"41","version":null,"customer":null})"},
        BadScan{
            "NoReady",
            R"({"found":true,"info_read":true,"port":5,"device":"d",)"
            R"("line_setting":"x","line_index":1,"serial":"41","version":null,"customer":null})"},
        BadScan{
            "FractionalLineIndex",
            R"({"found":true,"ready":true,"info_read":true,"port":5,"device":"d",)"
            R"("line_setting":"x","line_index":1.5,"serial":"41","version":null,"customer":null})"}),
    [](const ::testing::TestParamInfo<BadScan>& info) { return std::string(info.param.name); });

class ClearAnswerTest : public ::testing::TestWithParam<WindowClearOutcome> {};

// read starts with an outcome other than the expected one, so a reader that reports success
// without writing anything fails.
TEST_P(ClearAnswerTest, ComesBackAsItEnded) {
    WindowClearOutcome read = GetParam() == WindowClearOutcome::Cleared
                                  ? WindowClearOutcome::Failed
                                  : WindowClearOutcome::Cleared;
    ASSERT_TRUE(ClearOutcomeOf(ClearOutcomeJson(GetParam()), read));
    EXPECT_EQ(read, GetParam());
}

// The enum's number picks the name, so the list must keep the enum's order, and an outcome added
// to the test values needs a name here or the read goes past the array.
std::string OutcomeName(const ::testing::TestParamInfo<WindowClearOutcome>& info) {
    static const char* const names[] = {"NoModule", "NotStarted", "Cleared", "Failed",
                                        "OutcomeNotRecorded"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ClearAnswerTest,
                         ::testing::Values(WindowClearOutcome::NoModule,
                                           WindowClearOutcome::NotStarted,
                                           WindowClearOutcome::Cleared, WindowClearOutcome::Failed,
                                           WindowClearOutcome::OutcomeNotRecorded),
                         OutcomeName);

// Refused are an unknown word, a number in place of the word, and an empty document; read keeps
// its first value through all three.
TEST(WindowAnswerTest, AClearOutcomeNotKnownIsRefused) {
    WindowClearOutcome read = WindowClearOutcome::NotStarted;
    EXPECT_FALSE(ClearOutcomeOf(R"({"outcome":"ok"})", read));
    EXPECT_FALSE(ClearOutcomeOf(R"({"outcome":2})", read));
    EXPECT_FALSE(ClearOutcomeOf("", read));
    EXPECT_EQ(read, WindowClearOutcome::NotStarted);
}

}  // namespace
}  // namespace razidoziv::client
