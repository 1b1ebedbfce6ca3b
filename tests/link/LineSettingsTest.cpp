/*
 * Pins down which texts the line settings parser takes, in the form speed,parity,data bits,stop
 * bits, and what it makes of them. One table lists texts with their expected settings, another
 * lists texts that must give no value at all, and a last test ties the program's own table of
 * settings to its order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "LineSettings.h"

namespace razidoziv {
namespace {

struct GoodLine {
    const char* name;
    const char* text;
    LineSettings expected;
};

void PrintTo(const GoodLine& row, std::ostream* out) {
    *out << row.name;
}

class LineSettingsGood : public ::testing::TestWithParam<GoodLine> {};

TEST_P(LineSettingsGood, Parses) {
    const std::optional<LineSettings> line = ParseLineSettings(GetParam().text);
    // Stops the test here, since reading an optional without a value is undefined.
    ASSERT_TRUE(line.has_value()) << GetParam().text;
    EXPECT_EQ(*line, GetParam().expected);
}

// The rows reach both ends of the accepted data bits, 5 and 8, and of the stop bits, 1 and 2. An
// upper-case parity letter is accepted but stored in lower case, so N gives 'n'.
INSTANTIATE_TEST_SUITE_P(
    Forms, LineSettingsGood,
    ::testing::Values(GoodLine{"Slowest", "4800,n,8,1", {4800, 'n', 8, 1}},
                      GoodLine{"StoreDefault", "19200,e,8,1", {19200, 'e', 8, 1}},
                      GoodLine{"Fastest", "115200,e,8,1", {115200, 'e', 8, 1}},
                      GoodLine{"OddSevenTwo", "9600,o,7,2", {9600, 'o', 7, 2}},
                      GoodLine{"UpperCaseLetter", "38400,N,5,1", {38400, 'n', 5, 1}},
                      GoodLine{"SixDataBits", "57600,E,6,2", {57600, 'e', 6, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLine {
    const char* name;
    const char* text;
};

void PrintTo(const BadLine& row, std::ostream* out) {
    *out << row.name;
}

class LineSettingsBad : public ::testing::TestWithParam<BadLine> {};

TEST_P(LineSettingsBad, IsRejected) {
    EXPECT_FALSE(ParseLineSettings(GetParam().text).has_value()) << '"' << GetParam().text << '"';
}

// Blanks, signs and leading zeros are refused even where the number itself would do, as in 08 for
// 8. The huge speed is 2 to the power 32, one more than 32 bits can hold, and must be refused
// rather than wrap to 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, LineSettingsBad,
    ::testing::Values(
        BadLine{"Empty", ""}, BadLine{"SpeedOnly", "19200"}, BadLine{"ThreeFields", "19200,e,8"},
        BadLine{"TrailingComma", "19200,e,8,1,"}, BadLine{"FiveFields", "19200,e,8,1,1"},
        BadLine{"LeadingBlank", " 19200,e,8,1"}, BadLine{"BlankInside", "19200, e,8,1"},
        BadLine{"TrailingBlank", "19200,e,8,1 "}, BadLine{"UnknownParity", "19200,x,8,1"},
        BadLine{"MarkParity", "19200,m,8,1"}, BadLine{"EmptyParity", "19200,,8,1"},
        BadLine{"ParityWord", "19200,ee,8,1"}, BadLine{"NineDataBits", "19200,e,9,1"},
        BadLine{"FourDataBits", "19200,e,4,1"}, BadLine{"LeadingZeroDataBits", "19200,e,08,1"},
        BadLine{"ThreeStopBits", "19200,e,8,3"}, BadLine{"NoStopBits", "19200,e,8,0"},
        BadLine{"UnknownSpeed", "19201,e,8,1"}, BadLine{"ZeroSpeed", "0,n,8,1"},
        BadLine{"SignedSpeed", "+9600,n,8,1"}, BadLine{"NegativeSpeed", "-9600,n,8,1"},
        BadLine{"HugeSpeed", "4294967296,n,8,1"}, BadLine{"Semicolons", "19200;e;8;1"},
        BadLine{"KeywordForm", "baud=19200 parity=e data=8 stop=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's order is fixed: two entries for each speed, 'n' before 'e', with speeds rising.
// Index 5 gives speeds[5 / 2] = 19200 and, being odd, 'e'. The six speeds cover 12 entries, so a
// longer table needs its new speeds added here as well.
TEST(LineSettingsTable, EveryEntryParsesToItsOwnSpeedAndParity) {
    const unsigned speeds[] = {4800, 9600, 19200, 38400, 57600, 115200};
    for (std::size_t i = 0; i < LineSettingsTable.size(); ++i) {
        const std::optional<LineSettings> line = ParseLineSettings(LineSettingsTable[i]);
        ASSERT_TRUE(line.has_value()) << LineSettingsTable[i];
        EXPECT_EQ(*line, (LineSettings{speeds[i / 2], i % 2 == 0 ? 'n' : 'e', 8, 1}))
            << "index " << i;
    }
}

}  // namespace
}  // namespace razidoziv
