#pragma once

namespace razidoziv::cli {

// What the command line's exit status tells a script.
inline constexpr int ExitDone = 0;
inline constexpr int ExitNoModule = 1;
inline constexpr int ExitNoLine = 1;        // record: no line of the records matched
inline constexpr int ExitModuleFailed = 2;  // found, but the information or the clear failed
inline constexpr int ExitOtherModule = 3;   // a module answered, not the one named
inline constexpr int ExitUsage = 64;        // EX_USAGE of sysexits.h

// record --verify: the record and the journal differ; a record or the journal could not be read.
// certificate --verify: the signature does not hold (the file changed, another key, a signer
// not trusted); a file could not be read, so nothing was verified.
inline constexpr int ExitRecordDiffers = 4;
inline constexpr int ExitSignatureFails = ExitRecordDiffers;
inline constexpr int ExitNotVerified = 5;
// certificate: a named module has no certificate of clearing in the file, or no file was written.
inline constexpr int ExitNoCertificate = 6;
// clear: a clear ran, but the record of clears did not take its outcome.
inline constexpr int ExitNotRecorded = 7;
// Through razidozivd: polkit did not allow the call (EX_NOPERM of sysexits.h); the service
// could not take it now: a port worked by another call, too many calls, no report
// (EX_UNAVAILABLE). Nothing was sent to a module.
inline constexpr int ExitNotAllowed = 77;
inline constexpr int ExitServiceUnavailable = 69;

// Work on several modules or ports (clear of several serial numbers, scan of several named
// ports, scan --all) ends with the gravest status of its modules, whatever their order: a clear
// the record did not take, then a module that failed, then a named module that did not answer
// while others did, then no module found; done only when every one of them was done.
constexpr int GravityOf(int status) {
    switch (status) {
        case ExitNotRecorded:
            return 4;
        case ExitModuleFailed:
            return 3;
        case ExitOtherModule:
            return 2;
        case ExitNoModule:
            return 1;
        default:
            return 0;
    }
}

constexpr int GravestOf(int status, int other) {
    return GravityOf(other) > GravityOf(status) ? other : status;
}

// Interrupted by Ctrl-C, SIGTERM or SIGHUP: no status of the table. The program ends by the
// signal itself (EndAsSignalled), after saying what was interrupted, so a shell tells 128 and
// the signal's number: 130, 143, 129. On Windows the console's Ctrl-C exits with 130.

}  // namespace razidoziv::cli
