/*
 * Checks the table of texts in English, simplified and traditional Chinese, and the status lines
 * composed from it. Tests that read the table run on a fixture that builds it first and releases
 * it afterwards, since outside that span a lookup gives an empty string. The Chinese columns hold
 * GB2312 and Big5 bytes, so they are compared with byte literals or with what iconv makes of
 * UTF-8, while the composed cases are decoded back to UTF-8 first. The tests of language lookup
 * and of decoding build no table.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <ostream>
#include <string>

#include "Texts.h"

namespace razidoziv {
namespace {

class TextsTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a table
    // that was not built.
    void SetUp() override { ASSERT_TRUE(BuildTextTable()); }
    // The table is shared by the whole process: left built, it would break the test below that
    // expects empty texts before its own build.
    void TearDown() override { ReleaseTextTable(); }
};

TEST_F(TextsTest, ChineseTextsAreGb2312AndBig5Bytes) {
    // Byte values from the GB2312 and Big5 code charts.
    EXPECT_EQ(Text(TextId::txtScanCom, LanguageChineseGB), "\xC9\xA8\xC3\xE8\xB4\xAE\xBF\xDA");
    // The second byte of a Big5 character can fall in the ASCII range, as 0x79 and 0x66 do here,
    // so these texts cannot be searched byte by byte for a letter.
    EXPECT_EQ(Text(TextId::txtScanCom, LanguageChineseBIG5), "\xB1\xBD\xB4\x79\xA6\xEA\xA4\x66");
    EXPECT_EQ(Text(TextId::txtExit, LanguageChineseGB), "\xBD\xE1\xCA\xF8");
    EXPECT_EQ(Text(TextId::txtExit, LanguageChineseBIG5), "\xB5\xB2\xA7\xF4");
    EXPECT_EQ(
        Text(TextId::txtInfoError, LanguageChineseGB),
        "\xB6\xC1\xC8\xA1\xC4\xA3\xD7\xE9\xD7\xCA\xD1\xB6\xB4\xED\xCE\xF3. (\xB4\xAE\xBF\xDA");
    EXPECT_EQ(
        Text(TextId::txtInfoError, LanguageChineseBIG5),
        "\xC5\xAA\xA8\xFA\xBC\xD2\xB2\xD5\xB8\xEA\xB0\x54\xBF\xF9\xBB\x7E. (\xA6\xEA\xA4\x66");
}

TEST_F(TextsTest, CompanyTextsEndInTheWebAddressAfterThreeBlanks) {
    for (int language = 0; language < 3; ++language) {
        const std::string& company = Text(TextId::txtCompany, language);
        const std::string tail = "   www.telquin.com";
        // Sizes are unsigned, so with a shorter text the subtraction below would wrap to a huge
        // offset; the fatal check stops the test first.
        ASSERT_GE(company.size(), tail.size());
        EXPECT_EQ(company.substr(company.size() - tail.size()), tail) << language;
        // The byte before the tail is no blank, which makes it exactly three blanks and not four
        // or more.
        EXPECT_NE(company[company.size() - tail.size() - 1], ' ') << language;
    }
}

TEST(TextTableLifetime, EmptyBeforeBuildAndAfterRelease) {
    EXPECT_EQ(Text(TextId::txtExit, LanguageEnglish), "");
    ASSERT_TRUE(BuildTextTable());
    EXPECT_EQ(Text(TextId::txtExit, LanguageEnglish), "Exit");
    // Unlike LanguageRow, Text does not fall back to English: 3 is one past the last language and
    // reads empty even while the table is built.
    EXPECT_EQ(Text(TextId::txtExit, 3), "");
    ReleaseTextTable();
    EXPECT_EQ(Text(TextId::txtExit, LanguageEnglish), "");
}

// Each text as the operator reads it.
struct TextCase {
    const char* name;
    TextId id;
    const char* english;
    const char* simplified;
    const char* traditional;
};

// Test names and failure reports show the case by its name.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class TextTableTest : public TextsTest, public ::testing::WithParamInterface<TextCase> {};

// The expected bytes come from the code charts as the system's iconv holds them, not from the
// program's own conversion.
std::string ChartBytes(const std::string& utf8, const char* encoding) {
    const iconv_t convert = iconv_open(encoding, "UTF-8");
    // Both failures return a readable text in place of the bytes, so the comparison in the test
    // fails and its report names the encoding.
    if (convert == reinterpret_cast<iconv_t>(-1)) return "no " + std::string(encoding);
    std::string input = utf8;
    // iconv does not grow its buffer, so it is made larger than needed: the two characters of the
    // Exit text are 6 bytes of UTF-8, get 16 and fill 4.
    std::string output(input.size() * 2 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    // iconv advances both pointers and lowers both counts as it goes, so outLeft afterwards tells
    // how much of the buffer stayed unused.
    const std::size_t done = iconv(convert, &in, &inLeft, &out, &outLeft);
    iconv_close(convert);
    if (done == static_cast<std::size_t>(-1)) return "not in " + std::string(encoding);
    output.resize(output.size() - outLeft);
    return output;
}

TEST_P(TextTableTest, EachLanguageHoldsItsChartBytes) {
    const TextCase& c = GetParam();
    EXPECT_EQ(Text(c.id, LanguageEnglish), c.english);
    EXPECT_EQ(Text(c.id, LanguageChineseGB), ChartBytes(c.simplified, "GB2312"));
    EXPECT_EQ(Text(c.id, LanguageChineseBIG5), ChartBytes(c.traditional, "BIG5"));
    // The table holds the encodings' bytes, not UTF-8.
    EXPECT_NE(Text(c.id, LanguageChineseGB), c.simplified);
    EXPECT_NE(Text(c.id, LanguageChineseBIG5), c.traditional);
}

const TextCase TextCases[] = {
    {"Company", TextId::txtCompany, "TELQUIN Technology Corp.   www.telquin.com",
     "TELQUIN股份有限公司   www.telquin.com", "TELQUIN股份有限公司   www.telquin.com"},
    {"Title", TextId::txtTitle, "TELQUIN MARLOK-F Module Clear V3.20-01",
     "TELQUIN MARLOK-F 加密转换模组清除程式 V3.20-01",
     "TELQUIN MARLOK-F 加密轉換模組清除程式 V3.20-01"},
    {"ScanFirst", TextId::txtScanFirst, "Start Scan Module!", "请先扫描模组!", "請先掃描模組!"},
    {"Exit", TextId::txtExit, "Exit", "结束", "結束"},
    {"ScanModule", TextId::txtScanModule, "Scan Module", "扫描模组", "掃描模組"},
    {"Serial", TextId::txtSerial, "S/N", "序号", "序號"},
    {"Version", TextId::txtVersion, "VER", "版本", "版本"},
    {"ScanCom", TextId::txtScanCom, "Scan COM", "扫描串口", "掃描串口"},
    {"InfoOk", TextId::txtInfoOk, "Get Module Info Ok. (COM", "读取模组资讯完成. (串口",
     "讀取模組資訊完成. (串口"},
    {"InfoError", TextId::txtInfoError, "Get Module Info Error. (COM", "读取模组资讯错误. (串口",
     "讀取模組資訊錯誤. (串口"},
    {"NotFound", TextId::txtNotFound, "Module Not Find", "模组没有连线", "模組沒有連線"},
    {"Customer", TextId::txtCustomer, "Customer", "注册单位", "註冊單位"},
    {"ClearRegister", TextId::txtClearRegister, "Clear Customer Register", "清除注册单位",
     "清除註冊單位"},
    {"ClearOk", TextId::txtClearOk, "Clear Customer Register Ok", "清除注册单位完成",
     "清除註冊單位完成"},
    {"ClearError", TextId::txtClearError, "Clear Customer Register Error", "清除注册单位错误",
     "清除註冊單位錯誤"},
};

// gtest takes the case's name into the test's name, so a new row needs one that is unique, not
// empty and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllTexts, TextTableTest, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The match is exact: another case or a trailing blank makes the name unknown, and an unknown name
// gives English rather than an error.
TEST(LanguageIndexOfTest, ExactNamesOnly) {
    EXPECT_EQ(LanguageIndexOf("English"), LanguageEnglish);
    EXPECT_EQ(LanguageIndexOf("ChineseGB"), LanguageChineseGB);
    EXPECT_EQ(LanguageIndexOf("ChineseBIG5"), LanguageChineseBIG5);
    EXPECT_EQ(LanguageIndexOf("chinesegb"), LanguageEnglish);
    EXPECT_EQ(LanguageIndexOf("CHINESEBIG5"), LanguageEnglish);
    EXPECT_EQ(LanguageIndexOf("ChineseGB "), LanguageEnglish);
    EXPECT_EQ(LanguageIndexOf(""), LanguageEnglish);
}

// Every table written in the three languages takes its row from here: a language the program
// does not know reads English, never a row past the table's end.
TEST(LanguageRowTest, KnownLanguagesKeepTheirRowOthersReadEnglish) {
    EXPECT_EQ(LanguageRow(LanguageEnglish), LanguageEnglish);
    EXPECT_EQ(LanguageRow(LanguageChineseGB), LanguageChineseGB);
    EXPECT_EQ(LanguageRow(LanguageChineseBIG5), LanguageChineseBIG5);
    EXPECT_EQ(LanguageRow(3), LanguageEnglish);
    EXPECT_EQ(LanguageRow(-1), LanguageEnglish);
}

// Composed status lines, decoded for reading.
struct LineCase {
    const char* name;
    // A plain function pointer: the lines that need a port number or a value get it from a lambda
    // without captures, the others name the function itself.
    std::string (*compose)(int language);
    int language;
    const char* expected;
};

// Test names and failure reports show the case by its name.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class ComposedLineTest : public TextsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ComposedLineTest, TextAndTail) {
    const LineCase& c = GetParam();
    EXPECT_EQ(DecodeText(c.compose(c.language), c.language), c.expected);
}

const LineCase LineCases[] = {
    {"PortEnglish", [](int l) { return PortLine(l, 3); }, 0, "Scan COM : #3"},
    {"PortSimplified", [](int l) { return PortLine(l, 12); }, 1, "扫描串口 : #12"},
    {"PortTraditional", [](int l) { return PortLine(l, 16); }, 2, "掃描串口 : #16"},
    {"ScanningEnglish", ScanningLine, 0, "Scan Module ...."},
    {"ScanningTraditional", ScanningLine, 2, "掃描模組 ...."},
    {"SerialPlaceholderEnglish", SerialPlaceholder, 0, "S/N : ________"},
    {"SerialPlaceholderTraditional", SerialPlaceholder, 2, "序號 : ________"},
    {"VersionPlaceholderSimplified", VersionPlaceholder, 1, "版本 : __.__-__"},
    {"CustomerPlaceholderEnglish", CustomerPlaceholder, 0,
     "Customer : ******************************"},
    {"CustomerPlaceholderSimplified", CustomerPlaceholder, 1,
     "注册单位 : ******************************"},
    {"SerialEnglish", [](int l) { return SerialLine(l, "12345678"); }, 0, "S/N : 12345678"},
    {"VersionSimplified", [](int l) { return VersionLine(l, "03.20-01"); }, 1, "版本 : 03.20-01"},
    {"CustomerTraditional", [](int l) { return CustomerLine(l, "TELQUIN"); }, 2,
     "註冊單位 : TELQUIN"},
    {"InfoOkEnglish", [](int l) { return InfoOkLine(l, 3); }, 0, "Get Module Info Ok. (COM : #3)"},
    {"InfoOkTraditional", [](int l) { return InfoOkLine(l, 3); }, 2,
     "讀取模組資訊完成. (串口 : #3)"},
    {"InfoErrorEnglish", [](int l) { return InfoErrorLine(l, 16); }, 0,
     "Get Module Info Error. (COM : #16)"},
    {"InfoErrorSimplified", [](int l) { return InfoErrorLine(l, 16); }, 1,
     "读取模组资讯错误. (串口 : #16)"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ComposedLineTest, ::testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextsTest, ComposedLineKeepsTheLanguagesBytes) {
    EXPECT_EQ(PortLine(LanguageChineseGB, 12), "\xC9\xA8\xC3\xE8\xB4\xAE\xBF\xDA : #12");
    EXPECT_EQ(PortLine(LanguageChineseBIG5, 12), "\xB1\xBD\xB4\x79\xA6\xEA\xA4\x66 : #12");
}

// The literal is split after \xFF because a hex escape takes in each hex digit that follows, and
// the C would become part of it. EF BF BD is the replacement character U+FFFD in UTF-8.
TEST(DecodeTextTest, BytesOutsideTheEncodingShowAsReplacement) {
    // A module may answer with bytes that are no character of the window's language.
    EXPECT_EQ(DecodeText("AB\xFF"
                         "C",
                         LanguageChineseGB),
              "AB\xEF\xBF\xBD"
              "C");
    // C9 opens a two-byte character that the text ends before completing; the lone byte becomes
    // one replacement and the character before it is kept.
    EXPECT_EQ(DecodeText("\xC9\xA8\xC9", LanguageChineseGB), "扫\xEF\xBF\xBD");
    // In English a byte above ASCII still stands for a character: E9 is read as é and not
    // replaced.
    EXPECT_EQ(DecodeText("caf\xE9", LanguageEnglish), "café");
    EXPECT_EQ(DecodeText("", LanguageChineseBIG5), "");
    EXPECT_EQ(DecodeText("Exit", 7), "Exit");
}

}  // namespace
}  // namespace razidoziv
