#pragma once

#include "ModuleView.h"

namespace razidoziv {

// Overwrites the customer register of the scanned module with asterisks, on the port and line
// setting the scan used, when that port still answers with the serial number the scan read.
// Each clear is kept in the record of clears (ClearRecord.h): a clear whose starting line
// cannot be written there is not made, one whose outcome cannot be is an error, and the message
// panel's hint says why.
void ClearCustomerRegister(ModuleView& view);

}  // namespace razidoziv
