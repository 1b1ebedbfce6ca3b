#pragma once

#include "ClearRecord.h"
#include "ModuleView.h"
#include "Scan.h"
#include "SerialPort.h"
#include "Texts.h"

namespace razidoziv {

// What one clear needs, all of it its caller's.
struct ClearRequest {
    ModuleScan module;               // the last scan's; module.ready false: nothing to clear
    int language = LanguageEnglish;  // of the panels, the hint and the record's line
    ProgramFace face = ProgramFace::Window;  // which program clears, as the record names it
    SerialPort* port = nullptr;              // the port to clear on; nullptr: one of its own
    ClearCaller caller;  // who asked the service that clears (ClearRecordEntry::caller)
};

// How one clear ended.
enum class WindowClearOutcome {
    NoModule,            // no complete scan before it: nothing was sent
    NotStarted,          // the record did not take its starting line: nothing was sent
    Cleared,             // the module confirmed the clear, and the record took it
    Failed,              // the port, S01 or F06 failed, or another module answered
    OutcomeNotRecorded,  // it ran, but the record did not take its outcome
};

// Overwrites the customer register of the scanned module with asterisks, on the port and line
// setting where the scan found it, when that port still answers with the serial number the
// scan read. Each clear is kept in the record of clears (ClearRecord.h): a clear whose
// starting line cannot be written there is not made, one whose outcome cannot be is an error,
// and the message panel's hint says why.
WindowClearOutcome ClearCustomerRegister(ModuleView& view, const ClearRequest& request);

}  // namespace razidoziv
