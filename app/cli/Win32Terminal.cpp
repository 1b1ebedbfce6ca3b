/*
 * Asks the C runtime whether standard error is a character device.
 */
#include <io.h>

#include <cstdio>

#include "Terminal.h"

namespace razidoziv::cli {

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

}  // namespace razidoziv::cli
