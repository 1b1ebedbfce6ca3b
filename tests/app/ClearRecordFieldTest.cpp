// The record's fields as a spreadsheet would read them: control bytes never raw, a field that
// would be evaluated as a formula or taken for a number kept as text by the apostrophe, the
// same field written and read back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "RecordVerification.h"

namespace razidoziv {
namespace {

struct FieldCase {
    const char* name;
    std::string text;     // the field's text as the program has it
    std::string written;  // the column as the record writes it, CSV quotes included
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

const FieldCase FieldCases[] = {
    {"plain", "ACME", "ACME"},
    {"escape_sequence", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
    {"carriage_return_and_line_feed", "a\r\nb", "a\\x0D\\x0Ab"},
    {"nul_and_delete", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
    {"backslash", "C:\\x1B", "C:\\\\x1B"},
    {"utf8_kept", "caf\xC3\xA9 \xE4\xB8\xAD", "caf\xC3\xA9 \xE4\xB8\xAD"},
    {"latin1_byte", "op\xE9r", "op\\xE9r"},
    {"utf8_cut_short", "caf\xC3", "caf\\xC3"},
    {"overlong_slash", "/dev/\xC0\xAFtty", "/dev/\\xC0\\xAFtty"},
    {"surrogate", "a\xED\xA0\x80", "a\\xED\\xA0\\x80"},
    {"equals_first", "=1+1", "'=1+1"},
    {"spaces_before_equals", " =1+1", "' =1+1"},
    {"tab_before_plus", "\t+1", "\\x09+1"},
    {"minus_first", "-2", "'-2"},
    {"at_first", "@SUM(A1)", "'@SUM(A1)"},
    {"semicolon_then_formula", ";=2*21", "';'=2*21"},
    {"semicolon_spaces_then_formula", "x; -1;y", "'x;' -1;y"},
    {"semicolon_then_text", "a;b", "a;b"},
    {"minus_inside", "A-1", "A-1"},
    {"formula_with_comma_is_quoted", "=HYPERLINK(\"x\",1)", "\"'=HYPERLINK(\"\"x\"\",1)\""},
    {"serial_number_of_digits", "00001234", "'00001234"},
    {"decimal_number", "12.50", "'12.50"},
    {"decimal_comma_is_quoted", "1,5", "\"'1,5\""},
    {"hex_of_a_register_of_digits", "31323334", "'31323334"},
    {"hex_read_as_an_exponent", "1E10", "'1E10"},
    {"hex_with_letters", "41434D45", "41434D45"},
    {"version", "03.20-01", "03.20-01"},
    {"line_setting", "19200,e,8,1", "\"19200,e,8,1\""},
    {"time", "2026-12-15T22:30:01.123Z", "2026-12-15T22:30:01.123Z"},
    {"apostrophe_of_its_own", "'abc", "'abc"},
    {"empty", "", ""},
};

class ClearRecordFieldTest : public ::testing::TestWithParam<FieldCase> {};

// The user column of a line: the bytes written, and read back as written.
TEST_P(ClearRecordFieldTest, IsWrittenAsTextAndReadBackAsWritten) {
    const FieldCase& c = GetParam();
    ClearRecordEntry entry;
    entry.time = "2026-12-15T22:30:01.123Z";
    entry.user = c.text;
    entry.event = "starting";
    const std::string line = ClearRecordLine(entry);
    EXPECT_EQ(line,
              "2026-12-15T22:30:01.123Z," + c.written + ",,window,,,,,,,,starting,,,,,,,,\r\n");

    RecordReading reading;
    ParseClearRecord(ClearRecordHeader() + line, "clears.csv", RecordScope::Machine, {}, reading);
    ASSERT_EQ(reading.events.size(), 1u);
    EXPECT_TRUE(reading.unreadable.empty());
    EXPECT_EQ(reading.events[0].Column(ColumnUser), ClearRecordField(c.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, ClearRecordFieldTest, ::testing::ValuesIn(FieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field guarded once is left as it is, so the adapter's words guarded in the value are not
// guarded twice in the line.
TEST(ClearRecordFieldGuardTest, GuardsOnce) {
    for (const char* text : {"=1+1", ";=2*21", "00001234", " @x"}) {
        const std::string once = ClearRecordField(text);
        EXPECT_NE(once, text);
        EXPECT_EQ(ClearRecordField(once), once) << text;
    }
}

// Every text column is written by the same rule, the register's hex as well: a line of a
// module whose every field is hostile holds no control byte and no field a spreadsheet would
// evaluate or take for a number.
TEST(ClearRecordFieldLineTest, EveryColumnIsWrittenByTheRule) {
    ClearRecordEntry entry;
    entry.time = "2026-12-15T22:30:01.123Z";
    entry.user = "=user";
    entry.machine = "bench\x1B[2J";
    entry.port = 3;
    entry.device = "/dev/ttyS2";
    entry.line = "19200,e,8,1";
    entry.serial = "00001234";
    entry.version = "\t+1";
    entry.customer = "1234";
    entry.event = "cleared";
    entry.check = ClearCheck::ReadBack;
    entry.detail = "read back \"1;=2\"";
    entry.clear = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_EQ(ClearRecordLine(entry),
              "2026-12-15T22:30:01.123Z,'=user,bench\\x1B[2J,window,COM3,/dev/ttyS2,"
              "\"19200,e,8,1\",'00001234,\\x09+1,'1234,'31323334,cleared,read back,,"
              "\"'read back \"\"1;'=2\"\"\",0f8fad5b-d9cb-469f-a165-70867728950e,,,,\r\n");
}

// A register of control bytes: the customer column shows each as an escape, the hex column has
// the exact bytes, and both read back as written.
TEST(ClearRecordFieldLineTest, ARegisterOfControlBytesIsWrittenEscaped) {
    ClearRecordEntry entry;
    entry.time = "2026-12-15T22:30:01.123Z";
    entry.serial = "MK1";
    entry.customer = std::string("\x1B[2J\r\n\0A", 8);
    entry.event = "starting";
    const std::string line = ClearRecordLine(entry);
    EXPECT_EQ(line,
              "2026-12-15T22:30:01.123Z,,,window,,,,MK1,,\\x1B[2J\\x0D\\x0A\\x00A,"
              "1B5B324A0D0A0041,starting,,,,,,,,\r\n");

    RecordReading reading;
    ParseClearRecord(ClearRecordHeader() + line, "clears.csv", RecordScope::Machine, {}, reading);
    ASSERT_EQ(reading.events.size(), 1u);
    EXPECT_EQ(reading.events[0].Column(ColumnCustomer), "\\x1B[2J\\x0D\\x0A\\x00A");
    EXPECT_EQ(reading.events[0].Column(ColumnCustomerHex), "1B5B324A0D0A0041");
}

// The journal's entry has each field as it was; held against the record's line, each column
// comes out as the line has it, so that record --verify pairs the two.
TEST(ClearRecordFieldLineTest, TheJournalsEntryMatchesTheLineColumnForColumn) {
    ClearRecordEntry entry;
    entry.time = "2026-12-15T22:30:01.123Z";
    entry.user = "=user";
    entry.machine = "bench\x1B[2J\\";
    entry.port = 3;
    entry.device = "/dev/ttyS2";
    entry.line = "19200,e,8,1";
    entry.serial = "00001234";
    entry.version = " -1";
    entry.customer = std::string("1;=2\r\n\0", 7);
    entry.event = "cleared";
    entry.check = ClearCheck::ReadBack;
    entry.detail = "read back \"1;=2\"";
    entry.clear = "0f8fad5b-d9cb-469f-a165-70867728950e";
    entry.adapterProduct = "@maker";
    entry.adapterSerial = "0042";

    RecordReading reading;
    ParseClearRecord(ClearRecordHeader() + ClearRecordLine(entry), "clears.csv",
                     RecordScope::Machine, {}, reading);
    ASSERT_EQ(reading.events.size(), 1u);
    JournalClearEntry journal;
    for (const ClearEventField& field : ClearRecordEvent(entry).fields)
        journal.fields[field.name] = field.value;

    for (int column = 0; column < RecordColumns; ++column) {
        std::string value;
        ASSERT_TRUE(ColumnOfEntry(journal, column, value)) << RecordColumnNames[column];
        EXPECT_EQ(value, reading.events[0].Column(column)) << RecordColumnNames[column];
    }
}

// A new record begins with UTF-8's byte-order mark, so that a spreadsheet reads its Chinese as
// UTF-8; the reader takes the record with or without it.
TEST(ClearRecordFieldLineTest, ANewRecordBeginsWithTheByteOrderMark) {
    EXPECT_EQ(ClearRecordHeader().substr(0, 8), "\xEF\xBB\xBFtime,");
}

}  // namespace
}  // namespace razidoziv
