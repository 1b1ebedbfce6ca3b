/*
 * Ties each column of the record to its names in the header line, the system's log and the JSON,
 * and to the functions that take its value out of an entry. One constant table holds all of this;
 * the header names are drawn from it while compiling, and ColumnRow hands out its rows by
 * position. A row's position must therefore equal its RecordColumn value, which the static
 * assertions check. The order of the log's fields is a list of its own, so a new column needs a
 * place in the enum, the table and that list.
 */
#include "RecordColumns.h"

#include "ClearRecord.h"
#include "RecordWords.h"
#include "Texts.h"

namespace razidoziv {

namespace {

// The register's hex is one field of the log, under the customer's column and its own.
constexpr char CustomerHexField[] = "RAZIDOZIV_CUSTOMER_HEX";

// The module's fields, kept as its bytes, shown as the window shows them: in the language's
// encoding, decoded to UTF-8.
std::string ModuleText(const std::string& bytes, const ClearRecordEntry& entry) {
    // The result depends on the entry's language as well as the bytes, so a Module row also has a
    // function that points to the undecoded bytes.
    return DecodeText(bytes, entry.language);
}

// In the order of RecordColumn.
constexpr RecordColumnRow Columns[] = {
    {ColumnTime, "time", "RAZIDOZIV_TIME", nullptr, "time", ColumnShape::Text,
     [](const ClearRecordEntry& e) { return e.time; }, nullptr},
    {ColumnUser, "user", "RAZIDOZIV_USER", nullptr, "user", ColumnShape::Text,
     [](const ClearRecordEntry& e) { return e.user; }, nullptr},
    {ColumnMachine, "machine", "RAZIDOZIV_MACHINE", nullptr, "machine", ColumnShape::Text,
     [](const ClearRecordEntry& e) { return e.machine; }, nullptr},
    {ColumnFace, "face", "RAZIDOZIV_FACE", nullptr, "face", ColumnShape::Word,
     [](const ClearRecordEntry& e) { return std::string(Stored(e.face)); }, nullptr},
    {ColumnPort, "port", "RAZIDOZIV_PORT", nullptr, "port", ColumnShape::Text,
     [](const ClearRecordEntry& e) { return ClearRecordPort(e.port); }, nullptr},
    {ColumnDevice, "device", "RAZIDOZIV_DEVICE", nullptr, "device", ColumnShape::Text,
     [](const ClearRecordEntry& e) { return e.device; }, nullptr},
    {ColumnLineSetting, "line setting", "RAZIDOZIV_LINE_SETTING", nullptr, "line_setting",
     ColumnShape::Text, [](const ClearRecordEntry& e) { return e.line; }, nullptr},
    {ColumnSerial, "serial number", "RAZIDOZIV_SERIAL", "RAZIDOZIV_SERIAL_HEX", "serial",
     ColumnShape::Module, [](const ClearRecordEntry& e) { return ModuleText(e.serial, e); },
     [](const ClearRecordEntry& e) { return &e.serial; }},
    {ColumnVersion, "version", "RAZIDOZIV_VERSION", "RAZIDOZIV_VERSION_HEX", "version",
     ColumnShape::Module, [](const ClearRecordEntry& e) { return ModuleText(e.version, e); },
     [](const ClearRecordEntry& e) { return &e.version; }},
    {ColumnCustomer, "customer", "RAZIDOZIV_CUSTOMER", CustomerHexField, "customer",
     ColumnShape::Module, [](const ClearRecordEntry& e) { return ModuleText(e.customer, e); },
     [](const ClearRecordEntry& e) { return &e.customer; }},
    {ColumnCustomerHex, "customer hex", CustomerHexField, nullptr, "customer_hex", ColumnShape::Hex,
     [](const ClearRecordEntry& e) { return ClearRecordHex(e.customer); }, nullptr},
    {ColumnEvent, "event", "RAZIDOZIV_EVENT", nullptr, "event", ColumnShape::Word,
     [](const ClearRecordEntry& e) { return e.event; }, nullptr},
    {ColumnCheck, "check", "RAZIDOZIV_CHECK", nullptr, "check", ColumnShape::Word,
     [](const ClearRecordEntry& e) { return std::string(Stored(e.check)); }, nullptr},
    {ColumnReason, "reason", "RAZIDOZIV_REASON", nullptr, "reason", ColumnShape::Word,
     [](const ClearRecordEntry& e) { return e.reason; }, nullptr},
    {ColumnDetail, "detail", "RAZIDOZIV_DETAIL", nullptr, "reason_text", ColumnShape::Prose,
     [](const ClearRecordEntry& e) { return e.detail; }, nullptr},
    {ColumnClear, "clear", "RAZIDOZIV_CLEAR_ID", nullptr, "clear", ColumnShape::Text,
     [](const ClearRecordEntry& e) { return e.clear; }, nullptr},
    {ColumnAdapterLink, "adapter link", "RAZIDOZIV_ADAPTER_LINK", nullptr, "adapter_link",
     ColumnShape::Text, [](const ClearRecordEntry& e) { return e.adapterLink; }, nullptr},
    {ColumnAdapterUsb, "adapter usb", "RAZIDOZIV_ADAPTER_USB", nullptr, "adapter_usb",
     ColumnShape::Text, [](const ClearRecordEntry& e) { return e.adapterUsb; }, nullptr},
    {ColumnAdapterProduct, "adapter product", "RAZIDOZIV_ADAPTER_PRODUCT", nullptr,
     "adapter_product", ColumnShape::Text,
     [](const ClearRecordEntry& e) { return e.adapterProduct; }, nullptr},
    {ColumnAdapterSerial, "adapter serial", "RAZIDOZIV_ADAPTER_SERIAL", nullptr, "adapter_serial",
     ColumnShape::Text, [](const ClearRecordEntry& e) { return e.adapterSerial; }, nullptr},
};
// RecordColumns stands last in the enum and so equals the number of columns, 20 here; a column
// added there without a row stops the build.
static_assert(std::size(Columns) == RecordColumns);

// The size alone would let two swapped rows through. With the user and machine rows exchanged,
// Columns[1].column is 2, not 1, and the result is false.
constexpr bool InOrder() {
    for (int i = 0; i < RecordColumns; ++i) {
        if (Columns[i].column != i) return false;
    }
    return true;
}
static_assert(InOrder(), "the columns are listed in the order of RecordColumn");

// Name i comes from row i, so a header renamed in the table changes here too, with no second list
// to keep in step.
constexpr std::array<const char*, RecordColumns> Headers() {
    std::array<const char*, RecordColumns> names{};
    for (int i = 0; i < RecordColumns; ++i) names[i] = Columns[i].header;
    return names;
}

}  // namespace

// A constexpr variable at namespace scope is private to its source by default; the extern
// declaration in the header, seen first, is what lets other sources link to it.
constexpr std::array<const char*, RecordColumns> RecordColumnNames = Headers();

// Nineteen of the twenty columns, ColumnCustomerHex being the one left out, as its field is
// already the hexField of the ColumnCustomer row. Too many names here stop the build, but too few
// do not: the places left over are filled with zero, which is ColumnTime.
constexpr std::array<RecordColumn, RecordColumns - 1> JournalFieldOrder = {
    ColumnEvent,       ColumnSerial,      ColumnVersion,        ColumnCustomer,      ColumnPort,
    ColumnDevice,      ColumnLineSetting, ColumnFace,           ColumnUser,          ColumnMachine,
    ColumnTime,        ColumnCheck,       ColumnReason,         ColumnDetail,        ColumnClear,
    ColumnAdapterLink, ColumnAdapterUsb,  ColumnAdapterProduct, ColumnAdapterSerial,
};

// The column must be from 0 to RecordColumns - 1, as the index is used unchecked; RecordColumns
// itself is one past the last row. The reference stays good for the whole run, since the table is
// static.
const RecordColumnRow& ColumnRow(int column) {
    return Columns[column];
}

}  // namespace razidoziv
