#include "CliOptions.h"

#include <algorithm>
#include <cctype>

#include "RecordCommand.h"
#include "Texts.h"

namespace razidoziv::cli {

const char* const Usage = R"(Usage: razidoziv-cli [OPTION...] COMMAND

TELQUIN MARLOK-F Module Clear without a window: finds a MARLOK-F module on serial ports
COM1 to COM16 as the window's Scan Module does, and clears its customer register.

Commands:
  scan                 find the module (last place first, then the sweep) and show its
                       serial number, version and customer register
  clear --serial S/N   scan, then clear the customer register, only when the module found
                       has exactly the serial number S/N
  ports                list COM1 to COM16 with their devices and whether they can be used
  record               show the record of clears, the machine's and your own, by time;
                       --serial S/N keeps one module's lines, --since DATE the later ones

Options:
  --serial S/N         the serial number of the module to clear, or whose record to show
  --since DATE         record: lines at or after DATE (2026-12-15, 2026-12-15T08:00,
                       2026-12-15T08:00+08:00; UTC when no zone is given)
  --language NAME      english, chinesegb or chinesebig5 for this run; by default the
                       language the window stored
  --json               print one JSON object instead of text (record: one JSON array)
  -h, --help           show this text and exit
  --version            show the program's version and exit

Exit status: 0 done, 1 no module found (record: no line matched), 2 the module's
information or the clear failed, 3 a module other than the one named was found, 64 wrong
usage.
RAZIDOZIV_PORT_DIR=DIR makes COMn the path DIR/COMn. The manual page razidoziv-cli(1)
tells more.
)";

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<Command> CommandNamed(const std::string& name) {
    if (name == "scan") return Command::Scan;
    if (name == "clear") return Command::Clear;
    if (name == "ports") return Command::Ports;
    if (name == "record") return Command::Record;
    return std::nullopt;
}

// "--name value" or "--name=value"; advances i past the value.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
               std::string& value, bool& matched) {
    const std::string& argument = arguments[i];
    matched = false;
    if (argument == name) {
        matched = true;
        if (i + 1 >= arguments.size()) return false;
        value = arguments[++i];
        return true;
    }
    if (argument.rfind(name + "=", 0) == 0) {
        matched = true;
        value = argument.substr(name.size() + 1);
        return true;
    }
    return true;
}

bool ReadArgument(const std::vector<std::string>& arguments, std::size_t& i, CliOptions& options,
                  std::string& error) {
    const std::string& argument = arguments[i];
    if (argument == "--json") {
        options.json = true;
        return true;
    }
    bool matched = false;
    std::string value;
    if (!TakeValue(arguments, i, "--serial", value, matched)) {
        error = "--serial needs a serial number";
        return false;
    }
    if (matched) {
        options.serial = value;
        if (value.empty()) error = "--serial needs a serial number";
        return !value.empty();
    }
    if (!TakeValue(arguments, i, "--language", value, matched)) {
        error = "--language needs english, chinesegb or chinesebig5";
        return false;
    }
    if (matched) {
        options.language = LanguageOfOption(value);
        if (!options.language) error = "unknown language '" + value + "'";
        return options.language.has_value();
    }
    if (!TakeValue(arguments, i, "--since", value, matched)) {
        error = "--since needs a date";
        return false;
    }
    if (matched) {
        options.since = value;
        return true;
    }
    if (argument.rfind("-", 0) == 0) {
        error = "unknown option '" + argument + "'";
        return false;
    }
    if (options.command != Command::None) {
        error = "unexpected argument '" + argument + "'";
        return false;
    }
    const std::optional<Command> command = CommandNamed(argument);
    if (!command) {
        error = "unknown command '" + argument + "'";
        return false;
    }
    options.command = *command;
    return true;
}

bool Consistent(const CliOptions& options, std::string& error) {
    if (options.command == Command::None) {
        error = "no command given";
        return false;
    }
    if (options.command == Command::Clear && options.serial.empty()) {
        error = "clear needs --serial with the serial number of the module to clear";
        return false;
    }
    if (options.command == Command::Record) return RecordOptionsValid(options, error);
    if (options.command != Command::Clear && !options.serial.empty()) {
        error = "--serial belongs to clear and record";
        return false;
    }
    if (!options.since.empty()) {
        error = "--since belongs to record";
        return false;
    }
    return true;
}

}  // namespace

std::optional<int> LanguageOfOption(const std::string& value) {
    const std::string name = Lower(value);
    for (int language = 0; language < static_cast<int>(LanguageNames.size()); ++language) {
        if (name == Lower(LanguageNames[language])) return language;
    }
    return std::nullopt;
}

bool ParseCliOptions(const std::vector<std::string>& arguments, CliOptions& options,
                     std::string& error) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") options.help = true;
        if (argument == "--version") options.version = true;
    }
    if (options.help || options.version) return true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!ReadArgument(arguments, i, options, error)) return false;
    }
    return Consistent(options, error);
}

}  // namespace razidoziv::cli
