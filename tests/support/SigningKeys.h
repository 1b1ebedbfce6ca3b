#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace razidoziv::test {

// Keys and certificates for signing certificates of clearing, made by the openssl program in a
// folder of the test's own, as the README tells an administrator to make them; none is ever
// kept.
struct SigningFiles {
    std::filesystem::path key;          // mode 0600
    std::filesystem::path certificate;  // PEM
};

// Whether the openssl program is there to make keys and check signatures.
bool HaveOpenssl();

// An EC P-256 key and a self-signed certificate of subject ("/O=ACME/CN=Bench 3") as
// folder/name.key and folder/name.pem; false, with openssl's words in error, when not made.
bool MakeSelfSigned(const std::filesystem::path& folder, const std::string& name,
                    const std::string& subject, SigningFiles& made, std::string& error);
// A key and a certificate of subject that the authority's key signed.
bool MakeIssued(const std::filesystem::path& folder, const std::string& name,
                const std::string& subject, const SigningFiles& authority, SigningFiles& made,
                std::string& error);
// The key written again into protected, behind a passphrase.
bool ProtectKey(const SigningFiles& files, const std::filesystem::path& protectedKey,
                std::string& error);

// `openssl cms -sign -binary -outform DER`: the detached signature of content by files; false,
// with openssl's words in error, when not made.
bool OpensslSign(const std::filesystem::path& content, const SigningFiles& files,
                 const std::filesystem::path& signature, std::string& error);

// `openssl cms -verify -binary -inform DER -in signature -content content -CAfile trusted
// -out /dev/null`: its exit status (-1 when it did not run), its words in output.
int OpensslVerify(const std::filesystem::path& content, const std::filesystem::path& signature,
                  const std::filesystem::path& trusted, std::string& output);

}  // namespace razidoziv::test
