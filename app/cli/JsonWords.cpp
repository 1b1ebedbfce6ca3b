/*
 * Holds the fixed words that JSON documents spell their values with, and the names and versions of
 * the documents' schemas. A table is found by casting its kind to an index, and many words by
 * casting a program's enum to a row, so the order of tables and rows must follow those enums. Rows
 * for values the record stores are taken from the record's own tables on first use; the others are
 * constants here. Lookups by text walk the same tables, which live until the program exits, so
 * callers can keep the pointers they get.
 */
#include "JsonWords.h"

#include <cctype>
#include <iterator>
#include <vector>

#include "RecordWords.h"

namespace razidoziv::cli {
namespace {

// The row of a value the record keeps: its JSON word, its stored word, its meaning.
template <typename Value>
JsonWord RowOf(Value value) {
    // Copies the pointers, not the texts, so the strings of the record's table have to outlive the
    // row made here.
    const StoredWord<Value>& row = WordRow(value);
    return {row.json, row.stored, row.meaning};
}

// The rows of every value of the record's table that JSON spells (none for JSON's null), then
// the words of the command line's own.
template <typename Value>
void AppendStored(std::vector<JsonWord>& rows) {
    // Value{} serves to pick the table by its type. Rows without a JSON word are skipped, because
    // WordOf compares each word without a check for null; a row here therefore need not have the
    // number of its enum value.
    for (const StoredWord<Value>& row : WordsOf(Value{})) {
        if (row.json != nullptr) rows.push_back(RowOf(row.value));
    }
}

// What an edited record may hold: the last row of reasons, events, checks and faces.
constexpr JsonWord UnknownReason = {"unknown", nullptr,
                                    "the record holds a reason this program does not know"};
// Has no stored spelling to match: WordOf falls back to this row when no row of the table fits the
// text.
constexpr JsonWord UnknownEvent = {"unknown", nullptr,
                                   "the record holds an event this program does not know"};
constexpr JsonWord UnknownCheck = {"unknown", nullptr,
                                   "the record holds a check this program does not know"};
constexpr JsonWord UnknownFace = {"unknown", nullptr,
                                  "the record holds a program this program does not know"};

// In the order of Outcome, then the record's clear that has no outcome line.
std::vector<JsonWord> Outcomes() {
    // A new value of Outcome needs its row at the same position, or the words after it shift.
    // Counting from 0, found is row 0, other_module row 5 and the record's NoOutcome row 8. There
    // is no unknown row, so WordOf answers nullptr for an outcome it does not find.
    return {
        {"found", nullptr, "a module answered and its fields were read"},
        {"not_found", nullptr, "no module answered"},
        {"info_failed", nullptr, "a module answered, but its fields could not be read"},
        RowOf(ClearOutcome::Cleared),
        RowOf(ClearOutcome::Failed),
        {"other_module", nullptr,
         "modules answered, none of them the one named; nothing was cleared"},
        {"answered_twice", nullptr,
         "the module named answered on several ports; nothing was cleared"},
        RowOf(ClearOutcome::NotCleared),
        RowOf(ClearOutcome::NoOutcome),
    };
}

// In the order of OpenFailure's reasons a port is passed over for (from NotATerminal on), then
// the record's reasons of a clear not made, then what the record may hold unknown.
std::vector<JsonWord> Reasons() {
    // These four rows are numbered from NotATerminal, not from the start of OpenFailure:
    // NotATerminal is row 0. The record's reasons follow from row 4 on.
    std::vector<JsonWord> rows = {
        {"not_a_terminal", nullptr, "the device is not a serial port"},
        {"access_denied", nullptr, "the port is there, but the operator may not open it"},
        {"busy", nullptr, "another program has the port open"},
        {"other", nullptr, "the port would not open for another reason"},
    };
    AppendStored<ClearReason>(rows);
    // Has to stay last, since WordOf looks for the fallback in the last row alone.
    rows.push_back(UnknownReason);
    return rows;
}

template <typename Value>
std::vector<JsonWord> StoredThenUnknown(const JsonWord& unknown) {
    std::vector<JsonWord> rows;
    AppendStored<Value>(rows);
    rows.push_back(unknown);
    return rows;
}

// In the order of PortState.
constexpr JsonWord States[] = {
    {"absent", nullptr, "no device at the port"},
    {"usable", nullptr, "the port opens"},
    {"in_use", nullptr, "another program has the port open"},
    {"refused", nullptr, "the port would not open"},
};

// In the order of RecordScope.
constexpr JsonWord Scopes[] = {
    {"machine", nullptr, "the machine-wide record"},
    {"own", nullptr, "the operator's own record"},
};

// In the order of VerificationFinding::Kind.
constexpr JsonWord Findings[] = {
    {"added", nullptr, "a line without an entry of the programs in the journal"},
    {"changed", nullptr, "a line whose entry differs in some columns"},
    {"removed", nullptr, "an entry of the programs without a line"},
    {"forged", nullptr, "an entry under the programs' message ids that they did not send"},
};

// In the order of SenderVerdict's refusals after Trusted.
constexpr JsonWord Refusals[] = {
    {"not_the_program", nullptr, "another program sent it, or one named like the tool's"},
    {"program_unknown", nullptr, "journald could not see the program: it had ended"},
    {"not_the_user", nullptr, "the user it names is not the one journald saw"},
    {"not_the_service", nullptr, "where the service runs: sent by anything but the service"},
};

// In the order of CertificateWitness, then the clear's own.
constexpr JsonWord Witnesses[] = {
    {"journal", nullptr, "the journal was read; for a clear: its entries match every line"},
    {"journal_unread", nullptr, "a journal runs but could not be read: nothing is certified"},
    {"no_journal", nullptr, "no journal runs here: the record alone witnesses"},
    {"no_system_log", nullptr, "RAZIDOZIV_NO_SYSTEM_LOG keeps the system's log out"},
    {"event_log", nullptr, "Windows' event log, which names no sender"},
    {"record_alone", nullptr, "the clear rests on the record alone"},
    {"no_entry", nullptr, "a line of the clear has no entry in the journal"},
    {"not_the_tool", nullptr, "a line's only entries are not the tool's"},
    {"differs", nullptr, "the tool's entry for a line differs in some columns"},
};

// In the order of VerdictRow.
constexpr JsonWord Verdicts[] = {
    {"verified", nullptr, "the signature holds: the file is what the trusted signer signed"},
    {"content_changed", nullptr, "the file is not what was signed"},
    {"bad_signature", nullptr, "the signature is not by the key of the certificate it names"},
    {"untrusted_signer", nullptr, "the signer chains to no certificate trusted"},
    {"unreadable", nullptr, "a file, the signature or the trusted certificates could not be read"},
    {"unavailable", nullptr, "this build checks no signatures"},
};

// Taking the array by reference lets the compiler count its rows, so the count cannot drift from
// the list.
template <std::size_t N>
constexpr WordTable Of(WordKind kind, const char* key, const JsonWord (&words)[N]) {
    return {kind, key, words, N};
}

// Keeps a pointer into the vector, so the vector has to outlive the table and must not grow
// afterwards.
WordTable Of(WordKind kind, const char* key, const std::vector<JsonWord>& words) {
    return {kind, key, words.data(), words.size()};
}

// In the order of WordKind.
const std::vector<WordTable>& Tables() {
    // Built once, on the first call. The vectors are static and come before tables because its
    // entries point at their rows; as plain locals they would be gone when the function returns.
    static const std::vector<JsonWord> outcomes = Outcomes();
    static const std::vector<JsonWord> reasons = Reasons();
    static const std::vector<JsonWord> events = StoredThenUnknown<ClearEventKind>(UnknownEvent);
    static const std::vector<JsonWord> checks = StoredThenUnknown<ClearCheck>(UnknownCheck);
    static const std::vector<JsonWord> faces = StoredThenUnknown<ProgramFace>(UnknownFace);
    static const std::vector<WordTable> tables = {
        Of(WordKind::Outcome, "outcome", outcomes), Of(WordKind::Reason, "reason", reasons),
        Of(WordKind::Event, "event", events),       Of(WordKind::Check, "check", checks),
        Of(WordKind::Face, "face", faces),          Of(WordKind::State, "state", States),
        Of(WordKind::Scope, "record", Scopes),      Of(WordKind::Finding, "kind", Findings),
        Of(WordKind::Refusal, "why", Refusals),     Of(WordKind::Witness, "witness", Witnesses),
        Of(WordKind::Verdict, "verdict", Verdicts),
    };
    return tables;
}

// In the order of Document, which SchemaOf casts to the index: Document::Devices is 3 and gives
// razidoziv-devices.
constexpr JsonSchema Schemas[] = {
    {"razidoziv-scan", 2, "scan --json"},
    {"razidoziv-clear", 2, "clear --json"},
    {"razidoziv-ports", 2, "ports --json"},
    {"razidoziv-devices", 1, "ports --all --json"},
    {"razidoziv-record", 2, "record --json"},
    {"razidoziv-record-verify", 2, "record --verify --json"},
    {"razidoziv-certificate", 2, "certificate --json"},
    {"razidoziv-certificate-verify", 1, "certificate --verify --json"},
};

}  // namespace

const WordTable* WordTables(std::size_t& count) {
    count = Tables().size();
    return Tables().data();
}

// Relies on Tables listing the kinds in the enum's order: WordKind::Event is 2, the third table.
const WordTable& TableOf(WordKind kind) {
    return Tables()[static_cast<std::size_t>(kind)];
}

// The row is not checked against the table's count; the caller has to pass one that exists.
const char* WordAt(WordKind kind, std::size_t row) {
    return TableOf(kind).words[row].word;
}

const char* WordOf(WordKind kind, std::string_view value) {
    if (value.empty()) return nullptr;
    const WordTable& table = TableOf(kind);
    for (std::size_t row = 0; row < table.count; ++row) {
        const char* written = table.words[row].record;
        // Either spelling matches, the record's or JSON's own, so a value that has already been
        // turned into its word comes back unchanged.
        if ((written != nullptr && value == written) || value == table.words[row].word) {
            return table.words[row].word;
        }
    }
    // The last row decides what an unmatched text gives: a strange event gives "unknown", a
    // strange port state nullptr, as States ends with refused.
    const char* last = table.words[table.count - 1].word;
    return std::string_view(last) == "unknown" ? last : nullptr;
}

std::string JsonHex(std::string_view field) {
    std::string hex(field);
    for (char& c : hex) {
        // Returns the field as it came, not the half-lowered copy: "4A07" gives "4a07", but "4A-7"
        // stays "4A-7". The casts to unsigned char are needed because these functions are
        // undefined for negative values.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::string(field);
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return hex;
}

const char* RefusalWord(const SenderVerdict& verdict) {
    // Has to come before the subtraction: Trusted stands before NotTheProgram, so its difference
    // would wrap around to a huge row. NotTheProgram itself gives row 0.
    if (verdict.refusal == SenderVerdict::Trusted) return "";
    return WordAt(WordKind::Refusal, static_cast<std::size_t>(verdict.refusal) -
                                         static_cast<std::size_t>(SenderVerdict::NotTheProgram));
}

const JsonSchema& SchemaOf(Document document) {
    return Schemas[static_cast<std::size_t>(document)];
}

const JsonSchema* JsonSchemas(std::size_t& count) {
    count = std::size(Schemas);
    return Schemas;
}

}  // namespace razidoziv::cli
