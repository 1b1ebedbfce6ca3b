// The certificate gathered here, from the records, the journal and the machine-wide settings,
// and drawn by razidoziv-certificate, a program of its own: razidoziv-cli stays with Qt Core,
// and only that program loads Qt Gui.
#include "CertificateCommand.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "Certificate.h"
#include "CertificateSignature.h"
#include "CertificateSigning.h"
#include "CertificateVerify.h"
#include "CertificateWords.h"
#include "ClearJournal.h"
#include "ClearRecord.h"
#include "ClearRecordClears.h"
#include "ClearRecordReader.h"
#include "ExitStatus.h"
#include "LocalTime.h"
#include "RecordReport.h"
#include "RecordVerification.h"
#include "Settings.h"
#include "StagedFile.h"

namespace razidoziv::cli {
namespace {

constexpr char Renderer[] = "razidoziv-certificate";

// Both records, the machine's first, every line of them.
std::vector<RecordEvent> RecordLines() {
    std::vector<std::string> paths;
    std::vector<RecordReading> readings = ReadRecords({}, LanguageIndex, paths);
    return MergedByTime(readings);
}

namespace fs = std::filesystem;

// What can witness the clears here, and the tool's entries in the system's log when it is the
// journal. A trial (the tests) leaves the machine's journal alone, as it keeps its clears out
// of it.
CertificateWitness ReadWitness(const std::vector<JournalSelection>& selections,
                               std::vector<JournalClearEntry>& entries) {
    if (std::getenv("RAZIDOZIV_NO_SYSTEM_LOG") != nullptr) return CertificateWitness::NoSystemLog;
    switch (LogWitnessHere()) {
        case LogWitness::NoLog:
            return CertificateWitness::NoJournal;
        case LogWitness::NamesNoSender:
            return CertificateWitness::EventLog;
        case LogWitness::Journal:
            break;
    }
    std::string error;
    for (const JournalSelection& selection : selections) {
        const bool read = ReadClearEntries(
            {}, selection,
            [&entries](JournalClearEntry&& entry) { entries.push_back(std::move(entry)); }, error);
        if (!read) {
            std::fprintf(stderr,
                         "razidoziv-cli: the system journal cannot be read (%s); no clear is "
                         "certified without it\n",
                         error.c_str());
            entries.clear();
            return CertificateWitness::JournalUnread;
        }
    }
    return CertificateWitness::Journal;
}

// Whether the file at output is the record, or would be made where it belongs: compared by
// the file itself (device and inode), whatever the path's spelling.
bool IsTheRecord(const fs::path& output, const std::string& record) {
    if (record.empty()) return false;
    std::error_code error;
    if (fs::exists(output, error)) return fs::equivalent(output, record, error) && !error;
    const fs::path place(record);
    return output.filename() == place.filename() &&
           fs::equivalent(output.parent_path(), place.parent_path(), error) && !error;
}

// The drawing program: beside razidoziv-cli (the build, Windows), else where the package puts
// it; the name as given when it is in neither place, for the error to name.
QString RendererPath() {
    const QDir here(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(Renderer);
    const QString found = QStandardPaths::findExecutable(
        name, {here.absolutePath(),
               QDir::cleanPath(here.filePath(QStringLiteral(RAZIDOZIV_CERTIFICATE_FROM_PROGRAM)))});
    return found.isEmpty() ? name : found;
}

// What the pages say of the signed JSON beside them; nothing for an unsigned certificate.
struct SignedPages {
    QString json;  // the file's name, as the customer gets it beside the PDF
    QString sha256;
    QString signature;
    QString signer;
};

bool Draw(const QJsonObject& document, const QString& output, bool force,
          const std::optional<SignedPages>& signedPages) {
    QProcess drawing;
    drawing.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments;
    if (force) arguments << QStringLiteral("--force");
    if (signedPages) {
        arguments << QStringLiteral("--signed") << signedPages->json << signedPages->sha256
                  << signedPages->signature << signedPages->signer;
    }
    drawing.start(RendererPath(), arguments << output);
    if (!drawing.waitForStarted(-1)) {
        std::fprintf(stderr, "razidoziv-cli: %s cannot be started (%s)\n",
                     RendererPath().toLocal8Bit().constData(),
                     drawing.errorString().toLocal8Bit().constData());
        return false;
    }
    drawing.write(QJsonDocument(document).toJson(QJsonDocument::Compact));
    drawing.closeWriteChannel();
    drawing.waitForFinished(-1);
    return drawing.exitStatus() == QProcess::NormalExit && drawing.exitCode() == 0;
}

// The JSON (what --json prints, written as true) and its signature beside the PDF, then the
// PDF with the JSON's SHA-256; all three are written, or none.
bool DrawSigned(QJsonObject& document, const QString& output, bool force,
                const SigningIdentity& signer, std::string& sha256) {
    document[QStringLiteral("written")] = true;
    const QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n';
    const std::string_view bytes(json.constData(), static_cast<std::size_t>(json.size()));
    std::string signature;
    SignatureFailure failure;
    const SignedFiles beside = SignedFilesBeside(output.toStdString());
    StagedFile jsonFile(QString::fromStdString(beside.json), force);
    StagedFile signatureFile(QString::fromStdString(beside.signature), force);
    std::string error;
    // A file's reason, with the file it is about.
    const auto of = [&error](const std::string& file, bool done) {
        if (!done) error = file + ": " + error;
        return done;
    };
    bool done = SignDetached(signer, bytes, signature, failure);
    if (!done) error = "the certificate could not be signed: " + failure.reason;
    done = done && of(beside.json, jsonFile.Write(json, error)) &&
           of(beside.signature,
              signatureFile.Write(
                  QByteArray(signature.data(), static_cast<qsizetype>(signature.size())), error));
    sha256 = Sha256Hex(bytes);
    const auto name = [](const std::string& path) {
        return QFileInfo(QString::fromStdString(path)).fileName();
    };
    done =
        done && Draw(document, output, force,
                     SignedPages{name(beside.json), QString::fromStdString(sha256),
                                 name(beside.signature), QString::fromStdString(signer.Subject())});
    if (done) {
        // The files are a set: a PDF whose JSON or signature is missing is taken back, and so is
        // the JSON this run put there (never one that came there meanwhile).
        const bool jsonIn = of(beside.json, jsonFile.Commit(error));
        done = jsonIn && of(beside.signature, signatureFile.Commit(error));
        if (!done) QFile::remove(output);
        if (!done && jsonIn) QFile::remove(QString::fromStdString(beside.json));
    }
    if (!error.empty()) std::fprintf(stderr, "razidoziv-cli: %s\n", error.c_str());
    document[QStringLiteral("written")] = done;
    return done;
}

void PrintText(const CertificateSet& set, bool written, const std::string& output,
               const std::string& sha256) {
    const CertificateWords& words = CertificateWordsOf(LanguageIndex);
    const QTimeZone zone = LocalZone();
    std::string out;
    for (const QJsonValue value : set.document[QStringLiteral("clears")].toArray()) {
        const QJsonObject clear = value.toObject();
        QString utc = clear[QStringLiteral("started_utc")].toString();
        if (utc.isEmpty()) utc = clear[QStringLiteral("ended_utc")].toString();
        const std::optional<std::int64_t> ms = IsoTimeMs(utc.toStdString());
        const std::string time = ms ? ShownTime(*ms, zone) : utc.toStdString();
        const bool refused =
            ClearedAsRecorded(clear) && !clear[QStringLiteral("certificate")].toBool();
        std::string line = clear[QStringLiteral("certificate")].toBool() ? words.certified
                           : refused
                               ? WithValue(words.notWitnessed, "WHY", NotWitnessedWhy(clear, words))
                               : words.notCertified;
        line = WithValue(line, "SERIAL", clear[QStringLiteral("serial")].toString().toStdString());
        line = WithValue(line, "TIME", time);
        line = WithValue(line, "N", std::to_string(clear[QStringLiteral("page")].toInt()));
        line = WithValue(line, "OUTCOME",
                         CertificateOutcomeWord(
                             clear[QStringLiteral("outcome")].toString().toStdString(), words));
        out += line + "\n";
    }
    for (const QJsonValue value : set.document[QStringLiteral("serials")].toArray()) {
        const QJsonObject serial = value.toObject();
        if (serial[QStringLiteral("clears")].toInt() > 0) continue;
        out += WithValue(words.summaryNoClear, "SERIAL",
                         serial[QStringLiteral("serial")].toString().toStdString()) +
               "\n";
    }
    if (!written) {
        out += WithValue(words.notWritten, "FILE", output);
    } else if (set.pages == 1) {
        out += WithValue(words.writtenOnePage, "FILE", output);
    } else {
        out +=
            WithValue(WithValue(words.written, "FILE", output), "PAGES", std::to_string(set.pages));
    }
    if (written && !sha256.empty()) {
        const SignedFiles beside = SignedFilesBeside(output);
        out += "\n" + WithValue(WithValue(WithValue(words.signedWritten, "JSON", beside.json),
                                          "SIGNATURE", beside.signature),
                                "SHA", sha256);
    }
    std::printf("%s\n", out.c_str());
}

}  // namespace

bool CertificateOptionsValid(const CliOptions& options, std::string& error) {
    if (options.verify) {
        if (options.verifyFile.empty()) {
            error = "certificate --verify needs the certificate's JSON file";
            return false;
        }
        if (!options.serials.empty() || !options.output.empty() || options.force ||
            !options.since.empty() || !options.signKey.empty() || !options.signCert.empty()) {
            error = "certificate --verify takes the file, --ca, --signature, --json and --language";
            return false;
        }
        return true;
    }
    if (!options.signature.empty() || !options.trustedCa.empty()) {
        error = std::string(options.signature.empty() ? "--ca" : "--signature") +
                " belongs to certificate --verify";
        return false;
    }
    if (options.signKey.empty() != options.signCert.empty()) {
        error = "--sign-key and --sign-cert go together: the key and its certificate";
        return false;
    }
    if (!options.signKey.empty() && options.output.empty()) {
        error = "--sign-key and --sign-cert belong to certificate --output";
        return false;
    }
    if (options.output.empty() && !options.json) {
        error = "certificate needs --output with the PDF file to write, or --json";
        return false;
    }
    if (options.force && options.output.empty()) {
        error = "--force belongs to certificate --output";
        return false;
    }
    if (options.output.empty()) return true;
    std::vector<std::string> written{options.output};
    if (!options.signKey.empty()) {
        const SignedFiles beside = SignedFilesBeside(options.output);
        written.insert(written.end(), {beside.json, beside.signature});
    }
    for (const std::string& file : written) {
        const std::string named = file == options.output ? "--output " + file : file;
        const fs::path path = fs::absolute(fs::path(file));
        for (const RecordScope scope : {RecordScope::Machine, RecordScope::Operator}) {
            if (IsTheRecord(path, ClearRecordPath(scope))) {
                error = named + " is the record of clears (" + ClearRecordPath(scope) +
                        "), which a certificate never replaces";
                return false;
            }
        }
        std::error_code status;
        if (!options.force && fs::symlink_status(path, status).type() != fs::file_type::not_found &&
            !status) {
            error = named + " exists; --force replaces it";
            return false;
        }
    }
    return true;
}

int RunCertificate(const CliOptions& options) {
    if (options.verify) return RunCertificateVerify(options);
    // The key is checked before anything is gathered or written.
    SigningIdentity signer;
    const bool signing = !options.signKey.empty();
    if (signing) {
        std::string error;
        if (!LoadSigner(options.signKey, options.signCert, signer, error)) {
            std::fprintf(stderr, "razidoziv-cli: %s; nothing was written\n", error.c_str());
            return ExitNoCertificate;
        }
    }
    const std::vector<RecordEvent> lines = RecordLines();
    const std::vector<RecordClear> clears = ClearsOfLines(lines);

    CertificateRequest request;
    request.serials = options.serials;
    request.sinceMs = options.sinceMs;
    request.organisation = CertificateOrganisation;
    request.language = LanguageIndex;
    request.program = "razidoziv-cli";
    request.version = RAZIDOZIV_VERSION;
    request.issuedMs = QDateTime::currentMSecsSinceEpoch();
    const bool drawn = !options.output.empty();
    const QString output =
        drawn ? QFileInfo(QString::fromLocal8Bit(options.output)).absoluteFilePath() : QString();
    request.output = output.toStdString();
    request.trust = TrustRuleHere({}, {});
    std::vector<JournalClearEntry> journal;
    request.witness = ReadWitness(WitnessSelections(lines, clears, request), journal);
    CertificateSet set = MakeCertificates(lines, clears, journal, request);

    // A file with nothing in it is not written: no clear of any named module was found.
    std::string sha256;
    const bool written = drawn && set.pages > 0 &&
                         (signing ? DrawSigned(set.document, output, options.force, signer, sha256)
                                  : Draw(set.document, output, options.force, std::nullopt));
    if (options.json) {
        set.document[QStringLiteral("written")] = written;
        std::printf("%s\n", QJsonDocument(set.document).toJson(QJsonDocument::Compact).constData());
    } else {
        PrintText(set, written, options.output, written ? sha256 : std::string());
    }
    const bool whole = drawn ? written : set.pages > 0;
    return whole && set.everySerialCertified ? ExitDone : ExitNoCertificate;
}

}  // namespace razidoziv::cli
