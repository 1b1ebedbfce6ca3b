#pragma once

#include <string>
#include <vector>

#include "ClearRecordReader.h"
#include "RecordVerification.h"

namespace razidoziv::cli {

// What record --verify found, on standard output: readable text in the language, a line (or a
// few) per finding with its file and line number or its journal entry, then a summary; or one
// JSON object.

struct VerifyReport {
    std::vector<std::string> records;  // the records read
    std::string journal;               // the collector's folder; empty: the machine's journal
    const RecordVerification* verification = nullptr;
    std::size_t unreadable = 0;  // lines of the records that could not be read
    bool senderKnown = true;     // whether the log names each entry's sender
};

void PrintVerifyText(const VerifyReport& report, int language);
void PrintVerifyJson(const VerifyReport& report);

// On standard error: the journal could not be read, with the system's words; and, where the
// log does not name its senders, that forged entries cannot be told.
void PrintJournalNotRead(const std::string& error, int language);
void PrintSendersUnknown(int language);
// A record read again for the lines that differ was not what it had been (rewritten meanwhile).
void PrintRecordChanged(int language);

}  // namespace razidoziv::cli
