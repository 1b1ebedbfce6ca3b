#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace razidoziv {

// The platform's part of the record of clears: which folders it lives in, who runs the
// program, and how a line is added to the file without ever rewriting what is there.

// The environment variable naming the folder of a trial set-up's record, instead of the
// machine's; only an absolute folder is taken.
inline constexpr char RecordFolderVariable[] = "RAZIDOZIV_RECORD_DIR";

// The machine-wide record, and the operator's own for one who may not write that.
enum class RecordScope { Machine, Operator };

// The folder of the scope's record; empty where the scope has none for this user (the
// administrator writes the machine-wide record only).
std::string SystemClearRecordFolder(RecordScope scope);

// The folders of every user's own record on this machine, for the administrator to read: the
// XDG data folder (its default place) of each home folder the user database names. In a trial
// set-up (RAZIDOZIV_RECORD_DIR set) only the running user's, where XDG_DATA_HOME or HOME put
// it, so that no home folder of the machine is read.
std::vector<std::string> OperatorClearRecordFolders();

// The login name of the user the program runs as.
std::string RecordUserName();

// Why a line could not be added.
struct RecordFailure {
    enum Kind {
        None,
        NoFolder,    // the folder is missing and could not be made
        NotAFile,    // a device, FIFO, socket, folder or a link out of the folder stands there
        Denied,      // no right to write it
        Locked,      // another program held it for longer than a writer may
        NotWritten,  // the system refused the write or could not put it on disk
    };
    Kind kind = None;
    std::string systemText;  // the system's words, where they add something
};

// How long a writer waits for another program's lock on a record before it gives up on that
// record (a clear then goes to the operator's own record, and says so). A writer holds the lock
// for one line and its fdatasync; longer is a program stuck, or one keeping the record from
// the others.
inline constexpr std::chrono::milliseconds RecordLockWait{3000};

// Adds text to the end of the record at path, in one write under a lock that keeps other
// writers out, and waits until it is on disk; header goes first when the file is new or empty,
// and a line end first when the file does not end with one (a line cut short stays a line of
// its own). A write that does not go out whole is taken back where the system allows it, so
// the file ends at a line end again, and reported failed. The folder is made when missing.
// Only a regular file in the record's folder is ever opened for it, and nothing there can
// block the program. The scope decides who may read what is made: the machine's record and
// its folder are its owner's and its group's alone, the operator's own record and its folder
// the operator's alone; a record of wider rights that the program's user owns is narrowed so.
bool AppendToRecord(const std::string& path, const std::string& header, const std::string& text,
                    RecordFailure& failure, RecordScope scope = RecordScope::Machine);

}  // namespace razidoziv
