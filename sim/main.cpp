// marlok-sim: plays a MARLOK-F module on a pseudo-terminal until SIGINT or SIGTERM.
#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LineSettings.h"
#include "PtyModule.h"
#include "QemuTrace.h"

namespace {

using razidoziv::sim::ModuleConfig;

// The defaults and ranges named here are plain text; ModuleConfig, ReadCommandTimes and ReadValue
// hold the real ones, so a change there needs one here too.
constexpr const char* Usage = R"(Usage: marlok-sim [--link PATH] [options]

Plays a MARLOK-F module on the master side of a pseudo-terminal. It answers S01, V01,
G06 and F06 frames until it gets SIGINT or SIGTERM, and keeps serving while a tool opens
and closes the terminal again and again.

  --link PATH         make PATH a symbolic link to the terminal (removed at the end),
                      e.g. $RAZIDOZIV_PORT_DIR/COM5
  --line SETTINGS     line the module answers on (default 19200,e,8,1). On a Linux
                      pseudo-terminal only the speed can select: the terminal always reports
                      8 data bits and no parity, so those parts are not compared.
  --serial TEXT       serial number, 8 characters (default MK200417)
  --module-version TEXT
                      the module's version, 8 characters (default 03.20-01)
  --customer TEXT     customer register, padded to 32 characters
  --qemu-trace FILE   follow QEMU's trace output (-trace ...,file=FILE) for the chip the
                      terminal is wired to, and answer only when the speed, parity, data
                      and stop bits the guest set in that chip all equal --line
  --chip CHIP         the chip --qemu-trace follows: 16550 (isa-serial, the default) or
                      ftdi (usb-serial)
  --log               print every frame received, with the line it came at
  --version           show marlok-sim's own version and exit

Faults, for tests:
  --silent CMD[:N]    leave CMD (S01, V01, G06, F06) unanswered, always or the first N times
  --miss CMD:N[,N...] leave the Nth request of CMD unanswered, counted from 1 among the
                      requests of CMD that come in at --line (e.g. S01:1,3); repeatable for
                      other commands
  --miss-random PERCENT
                      leave each request that comes in at --line unanswered with a chance of
                      PERCENT (0 to 100) in a hundred, drawn from --seed
  --seed N            seed of the draws of --miss-random (default 1): the same seed and the
                      same requests miss the same requests on every machine
  --echo upper|lower|none
                      what a reply carries after its start byte: the command as sent
                      ("S01MK200417", the default), the command in lower case
                      ("s01MK200417") or three characters that name no command ("---")
  --wrong-checksum    reply with a wrong checksum
  --lower-case        reply with lower-case checksum digits
  --clear-keeps N     confirm F06 but keep the register's first N characters (32: all)
  --serial-length N   make the S01 reply 14 or 16 bytes long instead of 15
  --noise TEXT        send TEXT before every reply
  --trailer TEXT      send TEXT after every reply
  --delay MS          send every reply MS milliseconds after its request came in
  --late CMD:MS[:N]   send the reply to CMD MS milliseconds after it came in, always or the
                      first N times
  --twice             send every reply twice
  --silent-while PATH answer nothing while a file PATH exists, as a module switched off
  --late-while PATH   while a file PATH exists, send every reply as many milliseconds after
                      its request as it says
  --deaf-while PATH   read nothing from the line while a file PATH exists, so it backs up
  --hang-up-after N   hang up halfway through the reply to frame N; the module is plugged
                      in again a second later
  --help              show this text

While a reply is held back (--delay, --late, --late-while) the module goes on receiving, as
a real one with a receive buffer does: every frame is taken and logged as it comes in. The
replies leave in the order of their requests; one due before the reply ahead of it waits
for that reply, then follows it at once.
)";

// What the command line asks for. An empty link makes no symbolic link; an empty trace leaves the
// speed as the sole thing compared and chip without effect.
struct Options {
    ModuleConfig config;
    std::string link;
    std::string trace;
    razidoziv::sim::TracedChip chip = razidoziv::sim::TracedChip::Uart16550;
    bool log = false;
};

bool IsCommand(const std::string& command) {
    return command == "S01" || command == "V01" || command == "G06" || command == "F06";
}

// A number in decimal digits only, no greater than most.
std::optional<std::uint32_t> ReadNumber(const std::string& text, std::uint32_t most) {
    std::uint32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end || number > most) return std::nullopt;
    return number;
}

// "CMD" or "CMD:N": one of the four commands, always (-1) or the first N times.
bool ReadCommandTimes(const std::string& value, std::string& command, int& times) {
    const std::size_t colon = value.find(':');
    command = value.substr(0, colon);
    times = -1;
    if (colon != std::string::npos) {
        times = std::atoi(value.c_str() + colon + 1);
        if (times <= 0) return false;
    }
    return IsCommand(command);
}

// "CMD:N[,N...]": places counted from 1, added to those CMD already misses.
bool ReadMiss(const std::string& value, ModuleConfig& config) {
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos || !IsCommand(value.substr(0, colon))) return false;
    std::set<int> places;
    std::size_t from = colon + 1;
    while (true) {
        const std::size_t comma = value.find(',', from);
        const auto place = ReadNumber(value.substr(from, comma - from), INT32_MAX);
        if (!place || *place == 0) return false;
        places.insert(static_cast<int>(*place));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    config.faults.miss[value.substr(0, colon)].merge(places);
    return true;
}

bool ReadSilent(const std::string& value, ModuleConfig& config) {
    std::string command;
    int times = -1;
    if (!ReadCommandTimes(value, command, times)) return false;
    config.faults.silent[command] = times;
    return true;
}

// "CMD:MS" or "CMD:MS:N".
bool ReadLate(const std::string& value, ModuleConfig& config) {
    const std::size_t first = value.find(':');
    if (first == std::string::npos) return false;
    const std::size_t second = value.find(':', first + 1);
    // For "G06:500:2" the colons are at 3 and 7, which leaves the 3 characters "500". With no
    // second colon the length is a huge number that substr cuts down to the end of the text.
    const int ms = std::atoi(value.substr(first + 1, second - first - 1).c_str());
    const std::string rest = second == std::string::npos ? "" : value.substr(second);
    std::string command;
    int times = -1;
    // The delay is taken out of the middle, so "G06:500:2" is checked as "G06:2" and --late shares
    // with --silent one reading of command and count.
    if (ms <= 0 || !ReadCommandTimes(value.substr(0, first) + rest, command, times)) return false;
    config.faults.late[command] = times;
    config.faults.lateMs = static_cast<unsigned>(ms);
    return true;
}

bool ReadValue(const std::string& name, const std::string& value, Options& options) {
    ModuleConfig& config = options.config;
    if (name == "--link") {
        options.link = value;
    } else if (name == "--line") {
        const std::optional<razidoziv::LineSettings> line = razidoziv::ParseLineSettings(value);
        if (!line) return false;
        config.line = *line;
    } else if (name == "--qemu-trace") {
        options.trace = value;
    } else if (name == "--chip") {
        const auto chip = razidoziv::sim::TracedChipNamed(value);
        if (!chip) return false;
        options.chip = *chip;
    } else if (name == "--silent-while") {
        config.faults.silentWhileExists = value;
    } else if (name == "--deaf-while") {
        config.faults.deafWhileExists = value;
    } else if (name == "--late-while") {
        config.faults.lateWhileExists = value;
    } else if (name == "--serial") {
        config.serial = value;
    } else if (name == "--module-version") {
        config.version = value;
    } else if (name == "--customer") {
        config.customer = value;
    } else if (name == "--silent") {
        return ReadSilent(value, config);
    } else if (name == "--miss") {
        return ReadMiss(value, config);
    } else if (name == "--miss-random") {
        const auto percent = ReadNumber(value, 100);
        if (!percent) return false;
        config.faults.missPercent = *percent;
    } else if (name == "--seed") {
        const auto seed = ReadNumber(value, UINT32_MAX);
        if (!seed) return false;
        config.faults.missSeed = *seed;
    } else if (name == "--echo") {
        const auto echo = razidoziv::sim::ReplyEchoNamed(value);
        if (!echo) return false;
        config.faults.echo = *echo;
    } else if (name == "--clear-keeps") {
        const int kept = std::atoi(value.c_str());
        config.faults.clearKeeps = static_cast<std::size_t>(kept);
        return kept >= 1 && kept <= 32;
    } else if (name == "--serial-length") {
        config.faults.serialReplyLength = std::atoi(value.c_str());
        return config.faults.serialReplyLength >= 14 && config.faults.serialReplyLength <= 16;
    } else if (name == "--noise") {
        config.faults.noise = value;
    } else if (name == "--trailer") {
        config.faults.trailer = value;
    } else if (name == "--delay") {
        config.faults.delayMs = static_cast<unsigned>(std::atoi(value.c_str()));
    } else if (name == "--late") {
        return ReadLate(value, config);
    } else if (name == "--hang-up-after") {
        config.faults.hangUpAfterFrames = std::atoi(value.c_str());
        return config.faults.hangUpAfterFrames > 0;
    } else {
        return false;
    }
    return true;
}

// Exit code 0 to go on; otherwise the code to end with.
int ReadOptions(int argc, char** argv, Options& options) {
    options.config.compareSpeedOnly = true;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            std::fputs(Usage, stdout);
            // 0 would mean go on, so a finished request for text ends with -1, which main turns
            // into exit code 0.
            return -1;
        }
        if (name == "--version") {
            std::printf("marlok-sim %s\n", MARLOK_SIM_VERSION);
            return -1;
        }
        if (name == "--log") {
            options.log = true;
        } else if (name == "--wrong-checksum") {
            options.config.faults.wrongChecksum = true;
        } else if (name == "--lower-case") {
            options.config.faults.lowerCaseDigits = true;
        } else if (name == "--twice") {
            options.config.faults.twice = true;
        } else if (i + 1 >= argc || !ReadValue(name, argv[i + 1], options)) {
            // Reached by an unknown option, a refused value or an option with nothing after it;
            // the last is tested first, so that no value is read past the final argument.
            std::fprintf(stderr, "marlok-sim: bad option %s (see --help)\n", name.c_str());
            return 2;
        } else {
            ++i;
        }
    }
    // The trace shows the whole frame, so the whole line must match.
    if (!options.trace.empty()) options.config.compareSpeedOnly = false;
    return 0;
}

std::string Printable(const std::string& text) {
    std::string shown;
    // Unsigned, so a byte from 0x80 up is not a negative number that %02X would print with leading
    // FFs.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

void PrintNewFrames(razidoziv::sim::PtyModule& module, const Options& options,
                    std::size_t& printed) {
    // A copy, taken under the module's lock, so slow output does not hold up the module's thread.
    // The log only grows, even across a restart, so printed stays a valid index into it.
    const std::vector<razidoziv::sim::ReceivedFrame> log = module.Log();
    for (; printed < log.size(); ++printed) {
        const auto& frame = log[printed];
        std::printf("frame \"%s\" at %u baud", Printable(frame.payload).c_str(), frame.seen.baud);
        if (!options.trace.empty()) {
            std::printf(" (%c,%d,%d)", frame.seen.parity, frame.seen.dataBits, frame.seen.stopBits);
        }
        std::printf(": %s\n", frame.answered ? "answered" : "not answered");
    }
    // Output to a pipe or file is buffered in full; without the flush a reader would see the
    // frames late.
    std::fflush(stdout);
}

int Serve(razidoziv::sim::PtyModule& module, const Options& options, const sigset_t& stopSignals) {
    std::size_t printed = 0;
    const timespec step{0, 100 * 1000 * 1000};
    // Serves as both timer and stop test: sigtimedwait returns a signal's number once one is
    // pending and -1 after 100 ms without one, which runs the body.
    while (sigtimedwait(&stopSignals, nullptr, &step) < 0) {
        if (options.log) PrintNewFrames(module, options, printed);
        if (!module.HungUp()) continue;
        std::printf("marlok-sim: hung up; plugged in again in 1 s\n");
        std::fflush(stdout);
        const timespec pause{1, 0};
        // The second off the line is spent in the same kind of wait, so a stop signal ends it at
        // once; break still prints the last frames below.
        if (sigtimedwait(&stopSignals, nullptr, &pause) >= 0) break;
        std::string error;
        // Opens a new pseudo-terminal, whose path may differ, and points the links made earlier at
        // it, which is why the path is printed again.
        if (!module.Start(error)) {
            std::fprintf(stderr, "marlok-sim: %s\n", error.c_str());
            return 1;
        }
        std::printf("marlok-sim: module on %s\n", module.TerminalPath().c_str());
    }
    if (options.log) PrintNewFrames(module, options, printed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = ReadOptions(argc, argv, options); code != 0) return code < 0 ? 0 : code;

    // Blocked before the module's thread starts, so only sigtimedwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits this mask; without it a signal could end the process by default,
    // leaving the symbolic link behind.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    razidoziv::sim::PtyModule module(options.config);
    // Built even without a trace: the file is opened by Update, which just the function below
    // calls.
    razidoziv::sim::TraceFollower trace(options.trace, options.chip);
    if (!options.trace.empty()) {
        // Runs on the module's thread for each batch of bytes read, and must be set before Start.
        // When a part of the line is unknown the module sees a speed of 0, so it logs the frame
        // but does not answer.
        module.FollowLine([&trace] {
            trace.Update();
            return trace.Line().Known();
        });
    }
    std::string error;
    if (!module.Start(error)) {
        std::fprintf(stderr, "marlok-sim: %s\n", error.c_str());
        return 1;
    }
    if (!options.link.empty() && !module.LinkAs(options.link)) {
        std::fprintf(stderr, "marlok-sim: cannot link %s: %s\n", options.link.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("marlok-sim: module on %s%s%s, answering at %u baud\n",
                module.TerminalPath().c_str(), options.link.empty() ? "" : ", linked as ",
                options.link.c_str(), options.config.line.baud);
    std::fflush(stdout);
    const int code = Serve(module, options, stopSignals);
    // Joins the module's thread before the locals go: that thread calls the function above, which
    // refers to trace. It also removes the link.
    module.Stop();
    return code;
}
