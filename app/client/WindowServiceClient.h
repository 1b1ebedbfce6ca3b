#pragma once

#include <string>

#include "ModuleView.h"
#include "Scan.h"
#include "Settings.h"

namespace razidoziv::client {

// Whether the window's scan and clear go through razidozivd: the command line's rule
// (cli::ServiceTakesThePorts) for a window started without --direct.
bool WindowGoesThroughService(bool direct);

// A window procedure's answer from razidozivd, or why there is none.
struct WindowServiceAnswer {
    bool answered = false;  // false: errorName and errorMessage say why (refused, gone, late)
    std::string json;       // WindowAnswer.h's document
    std::string errorName;  // the D-Bus error's; empty where no message said why
    std::string errorMessage;
};

// Runs the window's scan (from the stored place) or its clear (of the module scanned) in
// razidozivd, each call of its ModuleView played on view as it comes, in order, and waits for
// the answer, the window's events running meanwhile: at most withinMs, and no longer than the
// service stays on the bus.
WindowServiceAnswer CallWindowScan(const TScanSettings& stored, int language, ModuleView& view,
                                   int withinMs);
WindowServiceAnswer CallWindowClear(const ModuleScan& module, int language, ModuleView& view,
                                    int withinMs);

}  // namespace razidoziv::client
