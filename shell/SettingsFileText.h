#pragma once

#include <string_view>

namespace razidoziv {

// Whether Qt would read a value of this settings file text from its binary form (a value that
// begins "@Variant(" or "@DateTime(", after Qt's quotes and escapes). This program never
// writes one, and Qt decodes them without bounds: a few bytes can ask it for gigabytes. Errs
// towards yes: every '=', ',' and line end may begin a value, and neither a space nor a byte
// beyond ASCII counts against the prefix.
bool HoldsBinaryValue(std::string_view file);

}  // namespace razidoziv
