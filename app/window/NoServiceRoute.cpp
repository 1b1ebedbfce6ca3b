// Where there is no razidozivd (Windows), the window always opens the ports itself.
#include "ServiceRoute.h"

namespace razidoziv {

bool ProceduresThroughService(bool) {
    return false;
}

ModuleScan ScanThroughService(ModuleView& view, const TScanSettings& stored, int language) {
    return ScanModule(view, {stored, language, nullptr});
}

WindowClearOutcome ClearThroughService(ModuleView& view, const ModuleScan& module, int language) {
    return ClearCustomerRegister(view, {module, language, ProgramFace::Window, nullptr});
}

}  // namespace razidoziv
