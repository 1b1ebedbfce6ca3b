#pragma once

#include "CliOptions.h"

namespace razidoziv::cli {

// razidoziv-cli certificate --verify FILE.json: whether the signature beside the certificate's
// JSON holds against the trusted certificates, who signed it and when, the JSON's SHA-256 and,
// when it holds, the clears it certifies; as text in the current language or, with --json, as
// JSON. 0 when it holds, 4 when it does not, 5 when a file could not be read.
int RunCertificateVerify(const CliOptions& options);

}  // namespace razidoziv::cli
