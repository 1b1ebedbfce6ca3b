#include "WindowTurns.h"

#include "ScanPorts.h"
#include "SerialDevice.h"
#include "Settings.h"

namespace razidoziv::test {

ModuleScan WindowTurns::Scan(ModuleView& view) {
    scanned = {};  // forgotten as the scan starts, as its panels are
    scanned = ScanModule(view, {ScanSettings, LanguageIndex, &port_});
    if (RememberFoundPlace(scanned.finding, ScanSettings)) SaveScanSettings();
    return scanned;
}

WindowClearOutcome WindowTurns::Clear(ModuleView& view) {
    lastClear = ClearCustomerRegister(view, {scanned, LanguageIndex, ProgramFace::Window, &port_});
    return lastClear;
}

void WindowTurns::KnowModule(int port, const std::string& line, const std::string& serial) {
    scanned = {};
    scanned.finding.port = {port, DevicePathOf(port)};
    scanned.finding.found = true;
    scanned.finding.lineSettings = line;
    scanned.finding.serial = serial;
    scanned.ready = true;
}

}  // namespace razidoziv::test
