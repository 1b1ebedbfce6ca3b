/*
 * Runs the openssl program as a child process to make keys and certificates and to sign and check
 * content. Each operation only builds an argument list; Openssl runs it, and Made turns its exit
 * status into true or false. An authority from MakeSelfSigned can be handed to MakeIssued, and the
 * files of either can sign.
 */
#include "SigningKeys.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace razidoziv::test {
namespace {

namespace fs = std::filesystem;

int Openssl(const std::vector<std::string>& arguments, std::string& output) {
    QStringList words;
    for (const std::string& argument : arguments) words << QString::fromStdString(argument);
    QProcess openssl;
    // Error output is merged in, so that a failed command's complaints reach the caller in output.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral(OPENSSL_PROGRAM), words);
    // The start is waited for without a limit, the run itself for 60 seconds; after that the
    // result is -1.
    if (!openssl.waitForStarted(-1) || !openssl.waitForFinished(60000)) {
        output = openssl.errorString().toStdString();
        return -1;
    }
    output = openssl.readAll().toStdString();
    // An exit code means something only after a normal exit, so a crash also counts as -1.
    return openssl.exitStatus() == QProcess::NormalExit ? openssl.exitCode() : -1;
}

// The error text is replaced only on failure; after success it still holds what the caller had in
// it.
bool Made(const std::vector<std::string>& arguments, std::string& error) {
    std::string output;
    if (Openssl(arguments, output) == 0) return true;
    error = output;
    return false;
}

// With -noenc the key is written without a passphrase, so later commands can use it without
// prompting.
const std::vector<std::string> NewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                         "-noenc"};

SigningFiles FilesOf(const fs::path& folder, const std::string& name) {
    return {folder / (name + ".key"), folder / (name + ".pem")};
}

// Replaces the whole mode, so it has to run after openssl has written the key file.
bool KeptPrivate(const SigningFiles& made, std::string& error) {
    std::error_code failed;
    fs::permissions(made.key, fs::perms::owner_read | fs::perms::owner_write, failed);
    if (failed) error = failed.message();
    return !failed;
}

}  // namespace

bool HaveOpenssl() {
    // Decided by the path set at build time; nothing is started here.
    return std::string(OPENSSL_PROGRAM).size() > 0;
}

bool MakeSelfSigned(const fs::path& folder, const std::string& name, const std::string& subject,
                    SigningFiles& made, std::string& error) {
    made = FilesOf(folder, name);
    std::vector<std::string> arguments = {"req", "-x509", "-days", "3650", "-subj", subject};
    arguments.insert(arguments.end(), NewKey.begin(), NewKey.end());
    arguments.insert(arguments.end(),
                     {"-keyout", made.key.string(), "-out", made.certificate.string()});
    return Made(arguments, error) && KeptPrivate(made, error);
}

bool MakeIssued(const fs::path& folder, const std::string& name, const std::string& subject,
                const SigningFiles& authority, SigningFiles& made, std::string& error) {
    made = FilesOf(folder, name);
    // The request carries the new public key and the subject to the second command, where the
    // authority signs them into a certificate.
    const fs::path request = folder / (name + ".csr");
    std::vector<std::string> arguments = {"req", "-new", "-subj", subject};
    arguments.insert(arguments.end(), NewKey.begin(), NewKey.end());
    arguments.insert(arguments.end(), {"-keyout", made.key.string(), "-out", request.string()});
    // The chain stops at the first step that fails, so error holds that step's words and the later
    // ones do not run.
    return Made(arguments, error) &&
           Made({"x509", "-req", "-days", "3650", "-in", request.string(), "-CA",
                 authority.certificate.string(), "-CAkey", authority.key.string(), "-set_serial",
                 "4242", "-out", made.certificate.string()},
                error) &&
           KeptPrivate(made, error);
}

bool ProtectKey(const SigningFiles& files, const fs::path& protectedKey, std::string& error) {
    // The passphrase is given on the command line, so openssl does not prompt; the unprotected key
    // file stays as it was.
    return Made({"pkey", "-in", files.key.string(), "-aes256", "-passout", "pass:bench", "-out",
                 protectedKey.string()},
                error);
}

bool OpensslSign(const fs::path& content, const SigningFiles& files, const fs::path& signature,
                 std::string& error) {
    // -binary signs the bytes as they are, without converting line ends. The content is not put
    // into the signature, so OpensslVerify needs the same file again.
    return Made(
        {"cms", "-sign", "-binary", "-in", content.string(), "-signer", files.certificate.string(),
         "-inkey", files.key.string(), "-outform", "DER", "-out", signature.string()},
        error);
}

int OpensslVerify(const fs::path& content, const fs::path& signature, const fs::path& trusted,
                  std::string& output) {
    return Openssl({"cms", "-verify", "-binary", "-inform", "DER", "-in", signature.string(),
                    "-content", content.string(), "-CAfile", trusted.string(), "-out", "/dev/null"},
                   output);
}

}  // namespace razidoziv::test
