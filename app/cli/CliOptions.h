#pragma once

#include <optional>
#include <string>
#include <vector>

namespace razidoziv::cli {

enum class Command { None, Scan, Clear, Ports, Record };

struct CliOptions {
    bool help = false;
    bool version = false;
    Command command = Command::None;
    std::string serial;           // clear: the only module that may be cleared; record: the
                                  // only module whose lines are shown
    std::optional<int> language;  // for this run only; the stored one otherwise
    bool json = false;
    std::string since;  // record: the lines at or after this ISO 8601 time only
};

// Reads the arguments after the program's name. --help and --version win over everything
// else, so they are answered even beside a mistake. False, with the reason in error, when the
// command line is not one the program takes.
bool ParseCliOptions(const std::vector<std::string>& arguments, CliOptions& options,
                     std::string& error);

// The LanguageIndex a --language value names (english, chinesegb, chinesebig5, in any case).
std::optional<int> LanguageOfOption(const std::string& value);

extern const char* const Usage;

}  // namespace razidoziv::cli
