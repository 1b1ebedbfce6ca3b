#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ClearCertificates.h"
#include "RecordVerification.h"

namespace razidoziv::cli {

// The words every JSON document of the command line spells its values with: one table per kind
// of value, each word in snake_case and the same in every language. The words of the values the
// record keeps (events, checks, faces, reasons, a clear's outcome) are the record's own
// (record/RecordWords.h); the tables here take them from there. Where the record of clears
// (or the journal's copy of it) writes a value its own way, the word stands beside the record's,
// and a document that shows the record's value shows the word instead. docs/json.md lists the
// same tables; a test holds it against these.

struct JsonWord {
    const char* word;  // as the JSON prints it
    // As the record of clears writes it (or, for a clear's outcome, as its reader names it);
    // nullptr where it has none.
    const char* record;
    const char* meaning;  // English, for the documentation
};

enum class WordKind {
    Outcome,  // how a scan, a clear or a clear of the record ended
    Reason,   // why a port was passed over or a clear was not made
    Event,    // what a line of the record tells
    Check,    // how a clear's outcome was known
    Face,     // which program ran the clear
    State,    // what ports tells of a port
    Scope,    // which record a line is in
    Finding,  // what record --verify found
    Refusal,  // why an entry of the journal is not the tool's
    Witness,  // what witnesses a clear on its certificate
    Verdict,  // what certificate --verify found of a signature
};

// The rows of the verdicts' words.
enum class VerdictRow {
    Verified,
    ContentChanged,
    BadSignature,
    UntrustedSigner,
    Unreadable,
    Unavailable
};

// Where the witnesses' table has a clear that rests on the record alone: after
// CertificateWitness's values.
inline constexpr std::size_t RecordAloneWitnessRow =
    static_cast<std::size_t>(CertificateWitness::EventLog) + 1;

struct WordTable {
    WordKind kind;
    const char* key;  // the key that takes these words in every document; docs/json.md's heading
    const JsonWord* words;
    std::size_t count;
};

// Every table, in the order docs/json.md lists them.
const WordTable* WordTables(std::size_t& count);
const WordTable& TableOf(WordKind kind);

// The word at the row. The tables list the values of the programs' own enums in their order
// (Outcome, OpenFailure from NotATerminal on, PortState, RecordScope, VerificationFinding::Kind,
// SenderVerdict from NotTheProgram on, CertificateWitness), so that those cast to the row; the
// rest follow.
const char* WordAt(WordKind kind, std::size_t row);
// The word for a value as the record writes it, or for the word itself; "unknown" (the last row
// of reasons, events, checks and faces) for a value this program does not know, as an edited
// record may hold; nullptr for an empty value (no check, no reason), and for an unknown one of
// the other kinds.
const char* WordOf(WordKind kind, std::string_view value);

// The record keeps the register's bytes in upper-case hex, as it wrote them; every JSON the
// program prints spells hex in lower case. A column edited into something else stays as written.
std::string JsonHex(std::string_view field);

// Why the rule refused an entry; "" for a trusted one.
const char* RefusalWord(const SenderVerdict& verdict);

// One document of each command: its schema name and version, printed as "schema" and
// "schema_version" at the top of the document.
struct JsonSchema {
    const char* name;
    int version;
    const char* command;  // as the documentation names the command
};

enum class Document { Scan, Clear, Ports, Devices, Record, Verify, Certificate, CertificateVerify };
const JsonSchema& SchemaOf(Document document);
const JsonSchema* JsonSchemas(std::size_t& count);

}  // namespace razidoziv::cli
