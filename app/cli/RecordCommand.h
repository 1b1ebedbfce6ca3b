#pragma once

#include <string>

#include "CliOptions.h"

namespace razidoziv::cli {

// razidoziv-cli record: the machine's record of clears and the operator's own, merged by time.

// Whether record's options make sense (--since must be an ISO 8601 date or time); the reason
// in error when not.
bool RecordOptionsValid(const CliOptions& options, std::string& error);

// Prints the clears that pass the options (each clear once), or with --lines each line, as text
// in the current language; with --json both, in one object. Names on standard error each record
// refused and each line that could not be read. 0 when a clear (--lines: a line) was shown, 1
// when none matched; in JSON, when a clear or a line was.
int RunRecord(const CliOptions& options);

}  // namespace razidoziv::cli
