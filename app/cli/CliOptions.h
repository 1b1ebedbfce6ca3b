#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace razidoziv::cli {

enum class Command { None, Scan, Clear, Ports, Record, Certificate };

struct CliOptions {
    bool help = false;
    bool version = false;
    Command command = Command::None;
    // clear: the only modules that may be cleared, each once, in the order named; record: the
    // one module whose lines are shown; certificate: the modules whose clears are certified.
    std::vector<std::string> serials;
    std::vector<std::string> ports;  // scan and clear: COMn or a device path, each once
    bool all = false;                // scan: every module on every port; ports: every device
    // record and certificate: the earliest time shown, as given and as read (local time unless
    // it names a zone); record: the time before which the lines shown are (--until), likewise.
    std::string since;
    std::optional<std::int64_t> sinceMs;
    std::string until;
    std::optional<std::int64_t> untilMs;
    bool lines = false;                 // record: each line of the record instead of each clear
    bool reverse = false;               // record: the newest first
    std::optional<std::size_t> newest;  // record: only the newest N clears (--lines: lines)
    bool ownRecords = false;            // record: every user's own record too (for root)
    std::string output;                 // certificate: the PDF file, as given
    bool force = false;                 // certificate: --output may replace an existing file
    // certificate --output: the organisation's key and certificate that sign its JSON, written
    // beside the PDF.
    std::string signKey;
    std::string signCert;
    // certificate --verify: the certificate's JSON checked, its signature (the JSON's name and
    // .p7s unless given) and the certificates trusted (the system's unless given).
    std::string verifyFile;
    std::string signature;
    std::string trustedCa;
    // record --verify: the machine's record held against the journal, or against the journal
    // files of a collector in journalDir; entries of the programs at trustedPrograms count
    // beside those of the installed programs.
    bool verify = false;
    std::string journalDir;
    std::vector<std::string> trustedPrograms;
    std::optional<int> language;  // for this run only; the stored one otherwise
    bool json = false;
    bool direct = false;  // scan, clear, ports: open the ports here, not through razidozivd
};

// Reads the arguments after the program's name. --help and --version win over everything
// else, so they are answered even beside a mistake. False, with the reason in error, when the
// command line is not one the program takes.
bool ParseCliOptions(const std::vector<std::string>& arguments, CliOptions& options,
                     std::string& error);

// The command's name on the command line ("scan", "clear", ...); empty for none.
std::string CommandNameOf(Command command);

// The LanguageIndex a --language value names (english, chinesegb, chinesebig5, in any case).
std::optional<int> LanguageOfOption(const std::string& value);

// Why a serial number cannot be one a module answers with (empty, control characters, longer
// than the module's field); empty when it can.
std::string SerialNumberMistake(const std::string& serial);

extern const char* const Usage;
// The one line after a usage error.
extern const char* const HelpPointer;

}  // namespace razidoziv::cli
