// Signatures by OpenSSL's CMS, as its own cms command makes and checks them.
#include "CertificateSignature.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace razidoziv {
namespace {

template <typename T, void (*Free)(T*)>
struct Freed {
    void operator()(T* p) const { Free(p); }
};

void FreeBio(BIO* bio) {
    BIO_free(bio);
}
void FreeCerts(STACK_OF(X509) * certs) {
    sk_X509_pop_free(certs, X509_free);
}
void FreeTime(ASN1_TIME* time) {
    ASN1_TIME_free(time);
}

using Bio = std::unique_ptr<BIO, Freed<BIO, FreeBio>>;
using Key = std::unique_ptr<EVP_PKEY, Freed<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freed<X509, X509_free>>;
using Certificates = std::unique_ptr<STACK_OF(X509), Freed<STACK_OF(X509), FreeCerts>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Freed<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Store = std::unique_ptr<X509_STORE, Freed<X509_STORE, X509_STORE_free>>;
using Time = std::unique_ptr<ASN1_TIME, Freed<ASN1_TIME, FreeTime>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Freed<EVP_MD_CTX, EVP_MD_CTX_free>>;

// A memory BIO that reads the bytes in place; nullptr for more than an int can count.
Bio Reading(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    return Bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

// What OpenSSL queued about the last calls, taken off its queue, so that the next call's words
// are its own.
std::string Drained() {
    std::string words;
    const char* data = nullptr;
    int flags = 0;
    for (unsigned long code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags);
         code != 0; code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags)) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        if (!words.empty()) words += "; ";
        words += text;
        if ((flags & ERR_TXT_STRING) != 0 && data != nullptr && *data != '\0') {
            words += " (";
            words += data;
            words += ")";
        }
    }
    return words;
}

bool Failed(SignatureFailure& failure, SignatureProblem problem, std::string reason) {
    const std::string openssl = Drained();
    failure.problem = problem;
    failure.reason = openssl.empty() ? std::move(reason) : reason + " (OpenSSL: " + openssl + ")";
    return false;
}

// Never a prompt for a passphrase: a protected key is refused.
int NoPassphrase(char*, int, int, void*) {
    return -1;
}

std::string SubjectOf(const X509* certificate) {
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || X509_NAME_print_ex(out.get(), X509_get_subject_name(certificate), 0,
                                   XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0) {
        return {};
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// Every certificate of a PEM text, in its order; empty when there is none.
Certificates CertificatesOf(std::string_view pem) {
    Certificates certificates(sk_X509_new_null());
    Bio in = Reading(pem);
    if (!certificates || !in) return certificates;
    while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, NoPassphrase, nullptr)) {
        if (sk_X509_push(certificates.get(), certificate) <= 0) X509_free(certificate);
    }
    // The end of the text is queued as an error too.
    Drained();
    return certificates;
}

// The time an ASN.1 time stands for, in ms since 1970 UTC, by OpenSSL's own arithmetic.
std::optional<std::int64_t> MsOf(const ASN1_TIME* time) {
    Time epoch(ASN1_TIME_set(nullptr, 0));
    int days = 0;
    int seconds = 0;
    if (!epoch || ASN1_TIME_diff(&days, &seconds, epoch.get(), time) != 1) return std::nullopt;
    return (static_cast<std::int64_t>(days) * 86400 + seconds) * 1000;
}

std::optional<std::int64_t> SigningTime(CMS_SignerInfo* signer) {
    const int at = CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1);
    if (at < 0) return std::nullopt;
    const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(CMS_signed_get_attr(signer, at), 0);
    if (value == nullptr) return std::nullopt;
    if (value->type == V_ASN1_UTCTIME) return MsOf(value->value.utctime);
    if (value->type == V_ASN1_GENERALIZEDTIME) return MsOf(value->value.generalizedtime);
    return std::nullopt;
}

// The certificate of the signer among those the signature carries.
X509* SignerCertificate(CMS_SignerInfo* signer, STACK_OF(X509) * carried) {
    for (int i = 0; carried != nullptr && i < sk_X509_num(carried); ++i) {
        X509* certificate = sk_X509_value(carried, i);
        if (CMS_SignerInfo_cert_cmp(signer, certificate) == 0) return certificate;
    }
    return nullptr;
}

// Whether the message digest the signer signed is the content's: false means the content is
// not what was signed.
bool DigestMatches(CMS_SignerInfo* signer, std::string_view content) {
    X509_ALGOR* algorithm = nullptr;
    CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &algorithm, nullptr);
    const ASN1_OBJECT* object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
    const EVP_MD* kind = object == nullptr ? nullptr : EVP_get_digestbyobj(object);
    const auto* signed_digest = static_cast<const ASN1_OCTET_STRING*>(CMS_signed_get0_data_by_OBJ(
        signer, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
    if (kind == nullptr || signed_digest == nullptr) return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(content.data(), content.size(), digest, &length, kind, nullptr) != 1) {
        return false;
    }
    return static_cast<unsigned int>(ASN1_STRING_length(signed_digest)) == length &&
           std::memcmp(ASN1_STRING_get0_data(signed_digest), digest, length) == 0;
}

// Whether the signer's signature over what it signed is by the key of its certificate.
bool SignedByItsCertificate(CMS_SignerInfo* signer, X509* certificate) {
    CMS_SignerInfo_set1_signer_cert(signer, certificate);
    return CMS_SignerInfo_verify(signer) == 1;
}

// The certificates trusted: those of the PEM text, or the system's where it is empty.
bool Trusting(X509_STORE* store, std::string_view trustedPem) {
    if (trustedPem.empty()) return X509_STORE_set_default_paths(store) == 1;
    const Certificates trusted = CertificatesOf(trustedPem);
    const int count = trusted ? sk_X509_num(trusted.get()) : 0;
    for (int i = 0; i < count; ++i) {
        if (X509_STORE_add_cert(store, sk_X509_value(trusted.get(), i)) != 1) return false;
    }
    return count > 0;
}

}  // namespace

struct SigningIdentity::Held {
    Key key;
    Certificate certificate;
    Certificates chain;  // those after the signer's in its file
};

SigningIdentity::SigningIdentity() = default;
SigningIdentity::~SigningIdentity() = default;
SigningIdentity::SigningIdentity(SigningIdentity&&) noexcept = default;
SigningIdentity& SigningIdentity::operator=(SigningIdentity&&) noexcept = default;

std::string SigningIdentity::Subject() const {
    return held_ ? SubjectOf(held_->certificate.get()) : std::string();
}

bool LoadSigningIdentity(std::string_view keyPem, std::string_view certificatePem,
                         SigningIdentity& identity, SignatureFailure& failure) {
    Drained();
    auto held = std::make_unique<SigningIdentity::Held>();
    {
        Bio in = Reading(keyPem);
        if (in) held->key.reset(PEM_read_bio_PrivateKey(in.get(), nullptr, NoPassphrase, nullptr));
    }
    if (!held->key) {
        return Failed(failure, SignatureProblem::NoKey,
                      "no private key in it (a PEM key without a passphrase is needed)");
    }
    held->chain = CertificatesOf(certificatePem);
    if (!held->chain || sk_X509_num(held->chain.get()) == 0) {
        return Failed(failure, SignatureProblem::NoCertificate, "no PEM certificate in it");
    }
    held->certificate.reset(sk_X509_shift(held->chain.get()));
    if (X509_check_private_key(held->certificate.get(), held->key.get()) != 1) {
        return Failed(failure, SignatureProblem::KeyNotOfCertificate,
                      "the key is not the one the certificate " +
                          SubjectOf(held->certificate.get()) + " names");
    }
    identity.held_ = std::move(held);
    failure = {};
    return true;
}

bool SignDetached(const SigningIdentity& identity, std::string_view content, std::string& signature,
                  SignatureFailure& failure) {
    Drained();
    if (!identity.held_) return Failed(failure, SignatureProblem::NoKey, "no key loaded");
    Bio in = Reading(content);
    if (!in) return Failed(failure, SignatureProblem::SigningFailed, "the content is too large");
    Cms cms(CMS_sign(identity.held_->certificate.get(), identity.held_->key.get(),
                     identity.held_->chain.get(), in.get(), CMS_DETACHED | CMS_BINARY));
    Bio out(BIO_new(BIO_s_mem()));
    if (!cms || !out || i2d_CMS_bio(out.get(), cms.get()) != 1) {
        return Failed(failure, SignatureProblem::SigningFailed, "the signature was not made");
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    signature.assign(data, size > 0 ? static_cast<std::size_t>(size) : 0);
    failure = {};
    return true;
}

SignatureCheck VerifySignature(std::string_view content, std::string_view signature,
                               std::string_view trustedPem) {
    Drained();
    SignatureCheck check;
    Cms cms;
    {
        Bio in = Reading(signature);
        if (in) cms.reset(d2i_CMS_bio(in.get(), nullptr));
    }
    STACK_OF(CMS_SignerInfo)* signers = cms ? CMS_get0_SignerInfos(cms.get()) : nullptr;
    if (!cms || signers == nullptr || sk_CMS_SignerInfo_num(signers) != 1) {
        Failed(check.failure, SignatureProblem::UnreadableSignature,
               "not a CMS signature by one signer");
        return check;
    }
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);
    const Certificates carried(CMS_get1_certs(cms.get()));
    X509* signerCertificate = SignerCertificate(signer, carried.get());
    if (signerCertificate != nullptr) check.signer = SubjectOf(signerCertificate);
    check.signedMs = SigningTime(signer);

    Store store(X509_STORE_new());
    if (!store || !Trusting(store.get(), trustedPem)) {
        Failed(check.failure, SignatureProblem::NoTrustedCertificates,
               trustedPem.empty() ? "the system's trusted certificates cannot be read"
                                  : "no PEM certificate among the trusted certificates");
        return check;
    }
    Drained();

    Bio data = Reading(content);
    if (!data) {
        Failed(check.failure, SignatureProblem::ContentChanged, "the content is too large");
        return check;
    }
    if (CMS_verify(cms.get(), nullptr, store.get(), data.get(), nullptr, CMS_BINARY) == 1) {
        Drained();
        check.verified = true;
        return check;
    }
    // CMS_verify has the last word; which of its steps failed is asked here, in its order.
    const std::string openssl = Drained();
    if (signerCertificate == nullptr) {
        check.failure = {SignatureProblem::UntrustedSigner,
                         "the signer's certificate is not in the signature"};
    } else if (!DigestMatches(signer, content)) {
        check.failure = {SignatureProblem::ContentChanged,
                         "the content is not what was signed: it changed after signing"};
    } else if (!SignedByItsCertificate(signer, signerCertificate)) {
        check.failure = {SignatureProblem::BadSignature,
                         "the signature was not made by the key of the certificate it carries"};
    } else {
        check.failure = {SignatureProblem::UntrustedSigner,
                         "the signer, " + check.signer +
                             ", is not trusted: its certificate chains to no trusted certificate"};
    }
    Drained();
    if (!openssl.empty()) check.failure.reason += " (OpenSSL: " + openssl + ")";
    return check;
}

}  // namespace razidoziv
