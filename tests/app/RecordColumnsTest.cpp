// The record's columns under each of their names: the header line, a written line read back,
// the line's entry in the system's log and the JSON key agree column by column, and each
// name is the one the programs have always used.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "RecordColumns.h"
#include "RecordVerification.h"

namespace razidoziv {
namespace {

ClearRecordEntry NotClearedLine() {
    ClearRecordEntry entry;
    entry.time = "2026-12-15T22:30:01.641Z";
    entry.user = "ann";
    entry.machine = "bench-7";
    entry.face = ProgramFace::CommandLine;
    entry.port = 5;
    entry.device = "/dev/ttyUSB0";
    entry.line = "57600,e,8,1";
    entry.serial = "00001234";  // a number to a spreadsheet: guarded in the record alone
    entry.version = "03.20-01";
    entry.customer = "ACME";
    entry.event = "not cleared";
    entry.check = ClearCheck::ReadBack;
    entry.reason = "read_back_different";
    entry.detail = "not cleared: the register reads back \"ACME\"";
    entry.clear = "0f8fad5b-d9cb-469f-a165-70867728950e";
    entry.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
    entry.adapterUsb = "0403:6001";
    entry.adapterProduct = "FTDI FT232R USB UART";
    entry.adapterSerial = "A10K3ZQ1";
    entry.record = "/var/lib/razidoziv/clears.csv";
    return entry;
}

struct ColumnCase {
    const char* name;
    RecordColumn column;
    const char* header;
    const char* csv;    // the column as the line writes it, quotes undone
    const char* field;  // the log's field, and its value
    const char* value;
    const char* jsonKey;
};

void PrintTo(const ColumnCase& c, std::ostream* out) {
    *out << c.name;
}

const ColumnCase ColumnCases[] = {
    {"time", ColumnTime, "time", "2026-12-15T22:30:01.641Z", "RAZIDOZIV_TIME",
     "2026-12-15T22:30:01.641Z", "time"},
    {"user", ColumnUser, "user", "ann", "RAZIDOZIV_USER", "ann", "user"},
    {"machine", ColumnMachine, "machine", "bench-7", "RAZIDOZIV_MACHINE", "bench-7", "machine"},
    {"face", ColumnFace, "face", "command line", "RAZIDOZIV_FACE", "command line", "face"},
    {"port", ColumnPort, "port", "COM5", "RAZIDOZIV_PORT", "COM5", "port"},
    {"device", ColumnDevice, "device", "/dev/ttyUSB0", "RAZIDOZIV_DEVICE", "/dev/ttyUSB0",
     "device"},
    {"line_setting", ColumnLineSetting, "line setting", "57600,e,8,1", "RAZIDOZIV_LINE_SETTING",
     "57600,e,8,1", "line_setting"},
    {"serial", ColumnSerial, "serial number", "'00001234", "RAZIDOZIV_SERIAL", "00001234",
     "serial"},
    {"version", ColumnVersion, "version", "03.20-01", "RAZIDOZIV_VERSION", "03.20-01", "version"},
    {"customer", ColumnCustomer, "customer", "ACME", "RAZIDOZIV_CUSTOMER", "ACME", "customer"},
    {"customer_hex", ColumnCustomerHex, "customer hex", "41434D45", "RAZIDOZIV_CUSTOMER_HEX",
     "41434D45", "customer_hex"},
    {"event", ColumnEvent, "event", "not cleared", "RAZIDOZIV_EVENT", "not cleared", "event"},
    {"check", ColumnCheck, "check", "read back", "RAZIDOZIV_CHECK", "read back", "check"},
    {"reason", ColumnReason, "reason", "read_back_different", "RAZIDOZIV_REASON",
     "read_back_different", "reason"},
    {"detail", ColumnDetail, "detail", "not cleared: the register reads back \"ACME\"",
     "RAZIDOZIV_DETAIL", "not cleared: the register reads back \"ACME\"", "reason_text"},
    {"clear", ColumnClear, "clear", "0f8fad5b-d9cb-469f-a165-70867728950e", "RAZIDOZIV_CLEAR_ID",
     "0f8fad5b-d9cb-469f-a165-70867728950e", "clear"},
    {"adapter_link", ColumnAdapterLink, "adapter link",
     "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0", "RAZIDOZIV_ADAPTER_LINK",
     "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0", "adapter_link"},
    {"adapter_usb", ColumnAdapterUsb, "adapter usb", "0403:6001", "RAZIDOZIV_ADAPTER_USB",
     "0403:6001", "adapter_usb"},
    {"adapter_product", ColumnAdapterProduct, "adapter product", "FTDI FT232R USB UART",
     "RAZIDOZIV_ADAPTER_PRODUCT", "FTDI FT232R USB UART", "adapter_product"},
    {"adapter_serial", ColumnAdapterSerial, "adapter serial", "A10K3ZQ1",
     "RAZIDOZIV_ADAPTER_SERIAL", "A10K3ZQ1", "adapter_serial"},
};

// The header and the line as a record holds them, read back.
RecordEvent WrittenAndReadBack(const ClearRecordEntry& entry, std::vector<std::string>& header) {
    RecordReading reading;
    const std::string text = ClearRecordHeader() + ClearRecordLine(entry);
    ParseClearRecord(text, "clears.csv", RecordScope::Machine, {}, reading);
    EXPECT_TRUE(reading.unreadable.empty());
    header.clear();
    std::string first = ClearRecordHeader().substr(RecordByteOrderMark.size());
    first.resize(first.size() - 2);  // CRLF
    std::size_t at = 0;
    for (std::size_t comma; (comma = first.find(',', at)) != std::string::npos; at = comma + 1)
        header.push_back(first.substr(at, comma - at));
    header.push_back(first.substr(at));
    EXPECT_EQ(reading.events.size(), 1u);
    return reading.events.empty() ? RecordEvent{} : reading.events.front();
}

std::map<std::string, std::string> FieldsOf(const ClearEvent& event) {
    std::map<std::string, std::string> fields;
    for (const ClearEventField& field : event.fields) fields[field.name] = field.value;
    return fields;
}

class RecordColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(RecordColumnTest, HeaderLineEntryAndJsonAgree) {
    const ColumnCase& c = GetParam();
    const ClearRecordEntry entry = NotClearedLine();
    std::vector<std::string> header;
    const RecordEvent line = WrittenAndReadBack(entry, header);
    ASSERT_EQ(header.size(), static_cast<std::size_t>(RecordColumns));
    ASSERT_EQ(line.columns, RecordColumns);

    EXPECT_EQ(header[c.column], c.header);
    EXPECT_STREQ(RecordColumnNames[c.column], c.header);
    EXPECT_EQ(line.Column(c.column), c.csv);

    const std::map<std::string, std::string> fields = FieldsOf(ClearRecordEvent(entry));
    ASSERT_EQ(fields.count(c.field), 1u);
    EXPECT_EQ(fields.at(c.field), c.value);
    EXPECT_STREQ(ColumnRow(c.column).field, c.field);

    // Verification takes the column from the entry as the record writes it.
    JournalClearEntry journal;
    for (const auto& [name, value] : fields) journal.fields[name] = value;
    std::string fromEntry;
    ASSERT_TRUE(ColumnOfEntry(journal, c.column, fromEntry));
    EXPECT_EQ(fromEntry, line.Column(c.column));
    EXPECT_TRUE(DifferingColumns(line, journal).empty());
    journal.fields[c.field] += "x";
    EXPECT_EQ(DifferingColumns(line, journal), std::vector<int>{c.column});

    EXPECT_STREQ(ColumnRow(c.column).jsonKey, c.jsonKey);
}

INSTANTIATE_TEST_SUITE_P(Columns, RecordColumnTest, ::testing::ValuesIn(ColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The log's entry carries every column's field, the module's exact bytes beside the module's
// fields, and the record the line went to, in the order the programs have always sent them.
TEST(RecordColumnFields, TheEntryHasTheFieldsInTheirOrder) {
    std::vector<std::string> names;
    std::map<std::string, std::string> values;
    for (const ClearEventField& field : ClearRecordEvent(NotClearedLine()).fields) {
        names.push_back(field.name);
        values[field.name] = field.value;
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "RAZIDOZIV_EVENT",          "RAZIDOZIV_SERIAL",      "RAZIDOZIV_SERIAL_HEX",
                  "RAZIDOZIV_VERSION",        "RAZIDOZIV_VERSION_HEX", "RAZIDOZIV_CUSTOMER",
                  "RAZIDOZIV_CUSTOMER_HEX",   "RAZIDOZIV_PORT",        "RAZIDOZIV_DEVICE",
                  "RAZIDOZIV_LINE_SETTING",   "RAZIDOZIV_FACE",        "RAZIDOZIV_USER",
                  "RAZIDOZIV_MACHINE",        "RAZIDOZIV_TIME",        "RAZIDOZIV_CHECK",
                  "RAZIDOZIV_REASON",         "RAZIDOZIV_DETAIL",      "RAZIDOZIV_CLEAR_ID",
                  "RAZIDOZIV_ADAPTER_LINK",   "RAZIDOZIV_ADAPTER_USB", "RAZIDOZIV_ADAPTER_PRODUCT",
                  "RAZIDOZIV_ADAPTER_SERIAL", "RAZIDOZIV_RECORD",
              }));
    EXPECT_EQ(values["RAZIDOZIV_SERIAL_HEX"], "3030303031323334");
    EXPECT_EQ(values["RAZIDOZIV_VERSION_HEX"], "30332E32302D3031");
    EXPECT_EQ(values["RAZIDOZIV_RECORD"], "/var/lib/razidoziv/clears.csv");
}

// The header line as every version since the adapter's columns has written it.
TEST(RecordColumnFields, TheHeaderIsTodaysByteForByte) {
    EXPECT_EQ(ClearRecordHeader(),
              "\xEF\xBB\xBFtime,user,machine,face,port,device,line setting,serial number,version,"
              "customer,customer hex,event,check,reason,detail,clear,adapter link,adapter usb,"
              "adapter product,adapter serial\r\n");
}

}  // namespace
}  // namespace razidoziv
