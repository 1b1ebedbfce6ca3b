#pragma once

#include <string>
#include <vector>

#include "ClearEventLog.h"
#include "ClearRecordPlace.h"
#include "PortIdentity.h"
#include "RecordColumns.h"
#include "RecordWords.h"

namespace razidoziv {

// The record of clears: a CSV file (RFC 4180, UTF-8, CRLF) with one line per event of a
// clear, so that a register cleared with nothing kept can still be told and read back.

// The reason of a clear that an ending signal (Ctrl-C, SIGTERM, SIGHUP) stopped before its
// end; its detail names the signal and whether F06 had gone out.
inline constexpr const char* InterruptedReason = Stored(ClearReason::Interrupted);

// The outcome of a clear as its last line tells it.
struct ClearResult {
    // The outcome's event: Cleared, Failed or NotCleared.
    using Kind = ClearEventKind;
    Kind kind = Kind::Failed;
    ClearCheck check = ClearCheck::None;
    // Why it was not cleared, as the record keeps it (Stored of a ClearReason); empty when
    // cleared.
    std::string reason;
    std::string detail;  // English, UTF-8, one line
};

// Who asked the service for a clear it runs for them; empty for a program that clears for its
// own user. The service is the witness of its callers: its lines name the caller's user, not
// its own, and go to the machine's record only (the service's user keeps no record of its own,
// and the caller's own is the caller's to write).
struct ClearCaller {
    std::string user;  // the caller's user name, or the uid where the user database has none
    std::string said;  // "uid 1001, pid 4242, /usr/bin/razidoziv-cli", as the detail names it
    bool empty() const { return said.empty(); }
};

// What one line of the record says. The module's fields are its bytes as received.
struct ClearRecordEntry {
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string user;
    std::string machine;
    ProgramFace face = ProgramFace::Window;
    int port = 0;
    std::string device;
    std::string line;  // the line setting
    std::string serial;
    std::string version;
    std::string customer;
    int language = 0;   // the language the module's bytes are shown in
    std::string event;  // Stored of a ClearEventKind
    ClearCheck check = ClearCheck::None;
    std::string reason;
    std::string detail;
    std::string clear;  // the clear's id, the same on its starting line and on its outcome
    // The adapter the device belongs to, as the system knows it: a stable by-id link, the USB
    // ids "vvvv:pppp", the USB manufacturer and product, the adapter's own serial number.
    std::string adapterLink;
    std::string adapterUsb;
    std::string adapterProduct;
    std::string adapterSerial;
    // The record the line went to, empty when none took it: not a column of the record, a
    // field of the system's log, so a clear kept in an operator's own record is known there.
    std::string record;
    // Who asked the service that ran the clear (user, process, program); empty when the
    // program cleared for its own user. Every line's detail names it too.
    ClearCaller caller;
};

// The adapter's columns of a line from what the system knows of the device.
void SetClearRecordAdapter(ClearRecordEntry& entry, const PortIdentity& identity);

// The first line of a new record, CRLF included.
std::string ClearRecordHeader();
// One line, CRLF included: the module's fields shown as the window shows them, quoted where
// they need it and kept from reading as a spreadsheet formula; the register also in hex.
std::string ClearRecordLine(const ClearRecordEntry& entry);

// The bytes in upper-case hex, two digits a byte, as the record keeps the register.
std::string ClearRecordHex(const std::string& bytes);
// The port column: "COM5", or empty for a device no port number stands for (the device
// column names it).
std::string ClearRecordPort(int port);
// The face's and the check's words in the record (Stored).
const char* ClearRecordFaceName(ProgramFace face);
const char* ClearRecordCheckName(ClearCheck check);

// The same line as an event of the system's log: an English message and every column as a
// field of its own, the module's fields both as shown (UTF-8) and as their exact bytes (hex).
ClearEvent ClearRecordEvent(const ClearRecordEntry& entry);

// A record that did not take a line, and why.
struct RecordAttempt {
    std::string path;
    RecordFailure failure;
};

// Tells the operator that the clear did not start because no record took its first line,
// naming each record tried and why, in the language (UTF-8). With the record that took it
// (kept), tells instead that the clear went to that record, and why not to those before it.
std::string ClearRecordHint(const std::vector<RecordAttempt>& failed, int language,
                            const std::string& kept = {});

// The record of one clear of a module a scan read, at the place the scan found it.
class ClearRecord {
  public:
    // Writes that the clear is starting, on disk before it returns: in the machine-wide
    // record, else in the operator's own. False when neither took it; the clear must not run.
    // Port, device, line, the module's fields, the face and the language come from module; the
    // user, the machine, the time and the clear's id are the record's own.
    bool Start(const ClearRecordEntry& module);
    // Writes the outcome where the starting line went.
    bool Finish(const ClearResult& result);
    // Cleared or failed, as the module confirmed it or not.
    bool Finish(bool cleared);
    // The clear's id, made by Start: a UUID in lower case without braces.
    std::string Id() const;
    // Why Start failed, naming each record tried, in the language (UTF-8); when the clear went
    // to the operator's own record instead of the machine's, that it did and why; empty when
    // the machine's record took it.
    std::string Hint(int language) const;

  private:
    bool Write(ClearEventKind event, RecordFailure& failure);

    ClearRecordEntry entry_;
    std::string path_;  // the record that took the starting line
    RecordScope scope_ = RecordScope::Machine;
    std::vector<RecordAttempt> failed_;
};

// The folders the records go in instead of the system's, for tests; empty puts the system's
// back; so does ResetClearRecordState.
void SetClearRecordFolders(const std::string& machine, const std::string& own);
void ResetClearRecordState();
// Where the record of the scope is now; empty where the scope has none for this user.
std::string ClearRecordPath(RecordScope scope);
// Every user's own record on this machine (OperatorClearRecordFolders), for the administrator;
// only the test's own folder when SetClearRecordFolders named one.
std::vector<std::string> OperatorClearRecordPaths();

}  // namespace razidoziv
