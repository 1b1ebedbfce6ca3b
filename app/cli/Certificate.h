#pragma once

#include <QJsonObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClearCertificates.h"
#include "ClearJournal.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"

namespace razidoziv::cli {

// The certificates of clearing of the named modules, as a document: the evidence record/
// gathers (ClearCertificates.h) in the words every JSON spells it with, and which clears get a
// page. The same object is what --json prints and what the program that draws the pages reads.

using razidoziv::CertificateWitness;
using razidoziv::JournalWitnesses;
using razidoziv::LineWitness;
using razidoziv::RestsOnTheRecordAlone;
using razidoziv::SerialAsked;
using razidoziv::WithoutFormulaGuard;
using razidoziv::WitnessSelections;

// Its key in the JSON's "witness".
const char* CertificateWitnessName(CertificateWitness witness);

struct CertificateRequest : CertificateQuery {
    std::string organisation;  // the machine-wide [Certificate] Organisation
    int language = 0;
    std::string program;  // the program that issues the certificate, and its version
    std::string version;
    std::int64_t issuedMs = 0;  // when, milliseconds since 1970, UTC
    std::string output;         // the file the pages go to; empty: none
};

struct CertificateSet {
    QJsonObject document;
    int certificates = 0;  // clears that get a page of their own
    int pages = 0;         // with the summary, when there is one
    bool everySerialCertified = false;
};

// The clears of the named modules among lines (merged by time, every line of the records) and
// their clears, at or after sinceMs by their first line; journal holds the tool's entries that
// may witness them (those WitnessSelections selects, or more), oldest first within each clear.
CertificateSet MakeCertificates(const std::vector<RecordEvent>& lines,
                                const std::vector<RecordClear>& clears,
                                const std::vector<JournalClearEntry>& journal,
                                const CertificateRequest& request);

// The key of each state in the JSON's "witness" of a clear.
const char* LineWitnessName(LineWitness::State state);

// A time in UTC as ISO 8601 with milliseconds ("2026-12-15T22:30:01.123Z") and in the system's
// time zone with its offset ("2026-12-16T06:30:01.123+08:00").
std::string UtcText(std::int64_t ms);
std::string LocalText(std::int64_t ms);

}  // namespace razidoziv::cli
