#pragma once

#include <string>

#include "Clear.h"
#include "ModuleView.h"
#include "Scan.h"
#include "SerialPort.h"

namespace razidoziv::test {

// The window's part between its procedures, without the window, as TfrmModule plays it: each
// scan starts from the place in memory (ScanSettings) in the current language on the window's
// port, a place its sweep found is stored, and a clear is of the module the last scan read.
class WindowTurns {
  public:
    explicit WindowTurns(SerialPort& port = CommPort) : port_(port) {}

    ModuleScan Scan(ModuleView& view);
    WindowClearOutcome Clear(ModuleView& view);

    // As after a scan that read the module at port, line, with serial and nothing else.
    void KnowModule(int port, const std::string& line, const std::string& serial);

    bool ModuleReady() const { return scanned.ready; }
    std::string Serial() const { return ScannedSerial(scanned); }
    std::string Version() const { return ScannedVersion(scanned); }
    std::string Customer() const { return ScannedCustomer(scanned); }

    ModuleScan scanned;
    WindowClearOutcome lastClear = WindowClearOutcome::NoModule;

  private:
    SerialPort& port_;
};

}  // namespace razidoziv::test
