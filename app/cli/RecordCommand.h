#pragma once

#include <string>

#include "CliOptions.h"

namespace razidoziv::cli {

// razidoziv-cli record: the machine's record of clears and the operator's own, merged by time.

// Prints the clears that pass the options (each clear once), or with --lines each line, as text
// in the current language and the local time zone; with --json both, in one object. Names on standard error each record
// refused and each line that could not be read. 0 when a clear (--lines: a line) was shown, 1
// when none matched; in JSON, when a clear or a line was.
int RunRecord(const CliOptions& options);

// record --verify: holds the lines that pass the options against the journal's entries of the
// programs (or a collector's, --journal-dir) and prints what does not match, text or JSON. 0
// when every line has its entry and every entry its line, ExitRecordDiffers when not,
// ExitNotVerified when a record or the journal could not be read.
int RunRecordVerify(const CliOptions& options);

}  // namespace razidoziv::cli
