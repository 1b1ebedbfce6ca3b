#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace razidoziv {

// The platform's part of reading the record of clears back.

enum class RecordFileState { Missing, Read, Refused, Failed };

// Given the file's bytes a piece at a time, in order; false when the rest is not wanted, and the
// reading ends there.
using RecordBytesVisitor = std::function<bool(std::string_view bytes)>;

// Reads the file at path when it is a regular file in the record's folder (a link is followed
// only to a file beside it), opened without blocking, a piece at a time, so that a record of
// any size is read in the same memory; systemText says why the system would not read it (the
// pieces given until then are then no reading).
RecordFileState ReadRecordFile(const std::string& path, const RecordBytesVisitor& take,
                               std::string& systemText);

}  // namespace razidoziv
