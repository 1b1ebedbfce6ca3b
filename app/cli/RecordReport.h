#pragma once

#include <QTimeZone>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ClearRecordClears.h"
#include "ClearRecordReader.h"

namespace razidoziv::cli {

// The record as record prints it, on standard output.

// Each clear once, in the language: when it started (in the zone, as ShownTime shows it), its
// outcome and how it was checked, how long it took, the module, the operator and the port; a
// clear whose program ended before the module answered says so. A line break in a field shows
// as \n.
void PrintClearsText(const std::vector<RecordEvent>& lines, const std::vector<RecordClear>& clears,
                     const QTimeZone& zone, int language);
// The lines at the indices shown, in their order, one per event, times in the zone.
void PrintRecordText(const std::vector<RecordEvent>& lines, const std::vector<std::size_t>& shown,
                     const QTimeZone& zone, int language);
// One JSON object: "clears", an object per clear, and "lines", an object per line at the
// indices shown, whose keys are the record's columns (times in UTC, as the record has them);
// valid UTF-8.
void PrintRecordJson(const std::vector<RecordEvent>& lines, const std::vector<std::size_t>& shown,
                     const std::vector<RecordClear>& clears);

// The same a batch at a time, for a listing that holds only some of its lines at once: the
// words for no match; the lines or clears of a batch; the JSON object's opening, each batch of its
// clears (first: the list's first batch), the step from the clears to the lines (anyClear: the
// list of clears was not empty), each batch of its lines and the end (anyLine likewise).
void PrintNothingMatches(int language);
void PrintRecordTextBatch(const std::vector<RecordEvent>& lines,
                          const std::vector<std::size_t>& shown, const QTimeZone& zone,
                          int language);
void PrintClearsTextBatch(const std::vector<RecordEvent>& lines,
                          const std::vector<RecordClear>& clears, const QTimeZone& zone,
                          int language);
void PrintJsonStart();
void PrintJsonClearsBatch(const std::vector<RecordEvent>& lines,
                          const std::vector<RecordClear>& clears, bool first);
void PrintJsonBetween(bool anyClear);
void PrintJsonLinesBatch(const std::vector<RecordEvent>& lines,
                         const std::vector<std::size_t>& shown, bool first);
void PrintJsonEnd(bool anyLine);

// The records to read: the machine's, then the operator's own (once where both are one file).
std::vector<std::pair<std::string, RecordScope>> RecordsToRead();

// The machine's record, then the operator's own (read once where both are one file), each
// read with the filter; paths gets the path of each reading. What could not be read of them is
// said on standard error, as PrintNotRead and PrintUnreadable say it.
std::vector<RecordReading> ReadRecords(const RecordFilter& filter, int language,
                                       std::vector<std::string>& paths);

// What could not be read, on standard error, one line each: "FILE:LINE: reason" for a line,
// "FILE: reason" for a whole record.
void PrintUnreadable(const std::vector<UnreadableLine>& lines, int language);
void PrintNotRead(const std::string& file, const RecordReading& reading, int language);

// A field on one line, as a terminal may be given it (ShownOnTerminal): a line feed shows as \n,
// a carriage return as \r, a tab as \t, any other control character (C0, DEL, C1) and a byte
// that is not UTF-8 as \xHH.
void AppendOneLine(std::string& out, std::string_view field);

// A clear's time taken as the record shows it: seconds with three decimals, "1.500".
std::string DurationText(std::int64_t ms);

}  // namespace razidoziv::cli
