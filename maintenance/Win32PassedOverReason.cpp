// On Windows every user may open a serial port; a refused open means another program holds it.
// The reasons use Windows' own terms and say what the operator can do about them.
#include <string>

#include "PassedOverReason.h"
#include "Translation.h"

namespace razidoziv {

namespace {

struct ReasonTexts {
    const char* accessDenied;
    const char* busy;
    const char* notASerialPort;
    const char* other;
};

constexpr ReasonTexts English = {
    QT_TRANSLATE_NOOP(
        "Win32PassedOverReason",
        "access denied; Windows does not let this user open the port: ask your administrator"),
    QT_TRANSLATE_NOOP("Win32PassedOverReason",
                      "in use; another program has the port open (a terminal program, a modem or "
                      "synchronisation tool): close it and scan again"),
    QT_TRANSLATE_NOOP("Win32PassedOverReason", "not a serial port"),
    QT_TRANSLATE_NOOP("Win32PassedOverReason", "could not be opened"),
};

// The system's words only where the reason alone does not say enough; "Access is denied."
// beside "in use" would only confuse.
std::string WithSystemText(const char* reason, const std::string& systemText) {
    if (systemText.empty()) return reason;
    return std::string(reason) + " (" + systemText + ")";
}

}  // namespace

std::string PassedOverReason(const PassedOverPort& port, int language) {
    static const TranslatedWords<ReasonTexts> table(English, "Win32PassedOverReason");
    const ReasonTexts& texts = table[language];
    switch (port.reason) {
        case OpenFailure::AccessDenied:
            return texts.accessDenied;
        case OpenFailure::Busy:
            return texts.busy;
        case OpenFailure::NotATerminal:
            return texts.notASerialPort;
        default:
            return WithSystemText(texts.other, port.systemText);
    }
}

}  // namespace razidoziv
