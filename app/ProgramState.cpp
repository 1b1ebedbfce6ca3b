#include "ProgramState.h"

namespace razidoziv {

bool ModuleReady = false;

}  // namespace razidoziv
