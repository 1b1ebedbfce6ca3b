/*
 * Catches what event handlers throw before it can unwind into Qt's event loop, and shows it in a
 * message box.
 */
#include "Application.h"

#include <QMessageBox>
#include <exception>

namespace razidoziv {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception."));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

void TApplication::ShowException(const QString& message) {
    // Blocks in its own event loop until dismissed, so notify can be entered again meanwhile.
    QMessageBox::critical(nullptr, QApplication::applicationName(), message);
}

}  // namespace razidoziv
