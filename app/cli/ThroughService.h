#pragma once

#include "CliOptions.h"

namespace razidoziv::cli {

// Whether the command goes through razidozivd: ports, scan of named ports or of every module,
// and clear, unless --direct or a trial's own ports (RAZIDOZIV_PORT_DIR), where the system bus
// has the service. The window's own scan (scan alone) is always run here. record and record
// --verify of the machine's record and journal go through it too, unless a trial's own record
// (RAZIDOZIV_RECORD_DIR), --own-records, --journal-dir or --trusted-program.
bool GoesThroughService(const CliOptions& options);

// Whether a program may leave the ports to razidozivd at all: not with --direct (direct), nor
// with a trial's own ports (RAZIDOZIV_PORT_DIR: the demo's, the tests'), which are its
// caller's while the service has the machine's.
bool ServiceTakesThePorts(bool direct);

// Runs the command through the service with the progress board on standard error, prints the
// report the service gives in the form asked for, and returns its exit status; a call the
// service refuses is said on standard error, with a status of its own (ExitStatus.h).
int RunThroughService(const CliOptions& options);

}  // namespace razidoziv::cli
