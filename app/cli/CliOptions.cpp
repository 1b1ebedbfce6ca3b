// The command line is read by Qt's parser: options with values given either way
// ("--port X", "--port=X"), repeated options, and its error texts. What each command accepts
// is checked here.
#include "CliOptions.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <tuple>
#include <vector>

#include "BenchPorts.h"
#include "CertificateCommand.h"
#include "Commands.h"
#include "LocalTime.h"
#include "NearMiss.h"
#include "RecordCommand.h"
#include "Texts.h"

namespace razidoziv::cli {

// A raw string: line breaks and leading spaces are printed exactly as they stand, and quotes need
// no escape, but a closing parenthesis directly followed by a quote would end it. Nothing ties it
// to the code, so a change to CommandNames, to the options in Parser or to the rules in Consistent
// has to be repeated here by hand.
const char* const Usage = R"(Usage: razidoziv-cli [OPTION...] COMMAND

TELQUIN MARLOK-F Module Clear without a window: finds MARLOK-F modules on serial ports
COM1 to COM16 as the window's Scan Module does, and clears their customer register.

Commands:
  scan                 find the module (last place first, then the sweep) and show its
                       serial number, version and customer register
  scan --all           every module on every port, all ports at the same time
  clear --serial S/N   find the module with exactly the serial number S/N on whichever port
                       it answers (all ports at the same time) and clear its customer
                       register; --serial may be repeated to clear several modules
  ports                list COM1 to COM16 with their devices, what the system knows of
                       them, and whether they can be used
  ports --all          list every serial device of the system with the port that leads
                       to it, if any
  record               show the record of clears, the machine's and your own: each clear
                       once, with its outcome, how it was checked and how long it took;
                       --serial S/N keeps one module's, --since and --until DATE
                       those between two times, -n N the newest; times are local
  record --verify      hold the record of clears against the journal: every line must
                       have the entry the program sent for it, and every entry its line
  certificate --serial S/N --output FILE.pdf
                       a PDF with a certificate of clearing for each clear of the module
                       that the record says was made and the journal witnessed (--serial
                       may be repeated; --since DATE keeps the later clears), and a summary
                       page naming every clear found, those without a certificate too, and
                       why; --json alone prints the certificate's JSON and draws no PDF;
                       with --sign-key KEY --sign-cert CERT also FILE.json, its JSON, and
                       FILE.json.p7s, its signature by the organisation's key
  certificate --verify FILE.json [--ca ORG.pem] [--signature FILE.json.p7s]
                       check a signed certificate: whether its signature holds, who signed
                       it and when, its SHA-256 and the clears it certifies

Options:
  --serial S/N         a module to clear (clear; repeatable), whose record to show, or
                       whose certificate to write (certificate; repeatable)
  --port PORT          work only this port: COM1 to COM16, a device in /dev (ttyUSB0)
                       or a device path such as /dev/serial/by-id/...; repeatable
                       (scan, clear)
  --all                scan: every module on every port; ports: every serial device
  --since DATE         record: clears and lines at or after DATE; certificate: clears
                       at or after it. DATE is local time (TZ) unless Z or +hh:mm
                       ends it: 2026-12-15, "2026-12-15 08:00[:SS]", 2026-12-15T08:00,
                       2026-12-15T08:00+08:00, now, today, yesterday, tomorrow
  --until DATE         record: clears and lines before DATE (so --since 2026-12-15
                       --until 2026-12-16 is that day)
  -r, --reverse        record: the newest first
  -n, --newest N       record: the N newest clears (--lines: lines), oldest first
                       unless --reverse
  --lines              record: each line of the record (starting, outcome) by time
                       instead of each clear
  --own-records        record: every user's own record of clears too, beside the
                       machine's (for root, who may read them)
  --output FILE        certificate: the PDF file to write; never an existing file
                       unless --force is given, never the record of clears
  --force              certificate: --output may replace an existing file (and the
                       .json and .p7s beside it)
  --sign-key KEY       certificate --output: the organisation's private key (PEM, readable
                       by its owner alone) that signs the certificate's JSON
  --sign-cert CERT     certificate --output: the organisation's certificate (PEM) of that key
  --ca FILE            certificate --verify: the certificates trusted (PEM: the
                       organisation's, or its authority's); the system's by default
  --signature FILE     certificate --verify: the signature, if not FILE.json.p7s
  --verify             record: check the record against the journal; certificate: check
                       a signed certificate (see above)
  --journal-dir DIR    record --verify: the journal files a collector keeps in DIR
                       (systemd-journal-remote) instead of this machine's journal
  --trusted-program PATH
                       record --verify: entries sent by the program at PATH count as
                       the tool's too (besides razidoziv and razidoziv-cli where this
                       program is installed); repeatable
  --language NAME      english, chinesegb or chinesebig5 for this run; by default the
                       language the window stored
  --json               print JSON instead of text (record: one object with the clears and
                       the lines)
  --direct             scan, clear, ports: open the ports in this program even where the
                       service razidozivd owns them (needs the right to open them)
  -h, --help           show this text and exit
  --version            show the program's version and exit

Exit status: 0 done, 1 no module found (record: no line matched), 2 the module's
information or the clear failed, 3 a module other than the one named was found, or the
named one answered on two ports, 4 record --verify: the record and the journal differ
(certificate --verify: the signature does not hold), 5 record --verify: the record or the
journal could not be read (certificate --verify: a file could not be read), 6 certificate:
a named module has no certificate of clearing in the file, or the signing key was refused,
7 clear: the record did not take a clear's outcome, 64 wrong usage; through razidozivd, 69
the service could not take the call now, 77 polkit did not allow it.
RAZIDOZIV_PORT_DIR=DIR makes COMn the path DIR/COMn. The manual page
razidoziv-cli(1) tells more.
)";

// Kept apart from the mistakes worded below, none of which carries this hint itself.
const char* const HelpPointer = "Try 'razidoziv-cli --help'.";

namespace {

// Works byte by byte, which is enough for names in plain English letters. The lambda takes an
// unsigned char because std::tolower is undefined for negative values, which bytes above 0x7F
// would be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A row pairs the typed name with its enum value; the one table serves reading a command, naming
// it and suggesting it after a typing mistake.
struct CommandName {
    const char* name;
    Command command;
};

// A command without a row here cannot be typed, and CommandNameOf gives an empty name for it.
constexpr CommandName CommandNames[] = {
    {"scan", Command::Scan},
    {"clear", Command::Clear},
    {"ports", Command::Ports},
    {"record", Command::Record},
    {"certificate", Command::Certificate},
};

// Answered before the parser sees the rest.
constexpr char HelpOption[] = "--help";
constexpr char ShortHelpOption[] = "-h";
constexpr char VersionOption[] = "--version";
// Parser does not declare these three, so Written adds them from here; without that, a mistyped
// --help could never be answered with the right spelling.
const std::vector<std::string> AnsweredOptions = {HelpOption, ShortHelpOption, VersionOption};

// The match is exact, capitals included: "Scan" is not a command. The first matching row wins.
std::optional<Command> CommandNamed(const std::string& name) {
    for (const CommandName& known : CommandNames) {
        if (name == known.name) return known.command;
    }
    return std::nullopt;
}

// "unknown command 'scna'; did you mean 'scan'?"
std::string Unknown(const std::string& what, const std::string& word,
                    const std::vector<std::string>& known) {
    // An empty answer means that no known word is near enough; the message then stops after the
    // quoted word.
    const std::string meant = NearMiss(word, known);
    return "unknown " + what + " '" + word + "'" +
           (meant.empty() ? std::string() : "; did you mean '" + meant + "'?");
}

// Keeps the order of first appearance: A, B, A gives A, B. The comparison is exact, so values that
// differ in capitals both stay. Empty values are kept too, so that the later checks can report
// them instead of losing them silently.
std::vector<std::string> EachOnce(const QStringList& values) {
    std::vector<std::string> once;
    for (const QString& value : values) {
        const std::string text = value.toStdString();
        if (std::find(once.begin(), once.end(), text) == once.end()) once.push_back(text);
    }
    return once;
}

// The options are members so that the readers below ask Qt with the same objects that were
// registered, not with names spelled a second time. An option with a value name, such as "S/N" or
// "DATE", takes a value; one without is a plain switch. The empty braces stand where Qt would take
// a description, since the help text is Usage.
struct Parser {
    QCommandLineParser qt;
    QCommandLineOption json{QStringLiteral("json")};
    QCommandLineOption all{QStringLiteral("all")};
    QCommandLineOption serial{QStringLiteral("serial"), {}, QStringLiteral("S/N")};
    QCommandLineOption port{QStringLiteral("port"), {}, QStringLiteral("PORT")};
    QCommandLineOption since{QStringLiteral("since"), {}, QStringLiteral("DATE")};
    QCommandLineOption until{QStringLiteral("until"), {}, QStringLiteral("DATE")};
    // Either name sets the same option; Qt takes the one-letter name with a single dash.
    QCommandLineOption reverse{{QStringLiteral("r"), QStringLiteral("reverse")}};
    QCommandLineOption newest{
        {QStringLiteral("n"), QStringLiteral("newest")}, {}, QStringLiteral("N")};
    QCommandLineOption language{QStringLiteral("language"), {}, QStringLiteral("NAME")};
    QCommandLineOption lines{QStringLiteral("lines")};
    QCommandLineOption ownRecords{QStringLiteral("own-records")};
    QCommandLineOption output{QStringLiteral("output"), {}, QStringLiteral("FILE")};
    QCommandLineOption force{QStringLiteral("force")};
    QCommandLineOption verify{QStringLiteral("verify")};
    QCommandLineOption journalDir{QStringLiteral("journal-dir"), {}, QStringLiteral("DIR")};
    QCommandLineOption trustedProgram{
        QStringLiteral("trusted-program"), {}, QStringLiteral("PATH")};
    QCommandLineOption direct{QStringLiteral("direct")};
    QCommandLineOption signKey{QStringLiteral("sign-key"), {}, QStringLiteral("KEY")};
    QCommandLineOption signCert{QStringLiteral("sign-cert"), {}, QStringLiteral("CERT")};
    QCommandLineOption signature{QStringLiteral("signature"), {}, QStringLiteral("FILE")};
    QCommandLineOption ca{QStringLiteral("ca"), {}, QStringLiteral("FILE")};

    Parser() {
        // Runs after the members have been built, and addOption stores copies, so the temporary
        // list may go away afterwards.
        for (const QCommandLineOption& option : All()) qt.addOption(option);
    }

    // An option has to be in this list or in Signing to exist for Qt. One that is merely declared
    // as a member would be refused as unknown when typed, and would never read as set.
    std::vector<QCommandLineOption> Taken() const {
        return {json,       all,    serial,         port,       since,  until,
                reverse,    newest, language,       lines,      verify, output,
                journalDir, force,  trustedProgram, ownRecords, direct};
    }
    // certificate --output's signing, certificate --verify's files.
    std::vector<QCommandLineOption> Signing() const { return {signKey, signCert, signature, ca}; }
    // The single list behind both the registration in the constructor and the suggestions from
    // Written, so the two cannot drift apart.
    std::vector<QCommandLineOption> All() const {
        std::vector<QCommandLineOption> all = Taken();
        for (const QCommandLineOption& option : Signing()) all.push_back(option);
        return all;
    }

    // Every option as it is written on the command line.
    std::vector<std::string> Written() const {
        std::vector<std::string> written;
        std::vector<std::string> letters;
        for (const QCommandLineOption& option : All()) {
            for (const QString& name : option.names()) {
                // One-letter names are written with one dash, longer ones with two: "r" becomes
                // "-r" and "reverse" becomes "--reverse".
                if (name.size() == 1) {
                    letters.push_back("-" + name.toStdString());
                } else {
                    written.push_back("--" + name.toStdString());
                }
            }
        }
        written.insert(written.end(), AnsweredOptions.begin(), AnsweredOptions.end());
        written.insert(written.end(), letters.begin(), letters.end());
        return written;
    }

    // Qt's own texts, in the words and form of the others.
    std::string Mistake() const {
        // Unknown options are handled before Qt's own error text, because for these a suggestion
        // can be offered. Only the first is named, even if there are several.
        const QStringList unknown = qt.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const std::string name = unknown.front().toStdString();
            return Unknown("option", (name.size() == 1 ? "-" : "--") + name, Written());
        }
        std::string text = qt.errorText().toStdString();
        // Qt's message is a sentence; it loses its full stop and its capital to match the other
        // mistakes. "Missing value after '--port'." becomes "missing value after '--port'".
        // Emptiness is tested again before the second step, as removing the full stop could leave
        // nothing.
        if (!text.empty() && text.back() == '.') text.pop_back();
        if (!text.empty()) text.front() = static_cast<char>(std::tolower(text.front()));
        return text;
    }
};

// Needs options.verify to be set already, because that decides whether a second argument is
// allowed. On success it fills in the command and, when checking a certificate, the file.
bool ReadCommand(const QStringList& positional, CliOptions& options, std::string& error) {
    if (positional.isEmpty()) {
        error = "no command given";
        return false;
    }
    // certificate --verify FILE: the one argument after a command.
    const bool checking =
        options.verify && CommandNamed(positional.front().toStdString()) == Command::Certificate;
    // Also the index of the first surplus argument. "certificate --verify a.json" has two and
    // passes; "scan a.json" may have one, so positional[1], a.json, is reported.
    const qsizetype taken = checking ? 2 : 1;
    if (positional.size() > taken) {
        error = "unexpected argument '" + positional[taken].toStdString() + "'";
        return false;
    }
    // A missing file is no mistake at this point: verifyFile then simply keeps its value.
    if (checking && positional.size() == 2) {
        // Paths go back to the system's local encoding, from which ParseCliOptions decoded them,
        // so that they name the same file again. Text that is not a path is turned into UTF-8 with
        // toStdString instead.
        options.verifyFile = positional[1].toLocal8Bit().toStdString();
    }
    const std::optional<Command> command = CommandNamed(positional.front().toStdString());
    if (!command) {
        // The names are gathered only after the lookup has failed, as the choices for the
        // suggestion.
        std::vector<std::string> known;
        for (const CommandName& name : CommandNames) known.push_back(name.name);
        error = Unknown("command", positional.front().toStdString(), known);
        return false;
    }
    options.command = *command;
    return true;
}

// Without --language the field stays as it was and the call succeeds; choosing a default is left
// to the caller.
bool ReadLanguage(const Parser& parser, CliOptions& options, std::string& error) {
    if (!parser.qt.isSet(parser.language)) return true;
    // When the option is repeated, the last one counts, as with the other options that hold a
    // single value.
    const std::string value = parser.qt.values(parser.language).last().toStdString();
    options.language = LanguageOfOption(value);
    // Tests whether an index was found, not its value, so index 0 is a valid language.
    if (!options.language) error = "unknown language '" + value + "'";
    return options.language.has_value();
}

// "-n 20", "--newest=20": a whole number from 1.
bool ReadNewest(const Parser& parser, CliOptions& options, std::string& error) {
    if (!parser.qt.isSet(parser.newest)) return true;
    // With "-n 5 -n 20" the value read is 20.
    const QString value = parser.qt.values(parser.newest).last();
    bool number = false;
    const qulonglong count = value.toULongLong(&number);
    // Qt's conversion alone is too generous: it also takes surrounding spaces and a plus sign, so
    // "+20" would pass. The digits test refuses those, the conversion's own flag refuses numbers
    // too large for 64 bits, and the test for 0 sets the lower bound.
    const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!number || !digits || count == 0) {
        error = "-n/--newest needs a number of clears (or of lines with --lines) from 1, not '" +
                value.toStdString() + "'";
        return false;
    }
    // Reached with a count of at least 1, so a value in options.newest is never 0.
    options.newest = static_cast<std::size_t>(count);
    return true;
}

// --since and --until in local time, read at one moment so that today is one day for both.
bool ReadTimes(CliOptions& options, std::string& error) {
    // Zone and present moment are fetched once, ahead of the loop. Fetched separately for each
    // option, "today" could mean two different days around midnight.
    const QTimeZone zone = LocalZone();
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    // The tuples hold pointers into options, so the loop writes its results straight into sinceMs
    // and untilMs.
    for (const auto& [name, text, ms] : {std::tuple{"--since", &options.since, &options.sinceMs},
                                         std::tuple{"--until", &options.until, &options.untilMs}}) {
        // Empty means that the option was not given: ParseCliOptions has already refused an option
        // given with an empty value.
        if (text->empty()) continue;
        *ms = TypedTimeMs(*text, zone, now);
        // No value means that the text could not be read as a time, and the message quotes it as
        // typed.
        if (!*ms) {
            error = TypedTimeMistake(name, *text);
            return false;
        }
    }
    // Until is exclusive, so two equal times would select nothing and are refused as well. --since
    // 2026-12-15 with --until 2026-12-15 fails; with --until 2026-12-16 it covers one day. With
    // only one of them given there is nothing to compare.
    if (options.sinceMs && options.untilMs && *options.sinceMs >= *options.untilMs) {
        error = "--until '" + options.until + "' is not after --since '" + options.since + "'";
        return false;
    }
    return true;
}

// Checks the values alone; whether the options fit the command is decided afterwards in
// Consistent.
bool ReadVerify(const Parser& parser, CliOptions& options, std::string& error) {
    // Asking whether the option is set keeps two cases apart: not given leaves journalDir empty,
    // while given with an empty value is a mistake.
    if (parser.qt.isSet(parser.journalDir)) {
        options.journalDir = parser.qt.values(parser.journalDir).last().toStdString();
        if (options.journalDir.empty()) {
            error = "--journal-dir needs a folder";
            return false;
        }
    }
    options.trustedPrograms = EachOnce(parser.qt.values(parser.trustedProgram));
    for (const std::string& program : options.trustedPrograms) {
        // A relative path such as ./tool could never equal the absolute one in a journal entry, so
        // it is refused at once instead of matching nothing later. An empty value is not absolute
        // and fails here too.
        if (!std::filesystem::path(program).is_absolute()) {
            error =
                "--trusted-program needs the program's absolute path, as the journal "
                "records it, not '" +
                program + "'";
            return false;
        }
    }
    return true;
}

// Each option belongs to some commands only.
bool Consistent(const CliOptions& options, std::string& error) {
    // Judges the filled options, where an empty text or list stands for an option not given, so
    // the readers must have run first. The tests stop at the first mistake, and their order
    // decides which message the user sees when there are several.
    const Command command = options.command;
    // Clearing changes a module, so it is never started without a module being named.
    if (command == Command::Clear && options.serials.empty()) {
        error = "clear needs --serial with the serial number of the module to clear";
        return false;
    }
    // Checking a signed certificate works from a file, so --verify lifts the need for a serial
    // number.
    if (command == Command::Certificate && options.serials.empty() && !options.verify) {
        error = "certificate needs --serial with the serial number of a module cleared";
        return false;
    }
    if (!options.serials.empty() && command != Command::Clear && command != Command::Record &&
        command != Command::Certificate) {
        error = "--serial belongs to clear, record and certificate";
        return false;
    }
    // Duplicates were removed by EachOnce, so the same serial number given twice still counts as
    // one.
    if (command == Command::Record && options.serials.size() > 1) {
        error = "record takes one --serial";
        return false;
    }
    if (!options.ports.empty() && command != Command::Scan && command != Command::Clear) {
        error = "--port belongs to scan and clear";
        return false;
    }
    if (options.all && command != Command::Scan && command != Command::Ports) {
        error = "--all belongs to scan and ports";
        return false;
    }
    if (options.direct && command != Command::Scan && command != Command::Clear &&
        command != Command::Ports) {
        error = "--direct belongs to scan, clear and ports";
        return false;
    }
    if (!options.since.empty() && command != Command::Record && command != Command::Certificate) {
        error = "--since belongs to record and certificate";
        return false;
    }
    // Narrower than --since above, which certificate takes as well.
    if (!options.until.empty() && command != Command::Record) {
        error = "--until belongs to record";
        return false;
    }
    // newest is an optional, tested here for being present. When both options are misplaced, the
    // message names --reverse.
    if ((options.reverse || options.newest) && (command != Command::Record || options.verify)) {
        error = std::string(options.reverse ? "-r/--reverse" : "-n/--newest") +
                " belongs to record (not --verify)";
        return false;
    }
    if (!options.output.empty() && command != Command::Certificate) {
        error = "--output belongs to certificate";
        return false;
    }
    if (options.force && command != Command::Certificate) {
        error = "--force belongs to certificate --output";
        return false;
    }
    if (options.lines && command != Command::Record) {
        error = "--lines belongs to record";
        return false;
    }
    if (options.ownRecords && (command != Command::Record || options.verify)) {
        error = "--own-records belongs to record (not --verify)";
        return false;
    }
    if (options.verify && command != Command::Record && command != Command::Certificate) {
        error = "--verify belongs to record and certificate";
        return false;
    }
    // Needs both --verify and record, as certificate has a --verify of its own that reads no
    // journal folder.
    if (!options.journalDir.empty() && (!options.verify || command != Command::Record)) {
        error = "--journal-dir belongs to record --verify";
        return false;
    }
    if (!options.trustedPrograms.empty() && (!options.verify || command != Command::Record)) {
        error = "--trusted-program belongs to record --verify";
        return false;
    }
    // Settles only that these four belong to certificate; how they combine with one another is not
    // judged here. The pairs point into options, so a new file option of this kind needs just one
    // more row.
    if (command != Command::Certificate) {
        for (const auto& [value, name] : {std::pair{&options.signKey, "--sign-key"},
                                          std::pair{&options.signCert, "--sign-cert"},
                                          std::pair{&options.signature, "--signature"},
                                          std::pair{&options.trustedCa, "--ca"}}) {
            if (value->empty()) continue;
            error = std::string(name) + " belongs to certificate";
            return false;
        }
    }
    // Runs for whichever command took serial numbers, so an impossible one is reported before the
    // command starts. The message shows the value and then the reason, as in "--serial '': a
    // serial number is needed".
    for (const std::string& serial : options.serials) {
        const std::string mistake = SerialNumberMistake(serial);
        if (!mistake.empty()) {
            error = "--serial '" + serial + "': " + mistake;
            return false;
        }
    }
    for (const std::string& port : options.ports) {
        // An empty port gets a message of its own, ahead of the check of its form.
        if (port.empty()) {
            error = "--port needs a port, COMn or a device path";
            return false;
        }
        // The answer goes directly into error: a good port leaves it empty and the loop goes on, a
        // bad one leaves the text to return with.
        error = PortNameMistake(port);
        if (!error.empty()) return false;
    }
    // The certificate's own rules come last, when the general ones already hold; other commands
    // never reach them.
    return command != Command::Certificate || CertificateOptionsValid(options, error);
}

}  // namespace

// The reverse of CommandNamed, from the same table.
std::string CommandNameOf(Command command) {
    for (const CommandName& known : CommandNames) {
        if (known.command == command) return known.name;
    }
    return {};
}

// The result is the position in LanguageNames, so the order of that list is part of its meaning.
// Both sides are lowered before comparing, which lets "ChineseGB" pass for chinesegb.
std::optional<int> LanguageOfOption(const std::string& value) {
    const std::string name = Lower(value);
    for (int language = 0; language < static_cast<int>(LanguageNames.size()); ++language) {
        if (name == Lower(LanguageNames[language])) return language;
    }
    return std::nullopt;
}

// Returns the reason a serial number cannot be right, or an empty text when nothing is wrong with
// it. It looks at the form only, not at whether such a module exists.
std::string SerialNumberMistake(const std::string& serial) {
    if (serial.empty()) return "a serial number is needed";
    const bool control = std::any_of(serial.begin(), serial.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, hence below 0x20, and
        // a letter would be taken for a control character. The cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control) return "control characters are no part of a serial number";
    // The length is counted in bytes, and a serial number of exactly SerialFieldLength still
    // passes.
    if (serial.size() > SerialFieldLength) {
        return "longer than a module's serial number (" + std::to_string(SerialFieldLength) +
               " characters)";
    }
    return {};
}

// Returns true with options filled in, or false with one message in error; options may then be
// partly filled and should not be used. The steps depend on one another: the words are parsed,
// --verify is read for the command's sake, then the values are copied, and the rules are checked
// last.
bool ParseCliOptions(const std::vector<std::string>& arguments, CliOptions& options,
                     std::string& error) {
    // Looks through the raw arguments, so help or version wins wherever it stands: next to
    // mistakes, without a command, and even in the place of an option's value, as in "--port
    // --help".
    for (const std::string& argument : arguments) {
        if (argument == HelpOption || argument == ShortHelpOption) options.help = true;
        if (argument == VersionOption) options.version = true;
    }
    // Leaves before a command has been read, so the caller has to look at help and version before
    // it uses options.command.
    if (options.help || options.version) return true;
    Parser parser;
    // Qt's parser takes the first word for the program's name and skips it; without this one, the
    // first real argument would be lost.
    QStringList words{QStringLiteral("razidoziv-cli")};
    for (const std::string& argument : arguments) words << QString::fromLocal8Bit(argument);
    // parse() reports failure to its caller, whereas Qt's process() would print its own text and
    // end the program.
    if (!parser.qt.parse(words)) {
        error = parser.Mistake();
        return false;
    }
    // Must come before ReadCommand, which allows the file argument of "certificate --verify" only
    // if this is set.
    options.verify = parser.qt.isSet(parser.verify);
    if (!ReadCommand(parser.qt.positionalArguments(), options, error)) return false;
    if (!ReadLanguage(parser, options, error)) return false;
    options.json = parser.qt.isSet(parser.json);
    options.all = parser.qt.isSet(parser.all);
    options.lines = parser.qt.isSet(parser.lines);
    options.force = parser.qt.isSet(parser.force);
    options.ownRecords = parser.qt.isSet(parser.ownRecords);
    options.direct = parser.qt.isSet(parser.direct);
    options.reverse = parser.qt.isSet(parser.reverse);
    // Serials and ports may be repeated, so all their values are taken; for the single-valued
    // options below, the last one counts.
    options.serials = EachOnce(parser.qt.values(parser.serial));
    options.ports = EachOnce(parser.qt.values(parser.port));
    // Only the typed text is kept here; ReadTimes turns it into milliseconds at the end. An empty
    // value is refused now, because from here on empty means not given.
    if (parser.qt.isSet(parser.since)) {
        options.since = parser.qt.values(parser.since).last().toStdString();
        if (options.since.empty()) {
            error = "--since needs a date";
            return false;
        }
    }
    if (parser.qt.isSet(parser.until)) {
        options.until = parser.qt.values(parser.until).last().toStdString();
        if (options.until.empty()) {
            error = "--until needs a date";
            return false;
        }
    }
    if (parser.qt.isSet(parser.output)) {
        // Local encoding, as for the other paths, so that the name reaches the file system as it
        // was typed.
        options.output = parser.qt.values(parser.output).last().toLocal8Bit().toStdString();
        if (options.output.empty()) {
            error = "--output needs a file";
            return false;
        }
    }
    // Each pair joins an option to the field it fills, and the message takes the option's name
    // from Qt, so "--ca" with an empty value gives "--ca needs a file".
    for (const auto& [option, value] : {std::pair{&parser.signKey, &options.signKey},
                                        std::pair{&parser.signCert, &options.signCert},
                                        std::pair{&parser.signature, &options.signature},
                                        std::pair{&parser.ca, &options.trustedCa}}) {
        if (!parser.qt.isSet(*option)) continue;
        *value = parser.qt.values(*option).last().toLocal8Bit().toStdString();
        if (value->empty()) {
            error = "--" + option->names().front().toStdString() + " needs a file";
            return false;
        }
    }
    // The && stops at the first failure, so error keeps the message of that step. Consistent needs
    // the results of the two readers before it, and it precedes ReadTimes so that "scan --since
    // nonsense" is told that --since does not belong to scan, not that the date is unreadable.
    return ReadNewest(parser, options, error) && ReadVerify(parser, options, error) &&
           Consistent(options, error) && ReadTimes(options, error);
}

}  // namespace razidoziv::cli
