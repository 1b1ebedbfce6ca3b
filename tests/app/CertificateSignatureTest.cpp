// Certificates of clearing signed with the organisation's key: a signature holds, in the tool's
// own check and in `openssl cms -verify`, only over the very bytes signed, by the key of a
// certificate the checker trusts; every other case fails with its own reason, in both.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "CertificateSignature.h"
#include "FileText.h"
#include "SigningKeyFile.h"
#include "SigningKeys.h"
#include "TestFolders.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

const std::string Json =
    R"({"schema":"razidoziv-certificate","schema_version":2,"clears":[{"serial":"MK200417"}]})";

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The organisation's self-signed key and certificate, another organisation's, and a key whose
// certificate an authority of the organisation issued; made once for the whole suite.
class Keys {
  public:
    static const Keys& Get() {
        static const Keys keys;
        return keys;
    }
    bool made = false;
    std::string error;
    fs::path folder;
    SigningFiles organisation, other, authority, issued;
    fs::path protectedKey;  // the organisation's key behind a passphrase

    ~Keys() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

  private:
    Keys() : folder(MakeTestFolder("signature-keys")) {
        made =
            HaveOpenssl() && !folder.empty() &&
            MakeSelfSigned(folder, "org", "/O=ACME Recycling/CN=Bench 3", organisation, error) &&
            MakeSelfSigned(folder, "other", "/O=Not ACME/CN=Elsewhere", other, error) &&
            MakeSelfSigned(folder, "ca", "/O=ACME Recycling/CN=ACME Authority", authority, error) &&
            MakeIssued(folder, "bench", "/O=ACME Recycling/CN=Bench 4", authority, issued, error) &&
            ProtectKey(organisation, protectedKey = folder / "protected.key", error);
    }
};

class CertificateSignatureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveOpenssl()) GTEST_SKIP() << "the openssl program is not installed";
        ASSERT_TRUE(Keys::Get().made) << Keys::Get().error;
        folder_ = MakeTestFolder("signature");
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    static SigningIdentity Identity(const SigningFiles& files) {
        SigningIdentity identity;
        SignatureFailure failure;
        EXPECT_TRUE(LoadSigningIdentity(ReadFile(files.key), ReadFile(files.certificate), identity,
                                        failure))
            << failure.reason;
        return identity;
    }

    static std::string Signed(const SigningFiles& files, const std::string& content) {
        std::string signature;
        SignatureFailure failure;
        EXPECT_TRUE(SignDetached(Identity(files), content, signature, failure)) << failure.reason;
        return signature;
    }

    // openssl's own verdict on content and signature as files.
    int OpensslOn(const std::string& content, const std::string& signature, const fs::path& trusted,
                  std::string& output) const {
        WriteFile(folder_ / "certificate.json", content);
        WriteFile(folder_ / "certificate.json.p7s", signature);
        return OpensslVerify(folder_ / "certificate.json", folder_ / "certificate.json.p7s",
                             trusted, output);
    }

    fs::path folder_;
};

TEST_F(CertificateSignatureTest, HoldsForItsContentInOurCheckAndOpenssls) {
    const std::int64_t before = NowMs();
    const std::string signature = Signed(Keys::Get().organisation, Json);
    const std::int64_t after = NowMs();
    ASSERT_FALSE(signature.empty());

    const SignatureCheck check =
        VerifySignature(Json, signature, ReadFile(Keys::Get().organisation.certificate));
    EXPECT_TRUE(check.verified) << check.failure.reason;
    EXPECT_EQ(check.failure.problem, SignatureProblem::None);
    EXPECT_EQ(check.signer, "CN=Bench 3,O=ACME Recycling");
    // The signing time has whole seconds.
    ASSERT_TRUE(check.signedMs.has_value());
    EXPECT_GE(*check.signedMs, before / 1000 * 1000);
    EXPECT_LE(*check.signedMs, after);

    std::string output;
    EXPECT_EQ(OpensslOn(Json, signature, Keys::Get().organisation.certificate, output), 0)
        << output;
}

TEST_F(CertificateSignatureTest, AKeyIssuedByTheOrganisationsAuthorityChainsToIt) {
    const std::string signature = Signed(Keys::Get().issued, Json);
    const SignatureCheck check =
        VerifySignature(Json, signature, ReadFile(Keys::Get().authority.certificate));
    EXPECT_TRUE(check.verified) << check.failure.reason;
    EXPECT_EQ(check.signer, "CN=Bench 4,O=ACME Recycling");
    std::string output;
    EXPECT_EQ(OpensslOn(Json, signature, Keys::Get().authority.certificate, output), 0) << output;
}

// A case where the signature must not hold: what was signed, what is checked, and against whom.
struct BrokenCase {
    const char* name;
    std::function<const SigningFiles&()> signer;
    std::function<std::string(std::string)> content;    // the content checked, from the signed
    std::function<std::string(std::string)> signature;  // the signature checked, from the made
    std::function<fs::path()> trusted;
    SignatureProblem problem;
    const char* reason;  // words the reason has
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Same(std::string text) {
    return text;
}

const SigningFiles& Organisation() {
    return Keys::Get().organisation;
}
fs::path OrganisationPem() {
    return Keys::Get().organisation.certificate;
}

class BrokenSignatureTest : public CertificateSignatureTest,
                            public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSignatureTest, FailsWithItsReasonInOurCheckAndOpenssls) {
    const BrokenCase& c = GetParam();
    const std::string content = c.content(Json);
    const std::string signature = c.signature(Signed(c.signer(), Json));
    const SignatureCheck check = VerifySignature(content, signature, ReadFile(c.trusted()));
    EXPECT_FALSE(check.verified);
    EXPECT_EQ(check.failure.problem, c.problem) << check.failure.reason;
    EXPECT_NE(check.failure.reason.find(c.reason), std::string::npos) << check.failure.reason;

    std::string output;
    const int status = OpensslOn(content, signature, c.trusted(), output);
    EXPECT_GT(status, 0) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, BrokenSignatureTest,
    ::testing::Values(
        BrokenCase{"one_byte_of_the_json_changed", Organisation,
                   [](std::string json) {
                       json[json.find("MK200417") + 7] = '8';
                       return json;
                   },
                   Same, OrganisationPem, SignatureProblem::ContentChanged,
                   "it changed after signing"},
        BrokenCase{"a_byte_added_to_the_json", Organisation,
                   [](std::string json) { return json + "\n"; }, Same, OrganisationPem,
                   SignatureProblem::ContentChanged, "not what was signed"},
        BrokenCase{"signed_by_another_key",
                   []() -> const SigningFiles& { return Keys::Get().other; }, Same, Same,
                   OrganisationPem, SignatureProblem::UntrustedSigner,
                   "CN=Elsewhere,O=Not ACME, is not trusted"},
        BrokenCase{"issued_key_against_another_authority",
                   []() -> const SigningFiles& { return Keys::Get().issued; }, Same, Same,
                   OrganisationPem, SignatureProblem::UntrustedSigner,
                   "CN=Bench 4,O=ACME Recycling, is not trusted"},
        BrokenCase{"the_signature_value_changed", Organisation, Same,
                   [](std::string signature) {
                       signature.back() = static_cast<char>(signature.back() ^ 0x01);
                       return signature;
                   },
                   OrganisationPem, SignatureProblem::BadSignature, "not made by the key"},
        BrokenCase{"not_a_signature", Organisation, Same,
                   [](std::string) { return std::string("-----BEGIN PKCS7-----\n"); },
                   OrganisationPem, SignatureProblem::UnreadableSignature, "not a CMS signature"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CertificateSignatureTest, TrustedCertificatesThatAreNoneAreSaidSo) {
    const std::string signature = Signed(Keys::Get().organisation, Json);
    const SignatureCheck check = VerifySignature(Json, signature, "not a certificate\n");
    EXPECT_FALSE(check.verified);
    EXPECT_EQ(check.failure.problem, SignatureProblem::NoTrustedCertificates);
    // The signer is named even so.
    EXPECT_EQ(check.signer, "CN=Bench 3,O=ACME Recycling");
}

// A key and certificate that do not make an identity.
struct IdentityCase {
    const char* name;
    std::function<std::string()> key;
    std::function<std::string()> certificate;
    SignatureProblem problem;
    const char* reason;
};

void PrintTo(const IdentityCase& c, std::ostream* out) {
    *out << c.name;
}

class IdentityTest : public CertificateSignatureTest,
                     public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, IsRefusedWithItsReason) {
    SigningIdentity identity;
    SignatureFailure failure;
    EXPECT_FALSE(
        LoadSigningIdentity(GetParam().key(), GetParam().certificate(), identity, failure));
    EXPECT_EQ(failure.problem, GetParam().problem) << failure.reason;
    EXPECT_NE(failure.reason.find(GetParam().reason), std::string::npos) << failure.reason;
    std::string signature;
    EXPECT_FALSE(SignDetached(identity, Json, signature, failure));
    EXPECT_TRUE(signature.empty());
}

std::string OrganisationKey() {
    return ReadFile(Keys::Get().organisation.key);
}
std::string OrganisationCertificate() {
    return ReadFile(Keys::Get().organisation.certificate);
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, IdentityTest,
    ::testing::Values(
        IdentityCase{"another_organisations_key", [] { return ReadFile(Keys::Get().other.key); },
                     OrganisationCertificate, SignatureProblem::KeyNotOfCertificate,
                     "not the one the certificate CN=Bench 3,O=ACME Recycling names"},
        IdentityCase{"the_certificate_as_the_key", OrganisationCertificate, OrganisationCertificate,
                     SignatureProblem::NoKey, "no private key"},
        IdentityCase{"the_key_as_the_certificate", OrganisationKey, OrganisationKey,
                     SignatureProblem::NoCertificate, "no PEM certificate"},
        // Never a prompt on the terminal: a protected key is refused.
        IdentityCase{"a_key_behind_a_passphrase", [] { return ReadFile(Keys::Get().protectedKey); },
                     OrganisationCertificate, SignatureProblem::NoKey, "without a passphrase"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sha256HexTest, IsTheStandardsDigestInLowerCaseHex) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(std::string("a\0b", 3)),
              "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138")
        << "a zero byte is a byte like any other";
}

// Whether the key's file is read, by its mode.
struct KeyModeCase {
    const char* name;
    fs::perms mode;
    bool read;
};

void PrintTo(const KeyModeCase& c, std::ostream* out) {
    *out << c.name;
}

class SigningKeyFileTest : public ::testing::TestWithParam<KeyModeCase> {};

TEST_P(SigningKeyFileTest, IsReadOnlyWhenItIsItsOwnersAlone) {
    const fs::path folder = MakeTestFolder("signing-key");
    ASSERT_FALSE(folder.empty());
    const fs::path key = folder / "org.key";
    WriteFile(key, "the key's bytes\n");
    fs::permissions(key, GetParam().mode);
    std::string read;
    std::string reason;
    EXPECT_EQ(ReadSigningKeyFile(key.string(), read, reason), GetParam().read) << reason;
    if (GetParam().read) {
        EXPECT_EQ(read, "the key's bytes\n");
    } else {
        EXPECT_TRUE(read.empty());
        EXPECT_NE(
            reason.find("a signing key must be its owner's alone (chmod 600 " + key.string() + ")"),
            std::string::npos)
            << reason;
    }
    fs::remove_all(folder);
}

using P = fs::perms;
INSTANTIATE_TEST_SUITE_P(
    Modes, SigningKeyFileTest,
    ::testing::Values(
        KeyModeCase{"mode_0600", P::owner_read | P::owner_write, true},
        KeyModeCase{"mode_0400", P::owner_read, true},
        KeyModeCase{"mode_0640", P::owner_read | P::owner_write | P::group_read, false},
        KeyModeCase{"mode_0604", P::owner_read | P::owner_write | P::others_read, false},
        KeyModeCase{"mode_0620", P::owner_read | P::owner_write | P::group_write, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SigningKeyFileTest, AFolderOrNoFileIsNoKey) {
    const fs::path folder = MakeTestFolder("signing-key");
    ASSERT_FALSE(folder.empty());
    std::string read;
    std::string reason;
    EXPECT_FALSE(ReadSigningKeyFile(folder.string(), read, reason));
    EXPECT_EQ(reason, "not a regular file");
    EXPECT_FALSE(ReadSigningKeyFile((folder / "missing.key").string(), read, reason));
    EXPECT_EQ(reason, "No such file or directory");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace razidoziv::test
