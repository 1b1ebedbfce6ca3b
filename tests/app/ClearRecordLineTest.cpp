// The lines of the record of clears, byte for byte: RFC 4180 quoting, the register in hex, the
// module's fields kept from reading as spreadsheet formulas, and shown in the language's
// encoding as the window shows them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "ClearRecord.h"
#include "Texts.h"

namespace razidoziv {
namespace {

// Compares whole expected strings with what the record code produces: a CSV line, the header, the
// adapter's four columns and the hint for a clear that could not be recorded. The line and adapter
// tests both start from a fresh PlainEntry, which leaves face, language, check, reason, detail, id
// and adapter fields at their defaults, and then change only what a case is about. The adapter
// tests stop at the filled entry and never build a line from it. The header and hint tests need no
// entry. Since no test changes shared data, the cases can run in any order.
ClearRecordEntry PlainEntry() {
    ClearRecordEntry entry;
    entry.time = "2026-12-15T22:30:01.123Z";
    entry.user = "operator";
    entry.machine = "bench-pc";
    entry.port = 3;
    entry.device = "/dev/ttyS2";
    entry.line = "19200,e,8,1";
    entry.serial = "MK200417";
    entry.version = "03.20-01";
    entry.customer = "ACME";
    entry.event = "starting";
    return entry;
}

struct LineCase {
    const char* name;
    // Applied to a fresh PlainEntry, so a case states only its difference from the plain line and
    // cannot affect the next case.
    std::function<void(ClearRecordEntry&)> change;
    // The whole line including its closing CRLF, so a missing or extra empty column fails as
    // surely as a wrong value.
    std::string line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Without it a failure would print the raw bytes of the struct instead of the case's
// name.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

// The fields before the module's, as PlainEntry has them.
const std::string Head =
    "2026-12-15T22:30:01.123Z,operator,bench-pc,window,COM3,/dev/ttyS2,\"19200,e,8,1\",";

const LineCase LineCases[] = {
    {"plain", [](ClearRecordEntry&) {},
     Head + "MK200417,03.20-01,ACME,41434D45,starting,,,,,,,,\r\n"},
    {"command_line_face", [](ClearRecordEntry& e) { e.face = ProgramFace::CommandLine; },
     "2026-12-15T22:30:01.123Z,operator,bench-pc,command line,COM3,/dev/ttyS2,\"19200,e,8,1\","
     "MK200417,03.20-01,ACME,41434D45,starting,,,,,,,,\r\n"},
    {"comma_in_customer", [](ClearRecordEntry& e) { e.customer = "ACME, Ltd"; },
     Head + "MK200417,03.20-01,\"ACME, Ltd\",41434D452C204C7464,starting,,,,,,,,\r\n"},
    {"quotes_in_customer", [](ClearRecordEntry& e) { e.customer = "Say \"hi\""; },
     Head + "MK200417,03.20-01,\"Say \"\"hi\"\"\",'5361792022686922,starting,,,,,,,,\r\n"},
    {"line_break_in_customer", [](ClearRecordEntry& e) { e.customer = "a\r\nb"; },
     Head + "MK200417,03.20-01,a\\x0D\\x0Ab,610D0A62,starting,,,,,,,,\r\n"},
    {"formula_in_customer", [](ClearRecordEntry& e) { e.customer = "=HYPERLINK(\"x\")"; },
     Head + "MK200417,03.20-01,\"'=HYPERLINK(\"\"x\"\")\",3D48595045524C494E4B28227822" +
         "29,starting,,,,,,,,\r\n"},
    {"plus_in_serial", [](ClearRecordEntry& e) { e.serial = "+1234567"; },
     Head + "'+1234567,03.20-01,ACME,41434D45,starting,,,,,,,,\r\n"},
    {"minus_in_version", [](ClearRecordEntry& e) { e.version = "-2+3"; },
     Head + "MK200417,'-2+3,ACME,41434D45,starting,,,,,,,,\r\n"},
    {"at_sign_in_customer", [](ClearRecordEntry& e) { e.customer = "@SUM(A1)"; },
     Head + "MK200417,03.20-01,'@SUM(A1),4053554D28413129,starting,,,,,,,,\r\n"},
    // A tab or a carriage return is never in the file: each is shown as an escape, and its hex
    // is kept from reading as a number.
    {"tab_first_in_customer", [](ClearRecordEntry& e) { e.customer = "\tX"; },
     Head + "MK200417,03.20-01,\\x09X,'0958,starting,,,,,,,,\r\n"},
    {"carriage_return_first_in_customer", [](ClearRecordEntry& e) { e.customer = "\rX"; },
     Head + "MK200417,03.20-01,\\x0DX,0D58,starting,,,,,,,,\r\n"},
    {"minus_inside_is_no_formula", [](ClearRecordEntry& e) { e.customer = "A-1"; },
     Head + "MK200417,03.20-01,A-1,412D31,starting,,,,,,,,\r\n"},
    {"simplified_chinese_customer",
     [](ClearRecordEntry& e) {
         e.language = LanguageChineseGB;
         e.customer = "\xD6\xD0\xCE\xC4 A";  // 中文 A in GB2312
     },
     Head + "MK200417,03.20-01,\xE4\xB8\xAD\xE6\x96\x87 A,D6D0CEC42041,starting,,,,,,,,\r\n"},
    {"traditional_chinese_customer",
     [](ClearRecordEntry& e) {
         e.language = LanguageChineseBIG5;
         e.customer = "\xA4\xA4\xA4\xE5";  // 中文 in Big5
     },
     Head + "MK200417,03.20-01,\xE4\xB8\xAD\xE6\x96\x87,A4A4A4E5,starting,,,,,,,,\r\n"},
    {"english_reads_the_western_code_page", [](ClearRecordEntry& e) { e.customer = "Caf\xE9"; },
     Head + "MK200417,03.20-01,Caf\xC3\xA9,'436166E9,starting,,,,,,,,\r\n"},
    {"undecodable_byte_shows_replacement",
     [](ClearRecordEntry& e) {
         e.language = LanguageChineseGB;
         e.customer = "A\xFF";
     },
     Head + "MK200417,03.20-01,A\xEF\xBF\xBD,41FF,starting,,,,,,,,\r\n"},
    {"empty_register", [](ClearRecordEntry& e) { e.customer.clear(); },
     Head + "MK200417,03.20-01,,,starting,,,,,,,,\r\n"},
    {"outcome", [](ClearRecordEntry& e) { e.event = "cleared"; },
     Head + "MK200417,03.20-01,ACME,41434D45,cleared,,,,,,,,\r\n"},
    {"read_back_with_id_and_adapter",
     [](ClearRecordEntry& e) {
         e.event = "cleared";
         e.check = ClearCheck::ReadBack;
         e.clear = "0f8fad5b-d9cb-469f-a165-70867728950e";
         e.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
         e.adapterUsb = "0403:6001";
         e.adapterProduct = "FTDI FT232R USB UART";
         e.adapterSerial = "A10K3ZQ1";
     },
     Head + "MK200417,03.20-01,ACME,41434D45,cleared,read back,,,"
            "0f8fad5b-d9cb-469f-a165-70867728950e,"
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0,0403:6001,"
            "FTDI FT232R USB UART,A10K3ZQ1\r\n"},
    {"module_confirmed", [](ClearRecordEntry& e) { e.check = ClearCheck::ModuleConfirmed; },
     Head + "MK200417,03.20-01,ACME,41434D45,starting,module confirmed,,,,,,,\r\n"},
    // The detail quotes the register it read, quotes and commas included.
    {"not_cleared_with_reason_and_detail",
     [](ClearRecordEntry& e) {
         e.event = "not cleared";
         e.check = ClearCheck::ReadBack;
         e.reason = "read_back_different";
         e.detail = "not cleared: the register reads back \"ACME, \"x\"\" (41434D452C20227822)";
     },
     Head + "MK200417,03.20-01,ACME,41434D45,not cleared,read back,read_back_different,"
            "\"not cleared: the register reads back \"\"ACME, \"\"x\"\"\"\" (41434D452C20227822)\","
            ",,,,\r\n"},
    {"failed_with_a_reason",
     [](ClearRecordEntry& e) {
         e.event = "failed";
         e.check = ClearCheck::ReadBack;
         e.reason = "no_confirmation";
         e.detail = "the module did not confirm the clear";
     },
     Head + "MK200417,03.20-01,ACME,41434D45,failed,read back,no_confirmation,"
            "the module did not confirm the clear,,,,,\r\n"},
};

class ClearRecordLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ClearRecordLineTest, IsTheExactBytes) {
    const LineCase& c = GetParam();
    ClearRecordEntry entry = PlainEntry();
    c.change(entry);
    EXPECT_EQ(ClearRecordLine(entry), c.line);
}

// The case's name becomes part of the test's name, so GoogleTest needs it to be unique in the
// table and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Fields, ClearRecordLineTest, ::testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClearRecordHeaderTest, NamesTheColumnsOfEveryLine) {
    EXPECT_EQ(ClearRecordHeader(),
              "\xEF\xBB\xBFtime,user,machine,face,port,device,line setting,serial "
              "number,version,customer,"
              "customer hex,event,check,reason,detail,clear,adapter link,adapter usb,"
              "adapter product,adapter serial\r\n");
}

// The adapter's columns from what the system knows of the device: the by-id link among the
// links, the USB ids, manufacturer and product, the adapter's serial number; nothing of USB
// for a device that is not on USB.
struct AdapterCase {
    const char* name;
    PortIdentity identity;
    std::array<std::string, 4> columns;  // link, usb, product, serial
};

void PrintTo(const AdapterCase& c, std::ostream* out) {
    *out << c.name;
}

// A fully described USB adapter that the other cases copy and alter. The ids are expected joined
// by a colon, as 0403:6001, and manufacturer and product by a space.
PortIdentity Ftdi() {
    PortIdentity identity;
    identity.device = "/dev/ttyUSB0";
    identity.known = true;
    identity.links = {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0",
                      "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"};
    identity.usb = true;
    identity.vendorId = "0403";
    identity.productId = "6001";
    identity.manufacturer = "FTDI";
    identity.product = "FT232R USB UART";
    identity.serialNumber = "A10K3ZQ1";
    return identity;
}

const AdapterCase AdapterCases[] = {
    {"usb_adapter",
     Ftdi(),
     {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0", "0403:6001",
      "FTDI FT232R USB UART", "A10K3ZQ1"}},
    {"by_path_only_is_no_by_id_link",
     [] {
         PortIdentity identity = Ftdi();
         // Replaces the whole list, so the by-path link is the first and only one; the link column
         // must then stay empty rather than take whatever link there is.
         identity.links = {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"};
         return identity;
     }(),
     {"", "0403:6001", "FTDI FT232R USB UART", "A10K3ZQ1"}},
    {"no_manufacturer",
     [] {
         PortIdentity identity = Ftdi();
         // An absent manufacturer must leave no leading space before the product, and an absent
         // serial number gives an empty column.
         identity.manufacturer.reset();
         identity.serialNumber.reset();
         return identity;
     }(),
     {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0", "0403:6001",
      "FT232R USB UART", ""}},
    // The adapter's strings are its own words: one a spreadsheet would take for a formula is
    // kept from reading as one.
    {"formula_in_the_adapters_words",
     [] {
         PortIdentity identity = Ftdi();
         // The apostrophe is expected once, before the joined "=cmd FT232R USB UART". It is
         // already in the entry's fields here, whereas the module's fields stay raw in the entry
         // and get theirs in the line.
         identity.manufacturer = "=cmd";
         identity.serialNumber = "+1";
         return identity;
     }(),
     {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0", "0403:6001",
      "'=cmd FT232R USB UART", "'+1"}},
    {"built_in_port",
     [] {
         // Known to the system, but with usb left at its default and no ids or links, so the four
         // columns are empty just as for a port of which nothing is known.
         PortIdentity identity;
         identity.device = "/dev/ttyS0";
         identity.known = true;
         return identity;
     }(),
     {"", "", "", ""}},
    {"nothing_known", PortIdentity{}, {"", "", "", ""}},
};

class ClearRecordAdapterTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(ClearRecordAdapterTest, ColumnsTellTheAdapter) {
    ClearRecordEntry entry = PlainEntry();
    // Values from an earlier device: where a case expects an empty column, the call has to clear
    // the field, not merely skip it.
    entry.adapterLink = "left over";
    entry.adapterUsb = "left over";
    SetClearRecordAdapter(entry, GetParam().identity);
    const std::array<std::string, 4> columns = {entry.adapterLink, entry.adapterUsb,
                                                entry.adapterProduct, entry.adapterSerial};
    // Compared as one array, so a failure prints the four columns together.
    EXPECT_EQ(columns, GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(Identities, ClearRecordAdapterTest, ::testing::ValuesIn(AdapterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The hint names each record tried and why, in the operator's language.
struct HintCase {
    const char* name;
    int language;
    std::string hint;
};

void PrintTo(const HintCase& c, std::ostream* out) {
    *out << c.name;
}

// One failure without a system text and one with it, in the order the hint must list them. Denied
// gives only its own wording; NotWritten adds the system's text in brackets.
const std::vector<RecordAttempt> TwoFailed = {
    {"/var/lib/razidoziv/clears.csv", {RecordFailure::Denied, {}}},
    {"/home/op/.local/share/razidoziv/clears.csv",
     {RecordFailure::NotWritten, "No space left on device"}},
};

// The first line and the reasons are translated, while paths and the system's own text stay as
// they are in all three languages. Lines are joined by a line feed, with none after the last.
const HintCase HintCases[] = {
    {"english", LanguageEnglish,
     "The register was not cleared: the record of clears could not be written.\n"
     "/var/lib/razidoziv/clears.csv: permission denied\n"
     "/home/op/.local/share/razidoziv/clears.csv: could not be written (No space left on "
     "device)"},
    {"simplified_chinese", LanguageChineseGB,
     "未清除注册单位：无法写入清除记录。\n"
     "/var/lib/razidoziv/clears.csv: 没有写入权限\n"
     "/home/op/.local/share/razidoziv/clears.csv: 无法写入 (No space left on device)"},
    {"traditional_chinese", LanguageChineseBIG5,
     "未清除註冊單位：無法寫入清除記錄。\n"
     "/var/lib/razidoziv/clears.csv: 沒有寫入權限\n"
     "/home/op/.local/share/razidoziv/clears.csv: 無法寫入 (No space left on device)"},
};

class ClearRecordHintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(ClearRecordHintTest, NamesEachRecordAndWhy) {
    EXPECT_EQ(ClearRecordHint(TwoFailed, GetParam().language), GetParam().hint);
}

INSTANTIATE_TEST_SUITE_P(Languages, ClearRecordHintTest, ::testing::ValuesIn(HintCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv
