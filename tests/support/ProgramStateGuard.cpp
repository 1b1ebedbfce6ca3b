/*
 * Runs the same four resets before and after a test, so that neither what an earlier test left nor
 * what this one changes carries over.
 */
#include "ProgramStateGuard.h"

#include "ClearRecord.h"
#include "LinkState.h"
#include "Settings.h"
#include "SettingsStore.h"

namespace razidoziv::test {

void ResetProgramState() {
    ResetLinkState();
    SetSettingsStoreFactory({});
    ResetSettingsState();
    ResetClearRecordState();
}

ProgramStateGuard::ProgramStateGuard() {
    ResetProgramState();
}

ProgramStateGuard::~ProgramStateGuard() {
    ResetProgramState();
}

}  // namespace razidoziv::test
