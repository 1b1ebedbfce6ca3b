/*
 * Resets the link first, then the settings, the module's state and the record of clears. The store
 * factory is emptied before ResetSettingsState runs.
 */
#include "ProgramStateGuard.h"

#include "ClearRecord.h"
#include "LinkState.h"
#include "ProgramState.h"
#include "Settings.h"
#include "SettingsStore.h"

namespace razidoziv::test {

void ResetProgramState() {
    ResetLinkState();
    SetSettingsStoreFactory({});
    ResetSettingsState();
    ModuleReady = false;
    ScannedModule = {};
    ResetClearRecordState();
}

ProgramStateGuard::ProgramStateGuard() {
    ResetProgramState();
}

ProgramStateGuard::~ProgramStateGuard() {
    ResetProgramState();
}

}  // namespace razidoziv::test
