// razidoziv-cli certificate: a PDF, read back with poppler's tools, with every field of each
// clear cleared in the operator's language and its fonts embedded, one page per clear and a
// summary that names the clears that failed or have no outcome, which get no certificate; the
// same fields as JSON; the exit status says whether every named module has its certificate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

// The same link goes into each line of the record built here and is expected again on the page and
// as adapter_link in the JSON.
const std::string Link = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
const std::string IdA = "6f1c1a52-6d0e-4d4f-9a55-3b0f6f2b7c11";
const std::string Customer = "TELQUIN DEMO CUSTOMER 00000001";
// The bytes of Customer in hex, beginning 54 45 4C for "TEL"; change the two together. Upper case
// is how the record and the page show it, and the JSON test lowers it before comparing.
const std::string CustomerHex = "54454C5155494E2044454D4F20435553544F4D4552203030303030303031";

// Builds one line of the record with the fields that differ between events; the rest is the same
// for each. The parameters are not in the order of the columns: id comes before check here but
// after detail in the line. A starting line leaves check, reason and detail empty.
std::string Line(const std::string& time, const std::string& serial, const std::string& event,
                 const std::string& id, const std::string& check = "",
                 const std::string& reason = "", const std::string& detail = "") {
    // The line setting contains commas and so is quoted. The parameters are inserted as they are,
    // so a detail must not contain a comma or a quotation mark, or the columns after it would
    // shift.
    return time + ",ann,bench-pc,command line,COM3,/dev/ttyUSB0,\"19200,e,8,1\"," + serial +
           ",03.20-01," + Customer + "," + CustomerHex + "," + event + "," + check + "," + reason +
           "," + detail + "," + id + "," + Link + ",0403:6001,FTDI FT232R USB UART,A10K3ZQ1\r\n";
}

// MK200417 cleared and read back; MK200418 failed; MK200419 never finished; MK200420 read back
// otherwise; MK200417 cleared a second time.
const std::string Record =
    ClearRecordHeader() + Line("2026-12-15T08:00:00.250Z", "MK200417", "starting", IdA) +
    Line("2026-12-15T08:00:01.750Z", "MK200417", "cleared", IdA, "read back") +
    Line("2026-12-15T09:00:00.000Z", "MK200418", "starting", "b") +
    Line("2026-12-15T09:00:01.000Z", "MK200418", "failed", "b", "read back", "no_confirmation",
         "the module did not confirm the clear") +
    Line("2026-12-15T10:00:00.000Z", "MK200419", "starting", "c") +
    Line("2026-12-15T11:00:00.000Z", "MK200420", "starting", "d") +
    Line("2026-12-15T11:00:01.000Z", "MK200420", "not cleared", "d", "read back",
         "read_back_different", "not cleared: the register reads back x") +
    Line("2026-12-16T08:00:00.000Z", "MK200417", "starting", "e") +
    Line("2026-12-16T08:00:00.900Z", "MK200417", "cleared", "e", "module confirmed");

// Text without any white space, so that a field the page wrapped is still found whole.
std::string Squeezed(std::string text) {
    // The cast to unsigned char is needed because isspace is undefined for a negative value, and
    // the bytes of Chinese text are negative where char is signed. The text looked for has to be
    // squeezed like the page: "page 2" is found only as "page2".
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

class CliCertificateTest : public CliFixture {
  protected:
    void SetUp() override {
        // The three names are strings set by the build and are empty for a tool that is not there.
        // A skip in SetUp also keeps the test's body from running.
        if (std::string(PDFTOTEXT).empty() || std::string(PDFFONTS).empty() ||
            std::string(PDFINFO).empty()) {
            GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts, pdfinfo) not installed";
        }
        // The name is quoted in the settings because it contains a comma. It is expected in full
        // on the page and in the JSON.
        store_.Write("[Certificate]\nOrganisation=\"ACME Recycling, Bench 3\"\n");
        // The default record holds five clears of four modules. A test that needs another one
        // overwrites the file before it runs the program.
        WriteFile(record_.machineFile(), Record);
    }

    // Lies inside the test's record folder, which is also the folder searched when a test has to
    // show that no PDF was made.
    fs::path Pdf() const { return record_.path() / "certificate.pdf"; }

    // The local time is the bench's: UTC+8 all year round. The machine's journal stays out.
    ProgramResult Certificate(std::vector<std::string> arguments) {
        // Callers give the options only; the command word goes in front of them here. The vector
        // is taken by value, so the caller's own list stays as it was.
        arguments.insert(arguments.begin(), "certificate");
        return RunCli(arguments, {"TZ=Asia/Shanghai", "RAZIDOZIV_NO_SYSTEM_LOG=1"});
    }

    // Runs one of the poppler tools and returns its standard output. The checks are of the kind
    // that does not stop, since the function returns a value; after a failure the caller goes on
    // with whatever was printed, and the test has already failed.
    static std::string Run(const char* program, const std::vector<std::string>& arguments) {
        ProgramRun run(program, arguments, EnvironmentWithoutDisplay());
        EXPECT_TRUE(run.started()) << program;
        const ProgramResult result = run.Wait(Generous);
        EXPECT_EQ(result.exitCode, 0) << program << ": " << result.err;
        return result.out;
    }

    // The text of the pages from first to last (all when 0).
    std::string Text(int first = 0, int last = 0) const {
        std::vector<std::string> arguments;
        // pdftotext counts pages from 1, so 0 is free to mean no limit. Text(2, 2) gives "-f 2 -l
        // 2", the second page alone.
        if (first > 0) arguments.insert(arguments.end(), {"-f", std::to_string(first)});
        if (last > 0) arguments.insert(arguments.end(), {"-l", std::to_string(last)});
        // The final "-" sends the text to standard output. Without it pdftotext would write a text
        // file beside the PDF and return nothing to read.
        arguments.insert(arguments.end(), {"-enc", "UTF-8", Pdf().string(), "-"});
        return Run(PDFTOTEXT, arguments);
    }

    int Pages() const {
        std::istringstream info(Run(PDFINFO, {Pdf().string()}));
        for (std::string line; std::getline(info, line);) {
            // rfind with position 0 tests for a prefix only. The six characters of "Pages:" are
            // cut off and stoi skips the blanks that follow, so "Pages:   3" gives 3.
            if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
        }
        // No document has -1 pages, so output without that line fails the comparison in the caller
        // instead of passing for a count.
        return -1;
    }

    // Each font of the file as "name emb" ("yes" or "no").
    std::vector<std::string> Fonts() const {
        std::istringstream table(Run(PDFFONTS, {Pdf().string()}));
        std::vector<std::string> fonts;
        std::string line;
        std::getline(table, line);
        std::getline(table, line);  // the header and its rule
        while (std::getline(table, line)) {
            std::istringstream words(line);
            std::vector<std::string> columns;
            // The words are counted from the right, because the type may be one word or two.
            // "TrueType" gives 8 words with emb at index 3, and "CID TrueType" gives 9 with emb at
            // index 4; size minus 5 hits both. The demand for at least 7 words keeps that
            // subtraction from wrapping on a short line.
            for (std::string word; words >> word;) columns.push_back(word);
            // name, type (one or two words), encoding, emb, sub, uni, object, generation
            if (columns.size() >= 7)
                fonts.push_back(columns[0] + " " + columns[columns.size() - 5]);
        }
        return fonts;
    }
};

struct LanguageCase {
    const char* name;
    // The value passed to --language, which differs from the case's name for both forms of
    // Chinese.
    const char* language;
    std::vector<std::string> words;  // the page's own words in the language
    const char* face;                // a font the page must have embedded
    std::string out;                 // what the program says, {FILE} for the file
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

// The lists follow one another item by item across the languages, so a phrase changed in one
// usually has its counterpart in the others. Each sentence about the witness fits a run with the
// system journal left out, as Certificate arranges. The message in out uses the singular for its
// one page, where a longer file says "(3 pages)".
const LanguageCase LanguageCases[] = {
    {"english",
     "english",
     {"Certificate of Clearing",
      "Organisation",
      "Station",
      "Operator",
      "Started",
      "Completed",
      "local time",
      "Maker",
      "Model",
      "Serial number",
      "Version",
      "the customer register",
      "Content before the clear",
      "overwrite with asterisks: the module's clear command (F06) writes 32 asterisks over the "
      "register",
      "read back: the register, read again after the clear (G06), holds what the clear writes",
      "Outcome",
      "cleared",
      "cleared with razidoziv-cli (command line)",
      "Port",
      "Device",
      "By-id link",
      "USB vendor:product",
      "Adapter serial number",
      "as the record of clears shows. No system journal witnessed it: this certificate rests on "
      "the record alone.",
      "none: the system journal was left out (RAZIDOZIV_NO_SYSTEM_LOG), so this certificate "
      "rests on the record of clears alone",
      "Clear id",
      "Cleared by",
      "Checked by",
      "Signature",
      "Date",
      "Page 1 of 1"},
     "LiberationSans",
     "MK200417  2026-12-15 16:00:00 +08:00  certificate of clearing, page 1\n"
     "Certificate of clearing written to {FILE} (1 page)\n"},
    {"simplified_chinese",
     "chinesegb",
     {"清除证明",
      "机构",
      "工作站",
      "操作员",
      "开始时间",
      "完成时间",
      "本地时间",
      "制造商",
      "型号",
      "序号",
      "版本",
      "注册单位",
      "清除前内容",
      "以星号覆写：模组的清除指令 (F06) 以 32 个星号覆写注册单位",
      "读回：清除后再次读取 (G06) 的注册单位与清除写入的内容相符",
      "结果",
      "已清除",
      "以 razidoziv-cli (命令行) 清除",
      "串口",
      "设备",
      "by-id 链接",
      "USB 厂商:产品",
      "适配器序号",
      "如清除记录所示。没有系统日志为此作证：本证明仅以清除记录为据。",
      "无：未使用系统日志 (RAZIDOZIV_NO_SYSTEM_LOG)，本证明仅以清除记录为据",
      "清除 ID",
      "清除人",
      "核对人",
      "签名",
      "日期",
      "第 1 页，共 1 页"},
     "WenQuanYi",
     "MK200417  2026-12-15 16:00:00 +08:00  清除证明，第 1 页\n清除证明已写入 {FILE} (共 1 页)\n"},
    {"traditional_chinese",
     "chinesebig5",
     {"清除證明",
      "機構",
      "工作站",
      "操作員",
      "開始時間",
      "完成時間",
      "本地時間",
      "製造商",
      "型號",
      "序號",
      "版本",
      "註冊單位",
      "清除前內容",
      "以星號覆寫：模組的清除指令 (F06) 以 32 個星號覆寫註冊單位",
      "讀回：清除後再次讀取 (G06) 的註冊單位與清除寫入的內容相符",
      "結果",
      "已清除",
      "以 razidoziv-cli (命令列) 清除",
      "串口",
      "裝置",
      "by-id 連結",
      "USB 廠商:產品",
      "轉接器序號",
      "如清除記錄所示。沒有系統日誌為此作證：本證明僅以清除記錄為據。",
      "無：未使用系統日誌 (RAZIDOZIV_NO_SYSTEM_LOG)，本證明僅以清除記錄為據",
      "清除 ID",
      "清除人",
      "核對人",
      "簽名",
      "日期",
      "第 1 頁，共 1 頁"},
     "WenQuanYi",
     "MK200417  2026-12-15 16:00:00 +08:00  清除證明，第 1 頁\n清除證明已寫入 {FILE} (共 1 頁)\n"},
};

class CliCertificateLanguageTest : public CliCertificateTest,
                                   public ::testing::WithParamInterface<LanguageCase> {};

// One clear, cleared: the file is its certificate, one page, every field on it, its fonts
// embedded.
TEST_P(CliCertificateLanguageTest, EveryFieldOfTheClearInTheLanguage) {
    const LanguageCase& c = GetParam();
    // Replaces the five clears that SetUp wrote. With a single clear there is no summary, so the
    // certificate is page 1 of 1 and the record's lines are 2 and 3, after the header.
    WriteFile(record_.machineFile(),
              ClearRecordHeader() + Line("2026-12-15T08:00:00.250Z", "MK200417", "starting", IdA) +
                  Line("2026-12-15T08:00:01.750Z", "MK200417", "cleared", IdA, "read back"));

    const ProgramResult result =
        Certificate({"--serial", "MK200417", "--output", Pdf().string(), "--language", c.language});

    // Fatal, because the checks that follow read a file that may not exist after a failed run.
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Pages(), 1);
    const std::string page = Squeezed(Text());
    // Several values are worked out and not copied from the record: 08:00:00.250 UTC becomes
    // 16:00:00.250 at +08:00, and from .250 to 01.750 is 1.500 seconds. MARLOK-F is in none of the
    // columns that Line writes, so the page has to get the model elsewhere. EXPECTED_VERSION is
    // joined to the text before it and so must be a string literal.
    for (const std::string& value :
         std::vector<std::string>{"ACME Recycling, Bench 3",
                                  "bench-pc",
                                  "ann",
                                  "2026-12-15 08:00:00.250 UTC",
                                  "2026-12-15 16:00:00.250+08:00",
                                  "2026-12-15 08:00:01.750 UTC",
                                  "2026-12-15 16:00:01.750+08:00",
                                  "1.500",
                                  "TELQUIN",
                                  "MARLOK-F",
                                  "MK200417",
                                  "03.20-01",
                                  Customer,
                                  CustomerHex,
                                  "COM3",
                                  "/dev/ttyUSB0",
                                  "19200,e,8,1",
                                  Link,
                                  "0403:6001",
                                  "FTDI FT232R USB UART",
                                  "A10K3ZQ1",
                                  IdA,
                                  "razidoziv-cli " EXPECTED_VERSION,
                                  record_.machineFile().string() + ": 2, 3"}) {
        EXPECT_NE(page.find(Squeezed(value)), std::string::npos) << value << "\nin\n" << page;
    }
    // These are the page's own labels and sentences. They are squeezed as well, since the long
    // ones may be wrapped over several lines.
    for (const std::string& word : c.words) {
        EXPECT_NE(page.find(Squeezed(word)), std::string::npos) << word << "\nin\n" << page;
    }
    // No witness it did not hold.
    for (const char* claim : {"and the system journal show", "及系统日志所示", "及系統日誌所示"})
        EXPECT_EQ(page.find(Squeezed(claim)), std::string::npos) << claim << "\nin\n" << page;
    const std::vector<std::string> fonts = Fonts();
    // An empty list would let the loop below pass without having looked at a single font.
    ASSERT_FALSE(fonts.empty());
    for (const std::string& font : fonts) {
        // Fonts puts a blank between the name and the flag, so the ending " yes" tests the flag
        // and not the end of a font's name.
        EXPECT_TRUE(font.ends_with(" yes")) << "not embedded: " << font;
    }
    // Looks for the face inside the name, because an embedded subset carries a tag of six letters
    // and a plus sign in front of the font's own name.
    EXPECT_TRUE(std::any_of(
        fonts.begin(), fonts.end(),
        [&c](const std::string& font) { return font.find(c.face) != std::string::npos; }))
        << c.face << " is not among the fonts";
    // What the program says it wrote.
    std::string out = c.out;
    // "{FILE}" is 6 characters long. Each language's text must contain it: without it find gives
    // npos, and replace throws.
    out.replace(out.find("{FILE}"), 6, Pdf().string());
    EXPECT_EQ(result.out, out);
}

INSTANTIATE_TEST_SUITE_P(Languages, CliCertificateLanguageTest, ::testing::ValuesIn(LanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Several modules: the summary first, naming every clear found; then a page for each clear
// cleared, and none for the failed one, the one without an outcome and the one read back
// otherwise. A named module without a certificate makes the status 6.
TEST_F(CliCertificateTest, ASummaryAndAPageForEachClearCleared) {
    // Five serials are named, one of them unknown to the record. The output follows the record's
    // order in time and not that of the options: MK200417 comes first and again fifth, for its
    // clear of the next day, and the unknown serial is told after the clears.
    const ProgramResult result =
        Certificate({"--serial", "MK200417", "--serial", "MK200418", "--serial", "MK200419",
                     "--serial", "MK200420", "--serial", "MK999999", "--output", Pdf().string()});

    EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
    // The page numbers count the summary as page 1, so the two certificates are on pages 2 and 3.
    // The times are the starts in local time: 09:00 UTC for MK200418 is shown as 17:00 +08:00.
    EXPECT_EQ(result.out,
              "MK200417  2026-12-15 16:00:00 +08:00  certificate of clearing, page 2\n"
              "MK200418  2026-12-15 17:00:00 +08:00  failed: no certificate of clearing\n"
              "MK200419  2026-12-15 18:00:00 +08:00  no outcome: the program ended before the "
              "module answered: no certificate of clearing\n"
              "MK200420  2026-12-15 19:00:00 +08:00  not cleared: the register read back is not "
              "what the clear writes: no certificate of clearing\n"
              "MK200417  2026-12-16 16:00:00 +08:00  certificate of clearing, page 3\n"
              "MK999999: no clear of this module in the record\n"
              "Certificate of clearing written to " +
                  Pdf().string() + " (3 pages)\n");
    // Fatal, as the checks below ask for the pages one by one.
    ASSERT_EQ(Pages(), 3);
    const std::string summary = Squeezed(Text(1, 1));
    for (const char* words : {"Summary of Clearing", "MK200418", "failed", "MK200419", "no outcome",
                              "MK200420", "not cleared", "no certificate of clearing", "page 2",
                              "page 3", "MK999999: no clear of this module in the record"}) {
        EXPECT_NE(summary.find(Squeezed(words)), std::string::npos) << words << "\nin\n" << summary;
    }
    // The comparison is case sensitive, and that is what makes it work: the summary does say
    // "certificate of clearing" in small letters, but the title of a certificate, in capitals,
    // must not be on it.
    EXPECT_EQ(summary.find("CertificateofClearing"), std::string::npos);
    const std::string first = Squeezed(Text(2, 2));
    const std::string second = Squeezed(Text(3, 3));
    // The literal is written squeezed already. Each certificate is told by the time its clear was
    // completed, because both are for the same module.
    EXPECT_NE(first.find("2026-12-1508:00:01.750UTC"), std::string::npos) << first;
    EXPECT_NE(second.find("2026-12-1608:00:00.900UTC"), std::string::npos) << second;
    // This clear was recorded with "module confirmed" and not "read back", so its page must name
    // the module's confirmation as the check made.
    EXPECT_NE(second.find(Squeezed("the module's confirmation of the clear (F06)")),
              std::string::npos)
        << second;
    for (const std::string& page : {first, second}) {
        EXPECT_NE(page.find("CertificateofClearing"), std::string::npos) << page;
        EXPECT_NE(page.find("MK200417"), std::string::npos) << page;
        // A certificate is for one module only; the serials of those that were not cleared may
        // appear on the summary but not here.
        for (const char* other : {"MK200418", "MK200419", "MK200420"}) {
            EXPECT_EQ(page.find(other), std::string::npos) << other << " has a certificate";
        }
    }
}

// A clear that failed gets no certificate of clearing: the file is its summary alone.
TEST_F(CliCertificateTest, AFailedClearGetsNone) {
    // A single clear would be a single page if it had succeeded. Here the one page has to be the
    // summary, which the title checks below tell apart from a certificate.
    const ProgramResult result = Certificate(
        {"--serial", "MK200418", "--output", Pdf().string(), "--language", "chinesebig5"});

    EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
    ASSERT_EQ(Pages(), 1);
    const std::string text = Squeezed(Text());
    EXPECT_NE(text.find("清除彙總"), std::string::npos) << text;
    EXPECT_NE(text.find("清除失敗"), std::string::npos) << text;
    EXPECT_NE(text.find("無清除證明"), std::string::npos) << text;
    // The title alone could not be looked for, since the phrase for "no certificate of clearing"
    // checked above contains it. The title followed at once by the opening words of a certificate
    // is on a certificate only.
    EXPECT_EQ(text.find("清除證明茲證明"), std::string::npos) << text;
    // The signature label is among the words required of a certificate in this language, so its
    // absence shows that nothing is offered for signing.
    EXPECT_EQ(text.find("簽名"), std::string::npos) << "a page to sign: " << text;
}

// Nothing of the module in the record: no file at all.
TEST_F(CliCertificateTest, NoClearFoundWritesNoFile) {
    const ProgramResult result = Certificate({"--serial", "MK999999", "--output", Pdf().string()});

    EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
    // The message still names the path asked for, so the operator can tell which file was not
    // made.
    EXPECT_EQ(result.out,
              "MK999999: no clear of this module in the record\nNo certificate of "
              "clearing written to " +
                  Pdf().string() + "\n");
    EXPECT_FALSE(fs::exists(Pdf()));
}

// A file that cannot be written leaves nothing behind and says why.
TEST_F(CliCertificateTest, AFileThatCannotBeWrittenIsNoCertificate) {
    // The missing part is the folder, not only the file. The program has to report the failure and
    // must not create the folder to get round it, which the last check looks at.
    const fs::path nowhere = record_.path() / "no such folder" / "certificate.pdf";
    const ProgramResult result =
        Certificate({"--serial", "MK200417", "--output", nowhere.string()});

    EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
    // The check ends at the colon after the path: a reason has to follow there, but its wording is
    // left open.
    EXPECT_NE(result.err.find("razidoziv-certificate: " + nowhere.string() + ": "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("No certificate of clearing written to " + nowhere.string()),
              std::string::npos)
        << result.out;
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

// --since is the bench's local time, as record reads it: 16:00 in Shanghai is 08:00 UTC, when
// the first clear of MK200417 started, and a second later keeps only the one of the next day.
TEST_F(CliCertificateTest, SinceIsLocalTime) {
    // The start of a clear decides, not its end. The first clear ran from 08:00:00.250 to
    // 08:00:01.750 UTC: 16:00 local is before its start and keeps it, while 16:00:01 is after its
    // start and drops it, although the clear had not ended by then.
    for (const auto& [since, started] : std::vector<std::pair<std::string, std::string>>{
             {"2026-12-15 16:00", "2026-12-15T08:00:00.250Z 2026-12-16T08:00:00.000Z "},
             {"2026-12-15T16:00:01", "2026-12-16T08:00:00.000Z "}}) {
        // With --json and no --output the program needs no file, so the loop can run it twice
        // without a PDF left from the first round.
        const ProgramResult result =
            Certificate({"--serial", "MK200417", "--since", since, "--json"});

        EXPECT_EQ(result.exitCode, 0) << since << ": " << result.out << result.err;
        const QJsonObject document =
            QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
        // Joining the start times into one string checks their number and their order in a single
        // comparison. Each is followed by a blank, which is why the expected strings end in one.
        std::string times;
        for (const QJsonValue clear : document["clears"].toArray()) {
            times += clear.toObject()["started_utc"].toString().toStdString() + " ";
        }
        EXPECT_EQ(times, started) << since;
    }
}

// --json gives the fields the pages show, and whether the file was written.
TEST_F(CliCertificateTest, JsonGivesTheSameFields) {
    // The Z makes this time UTC, unlike the local times of the test before. 08:30 UTC drops the
    // clear of 08:00 and keeps the failed one of 09:00 and the one of the next day.
    const ProgramResult result =
        Certificate({"--serial", "MK200417", "--serial", "MK200418", "--since", "2026-12-15T08:30Z",
                     "--output", Pdf().string(), "--json"});

    // MK200418 failed: it has no certificate.
    EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
    QJsonParseError error{};
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error).object();
    // A parse error leaves an empty object, whose fields would all fail without telling why; the
    // output is printed here instead.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
    EXPECT_TRUE(document["written"].toBool());
    EXPECT_EQ(document["schema"].toString(), "razidoziv-certificate");
    EXPECT_EQ(document["schema_version"].toInt(), 2);
    EXPECT_EQ(document["witness"].toString(), "no_system_log");
    EXPECT_EQ(document["organisation"].toString(), "ACME Recycling, Bench 3");
    EXPECT_EQ(document["language"].toString(), "English");
    EXPECT_EQ(document["output"].toString(), QString::fromStdString(Pdf().string()));
    // The summary, which lists the failed clear too, and one certificate.
    EXPECT_EQ(document["pages"].toInt(), 2);
    const QJsonArray clears = document["clears"].toArray();
    // Fatal, because the two elements are taken by index below.
    ASSERT_EQ(clears.size(), 2);
    const QJsonObject failed = clears[0].toObject();
    EXPECT_FALSE(failed["certificate"].toBool());
    // isNull is false for a key that is missing, so the page has to be present and null, not left
    // out.
    EXPECT_TRUE(failed["page"].isNull());
    EXPECT_EQ(failed["outcome"].toString(), "clear_failed");
    EXPECT_EQ(failed["reason"].toString(), "no_confirmation");
    EXPECT_EQ(failed["reason_text"].toString(), "the module did not confirm the clear");
    const QJsonObject cleared = clears[1].toObject();
    // The whole object is compared, so a key too many or too few fails just as a wrong value does;
    // the order of the keys plays no part. QJsonValue() stands for null. The clear took from .000
    // to .900 seconds, hence 900, and its lines in the record are 9 and 10, after the header and
    // the eight lines of the clears before it.
    const QJsonObject expected{
        {"certificate", true},
        {"page", 2},
        {"clear", "e"},
        {"outcome", "cleared"},
        {"check", "module_confirmed"},
        {"reason", QJsonValue()},
        {"reason_text", QJsonValue()},
        {"station", "bench-pc"},
        {"operator", "ann"},
        {"started_utc", "2026-12-16T08:00:00.000Z"},
        {"started_local", "2026-12-16T16:00:00.000+08:00"},
        {"ended_utc", "2026-12-16T08:00:00.900Z"},
        {"ended_local", "2026-12-16T16:00:00.900+08:00"},
        {"duration_ms", 900},
        {"maker", "TELQUIN"},
        {"model", "MARLOK-F"},
        {"serial", "MK200417"},
        {"version", "03.20-01"},
        {"register", "customer register"},
        {"content_before", QString::fromStdString(Customer)},
        // Hex in lower case, as in every JSON the program prints; the page shows it as the
        // record keeps it.
        {"content_before_hex", QString::fromStdString(CustomerHex).toLower()},
        {"method", "overwrite with asterisks"},
        {"program", "razidoziv-cli"},
        {"face", "command_line"},
        {"port", "COM3"},
        {"device", "/dev/ttyUSB0"},
        {"line_setting", "19200,e,8,1"},
        {"adapter_link", QString::fromStdString(Link)},
        {"adapter_usb", "0403:6001"},
        {"adapter_product", "FTDI FT232R USB UART"},
        {"adapter_serial", "A10K3ZQ1"},
        {"witness", "record_alone"},
        {"witness_line", QJsonValue()},
        {"witness_columns", QJsonArray()},
        {"witness_sender", QJsonValue()},
        {"journal_cursor", QJsonValue()},
        {"journal_boot_id", QJsonValue()},
        {"journal_program", QJsonValue()},
        {"record", "machine"},
        {"file", QString::fromStdString(record_.machineFile().string())},
        {"line_numbers", QJsonArray{9, 10}},
    };
    EXPECT_EQ(cleared, expected) << result.out;
    // Counts the pages in the file itself, to hold the number given in the JSON against it.
    EXPECT_EQ(Pages(), 2);
}

// --json alone: the certificate's JSON, and no PDF drawn anywhere.
TEST_F(CliCertificateTest, JsonAloneDrawsNoFile) {
    const ProgramResult result = Certificate({"--serial", "MK200417", "--json"});

    // Both clears of the module succeeded, so the status is 0 even though no file was asked for.
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    EXPECT_EQ(document["schema"].toString(), "razidoziv-certificate") << result.out;
    EXPECT_EQ(document["schema_version"].toInt(), 2);
    EXPECT_FALSE(document["written"].toBool());
    EXPECT_TRUE(document["output"].isNull());
    // The count is that of the document these clears would make, a summary and two certificates,
    // and is given although none is written.
    EXPECT_EQ(document["pages"].toInt(), 3);
    EXPECT_EQ(document["clears"].toArray().size(), 2);
    std::vector<std::string> files;
    // Searches the whole record folder and what lies below it, so a PDF under any name or in a new
    // subfolder is found, not only one at the usual path.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(record_.path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& name) { return name.ends_with(".pdf"); }),
              0);
}

// --output never replaces a file without --force, and never the record of clears, however its
// path is spelt: that is a usage error, and the file is left as it was.
struct OutputCase {
    const char* name;
    std::string output;  // under the test's record folder; {MACHINE}: the machine's record's
    bool force;
    bool existing;  // a file stands there before
    // Also chooses the last check: 0 expects a PDF at the output, and anything else expects a file
    // that stood there before to be unchanged.
    int status;
    std::string error;  // the first line on standard error, {PATH} the output as given
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class CliCertificateOutputTest : public CliCertificateTest,
                                 public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CliCertificateOutputTest, NeverOverAFileUnlessForcedNeverOverTheRecord) {
    const OutputCase& c = GetParam();
    fs::create_directories(record_.path() / "elsewhere");
    // Made for each case, though only one uses it. Its name ends in .pdf, so nothing in the path
    // itself shows that it leads to the record.
    fs::create_symlink(record_.machineFile(), record_.path() / "elsewhere" / "link.pdf");
    std::string output = c.output;
    // The machine's folder is known only when the test runs, so the table holds a placeholder.
    // After the replacement the path is absolute and the next step leaves it alone.
    if (output.starts_with("{MACHINE}"))
        output = record_.machine().string() + output.substr(std::strlen("{MACHINE}"));
    // A relative output is placed in the test's folder, so "new.pdf" does not end up in the
    // working directory.
    if (!fs::path(output).is_absolute()) output = (record_.path() / output).string();
    const std::string before = "not a certificate\n";
    // Written only once the path is final. The cases that aim at the record leave existing false,
    // since this would otherwise overwrite the record before the program ran.
    if (c.existing) WriteFile(output, before);
    // Read before the run, to compare with afterwards.
    const std::string machine = ReadFile(record_.machineFile());

    std::vector<std::string> arguments = {"--serial", "MK200417", "--output", output};
    if (c.force) arguments.push_back("--force");
    const ProgramResult result = Certificate(arguments);

    EXPECT_EQ(result.exitCode, c.status) << result.out << result.err;
    std::string error = c.error;
    // The numbers 6 and 8 are the lengths of the two placeholders. A case without one, such as an
    // empty error for a run that succeeds, is left as it is.
    if (const std::size_t at = error.find("{PATH}"); at != std::string::npos)
        error.replace(at, 6, output);
    if (const std::size_t at = error.find("{RECORD}"); at != std::string::npos)
        error.replace(at, 8, record_.machineFile().string());
    // Only the first line is compared, so a hint after it does not matter. When nothing was
    // printed, substr gives an empty string, which is what the successful cases expect.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), error) << result.err;
    // Holds for the successful cases too: writing a certificate reads the record and leaves it
    // byte for byte as it was.
    EXPECT_EQ(ReadFile(record_.machineFile()), machine);
    if (c.status == 0) {
        // A PDF begins with these characters, so the old text of a forced case has really been
        // replaced.
        EXPECT_TRUE(ReadFile(output).starts_with("%PDF-")) << output;
    } else if (c.existing) {
        EXPECT_EQ(ReadFile(output), before);
    }
}

// The cases that aim at the record pass --force, so the refusal cannot be the one for an existing
// file. Their errors repeat the path as it was typed but name the record by its plain path, so the
// program has to see that both are one file, through dots and through a link.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CliCertificateOutputTest,
    ::testing::Values(
        OutputCase{"a_new_file", "new.pdf", false, false, 0, ""},
        OutputCase{"an_existing_file", "old.pdf", false, true, 64,
                   "razidoziv-cli: --output {PATH} exists; --force replaces it"},
        OutputCase{"an_existing_file_forced", "old.pdf", true, true, 0, ""},
        OutputCase{"the_machines_record", "{MACHINE}/clears.csv", true, false, 64,
                   "razidoziv-cli: --output {PATH} is the record of clears ({RECORD}), which a "
                   "certificate never replaces"},
        OutputCase{"the_machines_record_spelt_otherwise", "{MACHINE}/./../machine/clears.csv", true,
                   false, 64,
                   "razidoziv-cli: --output {PATH} is the record of clears ({RECORD}), which a "
                   "certificate never replaces"},
        OutputCase{"a_link_to_the_record", "elsewhere/link.pdf", true, false, 64,
                   "razidoziv-cli: --output {PATH} is the record of clears ({RECORD}), which a "
                   "certificate never replaces"}),
    [](const auto& info) { return std::string(info.param.name); });

// An operator's own record (root has none) is no more a certificate's file than the machine's.
TEST_F(CliCertificateTest, NeverOverTheOperatorsOwnRecord) {
    // Only root can start a process as another user. Elsewhere the test is skipped and not counted
    // as passed.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as an operator of the test's own";
    const fs::path own = record_.path() / "razidoziv" / "clears.csv";
    fs::create_directories(own.parent_path());
    // A record with no more than its header is enough: the file is refused for what it is, not for
    // the clears it holds.
    WriteFile(own, ClearRecordHeader());
    // Calls the operator's variant directly, so the command word that Certificate adds is given
    // here by hand.
    const ProgramResult result = RunCliAsOperator(
        {"certificate", "--serial", "MK200417", "--force", "--output", own.string()});
    EXPECT_EQ(result.exitCode, 64) << result.out << result.err;
    // The path stands twice in the message because here the output as typed and the record's path
    // are the same.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              "razidoziv-cli: --output " + own.string() + " is the record of clears (" +
                  own.string() + "), which a certificate never replaces");
    EXPECT_EQ(ReadFile(own), ClearRecordHeader());
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

// Built on CliFixture and not on the certificate fixture, so these cases need neither poppler nor
// a prepared record and run where the others are skipped.
class CliCertificateUsageTest : public CliFixture,
                                public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliCertificateUsageTest, WrongUsageIs64) {
    const ProgramResult result = RunCli(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 64);
    // Nothing on standard output, so a script that reads the result cannot take a refusal for one.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().error);
}

// In force_without_output the --json option makes the command complete, so the stray --force is
// the only mistake left to report. The cases with c.pdf give a relative path, which a program that
// accepted the command would create in the working directory.
INSTANTIATE_TEST_SUITE_P(
    Usage, CliCertificateUsageTest,
    ::testing::Values(
        UsageCase{
            "no_output",
            {"certificate", "--serial", "MK200417"},
            "razidoziv-cli: certificate needs --output with the PDF file to write, or --json"},
        UsageCase{"force_without_output",
                  {"certificate", "--serial", "MK200417", "--json", "--force"},
                  "razidoziv-cli: --force belongs to certificate --output"},
        UsageCase{"force_with_record",
                  {"record", "--force"},
                  "razidoziv-cli: --force belongs to certificate --output"},
        UsageCase{"no_serial",
                  {"certificate", "--output", "c.pdf"},
                  "razidoziv-cli: certificate needs --serial with the serial number of a module "
                  "cleared"},
        UsageCase{
            "since_not_a_date",
            {"certificate", "--serial", "MK200417", "--output", "c.pdf", "--since", "last week"},
            "razidoziv-cli: --since needs a time (YYYY-MM-DD, 'YYYY-MM-DD HH:MM[:SS]' or "
            "YYYY-MM-DDTHH:MM[:SS], local time unless Z or +hh:mm follows; now, today, "
            "yesterday or tomorrow), not 'last week'"},
        UsageCase{"output_with_record",
                  {"record", "--output", "c.pdf"},
                  "razidoziv-cli: --output belongs to certificate"},
        UsageCase{"port_with_certificate",
                  {"certificate", "--serial", "MK200417", "--output", "c.pdf", "--port", "COM1"},
                  "razidoziv-cli: --port belongs to scan and clear"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
