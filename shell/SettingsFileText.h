#pragma once

#include <string_view>

namespace razidoziv {

// Whether a value of this settings file text is something other than text as this program
// writes it, after Qt's quotes and escapes:
// - a value Qt reads from its binary form (beginning "@Variant(" or "@DateTime("), which Qt
//   decodes without bounds: a few bytes can ask it for gigabytes;
// - an escape that makes half of a UTF-16 pair, which Qt reads as text but cannot save again.
// Errs towards yes: every '=', ',' and line end may begin a value, and neither a space nor a
// byte beyond ASCII counts against the binary form's prefix.
bool HoldsValueNotText(std::string_view file);

}  // namespace razidoziv
