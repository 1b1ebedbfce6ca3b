// Windows ends a windowed program at log-off or shut-down with WM_ENDSESSION, not a signal;
// Qt answers it with aboutToQuit just before the system ends the process, and the port closes.
#include <QCoreApplication>

#include "ProgramSignals.h"
#include "SerialPort.h"

namespace razidoziv {

void ClosePortOnEndingSignals() {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { CloseAllPorts(); });
}

}  // namespace razidoziv
