/*
 * Closes the port before the serial device and clock are dropped, then empties the port's fields
 * and the port map.
 */
#include "LinkState.h"

#include "Clock.h"
#include "PortMap.h"
#include "SerialPort.h"

namespace razidoziv::test {

void ResetLinkState() {
    CloseCommPort();
    UseSerialDevice(nullptr);
    UseClock(nullptr);
    CommPort.portNumber = 0;
    CommPort.path.clear();
    CommPort.lastFailure = OpenFailure::None;
    CommPort.lastFailureText.clear();
    SetPortMap({});
}

}  // namespace razidoziv::test
