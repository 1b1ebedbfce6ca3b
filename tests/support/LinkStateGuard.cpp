/*
 * Closes the port first, then drops the device, clock and event pump and empties the reply state;
 * the guard's constructor and destructor both run this same reset.
 */
#include "LinkStateGuard.h"

#include "Clock.h"
#include "Frame.h"
#include "SerialPort.h"

namespace razidoziv::test {

void ResetLinkState() {
    CloseCommPort();
    UseSerialDevice(nullptr);
    UseClock(nullptr);
    SetEventPump(nullptr);
    ResetReplyState();
    CommPort.portNumber = 0;
    CommPort.path.clear();
    CommPort.lastFailure = OpenFailure::None;
}

LinkStateGuard::LinkStateGuard() {
    ResetLinkState();
}

LinkStateGuard::~LinkStateGuard() {
    ResetLinkState();
}

}  // namespace razidoziv::test
