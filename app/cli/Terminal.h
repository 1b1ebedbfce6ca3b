#pragma once

namespace razidoziv::cli {

// True when standard error is a terminal an operator watches, not a pipe or a file.
bool StandardErrorIsTerminal();

}  // namespace razidoziv::cli
