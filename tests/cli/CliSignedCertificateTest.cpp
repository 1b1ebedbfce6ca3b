// razidoziv-cli certificate --sign-key --sign-cert: the certificate's JSON beside its PDF,
// signed with the organisation's key so that a customer checks it offline, with openssl or with
// certificate --verify; the PDF carries the JSON's SHA-256. A key that others may read, or one
// that is not the certificate's, is refused before anything is written.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CertificateSignature.h"
#include "ClearRecord.h"
#include "CliFixture.h"
#include "FileText.h"
#include "SigningKeys.h"

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

// The clear's identifier, shared by both lines of Record; the verify tests look for it in the text
// output and in the JSON field "clear", so it must stay the same value in all of them.
const std::string IdA = "6f1c1a52-6d0e-4d4f-9a55-3b0f6f2b7c11";

// Builds one CSV line of the record; only the time, the event and the check differ between calls.
// The line settings stand in quotes because they contain commas themselves: unquoted, 19200,e,8,1
// would count as four columns and shift all that follow. The line ends in CR LF, and the run of
// empty columns must keep its number of commas to match ClearRecordHeader().
std::string Line(const std::string& time, const std::string& event, const std::string& check) {
    return time +
           ",ann,bench-pc,command line,COM3,/dev/ttyUSB0,\"19200,e,8,1\",MK200417,03.20-01,"
           "TELQUIN DEMO CUSTOMER 00000001,"
           "54454C5155494E2044454D4F20435553544F4D4552203030303030303031," +
           event + "," + check + ",,," + IdA + ",,,,\r\n";
}

// One finished clear: a "starting" line and, 1.5 seconds later, a "cleared" line with the same
// identifier. The verify test expects the clear at 08:00:00, which is the time of the first line
// with its .250 dropped, not the 08:00:01 of the second.
const std::string Record = ClearRecordHeader() + Line("2026-12-15T08:00:00.250Z", "starting", "") +
                           Line("2026-12-15T08:00:01.750Z", "cleared", "read back");

// Removes all whitespace, so that a sentence is found wherever pdftotext breaks its lines. Both
// the page and the words sought must pass through here: "its data is " becomes "itsdatais", which
// would never match unsqueezed text.
std::string Squeezed(std::string text) {
    // std::remove_if only moves the kept characters forward; erase then cuts off the tail. The
    // parameter is unsigned char because std::isspace is undefined for negative values, and the
    // bytes of UTF-8 Chinese text are negative where char is signed.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

// Gives each test a machine record with one clear, two unrelated self-signed key pairs and an
// empty output folder. Tests sign through Signed() and then look at the files in out_, while the
// keys lie in a folder of their own so that they never count as output.
class CliSignedCertificateTest : public CliFixture {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and the test body is then not run. It has to come first,
        // since the key pairs below are made for checks that need the openssl program.
        if (!HaveOpenssl()) GTEST_SKIP() << "the openssl program is not installed";
        WriteFile(record_.machineFile(), Record);
        keys_ = record_.path() / "keys";
        fs::create_directories(keys_);
        std::string error;
        // A fatal failure here also keeps the test body from running, so no test goes on with key
        // files that were not made. The subject is given as /O=.../CN=..., but the program shows
        // it the other way round, as CN=Bench 3,O=ACME Recycling.
        ASSERT_TRUE(MakeSelfSigned(keys_, "org", "/O=ACME Recycling/CN=Bench 3", org_, error))
            << error;
        ASSERT_TRUE(MakeSelfSigned(keys_, "other", "/O=Not ACME/CN=Elsewhere", other_, error))
            << error;
        // A fresh folder that holds nothing but what the program writes. It must exist before the
        // run, because NothingWritten() asks fs::is_empty, which throws for a path that is not
        // there.
        out_ = record_.path() / "out";
        fs::create_directories(out_);
    }

    // Runs the certificate command with the language named explicitly in front of it, so that the
    // wording compared does not hang on the locale of the machine running the tests.
    ProgramResult Certificate(std::vector<std::string> arguments,
                              const std::string& language = "english") {
        arguments.insert(arguments.begin(), {"--language", language, "certificate"});
        return RunCli(arguments, {"RAZIDOZIV_NO_SYSTEM_LOG=1"});
    }

    // Signs the certificate of MK200417 with the given key and certificate, in English. Only the
    // PDF's path is passed; the program derives the other two names from it. Further options such
    // as --force or --json go at the end.
    ProgramResult Signed(const SigningFiles& files, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {
            "--serial",   "MK200417",         "--output",    Pdf().string(),
            "--sign-key", files.key.string(), "--sign-cert", files.certificate.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Certificate(arguments);
    }

    fs::path Pdf() const { return out_ / "certificate.pdf"; }
    // Must follow the program's own naming: certificate.pdf gives certificate.json, and the
    // signature adds .p7s to that whole name, not in place of .json.
    fs::path Json() const { return out_ / "certificate.json"; }
    fs::path Signature() const { return out_ / "certificate.json.p7s"; }
    // Looks at the whole folder rather than at the three known names, so a temporary file left
    // under some other name fails the test as well.
    bool NothingWritten() const { return fs::is_empty(out_); }

    fs::path keys_;
    fs::path out_;
    SigningFiles org_;
    SigningFiles other_;
};

TEST_F(CliSignedCertificateTest, WritesTheJsonAndItsSignatureThatOpensslVerifies) {
    // With --json beside --output the document goes to standard output as well as to the file,
    // which lets the two be compared byte for byte.
    const ProgramResult run = Signed(org_, {"--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string json = ReadFile(Json());
    EXPECT_EQ(json, run.out) << "the file is what --json prints";
    // Text that does not parse gives an empty object, so broken JSON fails at the schema check
    // below.
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(document["schema"].toString(), "razidoziv-certificate");
    EXPECT_TRUE(document["written"].toBool());

    // The key's own bytes are in none of the files, as text or as DER.
    std::string body;
    std::istringstream pem(ReadFile(org_.key));
    for (std::string line; std::getline(pem, line);) {
        // rfind with position 0 matches only at the start of the line, so this drops the BEGIN and
        // END lines of the PEM file and joins the base64 between them into one string.
        if (line.rfind("-----", 0) != 0) body += line;
    }
    const std::string der = QByteArray::fromBase64(QByteArray::fromStdString(body)).toStdString();
    // A P-256 key in PKCS#8 is 138 bytes; its private value is bytes 36 to 67 (the rest is
    // its curve and its public key, which the certificate carries too).
    ASSERT_EQ(der.size(), 138u);
    // Takes bytes 36 to 67 by fixed offset, which is why the size is asserted first: in a key of
    // another layout the same offset would hold something else, and the search below would pass
    // without proving anything.
    const std::string secret = der.substr(36, 32);
    for (const fs::path& file : {Pdf(), Json(), Signature()}) {
        const std::string bytes = ReadFile(file);
        // Looks for the key as PEM text. 64 base64 characters stand for 48 bytes, so they reach
        // past byte 36 and include the first 12 bytes of the private value, not just the header
        // that P-256 keys have in common.
        EXPECT_EQ(bytes.find(body.substr(0, 64)), std::string::npos) << file;
        // Looks for the private value as raw bytes, which the text search cannot see in a binary
        // file such as the DER signature.
        EXPECT_EQ(bytes.find(secret), std::string::npos) << file;
    }

    std::string output;
    // OpensslVerify returns the exit status of openssl, 0 when it accepts the signature. This
    // check does not go through razidoziv-cli, so it shows that a customer without the program can
    // do it too.
    EXPECT_EQ(OpensslVerify(Json(), Signature(), org_.certificate, output), 0) << output;
    // One byte changed, and openssl refuses it.
    std::string changed = json;
    // The serial has eight characters, so +7 is its last one: MK200417 becomes MK200418. The
    // length and the JSON syntax stay intact, and only the signature can tell the difference.
    changed[changed.find("MK200417") + 7] = '8';
    WriteFile(Json(), changed);
    EXPECT_NE(OpensslVerify(Json(), Signature(), org_.certificate, output), 0) << output;
    // Nor does another organisation's certificate take it.
    WriteFile(Json(), json);
    EXPECT_NE(OpensslVerify(Json(), Signature(), other_.certificate, output), 0) << output;
}

// Follows the SHA-256 from the JSON file to the program's message and to the page's text. Since
// the page quotes the hash, the JSON's bytes must be settled before the PDF is made; a later
// change to the JSON would leave the page with a wrong value.
TEST_F(CliSignedCertificateTest, ThePdfCarriesTheJsonsSha256AndHowToCheckIt) {
    if (std::string(PDFTOTEXT).empty()) GTEST_SKIP() << "pdftotext not installed";
    const ProgramResult run = Signed(org_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string sha = Sha256Hex(ReadFile(Json()));
    EXPECT_NE(run.out.find("Signed: " + (out_ / "certificate.json").string() + " (SHA-256 " + sha +
                           ") and its signature " + Signature().string() + " written"),
              std::string::npos)
        << run.out;

    // The final "-" makes pdftotext write to standard output instead of a file beside the PDF, and
    // UTF-8 is asked for so that the result compares with the string literals here.
    ProgramRun text(PDFTOTEXT, {"-enc", "UTF-8", Pdf().string(), "-"}, EnvironmentWithoutDisplay());
    const ProgramResult pages = text.Wait(Generous);
    ASSERT_EQ(pages.exitCode, 0) << pages.err;
    const std::string squeezed = Squeezed(pages.out);
    // The page names the files without their folder, unlike the message on standard output, which
    // gives full paths.
    EXPECT_NE(squeezed.find(Squeezed("its data is certificate.json (SHA-256 " + sha +
                                     "), signed by CN=Bench 3,O=ACME Recycling in "
                                     "certificate.json.p7s")),
              std::string::npos)
        << pages.out;
    // ORG.pem is printed on the page literally; the reader puts the organisation's certificate in
    // its place. Both commands are checked word for word, because customers copy them from the
    // page.
    EXPECT_NE(squeezed.find(Squeezed("razidoziv-cli certificate --verify certificate.json --ca "
                                     "ORG.pem, or openssl cms -verify -binary -inform DER -in "
                                     "certificate.json.p7s -content certificate.json -CAfile "
                                     "ORG.pem -out /dev/null")),
              std::string::npos)
        << pages.out;
}

// The page's line in each language: its words before the file's name, and before the SHA-256.
struct PageLineCase {
    const char* name;
    const char* language;
    // The space at its end does no work in the comparison, because both sides are squeezed.
    std::string before;  // ... certificate.json
    std::string then;    // ... the SHA-256
};

// GoogleTest finds this through the parameter's namespace and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const PageLineCase& c, std::ostream* out) {
    *out << c.name;
}

// Inherits SetUp, so each language gets its own keys, record and output folder, and is skipped
// without openssl.
class CliSignedPageTest : public CliSignedCertificateTest,
                          public ::testing::WithParamInterface<PageLineCase> {};

TEST_P(CliSignedPageTest, ThePageTellsOfTheSignedJsonInTheLanguage) {
    if (std::string(PDFTOTEXT).empty()) GTEST_SKIP() << "pdftotext not installed";
    // Calls Certificate() directly, since Signed() has no way to pass a language.
    const ProgramResult run =
        Certificate({"--serial", "MK200417", "--output", Pdf().string(), "--sign-key",
                     org_.key.string(), "--sign-cert", org_.certificate.string()},
                    GetParam().language);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ProgramRun text(PDFTOTEXT, {"-enc", "UTF-8", Pdf().string(), "-"}, EnvironmentWithoutDisplay());
    const ProgramResult pages = text.Wait(Generous);
    ASSERT_EQ(pages.exitCode, 0) << pages.err;
    EXPECT_NE(Squeezed(pages.out).find(Squeezed(GetParam().before + "certificate.json" +
                                                GetParam().then + Sha256Hex(ReadFile(Json())))),
              std::string::npos)
        << pages.out;
}

// The last argument turns each case's name into the test's suffix. GoogleTest accepts only
// letters, digits and underscores there and needs each name to be unique, so the name is kept
// apart from the value given to --language.
INSTANTIATE_TEST_SUITE_P(Languages, CliSignedPageTest,
                         ::testing::Values(PageLineCase{"english", "english",
                                                        "Signed: its data is ", " (SHA-256 "},
                                           PageLineCase{"simplified_chinese", "chinesegb",
                                                        "已签名：其数据为 ", " (SHA-256 "},
                                           PageLineCase{"traditional_chinese", "chinesebig5",
                                                        "已簽章：其資料為 ", " (SHA-256 "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliSignedCertificateTest, AKeyThatIsNotTheCertificatesIsRefusedBeforeAnythingIsWritten) {
    // Both files are valid by themselves; only the pairing is wrong, so the refusal must come from
    // comparing the key with the certificate.
    const SigningFiles mixed{other_.key, org_.certificate};
    const ProgramResult run = Signed(mixed);
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_NE(run.err.find("razidoziv-cli: the signing key " + other_.key.string() +
                           " and the certificate " + org_.certificate.string() +
                           " do not belong together"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    EXPECT_TRUE(NothingWritten());
}

TEST_F(CliSignedCertificateTest, AKeyOthersMayReadIsRefusedBeforeAnythingIsWritten) {
    // The expected message names mode 0644: the key starts as 0600, and adding group read (0040)
    // and others read (0004) gives that number. Key and certificate do belong together here, so
    // the mode is the only reason to refuse.
    fs::permissions(org_.key, fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::add);
    const ProgramResult run = Signed(org_);
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_NE(run.err.find("the signing key " + org_.key.string() +
                           " is refused: its mode 0644 lets others than its owner at it; a "
                           "signing key must be its owner's alone (chmod 600 " +
                           org_.key.string() + ")"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(NothingWritten());
}

// An existing JSON or signature blocks the whole run with status 64, even when the PDF's own path
// is free. With --force the same run succeeds, and the replaced pair must verify together, so a
// new JSON beside an old signature would fail.
TEST_F(CliSignedCertificateTest, NeverOverAJsonOrSignatureThereUnlessForced) {
    for (const fs::path& there : {Json(), Signature()}) {
        // The forced run of the previous round leaves its files behind. Without a clean folder the
        // second round would be refused because of the JSON and would never test the signature
        // alone.
        fs::remove_all(out_);
        fs::create_directories(out_);
        WriteFile(there, "kept\n");
        const ProgramResult run = Signed(org_);
        EXPECT_EQ(run.exitCode, 64) << there;
        EXPECT_NE(run.err.find(there.string() + " exists; --force replaces it"), std::string::npos)
            << run.err;
        // The refusal must leave the file's content as it was, not merely leave a file of that
        // name.
        EXPECT_EQ(ReadFile(there), "kept\n");
        EXPECT_FALSE(fs::exists(Pdf()));
        const ProgramResult forced = Signed(org_, {"--force"});
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        std::string output;
        EXPECT_EQ(OpensslVerify(Json(), Signature(), org_.certificate, output), 0) << output;
    }
}

// A folder where the PDF should go cannot be replaced, even with --force: then neither the JSON
// nor its signature is left beside it.
TEST_F(CliSignedCertificateTest, APdfThatCannotBeWrittenLeavesNoJsonOrSignature) {
    // Makes the last step fail after the signing options have been accepted, so the run has to
    // take back whatever it prepared.
    fs::create_directories(Pdf());
    const ProgramResult run = Signed(org_, {"--force"});
    EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
    EXPECT_NE(run.out.find("No certificate of clearing written to " + Pdf().string()),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Signed:"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(Json()));
    EXPECT_FALSE(fs::exists(Signature()));
    std::vector<fs::path> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(out_)) left.push_back(entry);
    // Comparing the whole listing catches leftovers under names the test does not know. The
    // blocking folder itself is expected to survive --force.
    EXPECT_EQ(left, std::vector<fs::path>{Pdf()}) << "no staged file is left behind either";
}

// Two incomplete uses: signing options with --json but no --output, which leaves no file to sign,
// and a key without its certificate. Both are status 64, and neither may write anything.
TEST_F(CliSignedCertificateTest, SigningBelongsToOutput) {
    const ProgramResult alone =
        Certificate({"--serial", "MK200417", "--json", "--sign-key", org_.key.string(),
                     "--sign-cert", org_.certificate.string()});
    EXPECT_EQ(alone.exitCode, 64);
    EXPECT_NE(alone.err.find("--sign-key and --sign-cert belong to certificate --output"),
              std::string::npos)
        << alone.err;
    const ProgramResult half = Certificate(
        {"--serial", "MK200417", "--output", Pdf().string(), "--sign-key", org_.key.string()});
    EXPECT_EQ(half.exitCode, 64);
    EXPECT_NE(half.err.find("--sign-key and --sign-cert go together"), std::string::npos)
        << half.err;
    EXPECT_TRUE(NothingWritten());
}

// One check of a signed certificate: what is done to the files first, the options, and what
// comes out.
struct VerifyCase {
    const char* name;
    // Applies only to the check; the certificate itself is signed in English in each case.
    const char* language;
    // Done to the test's files before the check: the JSON, its signature, the other key.
    void (*prepare)(const fs::path& json, const fs::path& signature, const SigningFiles& other);
    bool trustOrganisation;  // --ca with the organisation's certificate
    // 0 when verified, 4 when the signature was read but does not hold, 5 when the signature
    // cannot be read at all.
    int status;
    std::string first;  // the first line, {FILE} for the JSON's path
    // Whether the organisation's signer is named, not just any signer: the case signed by the
    // other key has false here although its error names CN=Elsewhere.
    bool signerShown;
    // True only for verified files in the table: clears from a file that does not hold must not be
    // listed as if they were proven.
    bool clearShown;
    const char* error;  // words on standard error; "" for none at all
};

void PrintTo(const VerifyCase& c, std::ostream* out) {
    *out << c.name;
}

void Untouched(const fs::path&, const fs::path&, const SigningFiles&) {}

class CliCertificateVerifyTest : public CliSignedCertificateTest,
                                 public ::testing::WithParamInterface<VerifyCase> {};

// Signs a good certificate, lets the case spoil it, then checks it and compares status, first
// line, signer, clears, hash and standard error. The order matters: prepare works on finished
// files, so each case differs from a good one in a single respect.
TEST_P(CliCertificateVerifyTest, SaysWhetherItHoldsAndWhy) {
    const VerifyCase& c = GetParam();
    const ProgramResult made = Signed(org_);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string sha = Sha256Hex(ReadFile(Json()));
    c.prepare(Json(), Signature(), other_);
    std::vector<std::string> arguments = {"--verify", Json().string()};
    // Without --ca the untouched certificate must still be refused, because a signature alone does
    // not say whose word to take.
    if (c.trustOrganisation) arguments.insert(arguments.end(), {"--ca", org_.certificate.string()});
    const ProgramResult run = Certificate(arguments, c.language);
    EXPECT_EQ(run.exitCode, c.status) << run.out << run.err;

    std::string first = c.first;
    // Replaces each {FILE}, as the line for a missing signature holds two of them: {FILE} for the
    // JSON and {FILE}.p7s for the signature. 6 is the length of the mark.
    for (std::size_t at = first.find("{FILE}"); at != std::string::npos; at = first.find("{FILE}"))
        first.replace(at, 6, Json().string());
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), first) << run.out;
    const bool signerShown = run.out.find("CN=Bench 3,O=ACME Recycling") != std::string::npos;
    // Compares with the expected value instead of only asserting presence, so a signer shown where
    // none should be fails as well.
    EXPECT_EQ(signerShown, c.signerShown) << run.out;
    const bool clearShown =
        run.out.find("MK200417  2026-12-15 08:00:00 +00:00  ") != std::string::npos &&
        run.out.find(IdA) != std::string::npos;
    EXPECT_EQ(clearShown, c.clearShown) << run.out;
    // With an unreadable signature the hash is not required in the output. In the other cases it
    // is, and for a changed file it is the hash of the changed bytes, not of what was signed.
    if (c.status != 5) {
        // The SHA-256 of the file as it is now.
        EXPECT_NE(run.out.find(Sha256Hex(ReadFile(Json()))), std::string::npos) << run.out;
    }
    // A verified file must leave standard error empty, so that a script may take any text there as
    // a problem.
    if (std::string(c.error).empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

// The cases differ in which check fails: content, trust or reading. A changed byte still names the
// signer, since the signature itself is readable and trusted, while the clears stay hidden.
INSTANTIATE_TEST_SUITE_P(
    Checks, CliCertificateVerifyTest,
    ::testing::Values(
        VerifyCase{"verified", "english", Untouched, true, 0, "{FILE}: verified", true, true, ""},
        VerifyCase{"verified_in_simplified_chinese", "chinesegb", Untouched, true, 0,
                   "{FILE}：核验通过", true, true, ""},
        VerifyCase{"verified_in_traditional_chinese", "chinesebig5", Untouched, true, 0,
                   "{FILE}：驗證通過", true, true, ""},
        VerifyCase{"one_byte_changed", "english",
                   [](const fs::path& json, const fs::path&, const SigningFiles&) {
                       std::string text = ReadFile(json);
                       text[text.find("MK200417") + 7] = '8';
                       WriteFile(json, text);
                   },
                   true, 4,
                   "{FILE}: NOT verified: the file is not what was signed: it changed after "
                   "signing",
                   true, false, "it changed after signing"},
        VerifyCase{"signed_by_another_key", "english",
                   [](const fs::path& json, const fs::path& signature, const SigningFiles& other) {
                       std::string error;
                       // Overwrites the signature with one made by the other key over the
                       // unchanged JSON. It fits the content perfectly, so only the question of
                       // trust can fail it.
                       EXPECT_TRUE(OpensslSign(json, other, signature, error)) << error;
                   },
                   true, 4,
                   "{FILE}: NOT verified: the signer is not trusted: its certificate is not the "
                   "organisation's given with --ca, nor issued by it",
                   false, false, "CN=Elsewhere,O=Not ACME, is not trusted"},
        VerifyCase{"without_the_organisations_certificate", "english", Untouched, false, 4,
                   "{FILE}: NOT verified: the signer is not trusted: its certificate is not the "
                   "organisation's given with --ca, nor issued by it",
                   true, false, "is not trusted"},
        VerifyCase{"signature_missing", "english",
                   [](const fs::path&, const fs::path& signature, const SigningFiles&) {
                       fs::remove(signature);
                   },
                   true, 5, "{FILE}: NOT verified: {FILE}.p7s cannot be read", false, false,
                   ".p7s cannot be read"},
        VerifyCase{"not_a_signature", "english",
                   [](const fs::path&, const fs::path& signature, const SigningFiles&) {
                       WriteFile(signature, "not a signature");
                   },
                   true, 5, "{FILE}: NOT verified: the signature cannot be read", false, false,
                   "not a CMS signature"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliSignedCertificateTest, VerifyJsonNamesItsSchemaAndVerdict) {
    ASSERT_EQ(Signed(org_).exitCode, 0);
    const ProgramResult run =
        Certificate({"--verify", Json().string(), "--ca", org_.certificate.string(), "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(document["schema"].toString(), "razidoziv-certificate-verify");
    EXPECT_EQ(document["schema_version"].toInt(), 1);
    EXPECT_TRUE(document["verified"].toBool());
    EXPECT_EQ(document["verdict"].toString(), "verified");
    EXPECT_EQ(document["signer"].toString(), "CN=Bench 3,O=ACME Recycling");
    EXPECT_EQ(document["sha256"].toString().toStdString(), Sha256Hex(ReadFile(Json())));
    EXPECT_EQ(document["signature_file"].toString().toStdString(), Signature().string());
    EXPECT_TRUE(document["reason_text"].isNull());
    // The signing time differs with each run, so only its ending is compared: a CMS signing time
    // has whole seconds, which makes the milliseconds zero.
    EXPECT_TRUE(document["signed_utc"].toString().endsWith(".000Z"))
        << document["signed_utc"].toString().toStdString();
    EXPECT_EQ(document["clears"][0]["serial"].toString(), "MK200417");
    EXPECT_EQ(document["clears"][0]["clear"].toString().toStdString(), IdA);

    // A space at the end leaves the JSON's meaning the same, yet the check must fail, because the
    // signature covers the file's bytes. An editor that reformats the file would break it in the
    // same way.
    WriteFile(Json(), ReadFile(Json()) + " ");
    const ProgramResult changed =
        Certificate({"--verify", Json().string(), "--ca", org_.certificate.string(), "--json"});
    EXPECT_EQ(changed.exitCode, 4);
    const QJsonObject refused =
        QJsonDocument::fromJson(QByteArray::fromStdString(changed.out)).object();
    EXPECT_FALSE(refused["verified"].toBool());
    EXPECT_EQ(refused["verdict"].toString(), "content_changed");
    // The verdict and the list must agree: a reader that takes only "clears" from the output gets
    // nothing from a refused file.
    EXPECT_TRUE(refused["clears"].toArray().isEmpty());
}

// A command line that signs or checks wrongly: status 64, the reason and the pointer to --help.
struct SigningUsageCase {
    const char* name;
    std::vector<std::string> arguments;
    // Only the reason itself; the test adds the program's name before it and the pointer to --help
    // after it.
    std::string error;
};

void PrintTo(const SigningUsageCase& c, std::ostream* out) {
    *out << c.name;
}

// Built on the plain fixture, without keys or openssl: the mistakes lie in the arguments alone, so
// names such as c.json and org.pem need no files behind them.
class CliSigningUsageTest : public CliFixture,
                            public ::testing::WithParamInterface<SigningUsageCase> {};

TEST_P(CliSigningUsageTest, IsWrongUsage) {
    const ProgramResult run = RunCli(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 64);
    // Compares all of standard error, so a second message, or one that blames the absent file
    // instead of the usage, fails the test.
    EXPECT_EQ(run.err, "razidoziv-cli: " + GetParam().error + "\nTry 'razidoziv-cli --help'.\n");
    EXPECT_EQ(run.out, "");
}

// Covers options that clash with --verify, options that need it, and options given to another
// command. The empty key is written as --sign-key= because that form passes an empty value, which
// must be told apart from a valid file name.
INSTANTIATE_TEST_SUITE_P(
    Options, CliSigningUsageTest,
    ::testing::Values(
        SigningUsageCase{"verify_without_a_file",
                         {"certificate", "--verify"},
                         "certificate --verify needs the certificate's JSON file"},
        SigningUsageCase{"verify_with_a_serial",
                         {"certificate", "--verify", "c.json", "--serial", "MK200417"},
                         "certificate --verify takes the file, --ca, --signature, --json and "
                         "--language"},
        SigningUsageCase{
            "verify_that_signs",
            {"certificate", "--verify", "c.json", "--sign-key", "k", "--sign-cert", "c"},
            "certificate --verify takes the file, --ca, --signature, --json and "
            "--language"},
        SigningUsageCase{"two_files_to_verify",
                         {"certificate", "--verify", "a.json", "b.json"},
                         "unexpected argument 'b.json'"},
        SigningUsageCase{"a_file_without_verify",
                         {"certificate", "c.json", "--serial", "MK200417", "--json"},
                         "unexpected argument 'c.json'"},
        SigningUsageCase{"ca_without_verify",
                         {"certificate", "--serial", "MK200417", "--json", "--ca", "org.pem"},
                         "--ca belongs to certificate --verify"},
        SigningUsageCase{"signature_without_verify",
                         {"certificate", "--serial", "MK200417", "--json", "--signature", "s"},
                         "--signature belongs to certificate --verify"},
        SigningUsageCase{
            "ca_of_another_command", {"scan", "--ca", "org.pem"}, "--ca belongs to certificate"},
        SigningUsageCase{"sign_key_of_another_command",
                         {"record", "--sign-key", "org.key"},
                         "--sign-key belongs to certificate"},
        SigningUsageCase{"journal_dir_of_certificate",
                         {"certificate", "--verify", "c.json", "--journal-dir", "/var/log"},
                         "--journal-dir belongs to record --verify"},
        SigningUsageCase{
            "an_empty_key", {"certificate", "--sign-key="}, "--sign-key needs a file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
