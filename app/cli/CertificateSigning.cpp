/*
 * Derives the names of a certificate's JSON and signature files, and loads a key and its
 * certificate into one signing identity. The names come from the PDF's path alone, without a look
 * at the disk. The key is read before the certificate, so each later way out of the loading has to
 * forget it first.
 */
#include "CertificateSigning.h"

#include <QFile>

#include "SigningKeyFile.h"

namespace razidoziv::cli {

SignedFiles SignedFilesBeside(const std::string& pdf) {
    const std::string suffix = ".pdf";
    std::string base = pdf;
    // The name must be longer than the suffix, so a file called just .pdf becomes .pdf.json. Case
    // is ignored: A.PDF gives A.json.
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
    // Done before the result is looked at, so success and failure both pass through it.
    ForgetKey(key);
    if (!loaded) {
        // A mismatch names both files, as either may be the wrong one; NoKey blames the key, any
        // other problem the certificate.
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

}  // namespace razidoziv::cli
