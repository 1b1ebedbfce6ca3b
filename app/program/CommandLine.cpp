#include "CommandLine.h"

#include <cstdio>
#include <cstring>

namespace razidoziv {
namespace {

constexpr const char* Usage = R"(Usage: razidoziv [QT-OPTION...]

TELQUIN MARLOK-F Module Clear: finds a MARLOK-F module on serial ports COM1 to COM16,
shows its serial number, version and customer register, and clears the register.
Everything else happens in the window.

  -h, --help   show this text and exit
  --version    show the program's version and exit
  --direct     open the serial ports in the program itself, even where the service
               razidozivd owns them (for a member of dialout)

Qt's own options, such as -platform xcb or -style fusion, are passed on to Qt.
RAZIDOZIV_PORT_DIR=DIR makes COMn the path DIR/COMn instead of a serial device.
The manual page razidoziv(1) tells more.
)";

// 0 when standard output took the text, 1 when it did not (a closed pipe, a full disk).
int Printed() {
    // Output may still sit in the buffer, so a full disk can show only at the flush; ferror keeps
    // an earlier failure.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
    // Starts after the program's name; "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return Printed();
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("razidoziv %s\n", RAZIDOZIV_VERSION);
            return Printed();
        }
    }
    return std::nullopt;
}

bool DirectAsked(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--direct") == 0) return true;
    }
    return false;
}

}  // namespace razidoziv
