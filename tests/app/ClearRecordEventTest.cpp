// A line of the record as an event of the system's log: its kind, the program's name, the
// message, and every column of the line as a field of the same value, so that a line and its
// log entry can be held against each other column by column.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ClearRecord.h"
#include "ClearRecordReader.h"
#include "Texts.h"

namespace razidoziv {
namespace {

ClearRecordEntry Outcome(const std::string& event) {
    ClearRecordEntry entry;
    entry.time = "2026-12-15T22:30:01.123Z";
    entry.user = "operator";
    entry.machine = "bench-pc";
    entry.face = ProgramFace::CommandLine;
    entry.port = 3;
    entry.device = "/dev/ttyUSB0";
    entry.line = "19200,e,8,1";
    entry.serial = "=MK20041";  // kept from reading as a formula in the record, not in the log
    entry.version = "03.20-01";
    entry.customer = "ACME, \"Ltd\"";
    entry.event = event;
    entry.clear = "0f8fad5b-d9cb-469f-a165-70867728950e";
    entry.adapterLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
    entry.adapterUsb = "0403:6001";
    entry.adapterProduct = "FTDI FT232R USB UART";
    entry.adapterSerial = "A10K3ZQ1";
    entry.record = "/home/ann/.local/share/razidoziv/clears.csv";
    if (event != "starting") entry.check = ClearCheck::ReadBack;
    if (event == "failed") {
        entry.reason = "no_confirmation";
        entry.detail = "the module did not confirm the clear";
    }
    if (event == "not cleared") {
        entry.reason = "read_back_different";
        entry.detail = "not cleared: the register reads back \"ACME\" (41434D45)";
    }
    return entry;
}

struct EventCase {
    const char* name;
    std::string event;
    ClearEventKind kind;
    std::string message;
};

void PrintTo(const EventCase& c, std::ostream* out) {
    *out << c.name;
}

const EventCase EventCases[] = {
    {"starting", "starting", ClearEventKind::Starting,
     "Clearing the customer register of module =MK20041 on COM3"},
    {"cleared", "cleared", ClearEventKind::Cleared,
     "Cleared the customer register of module =MK20041 on COM3"},
    {"failed", "failed", ClearEventKind::Failed,
     "Clearing the customer register of module =MK20041 on COM3 failed"},
    {"not_cleared", "not cleared", ClearEventKind::NotCleared,
     "Not cleared: the customer register of module =MK20041 on COM3"},
};

class ClearRecordEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(ClearRecordEventTest, EveryColumnIsAFieldOfTheSameValue) {
    const ClearRecordEntry entry = Outcome(GetParam().event);
    const ClearEvent event = ClearRecordEvent(entry);
    EXPECT_EQ(event.kind, GetParam().kind);
    EXPECT_EQ(event.program, "razidoziv-cli");
    EXPECT_EQ(event.message, GetParam().message);

    std::map<std::string, std::string> fields;
    for (const ClearEventField& field : event.fields) {
        EXPECT_TRUE(fields.emplace(field.name, field.value).second) << field.name << " twice";
    }
    RecordReading reading;
    ParseClearRecord(ClearRecordHeader() + ClearRecordLine(entry), "clears.csv",
                     RecordScope::Machine, {}, reading);
    ASSERT_EQ(reading.events.size(), 1u);
    const RecordEvent& line = reading.events.front();
    const std::map<std::string, int> sameAsColumn = {
        {"RAZIDOZIV_TIME", ColumnTime},
        {"RAZIDOZIV_USER", ColumnUser},
        {"RAZIDOZIV_MACHINE", ColumnMachine},
        {"RAZIDOZIV_FACE", ColumnFace},
        {"RAZIDOZIV_PORT", ColumnPort},
        {"RAZIDOZIV_DEVICE", ColumnDevice},
        {"RAZIDOZIV_LINE_SETTING", ColumnLineSetting},
        {"RAZIDOZIV_VERSION", ColumnVersion},
        {"RAZIDOZIV_CUSTOMER", ColumnCustomer},
        {"RAZIDOZIV_CUSTOMER_HEX", ColumnCustomerHex},
        {"RAZIDOZIV_EVENT", ColumnEvent},
        {"RAZIDOZIV_CHECK", ColumnCheck},
        {"RAZIDOZIV_REASON", ColumnReason},
        {"RAZIDOZIV_DETAIL", ColumnDetail},
        {"RAZIDOZIV_CLEAR_ID", ColumnClear},
        {"RAZIDOZIV_ADAPTER_LINK", ColumnAdapterLink},
        {"RAZIDOZIV_ADAPTER_USB", ColumnAdapterUsb},
        {"RAZIDOZIV_ADAPTER_PRODUCT", ColumnAdapterProduct},
        {"RAZIDOZIV_ADAPTER_SERIAL", ColumnAdapterSerial},
    };
    for (const auto& [name, column] : sameAsColumn) {
        ASSERT_EQ(fields.count(name), 1u) << name << " missing";
        EXPECT_EQ(fields[name], line.Column(column)) << name;
    }
    // The record keeps the serial number from reading as a formula; the log has it as it is.
    EXPECT_EQ(line.Column(ColumnSerial), "'=MK20041");
    EXPECT_EQ(fields["RAZIDOZIV_SERIAL"], "=MK20041");
    EXPECT_EQ(fields["RAZIDOZIV_SERIAL_HEX"], "3D4D4B3230303431");
    EXPECT_EQ(fields["RAZIDOZIV_VERSION_HEX"], "30332E32302D3031");
    // Which record took the line is the log's alone.
    EXPECT_EQ(fields["RAZIDOZIV_RECORD"], "/home/ann/.local/share/razidoziv/clears.csv");
    EXPECT_EQ(fields.size(), sameAsColumn.size() + 4);
}

INSTANTIATE_TEST_SUITE_P(Events, ClearRecordEventTest, ::testing::ValuesIn(EventCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The starting line's check, reason and detail are empty, and they are still fields of its
// entry: a log entry that lacks one cannot be told from one that was cut.
TEST(ClearRecordEventTest, EmptyColumnsAreStillFields) {
    const ClearEvent event = ClearRecordEvent(Outcome("starting"));
    std::map<std::string, std::string> fields;
    for (const ClearEventField& field : event.fields) fields[field.name] = field.value;
    for (const char* name : {"RAZIDOZIV_CHECK", "RAZIDOZIV_REASON", "RAZIDOZIV_DETAIL"}) {
        ASSERT_EQ(fields.count(name), 1u) << name;
        EXPECT_EQ(fields[name], "") << name;
    }
}

}  // namespace
}  // namespace razidoziv
