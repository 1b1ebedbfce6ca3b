// A build without OpenSSL: certificates are issued unsigned, and every signing or check says
// why it cannot be done.
#include "CertificateSignature.h"

namespace razidoziv {
namespace {

constexpr char Why[] = "this build of the tool has no signing (it was built without OpenSSL)";

}  // namespace

// Empty, since no key or certificate is kept here, but defined ahead of the defaulted members
// below so that they are compiled with the type complete.
struct SigningIdentity::Held {};

SigningIdentity::SigningIdentity() = default;
SigningIdentity::~SigningIdentity() = default;
SigningIdentity::SigningIdentity(SigningIdentity&&) noexcept = default;
SigningIdentity& SigningIdentity::operator=(SigningIdentity&&) noexcept = default;

std::string SigningIdentity::Subject() const {
    return {};
}

// Fails before looking at either text and leaves the identity as it came; only the failure is
// written.
bool LoadSigningIdentity(std::string_view, std::string_view, SigningIdentity&,
                         SignatureFailure& failure) {
    failure = {SignatureProblem::Unavailable, Why};
    return false;
}

// The output string is not touched, so what it held before the call is still there after the
// false.
bool SignDetached(const SigningIdentity&, std::string_view, std::string&,
                  SignatureFailure& failure) {
    failure = {SignatureProblem::Unavailable, Why};
    return false;
}

SignatureCheck VerifySignature(std::string_view, std::string_view, std::string_view) {
    SignatureCheck check;
    // The rest of the check keeps its default values, and the arguments are not looked at.
    check.failure = {SignatureProblem::Unavailable, Why};
    return check;
}

}  // namespace razidoziv
