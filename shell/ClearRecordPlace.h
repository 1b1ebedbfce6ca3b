#pragma once

#include <string>

namespace razidoziv {

// The platform's part of the record of clears: which folders it lives in, who runs the
// program, and how a line is added to the file without ever rewriting what is there.

// The machine-wide record, and the operator's own for one who may not write that.
enum class RecordScope { Machine, Operator };

// The folder of the scope's record; empty where the scope has none for this user (the
// administrator writes the machine-wide record only).
std::string SystemClearRecordFolder(RecordScope scope);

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

// Adds text to the end of the record at path, in one write under a lock that keeps other
// writers out, and waits until it is on disk; header goes first when the file is new or empty.
// The folder is made when missing. Only a regular file in the record's folder is ever opened
// for it, and nothing there can block the program.
bool AppendToRecord(const std::string& path, const std::string& header, const std::string& text,
                    RecordFailure& failure);

}  // namespace razidoziv
