#include "ProgramStateGuard.h"

#include "Clock.h"
#include "Frame.h"
#include "ProgramState.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SettingsStore.h"

namespace razidoziv::test {

void ResetProgramState() {
    CloseCommPort();
    UseSerialDevice(nullptr);
    UseClock(nullptr);
    SetEventPump(nullptr);
    ResetReplyState();
    CommPort.portNumber = 0;
    CommPort.path.clear();
    CommPort.lastFailure = OpenFailure::None;
    CommPort.lastFailureText.clear();
    SetSettingsStoreFactory({});
    ResetSettingsState();
    ModuleReady = false;
}

ProgramStateGuard::ProgramStateGuard() {
    ResetProgramState();
}

ProgramStateGuard::~ProgramStateGuard() {
    ResetProgramState();
}

}  // namespace razidoziv::test
