// Fuzzes the command line's options: the input, cut at its zero bytes, is the arguments after
// the program's name, read by ParseCliOptions as razidoziv-cli reads them. Only the reading runs,
// never a command. Whatever comes:
// - the reading gives a command, or --help or --version, or a usage error with its reason;
// - --help, -h and --version are answered whatever stands beside them;
// - what a command is given holds to what it takes: clear and certificate have a serial
//   number (certificate --verify a file to check instead), a signing key its certificate and a
//   PDF to sign, each serial number and port is named once and is one a module and the program
//   take,
//   --since and --until only where they belong, in order;
// - reading the same arguments again gives the same options or the same error (times typed
//   relative to now aside, which may move between the two readings).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchPorts.h"
#include "CliOptions.h"
#include "FuzzCheck.h"
#include "LocalTime.h"

namespace {

using namespace razidoziv::cli;

constexpr char Target[] = "command line fuzzer";

void Check(bool holds, const char* what) {
    razidoziv::fuzz::Check(Target, holds, what);
}

std::vector<std::string> ArgumentsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    if (size == 0) return arguments;
    std::string argument;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(argument);
            argument.clear();
        } else {
            argument += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(argument);
    return arguments;
}

bool EachOnce(const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::find(values.begin() + static_cast<long>(i) + 1, values.end(), values[i]) !=
            values.end()) {
            return false;
        }
    }
    return true;
}

// Whether the typed time is read the same whenever it is read: a day apart, the same instant.
bool Absolute(const std::string& text) {
    const QTimeZone zone = LocalZone();
    constexpr std::int64_t Day = 24LL * 3600 * 1000;
    const std::int64_t now = 1798761600000;  // 2027-01-01
    return TypedTimeMs(text, zone, now) == TypedTimeMs(text, zone, now + 3 * Day);
}

void CheckSameOptions(const CliOptions& a, const CliOptions& b) {
    Check(a.help == b.help && a.version == b.version && a.command == b.command &&
              a.serials == b.serials && a.ports == b.ports && a.all == b.all &&
              a.since == b.since && a.until == b.until && a.lines == b.lines &&
              a.reverse == b.reverse && a.newest == b.newest && a.ownRecords == b.ownRecords &&
              a.output == b.output && a.force == b.force && a.verify == b.verify &&
              a.journalDir == b.journalDir && a.trustedPrograms == b.trustedPrograms &&
              a.language == b.language && a.json == b.json && a.signKey == b.signKey &&
              a.signCert == b.signCert && a.verifyFile == b.verifyFile &&
              a.signature == b.signature && a.trustedCa == b.trustedCa,
          "the same arguments read twice give the same options");
    Check(a.sinceMs.has_value() == b.sinceMs.has_value() &&
              a.untilMs.has_value() == b.untilMs.has_value(),
          "the same times are read twice");
    if (a.sinceMs && Absolute(a.since))
        Check(*a.sinceMs == *b.sinceMs, "a time typed as a date is the same instant twice");
    if (a.untilMs && Absolute(a.until))
        Check(*a.untilMs == *b.untilMs, "a time typed as a date is the same instant twice");
}

void CheckCommand(const CliOptions& options) {
    const Command command = options.command;
    Check(command != Command::None, "a command line read names a command");
    Check(EachOnce(options.serials) && EachOnce(options.ports),
          "each serial number and port is named once");
    for (const std::string& serial : options.serials)
        Check(SerialNumberMistake(serial).empty(), "each serial number is one a module takes");
    for (const std::string& port : options.ports)
        Check(!port.empty() && PortNameMistake(port).empty(), "each port is one the program takes");
    const bool checking = command == Command::Certificate && options.verify;
    if (command == Command::Clear || (command == Command::Certificate && !checking))
        Check(!options.serials.empty(), "clear and certificate name a module");
    if (command == Command::Certificate && !checking)
        Check(!options.output.empty() || options.json, "a certificate goes to a file or as JSON");
    if (checking)
        Check(!options.verifyFile.empty() && options.serials.empty() && options.output.empty() &&
                  options.signKey.empty() && !options.force,
              "certificate --verify checks one file and writes none");
    if (!checking)
        Check(options.verifyFile.empty() && options.signature.empty() && options.trustedCa.empty(),
              "a file to check, its signature and --ca only for certificate --verify");
    Check(options.signKey.empty() == options.signCert.empty(),
          "a signing key comes with its certificate");
    if (!options.signKey.empty())
        Check(command == Command::Certificate && !options.output.empty(),
              "signing only for certificate --output");
    if (command == Command::Record) Check(options.serials.size() <= 1, "record takes one module");
    if (!options.ports.empty())
        Check(command == Command::Scan || command == Command::Clear,
              "ports are given only to scan and clear");
    Check(options.since.empty() == !options.sinceMs.has_value() &&
              options.until.empty() == !options.untilMs.has_value(),
          "a time given is a time read");
    if (options.sinceMs)
        Check(command == Command::Record || command == Command::Certificate,
              "--since only for record and certificate");
    if (options.untilMs) Check(command == Command::Record, "--until only for record");
    if (options.sinceMs && options.untilMs)
        Check(*options.sinceMs < *options.untilMs, "--until is after --since");
    if (options.newest) Check(*options.newest >= 1, "-n is a number from 1");
    if (!options.journalDir.empty() || !options.trustedPrograms.empty())
        Check(options.verify && command == Command::Record,
              "--journal-dir and --trusted-program only with record --verify");
    if (options.verify)
        Check(command == Command::Record || command == Command::Certificate,
              "--verify only for record and certificate");
    for (const std::string& program : options.trustedPrograms)
        Check(!program.empty() && program.front() == '/', "a trusted program's path is absolute");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = ArgumentsOf(data, size);
    CliOptions options;
    std::string error;
    const bool parsed = ParseCliOptions(arguments, options, error);
    const bool asked = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
        return a == "--help" || a == "-h" || a == "--version";
    });
    if (asked) Check(parsed && (options.help || options.version), "--help and --version win");
    if (parsed) {
        Check(error.empty(), "a command line read has no error");
        if (!options.help && !options.version) CheckCommand(options);
    } else {
        Check(!error.empty(), "a usage error says why");
    }

    CliOptions again;
    std::string againError;
    const bool parsedAgain = ParseCliOptions(arguments, again, againError);
    Check(parsedAgain == parsed, "the same arguments are read or refused twice");
    if (parsed) {
        CheckSameOptions(options, again);
    } else if (againError != error) {
        // A time relative to now may be read differently a moment later; nothing else may.
        Check(error.find("--since") != std::string::npos ||
                  error.find("--until") != std::string::npos,
              "the same arguments are refused for the same reason");
    }
    return 0;
}
