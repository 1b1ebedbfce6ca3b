#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace razidoziv {

// A certificate of clearing that its customer can check offline: the certificate's JSON signed
// with the organisation's key as a detached CMS signature (DER, binary content, the signer's
// certificate inside), which `openssl cms -verify -binary -inform DER -in F.p7s -content F
// -CAfile ORG.pem` checks as well as VerifySignature does. Nothing here throws: every failure
// is a value with its reason, OpenSSL's own words appended.

enum class SignatureProblem {
    None,
    Unavailable,          // this build signs and checks nothing
    NoKey,                // the key cannot be read as a private key
    NoCertificate,        // the certificate cannot be read
    KeyNotOfCertificate,  // the key is not the one the certificate names
    SigningFailed,
    UnreadableSignature,    // not a CMS signature
    NoTrustedCertificates,  // the trusted certificates (the CA file) cannot be read
    ContentChanged,         // the content is not what was signed
    BadSignature,           // the signature is not the signer's key's
    UntrustedSigner,        // the signer chains to no trusted certificate
};

struct SignatureFailure {
    SignatureProblem problem = SignatureProblem::None;
    std::string reason;  // English, for a person
};

// The organisation's key and certificate (and any certificates of its chain that follow it in
// the file), checked to belong together. The key stays in this process's memory only.
class SigningIdentity {
  public:
    SigningIdentity();
    ~SigningIdentity();
    SigningIdentity(SigningIdentity&&) noexcept;
    SigningIdentity& operator=(SigningIdentity&&) noexcept;

    // The certificate's subject, as RFC 2253 writes it ("CN=Bench 3,O=ACME Recycling").
    std::string Subject() const;

    struct Held;

  private:
    friend bool LoadSigningIdentity(std::string_view, std::string_view, SigningIdentity&,
                                    SignatureFailure&);
    friend bool SignDetached(const SigningIdentity&, std::string_view, std::string&,
                             SignatureFailure&);
    std::unique_ptr<Held> held_;
};

// keyPem: the private key's bytes (PEM, not protected by a passphrase); certificate: the
// signer's certificate (PEM), first in its file. False when either cannot be read or the key
// is not the certificate's.
bool LoadSigningIdentity(std::string_view keyPem, std::string_view certificatePem,
                         SigningIdentity& identity, SignatureFailure& failure);

// The detached signature of content, DER, into signature.
bool SignDetached(const SigningIdentity& identity, std::string_view content, std::string& signature,
                  SignatureFailure& failure);

struct SignatureCheck {
    bool verified = false;
    SignatureFailure failure;  // when not verified
    // Known once the signature could be read, whether or not it holds.
    std::string signer;                    // the signer certificate's subject
    std::optional<std::int64_t> signedMs;  // its signing time, ms since 1970 UTC
};

// Whether signature (DER) is a signature of content by a signer whose certificate chains to
// one of the trusted certificates in the PEM trustedPem (a CA's, or the signer's own when it is
// self-signed); with trustedPem empty, to the system's trusted certificates.
SignatureCheck VerifySignature(std::string_view content, std::string_view signature,
                               std::string_view trustedPem);

// SHA-256 of the bytes, 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace razidoziv
