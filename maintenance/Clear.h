#pragma once

#include <string>

#include "ModuleView.h"

namespace razidoziv {

// Overwrites the customer register of the scanned module with asterisks. With onlySerial
// given, a module that answers with another serial number is not cleared.
void ClearCustomerRegister(ModuleView& view, const std::string& onlySerial = {});

}  // namespace razidoziv
