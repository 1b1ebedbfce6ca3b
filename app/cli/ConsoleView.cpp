#include "ConsoleView.h"

#include <QCoreApplication>

#include "SerialPort.h"
#include "Settings.h"
#include "Texts.h"

namespace razidoziv::cli {
namespace {

// The scan shows a port line just after it opened that port.
bool IsLineOfOpenPort(const std::string& text) {
    return CommPort.isOpen && text == PortLine(LanguageIndex, CommPort.portNumber);
}

}  // namespace

void ConsoleView::SetCaption(Panel panel, const std::string& text) {
    captions_[panel] = text;
    if (panel == Panel::Msg && IsLineOfOpenPort(text)) {
        progress_.Show(DecodeText(text, LanguageIndex) + "  " + CommPort.settings);
    }
}

void ConsoleView::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

std::string ConsoleView::Caption(Panel panel) const {
    const auto found = captions_.find(panel);
    return found != captions_.end() ? found->second : std::string();
}

}  // namespace razidoziv::cli
