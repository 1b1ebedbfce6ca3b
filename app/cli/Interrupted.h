#pragma once

#include <string>

#include "CliOptions.h"

namespace razidoziv::cli {

// What the command line says on standard error when Ctrl-C, SIGTERM or SIGHUP interrupts it,
// in the language (UTF-8), one line with its newline.

// The command was interrupted; a clear, before F06 went out to any module.
std::string InterruptedWords(Command command, int language);
// A clear interrupted after F06 went out: the register may be cleared, and a scan tells.
std::string ClearInterruptedAfterF06Words(int language);

// From now on, until the next call, an ending signal that ends the program takes the progress
// lines away and says that the command was interrupted; Command::None says nothing.
void SayInterruptedOnEndingSignal(Command command, int language);

// The same for a clear through razidozivd: the signal ends the wait, not the clear, which the
// service finishes and records.
void SayLeftToServiceOnEndingSignal(int language);

// Takes the progress lines away, says the words and ends the program as the signal does.
[[noreturn]] void EndInterrupted(const std::string& words, int signal);

}  // namespace razidoziv::cli
