#pragma once

#include <string>

#include "CliOptions.h"

namespace razidoziv::cli {

// razidoziv-cli certificate: a PDF with a certificate of clearing for each clear of the named
// modules that the record says was made, the journal entry that witnesses it, and a summary
// that also names the clears that failed or have no outcome.

// Whether certificate's options make sense (--output needed, and never the record of clears);
// the reason in error when not.
bool CertificateOptionsValid(const CliOptions& options, std::string& error);

// Writes the file and tells what it holds, as text in the current language or, with --json,
// as the certificates' JSON. 0 when every named module has a certificate in the file, 6 when
// one has none (or no file could be written).
int RunCertificate(const CliOptions& options);

}  // namespace razidoziv::cli
