#pragma once

#include <string>

#include "CertificateSignature.h"

namespace razidoziv::cli {

// A signed certificate of clearing is three files: the PDF, its JSON (what certificate --json
// prints) and the JSON's detached signature, which a customer checks offline.

// The JSON and the signature beside the PDF: FILE.pdf's FILE.json and FILE.json.p7s (a name
// without .pdf gets .json added).
struct SignedFiles {
    std::string json;
    std::string signature;
};
SignedFiles SignedFilesBeside(const std::string& pdf);

// The signature's file of a JSON file: FILE.json.p7s.
std::string SignatureFileOf(const std::string& json);

// The organisation's key, refused when others than its owner may read its file, and its
// certificate, checked to belong together; error names the file and why when not.
bool LoadSigner(const std::string& keyFile, const std::string& certificateFile,
                SigningIdentity& signer, std::string& error);

}  // namespace razidoziv::cli
