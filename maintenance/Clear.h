#pragma once

#include "ModuleView.h"

namespace razidoziv {

// Overwrites the customer register of the scanned module with asterisks.
void ClearCustomerRegister(ModuleView& view);

}  // namespace razidoziv
