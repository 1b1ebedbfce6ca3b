#pragma once

#include <string>

#include "ModuleView.h"

namespace razidoziv {

// Overwrites the customer register of the scanned module with asterisks. With onlySerial
// given, a module that answers with another serial number is not cleared. Each clear is kept
// in the record of clears (ClearRecord.h): a clear whose starting line cannot be written there
// is not made, and the message panel's hint says why.
void ClearCustomerRegister(ModuleView& view, const std::string& onlySerial = {});

}  // namespace razidoziv
