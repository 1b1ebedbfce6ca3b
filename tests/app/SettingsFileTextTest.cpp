// Which settings file texts hold a value that is not text: a binary form Qt decodes, or half of
// a UTF-16 pair, in every way Qt's quotes and escapes can spell one; and the texts this program
// writes, which never do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "SettingsFileText.h"

namespace razidoziv::test {
namespace {

struct TextCase {
    const char* name;
    std::string text;
    bool binary;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsFileTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SettingsFileTextTest, FindsEveryBinaryValueAndNoWrittenOne) {
    EXPECT_EQ(HoldsValueNotText(GetParam().text), GetParam().binary);
}

const TextCase TextCases[] = {
    {"as_this_program_writes",
     "[General]\nScanCommNo=4\nScanBaudRate=\"38400,e,8,1\"\nLanguageFlag=ChineseGB\n"
     "[Ports]\nCOM5=/dev/serial/by-id/usb-FTDI@1\n",
     false},
    {"empty", "", false},
    {"leading_at_doubled", "[General]\nLanguageFlag=@@Variant(x)\n", false},
    {"byte_array", "[Ports]\nCOM5=@ByteArray(/dev/ttyS4)\n", false},
    {"at_inside_a_value", "[Ports]\nCOM5=/dev/a@Variant(x)\n", false},
    {"escaped_zero_byte", "[Ports]\nCOM5=/dev/a\\0b\n", false},
    {"variant", "[Ports]\nCOM7=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n", true},
    {"date_time", "[General]\nScanCommNo=@DateTime(\\0\\0\\0\\x10)\n", true},
    {"variant_without_a_line_end", "[Ports]\nCOM7=@Variant(", true},
    {"quoted", "[Ports]\nCOM7=\"@Variant(\\0)\"\n", true},
    {"spaces_before", "[Ports]\nCOM7=  \t@Variant(\\0)\n", true},
    {"quote_then_space", "[Ports]\nCOM7=\"@\" Variant(\\0)\n", true},
    {"hex_at", "[Ports]\nCOM7=\\x40Variant(\\0)\n", true},
    {"hex_letters", "[Ports]\nCOM7=@\\x56\\x61riant(\\0)\n", true},
    {"hex_folded_to_16_bits", "[Ports]\nCOM7=\\x10040Variant(\\0)\n", true},
    {"octal_at", "[Ports]\nCOM7=\\100Variant(\\0)\n", true},
    {"dropped_escape_first", "[Ports]\nCOM7=\\z@Variant(\\0)\n", true},
    {"continued_line", "[Ports]\nCOM7=\\\n@Variant(\\0)\n", true},
    {"continued_line_inside", "[Ports]\nCOM7=@Var\\\r\niant(\\0)\n", true},
    {"second_of_a_list", "[General]\nLanguageFlag=English, @Variant(\\0)\n", true},
    {"byte_held_by_the_decoder", "[Ports]\nCOM7=@\xC3\\x56\\x61riant(\\0)\xA9\n", true},
    {"hex_half_pair", "[Certificate]\nOrganisation=e\\xde2d\n", true},
    {"hex_half_pair_folded", "[Certificate]\nOrganisation=\\x4d800\n", true},
    {"octal_half_pair", "[Certificate]\nOrganisation=\\154000\n", true},
    {"hex_below_the_pairs", "[Certificate]\nOrganisation=\\xd7ff\\xe000\n", false},
    {"crlf_lines", "[General]\r\nScanCommNo=@Variant(\\0)\r\n", true},
};

INSTANTIATE_TEST_SUITE_P(Texts, SettingsFileTextTest, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
