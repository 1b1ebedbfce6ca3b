// Texts through Windows' own code pages: the bytes of GB2312 (936) and Big5 (950) both ways,
// what cannot convert, and bytes a code page does not know.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CodePage.h"

namespace razidoziv {
namespace {

struct Conversion {
    const char* name;
    const char* encoding;
    std::string utf8;
    std::string bytes;
};

// Rows print by name, so the test list stays readable.
void PrintTo(const Conversion& row, std::ostream* out) {
    *out << row.name;
}

class Win32CodePage : public ::testing::TestWithParam<Conversion> {};

TEST_P(Win32CodePage, ConvertsBothWays) {
    const Conversion& c = GetParam();
    std::string converted;
    ASSERT_TRUE(ConvertEncoding(c.utf8, "UTF-8", c.encoding, converted));
    EXPECT_EQ(converted, c.bytes);
    ASSERT_TRUE(ConvertEncoding(c.bytes, c.encoding, "UTF-8", converted));
    EXPECT_EQ(converted, c.utf8);
    EXPECT_EQ(DecodeToUtf8(c.bytes, c.encoding), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Win32CodePage,
    ::testing::Values(
        Conversion{"SimplifiedScan", "GB2312", "扫描模块", "\xC9\xA8\xC3\xE8\xC4\xA3\xBF\xE9"},
        Conversion{"SimplifiedWithAscii", "GB2312", "COM5 正常", "COM5 \xD5\xFD\xB3\xA3"},
        Conversion{"TraditionalChinese", "BIG5", "中文", "\xA4\xA4\xA4\xE5"},
        Conversion{"TraditionalModule", "BIG5", "模組", "\xBC\xD2\xB2\xD5"},
        Conversion{"WesternAccent", "CP1252", "Café", "Caf\xE9"},
        Conversion{"Empty", "BIG5", "", ""}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

TEST(Win32CodePageFailure, CharacterWithoutAPlaceFailsWithNothing) {
    std::string converted = "left over";
    EXPECT_FALSE(ConvertEncoding("模块 \xF0\x9F\x98\x80", "UTF-8", "GB2312", converted));
    EXPECT_EQ(converted, "");
    EXPECT_FALSE(ConvertEncoding("Ω", "UTF-8", "CP1252", converted)) << "no look-alike is taken";
}

TEST(Win32CodePageFailure, UnknownEncodingFails) {
    std::string converted;
    EXPECT_FALSE(ConvertEncoding("abc", "UTF-8", "KOI8-R", converted));
    EXPECT_FALSE(ConvertEncoding("abc", "EBCDIC", "UTF-8", converted));
    EXPECT_EQ(DecodeToUtf8("abc", "EBCDIC"), "");
}

TEST(Win32CodePageFailure, BrokenInputFailsToConvert) {
    std::string converted;
    EXPECT_FALSE(ConvertEncoding("\xC9", "GB2312", "UTF-8", converted)) << "lead byte alone";
    EXPECT_FALSE(ConvertEncoding("\xC3\x28", "UTF-8", "GB2312", converted));
}

const std::string Replacement = "\xEF\xBF\xBD";

TEST(Win32CodePageDecode, UnknownBytesBecomeReplacementCharacters) {
    EXPECT_EQ(DecodeToUtf8(std::string("A\xFF") + "B", "BIG5"), "A" + Replacement + "B");
    EXPECT_EQ(DecodeToUtf8("\xC9\xA8\xC9", "GB2312"), "扫" + Replacement)
        << "cut after a lead byte";
    EXPECT_EQ(DecodeToUtf8(std::string("MK2004\xFF") + "7", "GB2312"),
              "MK2004" + Replacement + "7");
}

// Windows' code page for GB2312 is 936, which also has the euro sign at 0x80; a reply holding
// that byte shows it.
TEST(Win32CodePageDecode, CodePage936HasTheEuroSign) {
    EXPECT_EQ(DecodeToUtf8("\x80", "GB2312"), "€");
}

}  // namespace
}  // namespace razidoziv
