/*
 * Checks a certificate's JSON against its detached signature and reports the outcome as text or
 * JSON. RunCertificateVerify settles which signature file to use, Check reads the files and
 * gathers everything into one Finding, and a printer then tells it without checking anything
 * again. The Finding's row decides the verdict shown and the exit status alike, so the two cannot
 * disagree. The English reason goes to stderr whichever form is printed.
 */
#include "CertificateVerify.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "CertificateSignature.h"
#include "CertificateSigning.h"
#include "CertificateWords.h"
#include "ExitStatus.h"
#include "JsonWords.h"
#include "LocalTime.h"
#include "Settings.h"

namespace razidoziv::cli {
namespace {

// Gives nullopt when the file cannot be opened or read to its end; an empty file is a value with
// no bytes, not a failure.
std::optional<QByteArray> WholeFile(const std::string& path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll has no way to report an error in its result, so without this test a file read
    // halfway would pass for a whole one and look like changed content.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// The view owns nothing: the byte array must outlive it and stay unmodified meanwhile.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Problems without a row of their own become Unreadable. NoTrustedCertificates is one of them,
// though WhyOf still gives it its own sentence.
VerdictRow RowOf(SignatureProblem problem) {
    switch (problem) {
        case SignatureProblem::None:
            return VerdictRow::Verified;
        case SignatureProblem::ContentChanged:
            return VerdictRow::ContentChanged;
        case SignatureProblem::BadSignature:
            return VerdictRow::BadSignature;
        case SignatureProblem::UntrustedSigner:
            return VerdictRow::UntrustedSigner;
        case SignatureProblem::Unavailable:
            return VerdictRow::Unavailable;
        default:
            return VerdictRow::Unreadable;
    }
}

// Separates a signature that was checked and failed from a check that reached no answer:
// Unreadable and Unavailable both end in ExitNotVerified.
int StatusOf(VerdictRow row) {
    switch (row) {
        case VerdictRow::Verified:
            return ExitDone;
        case VerdictRow::ContentChanged:
        case VerdictRow::BadSignature:
        case VerdictRow::UntrustedSigner:
            return ExitSignatureFails;
        default:
            return ExitNotVerified;
    }
}

// Used only when the check did not verify. The default speaks of an unreadable signature, so a new
// SignatureProblem needs a case here if that sentence does not fit it.
const char* WhyOf(SignatureProblem problem, const CertificateWords& words) {
    switch (problem) {
        case SignatureProblem::ContentChanged:
            return words.verifyWhyContentChanged;
        case SignatureProblem::BadSignature:
            return words.verifyWhyBadSignature;
        case SignatureProblem::UntrustedSigner:
            return words.verifyWhyUntrusted;
        case SignatureProblem::NoTrustedCertificates:
            return words.verifyWhyNoTrusted;
        case SignatureProblem::Unavailable:
            return words.verifyWhyUnavailable;
        default:
            return words.verifyWhyUnreadableSignature;
    }
}

// What was found, whichever way it is told.
struct Finding {
    // Starts as Unreadable, so a Finding returned before the signature is checked already has the
    // right row.
    VerdictRow row = VerdictRow::Unreadable;
    std::string why;     // in the language
    std::string reason;  // in English, with OpenSSL's words
    std::string signer;
    std::optional<std::int64_t> signedMs;
    std::optional<std::string> sha256;
    QJsonArray clears;  // those the JSON certifies, when it verified
};

// The clears the certificate's JSON gives a page of their own.
QJsonArray CertifiedClears(const QByteArray& json) {
    QJsonArray clears;
    // Text that is not JSON, or has no clears array, gives an empty array here instead of an
    // error, so the loop simply does not run.
    const QJsonArray all =
        QJsonDocument::fromJson(json).object()[QStringLiteral("clears")].toArray();
    for (const QJsonValue value : all) {
        const QJsonObject clear = value.toObject();
        // toBool is false for a missing or non-boolean value, so only an explicit true keeps a
        // clear.
        if (!clear[QStringLiteral("certificate")].toBool()) continue;
        QJsonObject kept;
        for (const char* key : {"serial", "clear", "started_utc", "ended_utc", "page"}) {
            kept[QLatin1String(key)] = clear[QLatin1String(key)];
        }
        clears.append(kept);
    }
    return clears;
}

// Reads the JSON, the signature and the trusted certificates in that order and stops at the first
// that cannot be read. The hash is taken right after the JSON, so it is still reported when a
// later file is missing.
Finding Check(const CliOptions& options, const std::string& signatureFile,
              const CertificateWords& words) {
    Finding finding;
    // Returns a copy of the finding as filled so far, with the row left at Unreadable.
    const auto unreadable = [&](const std::string& file) {
        finding.why = WithValue(words.verifyWhyUnreadableFile, "FILE", file);
        finding.reason = file + " cannot be read";
        return finding;
    };
    const std::optional<QByteArray> json = WholeFile(options.verifyFile);
    if (!json) return unreadable(options.verifyFile);
    finding.sha256 = Sha256Hex(View(*json));
    const std::optional<QByteArray> signature = WholeFile(signatureFile);
    if (!signature) return unreadable(signatureFile);
    // Starts as an empty value rather than nullopt, so that with no trusted file named the check
    // goes on with empty bytes, and nullopt below can only mean that a named file could not be
    // read.
    std::optional<QByteArray> trusted = QByteArray();
    if (!options.trustedCa.empty()) trusted = WholeFile(options.trustedCa);
    if (!trusted) return unreadable(options.trustedCa);

    const SignatureCheck check = VerifySignature(View(*json), View(*signature), View(*trusted));
    finding.row = RowOf(check.failure.problem);
    // Signer and time are copied before the outcome is looked at, so a failed check can still tell
    // what it found of them.
    finding.signer = check.signer;
    finding.signedMs = check.signedMs;
    if (check.verified) {
        finding.row = VerdictRow::Verified;
        // Clears are taken from the JSON only here, once the signature has verified, so content
        // that failed the check is never listed as certified.
        finding.clears = CertifiedClears(*json);
    } else {
        finding.why = WhyOf(check.failure.problem, words);
        finding.reason = check.failure.reason;
    }
    return finding;
}

// UTC as "2027-01-03T16:53:50.000Z", the local time with its offset, as the certificate's JSON
// writes its times.
QJsonValue IsoTime(const std::optional<std::int64_t>& ms, const std::optional<QTimeZone>& zone) {
    // A missing time becomes null. Without a zone the time is UTC: 0 ms gives
    // 1970-01-01T00:00:00.000Z.
    if (!ms) return QJsonValue::Null;
    const QDateTime time = zone ? QDateTime::fromMSecsSinceEpoch(*ms, *zone)
                                : QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    return time.toString(Qt::ISODateWithMs);
}

// Lets a reader of the JSON tell an unknown value by null instead of by an empty string.
QJsonValue TextOrNull(const std::string& text) {
    return text.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromStdString(text));
}

void PrintJson(const CliOptions& options, const std::string& signatureFile,
               const Finding& finding) {
    const JsonSchema& schema = SchemaOf(Document::CertificateVerify);
    // Every key is written whatever the outcome, with null or an empty array where nothing is
    // known. The verdict's word is looked up by the row's number, so the words of
    // WordKind::Verdict must keep the order of VerdictRow.
    QJsonObject document{
        {QStringLiteral("schema"), QString::fromLatin1(schema.name)},
        {QStringLiteral("schema_version"), schema.version},
        {QStringLiteral("file"), QString::fromLocal8Bit(options.verifyFile)},
        {QStringLiteral("signature_file"), QString::fromLocal8Bit(signatureFile)},
        {QStringLiteral("trusted"), options.trustedCa.empty()
                                        ? QJsonValue(QJsonValue::Null)
                                        : QJsonValue(QString::fromLocal8Bit(options.trustedCa))},
        {QStringLiteral("verified"), finding.row == VerdictRow::Verified},
        {QStringLiteral("verdict"),
         QString::fromLatin1(WordAt(WordKind::Verdict, static_cast<std::size_t>(finding.row)))},
        {QStringLiteral("reason_text"), TextOrNull(finding.reason)},
        {QStringLiteral("signer"), TextOrNull(finding.signer)},
        {QStringLiteral("signed_utc"), IsoTime(finding.signedMs, std::nullopt)},
        {QStringLiteral("signed_local"), IsoTime(finding.signedMs, LocalZone())},
        {QStringLiteral("sha256"), TextOrNull(finding.sha256.value_or(""))},
        {QStringLiteral("clears"), finding.clears},
    };
    // Compact form puts the whole document on one line.
    std::printf("%s\n", QJsonDocument(document).toJson(QJsonDocument::Compact).constData());
}

void PrintText(const CliOptions& options, const Finding& finding, const CertificateWords& words) {
    const QTimeZone zone = LocalZone();
    const std::string& file = options.verifyFile;
    std::string out =
        finding.row == VerdictRow::Verified
            ? WithValue(words.verifyVerified, "FILE", file)
            : WithValue(WithValue(words.verifyNotVerified, "FILE", file), "WHY", finding.why);
    out += "\n";
    // Either fact is enough to print both lines; the one that is missing shows the word for
    // unknown.
    if (finding.signedMs || !finding.signer.empty()) {
        out += WithValue(words.verifySigner, "SIGNER",
                         finding.signer.empty() ? words.verifyUnknown : finding.signer) +
               "\n";
        out += WithValue(words.verifySignedAt, "TIME",
                         finding.signedMs ? ShownTime(*finding.signedMs, zone)
                                          : std::string(words.verifyUnknown)) +
               "\n";
    }
    if (finding.sha256) {
        out +=
            WithValue(WithValue(words.verifySha256, "FILE", file), "SHA", *finding.sha256) + "\n";
    }
    for (const QJsonValue value : finding.clears) {
        const QJsonObject clear = value.toObject();
        // A clear without a start time is shown by its end time.
        QString utc = clear[QStringLiteral("started_utc")].toString();
        if (utc.isEmpty()) utc = clear[QStringLiteral("ended_utc")].toString();
        const QDateTime time = QDateTime::fromString(utc, Qt::ISODateWithMs);
        // A time that does not parse is shown as the JSON has it, so the clear still gets its
        // line.
        const std::string shown =
            time.isValid() ? ShownTime(time.toMSecsSinceEpoch(), zone) : utc.toStdString();
        std::string line = WithValue(words.verifyClear, "SERIAL",
                                     clear[QStringLiteral("serial")].toString().toStdString());
        line = WithValue(line, "TIME", shown);
        out += WithValue(line, "CLEAR", clear[QStringLiteral("clear")].toString().toStdString()) +
               "\n";
    }
    // Written with fputs because file names and clears may hold a percent sign, which printf would
    // take for a format.
    std::fputs(out.c_str(), stdout);
}

}  // namespace

int RunCertificateVerify(const CliOptions& options) {
    const CertificateWords& words = CertificateWordsOf(LanguageIndex);
    // Without a signature option, the one beside the JSON is used: A.json is checked against
    // A.json.p7s.
    const std::string signatureFile =
        options.signature.empty() ? SignatureFileOf(options.verifyFile) : options.signature;
    const Finding finding = Check(options, signatureFile, words);
    // Kept off stdout so that the JSON document stays parseable there. A verified finding has no
    // reason, so nothing is written for it.
    if (!finding.reason.empty()) {
        std::fprintf(stderr, "razidoziv-cli: %s: %s\n", options.verifyFile.c_str(),
                     finding.reason.c_str());
    }
    if (options.json) {
        PrintJson(options, signatureFile, finding);
    } else {
        PrintText(options, finding, words);
    }
    return StatusOf(finding.row);
}

}  // namespace razidoziv::cli
