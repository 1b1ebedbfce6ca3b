// QEMU passes the speed of an emulated serial chip to a host pseudo-terminal but not its
// parity, data or stop bits; its trace events carry all four, as the guest wrote them into
// the chip's registers.
#include "QemuTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <utility>

namespace razidoziv::sim {
namespace {

// The text after the first occurrence of key, or nothing.
std::optional<std::string_view> After(std::string_view text, std::string_view key) {
    // The result is a view into text and lives no longer than it. A key at the very end gives an
    // empty view, which is not the same as nothing: callers check parity for both.
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    return text.substr(at + key.size());
}

std::optional<unsigned long> NumberAfter(std::string_view text, std::string_view key) {
    const auto rest = After(text, key);
    if (!rest) return std::nullopt;
    unsigned long value = 0;
    // Reads up to the first character that is no digit, so "57600 parity" gives 57600. No blank is
    // skipped, so a key must include the one before its number; a value too large for the type
    // gives nothing.
    const auto [end, error] = std::from_chars(rest->data(), rest->data() + rest->size(), value);
    if (error != std::errc() || end == rest->data()) return std::nullopt;
    return value;
}

char ParityOf(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'n':
            return 'n';
        case 'e':
            return 'e';
        case 'o':
            return 'o';
        default:
            // 0 is TracedLine's mark for unknown, so with a parity other than these three Known()
            // gives nothing.
            return 0;
    }
}

// The event's name and its arguments, past the optional "PID@SECONDS:" prefix.
bool SplitEvent(std::string_view text, std::string_view& name, std::string_view& arguments) {
    const std::size_t colon = text.find(':');
    const std::size_t blank = text.find(' ');
    if (colon != std::string_view::npos && colon < blank) text.remove_prefix(colon + 1);
    const std::size_t end = text.find(' ');
    if (end == std::string_view::npos) {
        name = text;
        arguments = {};
    } else {
        name = text.substr(0, end);
        arguments = text.substr(end + 1);
    }
    return !name.empty();
}

bool ApplyUartLine(std::string_view name, std::string_view arguments, TracedLine& line) {
    if (name != "serial_update_parameters") return false;
    const auto baud = NumberAfter(arguments, "baudrate=");
    const auto parity = After(arguments, "parity='");
    const auto data = NumberAfter(arguments, "data=");
    const auto stop = NumberAfter(arguments, "stop=");
    // Checked before line is touched, so an event cut short or in another format changes nothing
    // rather than half of the settings.
    if (!baud || !parity || parity->empty() || !data || !stop) return false;
    line = {static_cast<unsigned>(*baud), ParityOf(parity->front()), static_cast<int>(*data),
            static_cast<int>(*stop)};
    return true;
}

bool ApplyFtdiLine(std::string_view name, std::string_view arguments, TracedLine& line) {
    if (name == "usb_serial_reset") {
        // The whole line is unknown again: Known() gives nothing until both a speed event and a
        // data event have come.
        line = {};
        return true;
    }
    // Speed and frame format come in separate events, so a branch writes its own parts and keeps
    // the rest.
    if (name == "usb_serial_set_baud") {
        const auto baud = NumberAfter(arguments, "baud rate ");
        if (!baud) return false;
        line.baud = static_cast<unsigned>(*baud);
        return true;
    }
    if (name == "usb_serial_set_data") {
        const auto parity = After(arguments, "parity ");
        const auto data = NumberAfter(arguments, "data bits ");
        const auto stop = NumberAfter(arguments, "stop bits ");
        if (!parity || parity->empty() || !data || !stop) return false;
        line.parity = ParityOf(parity->front());
        line.dataBits = static_cast<int>(*data);
        line.stopBits = static_cast<int>(*stop);
        return true;
    }
    // The chip refused the request and stays as it was, but the guest believes otherwise:
    // no module on the wire could be sure of the frame, so none answers until it is set anew.
    if (name == "usb_serial_unsupported_parity") {
        line.parity = 0;
        return true;
    }
    if (name == "usb_serial_unsupported_data_bits") {
        line.dataBits = 0;
        return true;
    }
    if (name == "usb_serial_unsupported_stopbits") {
        line.stopBits = 0;
        return true;
    }
    return false;
}

}  // namespace

std::optional<TracedChip> TracedChipNamed(std::string_view name) {
    if (name == "16550") return TracedChip::Uart16550;
    if (name == "ftdi") return TracedChip::Ftdi;
    return std::nullopt;
}

std::optional<LineSettings> TracedLine::Known() const {
    if (baud == 0 || parity == 0 || dataBits == 0 || stopBits == 0) return std::nullopt;
    return LineSettings{baud, parity, dataBits, stopBits};
}

bool ApplyTraceLine(TracedChip chip, std::string_view text, TracedLine& line) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string_view name;
    std::string_view arguments;
    if (!SplitEvent(text, name, arguments)) return false;
    return chip == TracedChip::Uart16550 ? ApplyUartLine(name, arguments, line)
                                         : ApplyFtdiLine(name, arguments, line);
}

TraceFollower::TraceFollower(std::string path, TracedChip chip)
    : path_(std::move(path)), chip_(chip) {}

TraceFollower::~TraceFollower() {
    if (fd_ >= 0) close(fd_);
}

void TraceFollower::Update() {
    // Tried again on each call until the file can be opened; from then on the descriptor stays
    // open and its position marks where the next call goes on reading.
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(fd_, buffer, sizeof buffer)) > 0) {
        // A read may end in the middle of a line. The piece waits in partial_ until its newline
        // arrives, in this call or a later one.
        partial_.append(buffer, static_cast<std::size_t>(count));
        std::size_t start = 0;
        for (std::size_t end = partial_.find('\n'); end != std::string::npos;
             end = partial_.find('\n', start)) {
            ApplyTraceLine(chip_, std::string_view(partial_).substr(start, end - start), line_);
            start = end + 1;
        }
        // Done after the loop, because start and end are positions in the unshortened text.
        // Without a newline start is 0 and nothing is removed.
        partial_.erase(0, start);
    }
}

}  // namespace razidoziv::sim
