#include "CertificateSigning.h"

#include <QFile>
#include <QFileInfo>

#include "SigningKeyFile.h"

namespace razidoziv::cli {

SignedFiles SignedFilesBeside(const std::string& pdf) {
    const std::string suffix = ".pdf";
    std::string base = pdf;
    if (base.size() > suffix.size() &&
        QString::fromStdString(base.substr(base.size() - suffix.size()))
                .compare(QString::fromStdString(suffix), Qt::CaseInsensitive) == 0) {
        base.resize(base.size() - suffix.size());
    }
    const std::string json = base + ".json";
    return {json, SignatureFileOf(json)};
}

std::string SignatureFileOf(const std::string& json) {
    return json + ".p7s";
}

bool LoadSigner(const std::string& keyFile, const std::string& certificateFile,
                SigningIdentity& signer, std::string& error) {
    std::string key;
    std::string reason;
    if (!ReadSigningKeyFile(keyFile, key, reason)) {
        error = "the signing key " + keyFile + " is refused: " + reason;
        return false;
    }
    QFile certificate(QString::fromLocal8Bit(certificateFile));
    if (!certificate.open(QIODevice::ReadOnly)) {
        ForgetKey(key);
        error = "the signing certificate " + certificateFile + " cannot be read (" +
                certificate.errorString().toStdString() + ")";
        return false;
    }
    const QByteArray pem = certificate.readAll();
    SignatureFailure failure;
    const bool loaded =
        LoadSigningIdentity(key, std::string_view(pem.constData(), pem.size()), signer, failure);
    ForgetKey(key);
    if (!loaded) {
        if (failure.problem == SignatureProblem::KeyNotOfCertificate) {
            error = "the signing key " + keyFile + " and the certificate " + certificateFile +
                    " do not belong together: " + failure.reason;
        } else {
            error = (failure.problem == SignatureProblem::NoKey
                         ? "the signing key " + keyFile
                         : "the signing certificate " + certificateFile) +
                    " is refused: " + failure.reason;
        }
    }
    return loaded;
}

StagedFile::StagedFile(const QString& path, bool replace)
    : path_(path),
      replace_(replace),
      saved_(path),
      fresh_(QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() +
             QStringLiteral(".XXXXXX")) {}

bool StagedFile::Write(const QByteArray& bytes, std::string& error) {
    QFileDevice& file = replace_ ? static_cast<QFileDevice&>(saved_) : fresh_;
    if (!file.open(QIODevice::WriteOnly)) {
        error = path_.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    if (!replace_) {
        fresh_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    if (file.write(bytes) != bytes.size()) {
        error = path_.toStdString() + ": " + file.errorString().toStdString();
        if (replace_) saved_.cancelWriting();
        return false;
    }
    return true;
}

bool StagedFile::Commit(std::string& error) {
    if (replace_) {
        if (saved_.commit()) return true;
        error = path_.toStdString() + ": " + saved_.errorString().toStdString();
        return false;
    }
    // Never over a file that came there meanwhile.
    if (fresh_.flush() && fresh_.rename(path_)) {
        fresh_.setAutoRemove(false);
        return true;
    }
    error = path_.toStdString() + ": " +
            (QFileInfo::exists(path_) ? std::string("the file exists")
                                      : fresh_.errorString().toStdString());
    return false;
}

}  // namespace razidoziv::cli
