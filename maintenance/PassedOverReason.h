#pragma once

#include <string>

#include "PassedOverPorts.h"

namespace razidoziv {

// Why a port was passed over, in this platform's words, with what the operator can do about
// it; UTF-8, in the language (0, 1, 2).
std::string PassedOverReason(const PassedOverPort& port, int language);

}  // namespace razidoziv
