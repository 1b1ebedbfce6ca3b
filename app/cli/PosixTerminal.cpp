/*
 * Tells whether standard error is a terminal, through POSIX isatty.
 */
#include <unistd.h>

#include "Terminal.h"

namespace razidoziv::cli {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace razidoziv::cli
