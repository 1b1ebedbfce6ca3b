/*
 * Defines the program-wide scan state, which starts not ready, with empty texts.
 */
#include "ProgramState.h"

namespace razidoziv {

bool ModuleReady = false;
TScannedModule ScannedModule;

}  // namespace razidoziv
