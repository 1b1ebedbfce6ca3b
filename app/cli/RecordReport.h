#pragma once

#include <string>
#include <vector>

#include "ClearRecordReader.h"

namespace razidoziv::cli {

// The record's lines as record prints them, on standard output: readable text in the language,
// one line per event (a line break in a field shown as \n), or one JSON array with an object per
// event whose keys are the record's columns.
void PrintRecordText(const std::vector<RecordEvent>& events, int language);
void PrintRecordJson(const std::vector<RecordEvent>& events);

// What could not be read, on standard error, one line each: "FILE:LINE: reason" for a line,
// "FILE: reason" for a whole record.
void PrintUnreadable(const std::vector<UnreadableLine>& lines, int language);
void PrintNotRead(const std::string& file, const RecordReading& reading, int language);

}  // namespace razidoziv::cli
