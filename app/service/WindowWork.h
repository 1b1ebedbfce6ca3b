#pragma once

#include <string>
#include <vector>

#include "ClearRecord.h"

namespace razidoziv::service {

// The first argument of a window procedure's work (after --work), as WindowCallOf gives it.
inline constexpr char WindowScanWork[] = "window-scan";    // port, line setting, language
inline constexpr char WindowClearWork[] = "window-clear";  // port, line setting, serial,
                                                           // version, customer (hex), language

bool IsWindowWork(const std::vector<std::string>& arguments);

// Runs the window's scan or clear with a ModuleView whose every call goes to standard error
// for the service to pass on (ViewToLines); prints the answer's document (WindowAnswer.h) on
// the first line of standard output and an empty text after it, and returns 0, or
// cli::ExitUsage with the reason printed for arguments it does not take. The found place is
// the caller's to store, not the service's. caller names who asked, for the record.
int RunWindowWork(const std::vector<std::string>& arguments, const ClearCaller& caller);

}  // namespace razidoziv::service
