#pragma once

#include <QJsonObject>
#include <string>
#include <string_view>

namespace razidoziv::cli {

// The words of a certificate of clearing and of its summary, in UTF-8, by LanguageIndex (0
// English, 1 simplified, 2 traditional Chinese; anything else reads as English). Shared by
// the command that gathers the clears and the program that draws the pages.
struct CertificateWords {
    const char* title;
    const char* summaryTitle;
    const char* intro;             // under the title, when the journal witnessed the clear
    const char* introRecordAlone;  // when nothing could witness it
    const char* organisation;
    const char* station;
    const char* operatorName;
    const char* started;
    const char* ended;
    const char* duration;
    const char* seconds;  // {S} stands for the seconds
    const char* utc;
    const char* local;
    const char* module;
    const char* maker;
    const char* model;
    const char* serial;
    const char* version;
    const char* cleared;  // what was cleared
    const char* customerRegister;
    const char* contentBefore;
    const char* contentBeforeHex;
    const char* method;
    const char* methodOverwrite;
    const char* check;
    const char* checkReadBack;
    const char* checkModuleConfirmed;
    const char* checkNotRecorded;
    const char* checkReadBackShort;  // the summary's words
    const char* checkModuleConfirmedShort;
    const char* sectionWho;
    const char* sectionWhat;
    const char* sectionTool;
    const char* sectionEvidence;
    const char* outcome;
    const char* outcomeCleared;
    const char* outcomeFailed;
    const char* outcomeNotCleared;
    const char* outcomeNone;
    const char* tool;
    const char* toolClearedWith;  // {PROGRAM} {FACE}
    const char* toolIssuedBy;     // {ISSUER}: the program and its version
    const char* faceWindow;
    const char* faceCommandLine;
    const char* port;
    const char* device;
    const char* lineSetting;
    const char* adapter;
    const char* adapterLink;
    const char* adapterUsb;
    const char* adapterProduct;
    const char* adapterSerial;
    const char* none;  // a field with nothing in it
    const char* journal;
    const char* journalCursor;
    const char* journalBoot;
    const char* journalProgram;  // the program journald saw send the entry
    // Why nothing witnesses the clears, where a certificate rests on the record alone.
    const char* recordAloneNoJournal;
    const char* recordAloneNoSystemLog;
    const char* recordAloneEventLog;
    const char* witnessJournal;  // the summary's evidence, when the journal witnessed
    // Why a clear cleared has no certificate: {LINE} the record's line, {SENDER} who sent its
    // entry, {COLUMNS} the columns that differ.
    const char* whyNoEntry;
    const char* whyNotTheTool;
    const char* whyDiffers;
    const char* whyJournalUnread;
    const char* clearId;
    const char* record;  // the record's file and line numbers
    const char* signatures;
    const char* clearedBy;
    const char* checkedBy;
    const char* signName;
    const char* signSignature;
    const char* signDate;
    const char* issued;
    const char* page;  // {N} of {M}
    const char* summaryNumber;
    const char* summaryCertificate;
    const char* summaryOnPage;  // {N}
    const char* summaryNoCertificate;
    const char* summaryNoClear;  // {SERIAL}: no clear of it in the record
    const char* written;         // {FILE} {PAGES}
    const char* writtenOnePage;  // {FILE}
    const char* notWritten;      // {FILE}
    const char* certified;       // {SERIAL} {TIME}: a certificate on page {N}
    const char* notCertified;    // {SERIAL} {TIME} {OUTCOME}: none
    const char* notWitnessed;    // {SERIAL} {TIME} {OUTCOME} {WHY}: cleared, but not witnessed
    // A signed certificate: the page's line on its JSON ({JSON} its file, {SHA} its SHA-256,
    // {SIGNATURE} the signature's file, {SIGNER} the organisation's certificate), and the
    // command's line once both are written.
    const char* signedLine;
    const char* signedWritten;
    // certificate --verify: {FILE} the JSON checked, {WHY} why it does not verify, {SIGNER},
    // {TIME} when signed, {SHA} its SHA-256, {SERIAL} {TIME} {CLEAR} a clear it certifies.
    const char* verifyVerified;
    const char* verifyNotVerified;
    const char* verifySigner;
    const char* verifySignedAt;
    const char* verifySha256;
    const char* verifyClear;
    const char* verifyUnknown;  // a signer or time the signature does not tell
    const char* verifyWhyContentChanged;
    const char* verifyWhyBadSignature;
    const char* verifyWhyUntrusted;
    const char* verifyWhyUnreadableSignature;
    const char* verifyWhyNoTrusted;
    const char* verifyWhyUnavailable;
    const char* verifyWhyUnreadableFile;  // {FILE}
};

const CertificateWords& CertificateWordsOf(int language);

// How many clears one page of the summary lists, so that the pages of the certificates are
// known before they are drawn.
inline constexpr int SummaryRowsPerPage = 30;

// The outcome, the check and the face as the certificate's JSON spells them (JsonWords) in the
// language's words.
const char* CertificateOutcomeWord(std::string_view outcome, const CertificateWords& words);
const char* CertificateCheckWord(std::string_view check, const CertificateWords& words);
const char* CertificateCheckShortWord(std::string_view check, const CertificateWords& words);
const char* CertificateFaceWord(std::string_view face, const CertificateWords& words);

// Why the clear (a clear of the certificate's JSON), cleared, has no certificate: what the
// journal said of it.
std::string NotWitnessedWhy(const QJsonObject& clear, const CertificateWords& words);

// Of a clear in the certificate's JSON: whether the record says it cleared the register, and
// whether it rests on the record alone.
bool ClearedAsRecorded(const QJsonObject& clear);
bool ClearRestsOnTheRecordAlone(const QJsonObject& clear);

// The page's words on what witnesses its clears (the document's "witness"): the record alone
// and why, or the journal.
const char* WitnessWords(const QJsonObject& document, const CertificateWords& words);

// The text with each {NAME} in it replaced by value.
std::string WithValue(std::string text, std::string_view name, std::string_view value);

}  // namespace razidoziv::cli
