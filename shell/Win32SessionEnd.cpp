// Windows ends a windowed program at log-off or shut-down with WM_ENDSESSION, not a signal;
// Qt answers it with aboutToQuit just before the system ends the process, and the port closes.
// The console's Ctrl-C and Ctrl-Break come on a thread of their own: they are handed to the
// event loop as SIGINT, as a POSIX terminal's Ctrl-C is.
#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <csignal>
#include <cstdlib>
#include <string>

#include "ProgramSignals.h"
#include "SerialPort.h"

namespace razidoziv {
namespace {

BOOL WINAPI TakeConsoleBreak(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return FALSE;
    return QMetaObject::invokeMethod(
               application, [] { TakeEndingSignal(SIGINT); }, Qt::QueuedConnection)
               ? TRUE
               : FALSE;
}

}  // namespace

void ClosePortOnEndingSignals() {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { CloseAllPorts(); });
    // Without a console (the window) there is no Ctrl-C to take, and nothing is lost.
    static_cast<void>(SetConsoleCtrlHandler(TakeConsoleBreak, TRUE));
}

void EndAsSignalled(int signal) {
    CloseAllPorts();
    std::_Exit(128 + signal);
}

std::string EndingSignalName(int signal) {
    return signal == SIGINT ? "Ctrl-C" : "signal " + std::to_string(signal);
}

}  // namespace razidoziv
