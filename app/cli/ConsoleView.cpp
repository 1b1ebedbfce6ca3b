/*
 * Runs Qt's waiting events for procedures that have no window and hands back the captions they
 * set.
 */
#include "ConsoleView.h"

#include <QCoreApplication>

namespace razidoziv::cli {

void ConsoleView::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

std::string ConsoleView::Caption(Panel panel) const {
    const auto found = captions_.find(panel);
    return found != captions_.end() ? found->second : std::string();
}

}  // namespace razidoziv::cli
