// The reports as an operator reads them: the window's lines, one per line, in UTF-8. A line
// holds the module's bytes and other programs' and devices' words, so it reaches the terminal
// with its control characters shown as escapes.
#include <cstdio>
#include <string>
#include <string_view>

#include "Reports.h"
#include "Settings.h"
#include "TerminalText.h"

namespace razidoziv::cli {
namespace {

void PrintLine(std::string_view line) {
    const std::string shown = ShownOnTerminal(line);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
}

// A hint's lines are its own; what each line tells is shown as PrintLine shows it.
void PrintLines(std::string_view text) {
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        PrintLine(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return;
        at = end + 1;
    }
}

std::string PortName(const PortReport& port) {
    std::string name = "COM" + std::to_string(port.port);
    if (port.mapped) {
        name += " (" + port.device + "; " + IdentityWordsOf(LanguageIndex).portMap + ")";
    } else if (!port.device.empty()) {
        name += " (" + port.device + ")";
    }
    return name;
}

// "USB 0403:6001: FTDI, FT232R USB UART, serial number A1B2C3", what of it is known.
std::string UsbLine(const PortIdentity& identity) {
    std::string line =
        "USB " + identity.vendorId.value_or("?") + ":" + identity.productId.value_or("?");
    std::string separator = ": ";
    for (const auto& field : {identity.manufacturer, identity.product}) {
        if (!field) continue;
        line += separator + *field;
        separator = ", ";
    }
    if (identity.serialNumber) {
        line +=
            separator + IdentityWordsOf(LanguageIndex).serialNumber + " " + *identity.serialNumber;
    }
    return line;
}

// Below a port or device, indented: where its path leads when that is elsewhere, its links,
// its USB identity, and a warning for each program that may take it, with the administrator's
// line below it. Nothing for a device the system does not know (a pseudo-terminal).
void PrintIdentity(const PortIdentity& identity, const std::vector<PortGrab>& grabbers,
                   const std::string& path) {
    if (!identity.known) return;
    const IdentityWords& words = IdentityWordsOf(LanguageIndex);
    if (identity.device != path)
        PrintLine(std::string("  ") + words.device + ": " + identity.device);
    for (const std::string& link : identity.links)
        PrintLine(std::string("  ") + words.link + ": " + link);
    if (identity.usb) PrintLine("  " + UsbLine(identity));
    for (const PortGrab& grab : grabbers) {
        PrintLine("  " + PortGrabWords(grab.grabber, grab.rules, LanguageIndex));
        PrintLine("    " + grab.remedy);
    }
}

void PrintBlock(const ModuleReport& report) {
    for (const std::string& line : report.lines) PrintLine(line);
    if (!report.hint.empty()) PrintLines(report.hint);
}

}  // namespace

// Work on several ports: one block per module, a blank line between blocks, then the summary
// after one more.
void PrintText(const ModuleReport& report) {
    if (report.modules.empty()) {
        PrintBlock(report);
        return;
    }
    for (std::size_t i = 0; i < report.modules.size(); ++i) {
        if (i > 0) PrintLine({});
        PrintBlock(report.modules[i]);
    }
    if (report.summary.empty()) return;
    PrintLine({});
    PrintLine(report.summary);
}

void PrintText(const std::vector<PortReport>& ports) {
    for (const PortReport& port : ports) {
        std::string line = PortName(port) + ": " + PortStateWord(port.state, LanguageIndex);
        if (!port.reasonText.empty()) line += " - " + port.reasonText;
        PrintLine(line);
        PrintIdentity(port.identity, port.grabbers, port.device);
    }
}

// "/dev/ttyUSB0: COM5", or "-" for a device no port leads to.
void PrintText(const std::vector<DeviceReport>& devices) {
    for (const DeviceReport& device : devices) {
        std::string ports;
        for (const int port : device.ports) {
            ports += (ports.empty() ? "" : ", ") + ("COM" + std::to_string(port));
        }
        PrintLine(device.identity.device + ": " + (ports.empty() ? "-" : ports));
        PrintIdentity(device.identity, device.grabbers, device.identity.device);
    }
}

}  // namespace razidoziv::cli
