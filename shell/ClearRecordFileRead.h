#pragma once

#include <cstddef>
#include <string>

namespace razidoziv {

// The platform's part of reading the record of clears back.

// Far more than a record of years of clears (a line takes about 150 bytes); a larger file is
// taken as not a record.
inline constexpr std::size_t MaxRecordBytes = 256u * 1024 * 1024;

enum class RecordFileState { Missing, Read, Refused, Failed };

// Reads the file at path when it is a regular file of at most MaxRecordBytes in the record's
// folder (a link is followed only to a file beside it), opened without blocking; systemText
// says why the system would not read it.
RecordFileState ReadRecordFile(const std::string& path, std::string& bytes,
                               std::string& systemText);

}  // namespace razidoziv
