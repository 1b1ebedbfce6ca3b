/*
 * Turns the short codes in a certificate's JSON into the sentences its readers see. The English
 * table is the source of the wording, and CertificateWordsOf hands out the table of one language;
 * the other functions take that table with a word or a JSON object and return one of its texts, or
 * a copy with the braced names filled in by WithValue. Words from the document are not parsed into
 * enums: an enum value is spelled as the JSON spells it and the two spellings are compared. A word
 * that matches nothing gets a fallback phrase, so these lookups report no errors.
 */
#include "CertificateWords.h"

#include <QJsonArray>
#include <QString>

#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "JsonWords.h"
#include "Translation.h"

namespace razidoziv::cli {
namespace {

// Whether the document's word is the one the JSON spells the record's value with.
bool Is(std::string_view word, WordKind kind, std::string_view recorded) {
    // WordOf can answer with a null pointer, and comparing a string_view with null would read
    // through it. The null test therefore has to stay on the left of the &&; a value without a
    // spelling then matches no word at all.
    const char* spelled = WordOf(kind, recorded);
    return spelled != nullptr && word == spelled;
}

// Two spellings lie between the enum and the document: OutcomeName gives the record's name of the
// outcome, and Is turns that into the JSON's word before comparing.
bool IsOutcome(std::string_view word, RecordClear::Outcome outcome) {
    return Is(word, WordKind::Outcome, OutcomeName(outcome));
}

// Works as IsOutcome does, with ClearRecordCheckName giving the record's name of the check.
bool IsCheck(std::string_view word, ClearCheck check) {
    return Is(word, WordKind::Check, ClearRecordCheckName(check));
}

// Filled by position: the entries must stand in the order of the members of CertificateWords. All
// members are const char*, so two swapped entries still compile and put the wrong text on the
// page, and one left out shifts those after it and leaves the last member null. QT_TRANSLATE_NOOP
// only marks a text for Qt's translation tools and yields the plain literal; its context must be
// the one CertificateWordsOf passes on. Names in braces such as {LINE} are looked up literally by
// WithValue, so a translation has to keep them unchanged.
constexpr CertificateWords English = {
    QT_TRANSLATE_NOOP("CertificateWords", "Certificate of Clearing"),
    QT_TRANSLATE_NOOP("CertificateWords", "Summary of Clearing"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "The customer register of the module below was cleared, as the record of clears and the "
        "system journal show."),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "The customer register of the module below was cleared, as the record of clears shows. "
        "No system journal witnessed it: this certificate rests on the record alone."),
    QT_TRANSLATE_NOOP("CertificateWords", "Organisation"),
    QT_TRANSLATE_NOOP("CertificateWords", "Station"),
    QT_TRANSLATE_NOOP("CertificateWords", "Operator"),
    QT_TRANSLATE_NOOP("CertificateWords", "Started"),
    QT_TRANSLATE_NOOP("CertificateWords", "Completed"),
    QT_TRANSLATE_NOOP("CertificateWords", "Time taken"),
    QT_TRANSLATE_NOOP("CertificateWords", "{S} s"),
    QT_TRANSLATE_NOOP("CertificateWords", "UTC"),
    QT_TRANSLATE_NOOP("CertificateWords", "local time"),
    QT_TRANSLATE_NOOP("CertificateWords", "Module"),
    QT_TRANSLATE_NOOP("CertificateWords", "Maker"),
    QT_TRANSLATE_NOOP("CertificateWords", "Model"),
    QT_TRANSLATE_NOOP("CertificateWords", "Serial number"),
    QT_TRANSLATE_NOOP("CertificateWords", "Version"),
    QT_TRANSLATE_NOOP("CertificateWords", "Cleared"),
    QT_TRANSLATE_NOOP("CertificateWords", "the customer register"),
    QT_TRANSLATE_NOOP("CertificateWords", "Content before the clear"),
    QT_TRANSLATE_NOOP("CertificateWords", "Content before the clear (hex)"),
    QT_TRANSLATE_NOOP("CertificateWords", "Method"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "overwrite with asterisks: the module's clear command (F06) writes 32 asterisks over "
        "the register"),
    QT_TRANSLATE_NOOP("CertificateWords", "Check"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "read back: the register, read again after the clear (G06), holds what the clear writes"),
    QT_TRANSLATE_NOOP("CertificateWords", "the module's confirmation of the clear (F06)"),
    QT_TRANSLATE_NOOP("CertificateWords", "not recorded"),
    QT_TRANSLATE_NOOP("CertificateWords", "read back"),
    QT_TRANSLATE_NOOP("CertificateWords", "module confirmed"),
    QT_TRANSLATE_NOOP("CertificateWords", "Organisation, station and operator"),
    QT_TRANSLATE_NOOP("CertificateWords", "What was cleared, and how"),
    QT_TRANSLATE_NOOP("CertificateWords", "Tool, port and adapter"),
    QT_TRANSLATE_NOOP("CertificateWords", "Evidence"),
    QT_TRANSLATE_NOOP("CertificateWords", "Outcome"),
    QT_TRANSLATE_NOOP("CertificateWords", "cleared"),
    QT_TRANSLATE_NOOP("CertificateWords", "failed"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "not cleared: the register read back is not what the clear writes"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "no outcome: the program ended before the module answered"),
    QT_TRANSLATE_NOOP("CertificateWords", "Tool"),
    QT_TRANSLATE_NOOP("CertificateWords", "cleared with {PROGRAM} ({FACE})"),
    QT_TRANSLATE_NOOP("CertificateWords", "certificate issued by {ISSUER}"),
    QT_TRANSLATE_NOOP("CertificateWords", "window"),
    QT_TRANSLATE_NOOP("CertificateWords", "command line"),
    QT_TRANSLATE_NOOP("CertificateWords", "Port"),
    QT_TRANSLATE_NOOP("CertificateWords", "Device"),
    QT_TRANSLATE_NOOP("CertificateWords", "Line setting"),
    QT_TRANSLATE_NOOP("CertificateWords", "Adapter"),
    QT_TRANSLATE_NOOP("CertificateWords", "By-id link"),
    QT_TRANSLATE_NOOP("CertificateWords", "USB vendor:product"),
    QT_TRANSLATE_NOOP("CertificateWords", "Maker and product"),
    QT_TRANSLATE_NOOP("CertificateWords", "Adapter serial number"),
    QT_TRANSLATE_NOOP("CertificateWords", "none"),
    QT_TRANSLATE_NOOP("CertificateWords", "Journal entry"),
    QT_TRANSLATE_NOOP("CertificateWords", "Journal entry: cursor"),
    QT_TRANSLATE_NOOP("CertificateWords", "Journal entry: boot id"),
    QT_TRANSLATE_NOOP("CertificateWords", "Journal entry: sent by"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "none: no system journal runs on this machine, so this certificate rests on the record "
        "of clears alone"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "none: the system journal was left out (RAZIDOZIV_NO_SYSTEM_LOG), so this certificate "
        "rests on the record of clears alone"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "none: Windows' event log does not name the program that wrote an event, so this "
        "certificate rests on the record of clears alone"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "the record of clears; each certified clear's lines held against the entries the tool "
        "sent to the system journal"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "line {LINE} of the record has no entry of the tool in the system journal"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "the journal entry for line {LINE} of the record was not sent by the tool's programs "
        "(sent by {SENDER})"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "line {LINE} of the record differs from its journal entry in: {COLUMNS}"),
    QT_TRANSLATE_NOOP("CertificateWords", "the system journal could not be read"),
    QT_TRANSLATE_NOOP("CertificateWords", "Clear id"),
    QT_TRANSLATE_NOOP("CertificateWords", "Record of clears"),
    QT_TRANSLATE_NOOP("CertificateWords", "Signatures"),
    QT_TRANSLATE_NOOP("CertificateWords", "Cleared by"),
    QT_TRANSLATE_NOOP("CertificateWords", "Checked by"),
    QT_TRANSLATE_NOOP("CertificateWords", "Name"),
    QT_TRANSLATE_NOOP("CertificateWords", "Signature"),
    QT_TRANSLATE_NOOP("CertificateWords", "Date"),
    QT_TRANSLATE_NOOP("CertificateWords", "Issued"),
    QT_TRANSLATE_NOOP("CertificateWords", "Page {N} of {M}"),
    QT_TRANSLATE_NOOP("CertificateWords", "#"),
    QT_TRANSLATE_NOOP("CertificateWords", "Certificate"),
    QT_TRANSLATE_NOOP("CertificateWords", "page {N}"),
    QT_TRANSLATE_NOOP("CertificateWords", "no certificate of clearing"),
    QT_TRANSLATE_NOOP("CertificateWords", "{SERIAL}: no clear of this module in the record"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "Certificate of clearing written to {FILE} ({PAGES} pages)"),
    QT_TRANSLATE_NOOP("CertificateWords", "Certificate of clearing written to {FILE} (1 page)"),
    QT_TRANSLATE_NOOP("CertificateWords", "No certificate of clearing written to {FILE}"),
    QT_TRANSLATE_NOOP("CertificateWords", "{SERIAL}  {TIME}  certificate of clearing, page {N}"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing: {WHY}"),
    QT_TRANSLATE_NOOP(
        "CertificateWords",
        "Signed: its data is {JSON} (SHA-256 {SHA}), signed by {SIGNER} in {SIGNATURE}. Check it "
        "with: razidoziv-cli certificate --verify {JSON} --ca ORG.pem, or openssl cms -verify "
        "-binary -inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "Signed: {JSON} (SHA-256 {SHA}) and its signature {SIGNATURE} written"),
    QT_TRANSLATE_NOOP("CertificateWords", "{FILE}: verified"),
    QT_TRANSLATE_NOOP("CertificateWords", "{FILE}: NOT verified: {WHY}"),
    QT_TRANSLATE_NOOP("CertificateWords", "Signed by: {SIGNER}"),
    QT_TRANSLATE_NOOP("CertificateWords", "Signed at: {TIME}"),
    QT_TRANSLATE_NOOP("CertificateWords", "SHA-256 of {FILE}: {SHA}"),
    QT_TRANSLATE_NOOP("CertificateWords", "Certifies: {SERIAL}  {TIME}  clear {CLEAR}"),
    QT_TRANSLATE_NOOP("CertificateWords", "unknown"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "the file is not what was signed: it changed after signing"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "the signature was not made with the key of the certificate it names"),
    QT_TRANSLATE_NOOP("CertificateWords",
                      "the signer is not trusted: its certificate is not the organisation's given "
                      "with --ca, nor issued by it"),
    QT_TRANSLATE_NOOP("CertificateWords", "the signature cannot be read"),
    QT_TRANSLATE_NOOP("CertificateWords", "the trusted certificates (--ca) hold no certificate"),
    QT_TRANSLATE_NOOP("CertificateWords", "this build of the tool checks no signatures"),
    QT_TRANSLATE_NOOP("CertificateWords", "{FILE} cannot be read"),
};

}  // namespace

const CertificateWords& CertificateWordsOf(int language) {
    // Built on the first call, which C++ makes safe for several threads at once, and kept until
    // the program ends, so no caller owns or frees the words.
    static const TranslatedWords<CertificateWords> words(English, "CertificateWords");
    return words[language];
}

// Tries the three known outcomes and takes whatever is left, a missing word included, as a clear
// without an outcome. The pointer belongs to the table passed in.
const char* CertificateOutcomeWord(std::string_view outcome, const CertificateWords& words) {
    if (IsOutcome(outcome, RecordClear::Outcome::Cleared)) return words.outcomeCleared;
    if (IsOutcome(outcome, RecordClear::Outcome::Failed)) return words.outcomeFailed;
    if (IsOutcome(outcome, RecordClear::Outcome::NotCleared)) return words.outcomeNotCleared;
    return words.outcomeNone;
}

// A check that is neither of the two known ones reads as "not recorded", so a clear without that
// detail still gets a text.
const char* CertificateCheckWord(std::string_view check, const CertificateWords& words) {
    if (IsCheck(check, ClearCheck::ReadBack)) return words.checkReadBack;
    if (IsCheck(check, ClearCheck::ModuleConfirmed)) return words.checkModuleConfirmed;
    return words.checkNotRecorded;
}

// The same choice in the summary's shorter words; the fallback is the text the long form uses too.
const char* CertificateCheckShortWord(std::string_view check, const CertificateWords& words) {
    if (IsCheck(check, ClearCheck::ReadBack)) return words.checkReadBackShort;
    if (IsCheck(check, ClearCheck::ModuleConfirmed)) return words.checkModuleConfirmedShort;
    return words.checkNotRecorded;
}

const char* CertificateFaceWord(std::string_view face, const CertificateWords& words) {
    const char* window = WordOf(WordKind::Face, ClearRecordFaceName(ProgramFace::Window));
    // Two texts cover this choice, and there is none for an unknown face: a word other than the
    // window's reads as the command line.
    return face == window ? words.faceWindow : words.faceCommandLine;
}

// Picks the sentence by the clear's "witness" word and fills in the details that go with it. It
// does not look at the outcome, so the caller must already know that the clear counts as cleared
// and lacks a witness.
std::string NotWitnessedWhy(const QJsonObject& clear, const CertificateWords& words) {
    const QString witness = clear[QStringLiteral("witness")].toString();
    // Qt's JSON reads give a default instead of failing: a missing witness_line becomes 0, a
    // missing text an empty string.
    const std::string line = std::to_string(clear[QStringLiteral("witness_line")].toInt());
    if (witness == QStringLiteral("no_entry")) return WithValue(words.whyNoEntry, "LINE", line);
    if (witness == QStringLiteral("not_the_tool")) {
        const QJsonObject sender = clear[QStringLiteral("witness_sender")].toObject();
        // The sender is named by its exe, failing that by its comm, failing that by "?". An exe of
        // /usr/bin/logger with uid "1000" reads "/usr/bin/logger, uid 1000". The uid is read as a
        // JSON string; a JSON number there would leave it blank.
        QString who = sender[QStringLiteral("exe")].toString();
        if (who.isEmpty()) who = sender[QStringLiteral("comm")].toString();
        if (who.isEmpty()) who = QStringLiteral("?");
        who += QStringLiteral(", uid ") + sender[QStringLiteral("uid")].toString();
        // LINE is filled in before SENDER, so a sender whose name happens to contain "{LINE}" is
        // shown as it is and not rewritten.
        return WithValue(WithValue(words.whyNotTheTool, "LINE", line), "SENDER", who.toStdString());
    }
    if (witness == QStringLiteral("differs")) {
        QStringList columns;
        // The array returned by toArray is a temporary that the loop keeps alive until it ends.
        // Columns stay in the document's order: ["a", "b"] becomes "a, b".
        for (const QJsonValue column : clear[QStringLiteral("witness_columns")].toArray())
            columns << column.toString();
        return WithValue(WithValue(words.whyDiffers, "LINE", line), "COLUMNS",
                         columns.join(QStringLiteral(", ")).toStdString());
    }
    // Reached for every other witness word, so a word added to the JSON needs its own branch above
    // or it will be told as an unreadable journal.
    return words.whyJournalUnread;
}

// Reads the witness of the whole document, where NotWitnessedWhy reads that of one clear; the two
// use different sets of words. The first three say why the record stands alone, the fourth that
// the journal was compared.
const char* WitnessWords(const QJsonObject& document, const CertificateWords& words) {
    const QString witness = document[QStringLiteral("witness")].toString();
    if (witness == QStringLiteral("no_journal")) return words.recordAloneNoJournal;
    if (witness == QStringLiteral("no_system_log")) return words.recordAloneNoSystemLog;
    if (witness == QStringLiteral("event_log")) return words.recordAloneEventLog;
    if (witness == QStringLiteral("journal")) return words.witnessJournal;
    return words.whyJournalUnread;
}

// The text comes by value, so the caller's table stays untouched and calls can be nested to fill
// several names. A name that does not occur leaves the text as it was.
std::string WithValue(std::string text, std::string_view name, std::string_view value) {
    const std::string mark = "{" + std::string(name) + "}";
    // The search goes on behind the inserted value, not at its start; otherwise a value containing
    // its own mark would be replaced forever. For "{S} s" with S as 12, the mark is found at 0,
    // the text becomes "12 s" and the search resumes at 2.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

// Judges by the record's outcome alone and ignores the witness, so true does not yet mean that the
// clear gets a certificate.
bool ClearedAsRecorded(const QJsonObject& clear) {
    return IsOutcome(clear[QStringLiteral("outcome")].toString().toStdString(),
                     RecordClear::Outcome::Cleared);
}

// Compares with one fixed row of the witness words, taken from the table of JSON words so that the
// spelling is kept in one place. A clear without a "witness" reads as an empty text here.
bool ClearRestsOnTheRecordAlone(const QJsonObject& clear) {
    return clear[QStringLiteral("witness")].toString() ==
           QLatin1String(WordAt(WordKind::Witness, RecordAloneWitnessRow));
}

}  // namespace razidoziv::cli
