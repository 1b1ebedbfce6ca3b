// The reports as an operator reads them: the window's lines, one per line, in UTF-8.
#include <cstdio>
#include <string>

#include "Reports.h"
#include "Settings.h"

namespace razidoziv::cli {
namespace {

void PrintLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

std::string PortName(const PortReport& port) {
    std::string name = "COM" + std::to_string(port.port);
    if (!port.device.empty()) name += " (" + port.device + ")";
    return name;
}

void PrintBlock(const ModuleReport& report) {
    for (const std::string& line : report.lines) PrintLine(line);
    if (!report.hint.empty()) PrintLine(report.hint);
}

}  // namespace

// Work on several ports: one block per module, a blank line between blocks.
void PrintText(const ModuleReport& report) {
    if (report.modules.empty()) {
        PrintBlock(report);
        return;
    }
    for (std::size_t i = 0; i < report.modules.size(); ++i) {
        if (i > 0) PrintLine({});
        PrintBlock(report.modules[i]);
    }
}

void PrintText(const std::vector<PortReport>& ports) {
    for (const PortReport& port : ports) {
        std::string line = PortName(port) + ": " + PortStateWord(port.state, LanguageIndex);
        if (!port.reason.empty()) line += " - " + port.reason;
        PrintLine(line);
    }
}

}  // namespace razidoziv::cli
