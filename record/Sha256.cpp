/*
 * Hashes bytes with SHA-256 through Qt and returns the digest as text.
 */
#include <QByteArray>
#include <QCryptographicHash>

#include "CertificateSignature.h"

namespace razidoziv {

// The length is passed explicitly, so zero bytes are hashed too; even empty input gives 64
// lowercase hex digits.
std::string Sha256Hex(std::string_view bytes) {
    return QCryptographicHash::hash(
               QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
               QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

}  // namespace razidoziv
