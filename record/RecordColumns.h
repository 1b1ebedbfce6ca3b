#pragma once

#include <array>
#include <string>

namespace razidoziv {

struct ClearRecordEntry;

// The record's columns, in the order of its header. A line of the first shape has the twelve up
// to ColumnEvent; the columns after it read as empty there.
enum RecordColumn {
    ColumnTime,
    ColumnUser,
    ColumnMachine,
    ColumnFace,
    ColumnPort,
    ColumnDevice,
    ColumnLineSetting,
    ColumnSerial,
    ColumnVersion,
    ColumnCustomer,
    ColumnCustomerHex,
    ColumnEvent,
    ColumnCheck,
    ColumnReason,
    ColumnDetail,
    ColumnClear,
    ColumnAdapterLink,
    ColumnAdapterUsb,
    ColumnAdapterProduct,
    ColumnAdapterSerial,
    RecordColumns
};

// How many columns a line of the first shape has.
inline constexpr int FirstShapeColumns = ColumnEvent + 1;

// What a column holds, which decides how a document that is not the record shows it.
enum class ColumnShape {
    Text,    // text as it came (a time, a name, a path)
    Module,  // the module's bytes as the window shows them; the journal also keeps them in hex
    Hex,     // the register's exact bytes, two upper-case hex digits a byte
    Word,    // a stored word of RecordWords.h; JSON spells it as its table does, null for none
    Prose,   // English words on one line; JSON's null when there are none
};

// One column, under each of its names. A line of the record, its entry in the system's log,
// verification's comparison of the two and the JSON of record all come from these.
struct RecordColumnRow {
    RecordColumn column;
    const char* header;    // in the record's header line
    const char* field;     // the field of the system's log that keeps it, as the record shows it
    const char* hexField;  // Module: the field that keeps the module's exact bytes in hex
    const char* jsonKey;   // in the JSON of record
    ColumnShape shape;
    // The column's text for a line about to be written, before the record's escapes and
    // quotes; the log's field holds it as it is.
    std::string (*text)(const ClearRecordEntry& entry);
    // Module: the module's bytes the column shows.
    const std::string* (*bytes)(const ClearRecordEntry& entry);
};

const RecordColumnRow& ColumnRow(int column);

// Each column's name in the record's header line.
extern const std::array<const char*, RecordColumns> RecordColumnNames;

// The columns in the order the system's log gets their fields (each Module column's hex field
// right after it), as every version of the programs has sent them. The customer's hex is the
// customer's hex field, so it is not among them.
extern const std::array<RecordColumn, RecordColumns - 1> JournalFieldOrder;

// The field of the system's log that names the record a line went to: not a column, for an
// operator's own record is known to the log alone.
inline constexpr char RecordPathField[] = "RAZIDOZIV_RECORD";
// The field that names who asked the service for a clear (ClearRecordEntry::caller): not a
// column either, for every line's detail names the caller too; sent only by the service.
inline constexpr char CallerField[] = "RAZIDOZIV_CALLER";

}  // namespace razidoziv
